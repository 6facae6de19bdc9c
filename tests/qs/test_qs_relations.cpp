// Every relation that the sieve records, checked independently with GMP:
// x^2 - kN rebuilt from the row's positions, factored over the base and
// compared with the row's bits; then every dependency that the elimination
// leaves is checked to be a product of Q values that is a square.
#include <algorithm>

#include "qs_test_util.h"

using namespace Kvtqs;
using namespace qstest;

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
        for (unsigned j = 2; j <= FBCount; ++j) {
            while (mpz_divisible_ui_p(V, FBPrimes[j])) {
                mpz_divexact_ui(V, V, FBPrimes[j]);
                Parity[j] ^= 1;
            }
        }
    }
};

TEST_P(RelationTest, RowsAndDependencies) {
    Prepare(GetParam().N);
    BuildFactorBase(Host, QSSettleBaseSize(GetParam().Size, Bits));
    Sieve(Host, QSThresholdFactor(Bits));
    ASSERT_GT(RowCount, 0);
    ASSERT_LE(RowCount, int32_t(FBCoveredCount) + 4);
    const bool StoppedByRule = RowCount == int32_t(FBCoveredCount) + 4;
    if (GetParam().Size == 0) {
        EXPECT_TRUE(StoppedByRule);
    }
    if (!StoppedByRule) {
        EXPECT_EQ(Stats.BlocksSieved, 2u * BlockPairs);
    }
    // The sieve's phase arrays and table are gone; the store stays.
    EXPECT_EQ(SieveArray, nullptr);
    EXPECT_EQ(LPSize, 0u);
    EXPECT_EQ(Host.LastDelta, int32_t(FBCoveredCount) + 4 - RowCount);

    // Every x of the interval is positive: x0 = s - M >= 0.
    TMpz kn(KN), s;
    mpz_sqrt(s, kn);
    ASSERT_GE(mpz_cmp_ui(s, HalfWidth), 0);

    std::vector<uint8_t> Covered(FBCount + 1, 0);
    std::vector<std::vector<uint32_t>> Original(RowCount + 1);
    for (int32_t r = 1; r <= RowCount; ++r) {
        const TRelationRow& Row = Rows[r];
        SCOPED_TRACE("row " + std::to_string(r) + " at " + std::to_string(Row.Pos));
        ASSERT_NE(Row.Bits, nullptr);
        EXPECT_EQ(Row.History, nullptr);
        ASSERT_GE(Row.Pos, 1u);
        ASSERT_LE(Row.Pos, 2 * HalfWidth);
        ASSERT_LE(Row.PartnerPos, 2 * HalfWidth);
        std::vector<int> Parity(FBCount + 1, 0);
        TMpz q1, q2, Product;
        QAt(q1, KN, HalfWidth, Row.Pos);
        ASSERT_EQ(mpz_sgn(q1) < 0, Row.Pos <= HalfWidth);
        mpz_set(Product, q1);
        mpz_abs(q1, q1);
        Factor(q1, Parity);
        if (Row.PartnerPos != 0) {
            ASSERT_NE(Row.PartnerPos, Row.Pos);
            QAt(q2, KN, HalfWidth, Row.PartnerPos);
            mpz_mul(Product, Product, q2);
            mpz_abs(q2, q2);
            Factor(q2, Parity);
            // One cofactor on both sides, not above the first bound.
            EXPECT_EQ(mpz_cmp(q1, q2), 0);
            EXPECT_GT(mpz_cmp_ui(q1, 1), 0);
            const uint64_t pmax = FBPrimes[FBCount];
            EXPECT_LE(mpz_cmp_ui(q1, pmax * pmax), 0);
        } else {
            EXPECT_EQ(mpz_cmp_ui(q1, 1), 0) << "full relation with cofactor";
        }
        Parity[0] = mpz_sgn(Product) < 0;
        for (unsigned c = 0; c <= FBCount; ++c) {
            ASSERT_EQ(int(RowBit(Row.Bits, c)), Parity[c]) << "column " << c;
            Covered[c] |= c > 0 && Parity[c];
        }
        for (unsigned c = FBCount + 1; c < 32u * RowWords; ++c) {
            ASSERT_FALSE(RowBit(Row.Bits, c));
        }
        Original[r].assign(Row.Bits, Row.Bits + RowWords);
    }
    if (!FBAllCovered) {
        EXPECT_EQ(std::count(Covered.begin(), Covered.end(), 1), FBCoveredCount);
        for (unsigned c = 1; c <= FBCount; ++c) {
            EXPECT_EQ(Covered[c], FBCovered[c]) << "column " << c;
        }
    } else {
        EXPECT_EQ(FBCoveredCount, FBCount);
    }

    // Elimination: every dependency is a square product of Q values.
    const int32_t Relations = RowCount;
    Eliminate(Host);
    EXPECT_EQ(Host.ProgressPosition, Host.ProgressMax);
    EXPECT_EQ(Host.ProgressMax, FBCount + 1);
    if (StoppedByRule) {
        EXPECT_GE(DepCount, 3);
    }
    int WithHistory = 0;
    for (int32_t r = 1; r <= Relations; ++r) {
        EXPECT_EQ(Rows[r].Bits, nullptr);
        const uint32_t* H = Rows[r].History;
        if (H == nullptr) {
            continue;
        }
        ++WithHistory;
        EXPECT_TRUE((H[(r - 1) / 32] >> ((r - 1) % 32)) & 1) << "own bit of row " << r;
        TMpz Product, q;
        mpz_set_ui(Product, 1);
        std::vector<uint32_t> Sum(RowWords, 0);
        for (int32_t j = 1; j <= Relations; ++j) {
            if (((H[(j - 1) / 32] >> ((j - 1) % 32)) & 1) == 0) {
                continue;
            }
            for (unsigned w = 0; w < RowWords; ++w) {
                Sum[w] ^= Original[j][w];
            }
            for (const uint32_t Position : {Rows[j].Pos, Rows[j].PartnerPos}) {
                if (Position != 0) {
                    QAt(q, KN, HalfWidth, Position);
                    mpz_mul(Product, Product, q);
                }
            }
        }
        EXPECT_TRUE(std::all_of(Sum.begin(), Sum.end(), [](uint32_t w) { return w == 0; }));
        EXPECT_GT(mpz_sgn(Product), 0) << "dependency " << r;
        EXPECT_TRUE(mpz_perfect_square_p(Product)) << "dependency " << r;
    }
    EXPECT_LE(WithHistory, DepCount);
}

