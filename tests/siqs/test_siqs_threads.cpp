// SPDX-License-Identifier: GPL-3.0-or-later
// The multiple-polynomial sieve on threads: the same relations, in the same
// order, the same figures shown to the window, the same dependencies and
// the same factor for 1, 2, 5 and 32 threads, also for a run that goes on
// past its first round.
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
};

TRunDigest DigestRun(const std::string& N, unsigned Threads, int Excess) {
    TSiqsState S;
    TNumberHolder Value, P, Q;
    FromMpz(Value, TMpz(N));
    SiqsPrepare(S, Value);
    if (Excess >= 0) {
        S.Params.Excess = static_cast<uint16_t>(Excess);
    }
    TDigestHost Host;
    TSieveOptions Options;
    Options.Threads = Threads;
    int32_t Duration = 0;
    NumSetWord(0, P);
    NumSetWord(0, Q);
    EXPECT_TRUE(RunEngine(S, Host, S.Params.BaseSize, Options, P, Q, Duration));
    TRunDigest D;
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

void ExpectSame(const TRunDigest& a, const TRunDigest& b, unsigned Threads) {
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
    TRunDigest One = DigestRun(N, 1, GetParam().Excess);
    // A case meant to go on: the first of the seed's numbers that does.
    for (int k = 0; GetParam().Excess == 0 && One.Stats.Rounds == 1 && k < 100; ++k) {
        N = Semiprime(Random, GetParam().Bits);
        One = DigestRun(N, 1, GetParam().Excess);
    }
    gmp_randclear(Random);
    EXPECT_NE(One.P, "0");
    if (GetParam().Excess == 0) {
        EXPECT_GT(One.Stats.Rounds, 1) << "no number of the seed went on";
    }
    for (unsigned Threads : {2u, 5u, 32u}) {
        ExpectSame(One, DigestRun(N, Threads, GetParam().Excess), Threads);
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
