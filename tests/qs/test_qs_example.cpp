// SPDX-License-Identifier: GPL-3.0-or-later
// The worked example N = 1 000 000 016 000 000 063 = 1 000 000 007 * 1 000 000 009,
// figure for figure through the factor base and the sieve's set-up, then
// the whole run.
#include <algorithm>
#include <cmath>

#include "arith/primes.h"
#include "tests/qs/qs_test_util.h"
#include "tests/test_names.h"

using namespace qs::detail;
using namespace qs::test;

namespace {

const char* const ExampleN = "1000000016000000063";

class ExampleTest : public TEngineFixture {
protected:
    void SetUp() override { Prepare(ExampleN); }

    unsigned IndexOf(uint16_t p) const {
        for (unsigned i = 1; i <= S.FBCount; ++i) {
            if (S.FBPrimes[i] == p) {
                return i;
            }
        }
        return 0;
    }
};

TEST_F(ExampleTest, ParametersAndMultiplier) {
    EXPECT_EQ(Bits, 60);
    EXPECT_EQ(S.Multiplier, 7);
    EXPECT_EQ(Dec(S.KN), "7000000112000000441");
    EXPECT_EQ(QSAutoBaseSize(Bits), 250);
    EXPECT_EQ(S.BlockPairs, 31);
    EXPECT_EQ(S.HalfWidth, 1015746u);
    EXPECT_EQ(QSThresholdFactor(Bits), 0.875L);
}

TEST_F(ExampleTest, FactorBase) {
    BuildFactorBase(S, Host, 250);
    ASSERT_EQ(S.FBCount, 250);
    const std::vector<uint16_t> First = {2, 5, 17, 41, 67, 73, 79, 83, 97, 107, 109, 113};
    EXPECT_TRUE(std::equal(First.begin(), First.end(), S.FBPrimes.begin() + 1));
    EXPECT_EQ(S.FBPrimes[250], 3911);
    EXPECT_EQ(S.FBRoots[1], 0);
    const uint64_t kn = 7000000112000000441ull;
    for (unsigned i = 2; i <= S.FBCount; ++i) {
        const uint64_t p = S.FBPrimes[i], r = S.FBRoots[i];
        ASSERT_GT(r, 0u);
        ASSERT_LT(r, p);
        EXPECT_EQ(r * r % p, kn % p) << "p = " << p;
    }
    // "0", "1", every 64th root, then the count.
    EXPECT_EQ(Host.BaseTexts, (std::vector<uint32_t>{0, 1, 64, 128, 192, 250}));
    EXPECT_EQ(S.FBCoveredCount, 0);
    EXPECT_FALSE(S.FBAllCovered);
}

TEST(FactorBaseRootTest, TheLibrarysRootForEveryPrimeOfTheTable) {
    // The same one of the two roots as NumSqrtMod, for every odd prime below
    // 65536 (both kinds, p = 3 and p = 1 modulo 4, and high powers of 2 in
    // p - 1 such as 40961 and 61441), over a spread of residues.
    AmvInit();
    TNumberHolder A, P;
    for (int j = 1; j < PrimeCount; ++j) {
        const uint16_t p = PrimeTable[j];
        const uint32_t Step = std::max<uint32_t>(1, p / 40);
        for (uint32_t a = 1; a < p; a += Step) {
            if (CardJacobi(a, p) != 1) {
                continue;
            }
            NumSetWord(static_cast<uint16_t>(a), A);
            NumSetWord(p, P);
            NumSqrtMod(A, P);
            ASSERT_EQ(WordSqrtMod(static_cast<uint16_t>(a), p), NumGetHalf(A, 0))
                << a << " modulo " << p;
        }
    }
}

TEST_F(ExampleTest, EveryQualifyingPrime) {
    BuildFactorBase(S, Host, 3400);
    EXPECT_EQ(S.FBCount - 1, 3275);
    // The arrays keep the size asked for; the entries past the base are 0.
    EXPECT_EQ(S.FBPrimes.size(), 3401u);
    EXPECT_EQ(S.FBPrimes[S.FBCount + 1], 0);
    EXPECT_EQ(S.FBCount, 3276);
}

TEST_F(ExampleTest, SieveSetUp) {
    BuildFactorBase(S, Host, 250);
    EXPECT_EQ(S.ThresholdFactor, 0.875L);
    SieveSetUp(S);
    EXPECT_EQ(Dec(S.Root), "2645751332");  // s
    EXPECT_EQ(Dec(S.X0), "2644735586");    // x0
    EXPECT_FALSE(S.SieveInfo.Parity);
    EXPECT_EQ(S.SieveInfo.LPCapacity, 2048u);
    EXPECT_EQ(S.LP.Size, 2048u);
    EXPECT_EQ(S.LP.Bound, 3911u * 3911u);
    EXPECT_EQ(S.SieveInfo.E1, 53);
    EXPECT_EQ(S.SieveInfo.MBits, 33);
    EXPECT_NEAR(static_cast<double>(S.SieveInfo.Scale), 668.975, 0.0005);
    EXPECT_EQ(S.SieveInfo.O, 15302);
    EXPECT_EQ(S.SieveInfo.Threshold, 16859);
    EXPECT_EQ(S.FBLogs[1], 1391);
    EXPECT_EQ(S.FBLogs[IndexOf(5)], 1077);
    EXPECT_EQ(S.FBLogs[IndexOf(17)], 1895);
    const struct { uint16_t p, a, b; } Starts[] = {{5, 5, 3}, {17, 10, 6}, {41, 8, 33}};
    for (const auto& s : Starts) {
        const unsigned i = IndexOf(s.p);
        ASSERT_NE(i, 0u);
        const std::pair<uint16_t, uint16_t> Got = std::minmax(S.FBStart1[i], S.FBStart2[i]);
        const std::pair<uint16_t, uint16_t> Want = std::minmax(s.a, s.b);
        EXPECT_EQ(Got, Want) << "p = " << s.p;
    }
    // One empty current row in the store.
    EXPECT_EQ(S.RowCount, 1);
    EXPECT_EQ(S.ColCount, 251);
    EXPECT_EQ(S.RowWords, 8);
}

// Every entry of the first upper and first lower block holds the sum of the
// logs of the primes that divide its Q(x) (8 for 2, when x is odd), for an
// even and an odd x0. Q is computed here in 128 bits from x0 and kN alone.
// For the next blocks, and with the largest bases (primes up to 65521,
// hitting a block four, two, one or no times), the sums are rebuilt prime
// by prime from x0 and the roots, each root's x found by its own
// arithmetic.
struct TSumCase {
    const char* N;
    uint16_t Size;  // 0: automatic
};

class SieveSumTest : public TEngineFixture, public ::testing::WithParamInterface<TSumCase> {
protected:
    // The expected sums of the block at Offset, entry by entry.
    std::vector<uint32_t> EntryByEntry(__int128 x0, __int128 kn, uint32_t Offset) const {
        std::vector<uint32_t> Sums(QSBlockSize, 0);
        for (uint32_t e = 0; e < QSBlockSize; ++e) {
            const __int128 x = x0 + Offset + e + 1;
            const __int128 q = x * x - kn;
            EXPECT_EQ(q % 8 == 0, (x & 1) == 1);
            Sums[e] = (x & 1) ? S.FBLogs[1] : 0;
            for (unsigned i = 2; i <= S.FBCount; ++i) {
                if (q % S.FBPrimes[i] == 0) {
                    Sums[e] += S.FBLogs[i];
                }
            }
        }
        return Sums;
    }
    std::vector<uint32_t> PrimeByPrime(__int128 x0, uint32_t Offset) const {
        std::vector<uint32_t> Sums(QSBlockSize, 0);
        const __int128 First = x0 + Offset + 1;  // the x of entry 0
        for (uint32_t e = 0; e < QSBlockSize; ++e) {
            Sums[e] = ((First + e) & 1) ? S.FBLogs[1] : 0;
        }
        for (unsigned i = 2; i <= S.FBCount; ++i) {
            const uint32_t p = S.FBPrimes[i];
            const uint32_t d = static_cast<uint32_t>(First % p);
            for (const uint32_t r : {uint32_t(S.FBRoots[i]), p - S.FBRoots[i]}) {
                for (uint32_t e = (r + p - d) % p; e < QSBlockSize; e += p) {
                    Sums[e] += S.FBLogs[i];
                }
            }
        }
        return Sums;
    }
};

TEST_P(SieveSumTest, EveryEntry) {
    Prepare(GetParam().N);
    BuildFactorBase(S, Host, QSSettleBaseSize(GetParam().Size, Bits));
    SieveSetUp(S);
    const __int128 kn = static_cast<__int128>(NumToU128(S.KN));
    const __int128 x0 = static_cast<__int128>(NumToU128(S.X0));
    EXPECT_EQ(S.SieveInfo.Parity, static_cast<bool>(x0 & 1));
    TBlockSieve Block(S);
    const uint16_t* SieveArray = Block.Buffer.data();
    // The first three pairs in the sieve's order, so that the later blocks
    // of each half take their hit tables from the block before.
    for (uint32_t Index = 0; Index < std::min(6u, BlockCount(S)); ++Index) {
        const uint32_t Offset = BlockAt(S, Index).Offset;
        SieveBlock(S, Block, Offset);
        const std::vector<uint32_t> Want = GetParam().Size == 0 && Index < 2
                                               ? EntryByEntry(x0, kn, Offset)
                                               : PrimeByPrime(x0, Offset);
        for (uint32_t e = 0; e < QSBlockSize; ++e) {
            ASSERT_EQ(SieveArray[e], Want[e]) << "offset " << Offset << " entry " << e;
        }
    }
    // The padding past the block is left clear.
    for (uint32_t e = QSBlockSize; e < QSBlockSize + BlockPadding; ++e) {
        EXPECT_EQ(SieveArray[e], 0) << "padding entry " << e;
    }
    SieveRelease(S);
    EXPECT_EQ(S.LP.Size, 0u);
    EXPECT_TRUE(S.FBLogs.empty());
}

// x0 even: the example, a 62-bit number whose half width was lowered, a
// 33-bit one whose only pair covers the whole interval; x0 odd: 33 and 39
// bits; then the largest bases, x0 even and odd.
INSTANTIATE_TEST_SUITE_P(
    Blocks, SieveSumTest,
    ::testing::Values(TSumCase{ExampleN, 0}, TSumCase{"4028644805931522169", 0},
                      TSumCase{"8458239761", 0}, TSumCase{"6618078821", 0},
                      TSumCase{"500256904471", 0}, TSumCase{ExampleN, 3400},
                      TSumCase{"500256904471", 3400}),
    NameBy([](const TSumCase& C) { return NumberCaseName(C.N, C.Size, "", 0); }));

TEST(ExampleRun, Factors) {
    AmvInit();
    TNumberHolder N, P, Q;
    NumFromStr(ExampleN, N);
    NumSetWord(0, P);
    NumSetWord(0, Q);
    TRecordingHost Host;
    int32_t Duration = 0;
    TQSEngine Engine;
    ASSERT_EQ(Engine.Run(N, P, Q, Duration, Host), TEngineOutcome::Found);
    const TQSRunStats& Stats = Engine.Stats();
    EXPECT_EQ(Engine.SettledBaseSize(), 250);
    EXPECT_EQ(Stats.Multiplier, 7);
    EXPECT_EQ(Stats.Threshold, 16859);
    std::string p, q;
    NumToStr(P, 0, p);
    NumToStr(Q, 0, q);
    EXPECT_TRUE((p == "1000000007" && q == "1000000009") ||
                (p == "1000000009" && q == "1000000007"))
        << p << " " << q;
    EXPECT_EQ(Host.Phases, (std::vector<int>{0, 10, 1, 11, 2, 12, 3, 13}));
    EXPECT_EQ(Duration, Stats.PhaseMs[0] + Stats.PhaseMs[1] + Stats.PhaseMs[2] + Stats.PhaseMs[3]);
}

}  // namespace
