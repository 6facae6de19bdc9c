// SPDX-License-Identifier: GPL-3.0-or-later
// The rho engine without a window: factors found, restarts, the bound, the
// abort request, and the fixed-size arithmetic against the record one.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "rho/rhoheadless.h"
#include "tests/engine/engine_print.h"
#include "tests/rho/gmpnumbers.h"
#include "tests/test_names.h"

namespace {

// Records what the engine reports; the clock it is given advances by a
// fixed step.
class TRecordingHost : public TRhoHeadlessHost {
public:
    explicit TRecordingHost(const TRhoEngine& Engine) : FEngine(Engine) {
        SetClock([this] {
            const uint32_t Now = Tick;
            Tick += TickStep;
            return Now;
        });
    }

    void RunStarted() override { ++Starts; }
    void PhaseStarted(TEnginePhase Phase) override { Phases.push_back(Phase); }
    void PhaseStopped(TEnginePhase Phase, int32_t Ms) override {
        Phases.push_back(Phase);
        Shown = Ms;
        if (AbortAtStop) {
            AbortAfter = Checks + 1;
        }
    }
    void ShowBlockBound(int Value) override { Max = Value; }
    void ShowBlockCount(int Counter) override { Positions.push_back(Counter); }
    void ShowNewAttempt() override {
        ++Restarts;
        Positions.push_back(0);
    }
    void ProcessMessages() override { ++Messages; }
    bool AbortRequested() override {
        ++Checks;
        ConstantsSeen.push_back(FEngine.Constant());
        return AbortAfter > 0 && Checks >= AbortAfter;
    }

    int Starts = 0;
    std::vector<TEnginePhase> Phases;  // each start, then each stop
    int Max = -1;
    std::vector<int> Positions;
    int Restarts = 0;
    int Messages = 0;
    int Checks = 0;
    std::vector<uint16_t> ConstantsSeen;
    int AbortAfter = 0;           // abort at the AbortAfter-th check; 0 never
    bool AbortAtStop = false;     // abort pressed while the end lets messages through
    uint32_t Tick = 4294967000u;  // wraps during the run
    uint32_t TickStep = 1999;
    int32_t Shown = -1;

private:
    const TRhoEngine& FEngine;
};

class RhoEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AmvInit(); }

    void SetValue(const std::string& Text) { NumFromStr(Text, N); }

    TEngineOutcome Run(uint16_t BoundIndex = 1) {
        NumSetWord(0, P);
        NumSetWord(0, Q);
        Duration = 0;
        Engine.SetBoundIndex(BoundIndex);
        return Engine.Run(N, P, Q, Duration, Host);
    }

    void ExpectFactorsOf(const std::string& Value) {
        TNumberHolder Prod;
        NumCopy(P, Prod);
        NumMul(Prod, Q);
        EXPECT_EQ(Plain(Prod), Value);
        EXPECT_GT(NumCompareWord(Q, 1), 0);
        EXPECT_LT(NumCompare(Q, N), 0);
    }

    TNumberHolder N;
    TNumberHolder P;
    TNumberHolder Q;
    int32_t Duration = 0;
    TRhoEngine Engine;
    TRecordingHost Host{Engine};
};

struct TFactorCase {
    const char* Name;
    std::string A;
    std::string B;
};

class RhoFactorTest : public RhoEngineTest, public ::testing::WithParamInterface<TFactorCase> {};

// One case for each size of the fixed-size arithmetic (1 to 4 limbs of 64
// bits), each with a factor small enough for bound 1024.
const TFactorCase FactorCases[] = {
    {"TwoPrimesAbove65536", "65537", "65539"},
    {"TwoTenDigitPrimes", "1000000007", "1000000009"},
    {"TwoLimbs", NextPrime("1000000000"), NextPrime("100000000000000000000000000")},
    {"ThreeLimbs", NextPrime("2000000000"), NextPrime("3000000000000000000000000000000000000000")},
    {"FourLimbs", NextPrime("3000000000"),
     NextPrime("500000000000000000000000000000000000000000000000000000000000000000")},
};

TEST_P(RhoFactorTest, FindsAProperFactor) {
    const TFactorCase& Case = GetParam();
    const std::string Value = Product(Case.A, Case.B);
    SetValue(Value);
    ASSERT_EQ(Run(), TEngineOutcome::Found);
    ExpectFactorsOf(Value);
    // P = N div g, Q = g.
    TNumberHolder Rest;
    NumCopy(N, Rest);
    NumDiv(Rest, Q);
    EXPECT_EQ(NumCompare(Rest, P), 0);
    EXPECT_EQ(Host.Max, 1024);
    ASSERT_FALSE(Host.Positions.empty());
    EXPECT_EQ(Host.Positions.back(), Engine.Counter());
    EXPECT_EQ(Duration, 1999);
    EXPECT_EQ(Host.Shown, 1999);
    EXPECT_EQ(Engine.Constant(), 1 + Engine.Restarts());
    EXPECT_EQ(Host.Restarts, static_cast<int>(Engine.Restarts()));
    EXPECT_EQ(Host.Starts, 1);
    EXPECT_EQ(Host.Phases, (std::vector{TEnginePhase::RhoWalk, TEnginePhase::RhoWalk}));
}

