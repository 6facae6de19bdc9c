// The multiplied number's factor base: 2 and the odd primes below 65536
// modulo which kN is a non-zero square, with a square root of kN for each.
#include "primes.h"
#include "qsinternal.h"

namespace Kvtqs {

uint16_t FBCount = 0;
uint16_t FBSize = 0;
std::vector<uint16_t> FBPrimes;
std::vector<uint16_t> FBRoots;
std::vector<uint8_t> FBCovered;
uint16_t FBCoveredCount = 0;
bool FBAllCovered = false;

void BuildFactorBase(TQSHost& Host, uint16_t Size) {
    Host.ShowBaseProgress(0);
    FreeFactorBase();
    if (Size < 2) {
        AmvError(4, akBadArgument);
    }
    FBPrimes.assign(Size + 1u, 0);
    FBRoots.assign(Size + 1u, 0);
    FBCovered.assign(Size + 1u, 0);
    FBSize = Size;
    FBCount = 1;
    FBPrimes[1] = 2;
    for (int j = 1; j < PrimeCount && FBCount < Size; ++j) {
        const uint16_t p = PrimeTable[j];
        const uint16_t a = NumModWord(KN, p);
        if (CardJacobi(a, p) == 1) {
            FBPrimes[++FBCount] = p;
        }
    }
    Host.ShowBaseProgress(1);

    PNumber T = Work[0];
    PNumber U = Work[1];
    for (unsigned i = 2; i <= FBCount; ++i) {
        const uint16_t p = FBPrimes[i];
        NumSetWord(NumModWord(KN, p), T);
        NumSetWord(p, U);
        NumSqrtMod(T, U);
        FBRoots[i] = NumGetHalf(T, 0);
        if (i % 64 == 0) {
            Host.ShowBaseProgress(i);
        }
    }
    Host.ShowBaseProgress(FBCount);
}

void FreeFactorBase() {
    FreeArray(FBPrimes);
    FreeArray(FBRoots);
    FreeArray(FBCovered);
    FBCount = 0;
    FBSize = 0;
    FBCoveredCount = 0;
    FBAllCovered = false;
}

}  // namespace Kvtqs
