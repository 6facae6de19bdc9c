// SPDX-License-Identifier: GPL-3.0-or-later
// Greatest common divisor, Jacobi symbol and square roots of unit Amv.
#include <cmath>
#include <utility>

#include "arith/amv.h"

void NumGcd(PNumber X, const TNumber* Y) {
    if (X == Y) {
        AmvError(15, akSameRecord);
    }
    if (NumIsZero(Y)) {
        return;
    }
    if (NumIsZero(X)) {
        NumCopy(Y, X);
        return;
    }
    // Stein: strip the common power of two, then subtract odd from odd.
    TNumber V;
    NumCopy(Y, &V);
    const uint16_t s = NumLowBit(X);
    NumShr(X, s);
    const uint16_t t = NumLowBit(&V);
    NumShr(&V, t);
    const uint16_t k = s < t ? s : t;
    for (;;) {
        const int Order = NumCompare(X, &V);
        if (Order == 0) {
            NumShl(X, k);
            return;
        }
        if (Order < 0) {
            NumSub(&V, X);
            NumShr(&V, NumLowBit(&V));
        } else {
            NumSub(X, &V);
            NumShr(X, NumLowBit(X));
        }
    }
}

int NumJacobi(const TNumber* A, const TNumber* N) {
    if (A == N) {
        AmvError(22, akSameRecord);
    }
    if (!NumIsOdd(N) || NumCompareWord(N, 3) < 0) {
        AmvError(22, akBadArgument);
    }
    // The two values change places each round: the pointers are exchanged,
    // not the limbs.
    TNumber First, Second;
    PNumber a = &First;
    PNumber n = &Second;
    NumCopy(A, a);
    NumMod(a, N);
    NumCopy(N, n);
    int r = 1;
    for (;;) {
        if (NumIsZero(a)) {
            return 0;
        }
        if (!NumIsOdd(a)) {
            const uint16_t t = NumLowBit(a);
            NumShr(a, t);
            const uint32_t n8 = n->Limbs[0] & 7;
            if ((t & 1) != 0 && (n8 == 3 || n8 == 5)) {
                r = -r;
            }
        }
        if (NumIsOne(a)) {
            return r;
        }
        if ((a->Limbs[0] & 3) == 3 && (n->Limbs[0] & 3) == 3) {
            r = -r;
        }
        NumMod(n, a);
        std::swap(a, n);
    }
}

int16_t CardJacobi(uint32_t A, uint32_t N) {
    if ((N & 1) == 0 || N < 3) {
        AmvError(22, akBadArgument);
    }
    uint32_t a = A % N;
    uint32_t n = N;
    int16_t r = 1;
    for (;;) {
        if (a == 0) {
            return 0;
        }
        if ((a & 1) == 0) {
            int t = 0;
            while ((a & 1) == 0) {
                a >>= 1;
                ++t;
            }
            const uint32_t n8 = n & 7;
            if ((t & 1) != 0 && (n8 == 3 || n8 == 5)) {
                r = int16_t(-r);
            }
        }
        if (a == 1) {
            return r;
        }
        if ((a & 3) == 3 && (n & 3) == 3) {
            r = int16_t(-r);
        }
        n %= a;
        std::swap(a, n);
    }
}

void NumSqrt(PNumber X) {
    if (NumCompareWord(X, 2) < 0) {
        return;
    }
    // Newton's iteration from a start above the root decreases strictly
    // until it reaches floor(sqrt(X)).
    TNumber Next, Estimate;
    NumSetOnes(&Next, uint16_t(NumBitLength(X) / 2 + 1));
    do {
        NumCopy(&Next, &Estimate);
        NumCopy(X, &Next);
        NumDiv(&Next, &Estimate);
        NumAdd(&Next, &Estimate);
        NumShr1(&Next);
    } while (NumCompare(&Next, &Estimate) < 0);
    NumCopy(&Estimate, X);
}

