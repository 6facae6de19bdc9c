// The multiplied number's factor base: 2 and the odd primes below 65536
// modulo which kN is a non-zero square, with a square root of kN for each.
#include "arith/primes.h"
#include "qs/qsinternal.h"

namespace qs::detail {

namespace {

// The odd primes of the table, ascending, for which kN is a quadratic
// residue, as long as the base has room.
void ChoosePrimes(TQSState& S, uint16_t Size) {
    S.FBCount = 1;
    S.FBPrimes[1] = 2;
    for (int j = 1; j < PrimeCount && S.FBCount < Size; ++j) {
        const uint16_t p = PrimeTable[j];
        if (CardJacobi(NumModWord(S.KN, p), p) == 1) {
            S.FBPrimes[++S.FBCount] = p;
        }
    }
}

void ComputeRoots(TQSState& S, TQSHost& Host) {
    PNumber T = S.Work[0];
    PNumber U = S.Work[1];
    for (unsigned i = 2; i <= S.FBCount; ++i) {
        const uint16_t p = S.FBPrimes[i];
        NumSetWord(NumModWord(S.KN, p), T);
        NumSetWord(p, U);
        NumSqrtMod(T, U);
        S.FBRoots[i] = NumGetHalf(T, 0);
        if (i % 64 == 0) {
            Host.ShowBaseProgress(i);
        }
    }
}

}  // namespace

void BuildFactorBase(TQSState& S, TQSHost& Host, uint16_t Size) {
    Host.ShowBaseProgress(0);
    FreeFactorBase(S);
    if (Size < 2) {
        AmvError(4, akBadArgument);
    }
    S.FBPrimes.assign(Size + 1u, 0);
    S.FBRoots.assign(Size + 1u, 0);
    S.FBCovered.assign(Size + 1u, 0);
    S.FBSize = Size;
    ChoosePrimes(S, Size);
    Host.ShowBaseProgress(1);
    ComputeRoots(S, Host);
    Host.ShowBaseProgress(S.FBCount);
}

void FreeFactorBase(TQSState& S) {
    FreeArray(S.FBPrimes);
    FreeArray(S.FBRoots);
    FreeArray(S.FBCovered);
    S.FBCount = 0;
    S.FBSize = 0;
    S.FBCoveredCount = 0;
    S.FBAllCovered = false;
}

}  // namespace qs::detail
