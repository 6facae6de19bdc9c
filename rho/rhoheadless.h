// SPDX-License-Identifier: GPL-3.0-or-later
// The rho engine's host that shows nothing, for kvt-batch, the tests and
// the benchmarks: the engine runs at once, as if OK had been pressed.
#pragma once

#include "engine/headlesshost.h"
#include "rho/rhoengine.h"

class TRhoHeadlessHost : public TEngineHeadlessHost, public TRhoHost {
public:
    void ShowBlockBound(int) override {}
    void ShowBlockCount(int) override {}
    void ShowNewAttempt() override {}
};
