// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sieve/rowstore.h"
#include "sieve/sievehost.h"

namespace sieve {

// The elimination over GF(2) of the rows of a row store as they are
// recorded: each row reduced against the pivots of the rows before it, each
// pivot the row whose highest column, once reduced, is its column (the
// dense elimination, gauss.h, takes the columns in the same order, the
// largest primes first).
// A row that reduces to zero is a dependency, its History the rows it is
// the sum of. A sieve that records its rows on one thread while others
// sieve spreads the elimination's cost over the sieve, and its elimination
// phase only writes the dependencies out; the rows come in their order, so
// the dependencies do not depend on the threads. Rows are numbered as in
// the row store, from 1.
class TOnlineGauss {
public:
    // Empty, for rows of Columns columns, room for Rows of them.
    void Start(uint16_t Columns, int32_t Rows);
    // Room for Rows rows: AddRow allocates nothing up to there.
    void Reserve(int32_t Rows);
    // The next row, as the row store holds it.
    void AddRow(const uint32_t* Bits);
    // The dependencies found since the last call, written as the History of
    // their rows in the row store, as the dense elimination leaves them
    // (every Bits let go; RestoreRows brings them back), with the host's
    // bar at its end.
    void WriteDependencies(TRowStore& Store, TSieveHost& Host);
    size_t Dependencies() const { return FDependencies.size(); }

private:
    uint16_t FColumns = 0;
    size_t FRowWords = 0;
    size_t FHistWords = 0;
    int32_t FCapacity = 0;
    int32_t FRows = 0;
    std::vector<uint32_t> FBits;          // each row reduced, FRowWords words
    std::vector<uint32_t> FHistory;       // each row's sum, FHistWords words
    std::vector<uint32_t> FFirst, FLast;  // the words of a History that may be non-zero
    std::vector<int32_t> FPivot;          // the row whose highest column is c, or 0
    std::vector<int32_t> FDependencies;   // the rows reduced to zero
    size_t FWritten = 0;
};

}  // namespace sieve
