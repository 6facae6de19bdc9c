// The square-root step: for each dependency, X from the values of x and Y
// from the square root of the product of the values of Q, then gcd(X - Y, kN)
// with the multiplier taken out. Each relation's |Q| values are split over
// the base once, the first time a dependency uses it, and their exponents
// kept for the later trials.
#include <algorithm>
#include <cmath>

#include "qs/qsinternal.h"

namespace qs::detail {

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

// floor(sqrt(V)) for V below 2^64.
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

inline bool Marked(const uint32_t* History, int32_t Row) {
    return ((History[(Row - 1) >> 5] >> ((Row - 1) & 31)) & 1u) != 0;
}

// The exponents of the base's primes in the |Q| values of each relation,
// and what the division leaves of them.
class TRowFactors {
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

    // Adds row j's exponents to E; returns the product of what is left of
    // its |Q| values (1, or a large prime squared).
    u128 AddTo(int32_t j, std::vector<uint32_t>& E) {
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

// The numbers of one trial, the extraction's own.
struct TTrialNumbers {
    TNumber X;  // the product of the values of x modulo kN
    TNumber L;  // the product of the large primes modulo kN
    TNumber Y;  // L times the base's primes to half their exponent sums
    TNumber T;  // one value of x
};

// X and L for the dependency recorded in History; E gets the exponent sums.
void DependencyProducts(const TQSState& S, TRowFactors& Factors, const uint32_t* History,
                        std::vector<uint32_t>& E, TTrialNumbers& N) {
    PNumber X = &N.X, L = &N.L, T = &N.T;
    NumSetWord(1, X);
    NumSetWord(1, L);
    TWordProduct LargePrimes(L, S.KN);
    std::fill(E.begin(), E.end(), 0u);
    for (int32_t j = 1; j <= S.RowCount; ++j) {
        if (!Marked(History, j)) {
            continue;
        }
        for (const TPosition Position : {S.Rows[j].Pos, S.Rows[j].PartnerPos}) {
            if (Position != 0) {
                NumCopy(S.X0, T);
                AddPosition(T, Position);
                NumMulMod(X, T, S.KN);
            }
        }
        const u128 Left = Factors.AddTo(j, E);
        if (Left != 1) {
            // A combined relation: what is left is its large prime squared
            // (a cofactor below p_max^2 < 2^32, so the square is below 2^64).
            LargePrimes.Multiply(static_cast<uint32_t>(WordSqrt(static_cast<uint64_t>(Left))));
        }
    }
    LargePrimes.Finish();
}

// Y := L times the base's primes to half their exponent sums, modulo kN.
void SquareRoot(const TQSState& S, const std::vector<uint32_t>& E, TTrialNumbers& N,
                PNumber Scratch) {
    PNumber Y = &N.Y;
    NumCopy(&N.L, Y);
    TWordProduct Product(Y, S.KN);
    for (unsigned t = 1; t <= S.FBCount; ++t) {
        uint32_t Half = E[t] / 2;
        // A few factors are multiplied in one by one, a high power by a
        // modular power.
        if (Half <= 16) {
            for (; Half > 0; --Half) {
                Product.Multiply(S.FBPrimes[t]);
            }
        }
        if (Half > 0) {
            Product.Finish();  // Y below kN for NumMulMod
        }
        while (Half > 0) {
            const uint16_t Step = static_cast<uint16_t>(std::min<uint32_t>(Half, 65535));
            NumSetWord(S.FBPrimes[t], Scratch);
            NumPowModWord(Scratch, Step, S.KN);
            NumMulMod(Y, Scratch, S.KN);
            Half -= Step;
        }
    }
    Product.Finish();
}

// P := gcd(X - Y, kN) mod kN; true when it gives a factor of N.
bool TrialGcd(TQSState& S, TTrialNumbers& N, PNumber P) {
    PNumber X = &N.X, Y = &N.Y;
    if (NumCompare(X, Y) >= 0) {
        NumSub(X, Y);
    } else {
        NumSubFrom(X, Y);
    }
    NumCopy(X, P);
    NumGcd(P, S.KN);
    NumMod(P, S.KN);
    return AcceptGcd(S, P);
}

}  // namespace

bool AcceptGcd(TQSState& S, PNumber P) {
    const uint16_t k = S.Multiplier;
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
    NumDivWord(S.KN, k);
    if (NumCompare(P, S.KN) != 0) {
        return true;  // KN now holds N
    }
    NumMulWord(S.KN, k);
    return false;
}

void ExtractFactor(TQSState& S, TQSHost& Host, PNumber P, PNumber Q) {
    const uint16_t n = S.DepCount;
    uint16_t c = 0;
    TRowFactors Factors(S);
    // Exponent sums in 32 bits: a dependency of thousands of values can
    // exceed what 16 bits hold.
    std::vector<uint32_t> E(S.FBCount + 1u, 0);
    TTrialNumbers Numbers;

    bool Found = false;
    for (int32_t i = 1; i <= S.RowCount && !Found; ++i) {
        const uint32_t* History = S.Rows[i].History;
        if (History == nullptr) {
            continue;
        }
        ++c;
        ++S.Stats.Trials;
        Host.ShowTrial(c, n);
        Host.ProcessMessages();
        if (Host.AbortRequested()) {
            break;
        }
        DependencyProducts(S, Factors, History, E, Numbers);
        SquareRoot(S, E, Numbers, P);
        Found = TrialGcd(S, Numbers, P);
    }
    if (Found) {
        // KN holds N here, also when k = 1.
        NumCopy(S.KN, Q);
        NumDiv(Q, P);
    } else {
        NumSetWord(0, P);
        NumSetWord(0, Q);
    }
}

}  // namespace qs::detail
