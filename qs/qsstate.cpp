// The engine's state and its release.
#include <bit>

#include "qsinternal.h"

namespace Kvtqs {

PNumber KN = nullptr;
PNumber Work[WorkNumbers] = {};
uint16_t FMultiplier = 0;
uint16_t BlockPairs = 0;
uint32_t HalfWidth = 0;
TQSRunStats Stats;

void FitHalfWidth(const TNumber* S) {
    if (NumCompareCard(S, HalfWidth) < 0) {
        // s fits in 32 bits here; at least 92681 since N has 33 bits or more.
        BlockPairs = static_cast<uint16_t>(S->Limbs[0] / QSBlockSize);
        HalfWidth = uint32_t(BlockPairs) * QSBlockSize;
    }
}

void AllocateNumbers() {
    NumNew(KN);
    for (PNumber& W : Work) {
        NumNew(W);
    }
}

void FreeEngine() {
    SieveRelease();
    FreeMatrix();
    FreeFactorBase();
    NumDispose(KN);
    for (PNumber& W : Work) {
        NumDispose(W);
    }
    FMultiplier = 0;
    BlockPairs = 0;
    HalfWidth = 0;
}

u128 NumToU128(const TNumber* X) {
    if (X->Count > 4) {
        AmvError(4, akOverflow);
    }
    u128 V = 0;
    for (uint32_t i = X->Count; i > 0; --i) {
        V = (V << 32) | X->Limbs[i - 1];
    }
    return V;
}

void U128ToNum(u128 V, PNumber X) {
    X->Count = 0;
    while (V != 0) {
        X->Limbs[X->Count++] = static_cast<uint32_t>(V);
        V >>= 32;
    }
}

void InitQValues(TQValues& Q) {
    PNumber S = Work[WorkNumbers - 1];
    PNumber T = Work[WorkNumbers - 2];
    NumCopy(KN, S);
    NumSqrt(S);
    NumCopy(S, T);
    NumSqr(T);
    NumSubFrom(T, KN);  // kN - s^2
    // The largest |Q| of the interval is below 2s(M + 1) + (M + 1)^2; it must
    // stay far from 2^127 for the signed arithmetic of AbsQ.
    if (NumBitLength(S) + 34 > 126) {
        AmvError(4, akOverflow);
    }
    Q.S = NumToU128(S);
    Q.C = NumToU128(T);
    Q.M = HalfWidth;
}

void TBaseDivisors::Build() {
    Inv.assign(FBCount + 1, 0);
    Lim.assign(FBCount + 1, 0);
    for (unsigned j = 2; j <= FBCount; ++j) {
        const u128 p = FBPrimes[j];
        u128 x = p;  // right to 3 bits; each step doubles the correct bits
        for (int k = 0; k < 6; ++k) {
            x *= 2 - p * x;
        }
        Inv[j] = x;
        Lim[j] = ~u128(0) / p;
    }
}

}  // namespace Kvtqs