namespace {

// The least i below Limit with B^(2^i) = 1 mod P; Limit when there is none,
// which cannot happen for a prime P.
int OrderExponent(const TNumber* B, const TNumber* P, int Limit, PNumber Scratch) {
    NumCopy(B, Scratch);
    int i = 0;
    while (i < Limit && !NumIsOne(Scratch)) {
        NumSqrMod(Scratch, P);
        ++i;
    }
    return i;
}

// For a prime P the least non-residue is below 2 ln^2 P (Bach's bound);
// the same bound holds for the least Z with (Z / P) != 1 when P is an odd
// number that is not a square, so a search longer than this has met a bad P.
uint32_t NonResidueBound(const TNumber* P) {
    const double LnP = NumBitLength(P) * std::log(2.0);
    return uint32_t(2.0 * LnP * LnP) + 16;
}

bool IsSquare(const TNumber* P, PNumber Scratch) {
    NumCopy(P, Scratch);
    NumSqrt(Scratch);
    NumMul(Scratch, Scratch);
    return NumCompare(Scratch, P) == 0;
}

// The square root steps proper; A is a quadratic residue, 0 < A < P.
void SqrtModSteps(PNumber A, const TNumber* P) {
    TNumber QValue;
    const PNumber Q = &QValue;
    NumCopy(P, Q);
    NumDec(Q);
    if ((P->Limbs[0] & 3) == 3) {
        NumShr(Q, 2);
        NumInc(Q);
        NumPowMod(A, Q, P);
        return;
    }

    // Tonelli-Shanks. P - 1 = Q 2^s with Q odd.
    TNumber ZValue, BValue, CValue;
    const PNumber Z = &ZValue, B = &BValue, C = &CValue;
    const int s = NumLowBit(Q);
    NumShr(Q, uint16_t(s));

    // An odd square has (Z / P) = 1 for every Z prime to it: no
    // non-residue exists.
    if (IsSquare(P, C)) {
        AmvError(48, akBadArgument);
    }
    const uint32_t Bound = NonResidueBound(P);
    NumSetWord(1, Z);
    for (;;) {
        NumInc(Z);
        const int Symbol = NumJacobi(Z, P);
        if (Symbol == -1) {
            break;
        }
        if (Symbol == 0 || NumCompareCard(Z, Bound) >= 0) {
            AmvError(48, akBadArgument);
        }
    }

    NumPowMod(Z, Q, P);
    NumCopy(A, B);
    NumPowMod(B, Q, P);
    NumInc(Q);
    NumShr1(Q);
    NumPowMod(A, Q, P);

    // Each round the order of B drops strictly below m; a P for which it
    // does not is not prime.
    int m = s;
    int i = OrderExponent(B, P, m, C);
    if (i >= m) {
        AmvError(48, akBadArgument);
    }
    while (i > 0) {
        for (int j = 0; j < m - i - 1; ++j) {
            NumSqrMod(Z, P);
        }
        NumMulMod(A, Z, P);
        NumSqrMod(Z, P);
        NumMulMod(B, Z, P);
        m = i;
        i = OrderExponent(B, P, m, C);
        if (i >= m) {
            AmvError(48, akBadArgument);
        }
    }
}

}  // namespace

void NumSqrtMod(PNumber A, const TNumber* P) {
    if (A == P) {
        AmvError(48, akSameRecord);
    }
    if (NumIsZero(A)) {
        return;
    }
    if (!NumIsOdd(P) || NumCompareWord(P, 3) < 0 || NumCompare(A, P) >= 0 || NumJacobi(A, P) != 1) {
        AmvError(48, akBadArgument);
    }
    try {
        TNumber Square;
        NumCopy(A, &Square);
        SqrtModSteps(A, P);
        // For a prime P the root is always right; for a composite one the
        // steps may end on a value that is not a root, which must not pass.
        TNumber Check;
        NumCopy(A, &Check);
        NumSqrMod(&Check, P);
        if (NumCompare(&Check, &Square) != 0) {
            AmvError(48, akBadArgument);
        }
    } catch (const EAmv& E) {
        AmvError(48, E.Kind);
    }
}
