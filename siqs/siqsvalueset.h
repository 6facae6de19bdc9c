// SPDX-License-Identifier: GPL-3.0-or-later
// A set of integers in one table of open addressing, which inserts without
// allocating once Reserve has made the room. The collector and the
// generator of the values of a keep what they have seen in such sets, so
// that a lack of memory arises before a change, never half-way through one:
// the change can then be made again, by the same thread or another, with
// the same result.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace siqs::detail {

template <class T>
class TValueSet {
public:
    // Empty, the table keeping its room.
    void Clear() {
        std::fill(FSlots.begin(), FSlots.end(), T(0));
        FCount = 0;
        FZero = false;
    }

    // Room for Count values in all: Insert allocates nothing up to there.
    // A lack of memory here leaves the set as it was.
    void Reserve(size_t Count) {
        if (2 * Count <= FSlots.size()) {
            return;
        }
        size_t Size = std::max<size_t>(64, FSlots.size());
        while (Size < 2 * Count) {
            Size *= 2;
        }
        std::vector<T> Old(Size, T(0));
        Old.swap(FSlots);
        for (const T V : Old) {
            if (V != 0) {
                FSlots[FreeSlot(V)] = V;
            }
        }
    }

    // Adds V; false when it was there.
    bool Insert(T V) {
        if (V == 0) {
            // 0 marks a free slot: it is kept aside.
            return !std::exchange(FZero, true);
        }
        Reserve(FCount + 1);
        const size_t s = FreeSlot(V);
        if (FSlots[s] == V) {
            return false;
        }
        FSlots[s] = V;
        ++FCount;
        return true;
    }

    size_t Size() const { return FCount + (FZero ? 1 : 0); }

private:
    // V's slot, or the free slot where its probe ends.
    size_t FreeSlot(T V) const {
        const size_t Mask = FSlots.size() - 1;
        uint64_t Mixed = static_cast<uint64_t>(V);
        if constexpr (sizeof(T) > sizeof(uint64_t)) {
            Mixed ^= static_cast<uint64_t>(V >> 64) * 3;
        }
        size_t s = static_cast<size_t>((Mixed * 0x9E3779B97F4A7C15ull) >> 32) & Mask;
        while (FSlots[s] != 0 && FSlots[s] != V) {
            s = (s + 1) & Mask;
        }
        return s;
    }

    std::vector<T> FSlots;  // a power of two of them, at most half used; 0: free
    size_t FCount = 0;      // the values in FSlots
    bool FZero = false;
};

}  // namespace siqs::detail
