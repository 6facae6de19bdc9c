// SPDX-License-Identifier: GPL-3.0-or-later
// The run's opening steps, the positions in multiprecision, and the
// sieve's fixed-size arithmetic.
#include "qs/qsstate.h"

#include "sieve/sieveerror.h"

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

}  // namespace qs::detail
