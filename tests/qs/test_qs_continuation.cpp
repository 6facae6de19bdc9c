// SPDX-License-Identifier: GPL-3.0-or-later
// Runs that go on past their first round of phases. A run that found its
// factor in one round is exactly what it was before runs could go on: the
// same relations in the same order, the same stop, the same figures shown
// and the same factor (digests taken from the one-round engine). A run that
// ran out of its interval sieves on past it with the same polynomial; a run
// whose dependencies all gave nothing collects more relations and tries
// again; the abort request and the cap end later rounds as they end the
// first; and the 50-digit values of 167 bits are factored.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "tests/qs/qs_test_util.h"

using namespace qs::detail;
using namespace qs::test;

namespace {

// The figures and digests pinned below change only with a deliberate change
// to the relations the engine records or to what it reports. After one,
// KVT_PRINT_DIGESTS=1 makes the tests print them as this build gives them,
// in the form of this file's source, instead of comparing them.
bool PrintingDigests() {
    const char* Value = std::getenv("KVT_PRINT_DIGESTS");
    return Value != nullptr && *Value != '\0' && std::string(Value) != "0";
}

constexpr const char* NewDigestsHint =
    "if the engine's relations or reports were changed on purpose, "
    "KVT_PRINT_DIGESTS=1 build/tests/qs_test_qs_continuation --gtest_brief=1 "
    "prints the figures and digests of this build in the form of the source";

// A digest pinned by a test of its own: compared, or printed with the
// test's name.
void CheckDigest(const char* What, uint64_t Digest, uint64_t Pinned) {
    if (PrintingDigests()) {
        std::printf("%s: %s == 0x%016" PRIx64 "ull\n",
                    ::testing::UnitTest::GetInstance()->current_test_info()->name(), What, Digest);
        return;
    }
    EXPECT_EQ(Digest, Pinned) << What << "; " << NewDigestsHint;
}

// Every report of the engine, in order, digested; the progress and trials
// also kept one by one.
class TDigestHost : public TRecordingHost {
public:
    void ShowBaseProgress(uint32_t Value) override {
        TRecordingHost::ShowBaseProgress(Value);
        Add(1, Value);
    }
    void ShowSieveProgress(uint16_t Blocks, int32_t Delta) override {
        TRecordingHost::ShowSieveProgress(Blocks, Delta);
        Add(2, Blocks, uint64_t(int64_t(Delta)));
        Progress.emplace_back(Blocks, Delta);
    }
    void SetProgressMax(int Max) override {
        TRecordingHost::SetProgressMax(Max);
        Add(3, uint64_t(Max));
    }
    void StepProgress() override {
        TRecordingHost::StepProgress();
        Add(4);
    }
    void FillProgress() override {
        TRecordingHost::FillProgress();
        Add(5);
    }
    void ShowTrial(uint16_t Trial, uint16_t Trials) override {
        TRecordingHost::ShowTrial(Trial, Trials);
        Add(6, Trial, Trials);
        TrialCalls.emplace_back(Trial, Trials);
    }
    void PhaseStarted(TEnginePhase Phase) override {
        TRecordingHost::PhaseStarted(Phase);
        Add(7, uint64_t(Phase));
    }
    void PhaseStopped(TEnginePhase Phase, int32_t Ms) override {
        TRecordingHost::PhaseStopped(Phase, Ms);
        Add(8, uint64_t(Phase));
        Stopped.emplace_back(int(Phase), Ms);
        if (CancelAtStop == int(Stopped.size())) {
            RequestAbort();
        }
    }

    TDigest Calls;
    std::vector<std::pair<uint16_t, int32_t>> Progress;
    std::vector<std::pair<uint16_t, uint16_t>> TrialCalls;
    std::vector<std::pair<int, int32_t>> Stopped;
    int CancelAtStop = 0;  // >= 1: the click arrives at that PhaseStopped

private:
    template <class... T>
    void Add(uint64_t Kind, T... Values) {
        Calls.Add(Kind);
        (Calls.Add(uint64_t(Values)), ...);
    }
};

// One whole run through the engine's phases, on a state that a test may
// narrow first.
struct TEngineRun {
    TQSState S;
    TDigestHost Host;
    TNumberHolder P, Q;
    int32_t Duration = 0;
    bool Completed = false;

