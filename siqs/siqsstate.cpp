// SPDX-License-Identifier: GPL-3.0-or-later
// The run's state, its opening steps and its release.
#include "siqs/siqsstate.h"

namespace siqs::detail {

void TUnitResult::Clear(uint32_t UnitIndex) {
    Unit = UnitIndex;
    Polynomials = 0;
    Candidates = 0;
    Items.clear();
    Factors.clear();
    Error = nullptr;
}

void SiqsPrepare(TSiqsState& S, const TNumber* Value) {
    S.Bits = static_cast<uint16_t>(NumBitLength(Value));
    S.Params = SiqsParams(S.Bits);
    S.Multiplier = ChooseMultiplier(Value);
    NumCopy(Value, S.KN);
    NumMulWord(S.KN, S.Multiplier);
    S.Stats.Multiplier = S.Multiplier;
}

}  // namespace siqs::detail
