// SPDX-License-Identifier: GPL-3.0-or-later
// The multiple-polynomial sieve on threads: the same relations, in the same
// order, the same figures shown to the window, the same dependencies and
// the same factor for 1, 2, 5 and 32 threads, also for a run that goes on
// past its first round.
#include <map>
#include <mutex>
#include <new>
#include <thread>

#include "tests/memory_limit.h"
#include "tests/siqs/siqs_test_util.h"

using namespace siqs::detail;
using namespace siqs::test;

namespace {

// Every report of the engine, in order, digested.
class TDigestHost : public TSiqsHeadlessHost {
public:
    void ShowBaseProgress(uint32_t Value) override { Add(1, Value); }
    void ShowPolynomialProgress(uint32_t Polynomials, int32_t Missing) override {
        Add(2, Polynomials, uint64_t(int64_t(Missing)));
    }
    void SetProgressMax(int Max) override { Add(3, uint64_t(Max)); }
    void StepProgress() override { Add(4); }
    void FillProgress() override { Add(5); }
    void ShowTrial(uint16_t Trial, uint16_t Trials) override { Add(6, Trial, Trials); }
    void PhaseStarted(TEnginePhase Phase) override { Add(7, uint64_t(Phase)); }
    void PhaseStopped(TEnginePhase Phase, int32_t) override { Add(8, uint64_t(Phase)); }

    TDigest Calls;

private:
    template <class... T>
    void Add(uint64_t Kind, T... Values) {
        Calls.Add(Kind);
        (Calls.Add(uint64_t(Values)), ...);
    }
};

struct TRunDigest {
    uint64_t Calls = 0;
    uint64_t Rows = 0;  // the rows' relations: their y, factors and partners
    TSiqsRunStats Stats;
    std::string P;
    std::string Error;  // the error that ended the run, if any
};

TRunDigest DigestRun(const std::string& N, const TSieveOptions& Options, int Excess = -1) {
    TSiqsState S;
    TNumberHolder Value, P, Q;
    FromMpz(Value, TMpz(N));
    SiqsPrepare(S, Value);
    if (Excess >= 0) {
        S.Params.Excess = static_cast<uint16_t>(Excess);
    }
    TDigestHost Host;
    int32_t Duration = 0;
    NumSetWord(0, P);
    NumSetWord(0, Q);
    TRunDigest D;
    try {
        EXPECT_TRUE(RunEngine(S, Host, S.Params.BaseSize, Options, P, Q, Duration));
    } catch (const std::exception& E) {
        D.Error = E.what();
    }
    D.Calls = Host.Calls.Value();
    TDigest Rows;
    for (int32_t i = 1; i <= S.Store.RowCount; ++i) {
        const sieve::TRelationRow& Row = S.Store.Rows[i];
        for (const sieve::TRelationKey Key : {Row.Pos, Row.PartnerPos}) {
            Rows.Add(Key);
            if (Key != 0) {
                const TStoredRelation& R = S.Relations[Key - 1];
                Rows.Add(static_cast<uint64_t>(R.AbsY));
                Rows.Add(static_cast<uint64_t>(R.AbsY >> 64));
                Rows.Add(R.Cofactor);
                for (uint32_t k = 0; k < R.FactorCount; ++k) {
                    Rows.Add(S.Factors[R.FirstFactor + k]);
                }
            }
        }
        Rows.Add(Row.History != nullptr);
    }
    D.Rows = Rows.Value();
    D.Stats = S.Stats;
    D.P = TMpz(P).str();
    return D;
}

TSieveOptions WithThreads(unsigned Threads) {
    TSieveOptions Options;
    Options.Threads = Threads;
    return Options;
}

void ExpectSame(const TRunDigest& a, const TRunDigest& b, unsigned Threads) {
    EXPECT_EQ(a.Error, b.Error) << Threads << " threads";
    EXPECT_EQ(a.Calls, b.Calls) << Threads << " threads";
    EXPECT_EQ(a.Rows, b.Rows) << Threads << " threads";
    EXPECT_EQ(a.P, b.P) << Threads << " threads";
    const TSiqsRunStats &x = a.Stats, &y = b.Stats;
    EXPECT_EQ(x.Polynomials, y.Polynomials) << Threads << " threads";
    EXPECT_EQ(x.ACount, y.ACount) << Threads << " threads";
    EXPECT_EQ(x.Candidates, y.Candidates) << Threads << " threads";
    EXPECT_EQ(x.FullRelations, y.FullRelations) << Threads << " threads";
    EXPECT_EQ(x.Combined, y.Combined) << Threads << " threads";
    EXPECT_EQ(x.PartialsStored, y.PartialsStored) << Threads << " threads";
    EXPECT_EQ(x.Duplicates, y.Duplicates) << Threads << " threads";
    EXPECT_EQ(x.Relations, y.Relations) << Threads << " threads";
    EXPECT_EQ(x.Dependencies, y.Dependencies) << Threads << " threads";
    EXPECT_EQ(x.Trials, y.Trials) << Threads << " threads";
    EXPECT_EQ(x.Rounds, y.Rounds) << Threads << " threads";
}

struct TCase {
    const char* Name;
    int Bits;
    unsigned Seed;
    int Excess;  // relations beyond the covered columns; -1: the table's
};

class SiqsThreads : public ::testing::TestWithParam<TCase> {
protected:
    static void SetUpTestSuite() { AmvInit(); }
};

TEST_P(SiqsThreads, SameRelationsFiguresAndFactorForEveryThreadCount) {
    gmp_randstate_t Random;
    gmp_randinit_default(Random);
    gmp_randseed_ui(Random, GetParam().Seed);
    std::string N = Semiprime(Random, GetParam().Bits);
    TRunDigest One = DigestRun(N, WithThreads(1), GetParam().Excess);
    // A case meant to go on: the first of the seed's numbers that does.
    for (int k = 0; GetParam().Excess == 0 && One.Stats.Rounds == 1 && k < 100; ++k) {
        N = Semiprime(Random, GetParam().Bits);
        One = DigestRun(N, WithThreads(1), GetParam().Excess);
    }
    gmp_randclear(Random);
    EXPECT_NE(One.P, "0");
    if (GetParam().Excess == 0) {
        EXPECT_GT(One.Stats.Rounds, 1) << "no number of the seed went on";
    }
    for (unsigned Threads : {2u, 5u, 32u}) {
        ExpectSame(One, DigestRun(N, WithThreads(Threads), GetParam().Excess), Threads);
    }
}

const TCase Cases[] = {
    {"Bits64", 64, 11, -1},
    {"Bits100", 100, 12, -1},
    {"Bits140", 140, 13, -1},
    {"Bits166", 166, 14, -1},
    // With no relation to spare, the first round's dependencies often all
    // give nothing: for a run that goes on, the later rounds agree too.
    {"Bits120GoesOn", 120, 15, 0},
};

INSTANTIATE_TEST_SUITE_P(Sizes, SiqsThreads, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TCase>& Info) {
                             return std::string(Info.param.Name);
                         });

}  // namespace

