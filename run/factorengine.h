// The entry that both factoring engines offer to the factorisation run.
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
