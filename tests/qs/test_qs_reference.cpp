// SPDX-License-Identifier: GPL-3.0-or-later
// The sieving phase against a slow reference built with GMP alone: its own
// factor base and roots, its own set-up, a plain block sieve and a plain
// scan that recomputes every candidate's |Q| exactly and divides it by the
// whole base in order, with its own table of large primes, coverage and
// stop rule. The engine's fast candidate test and 128-bit division must
// give exactly the same relations (positions, partner positions, bit rows,
// in the same order), the same progress calls and the same counts.
#include <gmp.h>

#include <algorithm>
#include <cmath>

#include "tests/qs/qs_test_util.h"

using namespace qs::detail;
using namespace qs::test;

namespace {

struct TRefRow {
    uint32_t Pos = 0;
    uint32_t PartnerPos = 0;
    std::vector<uint32_t> Bits;
    bool operator==(const TRefRow&) const = default;
};

struct TProgress {
    uint16_t Blocks;
    int32_t Delta;
    bool operator==(const TProgress&) const = default;
};

struct TRefResult {
    std::vector<uint16_t> Primes;  // 1-based, entry 0 unused
    uint32_t HalfWidth = 0;
    uint16_t Threshold = 0;
    std::vector<uint16_t> Logs;
    uint32_t Capacity = 0;
    std::vector<TRefRow> Rows;
    std::vector<TProgress> Progress;
    uint32_t Blocks = 0;
    uint32_t Candidates = 0;
    uint32_t Stored = 0;  // large primes put into the table
    uint16_t CoveredCount = 0;
};

// The reference, written from the description of the phase, one step after
// the other, with no shortcut.
class TReferenceSieve {
public:
    // Capacity: the size of the large-prime table, 0 for the run's own.
    TReferenceSieve(const char* Decimal, uint16_t Size, uint32_t Capacity) : N(Decimal) {
        const auto b = static_cast<uint16_t>(mpz_sizeinbase(N, 2));
        k = static_cast<uint16_t>(mpz_fdiv_ui(N, 8));
        mpz_mul_ui(kN, N, k);
        BuildBase(Size);
        SetUp(b, Capacity);
    }

    TRefResult Run() {
        uint32_t U = R.HalfWidth;
        int64_t L = int64_t(R.HalfWidth) - 32766;
        unsigned Pair = 0;
        uint16_t g = 0;
        for (uint32_t r = 0; r < Pairs; ++r) {
            SieveBlock(U);
            if (ScanBlock(false, U)) {
                break;
            }
            SieveBlock(static_cast<uint32_t>(L));
            if (ScanBlock(true, static_cast<uint32_t>(L))) {
                break;
            }
            U += 32766;
            L -= 32766;
            Pair = (Pair + 1) % 8;
            if (Pair == 0) {
                ++g;
                Progress(g);
            }
        }
        Progress(g);
        Current.Bits.clear();  // the empty current row is dropped
        R.CoveredCount = CoveredCount;
        return R;
    }

private:
    void BuildBase(uint16_t Size) {
        std::vector<bool> Composite(65536, false);
        R.Primes = {0, 2};
        for (unsigned p = 3; p < 65536 && R.Primes.size() - 1 < Size; p += 2) {
            if (Composite[p]) {
                continue;
            }
            for (unsigned m = p * p; m < 65536; m += 2 * p) {
                Composite[m] = true;
            }
            if (mpz_kronecker_ui(kN, p) == 1) {
                R.Primes.push_back(static_cast<uint16_t>(p));
            }
        }
        Count = static_cast<unsigned>(R.Primes.size() - 1);
        Roots.assign(Count + 1, 0);
        for (unsigned i = 2; i <= Count; ++i) {
            const uint64_t p = R.Primes[i];
            const uint64_t a = mpz_fdiv_ui(kN, p);
            uint64_t r = 1;
            while (r * r % p != a) {
                ++r;
            }
            Roots[i] = static_cast<uint32_t>(r);
        }
        Covered.assign(Count + 1, 0);
        Words = (Count + 1 + 31) / 32;
    }