INSTANTIATE_TEST_SUITE_P(Sizes, RhoFactorTest, ::testing::ValuesIn(FactorCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(RhoEngineTest, TenDigitPrimesFallWithinTheFirstAttempt) {
    SetValue("1000000016000000063");
    ASSERT_EQ(Run(), TEngineOutcome::Found);
    EXPECT_EQ(Engine.Restarts(), 0u);
    EXPECT_LE(Engine.Counter(), 200);
    const std::string Small = Plain(NumCompare(P, Q) < 0 ? P : Q);
    const std::string Large = Plain(NumCompare(P, Q) < 0 ? Q : P);
    EXPECT_EQ(Small, "1000000007");
    EXPECT_EQ(Large, "1000000009");
}

// 65537 x 65539: both cycles close within a block, so the gcd is usually N
// and the attempt restarts with the next constant until a block separates
// the two primes.
TEST_F(RhoEngineTest, GcdEqualToNRestartsWithTheNextConstant) {
    SetValue("4295229443");
    bool Restarted = false;
    for (int Try = 0; Try < 40 && !Restarted; ++Try) {
        Host.Positions.clear();
        Host.Restarts = 0;
        ASSERT_EQ(Run(), TEngineOutcome::Found);
        ExpectFactorsOf("4295229443");
        Restarted = Engine.Restarts() > 0;
    }
    ASSERT_TRUE(Restarted);
    EXPECT_EQ(Engine.Constant(), 1 + Engine.Restarts());
    EXPECT_EQ(Host.Restarts, static_cast<int>(Engine.Restarts()));
    // Within an attempt the block counter starts again at 1: the progress
    // drops to 0 at each restart and rises from there.
    for (size_t I = 1; I < Host.Positions.size(); ++I) {
        if (Host.Positions[I] != 0) {
            EXPECT_GT(Host.Positions[I], Host.Positions[I - 1]);
        }
    }
}

TEST_F(RhoEngineTest, EveryRunStartsWithConstantOne) {
    SetValue("4295229443");
    for (int Try = 0; Try < 40 && Engine.Restarts() == 0; ++Try) {
        Run();
    }
    ASSERT_GT(Engine.Constant(), 1);
    Host.ConstantsSeen.clear();
    Run();
    ASSERT_FALSE(Host.ConstantsSeen.empty());
    EXPECT_EQ(Host.ConstantsSeen.front(), 1);
}

TEST(RhoConstantTest, FollowsWithoutEverBeingZero) {
    const std::pair<uint16_t, uint16_t> Cases[] = {{1, 2}, {2, 3}, {65534, 65535}, {65535, 1}};
    for (const auto& [Before, After] : Cases) {
        EXPECT_EQ(NextRhoConstant(Before), After) << Before;
    }
}

// Two primes of 25 digits: beyond every bound in practice. Each bound runs
// 2 (2^R - 1) blocks, the counter ending one below the progress maximum.
class RhoBoundTest : public RhoEngineTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(RhoBoundTest, BoundReachedLeavesNoFactorAndSetsDuration) {
    const uint16_t Index = GetParam();
    SetValue(
        Product(NextPrime("1000000000000000000000000"), NextPrime("3000000000000000000000000")));
    NumSetWord(7, P);
    ASSERT_EQ(Run(Index), TEngineOutcome::Failed);
    EXPECT_TRUE(NumIsZero(P));
    EXPECT_TRUE(NumIsZero(Q));
    EXPECT_EQ(Duration, 1999);
    EXPECT_EQ(Host.Max, BoundMax[Index]);
    EXPECT_EQ(Engine.Counter(), BoundMax[Index] - 1);
    EXPECT_EQ(Host.Positions.back(), BoundMax[Index] - 1);
    // One check after each block, and one once the walks are over.
    EXPECT_EQ(Host.Checks, BoundMax[Index] - 1);
    // Messages go through every 8 blocks in the first phase and every 4 in
    // the second: at each multiple of 8, and at each multiple of 4 that
    // falls in a second phase.
    int Expected = 0;
    for (int Counter = 2, Blocks = 1; Blocks < BoundMax[Index] / 2; Blocks *= 2) {
        for (int B = 0; B < Blocks; ++B, ++Counter) {
            Expected += Counter % 8 == 0;
        }
        for (int B = 0; B < Blocks; ++B, ++Counter) {
            Expected += Counter % 4 == 0;
        }
    }
    // And once more after the walks' time.
    EXPECT_EQ(Host.Messages, Expected + 1);
}

INSTANTIATE_TEST_SUITE_P(Bounds, RhoBoundTest, ::testing::Values(1, 2, 3, 4),
                         NameBy([](uint16_t Index) { return "Bound" + std::to_string(Index); }));

// A stage limit in place of the bound index: the walks of that many stages,
// shown against the bound 2^(Stages + 1); 0 gives the bound index back.
TEST_F(RhoEngineTest, StageLimitSetsTheLengthOfTheWalks) {
    SetValue(
        Product(NextPrime("1000000000000000000000000"), NextPrime("3000000000000000000000000")));
    for (const uint16_t Stages : {1, 5, 7}) {
        Engine.SetStageLimit(Stages);
        ASSERT_EQ(Run(4), TEngineOutcome::Failed) << Stages;
        EXPECT_EQ(Host.Max, 2 << Stages) << Stages;
        EXPECT_EQ(Engine.Counter(), (2 << Stages) - 1) << Stages;
    }
    Engine.SetStageLimit(0);
    ASSERT_EQ(Run(1), TEngineOutcome::Failed);
    EXPECT_EQ(Host.Max, BoundMax[1]);
    Engine.SetStageLimit(RhoMaxStages + 1);
    EXPECT_THROW(Run(1), EKvt);
}

TEST_F(RhoEngineTest, BadBoundIndexIsRefused) {
    SetValue("1000000016000000063");
    EXPECT_THROW(Run(0), EKvt);
    EXPECT_THROW(Run(5), EKvt);
}

// Abort seen after the first block (first phase), the second block (second
// phase, gcd 1) and much later.
class RhoAbortTest : public RhoEngineTest, public ::testing::WithParamInterface<int> {};

TEST_P(RhoAbortTest, AbortLeavesNoFactorAndNoDuration) {
    SetValue(
        Product(NextPrime("1000000000000000000000000"), NextPrime("3000000000000000000000000")));
    Host.AbortAfter = GetParam();
    NumSetWord(7, P);
    NumSetWord(7, Q);
    Duration = 12345;
    EXPECT_EQ(Engine.Run(N, P, Q, Duration, Host), TEngineOutcome::Aborted);
    EXPECT_TRUE(NumIsZero(P));
    EXPECT_TRUE(NumIsZero(Q));
    EXPECT_EQ(Duration, 12345);
    EXPECT_EQ(Host.Shown, -1);
    EXPECT_EQ(Host.Checks, GetParam());
    // The walks began and were abandoned: no stop.
    EXPECT_EQ(Host.Phases, std::vector{TEnginePhase::RhoWalk});
}

INSTANTIATE_TEST_SUITE_P(AfterBlocks, RhoAbortTest, ::testing::Values(1, 2, 100),
                         NameBy([](int Checks) { return "After" + std::to_string(Checks); }));

// Abort pressed while the end of the walks lets messages through: the run
// ends without its end state, and the factor found and the time are kept.
TEST_F(RhoEngineTest, AbortSeenOnceTheWalksAreOverKeepsTheFactor) {
    SetValue("1000000016000000063");
    Host.AbortAtStop = true;
    ASSERT_EQ(Run(), TEngineOutcome::Aborted);
    ExpectFactorsOf("1000000016000000063");
    EXPECT_EQ(Duration, 1999);
    EXPECT_EQ(Host.Shown, 1999);
}

// From one random state, the fixed-size arithmetic and the record
// operations give the same attempts, gcds and factor.
class RhoSameSequenceTest : public RhoEngineTest,
                            public ::testing::WithParamInterface<TFactorCase> {};

TEST_P(RhoSameSequenceTest, FixedAndRecordArithmeticAgree) {
    const TFactorCase& Case = GetParam();
    SetValue(Product(Case.A, Case.B));
    for (int Round = 0; Round < 3; ++Round) {
        const TRandState State = RandGetState();
        Engine.SetPlainArithmetic(false);
        ASSERT_EQ(Run(), TEngineOutcome::Found);
        const std::string FixedP = Plain(P);
        const uint16_t FixedCounter = Engine.Counter();
        const uint32_t FixedRestarts = Engine.Restarts();

        RandSetState(State);
        Engine.SetPlainArithmetic(true);
        ASSERT_EQ(Run(), TEngineOutcome::Found);
        EXPECT_EQ(Plain(P), FixedP);
        EXPECT_EQ(Engine.Counter(), FixedCounter);
        EXPECT_EQ(Engine.Restarts(), FixedRestarts);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RhoSameSequenceTest,
                         ::testing::Values(FactorCases[0], FactorCases[1], FactorCases[3]),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
