// SPDX-License-Identifier: GPL-3.0-or-later
// The sieve on worker threads against the sieve on the calling thread alone:
// every relation (positions, partner, bit row, order), every count, every
// progress report and the factor are the same for any number of threads,
// more than the machine has cores included; so is the state an abort
// leaves, and an error raised while a worker sieves a block reaches the
// caller as the error the calling thread would have met.
#include <sched.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

#include "tests/memory_limit.h"
#include "tests/qs/qs_test_util.h"

using namespace qs::detail;
using namespace qs::test;

namespace {

struct TRow {
    TPosition Pos, PartnerPos;
    std::vector<uint32_t> Bits;
    bool operator==(const TRow&) const = default;
};

class TProgressHost : public TRecordingHost {
public:
    void ShowSieveProgress(uint16_t Blocks, int32_t Delta) override {
        TRecordingHost::ShowSieveProgress(Blocks, Delta);
        Calls.emplace_back(Blocks, Delta);
    }
    void ShowTrial(uint16_t Trial, uint16_t Trials) override {
        TRecordingHost::ShowTrial(Trial, Trials);
        TrialCalls.emplace_back(Trial, Trials);
    }
    std::vector<std::pair<uint16_t, int32_t>> Calls;
    std::vector<std::pair<uint16_t, uint16_t>> TrialCalls;
};

// The relations as the sieve recorded them (the elimination works on a
// copy of their bits), its counts and the progress it showed.
struct TSieveFigures {
    std::vector<TRow> Rows;
    uint32_t BlocksSieved = 0, Candidates = 0, Full = 0, Combined = 0, Stored = 0;
    std::vector<std::pair<uint16_t, int32_t>> Progress;
    bool operator==(const TSieveFigures&) const = default;
};

TSieveFigures SieveFiguresOf(const TQSState& S, const TProgressHost& Host) {
    TSieveFigures F;
    for (int32_t r = 1; r <= S.RowCount; ++r) {
        const uint32_t* Bits = &S.BitsPool[size_t(r) * S.RowWords];
        F.Rows.push_back(
            {S.Rows[r].Pos, S.Rows[r].PartnerPos, std::vector<uint32_t>(Bits, Bits + S.RowWords)});
    }
    F.BlocksSieved = S.Stats.BlocksSieved;
    F.Candidates = S.Stats.Candidates;
    F.Full = S.Stats.FullRelations;
    F.Combined = S.Stats.Combined;
    F.Stored = S.Stats.PartialsStored;
    F.Progress = Host.Calls;
    return F;
}

// The rows one by one first, so that a difference names its row.
void ExpectSameRows(const TSieveFigures& Many, const TSieveFigures& One) {
    ASSERT_EQ(Many.Rows.size(), One.Rows.size());
    for (size_t r = 0; r < One.Rows.size(); ++r) {
        ASSERT_EQ(Many.Rows[r], One.Rows[r]) << "row " << r + 1;
    }
}

// Everything a sieve leaves behind that the later phases or the window see.
struct TSieveResult {
    TSieveFigures Figures;
    std::vector<uint8_t> Covered;
    uint16_t CoveredCount = 0;
    bool AllCovered = false;
    uint16_t BlockPairs = 0;
    std::string Error;  // what the sieve raised, if anything
    bool operator==(const TSieveResult&) const = default;
};

// One number: its factor base, then the sieve with the given options.
class TSieveRun {
public:
    // Pairs, when not 0, narrows the interval to that many block pairs.
    TSieveRun(const char* N, uint16_t Size, const TSieveOptions& Options, int CancelAt = -1,
              uint16_t Pairs = 0) {
        TNumberHolder Value;
        FromMpz(Value, TMpz(N));
        QSPrepare(S, Value);
        if (Pairs != 0) {
            ForceInterval(S, Pairs);
        }
        Host.CancelAfterSieveProgress = CancelAt;
        BuildFactorBase(S, Host, QSSettleBaseSize(Size, S.Bits));
        try {
            Sieve(S, Host, Options);
        } catch (const std::exception& E) {
            Result.Error = E.what();
        }
        Result.Figures = SieveFiguresOf(S, Host);
        Result.Covered = S.FBCovered;
        Result.CoveredCount = S.FBCoveredCount;
        Result.AllCovered = S.FBAllCovered;
        Result.BlockPairs = S.BlockPairs;
    }

