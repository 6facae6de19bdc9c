// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed-size modular arithmetic against GMP: the dispatcher's choice
// of limbs and reduction, every operation value by value in the exact and
// the lazy reduction (with the bounds that the lazy one promises), at
// every limb count, for moduli on both sides of the lazy bound and at the
// top of their limbs; and the powers and the strong test on both sides of
// that bound.
#include <gmp.h>
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "arith/amv.h"
#include "arith/amv_fixed.h"
#include "tests/arith/amv_test_util.h"

using namespace arith::test;
using namespace arith::fixed;

namespace {

// Odd moduli of every limb count: the smallest of their limbs, both sides
// of the lazy bound, the top of the limbs; random, all ones, and 2^(b-1) + 1.
std::vector<TMpz> Moduli() {
    TMpzRandom Random(20250612);
    std::vector<TMpz> Result;
    for (int K = 1; K <= FixedMaxLimbs; ++K) {
        const int Top = 64 * K;
        for (const int Bits : {Top - 62, Top - LazyFreeBits - 1, Top - LazyFreeBits,
                               Top - LazyFreeBits + 1, Top - 1, Top}) {
            TMpz Odd = Random.OfBits(Bits);
            mpz_setbit(Odd, 0);
            TMpz Ones;
            mpz_ui_pow_ui(Ones, 2, Bits);
            mpz_sub_ui(Ones, Ones, 1);
            TMpz Low;
            mpz_ui_pow_ui(Low, 2, Bits - 1);
            mpz_add_ui(Low, Low, 1);
            for (TMpz* M : {&Odd, &Ones, &Low}) {
                if (mpz_cmp_ui(*M, 3) >= 0) {
                    Result.push_back(*M);
                }
            }
        }
    }
    return Result;
}

TEST(FixedArithmetic, DispatcherTakesTheFewestLimbsAndLazyWhereTheBitsAreFree) {
    for (const TMpz& M : Moduli()) {
        SCOPED_TRACE(M.str());
        const TNum N(M.get());
        const int Bits = static_cast<int>(mpz_sizeinbase(M, 2));
        int Limbs = 0;
        bool Lazy = false;
        EXPECT_TRUE(WithFixedModulus(N, [&](const auto& A) {
            Limbs = A.Limbs;
            Lazy = A.IsLazy;
        }));
        EXPECT_EQ(Limbs, (Bits + 63) / 64);
        EXPECT_EQ(Lazy, Bits <= 64 * Limbs - LazyFreeBits);
    }
    for (const char* Refused : {"0", "1", "2", "4", "18446744073709551616"}) {
        EXPECT_FALSE(WithFixedModulus(TNum(Refused), [](const auto&) { FAIL(); })) << Refused;
    }
    TMpz Long;
    mpz_ui_pow_ui(Long, 2, 64 * FixedMaxLimbs);
    mpz_add_ui(Long, Long, 1);
    EXPECT_FALSE(WithFixedModulus(TNum(Long.get()), [](const auto&) { FAIL(); }));
}

// A value in the form of A beside the residue it stands for.
template <typename TArith>
struct TTracked {
    typename TArith::TValue V;
    TMpz Residue;
};

template <typename TArith>
class TChecker {
public:
    using TValue = typename TArith::TValue;

    TChecker(const TArith& A, const TMpz& N) : FA(A), FN(N) {}

    TTracked<TArith> In(const TMpz& X) {
        const TNum Rec(X.get());
        return {FA.FromNumber(Rec), X};
    }

    // V must stand for Residue and lie below Bound·N (below N when exact).
    void Check(const TTracked<TArith>& T, int Bound, const char* What) {
        TNum Out;
        FA.ToNumber(Out, T.V);
        TMpz Expected;
        mpz_mod(Expected, T.Residue, FN);
        EXPECT_TRUE(Equals(Out, Expected)) << What;
        TMpz Raw;
        mpz_import(Raw, TArith::Limbs, -1, sizeof(uint64_t), 0, 0, T.V.W);
        TMpz Limit;
        mpz_mul_ui(Limit, FN, TArith::IsLazy ? Bound : 1);
        EXPECT_LT(mpz_cmp(Raw, Limit), 0)
            << What << ": " << Raw.str() << " not below " << (TArith::IsLazy ? Bound : 1) << "·N";
    }

    TTracked<TArith> Mul(const TTracked<TArith>& X, const TTracked<TArith>& Y) {
        return {FA.Mul(X.V, Y.V), Product(X.Residue, Y.Residue)};
    }
    TTracked<TArith> Sqr(const TTracked<TArith>& X) {
        return {FA.Sqr(X.V), Product(X.Residue, X.Residue)};
    }
    TTracked<TArith> SqrAdd(const TTracked<TArith>& X, const TTracked<TArith>& C) {
        TMpz R = Product(X.Residue, X.Residue);
        mpz_add(R, R, C.Residue);
        return {FA.SqrAdd(X.V, C.V), R};
    }
    TTracked<TArith> Add(const TTracked<TArith>& X, const TTracked<TArith>& Y) {
        TMpz R;
        mpz_add(R, X.Residue, Y.Residue);
        return {FA.Add(X.V, Y.V), R};
    }
    TTracked<TArith> Sub(const TTracked<TArith>& X, const TTracked<TArith>& Y) {
        TMpz R;
        mpz_sub(R, X.Residue, Y.Residue);
        mpz_mod(R, R, FN);
        return {FA.Sub(X.V, Y.V), R};
    }

private:
    TMpz Product(const TMpz& X, const TMpz& Y) {
        TMpz R;
        mpz_mul(R, X, Y);
        mpz_mod(R, R, FN);
        return R;
    }