    void SetUp(uint16_t b, uint32_t Capacity) {
        Pairs = b < 40 ? 1 : b < 48 ? 7 : b < 62 ? 31 : 65535;
        mpz_sqrt(s, kN);
        // The one case of a square root below the half width (62 bits,
        // k = 1): as few pairs as keep every x positive.
        if (mpz_cmp_ui(s, uint64_t(Pairs) * 32766) < 0) {
            Pairs = static_cast<uint32_t>(mpz_get_ui(s) / 32766);
        }
        R.HalfWidth = Pairs * 32766;
        mpz_sub_ui(x0, s, R.HalfWidth);
        Parity = mpz_odd_p(x0);

        const auto KNBits = mpz_sizeinbase(kN, 2);
        R.Capacity = KNBits < 106   ? 2048
                     : KNBits < 128 ? 4096
                     : KNBits < 136 ? 8192
                     : KNBits < 151 ? 16384
                     : KNBits < 163 ? 32768
                                    : 65536;
        if (Capacity != 0) {
            R.Capacity = Capacity;
        }
        Keys.clear();
        Positions.clear();
        Bound = uint32_t(R.Primes[Count]) * R.Primes[Count];

        TMpz t;
        mpz_add_ui(t, x0, 1);
        mpz_mul(t, t, t);
        mpz_sub(t, kN, t);
        const long double e1 = static_cast<long double>(mpz_sizeinbase(t, 2));
        const long double Scale = 24576.0L / (e1 * std::log(2.0L));
        mpz_sub_ui(t, s, 1);
        mpz_mul(t, t, t);
        mpz_sub(t, kN, t);
        const long double m = static_cast<long double>(mpz_sizeinbase(t, 2));
        const long double o = std::nearbyintl(Scale * m * std::log(2.0L));
        R.Threshold =
            static_cast<uint16_t>(std::nearbyintl((0.5714L * o + 0.4282L * 24576.0L) * Factor(b)));
        R.Logs.assign(Count + 1, 0);
        R.Logs[1] = static_cast<uint16_t>(std::nearbyintl(Scale * std::log(8.0L)));
        Start1.assign(Count + 1, 0);
        Start2.assign(Count + 1, 0);
        for (unsigned i = 2; i <= Count; ++i) {
            const uint32_t p = R.Primes[i];
            R.Logs[i] = static_cast<uint16_t>(std::nearbyintl(Scale * std::log((long double)p)));
            const uint32_t d = static_cast<uint32_t>(mpz_fdiv_ui(x0, p));
            const uint32_t r = Roots[i];
            Start1[i] = (r + p - d) % p == 0 ? p : (r + p - d) % p;
            Start2[i] = (2 * p - d - r) % p == 0 ? p : (2 * p - d - r) % p;
        }
        NewRow();
    }

    static long double Factor(uint16_t b) {
        return b <= 140 ? 0.875L : b <= 150 ? 0.85L : b <= 162 ? 0.825L : 0.815L;
    }

    void SieveBlock(uint32_t A) {
        Buffer.assign(32766, 0);
        for (uint32_t j = 0; j < 32766; ++j) {
            const bool xOdd = ((Parity ? 1u : 0u) + A + j + 1) % 2 == 1;
            Buffer[j] = xOdd ? R.Logs[1] : 0;
        }
        for (unsigned i = Count; i >= 2; --i) {
            const uint32_t p = R.Primes[i];
            const uint32_t d = A % p;
            for (const uint32_t Start : {Start1[i], Start2[i]}) {
                uint32_t k1 = p - d + Start;
                if (k1 > p) {
                    k1 -= p;
                }
                for (uint32_t j = k1 - 1; j <= 32765; j += p) {
                    Buffer[j] = static_cast<uint16_t>(Buffer[j] + R.Logs[i]);
                }
            }
        }
        ++R.Blocks;
    }