    // The elimination and the factor extraction after the sieve.
    std::string Factor() {
        Eliminate(S, Host);
        TNumberHolder P, Q;
        ExtractFactor(S, Host, P, Q);
        return std::to_string(S.DepCount) + " dependencies, " + std::to_string(Host.LastTrial) +
               " trials: " + Dec(P) + " * " + Dec(Q);
    }

    TQSState S;
    TProgressHost Host;
    TSieveResult Result;
};

TSieveOptions WithThreads(unsigned Threads) {
    TSieveOptions Options;
    Options.Threads = Threads;
    return Options;
}

struct TThreadCase {
    const char* N;
    uint16_t Size;   // 0: automatic
    uint16_t Pairs;  // 0: the run's own interval, else a narrower one that
                     // ends before there are enough relations
};

// Every multiplier at 25 to 45 digits, the 19-digit numbers whose square
// root lies below the half width, one pair only (33 bits), bases larger
// than the automatic ones, and intervals too narrow for the relations the
// run needs.
const TThreadCase ThreadCases[] = {
    {"7348812530498698873443131", 0, 0},                      // 25 digits, k = 3
    {"8435642596160767027987021", 0, 0},                      // 25 digits, k = 5
    {"320341739092494051133197526601", 0, 0},                 // 30 digits, k = 1
    {"103531860454803240885686541359", 0, 0},                 // 30 digits, k = 7
    {"621936991825441014845043582499", 0, 0},                 // 30 digits, k = 3
    {"19304730267036854823643068357395089", 0, 0},            // 35 digits, k = 1
    {"29190407884087399342260728601750421", 0, 0},            // 35 digits, k = 5
    {"20330394669327010380073837573468447", 0, 0},            // 35 digits, k = 7
    {"4763188788770184770135382741489050259667", 0, 0},       // 40 digits, k = 3
    {"781545088224687333767758194503674858217357669", 0, 0},  // 45 digits, k = 5
    {"4028644805931522169", 0, 0},                            // 62 bits, s < M
    {"4093956723763274177", 0, 0},
    {"8458239761", 0, 0},     // 33 bits: one pair
    {"8458239761", 3400, 0},  // the largest base
    {"1000000016000000063", 3400, 0},
    {"4763188788770184770135382741489050259667", 0, 40},  // exhausted
    {"29190407884087399342260728601750421", 0, 3},
};

class ThreadIdentityTest : public ::testing::TestWithParam<TThreadCase> {
protected:
    static void SetUpTestSuite() { AmvInit(); }
};

TEST_P(ThreadIdentityTest, SameRelationsCountsAndFactor) {
    const TThreadCase& c = GetParam();
    TSieveRun One(c.N, c.Size, WithThreads(1), -1, c.Pairs);
    ASSERT_TRUE(One.Result.Error.empty()) << One.Result.Error;
    ASSERT_FALSE(One.Result.Figures.Rows.empty());
    EXPECT_EQ(One.Result.Figures.BlocksSieved == 2u * One.Result.BlockPairs, c.Pairs != 0);
    const std::string Factor = One.Factor();
    for (const unsigned Threads : {2u, 5u, 32u}) {
        SCOPED_TRACE(std::to_string(Threads) + " threads");
        TSieveRun Many(c.N, c.Size, WithThreads(Threads), -1, c.Pairs);
        ExpectSameRows(Many.Result.Figures, One.Result.Figures);
        EXPECT_EQ(Many.Result, One.Result);
        EXPECT_EQ(Many.Factor(), Factor);
    }
}

std::string CaseName(const ::testing::TestParamInfo<TThreadCase>& Info) {
    return NumberCaseName(Info.param.N, Info.param.Size, "pairs", Info.param.Pairs);
}

INSTANTIATE_TEST_SUITE_P(Numbers, ThreadIdentityTest, ::testing::ValuesIn(ThreadCases), CaseName);

TEST(ThreadShareTest, TheCallingThreadSievesWhileTheWorkersLag) {
    // Workers that take a millisecond a block leave the calling thread to
    // sieve most blocks itself, its own and those it needs next, between
    // the ones it collects from them: the figures stay those of one thread.
    AmvInit();
    const char* const N = "621936991825441014845043582499";
    TSieveRun One(N, 0, WithThreads(1));
    const std::thread::id Caller = std::this_thread::get_id();
    std::mutex Lock;
    std::condition_variable WorkerBegan;
    uint32_t ByCaller = 0, ByWorkers = 0;
    TSieveOptions Options = WithThreads(3);
    Options.BeforeBlock = [&](uint32_t) {
        const bool OnCaller = std::this_thread::get_id() == Caller;
        if (!OnCaller) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::unique_lock<std::mutex> Guard(Lock);
        if (OnCaller && ByCaller == 0) {
            // On a loaded machine the workers may not be scheduled before
            // the caller has sieved the whole run alone: its first block
            // waits (a while at most) until a worker has begun one.
            WorkerBegan.wait_for(Guard, std::chrono::seconds(10), [&] { return ByWorkers > 0; });
        }
        ++(OnCaller ? ByCaller : ByWorkers);
        if (!OnCaller) {
            WorkerBegan.notify_all();
        }
    };
    TSieveRun Many(N, 0, Options);
    EXPECT_EQ(Many.Result, One.Result);
    EXPECT_GT(ByCaller, 0u);
    EXPECT_GT(ByWorkers, 0u);
    EXPECT_EQ(Many.Factor(), One.Factor());
}

// ---------------------------------------------------------------------------
// Whole runs that go on past their first round: the same rounds, relations,
// figures and factor for any number of threads

// Everything of a whole run that the window or the report sees, and the
// relations it ends with.
struct TRunResult {
    TSieveFigures Figures;
    std::vector<std::pair<uint16_t, uint16_t>> Trials;
    std::vector<int> Phases;
    uint16_t Rounds = 0, Dependencies = 0;
    uint32_t Pair = 0;
    bool Completed = false;
    std::string P, Q;
    bool operator==(const TRunResult&) const = default;
};

TRunResult WholeRun(const char* N, uint16_t Pairs, uint32_t Cap, unsigned Threads) {
    TQSState S;
    TNumberHolder Value, P, Q;
    FromMpz(Value, TMpz(N));
    QSPrepare(S, Value);
    if (Pairs != 0) {
        ForceInterval(S, Pairs, Cap);
    }
    TProgressHost Host;
    int32_t Duration = 0;
    NumSetWord(0, P);
    NumSetWord(0, Q);
    TRunResult R;
    R.Completed = RunEngine(S, Host, QSAutoBaseSize(S.Bits), WithThreads(Threads), P, Q, Duration);
    R.Figures = SieveFiguresOf(S, Host);
    R.Trials = Host.TrialCalls;
    R.Phases = Host.Phases;
    R.Rounds = S.Stats.Rounds;
    R.Dependencies = S.DepCount;
    R.Pair = S.Cursor.Pair;
    R.P = Dec(P);
    R.Q = Dec(Q);
    return R;
}

struct TRoundsCase {
    const char* N;
    uint16_t Pairs;  // 0: the run's own interval
    uint32_t Cap;    // 0: eight times the interval
    uint16_t Rounds;
};

// Past an interval too short, to the stop rule and to the cap; more
// relations after trivial dependencies, taken up inside the block where
// the first round stopped; a prime, round after round up to the cap.
const TRoundsCase RoundsCases[] = {
    {"29190407884087399342260728601750421", 252, 0, 2},
    {"29190407884087399342260728601750421", 40, 45, 2},
    {"470038818203", 0, 0, 2},
    {"549755826233", 0, 0, 12},
};

class RoundsIdentityTest : public ::testing::TestWithParam<TRoundsCase> {
protected:
    static void SetUpTestSuite() { AmvInit(); }
};

TEST_P(RoundsIdentityTest, SameRoundsForAnyThreadCount) {
    const TRoundsCase& c = GetParam();
    const TRunResult One = WholeRun(c.N, c.Pairs, c.Cap, 1);
    ASSERT_TRUE(One.Completed);
    EXPECT_EQ(One.Rounds, c.Rounds);
    for (const unsigned Threads : {2u, 5u, 32u}) {
        SCOPED_TRACE(std::to_string(Threads) + " threads");
        const TRunResult Many = WholeRun(c.N, c.Pairs, c.Cap, Threads);
        ExpectSameRows(Many.Figures, One.Figures);
        EXPECT_EQ(Many, One);
    }
}

std::string RoundsName(const ::testing::TestParamInfo<TRoundsCase>& Info) {
    return NumberCaseName(Info.param.N, 0, "pairs", Info.param.Pairs) +
           (Info.param.Cap != 0 ? "_cap" + std::to_string(Info.param.Cap) : "");
}

INSTANTIATE_TEST_SUITE_P(Numbers, RoundsIdentityTest, ::testing::ValuesIn(RoundsCases), RoundsName);

// ---------------------------------------------------------------------------
// Abort and errors

class ThreadStopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AmvInit(); }
    // 40 digits: 65535 pairs, far more than the run needs.
    const char* const N = "4763188788770184770135382741489050259667";
};

