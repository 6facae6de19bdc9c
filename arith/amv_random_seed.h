// SPDX-License-Identifier: GPL-3.0-or-later
// The machine state that seeds the random generator, split from the mixing
// so that each half can be checked on its own.
#pragma once

#include <cstdint>

#include "arith/amv.h"

namespace arith::detail {

struct TSeedSources {
    // Pointer position in screen pixels.
    TPointerPosition Pointer;
    // Memory status as eight 32-bit fields: record length (32), memory load
    // in percent, total and available physical memory, total and available
    // page file, total and available virtual memory (bytes, low 32 bits).
    uint32_t Memory[8] = {};
    // UTC time: year, month, day of week (0 = Sunday), day, hour, minute,
    // second, milliseconds.
    uint16_t Time[8] = {};
};

// Reads the three sources from the running machine.
TSeedSources RandReadSeedSources();

// The four mixing steps on the current state, then the call counter step.
void RandMixSeed(const TSeedSources& Sources);

}  // namespace arith::detail