    bool ScanBlock(bool Lower, uint32_t A) {
        TMpz B, B2, Z, V, W;
        mpz_add_ui(B, x0, A);
        mpz_mul(B2, B, B);
        for (uint32_t i = 1; i <= 32766; ++i) {
            if (Buffer[i - 1] < R.Threshold) {
                continue;
            }
            ++R.Candidates;
            mpz_mul_2exp(Z, B, 1);
            mpz_add_ui(Z, Z, i);
            mpz_mul_ui(Z, Z, i);
            if (Lower) {
                mpz_sub(V, kN, B2);
                mpz_sub(V, V, Z);
            } else {
                mpz_add(V, B2, Z);
                mpz_sub(V, V, kN);
            }
            bool Recorded = false;
            if (mpz_even_p(V)) {
                const auto z = mpz_scan1(V, 0);
                mpz_tdiv_q_2exp(V, V, z);
                if (z % 2 == 1) {
                    Set(1);
                }
                if (mpz_cmp_ui(V, 1) == 0) {
                    if (Lower) {
                        Set(0);
                    }
                    if (Record(A + i, 1)) {
                        return true;
                    }
                    Recorded = true;
                }
            }
            for (unsigned j = 2; j <= Count && !Recorded; ++j) {
                mpz_set(W, V);
                bool Odd = false;
                while (mpz_tdiv_q_ui(W, W, R.Primes[j]) == 0) {
                    Odd = !Odd;
                    if (mpz_cmp_ui(W, 1) == 0) {
                        if (Lower) {
                            Set(0);
                        }
                        if (Odd) {
                            Set(j);
                        }
                        if (Record(A + i, static_cast<uint16_t>(j))) {
                            return true;
                        }
                        Recorded = true;
                        break;
                    }
                    mpz_set(V, W);
                }
                if (!Recorded && Odd) {
                    Set(j);
                }
            }
            if (Recorded) {
                continue;
            }
            if (mpz_cmp_ui(V, Bound) > 0) {
                Clear();
                continue;
            }
            const size_t idx = FindLargePrime(static_cast<uint32_t>(mpz_get_ui(V)), A + i);
            if (idx == 0) {
                Clear();
                continue;
            }
            CombinePartial(Positions[idx - 1]);
            if (Lower) {
                Toggle(0);
            }
            if (Record(A + i, static_cast<uint16_t>(Count))) {
                return true;
            }
        }
        return false;
    }

    void CombinePartial(uint32_t P) {
        Current.PartnerPos = P;
        TMpz x, V, W;
        mpz_add_ui(x, x0, P);
        mpz_mul(x, x, x);
        if (P <= R.HalfWidth) {
            Toggle(0);
            mpz_sub(V, kN, x);
        } else {
            mpz_sub(V, x, kN);
        }
        if (mpz_even_p(V)) {
            const auto z = mpz_scan1(V, 0);
            mpz_tdiv_q_2exp(V, V, z);
            if (z % 2 == 1) {
                Toggle(1);
            }
        }
        for (unsigned j = 2; j <= Count && mpz_cmp_ui(V, 1) != 0; ++j) {
            mpz_set(W, V);
            bool Odd = false;
            while (mpz_tdiv_q_ui(W, W, R.Primes[j]) == 0) {
                Odd = !Odd;
                mpz_set(V, W);
            }
            if (Odd) {
                Toggle(j);
            }
        }
    }

    // Index (1-based) of L, or 0 when absent (then stored if there is room).
    size_t FindLargePrime(uint32_t Key, uint32_t Position) {
        const auto It = std::lower_bound(Keys.begin(), Keys.end(), Key);
        if (It != Keys.end() && *It == Key) {
            return size_t(It - Keys.begin()) + 1;
        }
        const size_t lo = size_t(It - Keys.begin());
        if (lo >= R.Capacity) {
            return 0;
        }
        Keys.insert(It, Key);
        Positions.insert(Positions.begin() + static_cast<std::ptrdiff_t>(lo), Position);
        if (Keys.size() > R.Capacity) {
            Keys.pop_back();
            Positions.pop_back();
        }
        ++R.Stored;
        if (Keys.size() == R.Capacity) {
            Bound = Keys.back();
        }
        return 0;
    }

