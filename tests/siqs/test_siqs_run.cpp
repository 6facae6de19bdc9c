// SPDX-License-Identifier: GPL-3.0-or-later
// Whole runs of the multiple-polynomial sieve: numbers of every size the
// run can hand it factored (33 to 167 bits, balanced and not), runs whose
// first dependencies all give nothing going on to a factor, the abort
// request in each phase, an error inside a worker, the size field, and a
// seeded sample of semiprimes checked against GMP.
#include <stdexcept>

#include "base/kvterror.h"
#include "tests/siqs/siqs_test_util.h"

using namespace siqs::detail;
using namespace siqs::test;

namespace {

struct TRunOutcome {
    TEngineOutcome Outcome = TEngineOutcome::Refused;
    TSiqsRunStats Stats;
    uint16_t BaseSize = 0;
    int32_t Duration = 0;
    std::string P, Q;
};

TRunOutcome Factor(const std::string& N, unsigned Threads, TSiqsHost* Host = nullptr,
                   uint16_t BaseSize = 0) {
    TSiqsHeadlessHost Headless;
    TNumberHolder Value, P, Q;
    FromMpz(Value, TMpz(N));
    NumSetWord(0, P);
    NumSetWord(0, Q);
    TSiqsEngine Engine;
    Engine.SetThreads(Threads);
    Engine.SetBaseSize(BaseSize);
    TRunOutcome Out;
    Out.Outcome = Engine.Run(Value, P, Q, Out.Duration, Host != nullptr ? *Host : Headless);
    Out.Stats = Engine.Stats();
    Out.BaseSize = Engine.SettledBaseSize();
    Out.P = TMpz(P).str();
    Out.Q = TMpz(Q).str();
    return Out;
}

// P * Q = N with 1 < P < N.
::testing::AssertionResult Factors(const std::string& N, const TRunOutcome& Run) {
    TMpz n(N), p(Run.P), q(Run.Q), pq;
    mpz_mul(pq, p, q);
    if (Run.Outcome != TEngineOutcome::Found || mpz_cmp_ui(p, 1) <= 0 || mpz_cmp(p, n) >= 0 ||
        mpz_cmp(pq, n) != 0) {
        return ::testing::AssertionFailure() << N << " gave " << Run.P << " * " << Run.Q;
    }
    return ::testing::AssertionSuccess();
}

class SiqsRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AmvInit(); }
};

// ---------------------------------------------------------------------------
// Every size

struct TSizeCase {
    int Bits;
    unsigned Seed;
};

class SiqsSizes : public SiqsRun, public ::testing::WithParamInterface<TSizeCase> {};

TEST_P(SiqsSizes, FactorsBalancedSemiprimes) {
    gmp_randstate_t Random;
    gmp_randinit_default(Random);
    gmp_randseed_ui(Random, GetParam().Seed);
    for (int k = 0; k < 2; ++k) {
        const std::string N = Semiprime(Random, GetParam().Bits);
        const TRunOutcome Run = Factor(N, 0);
        EXPECT_TRUE(Factors(N, Run));
        EXPECT_GT(Run.Stats.FullRelations, 0u);
    }
    gmp_randclear(Random);
}

std::vector<TSizeCase> SizeCases() {
    std::vector<TSizeCase> Cases;
    for (int Bits : {33, 34,  35,  36,  38,  40,  44,  48,  52,  56,  60,  64,  70,  76,  82, 88,
                     94, 100, 106, 112, 118, 124, 130, 136, 142, 148, 154, 160, 164, 166, 167}) {
        Cases.push_back({Bits, 100u + unsigned(Bits)});
    }
    return Cases;
}

INSTANTIATE_TEST_SUITE_P(Bits, SiqsSizes, ::testing::ValuesIn(SizeCases()),
                         [](const ::testing::TestParamInfo<TSizeCase>& Info) {
                             return "Bits" + std::to_string(Info.param.Bits);
                         });

