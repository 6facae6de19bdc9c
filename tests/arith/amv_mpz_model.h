// SPDX-License-Identifier: GPL-3.0-or-later
// GMP models of the library's division and powers that also say which
// error the library must raise: a 20-limb divisor leaves no room for a
// trial quotient digit of 2 or more, and products and squares must fit.
#pragma once

#include <gmp.h>

#include <bit>
#include <cstdint>

#include "arith/amv.h"
#include "tests/arith/amv_random_operands.h"
#include "tests/arith/amv_test_util.h"

namespace arith::test {

inline uint32_t LimbCount(mpz_srcptr V) {
    return mpz_sgn(V) == 0 ? 0 : static_cast<uint32_t>((mpz_sizeinbase(V, 2) + 31) / 32);
}

inline uint32_t LimbOf(mpz_srcptr V, uint32_t Index) {
    TMpz t;
    mpz_tdiv_q_2exp(t, V, 32u * Index);
    return static_cast<uint32_t>(mpz_get_ui(t) & 0xFFFFFFFFu);
}

// The first trial quotient digit of the long division of X by a 20-limb
// divisor Y with X > Y (one digit only: the quotient is below 2^32).
inline uint64_t TrialDigit20(mpz_srcptr X, mpz_srcptr Y) {
    const uint32_t k = std::countl_zero(LimbOf(Y, AmvMaxLimbs - 1));
    TMpz u, v;
    mpz_mul_2exp(u, X, k);
    mpz_mul_2exp(v, Y, k);
    const uint64_t e = LimbOf(v, 19);
    const uint64_t d = LimbOf(v, 18);
    // The shifted dividend spans limbs 1 to 21 (limb 21 possibly zero).
    const uint64_t r2 = LimbOf(u, 20);
    const uint64_t r1 = LimbOf(u, 19);
    const uint64_t r0 = LimbOf(u, 18);
    uint64_t q, r;
    bool Test = true;
    if (r2 == e) {
        q = 0xFFFFFFFFu;
        r = r1 + e;
        Test = r <= 0xFFFFFFFFu;
    } else {
        q = ((r2 << 32) | r1) / e;
        r = ((r2 << 32) | r1) % e;
    }
    if (Test) {
        while (q * d > ((r << 32) | r0)) {
            --q;
            r += e;
            if (r > 0xFFFFFFFFu) {
                break;
            }
        }
    }
    return q;
}

// X := X mod M as the library computes it; false when it must raise 30-1.
inline bool ModelMod(mpz_ptr X, mpz_srcptr M) {
    if (LimbCount(M) == AmvMaxLimbs && mpz_cmp(X, M) > 0 && TrialDigit20(X, M) >= 2) {
        return false;
    }
    mpz_mod(X, X, M);
    return true;
}

// X := X·Y, false when the library must raise an overflow (kind 1).
inline bool ModelMul(mpz_ptr X, mpz_srcptr Y) {
    if (mpz_sgn(X) != 0 && mpz_sgn(Y) != 0 && LimbCount(X) + LimbCount(Y) > AmvWorkLimbs) {
        return false;
    }
    mpz_mul(X, X, Y);
    return Fits(X);
}

inline bool ModelSqr(mpz_ptr X) {
    if (LimbCount(X) > AmvMaxLimbs / 2) {
        return false;
    }
    mpz_mul(X, X, X);
    return true;
}

// The outcome of X^E mod M (M >= 2, E > 0) by left-to-right squaring and
// multiplication; false when an overflow of kind 1 is due.
inline bool ModelPowMod(mpz_ptr X, mpz_srcptr E, mpz_srcptr M) {
    if (!ModelMod(X, M)) {
        return false;
    }
    if (mpz_cmp_ui(X, 2) < 0) {
        return true;
    }
    TMpz Base;
    mpz_set(Base, X);
    for (long i = static_cast<long>(mpz_sizeinbase(E, 2)) - 2; i >= 0; --i) {
        if (!ModelSqr(X) || !ModelMod(X, M)) {
            return false;
        }
        if (mpz_tstbit(E, i) && (!ModelMul(X, Base) || !ModelMod(X, M))) {
            return false;
        }
    }
    return true;
}

inline bool ModelPowModWord(mpz_ptr X, unsigned E, mpz_srcptr M) {
    if (!ModelMod(X, M)) {
        return false;
    }
    if (mpz_cmp_ui(X, 2) < 0) {
        return true;
    }
    TMpz Base;
    mpz_set(Base, X);
    mpz_set_ui(X, 1);
    for (;;) {
        if ((E & 1) != 0) {
            if (!ModelMul(X, Base) || !ModelMod(X, M)) {
                return false;
            }
            if (E == 1) {
                return true;
            }
        }
        E >>= 1;
        if (!ModelSqr(Base) || !ModelMod(Base, M)) {
            return false;
        }
    }
}

// The strong test of odd N >= 3 to Base >= 2; Overflow is set when the
// library must raise an overflow.
inline bool ModelStrongTest(mpz_srcptr N, unsigned Base, bool& Overflow) {
    Overflow = false;
    TMpz Nm1, d, x;
    mpz_sub_ui(Nm1, N, 1);
    const mp_bitcnt_t s = mpz_scan1(Nm1, 0);
    mpz_tdiv_q_2exp(d, Nm1, s);
    mpz_set_ui(x, 1);
    for (long i = static_cast<long>(mpz_sizeinbase(d, 2)) - 1; i >= 0; --i) {
        if (!ModelSqr(x) || !ModelMod(x, N)) {
            Overflow = true;
            return false;
        }
        if (mpz_tstbit(d, i)) {
            mpz_mul_ui(x, x, Base);
            if (!Fits(x) || !ModelMod(x, N)) {
                Overflow = true;
                return false;
            }
        }
    }
    if (mpz_cmp_ui(x, 1) == 0 || mpz_cmp(x, Nm1) == 0) {
        return true;
    }
    for (mp_bitcnt_t i = 1; i < s; ++i) {
        if (!ModelSqr(x) || !ModelMod(x, N)) {
            Overflow = true;
            return false;
        }
        if (mpz_cmp(x, Nm1) == 0) {
            return true;
        }
        if (mpz_cmp_ui(x, 1) == 0) {
            return false;
        }
    }
    return false;
}

}  // namespace arith::test
