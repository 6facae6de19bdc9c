// SPDX-License-Identifier: GPL-3.0-or-later
// Whole runs of the engine: the sizes chosen by bit length, the engine's
// own failures, the run's outcomes and abort points, the multiplier's
// removal from the gcd, and a table of semiprimes factored end to end.
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "sieve/sieveerror.h"
#include "tests/qs/qs_test_util.h"
#include "tests/test_names.h"

using namespace qs::detail;
using namespace qs::test;

// ---------------------------------------------------------------------------
// Every block that this program takes from the heap, counted, so that a
// test can tell that a run gave back all it took (numbers, tables, the
// sieve's arrays, its workers and their slots).

namespace {

std::atomic<long> LiveBlocks{0};

void* Take(std::size_t Size, std::size_t Align) {
    Size = Size == 0 ? 1 : Size;
    void* Block = Align <= alignof(std::max_align_t)
                      ? std::malloc(Size)
                      : std::aligned_alloc(Align, (Size + Align - 1) / Align * Align);
    if (Block == nullptr) {
        throw std::bad_alloc();
    }
    ++LiveBlocks;
    return Block;
}

void GiveBack(void* Block) noexcept {
    if (Block != nullptr) {
        --LiveBlocks;
        std::free(Block);
    }
}

}  // namespace

void* operator new(std::size_t Size) {
    return Take(Size, 0);
}
void* operator new(std::size_t Size, std::align_val_t Align) {
    return Take(Size, static_cast<std::size_t>(Align));
}
void operator delete(void* Block) noexcept {
    GiveBack(Block);
}
void operator delete(void* Block, std::size_t) noexcept {
    GiveBack(Block);
}
void operator delete(void* Block, std::align_val_t) noexcept {
    GiveBack(Block);
}
void operator delete(void* Block, std::size_t, std::align_val_t) noexcept {
    GiveBack(Block);
}

