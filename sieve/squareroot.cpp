// SPDX-License-Identifier: GPL-3.0-or-later
// The square-root step (squareroot.h).
#include "sieve/squareroot.h"

#include <algorithm>
#include <cmath>

namespace sieve {

namespace {

// A product modulo M of many factors of at most 32 bits: they are gathered
// into words, and the words multiplied into X, which is reduced only when
// it nears the size a number can hold.
class TWordProduct {
public:
    TWordProduct(PNumber X, const TNumber* M) : FX(X), FM(M) {}

    void Multiply(uint32_t Factor) {
        if (uint64_t(FWord) * Factor > 0xFFFFFFFFu) {
            Flush();
        }
        FWord *= Factor;
    }

    // X := the product so far modulo M.
    void Finish() {
        Flush();
        NumMod(FX, FM);
    }

private:
    static constexpr int ReduceAbove = 32 * 20 - 40;  // bits: room for one more word

    void Flush() {
        if (FWord != 1) {
            NumMulCard(FX, FWord);
            if (NumBitLength(FX) > ReduceAbove) {
                NumMod(FX, FM);
            }
        }
        FWord = 1;
    }

    PNumber FX;
    const TNumber* FM;
    uint32_t FWord = 1;
};

inline bool Marked(const uint32_t* History, int32_t Row) {
    return ((History[(Row - 1) >> 5] >> ((Row - 1) & 31)) & 1u) != 0;
}

// The numbers of one trial, the extraction's own.
struct TTrialNumbers {
    TNumber X;  // the product of the relations' y modulo kN
    TNumber L;  // the product of the large primes modulo kN
    TNumber Y;  // L times the base's primes to half their exponent sums
    TNumber T;  // one value of y
};

// X and L for the dependency recorded in History; E gets the exponent sums.
void DependencyProducts(const TRowStore& S, TRowFactors& Factors, const TExtraction& R,
                        const uint32_t* History, std::vector<uint32_t>& E, TTrialNumbers& N) {
    NumSetWord(1, &N.X);
    NumSetWord(1, &N.L);
    TWordProduct LargePrimes(&N.L, R.KN);
    std::fill(E.begin(), E.end(), 0u);
    for (int32_t j = 1; j <= S.RowCount; ++j) {
        if (!Marked(History, j)) {
            continue;
        }
        Factors.MultiplyRoots(j, &N.X, &N.T);
        const u128 Left = Factors.AddExponents(j, E);
        if (Left != 1) {
            // A combined relation: what is left is its large prime squared.
            LargePrimes.Multiply(static_cast<uint32_t>(WordSqrt(static_cast<uint64_t>(Left))));
        }
    }
    LargePrimes.Finish();
}

// Y := L times the base's primes to half their exponent sums, modulo kN.
void SquareRoot(const TExtraction& R, const std::vector<uint32_t>& E, TTrialNumbers& N,
                PNumber Scratch) {
    const std::vector<uint16_t>& Primes = *R.Primes;
    PNumber Y = &N.Y;
    NumCopy(&N.L, Y);
    TWordProduct Product(Y, R.KN);
    for (unsigned t = 1; t <= R.Count; ++t) {
        uint32_t Half = E[t] / 2;
        // A few factors are multiplied in one by one, a high power by a
        // modular power.
        if (Half <= 16) {
            for (; Half > 0; --Half) {
                Product.Multiply(Primes[t]);
            }
        }
        if (Half > 0) {
            Product.Finish();  // Y below kN for NumMulMod
        }
        while (Half > 0) {
            const uint16_t Step = static_cast<uint16_t>(std::min<uint32_t>(Half, 65535));
            NumSetWord(Primes[t], Scratch);
            NumPowModWord(Scratch, Step, R.KN);
            NumMulMod(Y, Scratch, R.KN);
            Half -= Step;
        }
    }
    Product.Finish();
}

// P := gcd(X - Y, kN) mod kN; true when it gives a factor of N.
bool TrialGcd(TExtraction& R, TTrialNumbers& N, PNumber P) {
    PNumber X = &N.X, Y = &N.Y;
    if (NumCompare(X, Y) >= 0) {
        NumSub(X, Y);
    } else {
        NumSubFrom(X, Y);
    }
    NumCopy(X, P);
    NumGcd(P, R.KN);
    NumMod(P, R.KN);
    return AcceptGcd(R.KN, R.Multiplier, P);
}

}  // namespace

uint64_t WordSqrt(uint64_t V) {
    uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(V)));
    while (r > 0 && (r > V / r)) {
        --r;
    }
    while ((r + 1) <= V / (r + 1)) {
        ++r;
    }
    return r;
}

bool AcceptGcd(PNumber KN, uint16_t k, PNumber P) {
    // 0, 1 and the divisors of the multiplier give nothing.
    if (NumCompareWord(P, k) <= 0) {
        return false;
    }
    if (k == 1) {
        return true;
    }
    // The primes of k, which divide kN once each, leave P.
    for (uint16_t p = 2, Rest = k; Rest > 1; ++p) {
        if (Rest % p == 0) {
            Rest /= p;
            if (NumModWord(P, p) == 0) {
                NumDivWord(P, p);
            }
        }
    }
    NumDivWord(KN, k);
    if (NumCompare(P, KN) != 0) {
        return true;  // KN now holds N
    }
    NumMulWord(KN, k);
    return false;
}

bool ExtractFactor(const TRowStore& S, TRowFactors& Factors, TExtraction& R, TSieveHost& Host,
                   PNumber P, PNumber Q, uint16_t& Trials) {
    const uint16_t n = S.DepCount;
    uint16_t c = 0;
    // Exponent sums in 32 bits: a dependency of thousands of values can
    // exceed what 16 bits hold.
    std::vector<uint32_t> E(R.Count + 1u, 0);
    TTrialNumbers Numbers;

    bool Found = false;
    for (int32_t i = 1; i <= S.RowCount && !Found; ++i) {
        const uint32_t* History = S.Rows[i].History;
        if (History == nullptr) {
            continue;
        }
        ++c;
        ++Trials;
        Host.ShowTrial(c, n);
        Host.ProcessMessages();
        if (Host.AbortRequested()) {
            break;
        }
        DependencyProducts(S, Factors, R, History, E, Numbers);
        SquareRoot(R, E, Numbers, P);
        Found = TrialGcd(R, Numbers, P);
    }
    if (Found) {
        // KN holds N here, also when k = 1.
        NumCopy(R.KN, Q);
        NumDiv(Q, P);
    } else {
        NumSetWord(0, P);
        NumSetWord(0, Q);
    }
    return Found;
}

}  // namespace sieve