// Unbalanced products and a square factor: the smallest factors the run can
// be given, with cofactors of every size.
TEST_F(SiqsRun, FactorsUnbalancedProducts) {
    const char* Numbers[] = {
        "4295229443",                                          // 65537 * 65539, 33 bits
        "281479272661007",                                     // 65537 * (2^32 + 15)
        "1208944266358702885109773",                           // 65537 * the prime after 2^64
        "11150542740448772039999590823627896638996509",        // 65537 * the prime after 2^127
        "19342942241042582775791707",                          // the primes after 2^64, 2^20
        "281496452005891",                                     // 65537^2 * 65539
        "93556799880722023183311174440399130937457241622481",  // the primes after 2^17, 2^149
        "46778399940361011597361364101699688514575535311149",  // after 2^17, 2^82, 2^66
    };
    for (const char* N : Numbers) {
        EXPECT_TRUE(Factors(N, Factor(N, 0))) << N;
    }
}

// ---------------------------------------------------------------------------
// Runs that go on

// With no relation beyond the covered columns, a run's first dependencies
// sometimes all give nothing: the first three such runs of the seed's
// numbers go on to a factor.
TEST_F(SiqsRun, GoesOnWhileEveryDependencyIsTrivial) {
    gmp_randstate_t Random;
    gmp_randinit_default(Random);
    gmp_randseed_ui(Random, 4242);
    int WentOn = 0;
    for (int k = 0; k < 300 && WentOn < 3; ++k) {
        const std::string N = Semiprime(Random, 70 + k % 30);
        TSiqsState S;
        TNumberHolder Value, P, Q;
        FromMpz(Value, TMpz(N));
        SiqsPrepare(S, Value);
        S.Params.Excess = 0;
        TSiqsHeadlessHost Host;
        TSieveOptions Options;
        int32_t Duration = 0;
        NumSetWord(0, P);
        NumSetWord(0, Q);
        ASSERT_TRUE(RunEngine(S, Host, S.Params.BaseSize, Options, P, Q, Duration));
        TRunOutcome Run;
        Run.Outcome = NumIsZero(P) ? TEngineOutcome::Failed : TEngineOutcome::Found;
        Run.P = TMpz(P).str();
        Run.Q = TMpz(Q).str();
        EXPECT_TRUE(Factors(N, Run));
        if (S.Stats.Rounds > 1) {
            ++WentOn;
            // Every dependency of the first round was tried and failed.
            EXPECT_GT(S.Stats.Trials, 1);
        }
    }
    EXPECT_EQ(WentOn, 3);
    gmp_randclear(Random);
}

// ---------------------------------------------------------------------------
// The abort request

// A host whose abort click arrives at a phase's end, or at the start of a
// phase.
class TCancellingHost : public TSiqsHeadlessHost {
public:
    void PhaseStarted(TEnginePhase Phase) override {
        Started.push_back(int(Phase));
        if (int(Phase) == CancelAtStart) {
            RequestAbort();
        }
    }
    void PhaseStopped(TEnginePhase Phase, int32_t) override {
        Stopped.push_back(int(Phase));
        if (int(Phase) == CancelAtStop) {
            RequestAbort();
        }
    }
    int CancelAtStart = -1, CancelAtStop = -1;
    std::vector<int> Started, Stopped;
};

struct TAbortCase {
    const char* Name;
    int AtStart, AtStop, AfterSieveProgress, AtTrial;
    std::vector<int> Stopped;  // the phases that completed
    bool KeepsFactor;
};

class SiqsAbort : public SiqsRun, public ::testing::WithParamInterface<TAbortCase> {};

TEST_P(SiqsAbort, EndsTheRunAndReleasesEverything) {
    const TAbortCase& c = GetParam();
    const std::string N = "1186446480399271467040961376407659";  // 110 bits
    for (unsigned Threads : {1u, 4u}) {
        TCancellingHost Host;
        Host.CancelAtStart = c.AtStart;
        Host.CancelAtStop = c.AtStop;
        Host.CancelAfterProgress = c.AfterSieveProgress;
        Host.CancelAtTrial = c.AtTrial;
        const TRunOutcome Run = Factor(N, Threads, &Host);
        EXPECT_EQ(Run.Outcome, TEngineOutcome::Aborted) << Threads << " threads";
        EXPECT_EQ(Host.Stopped, c.Stopped) << Threads << " threads";
        EXPECT_EQ(Run.P != "0", c.KeepsFactor);
        for (int Phase = 0; Phase < 4; ++Phase) {
            const bool Done =
                std::find(c.Stopped.begin(), c.Stopped.end(), Phase) != c.Stopped.end();
            if (!Done) {
                EXPECT_EQ(Run.Stats.PhaseMs[Phase], 0) << "phase " << Phase;
            }
        }
    }
}