// ---------------------------------------------------------------------------
// Lack of memory: a worker short of memory gives its unit back and ends,
// the threads left sieve it, down to the calling thread alone, and the run
// fails only when that thread alone is short of memory for a unit

// Which thread tried which unit, and whether memory ran short.
class TTryLog {
public:
    // Called by BeforeUnit: raises lack of memory when Short says so.
    void Try(uint32_t Unit, bool Short) {
        const std::lock_guard<std::mutex> Guard(FLock);
        Tries.push_back({std::this_thread::get_id(), Unit, Short});
        if (Short) {
            throw std::bad_alloc();
        }
    }
    struct TTry {
        std::thread::id Thread;
        uint32_t Unit;
        bool Short;
    };
    std::vector<TTry> Tries;

private:
    std::mutex FLock;
};

class SiqsThreadMemory : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AmvInit(); }
    const std::string N = "1186446480399271467040961376407659";  // 110 bits
};

TEST_F(SiqsThreadMemory, WorkersShortOfMemoryEndAndTheOthersSieveTheirUnits) {
    const TRunDigest One = DigestRun(N, WithThreads(1));
    ASSERT_NE(One.P, "0");
    const std::thread::id Caller = std::this_thread::get_id();
    const struct {
        const char* Name;
        bool (*Short)(uint32_t Unit);
    } Cases[] = {{"every worker", [](uint32_t) { return true; }},
                 {"some workers", [](uint32_t Unit) { return Unit % 3 == 1; }}};
    for (const auto& Case : Cases) {
        for (const unsigned Threads : {2u, 5u, 32u}) {
            SCOPED_TRACE(std::string(Case.Name) + ", " + std::to_string(Threads) + " threads");
            TTryLog Log;
            TSieveOptions Options = WithThreads(Threads);
            Options.BeforeUnit = [&Log, &Case, Caller](uint32_t Unit) {
                Log.Try(Unit, std::this_thread::get_id() != Caller && Case.Short(Unit));
            };
            ExpectSame(One, DigestRun(N, Options), Threads);
            // A worker short of memory tries no unit after it.
            std::map<std::thread::id, int> Short;
            for (const TTryLog::TTry& t : Log.Tries) {
                if (t.Thread != Caller) {
                    EXPECT_EQ(Short[t.Thread], 0) << "a unit after a lack of memory";
                    Short[t.Thread] += t.Short;
                }
            }
        }
    }
}

