// The sieve of one block: the block's place in the pair order, the fill
// with the logarithm of 8, and the logarithms of the odd primes added along
// their two progressions. Primes from 8192 up hit a block at most four
// times; they are added without a test per hit, the hits past the end of
// the block landing in the padding behind it.
#include <algorithm>

#include "qsinternal.h"

namespace Kvtqs {

namespace {

constexpr uint32_t Entries = QSBlockSize;

// Where the primes of four, two and one possible hits per root begin.
constexpr uint32_t FourHits = 8192;   // 4 * 8192 > 32766
constexpr uint32_t TwoHits = 16384;   // 2 * 16384 > 32766
constexpr uint32_t OneHit = Entries;  // at most one hit per root

inline uint32_t ModPrime(const TQSState& S, uint32_t A, unsigned i) {
    const uint64_t Low = S.FastMod[i] * A;
    return static_cast<uint32_t>((u128(Low) * S.FBPrimes[i]) >> 64);
}

// First entries k1, k2 (1-based) of the block at Offset whose x is a root of
// Q modulo prime i.
inline void BlockStarts(const TQSState& S, uint32_t Offset, unsigned i, uint32_t& k1,
                        uint32_t& k2) {
    const uint32_t p = S.FBPrimes[i];
    const uint32_t d = ModPrime(S, Offset, i);
    k1 = p - d + S.FBStart1[i];
    if (k1 > p) {
        k1 -= p;
    }
    k2 = p - d + S.FBStart2[i];
    if (k2 > p) {
        k2 -= p;
    }
}

// The first base index whose prime is at least Bound (FBCount + 1 if none).
unsigned FirstIndexFrom(const TQSState& S, uint32_t Bound) {
    const auto First = S.FBPrimes.begin() + 2;
    const auto Last = S.FBPrimes.begin() + S.FBCount + 1;
    return static_cast<unsigned>(std::lower_bound(First, Last, Bound) - S.FBPrimes.begin());
}

void Fill(uint16_t* Buffer, bool Parity, uint16_t Log8) {
    // The log of 8 at every entry whose x is odd (every other entry, as the
    // offset is even).
    const uint16_t First = Parity ? 0 : Log8;
    const uint16_t Second = Parity ? Log8 : 0;
    for (uint32_t j = 0; j < Entries; j += 2) {
        Buffer[j] = First;
        Buffer[j + 1] = Second;
    }
}

void AddSmallPrime(uint16_t* Buffer, uint32_t p, uint32_t j1, uint32_t j2, uint16_t w) {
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

// Branch-free: the index past the block becomes the first padding entry.
inline uint32_t Clamp(uint32_t j) {
    return std::min(j, Entries);
}

}  // namespace

TBlockRef BlockAt(const TQSState& S, uint32_t Index) {
    const uint32_t Pair = Index / 2;
    TBlockRef Ref;
    Ref.Index = Index;
    Ref.Lower = (Index & 1) != 0;
    Ref.Offset = Ref.Lower ? S.HalfWidth - Entries * (Pair + 1) : S.HalfWidth + Entries * Pair;
    return Ref;
}

uint32_t BlockCount(const TQSState& S) {
    return 2u * S.BlockPairs;
}

TBlockSieve::TBlockSieve(const TQSState& S)
    : Buffer(Entries + BlockPadding, 0),
      Hit1(S.FBCount + 1u, 0),
      Hit2(S.FBCount + 1u, 0),
      Dividing(S.FBCount + 1u, 0) {}

void PrepareBlockHits(const TQSState& S, TBlockSieve& B, uint32_t Offset) {
    for (unsigned i = 2; i <= S.FBCount; ++i) {
        uint32_t k1, k2;
        BlockStarts(S, Offset, i, k1, k2);
        B.Hit1[i] = S.FBPrimes[i] + 1 - k1;
        B.Hit2[i] = S.FBPrimes[i] + 1 - k2;
    }
    B.HitOffset = Offset;
    B.HitsValid = true;
}

void SieveBlock(const TQSState& S, TBlockSieve& B, uint32_t Offset) {
    uint16_t* Buffer = B.Buffer.data();
    Fill(Buffer, S.SieveInfo.Parity, S.FBLogs[1]);
    PrepareBlockHits(S, B, Offset);

    // The hit tables give each prime's first entries: k - 1 = p - Hit.
    const uint16_t* Logs = S.FBLogs.data();
    const uint16_t* Primes = S.FBPrimes.data();
    const unsigned Four = FirstIndexFrom(S, FourHits);
    const unsigned Two = FirstIndexFrom(S, TwoHits);
    const unsigned One = FirstIndexFrom(S, OneHit);
    for (unsigned i = 2; i < Four; ++i) {
        const uint32_t p = Primes[i];
        AddSmallPrime(Buffer, p, p - B.Hit1[i], p - B.Hit2[i], Logs[i]);
    }
    for (unsigned i = Four; i < Two; ++i) {
        const uint32_t p = Primes[i];
        const uint16_t w = Logs[i];
        for (const uint32_t j : {p - B.Hit1[i], p - B.Hit2[i]}) {
            Buffer[j] += w;  // j < p and j + p < 2p < 32766: both in the block
            Buffer[j + p] += w;
            Buffer[Clamp(j + 2 * p)] += w;
            Buffer[Clamp(j + 3 * p)] += w;
        }
    }
    for (unsigned i = Two; i < One; ++i) {
        const uint32_t p = Primes[i];
        const uint16_t w = Logs[i];
        for (const uint32_t j : {p - B.Hit1[i], p - B.Hit2[i]}) {
            Buffer[j] += w;  // j < p < 32766
            Buffer[Clamp(j + p)] += w;
        }
    }
    for (unsigned i = One; i <= S.FBCount; ++i) {
        const uint32_t p = Primes[i];
        const uint16_t w = Logs[i];
        Buffer[Clamp(p - B.Hit1[i])] += w;
        Buffer[Clamp(p - B.Hit2[i])] += w;
    }
    std::fill(Buffer + Entries, Buffer + Entries + BlockPadding, uint16_t(0));
}

}  // namespace Kvtqs
