// SPDX-License-Identifier: GPL-3.0-or-later
// Elimination over GF(2): which rows end zero, what their History says, and
// the progress bar.
#include <random>

#include "tests/qs/qs_test_util.h"

using namespace qs::detail;
using namespace qs::test;

namespace {

class GaussTest : public TEngineFixture {
protected:
    // A store of relations over BaseCount primes whose rows have the given
    // columns set (the current row left out, as after the sieve).
    void Load(uint16_t BaseCount, const std::vector<std::vector<unsigned>>& Columns) {
        InitMatrix(S, BaseCount);
        for (const auto& Row : Columns) {
            PushRow(S);
            for (const unsigned c : Row) {
                ToggleColumn(S, c);
            }
            Initial.emplace_back(S.Rows[S.RowCount].Bits, S.Rows[S.RowCount].Bits + S.RowWords);
        }
    }
    static bool Marked(const uint32_t* H, int32_t Row) {
        return (H[(Row - 1) / 32] >> ((Row - 1) % 32)) & 1;
    }
    // Every History marks its own row and rows whose initial bits sum to 0.
    void CheckHistories() {
        for (int32_t i = 1; i <= S.RowCount; ++i) {
            EXPECT_EQ(S.Rows[i].Bits, nullptr);
            const uint32_t* H = S.Rows[i].History;
            if (H == nullptr) {
                continue;
            }
            EXPECT_TRUE(Marked(H, i));
            std::vector<uint32_t> Sum(S.RowWords, 0);
            for (int32_t j = 1; j <= S.RowCount; ++j) {
                if (Marked(H, j)) {
                    for (unsigned w = 0; w < S.RowWords; ++w) {
                        Sum[w] ^= Initial[j - 1][w];
                    }
                }
            }
            EXPECT_EQ(Sum, std::vector<uint32_t>(S.RowWords, 0)) << "row " << i;
        }
    }
    std::vector<std::vector<uint32_t>> Initial;
};

TEST_F(GaussTest, DuplicateAndZeroRows) {
    Load(40, {{0, 3, 40}, {3, 17}, {0, 3, 40}, {}, {17, 35}});
    Eliminate(S, Host);
    // Row 3 repeats row 1; row 4 is zero from the start and never touched.
    EXPECT_EQ(S.DepCount, 2);
    ASSERT_NE(S.Rows[3].History, nullptr);
    EXPECT_EQ(S.Rows[3].History[0], 0b101u);
    EXPECT_EQ(S.Rows[4].History, nullptr);
    for (const int32_t i : {1, 2, 5}) {
        EXPECT_EQ(S.Rows[i].History, nullptr) << "row " << i;
    }
    CheckHistories();
    // 41 columns: a step at columns 32, 16 and 0, then full.
    EXPECT_EQ(Host.ProgressMax, 41);
    EXPECT_EQ(Host.Steps, 3);
    EXPECT_EQ(Host.ProgressPosition, 41);
}

TEST_F(GaussTest, NoRelations) {
    InitMatrix(S, 10);
    Eliminate(S, Host);
    EXPECT_EQ(S.DepCount, 0);
    EXPECT_EQ(Host.ProgressPosition, Host.ProgressMax);
}

TEST_F(GaussTest, IndependentRowsLeaveNoDependency) {
    Load(70, {{1}, {1, 2}, {2, 3, 64}, {0, 70}});
    Eliminate(S, Host);
    EXPECT_EQ(S.DepCount, 0);
    for (int32_t i = 1; i <= S.RowCount; ++i) {
        EXPECT_EQ(S.Rows[i].History, nullptr);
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
        Eliminate(S, Host);
        EXPECT_EQ(S.DepCount, RowsWanted - Rank) << "base " << Base;
        CheckHistories();
    }
}

// The same pivots, the same dependencies and the same History bits as an
// elimination written plainly, column by column from the highest, on
// random matrices with repeated and zero rows and on the rows of a sieve.
class ExactGaussTest : public GaussTest {
protected:
    void ExpectPlainResult() {
        const int32_t n = S.RowCount;
        const unsigned Cols = S.ColCount;
        std::vector<std::vector<uint8_t>> Bits(n + 1, std::vector<uint8_t>(Cols, 0));
        for (int32_t i = 1; i <= n; ++i) {
            for (unsigned c = 0; c < Cols; ++c) {
                Bits[i][c] = RowBit(S.Rows[i].Bits, c);
            }
        }
        std::vector<bool> InMatrix(n + 1, true);
        std::vector<std::vector<uint8_t>> History(n + 1);  // empty: none
        for (int c = int(Cols) - 1; c >= 0; --c) {
            int32_t i = 1;
            while (i <= n && !(InMatrix[i] && Bits[i][c])) {
                ++i;
            }
            if (i > n) {
                continue;
            }
            if (History[i].empty()) {
                History[i].assign(n + 1, 0);
                History[i][i] = 1;
            }
            for (int32_t j = i + 1; j <= n; ++j) {
                if (!InMatrix[j] || !Bits[j][c]) {
                    continue;
                }
                if (History[j].empty()) {
                    History[j] = History[i];
                    History[j][j] = 1;
                } else {
                    for (int32_t r = 1; r <= n; ++r) {
                        History[j][r] ^= History[i][r];
                    }
                }
                for (unsigned k = 0; k < Cols; ++k) {
                    Bits[j][k] ^= Bits[i][k];
                }
            }
            InMatrix[i] = false;
            History[i].clear();
        }
        uint16_t Zero = 0;
        for (int32_t i = 1; i <= n; ++i) {
            const bool IsZero = InMatrix[i] && std::all_of(Bits[i].begin(), Bits[i].end(),
                                                           [](uint8_t b) { return b == 0; });
            Zero += IsZero;
            if (!IsZero) {
                History[i].clear();
            }
        }

        Eliminate(S, Host);
        EXPECT_EQ(S.DepCount, Zero);
        for (int32_t i = 1; i <= n; ++i) {
            ASSERT_EQ(S.Rows[i].History != nullptr, !History[i].empty()) << "row " << i;
            for (int32_t r = 1; r <= n && S.Rows[i].History != nullptr; ++r) {
                ASSERT_EQ(Marked(S.Rows[i].History, r), History[i][r] == 1)
                    << "row " << i << ", bit of row " << r;
            }
        }
    }
};

TEST_F(ExactGaussTest, RandomRows) {
    std::mt19937 Random(777);
    for (const unsigned Base : {20u, 63u, 150u}) {
        SCOPED_TRACE("base " + std::to_string(Base));
        std::vector<std::vector<unsigned>> Columns(Base + 5);
        for (auto& Row : Columns) {
            const unsigned Kind = Random() % 10;
            if (Kind == 0) {
                continue;  // zero from the start
            }
            if (Kind == 1 && &Row != &Columns.front()) {
                Row = *(&Row - 1);  // a repeat of the row before
                continue;
            }
            for (unsigned k = 0; k < 1 + Random() % 8; ++k) {
                Row.push_back(Random() % (Base + 1));
            }
        }
        Initial.clear();
        Load(static_cast<uint16_t>(Base), Columns);
        ExpectPlainResult();
        FreeMatrix(S);
    }
}

TEST_F(ExactGaussTest, RowsOfASieve) {
    Prepare("621936991825441014845043582499");
    BuildFactorBase(S, Host, QSAutoBaseSize(Bits));
    Sieve(S, Host);
    ASSERT_GT(S.RowCount, 0);
    ExpectPlainResult();
    EXPECT_GE(S.DepCount, 3);
}

}  // namespace
