// SPDX-License-Identifier: GPL-3.0-or-later
// Before the elimination, the rows that can be part of no dependency are
// left out: a row with a column that no other row has (a singleton) adds
// an odd exponent that nothing else can cancel. Leaving it out may make
// singletons of other columns, so the pruning goes on until none is left.
// The dense elimination then works on a smaller matrix, and finds the
// same dependencies among the rows that are left: every dependency of the
// whole matrix lies among them.
#include <bit>
#include <vector>

#include "siqs/siqsinternal.h"

namespace siqs::detail {

namespace {

// Calls Visit(c) for every column c set in Bits.
template <class TVisit>
void ForEachColumn(const uint32_t* Bits, unsigned Words, TVisit Visit) {
    for (unsigned w = 0; w < Words; ++w) {
        for (uint32_t Set = Bits[w]; Set != 0; Set &= Set - 1) {
            Visit(32 * w + static_cast<unsigned>(std::countr_zero(Set)));
        }
    }
}

}  // namespace

int32_t LeaveOutSingletons(sieve::TRowStore& S) {
    // For each column, its rows: how many, and the exclusive or of their
    // numbers, which names the row of a column that has only one.
    std::vector<int32_t> Count(S.ColCount, 0);
    std::vector<int32_t> Xor(S.ColCount, 0);
    for (int32_t i = 1; i <= S.RowCount; ++i) {
        if (S.Rows[i].Bits != nullptr) {
            ForEachColumn(S.Rows[i].Bits, S.RowWords, [&](unsigned c) {
                ++Count[c];
                Xor[c] ^= i;
            });
        }
    }
    std::vector<unsigned> Singletons;
    for (unsigned c = 0; c < S.ColCount; ++c) {
        if (Count[c] == 1) {
            Singletons.push_back(c);
        }
    }
    int32_t LeftOut = 0;
    while (!Singletons.empty()) {
        const unsigned c = Singletons.back();
        Singletons.pop_back();
        if (Count[c] != 1) {
            continue;  // its row is already out
        }
        const int32_t Row = Xor[c];
        ForEachColumn(S.Rows[Row].Bits, S.RowWords, [&](unsigned d) {
            Xor[d] ^= Row;
            if (--Count[d] == 1) {
                Singletons.push_back(d);
            }
        });
        S.Rows[Row].Bits = nullptr;
        ++LeftOut;
    }
    return LeftOut;
}

}  // namespace siqs::detail
