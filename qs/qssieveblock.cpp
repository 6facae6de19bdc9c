// SPDX-License-Identifier: GPL-3.0-or-later
// The sieve of one block: the block's place in the pair order, the fill
// with the logarithm of 8 and the patterns of the primes below 16, and the
// logarithms of the other odd primes added along their two progressions.
// Primes from 8192 up hit a block at most four times; they are added
// without a test per hit, the hits past the end of the block landing in
// the padding behind it.
#include <algorithm>
#include <cstring>

#include "qs/qsinternal.h"

namespace qs::detail {

namespace {

constexpr uint32_t Entries = QSBlockSize;

// Where the primes of four, two and one possible hits per root begin.
constexpr uint32_t FourHits = 8192;   // 4 * 8192 > 32766
constexpr uint32_t TwoHits = 16384;   // 2 * 16384 > 32766
constexpr uint32_t OneHit = Entries;  // at most one hit per root

// A mod p_i: two products while A fits in 32 bits (always within the
// interval), a division past it.
inline uint32_t ModPrime(const TQSState& S, TPosition A, unsigned i) {
    if (A > 0xFFFFFFFFu) {
        return static_cast<uint32_t>(A % S.FBPrimes[i]);
    }
    const uint64_t Low = S.FastMod[i] * A;
    return static_cast<uint32_t>((u128(Low) * S.FBPrimes[i]) >> 64);
}

// p + 1 - k for the first entry k (1-based) of the block whose x is the
// root with start offset Start: Start + p - d lies in 1 .. 2p and is brought
// to 1 .. p without a branch (the roots' branches would be unpredictable).
inline uint32_t HitFromStart(uint32_t p, uint32_t d, uint32_t Start) {
    uint32_t k = Start + p - d;
    k -= p & (0u - uint32_t(k > p));
    return p + 1 - k;
}

// The first base index whose prime is at least Bound (FBCount + 1 if none).
unsigned FirstIndexFrom(const TQSState& S, uint32_t Bound) {
    const auto First = S.FBPrimes.begin() + 2;
    const auto Last = S.FBPrimes.begin() + S.FBCount + 1;
    return static_cast<unsigned>(std::lower_bound(First, Last, Bound) - S.FBPrimes.begin());
}

// The primes below PatternPrimes hit every few entries: rather than one
// addition per hit, the fill lays down the sum of their periodic patterns
// with the log of 8, sixteen entries at a time.
constexpr uint32_t PatternPrimes = 16;
constexpr uint32_t Lanes = 16;
constexpr uint32_t PatternStride = PatternPrimes + Lanes;  // p + 16 entries of a pattern
constexpr unsigned MaxPatterns = 6;                        // 3, 5, 7, 11, 13 and one spare
static_assert((Entries + Lanes - 1) / Lanes * Lanes <= Entries + BlockPadding);

using TEntries = uint16_t __attribute__((vector_size(2 * Lanes)));

// Pattern k: entry t holds the log of its prime when t is one of the prime's
// hits; entries t and t + p agree, so any 16 entries from a start below p
// are the prime's share of 16 consecutive entries of the block.
struct TPatterns {
    uint16_t Entries[MaxPatterns + 1][PatternStride] = {};  // the last: the log of 8
    uint32_t Start[MaxPatterns] = {};
    uint32_t Advance[MaxPatterns] = {};  // 16 mod p
    uint32_t Prime[MaxPatterns] = {};
    unsigned Count = 0;
};

void MakePatterns(const TQSState& S, const TBlockHits& H, unsigned Last, TPatterns& P) {
    P.Count = 0;
    for (unsigned i = 2; i < Last; ++i) {
        const uint32_t p = S.FBPrimes[i];
        const unsigned k = P.Count++;
        std::fill(std::begin(P.Entries[k]), std::end(P.Entries[k]), uint16_t(0));
        for (uint32_t j : {p - H.Hit1[i], p - H.Hit2[i]}) {
            for (; j < PatternStride; j += p) {
                P.Entries[k][j] = S.FBLogs[i];
            }
        }
        P.Start[k] = 0;
        P.Advance[k] = Lanes % p;
        P.Prime[k] = p;
    }
    uint16_t* Log8 = P.Entries[MaxPatterns];
    for (uint32_t t = 0; t < Lanes; ++t) {
        Log8[t] = (t % 2 == 1) == S.SieveInfo.Parity ? S.FBLogs[1] : 0;
    }
}

// The whole block from the patterns; the last group reaches into the
// padding. Built also for AVX2, where the machine has it.
KVT_SIEVE_HOT_LOOP void FillFromPatterns(uint16_t* Buffer, TPatterns& P) {
    for (uint32_t j = 0; j < Entries; j += Lanes) {
        TEntries Sum;
        std::memcpy(&Sum, P.Entries[MaxPatterns], sizeof Sum);
        for (unsigned k = 0; k < P.Count; ++k) {
            TEntries Part;
            std::memcpy(&Part, P.Entries[k] + P.Start[k], sizeof Part);
            Sum += Part;
            uint32_t Start = P.Start[k] + P.Advance[k];
            Start -= Start >= P.Prime[k] ? P.Prime[k] : 0;
            P.Start[k] = Start;
        }
        std::memcpy(Buffer + j, &Sum, sizeof Sum);
    }
}

// Adds w along the two progressions from j1 and j2 (both below p).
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
    TBlockRef Ref;
    Ref.Index = Index;
    uint32_t Pair = 0;
    if (Index < 2 * S.LowerPairs) {
        Pair = Index / 2;
        Ref.Lower = (Index & 1) != 0;
    } else {
        Pair = S.LowerPairs + (Index - 2 * S.LowerPairs);
    }
    Ref.Offset = Ref.Lower ? S.HalfWidth - TPosition(Entries) * (Pair + 1)
                           : S.HalfWidth + TPosition(Entries) * Pair;
    return Ref;
}

uint32_t BlockCount(const TQSState& S) {
    return 2u * S.BlockPairs;
}

uint32_t BlockIndex(const TQSState& S, uint32_t Pair, uint32_t Half) {
    return Pair < S.LowerPairs ? 2 * Pair + Half : S.LowerPairs + Pair;
}

uint32_t BlocksOfPair(const TQSState& S, uint32_t Pair) {
    return Pair < S.LowerPairs ? 2 : 1;
}

TBlockSieve::TBlockSieve(const TQSState& S)
    : Buffer(Entries + BlockPadding, 0), Dividing(S.FBCount + 1u, 0) {
    for (TBlockHits& Half : Halves) {
        Half.Hit1.assign(S.FBCount + 1u, 0);
        Half.Hit2.assign(S.FBCount + 1u, 0);
    }
}

namespace {

void ComputeHits(const TQSState& S, TBlockHits& H, TPosition Offset) {
    const uint16_t* Primes = S.FBPrimes.data();
    const uint16_t* Start1 = S.FBStart1.data();
    const uint16_t* Start2 = S.FBStart2.data();
    for (unsigned i = 2; i <= S.FBCount; ++i) {
        const uint32_t p = Primes[i];
        const uint32_t d = ModPrime(S, Offset, i);
        H.Hit1[i] = HitFromStart(p, d, Start1[i]);
        H.Hit2[i] = HitFromStart(p, d, Start2[i]);
    }
}

// A block further out by 32766 positions: each Hit grows by Step[i]
// (32766 mod p_i going up, p_i minus that going down), modulo p_i.
KVT_SIEVE_HOT_LOOP void StepHits(const TQSState& S, TBlockHits& H, const uint32_t* Step) {
    const uint32_t* Primes = S.FBPrimes32.data();
    uint32_t* h1 = H.Hit1.data();
    uint32_t* h2 = H.Hit2.data();
    for (size_t i = 2; i <= S.FBCount; ++i) {
        const uint32_t p = Primes[i];
        const uint32_t a = h1[i] + Step[i];
        const uint32_t b = h2[i] + Step[i];
        h1[i] = a - (a > p ? p : 0);
        h2[i] = b - (b > p ? p : 0);
    }
}

}  // namespace

void PrepareBlockHits(const TQSState& S, TBlockSieve& B, TPosition Offset) {
    const bool Upper = Offset >= S.HalfWidth;
    TBlockHits& H = B.Halves[Upper ? 0 : 1];
    if (H.Valid && Upper && Offset == H.Offset + Entries) {
        StepHits(S, H, S.StepUp.data());
    } else if (H.Valid && !Upper && Offset + Entries == H.Offset) {
        StepHits(S, H, S.StepDown.data());
    } else if (!H.Valid || Offset != H.Offset) {
        ComputeHits(S, H, Offset);
    }
    H.Offset = Offset;
    H.Valid = true;
    B.Hits = &H;
}

namespace {

// Add(p, j1, j2, w) for the primes of index First to Last - 1, with their
// first entries j1 and j2 in the block and their logarithm w.
template <class TAdd>
void ForEachPrime(const TQSState& S, const TBlockHits& H, unsigned First, unsigned Last, TAdd Add) {
    const uint16_t* Primes = S.FBPrimes.data();
    const uint16_t* Logs = S.FBLogs.data();
    const uint32_t* Hit1 = H.Hit1.data();
    const uint32_t* Hit2 = H.Hit2.data();
    for (unsigned i = First; i < Last; ++i) {
        const uint32_t p = Primes[i];
        Add(p, p - Hit1[i], p - Hit2[i], Logs[i]);
    }
}

// The primes of index First to Last - 1, all below 8192: a test per hit.
void AddSmallPrimes(const TQSState& S, const TBlockHits& H, uint16_t* Buffer, unsigned First,
                    unsigned Last) {
    ForEachPrime(S, H, First, Last, [Buffer](uint32_t p, uint32_t j1, uint32_t j2, uint16_t w) {
        AddSmallPrime(Buffer, p, j1, j2, w);
    });
}

// The primes of index First to Last - 1, each hitting the block at most
// Hits times per root, of which the first Sure surely fall inside it (a
// first hit lies below p; 2p is below 32766 for the primes of four hits).
// None is tested: the hits past the block land in the padding.
template <int Hits, int Sure>
void AddLargePrimes(const TQSState& S, const TBlockHits& H, uint16_t* Buffer, unsigned First,
                    unsigned Last) {
    ForEachPrime(S, H, First, Last, [Buffer](uint32_t p, uint32_t j1, uint32_t j2, uint16_t w) {
        for (const uint32_t j : {j1, j2}) {
            for (int k = 0; k < Sure; ++k) {
                Buffer[j + k * p] += w;
            }
            for (int k = Sure; k < Hits; ++k) {
                Buffer[Clamp(j + k * p)] += w;
            }
        }
    });
}

}  // namespace

void SieveBlock(const TQSState& S, TBlockSieve& B, TPosition Offset) {
    uint16_t* Buffer = B.Buffer.data();
    PrepareBlockHits(S, B, Offset);
    // The hit tables give each prime's first entries: k - 1 = p - Hit.
    const unsigned Patterned = FirstIndexFrom(S, PatternPrimes);
    TPatterns Patterns;
    MakePatterns(S, *B.Hits, Patterned, Patterns);
    FillFromPatterns(Buffer, Patterns);
    const unsigned Four = FirstIndexFrom(S, FourHits);
    const unsigned Two = FirstIndexFrom(S, TwoHits);
    const unsigned One = FirstIndexFrom(S, OneHit);
    AddSmallPrimes(S, *B.Hits, Buffer, Patterned, Four);
    AddLargePrimes<4, 2>(S, *B.Hits, Buffer, Four, Two);
    AddLargePrimes<2, 1>(S, *B.Hits, Buffer, Two, One);
    AddLargePrimes<1, 0>(S, *B.Hits, Buffer, One, S.FBCount + 1u);
    std::fill(Buffer + Entries, Buffer + Entries + BlockPadding, uint16_t(0));
}

}  // namespace qs::detail
