// SPDX-License-Identifier: GPL-3.0-or-later
// Runs an action on every way out of a scope, exceptions included.
#pragma once

#include <utility>

template <class TAction>
class TFinally {
public:
    explicit TFinally(TAction Action) : FAction(std::move(Action)) {}
    ~TFinally() { FAction(); }
    TFinally(const TFinally&) = delete;
    TFinally& operator=(const TFinally&) = delete;

private:
    TAction FAction;
};
