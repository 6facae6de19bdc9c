// SPDX-License-Identifier: GPL-3.0-or-later
// The square-root step (that of both sieves, sieve/squareroot.h) on the
// classic sieve's relations: for each dependency, X from the values of x
// and Y from the square root of the product of the values of Q, then
// gcd(X - Y, kN) with the multiplier taken out. Each relation's |Q| values
// are split over the base once, the first time a dependency uses it, and
// their exponents kept for the later trials.
#include "qs/qsinternal.h"

namespace qs::detail {

namespace {

// The values of x of each relation, and the exponents of the base's primes
// in its |Q| values with what the division leaves of them.
class TRowFactors : public sieve::TRowFactors {
public:
    // The values of Q, x0 and the tables of exact division as the sieve
    // and the factor base left them.
    explicit TRowFactors(const TQSState& S)
        : FState(S),
          FFirst(S.RowCount + 1, 0),
          FCount(S.RowCount + 1, 0),
          FDone(S.RowCount + 1, false),
          FLeft(S.RowCount + 1, 1),
          FScratch(S.FBCount + 1u, 0),
          FDividing(S.FBCount + 1u, 0) {
        SetUpDividingTest();
    }

    void MultiplyRoots(int32_t j, PNumber X, PNumber T) override {
        for (const TPosition Position : {FState.Rows[j].Pos, FState.Rows[j].PartnerPos}) {
            if (Position != 0) {
                NumCopy(FState.X0, T);
                AddPosition(T, Position);
                NumMulMod(X, T, FState.KN);
            }
        }
    }

    // Adds row j's exponents to E; returns the product of what is left of
    // its |Q| values (1, or a large prime squared: a cofactor below
    // p_max^2 < 2^32, so the square is below 2^64).
    u128 AddExponents(int32_t j, std::vector<uint32_t>& E) override {
        if (!FDone[j]) {
            Split(j);
        }
        for (uint32_t k = FFirst[j]; k < FFirst[j] + FCount[j]; ++k) {
            E[FPrimes[k]] += FExponents[k];
        }
        return FLeft[j];
    }

private:
    // Rows are split in any order; each keeps its own run of the arrays.
    // The scratch exponents are all zero between two splits: only the
    // primes that divide are read and cleared.
    void Split(int32_t j) {
        const TRelationRow& Row = FState.Rows[j];
        FTouched.clear();
        FLeft[j] = DivideOut(Row.Pos);
        if (Row.PartnerPos != 0) {
            FLeft[j] *= DivideOut(Row.PartnerPos);
        }
        FFirst[j] = static_cast<uint32_t>(FPrimes.size());
        for (const uint16_t t : FTouched) {
            if (FScratch[t] != 0) {
                FPrimes.push_back(t);
                FExponents.push_back(FScratch[t]);
                FScratch[t] = 0;
            }
        }
        FCount[j] = static_cast<uint32_t>(FPrimes.size()) - FFirst[j];
        FDone[j] = true;
    }

    // The positions are taken in windows of 2^31 from Base = w * 2^31, and
    // prime t divides Q(x0 + Base + e) exactly when e + Hit[t] is a multiple
    // of p_t, with Hit[t] = (d + Base) mod p_t for d = (x0 -+ r_t) mod p_t
    // (e + Hit stays below 2^32, as the test needs).
    static constexpr unsigned WindowBits = 31;

    struct TWindow {
        std::vector<uint32_t> Hit1, Hit2;
    };

    void SetUpDividingTest() {
        const TQSState& S = FState;
        FNear1.assign(S.FBCount + 1u, 0);
        FNear2.assign(S.FBCount + 1u, 0);
        for (unsigned t = 2; t <= S.FBCount; ++t) {
            const uint32_t p = S.FBPrimes[t];
            const uint32_t d = NumModWord(S.X0, static_cast<uint16_t>(p));
            const uint32_t r = S.FBRoots[t];
            FNear1[t] = (d + p - r) % p;  // P = r - d (mod p): P + (d - r) = 0
            FNear2[t] = (d + r) % p;      // P = -r - d (mod p)
        }
    }

    const TWindow& WindowOf(TPosition Position) {
        const size_t w = static_cast<size_t>(Position >> WindowBits);
        if (w >= FWindows.size()) {
            FWindows.resize(w + 1);
        }
        TWindow& Window = FWindows[w];
        if (Window.Hit1.empty()) {
            const TPosition Base = TPosition(w) << WindowBits;
            Window.Hit1.assign(FState.FBCount + 1u, 0);
            Window.Hit2.assign(FState.FBCount + 1u, 0);
            for (unsigned t = 2; t <= FState.FBCount; ++t) {
                const uint32_t p = FState.FBPrimes[t];
                const uint32_t b = static_cast<uint32_t>(Base % p);
                Window.Hit1[t] = (FNear1[t] + b) % p;
                Window.Hit2[t] = (FNear2[t] + b) % p;
            }
        }
        return Window;
    }

    // Adds the exponents of the base's primes in |Q(x0 + Position)| to the
    // scratch exponents, each prime that divides to FTouched; returns what
    // is left.
    u128 DivideOut(TPosition Position) {
        std::vector<uint32_t>& E = FScratch;
        const TBaseDivisors& Divisors = FState.Divisors;
        u128 V = FState.QValues.AbsQ(Position);
        const unsigned z = Ctz128(V);
        V >>= z;
        E[1] += z;
        FTouched.push_back(1);
        const TWindow& Window = WindowOf(Position);
        const TDividingTest Test{Window.Hit1.data(), Window.Hit2.data(), Divisors.Inv32.data(),
                                 Divisors.Lim32.data(), FState.FBCount};
        const uint32_t e = static_cast<uint32_t>(Position & ((TPosition(1) << WindowBits) - 1));
        const unsigned Count = FindDividingPrimes(Test, e, FDividing.data());
        for (unsigned h = 0; h < Count; ++h) {
            const unsigned t = FDividing[h];
            FTouched.push_back(static_cast<uint16_t>(t));
            while (Divisors.Divides(V, t)) {
                V *= Divisors.Inv[t];
                ++E[t];
            }
        }
        return V;
    }

    const TQSState& FState;
    std::vector<uint32_t> FFirst;
    std::vector<uint32_t> FCount;
    std::vector<bool> FDone;
    std::vector<u128> FLeft;
    std::vector<uint16_t> FPrimes;
    std::vector<uint32_t> FExponents;
    std::vector<uint32_t> FScratch;        // FBCount + 1 exponents
    std::vector<uint16_t> FTouched;        // the primes of the split under way
    std::vector<uint32_t> FNear1, FNear2;  // the hits of the window from 0
    std::vector<TWindow> FWindows;
    std::vector<uint16_t> FDividing;
};

}  // namespace

bool AcceptGcd(TQSState& S, PNumber P) {
    return sieve::AcceptGcd(S.KN, S.Multiplier, P);
}

void ExtractFactor(TQSState& S, TQSHost& Host, PNumber P, PNumber Q) {
    TRowFactors Factors(S);
    sieve::TExtraction Run;
    Run.KN = S.KN;
    Run.Multiplier = S.Multiplier;
    Run.Primes = &S.FBPrimes;
    Run.Count = S.FBCount;
    sieve::ExtractFactor(S, Factors, Run, Host, P, Q, S.Stats.Trials);
}

}  // namespace qs::detail
