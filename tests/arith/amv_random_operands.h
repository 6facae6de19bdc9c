// SPDX-License-Identifier: GPL-3.0-or-later
// Seeded random operands for the differential tests of unit Amv: sizes of
// 0 to 20 limbs, biased toward the limits, limbs biased toward 0 and
// 0xFFFFFFFF, and junk in the limbs above the count.
#pragma once

#include <gmp.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "arith/amv.h"
#include "tests/arith/amv_test_util.h"

namespace arith::test {

class TOperands {
public:
    // AMV_TEST_SEED in the environment changes every seed, for longer
    // searches by hand; without it the runs are reproducible.
    explicit TOperands(uint64_t Seed) : FRng(Seed ^ ExtraSeed()) {}

    static uint64_t ExtraSeed() {
        const char* Text = std::getenv("AMV_TEST_SEED");
        return Text != nullptr ? std::strtoull(Text, nullptr, 10) * 0x9E3779B97F4A7C15ull : 0;
    }

    uint32_t Below(uint32_t N) { return static_cast<uint32_t>(FRng() % N); }
    bool Chance(uint32_t Percent) { return Below(100) < Percent; }

    // A limb count from 0 to MaxLimbs.
    uint32_t Size(uint32_t MaxLimbs = AmvMaxLimbs) {
        const uint32_t r = Below(100);
        if (r < 8) {
            return 0;
        }
        if (r < 16) {
            return 1 <= MaxLimbs ? 1 : MaxLimbs;
        }
        if (r < 30) {
            return MaxLimbs - Below(MaxLimbs < 2 ? 1 : 2);
        }
        if (r < 38) {
            return std::min(MaxLimbs, MaxLimbs / 2 + Below(2));
        }
        return Below(MaxLimbs + 1);
    }

    uint32_t Limb() {
        const uint32_t r = Below(100);
        if (r < 15) {
            return 0;
        }
        if (r < 30) {
            return 0xFFFFFFFFu;
        }
        if (r < 34) {
            return 1;
        }
        if (r < 38) {
            return 0x80000000u;
        }
        if (r < 42) {
            return 0x7FFFFFFFu;
        }
        return static_cast<uint32_t>(FRng());
    }

    uint32_t Card() {
        const uint32_t r = Below(100);
        if (r < 10) {
            return 0;
        }
        if (r < 20) {
            return 1;
        }
        if (r < 30) {
            return 0xFFFFFFFFu;
        }
        if (r < 40) {
            return 2;
        }
        if (r < 60) {
            return Below(1000);
        }
        return static_cast<uint32_t>(FRng());
    }

    uint16_t Word() {
        const uint32_t r = Below(100);
        if (r < 10) {
            return 0;
        }
        if (r < 20) {
            return 1;
        }
        if (r < 30) {
            return 0xFFFF;
        }
        if (r < 40) {
            return 2;
        }
        return static_cast<uint16_t>(FRng());
    }

    // X := a random value of Limbs limbs (top limb non-zero), junk above;
    // V := the same value.
    void Number(PNumber X, mpz_ptr V, uint32_t Limbs) {
        for (uint32_t i = 0; i < AmvWorkLimbs; ++i) {
            X->Limbs[i] = static_cast<uint32_t>(FRng());
        }
        for (uint32_t i = 0; i < Limbs; ++i) {
            X->Limbs[i] = Limb();
        }
        if (Limbs > 0) {
            while (X->Limbs[Limbs - 1] == 0) {
                X->Limbs[Limbs - 1] = Limb();
            }
        }
        X->Count = Limbs;
        ToMpz(V, X);
    }

    void Number(PNumber X, mpz_ptr V) { Number(X, V, Size()); }

    std::mt19937_64& Rng() { return FRng; }

private:
    std::mt19937_64 FRng;
};

inline bool Fits(mpz_srcptr V) {
    return mpz_sgn(V) >= 0 && mpz_sizeinbase(V, 2) <= AmvMaxBits;
}

// Outcome of an operation: no error, or the error's code and kind.
struct TOutcome {
    bool Raised = false;
    uint16_t Code = 0;
    uint16_t Kind = 0;
};

template <typename F>
TOutcome Outcome(F&& Call) {
    try {
        Call();
    } catch (const EAmv& E) {
        return {true, E.Code, E.Kind};
    }
    return {};
}

}  // namespace arith::test
