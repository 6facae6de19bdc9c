// SPDX-License-Identifier: GPL-3.0-or-later
// Perfect powers and integer roots.
#include "arith/primes.h"
#include "report/kvtutils.h"

namespace {

// Scratch numbers of the Newton iteration, allocated once per caller so
// that the perfect-power search does not allocate for each root.
struct TRootScratch {
    TNumberHolder Y, Z, A, B, C;
};

// Floor of the K-th root of X by Newton's method on integers, started from
// a power of two not below the root: the estimates decrease strictly until
// they reach the floor, and the first step that does not decrease ends it.
void IntegerRootWith(const TNumber* X, PNumber Root, uint16_t K, TRootScratch& W) {
    NumCopy(X, Root);
    if (K <= 1 || NumCompareWord(X, 2) < 0) {
        return;
    }
    const int b = NumBitLength(X);
    NumSetWord(1, W.Y);
    NumShl(W.Y, static_cast<uint16_t>((b + K - 1) / K));
    do {
        NumCopy(W.Y, W.Z);
        NumCopy(W.Z, W.A);
        NumPowWord(W.A, static_cast<uint16_t>(K - 1));  // A = Z^(K-1)
        NumCopy(W.A, W.B);
        NumMulWord(W.B, K);  // B = K·A
        NumCopy(W.A, W.C);
        NumMul(W.C, W.Z);
        NumMulWord(W.C, static_cast<uint16_t>(K - 1));  // C = (K-1)·A·Z
        NumCopy(W.C, W.Y);
        NumAdd(W.Y, X);
        NumDiv(W.Y, W.B);  // Y = (C + X) div B
    } while (NumCompare(W.Y, W.Z) < 0);
    NumCopy(W.Z, Root);
}

}  // namespace

void IntegerRoot(const TNumber* X, PNumber Root, uint16_t K) {
    TRootScratch scratch;
    IntegerRootWith(X, Root, K, scratch);
}

uint16_t PerfectPowerExponent(const TNumber* X) {
    if (NumBitLength(X) <= 16) {
        return 1;
    }
    TRootScratch scratch;
    TNumberHolder Y, R, T;
    NumCopy(X, Y);
    uint16_t result = 1;
    // Exponents of successive primes multiply; Y shrinks with each exact
    // root, and no prime above its bit length can be an exponent of it.
    for (int i = 0; i < PrimeCount && NumBitLength(Y) >= PrimeTable[i]; ++i) {
        const uint16_t p = PrimeTable[i];
        for (;;) {
            IntegerRootWith(Y, R, p, scratch);
            NumCopy(R, T);
            NumPowWord(T, p);
            if (NumCompare(T, Y) != 0) {
                break;
            }
            NumCopy(R, Y);
            result = static_cast<uint16_t>(result * p);
        }
    }
    return result;
}