    bool Record(uint32_t Position, uint16_t LastColumn) {
        Current.Pos = Position;
        if (!AllCovered) {
            for (unsigned c = 1; c <= LastColumn; ++c) {
                if (Covered[c] == 0 && Bit(c)) {
                    Covered[c] = 1;
                    ++CoveredCount;
                }
            }
            AllCovered = CoveredCount == Count;
        }
        R.Rows.push_back(Current);
        NewRow();
        // Relations plus the new current row.
        return int32_t(R.Rows.size()) + 1 > int32_t(CoveredCount) + 4;
    }

    void Progress(uint16_t g) {
        R.Progress.push_back({g, int32_t(CoveredCount) + 5 - (int32_t(R.Rows.size()) + 1)});
    }

    void NewRow() { Current = TRefRow{0, 0, std::vector<uint32_t>(Words, 0)}; }
    void Clear() { NewRow(); }
    bool Bit(unsigned c) const { return (Current.Bits[c / 32] >> (c % 32)) & 1; }
    void Set(unsigned c) { Current.Bits[c / 32] |= 1u << (c % 32); }
    void Toggle(unsigned c) { Current.Bits[c / 32] ^= 1u << (c % 32); }

    TMpz N, kN, s, x0;
    uint16_t k = 0;
    unsigned Count = 0;
    unsigned Words = 0;
    uint32_t Pairs = 0;
    bool Parity = false;
    std::vector<uint32_t> Roots, Start1, Start2;
    std::vector<uint16_t> Buffer;
    std::vector<uint32_t> Keys, Positions;
    uint32_t Bound = 0;
    std::vector<uint8_t> Covered;
    uint16_t CoveredCount = 0;
    bool AllCovered = false;
    TRefRow Current;
    TRefResult R;
};

class TProgressHost : public TRecordingHost {
public:
    void ShowSieveProgress(uint16_t Blocks, int32_t Delta) override {
        TRecordingHost::ShowSieveProgress(Blocks, Delta);
        Calls.push_back({Blocks, Delta});
    }
    std::vector<TProgress> Calls;
};

struct TReferenceCase {
    const char* N;
    uint16_t Size;      // 0: automatic
    uint32_t Capacity;  // of the large-prime table; 0: the run's own
};

// Every multiplier, x0 even and odd, one pair (33 bits), bases larger than
// the automatic ones (up to primes above the block length), stops after an
// upper and after a lower block, the worked example, the lowered half width
// of 62 bits, numbers up to 40 digits with many combined relations, and
// large-prime tables made small enough to fill, so that newcomers below the
// largest key push it out and lower the bound.
const TReferenceCase ReferenceCases[] = {
    {"8458239761", 0, 0},                                // 33 bits, k = 1
    {"6618078821", 0, 0},                                // k = 5, x0 odd
    {"8458239761", 400, 0},                              // 230 of the 400 primes occur
    {"500256904471", 3400, 0},                           // primes above the block length
    {"500256904471", 0, 0},                              // 39 bits, k = 7, x0 odd
    {"165889732950373", 0, 0},                           // 48 bits
    {"1000000016000000063", 0, 0},                       // the worked example, k = 7
    {"4028644805931522169", 0, 0},                       // 62 bits, s below the half width
    {"7348812530498698873443131", 0, 0},                 // 25 digits, k = 3
    {"621936991825441014845043582499", 0, 0},            // 30 digits, k = 3
    {"29190407884087399342260728601750421", 0, 0},       // 35 digits, k = 5
    {"4763188788770184770135382741489050259667", 0, 0},  // 40 digits, k = 3
    {"1000000016000000063", 1500, 0},                    // a base larger than automatic
    {"29190407884087399342260728601750421", 0, 64},      // a full table
    {"621936991825441014845043582499", 0, 4},
};

class ReferenceTest : public TEngineFixture, public ::testing::WithParamInterface<TReferenceCase> {
protected:
    TProgressHost Progress;
};

TEST_P(ReferenceTest, SameRelationsAsTheReference) {
    const TReferenceCase& c = GetParam();
    Prepare(c.N);
    const uint16_t Size = QSSettleBaseSize(c.Size, Bits);
    TReferenceSieve Reference(c.N, Size, c.Capacity);
    const TRefResult Want = Reference.Run();

    BuildFactorBase(S, Progress, Size);
    ASSERT_EQ(std::vector<uint16_t>(S.FBPrimes.begin(), S.FBPrimes.begin() + S.FBCount + 1),
              Want.Primes);
    SieveSetUp(S);
    EXPECT_EQ(S.HalfWidth, Want.HalfWidth);
    EXPECT_EQ(S.SieveInfo.Threshold, Want.Threshold);
    if (c.Capacity == 0) {
        EXPECT_EQ(S.SieveInfo.LPCapacity, Want.Capacity);
    }
    EXPECT_TRUE(std::equal(Want.Logs.begin() + 1, Want.Logs.end(), S.FBLogs.begin() + 1));
    SieveRelease(S);
    FreeMatrix(S);

    TSieveOptions Options;
    Options.LPCapacity = c.Capacity;
    Sieve(S, Progress, Options);
    ASSERT_EQ(S.RowCount, int32_t(Want.Rows.size()));
    for (int32_t r = 1; r <= S.RowCount; ++r) {
        const TRelationRow& Row = S.Rows[r];
        const TRefRow& Ref = Want.Rows[r - 1];
        ASSERT_EQ(Row.Pos, Ref.Pos) << "row " << r;
        ASSERT_EQ(Row.PartnerPos, Ref.PartnerPos) << "row " << r << " at " << Row.Pos;
        ASSERT_TRUE(std::equal(Ref.Bits.begin(), Ref.Bits.end(), Row.Bits))
            << "row " << r << " at " << Row.Pos;
    }
    EXPECT_EQ(Progress.Calls, Want.Progress);
    if (c.Capacity != 0) {
        EXPECT_GT(S.Stats.PartialsStored, c.Capacity) << "the table never had to give up a key";
    }
    EXPECT_EQ(S.Stats.BlocksSieved, Want.Blocks);
    EXPECT_EQ(S.Stats.Candidates, Want.Candidates);
    EXPECT_EQ(S.Stats.PartialsStored, Want.Stored);
    EXPECT_EQ(S.FBCoveredCount, Want.CoveredCount);
    RecordProperty("relations", S.RowCount);
    RecordProperty("partials", static_cast<int>(Want.Stored));
    RecordProperty("blocks", static_cast<int>(Want.Blocks));
}

// The square-root step against one written plainly with GMP: for each
// dependency in row order, X from the values of x, Z as the exact product
// of the |Q| values of each row divided over the whole base, the large
// primes as square roots of what is left, Y from the halved exponents,
// gcd(X - Y, kN) mod kN, and the multiplier taken out. The engine must stop
// at the same trial with the same factor.
struct TRefFactor {
    uint16_t Trials = 0;
    std::string P = "0", Q = "0";
};

TRefFactor ReferenceExtract(const TQSState& S) {
    TRefFactor R;
    TMpz kN(S.KN), n, x0, X, Y, Z, L, x, q, g, Power;
    const uint16_t k = S.Multiplier;
    mpz_divexact_ui(n, kN, k);
    mpz_sqrt(x0, kN);
    mpz_sub_ui(x0, x0, S.HalfWidth);
    for (int32_t i = 1; i <= S.RowCount; ++i) {
        const uint32_t* H = S.Rows[i].History;
        if (H == nullptr) {
            continue;
        }
        ++R.Trials;
        mpz_set_ui(X, 1);
        mpz_set_ui(L, 1);
        std::vector<unsigned long> E(S.FBCount + 1, 0);
        for (int32_t j = 1; j <= S.RowCount; ++j) {
            if (((H[(j - 1) / 32] >> ((j - 1) % 32)) & 1) == 0) {
                continue;
            }
            mpz_set_ui(Z, 1);
            for (const TPosition Position : {S.Rows[j].Pos, S.Rows[j].PartnerPos}) {
                if (Position == 0) {
                    continue;
                }
                mpz_add_ui(x, x0, Position);
                mpz_mul(X, X, x);
                mpz_mod(X, X, kN);
                mpz_mul(q, x, x);
                mpz_sub(q, q, kN);
                mpz_abs(q, q);
                mpz_mul(Z, Z, q);
            }
            for (unsigned t = 1; t <= S.FBCount; ++t) {
                while (mpz_divisible_ui_p(Z, S.FBPrimes[t])) {
                    mpz_divexact_ui(Z, Z, S.FBPrimes[t]);
                    ++E[t];
                }
            }
            if (mpz_cmp_ui(Z, 1) != 0) {
                EXPECT_TRUE(mpz_perfect_square_p(Z)) << "row " << j;
                mpz_sqrt(Z, Z);
                mpz_mul(L, L, Z);
                mpz_mod(L, L, kN);
            }
        }
        mpz_set(Y, L);
        for (unsigned t = 1; t <= S.FBCount; ++t) {
            EXPECT_EQ(E[t] % 2, 0u) << "prime " << S.FBPrimes[t];
            if (E[t] > 0) {
                mpz_set_ui(Power, S.FBPrimes[t]);
                mpz_powm_ui(Power, Power, E[t] / 2, kN);
                mpz_mul(Y, Y, Power);
                mpz_mod(Y, Y, kN);
            }
        }
        mpz_sub(g, X, Y);
        mpz_abs(g, g);
        mpz_gcd(g, g, kN);
        mpz_mod(g, g, kN);
        if (mpz_cmp_ui(g, k) <= 0) {
            continue;
        }
        if (k > 1) {
            if (mpz_divisible_ui_p(g, k)) {
                mpz_divexact_ui(g, g, k);
            }
            if (mpz_cmp(g, n) == 0) {
                continue;
            }
        }
        R.P = g.str();
        mpz_divexact(g, n, g);
        R.Q = g.str();
        return R;
    }
    return R;
}

// The runs' own tables only.
class ReferenceFactorTest : public ReferenceTest {};

TEST_P(ReferenceFactorTest, SameFactorAsTheReference) {
    const TReferenceCase& c = GetParam();
    Prepare(c.N);
    BuildFactorBase(S, Progress, QSSettleBaseSize(c.Size, Bits));
    Sieve(S, Progress);
    Eliminate(S, Progress);
    const TRefFactor Want = ReferenceExtract(S);
    TNumberHolder P, Q;
    ExtractFactor(S, Progress, P, Q);
    EXPECT_EQ(Progress.LastTrial, Want.Trials);
    EXPECT_EQ(Progress.LastTrials, S.DepCount);
    EXPECT_EQ(Dec(P), Want.P);
    EXPECT_EQ(Dec(Q), Want.Q);
    RecordProperty("trials", Want.Trials);
}

std::string CaseName(const ::testing::TestParamInfo<TReferenceCase>& Info) {
    return NumberCaseName(Info.param.N, Info.param.Size, "table", Info.param.Capacity);
}

std::vector<TReferenceCase> OwnTables() {
    std::vector<TReferenceCase> Cases;
    for (const TReferenceCase& c : ReferenceCases) {
        if (c.Capacity == 0) {
            Cases.push_back(c);
        }
    }
    return Cases;
}

INSTANTIATE_TEST_SUITE_P(Numbers, ReferenceTest, ::testing::ValuesIn(ReferenceCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Numbers, ReferenceFactorTest, ::testing::ValuesIn(OwnTables()), CaseName);

}  // namespace
