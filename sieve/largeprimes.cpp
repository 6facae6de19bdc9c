// SPDX-License-Identifier: GPL-3.0-or-later
// The large-prime table (largeprimes.h).
#include "sieve/largeprimes.h"

#include <algorithm>

namespace sieve {

namespace {

inline uint32_t SlotOf(const TLargePrimes& T, uint32_t Key) {
    // Fibonacci hashing spreads the odd, clustered cofactors over the slots.
    return static_cast<uint32_t>((uint64_t(Key) * 0x9E3779B97F4A7C15ull) >> 32) & T.SlotMask;
}

// The slot holding Key, or the free slot where it would go.
uint32_t Probe(const TLargePrimes& T, uint32_t Key) {
    uint32_t s = SlotOf(T, Key);
    while (T.SlotKeys[s] != 0 && T.SlotKeys[s] != Key) {
        s = (s + 1) & T.SlotMask;
    }
    return s;
}

// Linear probing's deletion: the entries after the freed slot that would
// no longer be found move back into it.
void EraseKey(TLargePrimes& T, uint32_t Key) {
    uint32_t Hole = Probe(T, Key);
    T.SlotKeys[Hole] = 0;
    for (uint32_t s = (Hole + 1) & T.SlotMask; T.SlotKeys[s] != 0; s = (s + 1) & T.SlotMask) {
        const uint32_t Home = SlotOf(T, T.SlotKeys[s]);
        // The entry may stay when its home lies cyclically in (Hole, s].
        const bool Stays = Hole < s ? (Home > Hole && Home <= s) : (Home > Hole || Home <= s);
        if (!Stays) {
            T.SlotKeys[Hole] = T.SlotKeys[s];
            T.SlotPositions[Hole] = T.SlotPositions[s];
            T.SlotKeys[s] = 0;
            Hole = s;
        }
    }
}

void Insert(TLargePrimes& T, uint32_t Key, TRelationKey Position) {
    const uint32_t s = Probe(T, Key);
    T.SlotKeys[s] = Key;
    T.SlotPositions[s] = Position;
    T.Heap.push_back(Key);
    std::push_heap(T.Heap.begin(), T.Heap.end());
    ++T.Inserted;
}

}  // namespace

void InitLargePrimes(TLargePrimes& T, uint32_t Capacity, uint32_t Bound) {
    FreeLargePrimes(T);
    T.Size = Capacity;
    T.Bound = Bound;
    uint32_t Slots = 16;
    while (Slots < 2 * uint64_t(Capacity)) {
        Slots *= 2;
    }
    T.SlotKeys.assign(Slots, 0);
    T.SlotPositions.assign(Slots, 0);
    T.SlotMask = Slots - 1;
    T.Heap.reserve(Capacity + 1u);
}

void FreeLargePrimes(TLargePrimes& T) {
    T = TLargePrimes{};
}

TRelationKey FindLargePrime(TLargePrimes& T, uint32_t Key, TRelationKey Position) {
    const uint32_t s = Probe(T, Key);
    if (T.SlotKeys[s] == Key) {
        return T.SlotPositions[s];
    }
    if (T.Count == T.Size) {
        // Full: a key above every stored one finds no room; a smaller one
        // takes the place of the largest.
        if (T.Size == 0 || Key > T.Heap.front()) {
            return 0;
        }
        const uint32_t Largest = T.Heap.front();
        std::pop_heap(T.Heap.begin(), T.Heap.end());
        T.Heap.pop_back();
        EraseKey(T, Largest);
        Insert(T, Key, Position);
    } else {
        Insert(T, Key, Position);
        ++T.Count;
    }
    if (T.Count == T.Size) {
        T.Bound = T.Heap.front();
    }
    return 0;
}

std::vector<std::pair<uint32_t, TRelationKey>> LargePrimeEntries(const TLargePrimes& T) {
    std::vector<std::pair<uint32_t, TRelationKey>> Entries;
    for (size_t s = 0; s < T.SlotKeys.size(); ++s) {
        if (T.SlotKeys[s] != 0) {
            Entries.emplace_back(T.SlotKeys[s], T.SlotPositions[s]);
        }
    }
    std::sort(Entries.begin(), Entries.end());
    return Entries;
}

}  // namespace sieve
