// SPDX-License-Identifier: GPL-3.0-or-later
// The pace at which an engine window shows the figures of a running
// engine. The engines report thousands of times a second, and painting
// each report would cost the run a good part of its speed, so a figure
// changes on the screen at most once an interval of the tick counter; the
// window shows the exact last figures itself once the work they describe
// is over.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class TDisplayPacer {
public:
    static constexpr uint32_t IntervalMs = 40;

    // Replaces the tick counter (tests); an empty clock restores it.
    void SetClock(std::function<uint32_t()> Clock) { FClock = std::move(Clock); }

    // True when figures reported now are due on the screen: the first ones
    // since Restart, then those an interval or more after the last shown.
    // A true answer counts as shown.
    bool Due();

    // A new run: its first figures show at once.
    void Restart() { FShownAt.reset(); }

private:
    std::function<uint32_t()> FClock;
    std::optional<uint32_t> FShownAt;
};
