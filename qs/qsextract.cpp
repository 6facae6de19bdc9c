// The square-root step: for each dependency, X from the values of x and Y
// from the square root of the product of the values of Q, then gcd(X - Y, kN)
// with the multiplier taken out.
#include <algorithm>
#include <bit>

#include "qsinternal.h"

namespace Kvtqs {

namespace {

// Adds the exponents of the base's primes in V to E and returns what is left.
u128 DivideOut(u128 V, const TBaseDivisors& D, std::vector<uint32_t>& E) {
    const unsigned z = Ctz128(V);
    V >>= z;
    E[1] += z;
    for (unsigned t = 2; t <= FBCount && V != 1; ++t) {
        while (D.Divides(V, t)) {
            V *= D.Inv[t];
            ++E[t];
        }
    }
    return V;
}

// X := X * Y mod M.
void MulMod(PNumber X, const TNumber* Y, const TNumber* M) {
    NumMul(X, Y);
    NumMod(X, M);
}

}  // namespace

bool AcceptGcd(PNumber P) {
    const uint16_t k = FMultiplier;
    // 0, 1 and the multiplier itself give nothing.
    if (NumCompareWord(P, k) <= 0) {
        return false;
    }
    if (k == 1) {
        return true;
    }
    if (NumModWord(P, k) == 0) {
        NumDivWord(P, k);
    }
    NumDivWord(KN, k);
    if (NumCompare(P, KN) != 0) {
        return true;  // KN now holds N
    }
    NumMulWord(KN, k);
    return false;
}

void ExtractFactor(TQSHost& Host, PNumber P, PNumber Q) {
    PNumber X0 = Work[0];
    PNumber X = Work[1];
    PNumber Y = Work[2];
    PNumber L = Work[3];
    PNumber T = Work[4];
    PNumber Z = Work[5];

    const uint16_t n = DepCount;
    uint16_t c = 0;
    NumCopy(KN, X0);
    NumSqrt(X0);
    FitHalfWidth(X0);
    NumSubCard(X0, HalfWidth);
    TQValues QV;
    InitQValues(QV);
    TBaseDivisors D;
    D.Build();
    // Exponent sums in 32 bits: a dependency of thousands of values can
    // exceed what 16 bits hold.
    std::vector<uint32_t> E(FBCount + 1u, 0);

    bool Found = false;
    for (int32_t i = 1; i <= RowCount && !Found; ++i) {
        const uint32_t* History = Rows[i].History;
        if (History == nullptr) {
            continue;
        }
        ++c;
        ++Stats.Trials;
        Host.ShowTrial(c, n);
        if (Host.CancelClicked()) {
            break;
        }
        NumSetWord(1, X);
        NumSetWord(1, L);
        std::fill(E.begin(), E.end(), 0u);
        for (int32_t j = 1; j <= RowCount; ++j) {
            if (((History[(j - 1) >> 5] >> ((j - 1) & 31)) & 1u) == 0) {
                continue;
            }
            NumSetWord(1, Z);
            for (const uint32_t Position : {Rows[j].Pos, Rows[j].PartnerPos}) {
                if (Position == 0) {
                    continue;
                }
                NumCopy(X0, T);
                NumAddCard(T, Position);
                MulMod(X, T, KN);
                const u128 Left = DivideOut(QV.AbsQ(Position), D, E);
                U128ToNum(Left, T);
                NumMul(Z, T);
            }
            if (!NumIsOne(Z)) {
                // A combined relation: what is left is its large prime squared.
                NumSqrt(Z);
                MulMod(L, Z, KN);
            }
        }
        NumCopy(L, Y);
        for (unsigned t = 1; t <= FBCount; ++t) {
            uint32_t Half = E[t] / 2;
            while (Half > 0) {
                const uint16_t Step = static_cast<uint16_t>(std::min<uint32_t>(Half, 65535));
                NumSetWord(FBPrimes[t], P);
                NumPowModWord(P, Step, KN);
                MulMod(Y, P, KN);
                Half -= Step;
            }
        }
        if (NumCompare(X, Y) >= 0) {
            NumSub(X, Y);
        } else {
            NumSubFrom(X, Y);
        }
        NumCopy(X, P);
        NumGcd(P, KN);
        NumMod(P, KN);
        if (AcceptGcd(P)) {
            Found = true;
        }
    }
    if (Found) {
        // KN holds N here, also when k = 1.
        NumCopy(KN, Q);
        NumDiv(Q, P);
    } else {
        NumSetWord(0, P);
        NumSetWord(0, Q);
    }
}

}  // namespace Kvtqs
