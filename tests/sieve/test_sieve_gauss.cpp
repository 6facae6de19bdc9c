// SPDX-License-Identifier: GPL-3.0-or-later
// The elimination done as the rows are recorded, against the dense
// elimination of the same rows: as many dependencies, each a set of rows
// whose sum is zero, a row of zeros a dependency of its own; and over
// rounds, with the store growing, only the new ones written each time.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/headlesshost.h"
#include "sieve/gauss.h"
#include "sieve/onlinegauss.h"

using namespace sieve;

namespace {

class TQuietHost : public TEngineHeadlessHost, public TSieveHost {
public:
    void ShowBaseProgress(uint32_t) override {}
    void SetProgressMax(int Max) override { ProgressMax = Max; }
    void StepProgress() override {}
    void FillProgress() override { Filled = true; }
    void ShowTrial(uint16_t, uint16_t) override {}
    int ProgressMax = 0;
    bool Filled = false;
};

// Rows of a few columns each, most among the low ones, as a sieve's are.
void AddRandomRows(TRowStore& S, std::mt19937& Random, int Rows, uint16_t Columns) {
    for (int r = 0; r < Rows; ++r) {
        if (S.RowCount + 1 >= S.RowCapacity) {
            ReserveRows(S, 2 * (S.RowCapacity + 1));
        }
        PushRow(S);
        const int Weight = 1 + int(Random() % 12);
        for (int k = 0; k < Weight; ++k) {
            // The low columns more often: Columns - 1 - sqrt(x) for x uniform.
            const uint32_t x = Random() % (uint32_t(Columns) * Columns);
            ToggleColumn(S, uint16_t(Columns - 1 - uint32_t(std::sqrt(double(x)))));
        }
        if (r % 37 == 5) {
            std::fill_n(S.Rows[S.RowCount].Bits, S.RowWords, 0u);  // a zero row
        }
    }
}

// The dependencies of S, each checked: the rows it names sum to zero.
int CheckedDependencies(const TRowStore& S, const std::vector<std::vector<uint32_t>>& Bits) {
    int Count = 0;
    for (int32_t i = 1; i <= S.RowCount; ++i) {
        const uint32_t* History = S.Rows[i].History;
        if (History == nullptr) {
            continue;
        }
        ++Count;
        std::vector<uint32_t> Sum(S.RowWords, 0);
        bool Any = false;
        for (int32_t j = 1; j <= S.RowCount; ++j) {
            if ((History[(j - 1) >> 5] >> ((j - 1) & 31)) & 1u) {
                Any = true;
                for (unsigned w = 0; w < S.RowWords; ++w) {
                    Sum[w] ^= Bits[size_t(j)][w];
                }
            }
        }
        EXPECT_TRUE(Any) << "dependency of row " << i;
        EXPECT_EQ(Sum, std::vector<uint32_t>(S.RowWords, 0)) << "dependency of row " << i;
    }
    return Count;
}

std::vector<std::vector<uint32_t>> RowBits(const TRowStore& S) {
    std::vector<std::vector<uint32_t>> Bits(size_t(S.RowCount) + 1);
    for (int32_t i = 1; i <= S.RowCount; ++i) {
        Bits[size_t(i)].assign(S.Rows[i].Bits, S.Rows[i].Bits + S.RowWords);
    }
    return Bits;
}

TEST(SieveOnlineGauss, FindsWhatTheDenseEliminationFinds) {
    for (const uint16_t Columns : {40, 300, 1200}) {
        for (const int Excess : {-20, 0, 15}) {
            SCOPED_TRACE(std::to_string(Columns) + " columns, excess " + std::to_string(Excess));
            std::mt19937 Random(Columns * 7u + unsigned(Excess + 50));
            TRowStore S;
            InitMatrix(S, uint16_t(Columns - 1));
            AddRandomRows(S, Random, Columns + Excess, Columns);
            const auto Bits = RowBits(S);

            TOnlineGauss Online;
            Online.Start(S.ColCount, 16);  // grows as the rows come
            for (int32_t i = 1; i <= S.RowCount; ++i) {
                Online.AddRow(S.Rows[i].Bits);
            }
            TQuietHost Host;
            Online.WriteDependencies(S, Host);
            EXPECT_TRUE(Host.Filled);
            const int Found = CheckedDependencies(S, Bits);
            EXPECT_EQ(Found, int(S.DepCount));
            EXPECT_EQ(size_t(Found), Online.Dependencies());

            RestoreRows(S);
            Eliminate(S, Host);
            EXPECT_EQ(Found, int(S.DepCount)) << "the dense elimination finds another count";
        }
    }
}

TEST(SieveOnlineGauss, LaterRoundsWriteOnlyTheNewDependencies) {
    std::mt19937 Random(99);
    TRowStore S;
    InitMatrix(S, 199);
    TOnlineGauss Online;
    Online.Start(S.ColCount, S.RowCapacity);
    TQuietHost Host;
    size_t Before = 0;
    for (int Round = 0; Round < 3; ++Round) {
        const int32_t First = S.RowCount + 1;
        AddRandomRows(S, Random, Round == 0 ? 210 : 15, 200);
        Online.Reserve(S.RowCount + 1);
        for (int32_t i = First; i <= S.RowCount; ++i) {
            Online.AddRow(S.Rows[i].Bits);
        }
        const auto Bits = RowBits(S);
        Online.WriteDependencies(S, Host);
        EXPECT_EQ(CheckedDependencies(S, Bits), int(S.DepCount));
        EXPECT_EQ(S.DepCount, Online.Dependencies() - Before) << "round " << Round;
        EXPECT_GT(S.DepCount, 0) << "round " << Round;
        Before = Online.Dependencies();
        RestoreRows(S);
    }
}

}  // namespace
