// SPDX-License-Identifier: GPL-3.0-or-later
// The sieves' fixed-size arithmetic.
#include "sieve/sievearith.h"

#include "sieve/sieveerror.h"

namespace sieve {

u128 NumToU128(const TNumber* X) {
    // The test is on the limb count, so at most four 32-bit limbs reach NumLow128 and nothing is
    // cut off.
    if (X->Count > 4) {
        QSError(qeWideNumber, akOverflow);
    }
    return NumLow128(X);
}

u128 NumLow128(const TNumber* X) {
    u128 V = 0;
    // Runs from the highest kept limb down; limbs past the fourth are dropped, and a Count of 0
    // gives 0.
    for (uint32_t i = X->Count < 4 ? X->Count : 4; i > 0; --i) {
        V = (V << 32) | X->Limbs[i - 1];
    }
    return V;
}

void U128ToNum(u128 V, PNumber X) {
    // Zero stays at Count 0, and the top limb written is never zero.
    X->Count = 0;
    while (V != 0) {
        X->Limbs[X->Count++] = static_cast<uint32_t>(V);
        V >>= 32;
    }
}

void TBaseDivisors::Build(const std::vector<uint16_t>& Primes, unsigned Count) {
    Inv.assign(Count + 1, 0);
    Lim.assign(Count + 1, 0);
    Inv32.assign(Count + 1, 0);
    Lim32.assign(Count + 1, 0);
    for (unsigned j = 2; j <= Count; ++j) {
        const TExactDivisor D(Primes[j]);
        Inv[j] = D.Inv;
        Lim[j] = D.Lim;
        // The low half-word of an inverse modulo 2^128 is the inverse modulo 2^32.
        Inv32[j] = static_cast<uint32_t>(D.Inv);
        Lim32[j] = 0xFFFFFFFFu / Primes[j];
    }
}

uint32_t WordInverse(uint32_t A, uint32_t P) {
    // Extended Euclid on (P, A), keeping only the coefficients of A.
    int32_t r0 = static_cast<int32_t>(P), r1 = static_cast<int32_t>(A);
    int32_t t0 = 0, t1 = 1;
    // Each r stays congruent to its t times A modulo P. For A = 3, P = 7, t0 ends at -2, returned
    // as 5.
    while (r1 != 0) {
        const int32_t q = r0 / r1;
        const int32_t r2 = r0 - q * r1;
        const int32_t t2 = t0 - q * t1;
        r0 = r1;
        r1 = r2;
        t0 = t1;
        t1 = t2;
    }
    return static_cast<uint32_t>(t0 < 0 ? t0 + static_cast<int32_t>(P) : t0);
}

}  // namespace sieve
