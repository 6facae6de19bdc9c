// SPDX-License-Identifier: GPL-3.0-or-later
// The multiplied number's factor base: 2 and the odd primes below 65536
// modulo which kN is a non-zero square, with a square root of kN for each
// (chosen and computed by the steps of both sieves, sieve/factorbase.h;
// the multiplier's primes stay out of this sieve's base), and the tables of
// exact division by them that the sieve, the relations and the square-root
// step share.
#include "qs/qsinternal.h"

namespace qs::detail {

void BuildFactorBase(TQSState& S, TQSHost& Host, uint16_t Size) {
    Host.ShowBaseProgress(0);
    FreeFactorBase(S);
    S.FBCount = sieve::ChooseBasePrimes(S.KN, Size, 1, S.FBPrimes);
    S.FBRoots.assign(Size + 1u, 0);
    S.FBCovered.assign(Size + 1u, 0);
    S.FBSize = Size;
    Host.ShowBaseProgress(1);
    sieve::ComputeBaseRoots(S.KN, S.FBPrimes, S.FBCount, S.FBRoots, Host);
    S.Divisors.Build(S.FBPrimes, S.FBCount);
    Host.ShowBaseProgress(S.FBCount);
}

void FreeFactorBase(TQSState& S) {
    FreeArray(S.FBPrimes);
    FreeArray(S.FBRoots);
    FreeArray(S.FBCovered);
    S.Divisors = TBaseDivisors{};
    S.FBCount = 0;
    S.FBSize = 0;
    S.FBCoveredCount = 0;
    S.FBAllCovered = false;
}

}  // namespace qs::detail