const TAbortCase AbortCases[] = {
    {"Base", 0, -1, -1, -1, {0}, false},        {"Sieve", -1, -1, 2, -1, {0}, false},
    {"SieveEnd", -1, 1, -1, -1, {0, 1}, false}, {"Elimination", -1, 2, -1, -1, {0, 1, 2}, false},
    {"Trial", -1, -1, -1, 1, {0, 1, 2}, false}, {"AfterFactor", -1, 3, -1, -1, {0, 1, 2, 3}, true},
};

INSTANTIATE_TEST_SUITE_P(Phases, SiqsAbort, ::testing::ValuesIn(AbortCases),
                         [](const ::testing::TestParamInfo<TAbortCase>& Info) {
                             return std::string(Info.param.Name);
                         });

// ---------------------------------------------------------------------------
// Errors

// An error met inside a unit reaches the caller, with one thread and with
// several, and the run's state is released.
TEST_F(SiqsRun, ErrorInAWorkerReachesTheCaller) {
    const std::string N = "1186446480399271467040961376407659";
    for (unsigned Threads : {1u, 3u, 8u}) {
        TSiqsState S;
        TNumberHolder Value, P, Q;
        FromMpz(Value, TMpz(N));
        SiqsPrepare(S, Value);
        TSiqsHeadlessHost Host;
        TSieveOptions Options;
        Options.Threads = Threads;
        Options.BeforeUnit = [](uint32_t Unit) {
            if (Unit == 1) {
                throw std::runtime_error("unit 1");
            }
        };
        int32_t Duration = 0;
        NumSetWord(0, P);
        NumSetWord(0, Q);
        try {
            RunEngine(S, Host, S.Params.BaseSize, Options, P, Q, Duration);
            ADD_FAILURE() << "no error with " << Threads << " threads";
        } catch (const std::runtime_error& E) {
            EXPECT_STREQ(E.what(), "unit 1");
        }
        EXPECT_EQ(S.Stats.ACount, 1u) << Threads << " threads";
    }
}

TEST_F(SiqsRun, RefusesSizesOutsideItsRange) {
    // 2^32 - 1 (32 bits) and a product of 168 bits.
    for (const char* N : {"4294967295", "187072209578355573530071658587684226515959365500929"}) {
        TSiqsHeadlessHost Host;
        Host.SetAbortCheck([] {
            ADD_FAILURE() << "the host of a refused run is asked";
            return false;
        });
        EXPECT_EQ(Factor(N, 1, &Host).Outcome, TEngineOutcome::Refused) << N;
    }
    EXPECT_FALSE(SiqsBitsAccepted(32));
    EXPECT_TRUE(SiqsBitsAccepted(33));
    EXPECT_TRUE(SiqsBitsAccepted(167));
    EXPECT_FALSE(SiqsBitsAccepted(168));
}

TEST_F(SiqsRun, SettlesTheBaseSize) {
    EXPECT_EQ(SiqsSettleBaseSize(0, 166), SiqsParams(166).BaseSize);
    EXPECT_EQ(SiqsSettleBaseSize(5, 36), SiqsMinBaseSize);
    EXPECT_EQ(SiqsSmallestBaseSize(166), (SiqsParams(166).BaseSize + 2) / 3);
    EXPECT_EQ(SiqsSettleBaseSize(5, 166), SiqsSmallestBaseSize(166));
    EXPECT_EQ(SiqsSettleBaseSize(9999, 166), SiqsMaxBaseSize);
    EXPECT_EQ(SiqsSettleBaseSize(700, 166), 700);
    // A base asked for by hand is the one the run builds.
    const std::string N = "1186446480399271467040961376407659";
    const TRunOutcome Run = Factor(N, 1, nullptr, 300);
    EXPECT_TRUE(Factors(N, Run));
    EXPECT_EQ(Run.BaseSize, 300);
    EXPECT_LE(Run.Stats.FBCount, 300);
}

