// The quadratic sieve engine's own state and phases. One run at a time: the
// state below is global to the engine, exists only while QSRun runs, and is
// back to its empty form (counts 0, tables freed, numbers nil) afterwards.
// The tests drive the phases one by one through this header.
#pragma once

#include <cstdint>
#include <vector>

#include "amv.h"
#include "qsengine.h"

namespace Kvtqs {

using u128 = unsigned __int128;
using i128 = __int128;

// Empties an array of the engine and gives its memory back.
template <class T>
void FreeArray(std::vector<T>& Array) {
    std::vector<T>().swap(Array);
}

// Trailing zero bits of V > 0, and the bit length of V.
inline unsigned Ctz128(u128 V) {
    const uint64_t Low = static_cast<uint64_t>(V);
    return Low != 0 ? unsigned(__builtin_ctzll(Low))
                    : 64 + unsigned(__builtin_ctzll(static_cast<uint64_t>(V >> 64)));
}
inline unsigned BitWidth128(u128 V) {
    const uint64_t High = static_cast<uint64_t>(V >> 64);
    if (High != 0) {
        return 128 - unsigned(__builtin_clzll(High));
    }
    const uint64_t Low = static_cast<uint64_t>(V);
    return Low != 0 ? 64 - unsigned(__builtin_clzll(Low)) : 0;
}

// ---------------------------------------------------------------------------
// Numbers and geometry of the run

constexpr int WorkNumbers = 8;
extern PNumber KN;                 // k * N once the multiplier is applied
extern PNumber Work[WorkNumbers];  // Work[0] holds x0 during the sieve

// Positions are 32-bit: the widest interval, 2 * 65535 * 32766 positions,
// still fits.
static_assert(2ull * 65535 * QSBlockSize < (1ull << 32));

extern uint16_t FMultiplier;  // k: 1, 3, 5 or 7
extern uint16_t BlockPairs;   // largest number of block pairs
extern uint32_t HalfWidth;    // M = BlockPairs * 32766

// Lowers BlockPairs (and M) when floor(sqrt(kN)) < M, so that x0 = s - M is
// never negative: the interval keeps every pair whose values of x are all
// positive. Only 62-bit values with k = 1 below M^2 are concerned. Called by
// the sieve and the factor extraction with s = floor(sqrt(kN)).
void FitHalfWidth(const TNumber* S);

// ---------------------------------------------------------------------------
// Factor base (1-based arrays, entry 0 unused)

extern uint16_t FBCount;
extern uint16_t FBSize;  // the size asked for: the arrays hold FBSize + 1 entries
extern std::vector<uint16_t> FBPrimes;
extern std::vector<uint16_t> FBRoots;
extern std::vector<uint8_t> FBCovered;
extern uint16_t FBCoveredCount;
extern bool FBAllCovered;

void BuildFactorBase(TQSHost& Host, uint16_t Size);
void FreeFactorBase();

// ---------------------------------------------------------------------------
// Row store

struct TRelationRow {
    uint32_t Pos = 0;
    uint32_t PartnerPos = 0;
    uint32_t* Bits = nullptr;     // RowWords words, or nil
    uint32_t* History = nullptr;  // HistWords words, or nil
};

extern std::vector<TRelationRow> Rows;  // 1-based: FBCount + 7 records
extern uint16_t RowCapacity;            // FBCount + 6
extern int32_t RowCount;
extern uint16_t ColCount;  // FBCount + 1
extern uint16_t RowWords;  // (ColCount + 31) div 32
extern uint16_t HistWords;
extern uint16_t DepCount;

void InitMatrix(uint16_t BaseCount);
void FreeMatrix();
void PushRow();
void PopRow();
void ClearRow();

inline bool RowBit(const uint32_t* Bits, unsigned c) {
    return (Bits[c >> 5] >> (c & 31)) & 1u;
}
inline void SetColumn(unsigned c) {
    Rows[RowCount].Bits[c >> 5] |= 1u << (c & 31);
}
inline void ToggleColumn(unsigned c) {
    Rows[RowCount].Bits[c >> 5] ^= 1u << (c & 31);
}

// ---------------------------------------------------------------------------
// Large primes

extern uint32_t LPSize;
extern uint32_t LPCount;
extern uint32_t LPBound;
extern std::vector<uint32_t> LPKeys;       // 1-based, strictly ascending
extern std::vector<uint32_t> LPPositions;  // 1-based

void InitLargePrimes(uint32_t Capacity);
void FreeLargePrimes();
// Index of Key in the table, or 0 when it was absent (then stored with
// Position if there is room, or in place of the largest key).
uint32_t FindLargePrime(uint32_t Key, uint32_t Position);

void UpdateCoverage(uint16_t LastColumn);

// ---------------------------------------------------------------------------
// Values of Q at positions, in fixed 128-bit arithmetic: |Q(x)| < 2^118 for
// every position of every accepted N (kN < 2^169, |x - s| < 2^32).

struct TQValues {
    u128 S = 0;  // floor(sqrt(kN))
    u128 C = 0;  // kN - S^2, 0 < C <= 2S
    uint32_t M = 0;
    // |Q(x0 + Position)|; Q < 0 exactly when Position <= M.
    u128 AbsQ(uint32_t Position) const {
        const int64_t d = int64_t(Position) - int64_t(M);
        const i128 q = 2 * i128(S) * d + i128(d) * d - i128(C);
        return u128(q < 0 ? -q : q);
    }
};
// Set up from KN and HalfWidth; checks that every |Q| of the interval fits.
void InitQValues(TQValues& Q);

u128 NumToU128(const TNumber* X);  // X below 2^128
void U128ToNum(u128 V, PNumber X);

// Exact division by the odd primes of the base: for prime j, V is divisible
// by p_j exactly when V * Inv[j] (mod 2^128) <= Lim[j], and the quotient is
// then that product.
struct TBaseDivisors {
    std::vector<u128> Inv;
    std::vector<u128> Lim;
    void Build();  // from FBPrimes[2 .. FBCount]
    bool Divides(u128 V, unsigned j) const { return V * Inv[j] <= Lim[j]; }
};

// ---------------------------------------------------------------------------
// Sieve (the phase's arrays live from SieveSetUp to SieveRelease)

struct TSieveSetUp {
    uint32_t LPCapacity = 0;
    bool Parity = false;  // x0 is odd
    uint16_t E1 = 0;      // bits of |Q| at the first position
    uint16_t MBits = 0;   // bits of kN - (s - 1)^2
    long double Scale = 0;
    uint16_t O = 0;
    uint16_t Threshold = 0;
};
extern TSieveSetUp SieveInfo;
extern std::vector<uint16_t> FBLogs;    // 1-based
extern std::vector<uint16_t> FBStart1;  // 1-based, entries 2 .. FBCount
extern std::vector<uint16_t> FBStart2;
extern uint16_t* SieveArray;  // 32766 entries (and 2 zero entries of padding)

// Working tables of the phase for the candidates. Per block: for prime j,
// entry e of the block is a root of Q modulo p_j exactly when (e + Hit1[j])
// or (e + Hit2[j]) is a multiple of p_j, which the 32-bit inverse Inv32[j]
// tests with one product each (a multiple gives a product <= Lim32[j]).
// SieveBlock fills Hit1 and Hit2 for its block; PrepareBlockHits does it
// for a block that ScanBlock is given without having been sieved.
extern uint32_t BlockHitOffset;
extern bool BlockHitValid;
extern std::vector<uint32_t> Hit1, Hit2, Inv32, Lim32;
void PrepareBlockHits(uint32_t Offset);
extern TQValues QValues;
extern TBaseDivisors Divisors;

void SieveSetUp(long double ThresholdFactor);
void SieveBlock(bool Parity, uint32_t Offset, uint16_t* Buffer);
// Tests the entries of the block at Offset against Threshold, records the
// relations; true as soon as there are enough of them.
bool ScanBlock(bool Lower, const uint16_t* Buffer, uint32_t Offset, uint16_t Threshold);
void CombinePartial(uint32_t PartnerPos);
void SieveRelease();
// The whole phase: set-up, block-pair loop, release on every way out.
void Sieve(TQSHost& Host, long double ThresholdFactor);

// ---------------------------------------------------------------------------
// Elimination and factor extraction

void Eliminate(TQSHost& Host);
void FreeHistories();  // the History vectors' storage
void ExtractFactor(TQSHost& Host, PNumber P, PNumber Q);
// P = gcd(X - Y, kN) mod kN of one trial: true when it gives a proper factor
// of N, then P is that factor (multiplier taken out) and KN holds N; false
// leaves KN = kN.
bool AcceptGcd(PNumber P);

// ---------------------------------------------------------------------------
// Whole engine

extern TQSRunStats Stats;
void AllocateNumbers();  // the nine numbers, KN zero
void FreeEngine();       // row store, factor base, sieve arrays, numbers

}  // namespace Kvtqs
