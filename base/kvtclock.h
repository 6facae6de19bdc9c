// SPDX-License-Identifier: GPL-3.0-or-later
// The system's millisecond tick counter, on which every duration of the
// program is measured.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

// Milliseconds of a steady clock in 32 bits that wrap around; the
// difference of two readings, taken in 32 bits, is the time between them.
inline uint32_t TickCount() {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The tick counter as an engine's host reads it: the system's, or a clock
// that a test sets in its place.
class TTickClock {
public:
    uint32_t Now() const { return FSource ? FSource() : TickCount(); }
    // Source replaces the system's counter; an empty one gives it back.
    void Set(std::function<uint32_t()> Source) { FSource = std::move(Source); }

private:
    std::function<uint32_t()> FSource;
};
