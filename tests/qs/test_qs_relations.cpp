// SPDX-License-Identifier: GPL-3.0-or-later
// Every relation that the sieve records, checked independently with GMP:
// x^2 - kN rebuilt from the row's positions, factored over the base and
// compared with the row's bits; then every dependency that the elimination
// leaves is checked to be a product of Q values that is a square.
#include <algorithm>
#include <random>

#include "sieve/sieveerror.h"
#include "tests/qs/qs_test_util.h"
#include "tests/test_names.h"

using namespace qs::detail;
using namespace qs::test;

namespace {

struct TSieveCase {
    const char* N;
    uint16_t Size;  // 0: automatic
};

// Different multipliers and interval widths, and a base much larger than
// the automatic one.
const TSieveCase SieveCases[] = {
    {"1000000016000000063", 0},                  // k = 7, the worked example
    {"8458239761", 0},                           // 33 bits, k = 1
    {"165889732950373", 0},                      // 48 bits
    {"29190407884087399342260728601750421", 0},  // 35 digits, k = 5
    {"621936991825441014845043582499", 0},       // 30 digits, k = 3
    {"4028644805931522169", 0},                  // 62 bits, k = 1, s < M
    {"8458239761", 400},
};

class RelationTest : public TEngineFixture, public ::testing::WithParamInterface<TSieveCase> {
protected:
    // The factors of |Q| over the base; Parity[c] for every column, and what
    // is left.
    void Factor(mpz_ptr V, std::vector<int>& Parity) {
        Parity[1] ^= static_cast<int>(mpz_scan1(V, 0) & 1);
        mpz_tdiv_q_2exp(V, V, mpz_scan1(V, 0));
        for (unsigned j = 2; j <= S.FBCount; ++j) {
            while (mpz_divisible_ui_p(V, S.FBPrimes[j])) {
                mpz_divexact_ui(V, V, S.FBPrimes[j]);
                Parity[j] ^= 1;
            }
        }
    }
};

TEST_P(RelationTest, RowsAndDependencies) {
    Prepare(GetParam().N);
    BuildFactorBase(S, Host, QSSettleBaseSize(GetParam().Size, Bits));
    Sieve(S, Host);
    ASSERT_GT(S.RowCount, 0);
    ASSERT_LE(S.RowCount, int32_t(S.FBCoveredCount) + 4);
    const bool StoppedByRule = S.RowCount == int32_t(S.FBCoveredCount) + 4;
    if (GetParam().Size == 0) {
        EXPECT_TRUE(StoppedByRule);
    }
    if (!StoppedByRule) {
        EXPECT_EQ(S.Stats.BlocksSieved, 2u * S.BlockPairs);
    }
    // The sieve's phase arrays and table are gone; the store stays.
    EXPECT_TRUE(S.FBLogs.empty());
    EXPECT_EQ(S.LP.Size, 0u);
    EXPECT_EQ(Host.LastDelta, int32_t(S.FBCoveredCount) + 4 - S.RowCount);

    // Every x of the interval is positive: x0 = s - M >= 0.
    TMpz kn(S.KN), s;
    mpz_sqrt(s, kn);
    ASSERT_GE(mpz_cmp_ui(s, S.HalfWidth), 0);

    std::vector<uint8_t> Covered(S.FBCount + 1, 0);
    std::vector<std::vector<uint32_t>> Original(S.RowCount + 1);
    for (int32_t r = 1; r <= S.RowCount; ++r) {
        const TRelationRow& Row = S.Rows[r];
        SCOPED_TRACE("row " + std::to_string(r) + " at " + std::to_string(Row.Pos));
        ASSERT_NE(Row.Bits, nullptr);
        EXPECT_EQ(Row.History, nullptr);
        ASSERT_GE(Row.Pos, 1u);
        ASSERT_LE(Row.Pos, 2 * S.HalfWidth);
        ASSERT_LE(Row.PartnerPos, 2 * S.HalfWidth);
        std::vector<int> Parity(S.FBCount + 1, 0);
        TMpz q1, q2, Product;
        QAt(q1, S.KN, S.HalfWidth, Row.Pos);
        ASSERT_EQ(mpz_sgn(q1) < 0, Row.Pos <= S.HalfWidth);
        mpz_set(Product, q1);
        mpz_abs(q1, q1);
        Factor(q1, Parity);
        if (Row.PartnerPos != 0) {
            ASSERT_NE(Row.PartnerPos, Row.Pos);
            QAt(q2, S.KN, S.HalfWidth, Row.PartnerPos);
            mpz_mul(Product, Product, q2);
            mpz_abs(q2, q2);
            Factor(q2, Parity);
            // One cofactor on both sides, not above the first bound.
            EXPECT_EQ(mpz_cmp(q1, q2), 0);
            EXPECT_GT(mpz_cmp_ui(q1, 1), 0);
            const uint64_t pmax = S.FBPrimes[S.FBCount];
            EXPECT_LE(mpz_cmp_ui(q1, pmax * pmax), 0);
        } else {
            EXPECT_EQ(mpz_cmp_ui(q1, 1), 0) << "full relation with cofactor";
        }
        Parity[0] = mpz_sgn(Product) < 0;
        for (unsigned c = 0; c <= S.FBCount; ++c) {
            ASSERT_EQ(int(RowBit(Row.Bits, c)), Parity[c]) << "column " << c;
            Covered[c] |= c > 0 && Parity[c];
        }
        for (unsigned c = S.FBCount + 1; c < 32u * S.RowWords; ++c) {
            ASSERT_FALSE(RowBit(Row.Bits, c));
        }
        Original[r].assign(Row.Bits, Row.Bits + S.RowWords);
    }
    if (!S.FBAllCovered) {
        EXPECT_EQ(std::count(Covered.begin(), Covered.end(), 1), S.FBCoveredCount);
        for (unsigned c = 1; c <= S.FBCount; ++c) {
            EXPECT_EQ(Covered[c], S.FBCovered[c]) << "column " << c;
        }
    } else {
        EXPECT_EQ(S.FBCoveredCount, S.FBCount);
    }

    // Elimination: every dependency is a square product of Q values.
    const int32_t Relations = S.RowCount;
    Eliminate(S, Host);
    EXPECT_EQ(Host.ProgressPosition, Host.ProgressMax);
    EXPECT_EQ(Host.ProgressMax, S.FBCount + 1);
    if (StoppedByRule) {
        EXPECT_GE(S.DepCount, 3);
    }
    int WithHistory = 0;
    for (int32_t r = 1; r <= Relations; ++r) {
        EXPECT_EQ(S.Rows[r].Bits, nullptr);
        const uint32_t* H = S.Rows[r].History;
        if (H == nullptr) {
            continue;
        }
        ++WithHistory;
        EXPECT_TRUE((H[(r - 1) / 32] >> ((r - 1) % 32)) & 1) << "own bit of row " << r;
        TMpz Product, q;
        mpz_set_ui(Product, 1);
        std::vector<uint32_t> Sum(S.RowWords, 0);
        for (int32_t j = 1; j <= Relations; ++j) {
            if (((H[(j - 1) / 32] >> ((j - 1) % 32)) & 1) == 0) {
                continue;
            }
            for (unsigned w = 0; w < S.RowWords; ++w) {
                Sum[w] ^= Original[j][w];
            }
            for (const TPosition Position : {S.Rows[j].Pos, S.Rows[j].PartnerPos}) {
                if (Position != 0) {
                    QAt(q, S.KN, S.HalfWidth, Position);
                    mpz_mul(Product, Product, q);
                }
            }
        }
        EXPECT_TRUE(std::all_of(Sum.begin(), Sum.end(), [](uint32_t w) { return w == 0; }));
        EXPECT_GT(mpz_sgn(Product), 0) << "dependency " << r;
        EXPECT_TRUE(mpz_perfect_square_p(Product)) << "dependency " << r;
    }
    EXPECT_LE(WithHistory, S.DepCount);
}

INSTANTIATE_TEST_SUITE_P(Sieve, RelationTest, ::testing::ValuesIn(SieveCases),
                         NameBy([](const TSieveCase& C) {
                             return NumberCaseName(C.N, C.Size, "", 0);
                         }));

// ---------------------------------------------------------------------------
// A partner's row: its sign comes from its position alone, x = floor(sqrt(kN))
// (position M, the last entry of the first lower block) being on the
// negative side, x + 1 on the positive one.

class PartnerTest : public TEngineFixture {};

TEST_F(PartnerTest, ColumnsAndSignOfThePartner) {
    Prepare("1000000016000000063");
    BuildFactorBase(S, Host, QSAutoBaseSize(Bits));
    SieveSetUp(S);
    const uint32_t M = S.HalfWidth;
    for (const uint32_t Position : {1u, M - 1, M, M + 1, M + 2, 2 * M}) {
        TMpz q;
        QAt(q, S.KN, M, Position);
        ASSERT_EQ(mpz_sgn(q) < 0, Position <= M);
        std::vector<int> Parity(S.FBCount + 1, 0);
        Parity[0] = mpz_sgn(q) < 0;
        Parity[3] = 1;
        mpz_abs(q, q);
        Parity[1] = static_cast<int>(mpz_scan1(q, 0) & 1);
        mpz_tdiv_q_2exp(q, q, mpz_scan1(q, 0));
        for (unsigned j = 2; j <= S.FBCount; ++j) {
            while (mpz_divisible_ui_p(q, S.FBPrimes[j])) {
                mpz_divexact_ui(q, q, S.FBPrimes[j]);
                Parity[j] ^= 1;
            }
        }
        // What the base leaves of |Q|, as the candidate that shares it
        // would pass it, when it fits; and without it.
        const uint32_t Left = mpz_fits_uint_p(q) ? static_cast<uint32_t>(mpz_get_ui(q)) : 0;
        for (const uint32_t Cofactor : {0u, Left}) {
            SCOPED_TRACE("position " + std::to_string(Position) + ", cofactor " +
                         std::to_string(Cofactor));
            ClearRow(S);
            SetColumn(S, 3);  // columns already set are toggled, not overwritten
            CombinePartial(S, Position, Cofactor);
            EXPECT_EQ(S.Rows[S.RowCount].PartnerPos, Position);
            for (unsigned c = 0; c <= S.FBCount; ++c) {
                ASSERT_EQ(int(RowBit(S.Rows[S.RowCount].Bits, c)), Parity[c]) << "column " << c;
            }
        }
    }
    SieveRelease(S);
}

// ---------------------------------------------------------------------------
// The table of large primes

class LargePrimeTest : public TEngineFixture {
protected:
    void SetUp() override {
        // A base whose largest prime is 101: the first bound is 10201.
        S.FBPrimes = {0, 2, 3, 101};
        S.FBCount = 3;
    }
    std::vector<uint32_t> Keys() const {
        std::vector<uint32_t> K;
        for (const auto& [Key, Position] : LargePrimeEntries(S.LP)) {
            K.push_back(Key);
        }
        return K;
    }
    uint32_t PositionOf(uint32_t Key) const {
        for (const auto& [k, Position] : LargePrimeEntries(S.LP)) {
            if (k == Key) {
                return Position;
            }
        }
        return 0;
    }
};

TEST_F(LargePrimeTest, InsertionAndPartners) {
    InitLargePrimes(S.LP, 8, 10201);
    EXPECT_EQ(S.LP.Bound, 10201u);
    const uint32_t Inserted[][2] = {{500, 11}, {200, 12}, {900, 13}, {300, 14}};
    for (const auto& kp : Inserted) {
        EXPECT_EQ(FindLargePrime(S.LP, kp[0], kp[1]), 0u);
    }
    EXPECT_EQ(Keys(), (std::vector<uint32_t>{200, 300, 500, 900}));
    // The second and the third candidate with one large prime both find the
    // first one's position, and the table does not change.
    for (const uint32_t Later : {40u, 41u}) {
        EXPECT_EQ(FindLargePrime(S.LP, 500, Later), 11u);
    }
    EXPECT_EQ(S.LP.Count, 4u);
    EXPECT_EQ(S.LP.Inserted, 4u);
    EXPECT_EQ(S.LP.Bound, 10201u);
    EXPECT_EQ(PositionOf(200), 12u);
    EXPECT_EQ(PositionOf(900), 13u);
}

TEST_F(LargePrimeTest, FullTable) {
    InitLargePrimes(S.LP, 4, 10201);
    for (const uint32_t Key : {700u, 100u, 400u}) {
        FindLargePrime(S.LP, Key, Key + 1);
    }
    EXPECT_EQ(S.LP.Bound, 10201u);
    FindLargePrime(S.LP, 1000, 1001);  // the table fills: the bound falls to its largest key
    EXPECT_EQ(S.LP.Count, 4u);
    EXPECT_EQ(S.LP.Bound, 1000u);

    // Above every key: not stored, nothing changes.
    EXPECT_EQ(FindLargePrime(S.LP, 5000, 5001), 0u);
    EXPECT_EQ(Keys(), (std::vector<uint32_t>{100, 400, 700, 1000}));
    EXPECT_EQ(S.LP.Bound, 1000u);

    // Below the largest key: stored, the largest dropped, the bound lowered.
    EXPECT_EQ(FindLargePrime(S.LP, 550, 551), 0u);
    EXPECT_EQ(Keys(), (std::vector<uint32_t>{100, 400, 550, 700}));
    EXPECT_EQ(S.LP.Bound, 700u);
    EXPECT_EQ(PositionOf(550), 551u);
    EXPECT_EQ(PositionOf(700), 701u);
    EXPECT_EQ(FindLargePrime(S.LP, 1000, 9), 0u);  // gone: a newcomer again, above every key

    // Below every key.
    EXPECT_EQ(FindLargePrime(S.LP, 50, 51), 0u);
    EXPECT_EQ(Keys(), (std::vector<uint32_t>{50, 100, 400, 550}));
    EXPECT_EQ(S.LP.Bound, 550u);
    EXPECT_EQ(S.LP.Inserted, 6u);

    FreeLargePrimes(S.LP);
    EXPECT_EQ(S.LP.Size, 0u);
    EXPECT_EQ(S.LP.Count, 0u);
    EXPECT_EQ(S.LP.Bound, 0u);
}

// The table against one kept as a sorted array with insertion by moving,
// on long random sequences that fill it many times over: the same answers,
// the same entries and the same bound after every call. Keys drawn from a
// narrow range collide in the hash and repeat often.
TEST_F(LargePrimeTest, SameAsASortedTable) {
    std::mt19937 Random(2024);
    for (const uint32_t Capacity : {1u, 7u, 64u, 2048u}) {
        for (const uint32_t Range : {50u, 5000u, 4000000000u}) {
            SCOPED_TRACE("capacity " + std::to_string(Capacity) + ", keys below " +
                         std::to_string(Range));
            InitLargePrimes(S.LP, Capacity, 4294836225u);
            std::vector<std::pair<uint32_t, TPosition>> Sorted;
            uint32_t Bound = 4294836225u;
            for (uint32_t Call = 1; Call <= 20 * Capacity + 200; ++Call) {
                const uint32_t Key = 2 + Random() % Range;
                if (Key > Bound) {
                    continue;  // what the caller does with a cofactor above the bound
                }
                const auto It = std::lower_bound(Sorted.begin(), Sorted.end(),
                                                 std::make_pair(Key, TPosition(0)));
                TPosition Want = 0;
                if (It != Sorted.end() && It->first == Key) {
                    Want = It->second;
                } else if (Sorted.size() < Capacity || It != Sorted.end()) {
                    Sorted.insert(It, {Key, Call});
                    if (Sorted.size() > Capacity) {
                        Sorted.pop_back();
                    }
                    if (Sorted.size() == Capacity) {
                        Bound = Sorted.back().first;
                    }
                }
                ASSERT_EQ(FindLargePrime(S.LP, Key, Call), Want) << "call " << Call;
                ASSERT_EQ(S.LP.Bound, Bound) << "call " << Call;
            }
            EXPECT_EQ(LargePrimeEntries(S.LP), Sorted);
            EXPECT_EQ(S.LP.Count, Sorted.size());
        }
    }
}

// ---------------------------------------------------------------------------
// Coverage and the row store

TEST_F(LargePrimeTest, CoverageCountsEachColumnOnce) {
    S.FBCovered.assign(4, 0);
    InitMatrix(S, S.FBCount);
    PushRow(S);
    SetColumn(S, 0);  // the sign is never a covered column
    SetColumn(S, 2);
    UpdateCoverage(S, 2);
    EXPECT_EQ(S.FBCoveredCount, 1);
    ClearRow(S);
    SetColumn(S, 2);
    SetColumn(S, 3);
    UpdateCoverage(S, 2);  // columns past the last one are not looked at
    EXPECT_EQ(S.FBCoveredCount, 1);
    UpdateCoverage(S, 3);
    EXPECT_EQ(S.FBCoveredCount, 2);
    SetColumn(S, 1);
    UpdateCoverage(S, 3);
    EXPECT_EQ(S.FBCoveredCount, 3);
    EXPECT_TRUE(S.FBAllCovered);
}

TEST_F(LargePrimeTest, StoreHoldsNoMoreThanItsRecords) {
    InitMatrix(S, S.FBCount);
    EXPECT_EQ(S.Rows.size(), 10u);
    EXPECT_EQ(S.RowCapacity, 9);
    EXPECT_EQ(S.RowWords, 1);
    for (int i = 0; i < 9; ++i) {
        PushRow(S);
    }
    EXPECT_THROW(PushRow(S), EQS);
    PopRow(S);
    EXPECT_EQ(S.RowCount, 8);
    EXPECT_EQ(S.Rows[9].Bits, nullptr);
    FreeMatrix(S);
    EXPECT_EQ(S.RowCount, 0);
    EXPECT_TRUE(S.Rows.empty());
}

}  // namespace
