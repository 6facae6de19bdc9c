// The sieving phase: one polynomial Q(x) = x^2 - kN over blocks of 32766
// values, taken in pairs moving outward from floor(sqrt(kN)).
#include <algorithm>
#include <cmath>

#include "kvtfinally.h"
#include "qsinternal.h"

namespace Kvtqs {

TSieveSetUp SieveInfo;
std::vector<uint16_t> FBLogs;
std::vector<uint16_t> FBStart1;
std::vector<uint16_t> FBStart2;
uint16_t* SieveArray = nullptr;

// Phase arrays beyond those of the table above, all per prime of the base.
static std::vector<uint16_t> SieveStore;  // the sieve array and its padding
static std::vector<uint64_t> FastMod;     // for A mod p with two products
uint32_t BlockHitOffset = 0;
bool BlockHitValid = false;
std::vector<uint32_t> Hit1, Hit2, Inv32, Lim32;
TQValues QValues;
TBaseDivisors Divisors;

namespace {

constexpr uint32_t Entries = QSBlockSize;

inline uint32_t ModPrime(uint32_t A, unsigned i) {
    const uint64_t Low = FastMod[i] * A;
    return static_cast<uint32_t>((u128(Low) * FBPrimes[i]) >> 64);
}

// First entries k1, k2 (1-based) of the block at Offset whose x is a root of
// Q modulo prime i.
inline void BlockStarts(uint32_t Offset, unsigned i, uint32_t& k1, uint32_t& k2) {
    const uint32_t p = FBPrimes[i];
    const uint32_t d = ModPrime(Offset, i);
    k1 = p - d + FBStart1[i];
    if (k1 > p) {
        k1 -= p;
    }
    k2 = p - d + FBStart2[i];
    if (k2 > p) {
        k2 -= p;
    }
}

uint16_t Nearest(long double V) {
    return static_cast<uint16_t>(std::nearbyintl(V));
}

}  // namespace

void PrepareBlockHits(uint32_t Offset) {
    for (unsigned i = 2; i <= FBCount; ++i) {
        uint32_t k1, k2;
        BlockStarts(Offset, i, k1, k2);
        Hit1[i] = FBPrimes[i] + 1 - k1;
        Hit2[i] = FBPrimes[i] + 1 - k2;
    }
    BlockHitOffset = Offset;
    BlockHitValid = true;
}

void SieveSetUp(long double ThresholdFactor) {
    SieveRelease();
    SieveInfo = TSieveSetUp{};
    SieveStore.assign(Entries + 2, 0);
    SieveArray = SieveStore.data();

    const int KNBits = NumBitLength(KN);
    uint32_t Capacity = 65536;
    if (KNBits < 106) {
        Capacity = 2048;
    } else if (KNBits < 128) {
        Capacity = 4096;
    } else if (KNBits < 136) {
        Capacity = 8192;
    } else if (KNBits < 151) {
        Capacity = 16384;
    } else if (KNBits < 163) {
        Capacity = 32768;
    }
    SieveInfo.LPCapacity = Capacity;
    InitLargePrimes(Capacity);

    PNumber X0 = Work[0];
    PNumber S = Work[1];
    PNumber T = Work[2];
    NumCopy(KN, S);
    NumSqrt(S);
    FitHalfWidth(S);
    NumCopy(S, X0);
    NumSubCard(X0, HalfWidth);
    SieveInfo.Parity = NumIsOdd(X0);

    // Bits of the largest |Q| of the lower half, at the first position.
    NumCopy(X0, T);
    NumInc(T);
    NumSqr(T);
    NumSubFrom(T, KN);
    SieveInfo.E1 = static_cast<uint16_t>(NumBitLength(T));
    const long double Ln2 = std::log(2.0L);
    const long double Scale = 24576.0L / (SieveInfo.E1 * Ln2);
    SieveInfo.Scale = Scale;

    // Bits of a value of the size of 2s, the smallest |Q| near the centre.
    NumCopy(S, T);
    NumSubCard(T, 1);
    NumSqr(T);
    NumSubFrom(T, KN);
    SieveInfo.MBits = static_cast<uint16_t>(NumBitLength(T));
    SieveInfo.O = Nearest(Scale * SieveInfo.MBits * Ln2);
    SieveInfo.Threshold = Nearest((0.5714L * SieveInfo.O + 0.4282L * 24576.0L) * ThresholdFactor);

    FBLogs.assign(FBSize + 1u, 0);
    FBLogs[1] = Nearest(Scale * std::log(8.0L));
    for (unsigned i = 2; i <= FBCount; ++i) {
        FBLogs[i] = Nearest(Scale * std::log(static_cast<long double>(FBPrimes[i])));
    }

    FBStart1.assign(FBSize + 1u, 0);
    FBStart2.assign(FBSize + 1u, 0);
    for (unsigned i = 2; i <= FBCount; ++i) {
        const uint32_t p = FBPrimes[i];
        const uint32_t d = NumModCard(X0, p);
        const uint32_t r = FBRoots[i];
        uint32_t v = (r + p - d) % p;
        FBStart1[i] = static_cast<uint16_t>(v == 0 ? p : v);
        v = (2 * p - d - r) % p;
        FBStart2[i] = static_cast<uint16_t>(v == 0 ? p : v);
    }

    // Working tables of the candidates' arithmetic.
    InitQValues(QValues);
    Divisors.Build();
    FastMod.assign(FBCount + 1u, 0);
    Hit1.assign(FBCount + 1u, 0);
    Hit2.assign(FBCount + 1u, 0);
    Inv32.assign(FBCount + 1u, 0);
    Lim32.assign(FBCount + 1u, 0);
    for (unsigned i = 2; i <= FBCount; ++i) {
        const uint32_t p = FBPrimes[i];
        FastMod[i] = ~uint64_t(0) / p + 1;
        Inv32[i] = static_cast<uint32_t>(Divisors.Inv[i]);
        Lim32[i] = 0xFFFFFFFFu / p;
    }
    BlockHitValid = false;

    // The 16-bit sums cannot wrap: a sum is at most the scaled logarithm of
    // the largest |Q| of the interval plus half a unit for each of its
    // distinct prime factors (fewer than 40 below 2^128).
    const int MaxBits = static_cast<int>(
        std::max(BitWidth128(QValues.AbsQ(1)), BitWidth128(QValues.AbsQ(2 * HalfWidth))));
    if (Scale * MaxBits * Ln2 + 20 >= 65535.0L) {
        AmvError(4, akOverflow);
    }

    InitMatrix(FBCount);
    PushRow();
}

void SieveBlock(bool Parity, uint32_t Offset, uint16_t* Buffer) {
    // Fill: the log of 8 at every entry whose x is odd (every other entry,
    // as Offset is even).
    const uint16_t Log8 = FBLogs[1];
    const uint16_t First = Parity ? 0 : Log8;
    const uint16_t Second = Parity ? Log8 : 0;
    for (uint32_t j = 0; j < Entries; j += 2) {
        Buffer[j] = First;
        Buffer[j + 1] = Second;
    }
    Buffer[Entries] = 0;
    Buffer[Entries + 1] = 0;

    const uint16_t* Logs = FBLogs.data();
    for (unsigned i = FBCount; i >= 2; --i) {
        const uint32_t p = FBPrimes[i];
        uint32_t k1, k2;
        BlockStarts(Offset, i, k1, k2);
        Hit1[i] = p + 1 - k1;
        Hit2[i] = p + 1 - k2;
        const uint16_t w = Logs[i];
        uint32_t j1 = k1 - 1;
        uint32_t j2 = k2 - 1;
        if (p >= Entries) {
            if (j1 < Entries) {
                Buffer[j1] += w;
            }
            if (j2 < Entries) {
                Buffer[j2] += w;
            }
            continue;
        }
        if (j1 > j2) {
            std::swap(j1, j2);
        }
        for (; j2 < Entries; j1 += p, j2 += p) {
            Buffer[j1] += w;
            Buffer[j2] += w;
        }
        if (j1 < Entries) {
            Buffer[j1] += w;
        }
    }
    BlockHitOffset = Offset;
    BlockHitValid = true;
    ++Stats.BlocksSieved;
}

void SieveRelease() {
    FreeArray(SieveStore);
    SieveArray = nullptr;
    FreeArray(FBLogs);
    FreeArray(FBStart1);
    FreeArray(FBStart2);
    FreeArray(FastMod);
    for (auto* v : {&Hit1, &Hit2, &Inv32, &Lim32}) {
        FreeArray(*v);
    }
    Divisors = TBaseDivisors{};
    BlockHitValid = false;
    FreeLargePrimes();
}

void Sieve(TQSHost& Host, long double ThresholdFactor) {
    TFinally Release([] { SieveRelease(); });
    SieveSetUp(ThresholdFactor);
    Stats.Threshold = SieveInfo.Threshold;

    const bool Parity = SieveInfo.Parity;
    const uint16_t t = SieveInfo.Threshold;
    uint32_t Upper = HalfWidth;
    int64_t Lower = int64_t(HalfWidth) - Entries;
    unsigned PairCounter = 0;
    uint16_t Groups = 0;
    auto Delta = [] { return int32_t(FBCoveredCount) + 5 - RowCount; };
    for (uint32_t r = 0; r < BlockPairs; ++r) {
        SieveBlock(Parity, Upper, SieveArray);
        if (ScanBlock(false, SieveArray, Upper, t)) {
            break;
        }
        SieveBlock(Parity, static_cast<uint32_t>(Lower), SieveArray);
        if (ScanBlock(true, SieveArray, static_cast<uint32_t>(Lower), t)) {
            break;
        }
        Upper += Entries;
        Lower -= Entries;
        PairCounter = (PairCounter + 1) % 8;
        if (PairCounter == 0) {
            ++Groups;
            Host.ShowSieveProgress(Groups, Delta());
        }
        if (Host.CancelClicked()) {
            PopRow();
            return;
        }
    }
    Host.ShowSieveProgress(Groups, Delta());
    PopRow();
}

}  // namespace Kvtqs
