// The run's opening steps, the positions in multiprecision, and the
// sieve's fixed-size arithmetic.
#include "qs/qsstate.h"

#include "qs/qserror.h"

namespace qs::detail {

void QSPrepare(TQSState& State, const TNumber* Value) {
    NumCopy(Value, State.KN);
    State.Bits = static_cast<uint16_t>(NumBitLength(Value));
    State.BlockPairs = QSBlockPairs(State.Bits);
    State.HalfWidth = TPosition(State.BlockPairs) * QSBlockSize;
    State.CapPairs = QSCapFactor * State.BlockPairs;
    State.LowerPairs = State.BlockPairs;
    State.ThresholdFactor = QSThresholdFactor(State.Bits);
    State.Multiplier = NumGetHalf(State.KN, 0) & 7;
    NumMulWord(State.KN, State.Multiplier);
    State.Stats.Multiplier = State.Multiplier;
}

void FitHalfWidth(TQSState& State, const TNumber* S) {
    if (ComparePosition(S, State.HalfWidth) < 0) {
        // s fits in 32 bits here; at least 92681 since N has 33 bits or more.
        State.BlockPairs = static_cast<uint16_t>(S->Limbs[0] / QSBlockSize);
        State.HalfWidth = TPosition(State.BlockPairs) * QSBlockSize;
    }
}

void AddPosition(PNumber X, TPosition P) {
    TNumber V;
    U128ToNum(P, &V);
    NumAdd(X, &V);
}

void SubPosition(PNumber X, TPosition P) {
    TNumber V;
    U128ToNum(P, &V);
    NumSub(X, &V);
}

int ComparePosition(const TNumber* X, TPosition P) {
    TNumber V;
    U128ToNum(P, &V);
    return NumCompare(X, &V);
}

u128 NumToU128(const TNumber* X) {
    if (X->Count > 4) {
        QSError(qeWideNumber, akOverflow);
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

void TBaseDivisors::Build(const std::vector<uint16_t>& Primes, unsigned Count) {
    Inv.assign(Count + 1, 0);
    Lim.assign(Count + 1, 0);
    Inv32.assign(Count + 1, 0);
    Lim32.assign(Count + 1, 0);
    for (unsigned j = 2; j <= Count; ++j) {
        const u128 p = Primes[j];
        u128 x = p;  // right to 3 bits; each step doubles the correct bits
        for (int k = 0; k < 6; ++k) {
            x *= 2 - p * x;
        }
        Inv[j] = x;
        Lim[j] = ~u128(0) / p;
        Inv32[j] = static_cast<uint32_t>(x);
        Lim32[j] = 0xFFFFFFFFu / Primes[j];
    }
}

}  // namespace qs::detail