TEST_F(ThreadStopTest, AbortLeavesTheSameState) {
    // The click is seen after the pair at which the progress lets it
    // through: 8, 16 or 32 pairs.
    for (const int CancelAt : {0, 1, 3}) {
        SCOPED_TRACE("cancel at progress call " + std::to_string(CancelAt));
        TSieveRun One(N, 0, WithThreads(1), CancelAt);
        EXPECT_EQ(One.Result.Figures.BlocksSieved, 16u * (CancelAt + 1));
        for (const unsigned Threads : {3u, 16u}) {
            TSieveRun Many(N, 0, WithThreads(Threads), CancelAt);
            EXPECT_EQ(Many.Result, One.Result) << Threads << " threads";
        }
    }
}

TEST_F(ThreadStopTest, AWorkersErrorReachesTheCaller) {
    // Raised just before block 37 is sieved, whichever thread sieves it:
    // the blocks before it are all collected, none after it. Lack of memory
    // at every try of that block too: then the calling thread alone cannot
    // sieve it either.
    const struct {
        const char* Name;
        void (*Raise)();
        const char* Error;
    } Kinds[] = {
        {"arithmetic", [] { AmvError(4, akOverflow); }, "Amv  Erreur 4-1"},
        {"other", [] { throw std::runtime_error("block 37"); }, "block 37"},
        {"memory", [] { throw std::bad_alloc(); }, "std::bad_alloc"},
    };
    for (const auto& Kind : Kinds) {
        SCOPED_TRACE(Kind.Name);
        TSieveOptions Options;
        Options.BeforeBlock = [Raise = Kind.Raise](uint32_t Index) {
            if (Index == 37) {
                Raise();
            }
        };
        Options.Threads = 1;
        TSieveRun One(N, 0, Options);
        EXPECT_EQ(One.Result.Error, Kind.Error);
        EXPECT_EQ(One.Result.Figures.BlocksSieved, 37u);
        for (const unsigned Threads : {2u, 9u}) {
            Options.Threads = Threads;
            TSieveRun Many(N, 0, Options);
            EXPECT_EQ(Many.Result, One.Result) << Threads << " threads";
        }
    }
    // The same error type, not only the same text.
    TSieveOptions Options;
    Options.Threads = 4;
    Options.BeforeBlock = [](uint32_t Index) {
        if (Index == 5) {
            AmvError(4, akOverflow);
        }
    };
    TQSState S;
    TNumberHolder Value;
    FromMpz(Value, TMpz(N));
    QSPrepare(S, Value);
    TQSHeadlessHost Host;
    BuildFactorBase(S, Host, QSAutoBaseSize(S.Bits));
    EXPECT_THROW(Sieve(S, Host, Options), EAmv);
}

