// SPDX-License-Identifier: GPL-3.0-or-later
// The row store of a quadratic sieve: the relations found, each a pair of
// keys and a bit row of exponent parities, in 1-based records. The last row
// in use is the current row, still being filled, while the sieve runs.
// Every Bits vector comes from one pool, a slot per record, so that
// recording a relation allocates nothing; the elimination works on a copy
// of it (gauss.h) and records in each row's History which rows it absorbed.
//
// What a key names is the engine's own: the classic sieve's position of x,
// the multiple-polynomial sieve's number of a stored relation. 0 is no key.
//
// Columns: column c is bit (c mod 32) of word (c div 32). Column 0 is the
// sign, column i (1 .. the base's count) prime i of the base, column 1 the
// prime 2. Bits beyond the last column are always 0.
#pragma once

#include <cstdint>
#include <vector>

namespace sieve {

using TRelationKey = uint64_t;

struct TRelationRow {
    TRelationKey Pos = 0;         // the relation
    TRelationKey PartnerPos = 0;  // the partial relation combined with it, or 0
    uint32_t* Bits = nullptr;     // RowWords words, or nil
    uint32_t* History = nullptr;  // HistWords words, or nil
};

// Empties an array and gives its memory back.
template <class T>
void FreeArray(std::vector<T>& Array) {
    std::vector<T>().swap(Array);
}

struct TRowStore {
    std::vector<TRelationRow> Rows;  // 1-based: BaseCount + 7 records at first
    std::vector<uint32_t> BitsPool;  // one Bits slot per record
    int32_t RowCapacity = 0;         // records - 1: the rows PushRow may fill
    int32_t RowCount = 0;            // rows in use
    uint16_t ColCount = 0;           // BaseCount + 1
    uint16_t RowWords = 0;           // (ColCount + 31) div 32

    // The elimination's
    std::vector<uint32_t> GaussPool;    // its copy of the rows' Bits
    std::vector<uint32_t> HistoryPool;  // one History slot per row
    uint16_t HistWords = 0;             // (RowCount + 31) div 32
    uint16_t DepCount = 0;              // rows whose Bits ended zero
};

// BaseCount + 7 zeroed records, no row in use.
void InitMatrix(TRowStore& Store, uint16_t BaseCount);
void FreeMatrix(TRowStore& Store);
// A fresh zeroed last row (an overflow error, 4-1, when no record is left).
void PushRow(TRowStore& Store);
void PopRow(TRowStore& Store);
// The current row's keys 0 and its Bits all 0.
void ClearRow(TRowStore& Store);
// At least Records records (rows 0 .. Records - 1), the rows in use kept.
void ReserveRows(TRowStore& Store, int32_t Records);
// The rows' Bits as the sieve recorded them, after an elimination, so that
// the sieve can add to them and the elimination run again on them all.
void RestoreRows(TRowStore& Store);
void FreeHistories(TRowStore& Store);

inline bool RowBit(const uint32_t* Bits, unsigned c) {
    return (Bits[c >> 5] >> (c & 31)) & 1u;
}
inline void SetColumn(TRowStore& Store, unsigned c) {
    Store.Rows[Store.RowCount].Bits[c >> 5] |= 1u << (c & 31);
}
inline void ToggleColumn(TRowStore& Store, unsigned c) {
    Store.Rows[Store.RowCount].Bits[c >> 5] ^= 1u << (c & 31);
}

// Which primes of the base have occurred with an odd exponent in a
// recorded relation (Covered[i] = 1 for prime i); once all have, the count
// no longer changes and is not updated.
struct TCoverage {
    std::vector<uint8_t> Covered;  // 1-based, one entry per prime asked for
    uint16_t Count = 0;
    bool All = false;
};
// The set columns 1 .. LastColumn of Bits (a recorded row) counted in, for a
// base of BaseCount primes.
void UpdateCoverage(std::vector<uint8_t>& Covered, uint16_t& Count, bool& All, const uint32_t* Bits,
                    uint16_t LastColumn, uint16_t BaseCount);
inline void UpdateCoverage(TCoverage& C, const uint32_t* Bits, uint16_t LastColumn,
                           uint16_t BaseCount) {
    UpdateCoverage(C.Covered, C.Count, C.All, Bits, LastColumn, BaseCount);
}

}  // namespace sieve
