// SPDX-License-Identifier: GPL-3.0-or-later
// The large-prime table: the cofactors of the partial relations kept so
// far, each with the key of its relation. A hash index finds a key; a
// max-heap of the keys names the largest, which a full table gives up for a
// smaller newcomer. So the table holds exactly what a sorted table of T
// entries would: every key until it is full, then the T smallest seen, and
// its bound falls to its largest key from the moment it is full.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "sieve/rowstore.h"

namespace sieve {

struct TLargePrimes {
    uint32_t Size = 0;           // capacity T
    uint32_t Count = 0;          // entries in use
    uint32_t Bound = 0;          // largest cofactor accepted
    uint32_t Inserted = 0;       // keys ever stored, evicted ones included
    std::vector<uint32_t> Heap;  // Count keys, largest first (std::push_heap)
    // Open addressing with linear probing, a power of two at least 2T
    // slots; key 0 marks a free slot (every key is above 1).
    std::vector<uint32_t> SlotKeys;
    std::vector<TRelationKey> SlotPositions;
    uint32_t SlotMask = 0;
};

// An empty table of Capacity entries accepting cofactors up to Bound.
void InitLargePrimes(TLargePrimes& Table, uint32_t Capacity, uint32_t Bound);
void FreeLargePrimes(TLargePrimes& Table);
// The key stored with Cofactor, or 0 when Cofactor was absent: then it is
// stored with Key if there is room, or in place of the largest cofactor
// when it is below it.
TRelationKey FindLargePrime(TLargePrimes& Table, uint32_t Cofactor, TRelationKey Key);
// The entries (cofactor, key), ascending by cofactor.
std::vector<std::pair<uint32_t, TRelationKey>> LargePrimeEntries(const TLargePrimes& Table);

}  // namespace sieve