    // Pairs, when not 0, narrows the interval, and Cap the pairs of the run.
    void Go(const char* N, uint16_t Size = 0, uint16_t Pairs = 0, uint32_t Cap = 0,
            unsigned Threads = 0) {
        AmvInit();
        TNumberHolder Value;
        FromMpz(Value, TMpz(N));
        QSPrepare(S, Value);
        if (Pairs != 0 || Cap != 0) {
            ForceInterval(S, Pairs != 0 ? Pairs : S.BlockPairs, Cap);
        }
        NumSetWord(0, P);
        NumSetWord(0, Q);
        TSieveOptions Options;
        Options.Threads = Threads != 0 ? Threads : QSDefaultThreads();
        Completed = RunEngine(S, Host, QSSettleBaseSize(Size, S.Bits), Options, P, Q, Duration);
    }

    // Rows First .. Last as the sieve recorded them (the elimination works on
    // a copy), with each position taken from the x0 of the interval, so
    // that a widened geometry gives the digest of the same x.
    uint64_t RowDigest(int32_t First, int32_t Last) const {
        const TPosition Shift = S.HalfWidth - TPosition(S.BlockPairs) * QSBlockSize;
        TDigest D;
        for (int32_t r = First; r <= Last; ++r) {
            const TRelationRow& Row = S.Rows[r];
            D.Add(Row.Pos - Shift);
            D.Add(Row.PartnerPos != 0 ? Row.PartnerPos - Shift : 0);
            for (unsigned w = 0; w < S.RowWords; ++w) {
                D.Add(S.BitsPool[size_t(r) * S.RowWords + w]);
            }
        }
        return D.Value();
    }

