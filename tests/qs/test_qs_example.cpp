// The worked example N = 1 000 000 016 000 000 063 = 1 000 000 007 * 1 000 000 009,
// figure for figure through the factor base and the sieve's set-up, then
// the whole run.
#include <algorithm>
#include <cmath>

#include "qs_test_util.h"

using namespace Kvtqs;
using namespace qstest;

namespace {

const char* const ExampleN = "1000000016000000063";

class ExampleTest : public TEngineFixture {
protected:
    void SetUp() override { Prepare(ExampleN); }

    unsigned IndexOf(uint16_t p) const {
        for (unsigned i = 1; i <= FBCount; ++i) {
            if (FBPrimes[i] == p) {
                return i;
            }
        }
        return 0;
    }
};

TEST_F(ExampleTest, ParametersAndMultiplier) {
    EXPECT_EQ(Bits, 60);
    EXPECT_EQ(FMultiplier, 7);
    EXPECT_EQ(Dec(KN), "7000000112000000441");
    EXPECT_EQ(QSAutoBaseSize(Bits), 250);
    EXPECT_EQ(BlockPairs, 31);
    EXPECT_EQ(HalfWidth, 1015746u);
    EXPECT_EQ(QSThresholdFactor(Bits), 0.875L);
}

TEST_F(ExampleTest, FactorBase) {
    BuildFactorBase(Host, 250);
    ASSERT_EQ(FBCount, 250);
    const std::vector<uint16_t> First = {2, 5, 17, 41, 67, 73, 79, 83, 97, 107, 109, 113};
    EXPECT_TRUE(std::equal(First.begin(), First.end(), FBPrimes.begin() + 1));
    EXPECT_EQ(FBPrimes[250], 3911);
    EXPECT_EQ(FBRoots[1], 0);
    const uint64_t kn = 7000000112000000441ull;
    for (unsigned i = 2; i <= FBCount; ++i) {
        const uint64_t p = FBPrimes[i], r = FBRoots[i];
        ASSERT_GT(r, 0u);
        ASSERT_LT(r, p);
        EXPECT_EQ(r * r % p, kn % p) << "p = " << p;
    }
    // "0", "1", every 64th root, then the count.
    EXPECT_EQ(Host.BaseTexts, (std::vector<uint32_t>{0, 1, 64, 128, 192, 250}));
    EXPECT_EQ(FBCoveredCount, 0);
    EXPECT_FALSE(FBAllCovered);
}

TEST_F(ExampleTest, EveryQualifyingPrime) {
    BuildFactorBase(Host, 3400);
    EXPECT_EQ(FBCount - 1, 3275);
    // The arrays keep the size asked for; the entries past the base are 0.
    EXPECT_EQ(FBPrimes.size(), 3401u);
    EXPECT_EQ(FBPrimes[FBCount + 1], 0);
    EXPECT_EQ(FBCount, 3276);
}

TEST_F(ExampleTest, SieveSetUp) {
    BuildFactorBase(Host, 250);
    SieveSetUp(0.875L);
    EXPECT_EQ(Dec(Work[1]), "2645751332");  // s
    EXPECT_EQ(Dec(Work[0]), "2644735586");  // x0
    EXPECT_FALSE(SieveInfo.Parity);
    EXPECT_EQ(SieveInfo.LPCapacity, 2048u);
    EXPECT_EQ(LPSize, 2048u);
    EXPECT_EQ(LPBound, 3911u * 3911u);
    EXPECT_EQ(SieveInfo.E1, 53);
    EXPECT_EQ(SieveInfo.MBits, 33);
    EXPECT_NEAR(static_cast<double>(SieveInfo.Scale), 668.975, 0.0005);
    EXPECT_EQ(SieveInfo.O, 15302);
    EXPECT_EQ(SieveInfo.Threshold, 16859);
    EXPECT_EQ(FBLogs[1], 1391);
    EXPECT_EQ(FBLogs[IndexOf(5)], 1077);
    EXPECT_EQ(FBLogs[IndexOf(17)], 1895);
    const struct { uint16_t p, a, b; } Starts[] = {{5, 5, 3}, {17, 10, 6}, {41, 8, 33}};
    for (const auto& s : Starts) {
        const unsigned i = IndexOf(s.p);
        ASSERT_NE(i, 0u);
        const std::pair<uint16_t, uint16_t> Got = std::minmax(FBStart1[i], FBStart2[i]);
        const std::pair<uint16_t, uint16_t> Want = std::minmax(s.a, s.b);
        EXPECT_EQ(Got, Want) << "p = " << s.p;
    }
    // One empty current row in the store.
    EXPECT_EQ(RowCount, 1);
    EXPECT_EQ(ColCount, 251);
    EXPECT_EQ(RowWords, 8);
}

// Every entry of the first upper and first lower block holds the sum of the
// logs of the primes that divide its Q(x) (8 for 2, when x is odd), for an
// even and an odd x0. Q is computed here in 128 bits from x0 and kN alone.
class SieveSumTest : public TEngineFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(SieveSumTest, EveryEntry) {
    Prepare(GetParam());
    BuildFactorBase(Host, QSAutoBaseSize(Bits));
    SieveSetUp(QSThresholdFactor(Bits));
    const __int128 kn = static_cast<__int128>(NumToU128(KN));
    const __int128 x0 = static_cast<__int128>(NumToU128(Work[0]));
    EXPECT_EQ(SieveInfo.Parity, static_cast<bool>(x0 & 1));
    for (const uint32_t Offset : {HalfWidth, HalfWidth - QSBlockSize}) {
        SieveBlock(SieveInfo.Parity, Offset, SieveArray);
        for (uint32_t e = 0; e < QSBlockSize; ++e) {
            const __int128 x = x0 + Offset + e + 1;
            const __int128 q = x * x - kn;
            uint32_t Expected = (x & 1) ? FBLogs[1] : 0;
            ASSERT_EQ(q % 8 == 0, (x & 1) == 1);
            for (unsigned i = 2; i <= FBCount; ++i) {
                if (q % FBPrimes[i] == 0) {
                    Expected += FBLogs[i];
                }
            }
            ASSERT_EQ(SieveArray[e], Expected) << "offset " << Offset << " entry " << e;
        }
    }
    SieveRelease();
    EXPECT_EQ(SieveArray, nullptr);
    EXPECT_EQ(LPSize, 0u);
}

// x0 even: the example, a 62-bit number whose half width was lowered, a
// 33-bit one whose only pair covers the whole interval; x0 odd: 33 and 39 bits.
INSTANTIATE_TEST_SUITE_P(Blocks, SieveSumTest,
                         ::testing::Values(ExampleN, "4028644805931522169", "8458239761",
                                           "6618078821", "500256904471"));

TEST(ExampleRun, Factors) {
    AmvInit();
    TNumberHolder N, P, Q;
    NumFromStr(ExampleN, N);
    NumSetWord(0, P);
    NumSetWord(0, Q);
    TRecordingHost Host;
    int32_t Duration = 0;
    const TQSRunResult R = QSRun(Host, N, 0, P, Q, Duration);
    ASSERT_EQ(R.Outcome, TQSOutcome::Completed);
    EXPECT_EQ(R.BaseSize, 250);
    EXPECT_EQ(R.Stats.Multiplier, 7);
    EXPECT_EQ(R.Stats.Threshold, 16859);
    std::string p, q;
    NumToStr(P, 0, p);
    NumToStr(Q, 0, q);
    EXPECT_TRUE((p == "1000000007" && q == "1000000009") ||
                (p == "1000000009" && q == "1000000007"))
        << p << " " << q;
    EXPECT_EQ(Host.Phases, (std::vector<int>{0, 10, 1, 11, 2, 12, 3, 13}));
    EXPECT_EQ(Duration,
              R.Stats.PhaseMs[0] + R.Stats.PhaseMs[1] + R.Stats.PhaseMs[2] + R.Stats.PhaseMs[3]);
    // The engine's state is gone after the run.
    EXPECT_EQ(Kvtqs::KN, nullptr);
    EXPECT_EQ(Kvtqs::FBCount, 0);
    EXPECT_EQ(Kvtqs::RowCount, 0);
    EXPECT_TRUE(Kvtqs::Rows.empty());
}

}  // namespace
