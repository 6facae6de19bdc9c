// SPDX-License-Identifier: GPL-3.0-or-later
// The factor base (factorbase.h).
#include "sieve/factorbase.h"

#include <bit>

#include "arith/primes.h"
#include "sieve/sieveerror.h"

namespace sieve {

namespace {

// Picks the primes of a sieve's factor base and finds a square root of KN modulo each odd one.
// ChooseBasePrimes fills Primes from index 1, and ComputeBaseRoots then takes that array and its
// count to fill Roots at the same indices. The roots come from WordSqrtMod, whose 32-bit products
// cannot overflow because both factors stay below 2^16.
uint32_t MulModWord(uint32_t A, uint32_t B, uint32_t P) {
    return A * B % P;  // both below 2^16
}

uint32_t PowModWord(uint32_t A, uint32_t E, uint32_t P) {
    uint32_t R = 1;
    for (; E != 0; E >>= 1) {
        if (E & 1) {
            R = MulModWord(R, A, P);
        }
        A = MulModWord(A, A, P);
    }
    return R;
}

// The least i with B^(2^i) = 1 modulo P; Limit when there is none below it.
unsigned OrderExponent(uint32_t B, unsigned Limit, uint32_t P) {
    unsigned i = 0;
    for (; i < Limit && B != 1; ++i) {
        B = MulModWord(B, B, P);
    }
    return i;
}

}  // namespace

uint16_t WordSqrtMod(uint16_t A, uint16_t P) {
    if (P % 4 == 3) {
        // For P = 7 and A = 2 the exponent is 2 and the root 4, as 16 % 7 = 2.
        return static_cast<uint16_t>(PowModWord(A, (P + 1u) / 4, P));
    }
    // Tonelli-Shanks with the least non-residue, as the library does it.
    uint32_t Q = P - 1u;
    // Splits P - 1 into an odd Q times 2^s: 12 gives Q = 3 and s = 2.
    const unsigned s = static_cast<unsigned>(std::countr_zero(Q));
    Q >>= s;
    uint32_t Z = 2;
    while (CardJacobi(Z, P) != -1) {
        ++Z;
    }
    Z = PowModWord(Z, Q, P);
    uint32_t B = PowModWord(A, Q, P);
    uint32_t R = PowModWord(A, (Q + 1) / 2, P);
    unsigned m = s;
    unsigned i = OrderExponent(B, s, P);
    if (i == s) {
        AmvError(48, akBadArgument);  // not a residue
    }
    // R * R = A * B modulo P holds throughout, so R is the root once B is 1. For P = 13 and A =
    // 10, Z = 8, B = 12 and R = 9; one round makes R = 72 % 13 = 7 and B = 1, and 49 % 13 = 10.
    while (i > 0) {
        for (unsigned k = 0; k + i + 1 < m; ++k) {
            Z = MulModWord(Z, Z, P);
        }
        R = MulModWord(R, Z, P);
        Z = MulModWord(Z, Z, P);
        B = MulModWord(B, Z, P);
        m = i;
        i = OrderExponent(B, m, P);
    }
    return static_cast<uint16_t>(R);
}

uint16_t ChooseBasePrimes(const TNumber* KN, uint16_t Size, uint16_t Multiplier,
                          std::vector<uint16_t>& Primes) {
    if (Size < 2) {
        QSError(qeFactorBase, akBadArgument);
    }
    Primes.assign(Size + 1u, 0);
    uint16_t Count = 1;
    Primes[1] = 2;
    for (int j = 1; j < PrimeCount && Count < Size; ++j) {
        const uint16_t p = PrimeTable[j];
        const uint16_t r = NumModWord(KN, p);
        // A prime dividing KN is kept only if it also divides Multiplier; with a Multiplier of 1
        // none is.
        if (r == 0 ? Multiplier > 1 && Multiplier % p == 0 : CardJacobi(r, p) == 1) {
            Primes[++Count] = p;
        }
    }
    return Count;
}

void ComputeBaseRoots(const TNumber* KN, const std::vector<uint16_t>& Primes, uint16_t Count,
                      std::vector<uint16_t>& Roots, TSieveHost& Host) {
    Roots.assign(Primes.size(), 0);
    // Starts at 2 because the prime 2, at index 1, gets no root; its entry stays 0.
    for (unsigned i = 2; i <= Count; ++i) {
        const uint16_t p = Primes[i];
        const uint16_t r = NumModWord(KN, p);
        // A zero residue must not reach WordSqrtMod, where B would stay 0 and, for P % 4 == 1, end
        // in the error for a non-residue.
        Roots[i] = r == 0 ? 0 : WordSqrtMod(r, p);
        if (i % 64 == 0) {
            Host.ShowBaseProgress(i);
        }
    }
}

}  // namespace sieve
