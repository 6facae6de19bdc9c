// SPDX-License-Identifier: GPL-3.0-or-later
// The rho engine against a slow reference written with GMP: from the same
// random state, the same start values, blocks, progress, checks, restarts,
// gcds and factors; and the fixed-size modular arithmetic value by value.
#include <gmp.h>
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "arith/amv_fixed.h"
#include "rho/rhoheadless.h"
#include "tests/engine/engine_print.h"
#include "tests/rho/gmpnumbers.h"

namespace {

// One thing the engine shows or asks during a run.
struct TEvent {
    char Kind;  // 'p' progress position, 'c' abort check, 'r' restart
    int Value;  // position, or the block counter at a check
    int Constant;
    bool operator==(const TEvent&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const TEvent& E) {
    return Out << E.Kind << E.Value << "/" << E.Constant;
}

struct TTrace {
    std::vector<TEvent> Events;
    TEngineOutcome Outcome = TEngineOutcome::Aborted;
    std::string P;
    std::string Q;
};

class TTraceHost : public TRhoHeadlessHost {
public:
    TTraceHost(const TRhoEngine& Engine, std::vector<TEvent>& Events)
        : FEngine(Engine), FEvents(Events) {}
    void ShowBlockCount(int Counter) override {
        FEvents.push_back({'p', Counter, FEngine.Constant()});
    }
    void ShowNewAttempt() override { FEvents.push_back({'r', 0, FEngine.Constant()}); }
    bool AbortRequested() override {
        FEvents.push_back({'c', FEngine.Counter(), FEngine.Constant()});
        return false;
    }

private:
    const TRhoEngine& FEngine;
    std::vector<TEvent>& FEvents;
};

using arith::test::TMpz;

// The method step by step, one mpz operation at a time.
TTrace Reference(const std::string& Value, uint16_t BoundIndex) {
    TTrace Trace;
    auto& Events = Trace.Events;
    TMpz N(Value);
    TMpz X, Y, P, Q, G;
    TNumberHolder NNum;
    NumFromStr(Value, NNum);
    uint16_t C = 1;
    for (;;) {
        TNumberHolder Start;
        NumRandom(Start, static_cast<uint16_t>(NumBitLength(NNum) + 1), 1, 2);
        NumMod(Start, NNum);
        mpz_set_str(X, Plain(Start).c_str(), 10);
        mpz_set_ui(P, 1);
        uint16_t Counter = 1;
        bool Restart = false;
        for (int Stage = 0, M = 1; Stage < BoundStages[BoundIndex] && !Restart; ++Stage, M *= 2) {
            mpz_set(Y, X);
            for (int B = 0; B < M; ++B) {
                for (int S = 0; S < 512; ++S) {
                    mpz_mul(X, X, X);
                    mpz_add_ui(X, X, C);
                    mpz_mod(X, X, N);
                }
                ++Counter;
                if (Counter % 8 == 0) {
                    Events.push_back({'p', Counter, C});
                }
                Events.push_back({'c', Counter, C});
            }
            for (int B = 0; B < M && !Restart; ++B) {
                mpz_set_ui(P, 1);
                for (int S = 0; S < 512; ++S) {
                    mpz_mul(X, X, X);
                    mpz_add_ui(X, X, C);
                    mpz_mod(X, X, N);
                    mpz_sub(Q, X, Y);
                    if (mpz_sgn(Q) < 0) {
                        mpz_add(Q, Q, N);
                    }
                    mpz_mul(P, P, Q);
                    mpz_mod(P, P, N);
                }
                ++Counter;
                if (Counter % 4 == 0) {
                    Events.push_back({'p', Counter, C});
                }
                mpz_gcd(G, N, P);
                if (mpz_cmp_ui(G, 1) == 0) {
                    Events.push_back({'c', Counter, C});
                } else if (mpz_sgn(G) == 0 || mpz_cmp(G, N) == 0) {
                    Events.push_back({'r', 0, C});
                    C = C == 65535 ? 1 : C + 1;
                    Restart = true;
                } else {
                    mpz_divexact(P, N, G);
                    Events.push_back({'p', Counter, C});
                    // The abort request, once more when the walks are over.
                    Events.push_back({'c', Counter, C});
                    Trace.Outcome = TEngineOutcome::Found;
                    Trace.P = GmpText(P);
                    Trace.Q = GmpText(G);
                    return Trace;
                }
            }
        }
        if (!Restart) {
            Events.push_back({'p', Counter, C});
            Events.push_back({'c', Counter, C});
            Trace.Outcome = TEngineOutcome::Failed;
            Trace.P = "0";
            Trace.Q = "0";
            return Trace;
        }
    }
}

TTrace RunEngine(const std::string& Value, uint16_t BoundIndex, bool PlainArithmetic) {
    TTrace Trace;
    TRhoEngine Engine;
    Engine.SetPlainArithmetic(PlainArithmetic);
    TTraceHost Host(Engine, Trace.Events);
    TNumberHolder N;
    TNumberHolder P;
    TNumberHolder Q;
    NumFromStr(Value, N);
    int32_t Duration = 0;
    Engine.SetBoundIndex(BoundIndex);
    Trace.Outcome = Engine.Run(N, P, Q, Duration, Host);
    Trace.P = Plain(P);
    Trace.Q = Plain(Q);
    return Trace;
}

std::string Power2(int Bits, long Offset) {
    TMpz X;
    mpz_ui_pow_ui(X, 2, Bits);
    if (Offset >= 0) {
        mpz_add_ui(X, X, Offset);
    } else {
        mpz_sub_ui(X, X, -Offset);
    }
    return GmpText(X);
}

// p times the prime next to Target / p: a value close to Target with the
// factor p, which the method finds within the first blocks.
std::string NearWithFactor(const std::string& P, const std::string& Target, bool Below) {
    TMpz Pz(P);
    TMpz Q(Target);
    mpz_fdiv_q(Q, Q, Pz);
    if (Below) {
        // The largest prime below Target / p.
        mpz_sub_ui(Q, Q, 1);
        while (mpz_probab_prime_p(Q, 30) == 0) {
            mpz_sub_ui(Q, Q, 1);
        }
    } else {
        mpz_nextprime(Q, Q);
    }
    mpz_mul(Q, Q, Pz);
    return GmpText(Q);
}

struct TTraceCase {
    std::string Name;
    std::string Value;
    uint16_t BoundIndex;
};

std::vector<TTraceCase> TraceCases() {
    const std::string P20 = NextPrime("1000003");   // about 2^20
    const std::string P26 = NextPrime("50000000");  // about 2^26
    std::vector<TTraceCase> Cases = {
        // One 32-bit limb; both factors small: restarts.
        {"OneLimbRestarts", Product("40009", "50021"), 1},
        {"TwoPrimesAbove65536", Product("65537", "65539"), 1},
        {"TenDigitPrimes", "1000000016000000063", 1},
        // Two to six 32-bit limbs.
        {"TwoLimbs", NearWithFactor(P20, Power2(48, 0), false), 1},
        {"ThreeLimbs", NearWithFactor(P20, Power2(80, 0), false), 1},
        {"FourLimbs", NearWithFactor(P26, Power2(112, 0), false), 1},
        {"FiveLimbs", NearWithFactor(P26, Power2(144, 0), false), 1},
        {"SixLimbs", NearWithFactor(P26, Power2(176, 0), false), 1},
        // On both sides of a whole number of 64-bit limbs.
        {"Below2To64", NearWithFactor(P20, Power2(64, 0), true), 1},
        {"Above2To64", NearWithFactor(P20, Power2(64, 0), false), 1},
        {"Below2To128", NearWithFactor(P26, Power2(128, 0), true), 1},
        {"Above2To128", NearWithFactor(P26, Power2(128, 0), false), 1},
        {"Below2To192", NearWithFactor(P26, Power2(192, 0), true), 1},
        {"Above2To192", NearWithFactor(P26, Power2(192, 0), false), 1},
        {"Below2To256", NearWithFactor(P26, Power2(256, 0), true), 1},
        {"Above2To256", NearWithFactor(P26, Power2(256, 0), false), 1},
        // 50 digits, the largest value the run hands over.
        {"FiftyDigits",
         NearWithFactor(P26, "99999999999999999999999999999999999999999999999999", true), 1},
        // No factor within the bound: every block of the attempt.
        {"BoundReached",
         Product(NextPrime("18446744073709551557"), NextPrime("9223372036854775807")), 1},
    };
    // A spread of sizes, with factors of 20 to 28 bits.
    gmp_randstate_t Random;
    gmp_randinit_default(Random);
    gmp_randseed_ui(Random, 20240611);
    for (int I = 0; I < 24; ++I) {
        TMpz F, Target;
        const unsigned FactorBits = 20 + static_cast<unsigned>(gmp_urandomm_ui(Random, 9));
        const unsigned Bits = 40 + static_cast<unsigned>(gmp_urandomm_ui(Random, 200));
        mpz_urandomb(F, Random, FactorBits);
        mpz_setbit(F, FactorBits - 1);
        mpz_nextprime(F, F);
        mpz_urandomb(Target, Random, Bits);
        mpz_setbit(Target, Bits - 1);
        Cases.push_back(
            {"Random" + std::to_string(I), NearWithFactor(GmpText(F), GmpText(Target), false), 1});
    }
    gmp_randclear(Random);
    return Cases;
}

class RhoReferenceTest : public ::testing::TestWithParam<TTraceCase> {
protected:
    static void SetUpTestSuite() { AmvInit(); }
};

void ExpectSameTrace(const TTrace& Engine, const TTrace& Ref) {
    EXPECT_EQ(Engine.Outcome, Ref.Outcome);
    EXPECT_EQ(Engine.P, Ref.P);
    EXPECT_EQ(Engine.Q, Ref.Q);
    ASSERT_EQ(Engine.Events.size(), Ref.Events.size());
    for (size_t I = 0; I < Ref.Events.size(); ++I) {
        ASSERT_EQ(Engine.Events[I], Ref.Events[I]) << "event " << I;
    }
}

TEST_P(RhoReferenceTest, EngineFollowsTheMethodStepByStep) {
    const TTraceCase& Case = GetParam();
    for (bool PlainArithmetic : {false, true}) {
        if (PlainArithmetic && Case.Name == "BoundReached") {
            continue;  // the record arithmetic is checked on the shorter runs
        }
        SCOPED_TRACE(PlainArithmetic ? "record arithmetic" : "fixed-size arithmetic");
        const TRandState State = RandGetState();
        const TTrace Engine = RunEngine(Case.Value, Case.BoundIndex, PlainArithmetic);
        RandSetState(State);
        const TTrace Ref = Reference(Case.Value, Case.BoundIndex);
        ExpectSameTrace(Engine, Ref);
    }
}

INSTANTIATE_TEST_SUITE_P(Values, RhoReferenceTest, ::testing::ValuesIn(TraceCases()),
                         [](const auto& Info) { return Info.param.Name; });

// The fixed-size arithmetic value by value: x := x^2 + c, the differences,
// their product and its gcd with N, against GMP, in the arithmetic that
// the engine takes for N and, where that one is lazy, in the exact one too.
template <typename TArith>
void CheckSequence(const TArith& M, const std::string& Value, unsigned Seed) {
    SCOPED_TRACE(Value + (TArith::IsLazy ? ", lazy" : ", exact"));
    using TValue = typename TArith::TValue;
    TMpz N(Value);

    gmp_randstate_t Random;
    gmp_randinit_default(Random);
    gmp_randseed_ui(Random, Seed);
    TMpz X, Y, Prod, D, G, Cz;
    TNumberHolder Rec;
    for (unsigned C : {1u, 2u, 65535u}) {
        mpz_urandomm(X, Random, N);
        NumFromStr(GmpText(X), Rec);
        TValue XM = M.FromNumber(Rec);
        mpz_set_ui(Cz, C);
        mpz_mod(Cz, Cz, N);
        NumFromStr(GmpText(Cz), Rec);
        const TValue CM = M.FromNumber(Rec);
        mpz_set(Y, X);
        const TValue YM = XM;
        mpz_set_ui(Prod, 1);
        TValue PM = M.One();
        for (int S = 0; S < 1024; ++S) {
            mpz_mul(X, X, X);
            mpz_add_ui(X, X, C);
            mpz_mod(X, X, N);
            XM = S % 2 == 0 ? M.SqrAdd(XM, CM) : M.Add(M.Sqr(XM), CM);
            mpz_sub(D, X, Y);
            mpz_mod(D, D, N);
            mpz_mul(Prod, Prod, D);
            mpz_mod(Prod, Prod, N);
            PM = M.Mul(PM, M.Sub(XM, YM));

            M.ToNumber(Rec, XM);
            ASSERT_EQ(mpz_cmp(TMpz(Rec.get()), X), 0) << "x after step " << S << ", c = " << C;
            M.ToNumber(Rec, PM);
            ASSERT_EQ(mpz_cmp(TMpz(Rec.get()), Prod), 0)
                << "product after step " << S << ", c = " << C;
            if (S % 64 == 63) {
                M.Gcd(Rec, PM);
                mpz_gcd(G, N, Prod);
                ASSERT_EQ(mpz_cmp(TMpz(Rec.get()), G), 0)
                    << "gcd after step " << S << ", c = " << C;
            }
        }
    }
    gmp_randclear(Random);
}

void CheckSequenceOf(const std::string& Value, unsigned Seed) {
    using namespace arith::fixed;
    TNumberHolder N;
    NumFromStr(Value, N);
    const bool Fixed = WithFixedModulus(N, [&](const auto& M) {
        using TArith = std::decay_t<decltype(M)>;
        CheckSequence(M, Value, Seed);
        if constexpr (TArith::IsLazy) {
            CheckSequence(TMontgomery<TArith::Limbs, TReduction::Exact>(N), Value, Seed);
        }
    });
    ASSERT_TRUE(Fixed) << Value;
}

TEST(RhoFixedArithmeticTest, SequenceProductAndGcdMatchGmp) {
    std::vector<std::string> Values = {"3", "65537", "4295229443", Power2(32, -5), Power2(32, 15)};
    for (int Bits : {64, 128, 192, 256}) {
        Values.push_back(Power2(Bits, -1));
        Values.push_back(Power2(Bits, -59));
        Values.push_back(Power2(Bits - 1, 1));
        Values.push_back(Power2(Bits - 32, -3));
        if (Bits < 256) {
            Values.push_back(Power2(Bits, 1));
            Values.push_back(Power2(Bits, 13));
        }
    }
    // Odd values in the upper half of their limbs: there x + c passes
    // 2^(64 K) for c >= 2, and the Montgomery products need their last
    // subtraction most often.
    gmp_randstate_t Random;
    gmp_randinit_default(Random);
    gmp_randseed_ui(Random, 7);
    for (int Bits : {64, 128, 192, 256}) {
        for (int I = 0; I < 4; ++I) {
            TMpz X;
            mpz_urandomb(X, Random, Bits);
            mpz_setbit(X, Bits - 1);
            mpz_setbit(X, 0);
            Values.push_back(GmpText(X));
        }
    }
    gmp_randclear(Random);
    // Values whose gcd with the product is a proper factor or N itself.
    Values.push_back(Product("65537", "65539"));
    Values.push_back(Product("1000003", Power2(127, -1)));
    unsigned Seed = 1;
    for (const std::string& Value : Values) {
        CheckSequenceOf(Value, Seed++);
    }
}

}  // namespace