TEST_F(ThreadStopTest, BlocksPastTheStopAreNeverSeen) {
    // Workers sieve ahead of the collector; an error in a block beyond the
    // one at which the run has enough must not reach the caller.
    const char* const Short = "621936991825441014845043582499";
    TSieveRun One(Short, 0, WithThreads(1));
    const uint32_t Used = One.Result.Figures.BlocksSieved;
    ASSERT_LT(Used, 2u * One.Result.BlockPairs);
    TSieveOptions Options;
    Options.Threads = 8;
    Options.BeforeBlock = [Used](uint32_t Index) {
        if (Index >= Used) {
            throw std::runtime_error("sieved ahead");
        }
    };
    TSieveRun Many(Short, 0, Options);
    EXPECT_EQ(Many.Result, One.Result);
}

// ---------------------------------------------------------------------------
// Lack of memory: a worker short of memory ends and gives its blocks back,
// the threads left sieve them, down to the calling thread alone, and the
// sieve fails only when that thread alone is short of memory for a block

// Which thread tried which block, and how it ended.
class TTryLog {
public:
    // Called by BeforeBlock: raises lack of memory when Short says so.
    void Try(uint32_t Index, bool Short) {
        const std::lock_guard<std::mutex> Guard(FLock);
        Tries.push_back({std::this_thread::get_id(), Index, Short});
        if (Short) {
            throw std::bad_alloc();
        }
    }
    // Blocks a worker thread was short of memory for, thread by thread.
    std::map<std::thread::id, int> ShortTriesOfWorkers(std::thread::id Caller) const {
        std::map<std::thread::id, int> Count;
        for (const TTry& t : Tries) {
            if (t.Short && t.Thread != Caller) {
                ++Count[t.Thread];
            }
        }
        return Count;
    }
    struct TTry {
        std::thread::id Thread;
        uint32_t Index;
        bool Short;
    };
    std::vector<TTry> Tries;

private:
    std::mutex FLock;
};

class ThreadMemoryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AmvInit(); }
    const char* const N = "621936991825441014845043582499";
};

TEST_F(ThreadMemoryTest, WorkersShortOfMemoryEndAndTheOthersSieveTheirBlocks) {
    TSieveRun One(N, 0, WithThreads(1));
    const std::string Factor = One.Factor();
    const std::thread::id Caller = std::this_thread::get_id();
    // Every worker short at its first block; or some short at some blocks,
    // so that workers end while others go on.
    const struct {
        const char* Name;
        bool (*Short)(uint32_t Index);
    } Cases[] = {{"every worker", [](uint32_t) { return true; }},
                 {"some workers", [](uint32_t Index) { return Index % 5 == 2; }}};
    for (const auto& Case : Cases) {
        for (const unsigned Threads : {2u, 5u, 32u}) {
            SCOPED_TRACE(std::string(Case.Name) + ", " + std::to_string(Threads) + " threads");
            TTryLog Log;
            TSieveOptions Options = WithThreads(Threads);
            Options.BeforeBlock = [&Log, &Case, Caller](uint32_t Index) {
                Log.Try(Index, std::this_thread::get_id() != Caller && Case.Short(Index));
            };
            TSieveRun Many(N, 0, Options);
            EXPECT_EQ(Many.Result, One.Result);
            EXPECT_EQ(Many.Factor(), Factor);
            // A worker short of memory tries no block after it.
            for (const auto& [Thread, Count] : Log.ShortTriesOfWorkers(Caller)) {
                EXPECT_EQ(Count, 1);
            }
        }
    }
}

TEST_F(ThreadMemoryTest, TheCallingThreadShortOfMemoryGoesOnAlone) {
    // Block 37 gets no memory at its first two tries, whichever threads
    // try it: one thread fails there; with more, the calling thread stops
    // the workers at its own failure and sieves every block from there on
    // alone, with the figures of one thread that had the memory.
    TSieveOptions Short = WithThreads(1);
    int Tries = 0;
    Short.BeforeBlock = [&Tries](uint32_t Index) {
        if (Index == 37 && Tries++ < 2) {
            throw std::bad_alloc();
        }
    };
    TSieveRun OneShort(N, 0, Short);
    EXPECT_EQ(OneShort.Result.Error, "std::bad_alloc");
    EXPECT_EQ(OneShort.Result.Figures.BlocksSieved, 37u);

    TSieveRun One(N, 0, WithThreads(1));
    const std::string Factor = One.Factor();
    const std::thread::id Caller = std::this_thread::get_id();
    for (const unsigned Threads : {2u, 5u, 32u}) {
        SCOPED_TRACE(std::to_string(Threads) + " threads");
        TTryLog Log;
        int Failures = 0;
        TSieveOptions Options = WithThreads(Threads);
        Options.BeforeBlock = [&Log, &Failures](uint32_t Index) {
            // Counted under the log's lock.
            Log.Try(Index, Index == 37 && Failures++ < 2);
        };
        TSieveRun Many(N, 0, Options);
        EXPECT_EQ(Many.Result, One.Result);
        EXPECT_EQ(Many.Factor(), Factor);
        // The third try of block 37 is the calling thread's, alone: no
        // worker tries a block after it.
        size_t Third = 0;
        int Seen = 0;
        for (size_t t = 0; t < Log.Tries.size(); ++t) {
            if (Log.Tries[t].Index == 37 && ++Seen == 3) {
                Third = t;
            }
        }
        ASSERT_EQ(Seen, 3);
        for (size_t t = Third; t < Log.Tries.size(); ++t) {
            EXPECT_EQ(Log.Tries[t].Thread, Caller) << "block " << Log.Tries[t].Index;
        }
    }
}

