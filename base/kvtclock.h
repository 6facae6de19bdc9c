// The system's millisecond tick counter, on which every duration of the
// program is measured.
#pragma once

#include <chrono>
#include <cstdint>

// Milliseconds of a steady clock in 32 bits that wrap around; the
// difference of two readings, taken in 32 bits, is the time between them.
inline uint32_t TickCount() {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