namespace {

// ---------------------------------------------------------------------------
// Sizes by bit length

TEST(QSSizes, AutomaticBaseSize) {
    const struct {
        uint16_t Bits, Size;
    } Cases[] = {{33, 70},    {40, 93},    {50, 154},   {60, 250},   {70, 380},
                 {80, 543},   {100, 972},  {120, 1537}, {129, 1835}, {140, 2237},
                 {150, 2638}, {160, 3074}, {166, 3351}, {167, 3398}, {300, 3400}};
    for (const auto& c : Cases) {
        EXPECT_EQ(QSAutoBaseSize(c.Bits), c.Size) << c.Bits << " bits";
    }
    const TQSSizeCoefficients C = QSSizeCoefficients();
    EXPECT_EQ(C.FSizeA, 125.0L / 736.0L);
    EXPECT_NEAR(double(C.FSizeB), -9.128170, 1e-6);
    EXPECT_NEAR(double(C.FSizeC), 186.277174, 1e-6);
}

TEST(QSSizes, ThresholdFactorAndBlockPairs) {
    const struct {
        uint16_t Bits;
        long double Factor;
        uint16_t Pairs;
    } Cases[] = {{33, 0.875L, 1},      {39, 0.875L, 1},      {40, 0.875L, 7},
                 {47, 0.875L, 7},      {48, 0.875L, 31},     {61, 0.875L, 31},
                 {62, 0.875L, 65535},  {140, 0.875L, 65535}, {141, 0.85L, 65535},
                 {150, 0.85L, 65535},  {151, 0.825L, 65535}, {162, 0.825L, 65535},
                 {163, 0.815L, 65535}, {166, 0.815L, 65535}, {167, 0.815L, 65535}};
    for (const auto& c : Cases) {
        EXPECT_EQ(QSThresholdFactor(c.Bits), c.Factor) << c.Bits << " bits";
        EXPECT_EQ(QSBlockPairs(c.Bits), c.Pairs) << c.Bits << " bits";
    }
}

TEST(QSSizes, SettledBaseSize) {
    const struct {
        uint16_t Field, Bits, Size;
    } Cases[] = {{0, 60, 250},     {0, 167, 3398},   {50, 60, 70},     {69, 100, 70},
                 {70, 100, 70},    {1200, 60, 1200}, {3400, 60, 3400}, {3401, 60, 3400},
                 {9999, 60, 3400}, {65531, 60, 3400}};
    for (const auto& c : Cases) {
        EXPECT_EQ(QSSettleBaseSize(c.Field, c.Bits), c.Size) << c.Field;
    }
    EXPECT_FALSE(QSBitsAccepted(32));
    EXPECT_TRUE(QSBitsAccepted(33));
    EXPECT_TRUE(QSBitsAccepted(167));
    EXPECT_FALSE(QSBitsAccepted(168));
}

// The run's own choices at the edges of their tables: the threshold factor
// by the bits of N, the large-prime table by the bits of kN. Each N is
// 2^(b - 1) + k, so that k is its multiplier.
class RunTablesTest : public TEngineFixture {};

TEST_F(RunTablesTest, ThresholdFactorAndLargePrimeTableAtTheirBoundaries) {
    const struct {
        uint16_t Bits, k, KNBits;
        long double Factor;
        uint32_t Capacity;
    } Cases[] = {
        {104, 7, 106, 0.875L, 4096},  {105, 1, 105, 0.875L, 2048},  {106, 1, 106, 0.875L, 4096},
        {127, 1, 127, 0.875L, 4096},  {128, 1, 128, 0.875L, 8192},  {135, 1, 135, 0.875L, 8192},
        {136, 1, 136, 0.875L, 16384}, {140, 1, 140, 0.875L, 16384}, {140, 5, 142, 0.875L, 16384},
        {141, 1, 141, 0.85L, 16384},  {150, 1, 150, 0.85L, 16384},  {150, 3, 151, 0.85L, 32768},
        {151, 1, 151, 0.825L, 32768}, {162, 1, 162, 0.825L, 32768}, {161, 7, 163, 0.825L, 65536},
        {163, 1, 163, 0.815L, 65536}, {167, 7, 169, 0.815L, 65536},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(std::to_string(c.Bits) + " bits, k = " + std::to_string(c.k));
        TMpz n;
        mpz_ui_pow_ui(n, 2, c.Bits - 1);
        mpz_add_ui(n, n, c.k);
        Prepare(n.str().c_str());
        ASSERT_EQ(Bits, c.Bits);
        ASSERT_EQ(S.Multiplier, c.k);
        ASSERT_EQ(NumBitLength(S.KN), c.KNBits);
        EXPECT_EQ(S.ThresholdFactor, c.Factor);
        BuildFactorBase(S, Host, QSAutoBaseSize(Bits));
        SieveSetUp(S);
        EXPECT_EQ(S.SieveInfo.LPCapacity, c.Capacity);
        EXPECT_EQ(S.LP.Size, c.Capacity);
        SieveRelease(S);
    }
}

// ---------------------------------------------------------------------------
// The gcd of one trial, with the multiplier taken out

class GcdTest : public TEngineFixture {};

TEST_F(GcdTest, MultiplierCases) {
    // N = 1 000 000 007 * 1 000 000 009 under each multiplier.
    const char* const N = "1000000016000000063";
    const struct {
        uint16_t k;
        const char* Gcd;
        bool Accepted;
        const char* Factor;
    } Cases[] = {
        {1, "1000000007", true, "1000000007"},
        {1, "0", false, ""},
        {1, "1", false, ""},
        {3, "3000000021", true, "1000000007"},  // 3g gives g
        {3, "1000000009", true, "1000000009"},
        {3, "3", false, ""},  // the multiplier alone
        {3, "2", false, ""},
        {3, "1000000016000000063", false, ""},  // N itself
        {7, "7000000063", true, "1000000009"},
        {7, "7", false, ""},
        {7, "0", false, ""},  // a gcd equal to kN, reduced modulo kN
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(std::to_string(c.k) + ": " + c.Gcd);
        Prepare(N);
        S.Multiplier = c.k;
        TMpz n(N), g(c.Gcd);
        mpz_mul_ui(n, n, c.k);
        FromMpz(S.KN, n);
        TNumberHolder P;
        FromMpz(P, g);
        ASSERT_EQ(AcceptGcd(S, P), c.Accepted);
        if (c.Accepted) {
            EXPECT_EQ(Dec(P), c.Factor);
            EXPECT_EQ(Dec(S.KN), N);  // N, for the cofactor
        } else {
            EXPECT_EQ(Dec(S.KN), n.str());  // kN again
        }
    }
}

// ---------------------------------------------------------------------------
// The engine's own invariants fail with the sieve's codes (sieve/sieveerror.h),
// each its own, and never with one of the arithmetic's.

class SieveErrorTest : public TEngineFixture {
protected:
    // "Code-Kind" and the message of the EQS that Action raises.
    static std::string Failure(const std::function<void()>& Action) {
        try {
            Action();
        } catch (const EQS& E) {
            return std::to_string(E.Code) + "-" + std::to_string(E.Kind) + " " + E.what();
        }
        return "no failure";
    }
};

TEST_F(SieveErrorTest, EachInvariantHasACodeOfItsOwn) {
    Prepare("1000000016000000063");
    EXPECT_EQ(Failure([&] { BuildFactorBase(S, Host, 1); }), "1-4 Crible  Erreur 1-4");
    BuildFactorBase(S, Host, 70);
    InitMatrix(S, S.FBCount);
    EXPECT_EQ(Failure([&] {
                  for (;;) {
                      PushRow(S);
                  }
              }),
              "2-1 Crible  Erreur 2-1");
    EXPECT_EQ(S.RowCount, S.RowCapacity);
    TNumberHolder Wide;
    NumSetOnes(Wide, 129);
    EXPECT_EQ(Failure([&] { NumToU128(Wide); }), "5-1 Crible  Erreur 5-1");
    // A kN far beyond the 166 bits the run accepts: its values of Q do not
    // fit the sieve's arithmetic.
    TMpz Huge;
    mpz_ui_pow_ui(Huge, 2, 250);
    mpz_add_ui(Huge, Huge, 1);
    Prepare(Huge.str().c_str());
    BuildFactorBase(S, Host, 70);
    EXPECT_EQ(Failure([&] { SieveSetUp(S); }), "3-1 Crible  Erreur 3-1");
    SieveRelease(S);
}

// ---------------------------------------------------------------------------
// Runs

struct TRun {
    TNumberHolder Value, P, Q;
    int32_t Duration = 0;
    TQSEngine Engine;
    TEngineOutcome Outcome = TEngineOutcome::Refused;
    void Go(const char* Decimal, TQSHost& Host, uint16_t BaseSize = 0) {
        AmvInit();
        NumFromStr(Decimal, Value);
        NumSetWord(0, P);
        NumSetWord(0, Q);
        Engine.SetBaseSize(BaseSize);
        Outcome = Engine.Run(Value, P, Q, Duration, Host);
    }
};

TEST(QSRunTest, BitLengthsOutsideTheRangeAreRefused) {
    // 32 bits, and 2^167 + 1 of 168 bits (51 digits).
    for (const char* N : {"4294967291", "187072209578355573530071658587684226515959365500929"}) {
        TQSHeadlessHost Host;
        TRun Run;
        Run.Duration = 5;
        Run.Go(N, Host);
        EXPECT_EQ(Run.Outcome, TEngineOutcome::Refused) << N;
        EXPECT_EQ(Run.Duration, 5);
        EXPECT_TRUE(NumIsZero(Run.P));
        EXPECT_EQ(Host.LastBaseProgress, 0u);
    }
}

TEST(QSRunTest, AbortBeforeTheSieve) {
    TQSHeadlessHost Host;
    Host.RequestAbort();  // seen after the factor base
    TRun Run;
    Run.Go("1000000016000000063", Host);
    EXPECT_EQ(Run.Outcome, TEngineOutcome::Aborted);
    EXPECT_EQ(Run.Engine.Stats().FBCount, 250);
    EXPECT_EQ(Host.SieveProgressCalls, 0);
    EXPECT_EQ(Run.Duration, Run.Engine.Stats().PhaseMs[0]);
}

TEST(QSRunTest, AbortDuringTheSieve) {
    TRecordingHost Host;
    Host.CancelAfterSieveProgress = 0;  // the click arrives at the first progress
    TRun Run;
    Run.Go("621936991825441014845043582499", Host);
    EXPECT_EQ(Run.Outcome, TEngineOutcome::Aborted);
    // Seen after the eighth pair: 16 blocks, and the sieve's time not added.
    EXPECT_EQ(Run.Engine.Stats().BlocksSieved, 16u);
    EXPECT_EQ(Host.LastBlocks, 1);
    EXPECT_EQ(Host.Phases, (std::vector<int>{0, 10, 1}));
    EXPECT_EQ(Run.Duration, Run.Engine.Stats().PhaseMs[0]);
    EXPECT_TRUE(NumIsZero(Run.P));
}

TEST(QSRunTest, AbortDuringTheTrials) {
    TRecordingHost Host;
    Host.CancelAtTrial = 1;
    TRun Run;
    Run.Go("1000000016000000063", Host);
    EXPECT_EQ(Run.Outcome, TEngineOutcome::Aborted);
    EXPECT_EQ(Host.LastTrial, 1);
    EXPECT_GE(Host.LastTrials, 3);
    EXPECT_TRUE(NumIsZero(Run.P));
    EXPECT_TRUE(NumIsZero(Run.Q));
    EXPECT_EQ(Host.Phases, (std::vector<int>{0, 10, 1, 11, 2, 12, 3}));
}

TEST(QSRunTest, AbortSeenWhenEachPhaseEnds) {
    // The click arrives while the end of a phase lets messages through: the
    // run stops before the next phase begins, no trial begins after the
    // elimination, and a factor found by the extraction is kept.
    struct TLateHost : TRecordingHost {
        int At = 0;
        void PhaseStopped(TEnginePhase Phase, int32_t Ms) override {
            TRecordingHost::PhaseStopped(Phase, Ms);
            if (int(Phase) == At) {
                RequestAbort();
            }
        }
    };
    const struct {
        int At;
        std::vector<int> Phases;
    } Cases[] = {
        {0, {0, 10}},
        {1, {0, 10, 1, 11}},
        {2, {0, 10, 1, 11, 2, 12}},
        {3, {0, 10, 1, 11, 2, 12, 3, 13}},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE("phase " + std::to_string(c.At));
        TLateHost Host;
        Host.At = c.At;
        TRun Run;
        Run.Go("1000000016000000063", Host);
        EXPECT_EQ(Run.Outcome, TEngineOutcome::Aborted);
        EXPECT_EQ(Host.Phases, c.Phases);
        EXPECT_EQ(Host.LastTrial != 0, c.At == 3);
        EXPECT_EQ(NumIsZero(Run.P), c.At != 3);
        EXPECT_EQ(NumIsZero(Run.Q), c.At != 3);
        const TQSRunStats& S = Run.Engine.Stats();
        EXPECT_EQ(Run.Duration, S.PhaseMs[0] + S.PhaseMs[1] + S.PhaseMs[2] + S.PhaseMs[3]);
    }
}

TEST(QSRunTest, PhasesAreTimedOnTheHostsClock) {
    // Every reading of the clock moves it on by one second: each phase of
    // the one round takes exactly that.
    TRecordingHost Host;
    Host.SetClock([Now = uint32_t(0)]() mutable { return Now += 1000; });
    TRun Run;
    Run.Go("1000000016000000063", Host);
    ASSERT_EQ(Run.Outcome, TEngineOutcome::Found);
    const TQSRunStats& S = Run.Engine.Stats();
    ASSERT_EQ(S.Rounds, 1);
    for (int Phase = 0; Phase < 4; ++Phase) {
        EXPECT_EQ(S.PhaseMs[Phase], 1000) << Phase;
    }
    EXPECT_EQ(Run.Duration, 4000);
}

TEST(QSRunTest, MessagesGoThroughAfterEachReportThatAsksForThem) {
    // The run's reports in order: messages go through right after the
    // start, each figure of the sieve, each trial and each phase's end, and
    // nowhere else.
    struct TOrderHost : TRecordingHost {
        std::string Calls;
        void RunStarted() override { Calls += 'R'; }
        void ProcessMessages() override { Calls += 'm'; }
        void ShowSieveProgress(uint16_t Blocks, int32_t Delta) override {
            TRecordingHost::ShowSieveProgress(Blocks, Delta);
            Calls += 'b';
        }
        void ShowTrial(uint16_t Trial, uint16_t Trials) override {
            TRecordingHost::ShowTrial(Trial, Trials);
            Calls += 't';
        }
        void PhaseStopped(TEnginePhase Phase, int32_t Ms) override {
            TRecordingHost::PhaseStopped(Phase, Ms);
            Calls += 'p';
        }
    } Host;
    TRun Run;
    Run.Go("621936991825441014845043582499", Host);
    ASSERT_EQ(Run.Outcome, TEngineOutcome::Found);
    ASSERT_EQ(Host.Calls.front(), 'R');
    size_t Messages = 0;
    for (size_t i = 0; i < Host.Calls.size(); ++i) {
        const bool AsksForThem = std::string("Rbtp").find(Host.Calls[i]) != std::string::npos;
        const bool Next = i + 1 < Host.Calls.size() && Host.Calls[i + 1] == 'm';
        EXPECT_EQ(AsksForThem, Next) << i << " in " << Host.Calls;
        Messages += Host.Calls[i] == 'm';
    }
    EXPECT_EQ(Messages, Host.Calls.size() / 2);
}

TEST(QSRunTest, BaseSizeField) {
    const struct { uint16_t Field, Size; } Cases[] = {{0, 93}, {50, 70}, {120, 120}};
    for (const auto& c : Cases) {
        TQSHeadlessHost Host;
        TRun Run;
        Run.Go("661934535011", Host, c.Field);  // a prime of 40 bits
        EXPECT_EQ(Run.Engine.SettledBaseSize(), c.Size);
        EXPECT_EQ(Run.Engine.Stats().FBCount, c.Size);
        EXPECT_EQ(Run.Outcome, TEngineOutcome::Failed);
    }
}

TEST(QSRunTest, ErrorsReleaseTheEngine) {
    // A host whose progress call fails in the middle of the sieve, on the
    // calling thread alone and with workers: the error reaches the caller,
    // and every block that the run took has been given back. A first run
    // lets whatever is made once for the whole program be made.
    struct TFailingHost : TQSHeadlessHost {
        long LiveAtFailure = 0;
        void ShowSieveProgress(uint16_t, int32_t) override {
            LiveAtFailure = LiveBlocks;
            throw std::runtime_error("host");
        }
    };
    const char* N = "621936991825441014845043582499";
    for (const unsigned Threads : {1u, 4u}) {
        SCOPED_TRACE(std::to_string(Threads) + " threads");
        TFailingHost Host;
        {
            TRun First;
            First.Engine.SetThreads(Threads);
            EXPECT_THROW(First.Go(N, Host), std::runtime_error);
        }
        TRun Run;
        Run.Engine.SetThreads(Threads);
        const long Before = LiveBlocks;
        EXPECT_THROW(Run.Go(N, Host), std::runtime_error);
        EXPECT_EQ(LiveBlocks, Before);
        // The engine's state was there when the host failed.
        EXPECT_GT(Host.LiveAtFailure, Before);
    }
}

// ---------------------------------------------------------------------------
// Semiprimes from 33 bits to 35 digits, balanced and not, every multiplier

struct TSemiprime {
    const char* N;
    const char* Smaller;
    uint16_t k;
    bool Balanced;
};

const TSemiprime Semiprimes[] = {
    {"8458239761", "67567", 1, true},
    {"7123740587", "70079", 3, true},
    {"6618078821", "78301", 5, true},
    {"6952994623", "75011", 7, true},
    {"14072394569", "73259", 1, true},
    {"11409571139", "95857", 3, true},
    {"15425885437", "98081", 5, true},
    {"12442849807", "93563", 7, true},
    {"49291898809", "116657", 1, true},
    {"57826617859", "85223", 3, true},
    {"61037870149", "113357", 5, true},
    {"39342724367", "129793", 7, true},
    {"358143217897", "481363", 1, true},
    {"345238531531", "441499", 3, true},
    {"507021918421", "445741", 5, true},
    {"500256904471", "293957", 7, true},
    {"674997397049", "88843", 1, true},
    {"598181393779", "97919", 3, true},
    {"1064285400301", "79841", 5, true},
    {"1072992895327", "125627", 7, true},
    {"12370191101881", "3349769", 1, true},
    {"17438453227147", "3854341", 3, true},
    {"16444027904261", "2969389", 5, true},
    {"11086121008423", "3016483", 7, true},
    {"118172910057617", "128159", 1, false},
    {"137021394151987", "73121", 3, false},
    {"78298659530629", "85991", 5, false},
    {"101542278151063", "111187", 7, false},
    {"242717246763913", "11742677", 1, true},
    {"240097772167691", "14414989", 3, true},
    {"144897523630261", "8874847", 5, true},
    {"182117243528879", "12736837", 7, true},
    {"29717107063705169", "118529", 1, false},
    {"19906554098297011", "70823", 3, false},
    {"20873379301763629", "117959", 5, false},
    {"34251270691121359", "125183", 7, false},
    {"1319451231825344713", "893908559", 1, true},
    {"1940187076086166723", "1046207837", 3, true},
    {"2154302653485299077", "795148127", 5, true},
    {"1430679607844666167", "986782241", 7, true},
    {"17742672488864078153", "3954068323", 1, true},
    {"16437363175519030091", "2164373527", 3, true},
    {"11289247400476716421", "2790880439", 5, true},
    {"11146465922035505647", "2641499381", 7, true},
    {"4266027249367461362881", "81839", 1, false},
    {"5003254073438180916731", "125339", 3, false},
    {"7460514617328890791549", "99103", 5, false},
    {"8233251430091230661383", "98849", 7, false},
    {"7087617111591917491488649", "1545944560361", 1, true},
    {"7348812530498698873443131", "2024386089217", 3, true},
    {"8435642596160767027987021", "1842624648551", 5, true},
    {"9832983442189497675284839", "1941402879373", 7, true},
    {"4221801080415536688378667273", "160663", 1, false},
    {"7457119337189550563862585619", "202357", 3, false},
    {"2366201274333111811807815341", "204233", 5, false},
    {"4983403568358125182246038863", "199379", 7, false},
    {"320341739092494051133197526601", "454740428598283", 1, true},
    {"283695261485534156409180236939", "410710467229999", 3, true},
    {"356219185310884496631387821533", "306941096485357", 5, true},
    {"103531860454803240885686541359", "239142769625759", 7, true},
    {"98290037791548398093552518696753", "1470067", 1, false},
    {"62672305264352349115796486801339", "1135963", 3, false},
    {"86125505424228082779550764508021", "1374173", 5, false},
    {"86048731198614525765381899211007", "1948777", 7, false},
    {"19304730267036854823643068357395089", "89041895057426813", 1, true},
    {"36103706519907024905553817417593923", "163619030336862031", 3, true},
    {"85885168725921074906556217827779629", "231857455898888189", 5, true},
    {"20330394669327010380073837573468447", "137637979472731109", 7, true},
    {"45656853597250963348325902582050593", "8269477", 1, false},
    {"19974819539180116624991593224231587", "5865751", 3, false},
    {"30165678731425281172693213586000333", "5201291", 5, false},
    {"64313677615663372692629098929568727", "6285841", 7, false},
    // 62 bits, k = 1 and N below (65535 * 32766)^2: floor(sqrt(N)) is below
    // the half width, which the sieve lowers.
    {"4028644805931522169", "1875503297", 1, true},
    {"3493894132335698177", "959323", 1, false},
    {"4093956723763274177", "1939007321", 1, true},
};

class SemiprimeTest : public ::testing::TestWithParam<TSemiprime> {};

TEST_P(SemiprimeTest, Factors) {
    const TSemiprime& c = GetParam();
    TQSHeadlessHost Host;
    TRun Run;
    Run.Go(c.N, Host);
    ASSERT_EQ(Run.Outcome, TEngineOutcome::Found);
    EXPECT_EQ(Run.Engine.Stats().Multiplier, c.k);
    ASSERT_FALSE(NumIsZero(Run.P))
        << "no factor, " << Run.Engine.Stats().Dependencies << " dependencies";
    const std::string p = Dec(Run.P), q = Dec(Run.Q);
    TMpz n(c.N), pq(p.c_str()), Other(q.c_str());
    mpz_mul(pq, pq, Other);
    EXPECT_EQ(mpz_cmp(pq, n), 0);
    EXPECT_TRUE(p == c.Smaller || q == c.Smaller) << p << " * " << q;
}

INSTANTIATE_TEST_SUITE_P(Table, SemiprimeTest, ::testing::ValuesIn(Semiprimes),
                         NameBy([](const TSemiprime& C) { return std::string("N") + C.N; }));

// The lowered half width for s < M: every x of the interval stays positive
// and the pairs cover the same x as before, pair for pair.
class OpenCaseTest : public TEngineFixture {};

TEST_F(OpenCaseTest, HalfWidthFitsTheSquareRoot) {
    Prepare("4028644805931522169");
    ASSERT_EQ(Bits, 62);
    ASSERT_EQ(S.Multiplier, 1);
    EXPECT_EQ(S.HalfWidth, 65535u * 32766u);
    BuildFactorBase(S, Host, QSAutoBaseSize(Bits));
    SieveSetUp(S);
    const uint64_t s = 2007148426;  // floor(sqrt(N))
    EXPECT_EQ(Dec(S.Root), std::to_string(s));
    EXPECT_EQ(S.BlockPairs, s / 32766);
    EXPECT_EQ(S.HalfWidth, S.BlockPairs * 32766u);
    EXPECT_EQ(Dec(S.X0), std::to_string(s - S.HalfWidth));
    EXPECT_LT(s - S.HalfWidth, 32766u);
    SieveRelease(S);
}

}  // namespace
