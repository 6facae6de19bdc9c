// The multiplied number's factor base: 2 and the odd primes below 65536
// modulo which kN is a non-zero square, with a square root of kN for each,
// and the tables of exact division by them that the sieve, the relations
// and the square-root step share.
#include <bit>

#include "arith/primes.h"
#include "qs/qserror.h"
#include "qs/qsinternal.h"

namespace qs::detail {

namespace {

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
        return static_cast<uint16_t>(PowModWord(A, (P + 1u) / 4, P));
    }
    // Tonelli-Shanks with the least non-residue, as the library does it.
    uint32_t Q = P - 1u;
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
    for (unsigned i = 2; i <= S.FBCount; ++i) {
        const uint16_t p = S.FBPrimes[i];
        S.FBRoots[i] = WordSqrtMod(NumModWord(S.KN, p), p);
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
        QSError(qeFactorBase, akBadArgument);
    }
    S.FBPrimes.assign(Size + 1u, 0);
    S.FBRoots.assign(Size + 1u, 0);
    S.FBCovered.assign(Size + 1u, 0);
    S.FBSize = Size;
    ChoosePrimes(S, Size);
    Host.ShowBaseProgress(1);
    ComputeRoots(S, Host);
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
