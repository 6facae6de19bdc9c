// SPDX-License-Identifier: GPL-3.0-or-later
// The entry through which the factorisation run reaches an engine: its
// window (which shows itself, waits for OK and runs the engine), or the
// engine on a host that shows nothing.
#pragma once

#include <cstdint>

#include "arith/amv.h"

class TFactorEngine {
public:
    virtual ~TFactorEngine() = default;

    // Value: composite, no prime factor below 65537, not a perfect power, at
    // most 50 digits; read only. P and Q hold 0 on entry and receive two
    // factors (P * Q = Value, in either order), or P stays 0 when no factor
    // was found. Duration (milliseconds, 0 on entry) receives the computing
    // time. Returns when the engine's window has been closed.
    virtual void Factorize(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) = 0;
};