INSTANTIATE_TEST_SUITE_P(Sieve, RelationTest, ::testing::ValuesIn(SieveCases));

// ---------------------------------------------------------------------------
// A partner's row: its sign comes from its position alone, x = floor(sqrt(kN))
// (position M, the last entry of the first lower block) being on the
// negative side, x + 1 on the positive one.

class PartnerTest : public TEngineFixture {};

TEST_F(PartnerTest, ColumnsAndSignOfThePartner) {
    Prepare("1000000016000000063");
    BuildFactorBase(Host, QSAutoBaseSize(Bits));
    SieveSetUp(QSThresholdFactor(Bits));
    const uint32_t M = HalfWidth;
    for (const uint32_t Position : {1u, M - 1, M, M + 1, M + 2, 2 * M}) {
        SCOPED_TRACE("position " + std::to_string(Position));
        ClearRow();
        SetColumn(3);  // columns already set are toggled, not overwritten
        CombinePartial(Position);
        EXPECT_EQ(Rows[RowCount].PartnerPos, Position);
        TMpz q;
        QAt(q, KN, M, Position);
        ASSERT_EQ(mpz_sgn(q) < 0, Position <= M);
        std::vector<int> Parity(FBCount + 1, 0);
        Parity[0] = mpz_sgn(q) < 0;
        Parity[3] = 1;
        mpz_abs(q, q);
        Parity[1] = static_cast<int>(mpz_scan1(q, 0) & 1);
        mpz_tdiv_q_2exp(q, q, mpz_scan1(q, 0));
        for (unsigned j = 2; j <= FBCount; ++j) {
            while (mpz_divisible_ui_p(q, FBPrimes[j])) {
                mpz_divexact_ui(q, q, FBPrimes[j]);
                Parity[j] ^= 1;
            }
        }
        for (unsigned c = 0; c <= FBCount; ++c) {
            ASSERT_EQ(int(RowBit(Rows[RowCount].Bits, c)), Parity[c]) << "column " << c;
        }
    }
    SieveRelease();
}

// ---------------------------------------------------------------------------
// The table of large primes

class LargePrimeTest : public TEngineFixture {
protected:
    void SetUp() override {
        // A base whose largest prime is 101: the first bound is 10201.
        FBPrimes = {0, 2, 3, 101};
        FBCount = 3;
    }
    std::vector<uint32_t> Keys() const {
        return std::vector<uint32_t>(LPKeys.begin() + 1, LPKeys.begin() + 1 + LPCount);
    }
};

