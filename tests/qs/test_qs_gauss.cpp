// Elimination over GF(2): which rows end zero, what their History says, and
// the progress bar.
#include <random>

#include "qs_test_util.h"

using namespace Kvtqs;
using namespace qstest;

namespace {

class GaussTest : public TEngineFixture {
protected:
    // A store of relations over BaseCount primes whose rows have the given
    // columns set (the current row left out, as after the sieve).
    void Load(uint16_t BaseCount, const std::vector<std::vector<unsigned>>& Columns) {
        InitMatrix(BaseCount);
        for (const auto& Row : Columns) {
            PushRow();
            for (const unsigned c : Row) {
                ToggleColumn(c);
            }
            Initial.emplace_back(Rows[RowCount].Bits, Rows[RowCount].Bits + RowWords);
        }
    }
    static bool Marked(const uint32_t* H, int32_t Row) {
        return (H[(Row - 1) / 32] >> ((Row - 1) % 32)) & 1;
    }
    // Every History marks its own row and rows whose initial bits sum to 0.
    void CheckHistories() {
        for (int32_t i = 1; i <= RowCount; ++i) {
            EXPECT_EQ(Rows[i].Bits, nullptr);
            const uint32_t* H = Rows[i].History;
            if (H == nullptr) {
                continue;
            }
            EXPECT_TRUE(Marked(H, i));
            std::vector<uint32_t> Sum(RowWords, 0);
            for (int32_t j = 1; j <= RowCount; ++j) {
                if (Marked(H, j)) {
                    for (unsigned w = 0; w < RowWords; ++w) {
                        Sum[w] ^= Initial[j - 1][w];
                    }
                }
            }
            EXPECT_EQ(Sum, std::vector<uint32_t>(RowWords, 0)) << "row " << i;
        }
    }
    std::vector<std::vector<uint32_t>> Initial;
};

TEST_F(GaussTest, DuplicateAndZeroRows) {
    Load(40, {{0, 3, 40}, {3, 17}, {0, 3, 40}, {}, {17, 35}});
    Eliminate(Host);
    // Row 3 repeats row 1; row 4 is zero from the start and never touched.
    EXPECT_EQ(DepCount, 2);
    ASSERT_NE(Rows[3].History, nullptr);
    EXPECT_EQ(Rows[3].History[0], 0b101u);
    EXPECT_EQ(Rows[4].History, nullptr);
    for (const int32_t i : {1, 2, 5}) {
        EXPECT_EQ(Rows[i].History, nullptr) << "row " << i;
    }
    CheckHistories();
    // 41 columns: a step at columns 32, 16 and 0, then full.
    EXPECT_EQ(Host.ProgressMax, 41);
    EXPECT_EQ(Host.Steps, 3);
    EXPECT_EQ(Host.ProgressPosition, 41);
}

TEST_F(GaussTest, NoRelations) {
    InitMatrix(10);
    Eliminate(Host);
    EXPECT_EQ(DepCount, 0);
    EXPECT_EQ(Host.ProgressPosition, Host.ProgressMax);
}

TEST_F(GaussTest, IndependentRowsLeaveNoDependency) {
    Load(70, {{1}, {1, 2}, {2, 3, 64}, {0, 70}});
    Eliminate(Host);
    EXPECT_EQ(DepCount, 0);
    for (int32_t i = 1; i <= RowCount; ++i) {
        EXPECT_EQ(Rows[i].History, nullptr);
    }
}

// Random sparse matrices: the zero rows at the end are as many as the rows
// minus the rank, which a plain elimination on copies gives.
TEST_F(GaussTest, DependenciesMatchTheRank) {
    std::mt19937 Random(12345);
    for (const unsigned Base : {30u, 95u, 200u}) {
        const unsigned RowsWanted = Base + 5;
        std::vector<std::vector<unsigned>> Columns(RowsWanted);
        for (auto& Row : Columns) {
            for (int k = 0; k < 6; ++k) {
                Row.push_back(Random() % (Base + 1));
            }
        }
        Initial.clear();
        Load(static_cast<uint16_t>(Base), Columns);
        std::vector<std::vector<uint32_t>> Copy = Initial;
        unsigned Rank = 0;
        for (int c = int(Base); c >= 0; --c) {
            auto Has = [c](const std::vector<uint32_t>& r) { return (r[c / 32] >> (c % 32)) & 1; };
            auto Pivot = std::find_if(Copy.begin() + Rank, Copy.end(), Has);
            if (Pivot == Copy.end()) {
                continue;
            }
            std::iter_swap(Copy.begin() + Rank, Pivot);
            for (auto It = Copy.begin() + Rank + 1; It != Copy.end(); ++It) {
                if (Has(*It)) {
                    for (size_t w = 0; w < It->size(); ++w) {
                        (*It)[w] ^= Copy[Rank][w];
                    }
                }
            }
            ++Rank;
        }
        Eliminate(Host);
        EXPECT_EQ(DepCount, RowsWanted - Rank) << "base " << Base;
        CheckHistories();
    }
}

}  // namespace