    const TArith& FA;
    const TMpz& FN;
};

// A script that leaves the lazy values as large as their bounds allow
// before they are used again.
template <typename TArith>
void CheckOperations(const TArith& A, const TMpz& N, TMpzRandom& Random) {
    SCOPED_TRACE(std::string(TArith::IsLazy ? "lazy, " : "exact, ") + N.str());
    TChecker<TArith> C(A, N);
    std::vector<TMpz> Inputs = {TMpz(0ul), TMpz(1ul)};
    TMpz Last;
    mpz_sub_ui(Last, N, 1);
    Inputs.push_back(Last);
    for (int I = 0; I < 6; ++I) {
        TMpz X = Random.Below2(static_cast<unsigned>(mpz_sizeinbase(N, 2)) + 8);
        mpz_mod(X, X, N);
        Inputs.push_back(X);
    }
    for (size_t I = 0; I < Inputs.size(); ++I) {
        const auto X = C.In(Inputs[I]);
        const auto Y = C.In(Inputs[(I * 5 + 2) % Inputs.size()]);
        C.Check(X, 1, "FromNumber");
        const auto S = C.Sqr(X);
        C.Check(S, 2, "Sqr");
        const auto M = C.Mul(S, Y);
        C.Check(M, 2, "Mul");
        const auto Sum = C.Add(S, M);
        C.Check(Sum, 4, "Add");
        const auto Down = C.Sub(Y, Sum);
        C.Check(Down, 4, "Sub below");
        const auto Up = C.Sub(Sum, Y);
        C.Check(Up, 4, "Sub above");
        C.Check(C.Mul(Sum, Down), 2, "Mul of unreduced");
        C.Check(C.Sqr(Down), 2, "Sqr of unreduced");
        const auto Step = C.SqrAdd(Sum, M);
        C.Check(Step, 4, "SqrAdd");
        C.Check(C.SqrAdd(Step, Y), 4, "SqrAdd of unreduced");
        const typename TArith::TValue Reduced = A.Reduce(Down.V);
        EXPECT_EQ(Reduced, C.In(Down.Residue).V) << "Reduce";

        TNum G;
        A.Gcd(G, Sum.V);
        TMpz Expected;
        mpz_gcd(Expected, N, Sum.Residue);
        EXPECT_TRUE(Equals(G, Expected)) << "Gcd";
    }
}

TEST(FixedArithmetic, OperationsMatchGmpInBothReductions) {
    TMpzRandom Random(7);
    for (const TMpz& M : Moduli()) {
        const TNum N(M.get());
        WithFixedModulus(N, [&](const auto& A) {
            using TArith = std::decay_t<decltype(A)>;
            CheckOperations(A, M, Random);
            if constexpr (TArith::IsLazy) {
                CheckOperations(TMontgomery<TArith::Limbs, TReduction::Exact>(N), M, Random);
            }
        });
    }
}

// The gcd of N with the product of the method: a proper factor, N itself
// for zero and for multiples of N that the lazy values may hold.
TEST(FixedArithmetic, GcdOfFactorsZeroAndMultiplesOfN) {
    TMpz P("1000003");
    TMpz Q;
    mpz_ui_pow_ui(Q, 2, 127);
    mpz_sub_ui(Q, Q, 1);
    TMpz M;
    mpz_mul(M, P, Q);
    const TNum N(M.get());
    WithFixedModulus(N, [&](const auto& A) {
        using TValue = typename std::decay_t<decltype(A)>::TValue;
        TNum G;
        A.Gcd(G, TValue{});
        EXPECT_TRUE(Equals(G, M));
        A.Gcd(G, A.Modulus());
        EXPECT_TRUE(Equals(G, M));
        TValue Twice = A.Modulus();
        AddTo(Twice, A.Modulus());
        A.Gcd(G, Twice);
        EXPECT_TRUE(Equals(G, M));
        A.Gcd(G, A.FromNumber(TNum(P.get())));
        EXPECT_TRUE(Equals(G, P));
        A.Gcd(G, A.One());
        EXPECT_TRUE(Equals(G, "1"));
    });
}

// The powers and the strong test where the modulus leaves exactly the free
// bits of the lazy reduction and one bit fewer, with bases near N.
TEST(FixedArithmetic, PowersAndStrongTestOnBothSidesOfTheLazyBound) {
    TMpzRandom Random(11);
    for (int K = 1; K <= FixedMaxLimbs; ++K) {
        for (const int Bits : {64 * K - LazyFreeBits, 64 * K - LazyFreeBits + 1}) {
            TMpz Prime = Random.OfBits(Bits);
            mpz_nextprime(Prime, Prime);
            TMpz Composite = Random.OfBits(Bits);
            mpz_setbit(Composite, 0);
            for (const TMpz* M : {&Prime, &Composite}) {
                if (mpz_sizeinbase(*M, 2) != static_cast<size_t>(Bits)) {
                    continue;  // the next prime passed the bit length
                }
                SCOPED_TRACE(M->str());
                const TNum N(M->get());
                TMpz Base;
                mpz_sub_ui(Base, *M, 2);
                const TMpz E = Random.OfBits(Bits);
                TNum X(Base.get());
                NumPowMod(X, TNum(E.get()), N);
                TMpz Expected;
                mpz_powm(Expected, Base, E, *M);
                EXPECT_TRUE(Equals(X, Expected));
                NumFromStr(Base.str(), X);
                NumPowModWord(X, 65521, N);
                mpz_powm_ui(Expected, Base, 65521, *M);
                EXPECT_TRUE(Equals(X, Expected));
                TMpz D, W, NMinus1;
                for (const uint16_t B : {2, 3, 65521}) {
                    EXPECT_EQ(NumStrongTest(N, B), MpzStrongTest(*M, B, D, W, NMinus1)) << B;
                }
            }
        }
    }
}

}  // namespace