TEST_F(SiqsThreadMemory, TheCallingThreadShortOfMemoryGoesOnAlone) {
    // Unit 2 gets no memory at its first two tries, whichever threads try
    // it: one thread fails there; with more, the calling thread stops the
    // workers at its own failure and sieves every unit from there on alone,
    // with the figures of one thread that had the memory.
    TSieveOptions Short = WithThreads(1);
    int Tries = 0;
    Short.BeforeUnit = [&Tries](uint32_t Unit) {
        if (Unit == 2 && Tries++ < 2) {
            throw std::bad_alloc();
        }
    };
    EXPECT_EQ(DigestRun(N, Short).Error, "std::bad_alloc");

    const TRunDigest One = DigestRun(N, WithThreads(1));
    const std::thread::id Caller = std::this_thread::get_id();
    for (const unsigned Threads : {2u, 5u, 32u}) {
        SCOPED_TRACE(std::to_string(Threads) + " threads");
        TTryLog Log;
        int Failures = 0;
        TSieveOptions Options = WithThreads(Threads);
        // Counted under the log's lock.
        Options.BeforeUnit = [&Log, &Failures](uint32_t Unit) {
            Log.Try(Unit, Unit == 2 && Failures++ < 2);
        };
        ExpectSame(One, DigestRun(N, Options), Threads);
        // The third try of unit 2 is the calling thread's, alone: no
        // worker starts a unit after it.
        size_t Third = 0;
        int Seen = 0;
        for (size_t t = 0; t < Log.Tries.size(); ++t) {
            if (Log.Tries[t].Unit == 2 && ++Seen == 3) {
                Third = t;
            }
        }
        ASSERT_EQ(Seen, 3);
        for (size_t t = Third; t < Log.Tries.size(); ++t) {
            EXPECT_EQ(Log.Tries[t].Thread, Caller) << "unit " << Log.Tries[t].Unit;
        }
    }
}

// For real: the address space of a child process limited, so that some
// threads cannot start and memory runs short for some of those that do
// (for the generator of the values of a, a worker's sieve, a unit, or the
// collector's tables while the workers hold the rest). The run ends as one
// thread's does, neither with an error nor aborted.
struct TLimitCase {
    const char* Name;
    int Bits;  // a semiprime of the seed, or 0 for the number below
    unsigned Threads;
    size_t HeadroomMB;
};

class SiqsAddressSpaceLimit : public ::testing::TestWithParam<TLimitCase> {
protected:
    static void SetUpTestSuite() { AmvInit(); }
};

TEST_P(SiqsAddressSpaceLimit, ManyThreadsEndAsOneThreadDoes) {
    if (!MemoryLimitAvailable()) {
        GTEST_SKIP() << "the sanitizers need more address space than a limit leaves";
    }
    std::string N = "36464902876339536752255469845916887147587037605303";  // 165 bits
    if (GetParam().Bits > 0) {
        gmp_randstate_t Random;
        gmp_randinit_default(Random);
        gmp_randseed_ui(Random, 77);
        N = Semiprime(Random, GetParam().Bits);
        gmp_randclear(Random);
    }
    const auto Summary = [&N](unsigned Threads) {
        const TRunDigest Run = DigestRun(N, WithThreads(Threads));
        return Run.Error + " | " + std::to_string(Run.Rows) + " | " +
               std::to_string(Run.Stats.Polynomials) + " polynomials | " + Run.P;
    };
    const std::string One = Summary(1);
    const TLimitedChild Many = RunWithMemoryLimit(GetParam().HeadroomMB << 20,
                                                  [&] { return Summary(GetParam().Threads); });
    EXPECT_TRUE(Many.Exited) << "signal " << Many.Code;
    EXPECT_EQ(Many.Code, 0);
    EXPECT_EQ(Many.Text, One);
}

const TLimitCase LimitCases[] = {
    {"Bits140Threads16Headroom24MB", 140, 16, 24},
    {"Digits50Threads1024Headroom24MB", 0, 1024, 24},
    {"Digits50Threads1024Headroom280MB", 0, 1024, 280},
    {"Digits50Threads1024Headroom980MB", 0, 1024, 980},
};

INSTANTIATE_TEST_SUITE_P(Limits, SiqsAddressSpaceLimit, ::testing::ValuesIn(LimitCases),
                         [](const ::testing::TestParamInfo<TLimitCase>& Info) {
                             return std::string(Info.param.Name);
                         });