// Each phase is timed on the host's clock: here every reading is a second
// later than the last, and each phase reads it as it starts and as it ends.
// Every size asked for by hand factors what the automatic size factors, in
// about the time it takes: a base too small to gather its relations (or
// whose values of a run out) is settled to one that does.
struct TManualCase {
    const char* Name;
    const char* N;
    uint16_t Size;
};

class SiqsManualSizes : public SiqsRun, public ::testing::WithParamInterface<TManualCase> {};

TEST_P(SiqsManualSizes, FactorsWhatTheAutomaticSizeFactors) {
    const std::string N = GetParam().N;
    const TRunOutcome Run = Factor(N, 4, nullptr, GetParam().Size);
    EXPECT_TRUE(Factors(N, Run));
    EXPECT_GE(Run.BaseSize, GetParam().Size);
    EXPECT_GE(Run.BaseSize, SiqsMinBaseSize);
}

constexpr const char* N50 = "36464902876339536752255469845916887147587037605303";  // 165 bits
constexpr const char* N25 = "7000000000402000000005031";                           // 83 bits

const TManualCase ManualCases[] = {
    {"Digits50Size1", N50, 1},
    {"Digits50Size19", N50, 19},
    {"Digits50Size20", N50, 20},
    {"Digits50Size30", N50, 30},
    {"Digits50Size69", N50, 69},
    {"Digits50Size70", N50, 70},
    {"Digits50Size200", N50, 200},
    {"Digits50Size3400", N50, 3400},
    {"Digits25Size1", N25, 1},
    {"Digits25Size20", N25, 20},
    {"Digits25Size30", N25, 30},
    {"Digits25Size3400", N25, 3400},
    {"Bits65Size20", "19521062554036862711", 20},
    {"Bits105Size20", "37103613237741895781428280180797", 20},
    {"Bits105Size40", "37103613237741895781428280180797", 40},
    {"Bits135Size40", "29124155945374310328675658817803016947853", 40},
    {"Bits155Size100", "36327980103614758189139948133848757846561530039", 100},
};

INSTANTIATE_TEST_SUITE_P(Sizes, SiqsManualSizes, ::testing::ValuesIn(ManualCases),
                         [](const ::testing::TestParamInfo<TManualCase>& Info) {
                             return std::string(Info.param.Name);
                         });

TEST_F(SiqsRun, PhasesAreTimedOnTheHostsClock) {
    TSiqsHeadlessHost Host;
    Host.SetClock([Now = uint32_t(0)]() mutable { return Now += 1000; });
    const TRunOutcome Run = Factor("1186446480399271467040961376407659", 1, &Host);
    ASSERT_TRUE(Factors("1186446480399271467040961376407659", Run));
    ASSERT_EQ(Run.Stats.Rounds, 1);
    for (int Phase = 0; Phase < 4; ++Phase) {
        EXPECT_EQ(Run.Stats.PhaseMs[Phase], 1000) << "phase " << Phase;
    }
    EXPECT_EQ(Run.Duration, 4000);
}

// ---------------------------------------------------------------------------
// A sample against GMP

TEST_F(SiqsRun, SeededSampleAgreesWithGmp) {
    gmp_randstate_t Random;
    gmp_randinit_default(Random);
    gmp_randseed_ui(Random, 20261224);
    for (int k = 0; k < 24; ++k) {
        const int Bits = 33 + int(gmp_urandomm_ui(Random, 135));
        const std::string N = Semiprime(Random, Bits);
        const TRunOutcome Run = Factor(N, 0);
        ASSERT_TRUE(Factors(N, Run)) << Bits << " bits";
        // Both factors prime, as GMP says.
        EXPECT_NE(mpz_probab_prime_p(TMpz(Run.P), 25), 0) << N;
        EXPECT_NE(mpz_probab_prime_p(TMpz(Run.Q), 25), 0) << N;
    }
    gmp_randclear(Random);
}

}  // namespace