// For real: the address space of a child process limited, so that some
// threads cannot start and memory runs short for some of those that do
// (each thread's first allocation asks for an area of its own of 64 MB).
// The run ends as one thread's does, neither with an error nor aborted.
TEST_F(ThreadMemoryTest, ManyThreadsUnderAnAddressSpaceLimit) {
    if (!MemoryLimitAvailable()) {
        GTEST_SKIP() << "the sanitizers need more address space than a limit leaves";
    }
    const char* const Long = "4763188788770184770135382741489050259667";  // 40 digits
    const auto Summary = [Long](unsigned Threads) {
        TSieveRun Run(Long, 0, WithThreads(Threads));
        return Run.Result.Error + " | " + std::to_string(Run.Result.Figures.Rows.size()) +
               " relations, " + std::to_string(Run.Result.Figures.BlocksSieved) + " blocks | " +
               Run.Factor();
    };
    const std::string One = Summary(1);
    // 64 MB beyond what the child uses when it starts: 16 stacks of the
    // system's 8 MB leave no room for the areas.
    const TLimitedChild Many = RunWithMemoryLimit(size_t(64) << 20, [&] { return Summary(16); });
    EXPECT_TRUE(Many.Exited) << "signal " << Many.Code;
    EXPECT_EQ(Many.Code, 0);
    EXPECT_EQ(Many.Text, One);
}

// ---------------------------------------------------------------------------
// The thread count

TEST(QSThreadCount, ParsedFromText) {
    const struct {
        const char* Text;
        unsigned Threads;
    } Cases[] = {{"1", 1},
                 {"8", 8},
                 {"0008", 8},
                 {"1024", 1024},
                 {"1025", 0},
                 {"0", 0},
                 {"", 0},
                 {"-2", 0},
                 {"+2", 0},
                 {"2x", 0},
                 {" 2", 0},
                 {"99999", 0},
                 {"12345678901234567890", 0}};
    for (const auto& c : Cases) {
        EXPECT_EQ(QSParseThreads(c.Text), c.Threads) << '"' << c.Text << '"';
    }
    EXPECT_GE(QSDefaultThreads(), 1u);
    EXPECT_LE(QSDefaultThreads(), QSMaxThreads);
}

// The default follows the processors the process may run on (taskset -c
// 2-3 gives 2), not the machine's count.
TEST(QSThreadCount, DefaultIsTheProcessorsOfTheAffinity) {
    cpu_set_t Saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof Saved, &Saved), 0);
    std::vector<int> Allowed;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (CPU_ISSET(c, &Saved)) {
            Allowed.push_back(c);
        }
    }
    EXPECT_EQ(QSDefaultThreads(), std::min<size_t>(Allowed.size(), QSMaxThreads));
    for (const size_t Count : {size_t(1), size_t(2)}) {
        if (Count > Allowed.size()) {
            continue;
        }
        cpu_set_t Some;
        CPU_ZERO(&Some);
        for (size_t i = 0; i < Count; ++i) {
            CPU_SET(Allowed[i], &Some);
        }
        ASSERT_EQ(sched_setaffinity(0, sizeof Some, &Some), 0);
        const unsigned Threads = QSDefaultThreads();
        ASSERT_EQ(sched_setaffinity(0, sizeof Saved, &Saved), 0);
        EXPECT_EQ(Threads, Count);
    }
}

TEST(QSThreadCount, FromTheEnvironment) {
    const unsigned Default = QSDefaultThreads();
    const struct {
        const char* Value;  // nullptr: unset
        unsigned Threads;
    } Cases[] = {{"3", 3}, {"1", 1}, {"0", Default}, {"beaucoup", Default}, {nullptr, Default}};
    for (const auto& c : Cases) {
        if (c.Value != nullptr) {
            setenv("KVT_THREADS", c.Value, 1);
        } else {
            unsetenv("KVT_THREADS");
        }
        EXPECT_EQ(QSEnvironmentThreads(), c.Threads) << (c.Value ? c.Value : "unset");
    }
    unsetenv("KVT_THREADS");
}

}  // namespace