    int32_t PhaseMsTotal() const {
        const int32_t* Ms = S.Stats.PhaseMs;
        return Ms[0] + Ms[1] + Ms[2] + Ms[3];
    }
};

// ---------------------------------------------------------------------------
// Runs that found their factor in one round

struct TOneRoundCase {
    const char* N;
    uint16_t Size;   // 0: automatic
    uint16_t Pairs;  // 0: the run's own interval
    int32_t Relations;
    uint32_t Blocks;
    uint32_t Candidates;
    uint16_t Dependencies;
    uint16_t Trials;
    const char* Factor;
    uint64_t Rows;   // digest of the relations
    uint64_t Calls;  // digest of every report to the window
};

// Every multiplier, 33 bits to 50 digits (the threshold factors 0.875,
// 0.85, 0.825 and 0.815, every size of the large-prime table but the
// smallest two), the 62-bit numbers whose square root lies below the half
// width, the largest base, and an interval that runs out three relations
// short of the stop rule but still gives three dependencies and the factor.
const TOneRoundCase OneRoundCases[] = {
    {"8458239761", 0, 0, 67, 1, 67, 7, 3, "67567", 0xedc1b78724301324, 0xc50076ff7799ea82},
    {"6618078821", 0, 0, 70, 1, 71, 8, 2, "84521", 0xb53ceb55d12f9f82, 0xdf6b94592729b120},
    {"500256904471", 3400, 0, 1206, 1, 1207, 144, 3, "293957", 0xe2925c4fc894166b,
     0x93d4a546486e26d3},
    {"1000000016000000063", 0, 0, 235, 2, 236, 8, 1, "1000000009", 0x27cb3c41b3e6a5d4,
     0x60f0233483211de8},
    {"4028644805931522169", 0, 0, 236, 1, 236, 12, 1, "2148033977", 0x35a0db2f4f9cae11,
     0x2d835fe4af013474},
    {"7348812530498698873443131", 0, 0, 541, 12, 542, 15, 1, "2024386089217", 0xdd523b741d8e7c10,
     0x2d203d8b680a4d89},
    {"621936991825441014845043582499", 0, 0, 888, 126, 919, 19, 2, "2022458546195951",
     0x46f8c212c4ebe5f2, 0x976be57bafd3bc42},
    {"29190407884087399342260728601750421", 0, 0, 1316, 656, 2899, 11, 1, "185488522010727967",
     0xc4666e44fe42b3d1, 0xbc6272b6f57836c8},
    {"29190407884087399342260728601750421", 0, 254, 1315, 508, 5274, 3, 1, "185488522010727967",
     0xaf52d8775964a753, 0x5d48e15fd62d2f4a},
    {"4763188788770184770135382741489050259667", 0, 0, 1867, 2282, 7319, 15, 1,
     "118531647324129915787", 0x7f2b3f58e688e06b, 0xf5279b5c4c330136},
    // 45 digits, 150 bits.
    {"781545088224687333767758194503674858217357669", 0, 0, 2574, 7698, 20051, 21, 1,
     "52069390164028804060661", 0x9a45edf9e8814b92, 0x806d7c51e8efe711},
    // 48 digits, 157 bits.
    {"126417563957576974098361359279211165554956267623", 0, 0, 2867, 17375, 41941, 12, 4,
     "209147525159868649664347", 0x2b4003c0ea48fa25, 0xf687092b29669668},
    // 50 digits, 165 bits.
    {"24792716226913165497033530259334256728549433557969", 0, 0, 3227, 15193, 48759, 13, 3,
     "9171176352258885015474439", 0xfc5503494461af88, 0x2b1ecfe1b9413068},
};

class OneRoundTest : public ::testing::TestWithParam<TOneRoundCase> {};

TEST_P(OneRoundTest, SameRunAsBefore) {
    const TOneRoundCase& c = GetParam();
    TEngineRun Run;
    Run.Go(c.N, c.Size, c.Pairs);
    ASSERT_TRUE(Run.Completed);
    EXPECT_EQ(Run.S.Stats.Rounds, 1);
    EXPECT_FALSE(Run.S.Widened);
    EXPECT_EQ(Run.Duration, Run.PhaseMsTotal());
    const uint64_t Rows = Run.RowDigest(1, Run.S.RowCount);
    if (PrintingDigests()) {
        // The case's line of OneRoundCases.
        std::printf("{\"%s\", %u, %u, %d, %u, %u, %u, %u, \"%s\", 0x%016" PRIx64 ", 0x%016" PRIx64
                    "},\n",
                    c.N, unsigned(c.Size), unsigned(c.Pairs), int(Run.S.RowCount),
                    unsigned(Run.S.Stats.BlocksSieved), unsigned(Run.S.Stats.Candidates),
                    unsigned(Run.S.DepCount), unsigned(Run.S.Stats.Trials), Dec(Run.P).c_str(),
                    Rows, Run.Host.Calls.Value());
        return;
    }
    SCOPED_TRACE(NewDigestsHint);
    EXPECT_EQ(Run.S.RowCount, c.Relations);
    EXPECT_EQ(Run.S.Stats.BlocksSieved, c.Blocks);
    EXPECT_EQ(Run.S.Stats.Candidates, c.Candidates);
    EXPECT_EQ(Run.S.DepCount, c.Dependencies);
    EXPECT_EQ(Run.S.Stats.Trials, c.Trials);
    EXPECT_EQ(Dec(Run.P), c.Factor);
    EXPECT_EQ(Rows, c.Rows);
    EXPECT_EQ(Run.Host.Calls.Value(), c.Calls);
}

std::string OneRoundName(const ::testing::TestParamInfo<TOneRoundCase>& Info) {
    return NumberCaseName(Info.param.N, Info.param.Size, "pairs", Info.param.Pairs);
}

INSTANTIATE_TEST_SUITE_P(Numbers, OneRoundTest, ::testing::ValuesIn(OneRoundCases), OneRoundName);

// ---------------------------------------------------------------------------
// Checks shared by the runs that go on

// Every relation is a product of Q values that splits over the base, with
// its partner's cofactor, the sign of its positions and its bits; no x is
// used twice and every x is positive.
void CheckRelations(const TEngineRun& Run, const char* N) {
    const TQSState& S = Run.S;
    // A run that found its factor leaves N in KN.
    TMpz kn(N);
    mpz_mul_ui(kn, kn, S.Multiplier);
    TNumberHolder KN;
    FromMpz(KN, kn);
    std::set<TPosition> Seen;
    for (int32_t r = 1; r <= S.RowCount; ++r) {
        const TRelationRow& Row = S.Rows[r];
        SCOPED_TRACE("row " + std::to_string(r) + " at " + std::to_string(Row.Pos));
        ASSERT_TRUE(Seen.insert(Row.Pos).second) << "x found twice";
        TMpz x, Product, Left;
        XAt(x, KN, S.HalfWidth, 1);
        ASSERT_GT(mpz_sgn(x), 0);
        mpz_set_ui(Product, 1);
        mpz_set_ui(Left, 1);
        std::vector<int> Parity(S.FBCount + 1, 0);
        for (const TPosition Position : {Row.Pos, Row.PartnerPos}) {
            if (Position == 0) {
                continue;
            }
            TMpz q;
            QAt(q, KN, S.HalfWidth, Position);
            ASSERT_EQ(mpz_sgn(q) < 0, Position <= S.HalfWidth);
            Parity[0] ^= mpz_sgn(q) < 0;
            mpz_abs(q, q);
            const auto z = mpz_scan1(q, 0);
            Parity[1] ^= int(z & 1);
            mpz_tdiv_q_2exp(q, q, z);
            for (unsigned j = 2; j <= S.FBCount; ++j) {
                while (mpz_divisible_ui_p(q, S.FBPrimes[j])) {
                    mpz_divexact_ui(q, q, S.FBPrimes[j]);
                    Parity[j] ^= 1;
                }
            }
            mpz_mul(Left, Left, q);
        }
        // A full relation leaves nothing, a combined one its large prime
        // squared.
        EXPECT_TRUE(mpz_perfect_square_p(Left));
        EXPECT_EQ(mpz_cmp_ui(Left, 1) == 0, Row.PartnerPos == 0);
        const uint32_t* Bits = &S.BitsPool[size_t(r) * S.RowWords];
        for (unsigned c = 0; c <= S.FBCount; ++c) {
            ASSERT_EQ(int(RowBit(Bits, c)), Parity[c]) << "column " << c;
        }
    }
}

void CheckFactor(const TEngineRun& Run, const char* N) {
    ASSERT_FALSE(NumIsZero(Run.P));
    TMpz p(Run.P), q(Run.Q), n(N);
    mpz_mul(p, p, q);
    EXPECT_EQ(mpz_cmp(p, n), 0);
    EXPECT_GT(mpz_cmp_ui(q, 1), 0);
}

// ---------------------------------------------------------------------------
// Past the interval

// 35 digits on an interval of 252 pairs: it runs out 18 relations short of
// the stop rule, with no dependency, where the one-round run gave up.
constexpr const char* N35 = "29190407884087399342260728601750421";
constexpr uint16_t ShortPairs = 252;

TEST(QSContinuationTest, AnExhaustedIntervalGoesOnToTheStopRule) {
    TEngineRun Run;
    Run.Go(N35, 0, ShortPairs);
    ASSERT_TRUE(Run.Completed);
    CheckFactor(Run, N35);
    const TQSState& S = Run.S;
    EXPECT_EQ(S.Stats.Rounds, 2);
    // The first round as the one-round run had it, without a dependency to
    // try; the second round's trials count from 1.
    ASSERT_GE(S.RowCount, 1305);
    CheckDigest("Run.RowDigest(1, 1305)", Run.RowDigest(1, 1305), 0xcce7cba517b1165aull);
    ASSERT_FALSE(Run.Host.TrialCalls.empty());
    EXPECT_EQ(Run.Host.TrialCalls.front(), std::make_pair(uint16_t(1), S.DepCount));

    // The geometry goes eight times as far down as the interval did, x0 with
    // it; the stop rule is met past the interval.
    EXPECT_TRUE(S.Widened);
    EXPECT_EQ(S.LowerPairs, 8u * ShortPairs);
    EXPECT_EQ(S.HalfWidth, TPosition(8) * ShortPairs * QSBlockSize);
    EXPECT_EQ(S.RowCount, int32_t(S.FBCoveredCount) + 4);
    EXPECT_GT(S.Stats.BlocksSieved, 2u * ShortPairs);
    EXPECT_LT(S.Cursor.Pair, S.CapPairs);
    CheckRelations(Run, N35);

    // "Bloc" keeps counting over both rounds, "Delta" reads what the first
    // round missed, then 0.
    const auto& Progress = Run.Host.Progress;
    ASSERT_EQ(Progress.size(), size_t(S.Cursor.Groups) + 2);
    for (size_t i = 1; i < Progress.size(); ++i) {
        EXPECT_GE(Progress[i].first, Progress[i - 1].first);
    }
    EXPECT_EQ(Progress[ShortPairs / 8], std::make_pair(uint16_t(ShortPairs / 8), int32_t(18)));
    EXPECT_EQ(Progress.back().second, 0);
    // The phases of both rounds, the times adding up.
    const std::vector<int> Phases = {0, 10, 1, 11, 2, 12, 3, 13, 1, 11, 2, 12, 3, 13};
    EXPECT_EQ(Run.Host.Phases, Phases);
    for (const int Phase : {1, 2, 3}) {
        EXPECT_EQ(Run.Host.Stopped[Phase + 3].second, S.Stats.PhaseMs[Phase]);
        EXPECT_GE(Run.Host.Stopped[Phase + 3].second, Run.Host.Stopped[Phase].second);
    }
    EXPECT_EQ(Run.Duration, Run.PhaseMsTotal());
}

// The widened geometry: the pairs in order outward from s, lower blocks as
// long as every x stays at 1 or above, then upper blocks alone; the rows
// already found keep their x.
struct TGeometryCase {
    const char* N;
    uint16_t Pairs;  // 0: the run's own interval
    uint32_t LowerPairs;
};

const TGeometryCase GeometryCases[] = {
    {"1000000016000000063", 0, 248},    // room below for all 8 * 31 pairs
    {"8458239761", 0, 2},               // 33 bits: s = 91968, two lower blocks
    {"4028644805931522169", 0, 61257},  // 62 bits: the interval already reaches x = 1
    {"621936991825441014845043582499", 5, 40},
};

class WidenTest : public TEngineFixture, public ::testing::WithParamInterface<TGeometryCase> {};

TEST_P(WidenTest, PairsOutwardFromTheRoot) {
    const TGeometryCase& c = GetParam();
    Prepare(c.N);
    if (c.Pairs != 0) {
        ForceInterval(S, c.Pairs);
    }
    BuildFactorBase(S, Host, QSAutoBaseSize(Bits));
    TSieveOptions Options;
    Options.Threads = 1;
    SieveSetUp(S);
    SieveRound(S, Host, Options, 1);  // some rows, from pair 0
    const int32_t Rows = S.RowCount;
    ASSERT_GT(Rows, 0);
    std::vector<std::string> Before;
    for (int32_t r = 1; r <= Rows; ++r) {
        TMpz x;
        XAt(x, S.KN, S.HalfWidth, S.Rows[r].Pos);
        Before.push_back(x.str());
    }
    const uint32_t Cap = S.CapPairs;
    WidenInterval(S);
    EXPECT_EQ(S.LowerPairs, c.LowerPairs);
    EXPECT_EQ(S.CapPairs, Cap);
    EXPECT_EQ(S.HalfWidth, TPosition(c.LowerPairs) * QSBlockSize);
    for (int32_t r = 1; r <= Rows; ++r) {
        TMpz x;
        XAt(x, S.KN, S.HalfWidth, S.Rows[r].Pos);
        EXPECT_EQ(x.str(), Before[r - 1]) << "row " << r;
    }

    // Every block in the order, and the x of the first entry of the blocks
    // near the ends and near the last lower one, against floor(sqrt(kN)).
    TMpz kn(S.KN), s;
    mpz_sqrt(s, kn);
    auto Looked = [&](uint32_t Pair) {
        return Pair < 40 || Pair + 3 > S.CapPairs ||
               (Pair + 3 > c.LowerPairs && Pair < c.LowerPairs + 3);
    };
    uint32_t Index = 0;
    for (uint32_t Pair = 0; Pair < S.CapPairs; ++Pair) {
        ASSERT_EQ(BlocksOfPair(S, Pair), Pair < c.LowerPairs ? 2u : 1u);
        for (uint32_t Half = 0; Half < BlocksOfPair(S, Pair); ++Half, ++Index) {
            ASSERT_EQ(BlockIndex(S, Pair, Half), Index);
            if (!Looked(Pair)) {
                continue;
            }
            const TBlockRef Block = BlockAt(S, Index);
            ASSERT_EQ(Block.Lower, Half == 1);
            TMpz x, Want;
            XAt(x, S.KN, S.HalfWidth, Block.Offset + 1);
            if (Block.Lower) {
                mpz_sub_ui(Want, s, uint64_t(QSBlockSize) * (Pair + 1) - 1);
                ASSERT_GE(mpz_cmp_ui(x, 1), 0) << "pair " << Pair;
            } else {
                mpz_add_ui(Want, s, uint64_t(QSBlockSize) * Pair + 1);
            }
            ASSERT_EQ(x.str(), Want.str()) << "pair " << Pair << ", half " << Half;
        }
    }
    EXPECT_EQ(BlockIndex(S, S.CapPairs, 0), Index);
    SieveRelease(S);
}

std::string GeometryName(const ::testing::TestParamInfo<TGeometryCase>& Info) {
    return NumberCaseName(Info.param.N, 0, "pairs", Info.param.Pairs);
}

INSTANTIATE_TEST_SUITE_P(Numbers, WidenTest, ::testing::ValuesIn(GeometryCases), GeometryName);

// ---------------------------------------------------------------------------
// Dependencies that all give nothing

TEST(QSContinuationTest, TrivialDependenciesBringMoreRelations) {
    // 39 bits, k = 3: six dependencies, and each gives X = +-Y.
    const char* const N = "470038818203";
    TEngineRun Run;
    Run.Go(N);
    ASSERT_TRUE(Run.Completed);
    CheckFactor(Run, N);
    const TQSState& S = Run.S;
    EXPECT_EQ(S.Stats.Rounds, 2);
    CheckDigest("Run.RowDigest(1, 89)", Run.RowDigest(1, 89), 0xf554d11606d5819cull);
    // The first round's six trials, then the second round's from 1 again.
    const auto& Trials = Run.Host.TrialCalls;
    ASSERT_GT(Trials.size(), 6u);
    for (uint16_t t = 1; t <= 6; ++t) {
        EXPECT_EQ(Trials[t - 1], std::make_pair(t, uint16_t(6)));
    }
    EXPECT_EQ(Trials[6].first, 1);
    EXPECT_EQ(Trials[6].second, S.DepCount);
    // The second round took the first block up where the first left it: ten
    // more relations (the base's 89 primes: at least ten) from the same
    // block, which counts once.
    EXPECT_EQ(S.RowCount, 99);
    EXPECT_EQ(S.Stats.BlocksSieved, 1u);
    EXPECT_EQ(Run.Host.Progress.back().second, 0);
    CheckRelations(Run, N);
}

// ---------------------------------------------------------------------------
// Abort and cap in a later round

TEST(QSContinuationTest, AbortInALaterRound) {
    // On an interval of 40 pairs, the click arrives at the first progress of
    // the second round's sieve (the first round shows 5 groups and its end),
    // or when the second round's elimination ends: the run stops there,
    // without a factor, with the time of the phases that completed.
    for (const bool InTheSieve : {true, false}) {
        SCOPED_TRACE(InTheSieve ? "sieve" : "elimination");
        TEngineRun Run;
        if (InTheSieve) {
            Run.Host.CancelAfterSieveProgress = 6;
        } else {
            Run.Host.CancelAtStop = 6;  // 0, then 1, 2, 3, then 1 and 2 again
        }
        Run.Go(N35, 0, 40);
        EXPECT_FALSE(Run.Completed);
        EXPECT_TRUE(NumIsZero(Run.P));
        EXPECT_TRUE(NumIsZero(Run.Q));
        EXPECT_EQ(Run.S.Stats.Rounds, 2);
        EXPECT_EQ(Run.Duration, Run.PhaseMsTotal());
        const std::vector<int> Phases =
            InTheSieve ? std::vector<int>{0, 10, 1, 11, 2, 12, 3, 13, 1}
                       : std::vector<int>{0, 10, 1, 11, 2, 12, 3, 13, 1, 11, 2, 12};
        EXPECT_EQ(Run.Host.Phases, Phases);
        if (InTheSieve) {
            // Seen after the pair that let the click through: 8 pairs past
            // the interval.
            EXPECT_EQ(Run.S.Stats.BlocksSieved, 2u * 48);
            EXPECT_EQ(Run.Host.LastBlocks, 6);
        }
    }
}

TEST(QSContinuationTest, TheCapEndsTheRunWithoutAFactor) {
    // The pairs: the interval of 40 pairs and the run's 45 give too few
    // relations for a single dependency.
    TEngineRun Pairs;
    Pairs.Go(N35, 0, 40, 45);
    ASSERT_TRUE(Pairs.Completed);
    EXPECT_TRUE(NumIsZero(Pairs.P));
    EXPECT_EQ(Pairs.S.Stats.Rounds, 2);
    EXPECT_EQ(Pairs.S.Stats.BlocksSieved, 90u);
    EXPECT_EQ(Pairs.S.Cursor.Pair, 45u);
    EXPECT_EQ(Pairs.S.DepCount, 0);
    EXPECT_GT(Pairs.Host.Progress.back().second, 0);

    // The relations: a 40-bit prime never splits, whatever the rounds
    // bring, and the run stops before it would collect more than twice the
    // base (93 primes) in relations.
    TEngineRun Prime;
    Prime.Go("549755826233");
    ASSERT_TRUE(Prime.Completed);
    EXPECT_TRUE(NumIsZero(Prime.P));
    const int32_t Cap = 2 * (Prime.S.FBCount + 5);
    EXPECT_LE(Prime.S.RowCount, Cap);
    EXPECT_GT(Prime.S.RowCount + 10, Cap);
    EXPECT_GT(Prime.S.Stats.Rounds, 2);
    EXPECT_LT(Prime.S.Cursor.Pair, Prime.S.CapPairs);
    EXPECT_EQ(Prime.Duration, Prime.PhaseMsTotal());
}

// ---------------------------------------------------------------------------
// 167 bits

TEST(QS167BitTest, AProductOfTwo25DigitPrimes) {
    // k = 7: kN of 169 bits, as long as any run has; the largest table of
    // large primes and the threshold factor 0.815.
    const char* const N = "95768534469065210193241493471659539249428086149463";
    TEngineRun Run;
    Run.Go(N);
    ASSERT_EQ(Run.S.Bits, 167);
    ASSERT_TRUE(Run.Completed);
    CheckFactor(Run, N);
    EXPECT_TRUE(Dec(Run.P) == "9741513948073898124918689" ||
                Dec(Run.Q) == "9741513948073898124918689");
    EXPECT_EQ(Run.S.Multiplier, 7);
    TMpz kn(N);
    mpz_mul_ui(kn, kn, 7);
    EXPECT_EQ(mpz_sizeinbase(kn, 2), 169u);
    EXPECT_EQ(QSSettleBaseSize(0, 167), 3398);
    EXPECT_EQ(Run.S.ThresholdFactor, 0.815L);
    EXPECT_EQ(Run.S.BlockPairs, 65535);
    EXPECT_EQ(Run.S.SieveInfo.LPCapacity, 65536u);
}

}  // namespace
