// SPDX-License-Identifier: GPL-3.0-or-later
// One block of the sieve as a worker handles it: the block's place in the
// pair order, its sieve array, and the candidates found in it, each split
// over the factor base. This part depends on nothing but the block: it
// reads the factor base and the sieve's set-up, writes only into the
// worker's own TBlockSieve and TBlockCandidates, and uses no Amv number.
#pragma once

#include <cstdint>
#include <vector>

#include "qs/qsarith.h"
#include "qs/qsengine.h"

namespace qs::detail {

class TQSState;

// The blocks in the order the sieve takes them: block 2r is the upper block
// of pair r (offset M + 32766 r), block 2r + 1 its lower block (offset
// M - 32766 (r + 1)), for the pairs r below LowerPairs. Past the interval
// the lower blocks end where x would reach 0; the pairs from LowerPairs on
// are their upper blocks alone, block 2 LowerPairs + (r - LowerPairs) for
// pair r.
struct TBlockRef {
    uint32_t Index = 0;
    TPosition Offset = 0;
    bool Lower = false;
};
TBlockRef BlockAt(const TQSState& State, uint32_t Index);
uint32_t BlockCount(const TQSState& State);  // 2 * BlockPairs: the interval
// The index of block Half (0 upper, 1 lower) of pair Pair; of the first
// block of pair Pair when Half is 0, also for Pair at the end of the pairs.
uint32_t BlockIndex(const TQSState& State, uint32_t Pair, uint32_t Half);
uint32_t BlocksOfPair(const TQSState& State, uint32_t Pair);  // 2, or 1 past the lower ones

// A candidate that may give a relation. Its odd exponents (column 1 for the
// prime 2, column j for prime j) are Columns[FirstColumn ..] of its block.
struct TCandidate {
    TPosition Position = 0;
    uint32_t Cofactor = 0;  // 0: it splits over the base (a full relation)
    uint32_t FirstColumn = 0;
    uint16_t ColumnCount = 0;
    uint16_t LastColumn = 0;  // full: the column of the last dividing prime
    uint16_t Ordinal = 0;     // entries of the block at the threshold or above, up to this one
};

struct TBlockCandidates {
    TBlockRef Block;
    uint32_t AboveThreshold = 0;    // entries that passed the threshold
    std::vector<TCandidate> Items;  // ascending positions
    std::vector<uint16_t> Columns;
    void Clear(TBlockRef Ref);
};

constexpr uint32_t BlockPadding = 16;  // entries past the block, for stray hits

// For prime j, entry e of a block is a root of Q modulo p_j exactly when
// (e + Hit1[j]) or (e + Hit2[j]) is a multiple of p_j; 1 <= Hit <= p_j.
struct TBlockHits {
    std::vector<uint32_t> Hit1, Hit2;
    TPosition Offset = 0;
    bool Valid = false;
};

// A worker's own sieve array and per-block tables.
struct TBlockSieve {
    explicit TBlockSieve(const TQSState& State);
    // QSBlockSize entries and BlockPadding more: the hits of the largest
    // primes that fall past the block land there.
    std::vector<uint16_t> Buffer;
    // The hit tables of the last block of each half (upper, lower): the
    // next block of a half lies 32766 positions further out, and its
    // tables follow from these by one addition per root.
    TBlockHits Halves[2];
    const TBlockHits* Hits = nullptr;  // those of the block in Buffer
    std::vector<uint16_t> Dividing;    // primes dividing one candidate
};

// Fills the sieve array for the block at Offset (and its hit tables).
void SieveBlock(const TQSState& State, TBlockSieve& Sieve, TPosition Offset);
// Hit tables for the block at Offset (SieveBlock makes them too).
void PrepareBlockHits(const TQSState& State, TBlockSieve& Sieve, TPosition Offset);
// Tests the sieved block's entries against the threshold and splits every
// candidate over the factor base. Candidates whose cofactor is above the
// first large-prime bound, which only falls, are counted and left out.
void ScanBlock(const TQSState& State, TBlockSieve& Sieve, TBlockRef Block, TBlockCandidates& Out);

// The primes j = 2 .. Last that divide Q at the place e: those for which
// (e + Hit1[j]) or (e + Hit2[j]) is a multiple of p_j, tested in 32 bits
// with Inv[j] = p_j^-1 mod 2^32 and Lim[j] = (2^32 - 1) div p_j (e + Hit
// must stay below 2^32). Written to Out, ascending; returns their count.
// Eight primes are tested at once, the rare group with a divisor then
// prime by prime.
struct TDividingTest {
    const uint32_t* Hit1;
    const uint32_t* Hit2;
    const uint32_t* Inv;
    const uint32_t* Lim;
    unsigned Last;
};
unsigned FindDividingPrimes(const TDividingTest& Test, uint32_t e, uint16_t* Out);

}  // namespace qs::detail