TEST_F(LargePrimeTest, SortedInsertionAndPartners) {
    InitLargePrimes(8);
    EXPECT_EQ(LPBound, 10201u);
    const uint32_t Inserted[][2] = {{500, 11}, {200, 12}, {900, 13}, {300, 14}};
    for (const auto& kp : Inserted) {
        EXPECT_EQ(FindLargePrime(kp[0], kp[1]), 0u);
    }
    EXPECT_EQ(Keys(), (std::vector<uint32_t>{200, 300, 500, 900}));
    // The second and the third candidate with one large prime both find the
    // first one's position, and the table does not change.
    for (const uint32_t Later : {40u, 41u}) {
        const uint32_t idx = FindLargePrime(500, Later);
        ASSERT_EQ(idx, 3u);
        EXPECT_EQ(LPPositions[idx], 11u);
    }
    EXPECT_EQ(LPCount, 4u);
    EXPECT_EQ(LPBound, 10201u);
    EXPECT_EQ(LPPositions[1], 12u);
    EXPECT_EQ(LPPositions[4], 13u);
}

TEST_F(LargePrimeTest, FullTable) {
    InitLargePrimes(4);
    for (const uint32_t Key : {700u, 100u, 400u}) {
        FindLargePrime(Key, Key + 1);
    }
    EXPECT_EQ(LPBound, 10201u);
    FindLargePrime(1000, 1001);  // the table fills: the bound falls to its largest key
    EXPECT_EQ(LPCount, 4u);
    EXPECT_EQ(LPBound, 1000u);

    // Above every key: not stored, nothing changes.
    EXPECT_EQ(FindLargePrime(5000, 5001), 0u);
    EXPECT_EQ(Keys(), (std::vector<uint32_t>{100, 400, 700, 1000}));
    EXPECT_EQ(LPBound, 1000u);

    // Below the largest key: stored, the largest dropped, the bound lowered.
    EXPECT_EQ(FindLargePrime(550, 551), 0u);
    EXPECT_EQ(Keys(), (std::vector<uint32_t>{100, 400, 550, 700}));
    EXPECT_EQ(LPBound, 700u);
    EXPECT_EQ(LPPositions[3], 551u);
    EXPECT_EQ(LPPositions[4], 701u);

    // Below every key.
    EXPECT_EQ(FindLargePrime(50, 51), 0u);
    EXPECT_EQ(Keys(), (std::vector<uint32_t>{50, 100, 400, 550}));
    EXPECT_EQ(LPBound, 550u);

    FreeLargePrimes();
    EXPECT_EQ(LPSize, 0u);
    EXPECT_EQ(LPCount, 0u);
    EXPECT_EQ(LPBound, 0u);
}

// ---------------------------------------------------------------------------
// Coverage and the row store

TEST_F(LargePrimeTest, CoverageCountsEachColumnOnce) {
    FBCovered.assign(4, 0);
    InitMatrix(FBCount);
    PushRow();
    SetColumn(0);  // the sign is never a covered column
    SetColumn(2);
    UpdateCoverage(2);
    EXPECT_EQ(FBCoveredCount, 1);
    ClearRow();
    SetColumn(2);
    SetColumn(3);
    UpdateCoverage(2);  // columns past the last one are not looked at
    EXPECT_EQ(FBCoveredCount, 1);
    UpdateCoverage(3);
    EXPECT_EQ(FBCoveredCount, 2);
    SetColumn(1);
    UpdateCoverage(3);
    EXPECT_EQ(FBCoveredCount, 3);
    EXPECT_TRUE(FBAllCovered);
}

TEST_F(LargePrimeTest, StoreHoldsNoMoreThanItsRecords) {
    InitMatrix(FBCount);
    EXPECT_EQ(Rows.size(), 10u);
    EXPECT_EQ(RowCapacity, 9);
    EXPECT_EQ(RowWords, 1);
    for (int i = 0; i < 9; ++i) {
        PushRow();
    }
    EXPECT_THROW(PushRow(), EAmv);
    PopRow();
    EXPECT_EQ(RowCount, 8);
    EXPECT_EQ(Rows[9].Bits, nullptr);
    FreeMatrix();
    EXPECT_EQ(RowCount, 0);
    EXPECT_TRUE(Rows.empty());
}

}  // namespace
