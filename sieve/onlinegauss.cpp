// SPDX-License-Identifier: GPL-3.0-or-later
// The elimination over GF(2) as the rows are recorded (onlinegauss.h).
#include "sieve/onlinegauss.h"

#include <algorithm>
#include <bit>

namespace sieve {

namespace {

// Target ^= Source for Words words; the two never overlap.
void AddWords(uint32_t* __restrict Target, const uint32_t* __restrict Source, size_t Words) {
    for (size_t w = 0; w < Words; ++w) {
        Target[w] ^= Source[w];
    }
}

// The highest set column of Bits, its words below Words, or -1.
int HighestColumn(const uint32_t* Bits, size_t Words) {
    for (size_t w = Words; w-- > 0;) {
        if (Bits[w] != 0) {
            return int(32 * w) + 31 - std::countl_zero(Bits[w]);
        }
    }
    return -1;
}

}  // namespace

void TOnlineGauss::Start(uint16_t Columns, int32_t Rows) {
    *this = TOnlineGauss{};
    FColumns = Columns;
    FRowWords = (Columns + 31u) / 32u;
    FPivot.assign(Columns, 0);
    Reserve(Rows);
}

void TOnlineGauss::Reserve(int32_t Rows) {
    if (Rows <= FCapacity) {
        return;
    }
    // Room for more rows: the Histories grow a word for every 32 rows and
    // are laid out again, each keeping its span.
    const int32_t Capacity = std::max(Rows, FCapacity + 64);
    const size_t HistWords = (size_t(Capacity) + 31) / 32;
    std::vector<uint32_t> History(size_t(Capacity + 1) * HistWords, 0);
    for (int32_t r = 1; r <= FRows; ++r) {
        std::copy_n(&FHistory[size_t(r) * FHistWords], FHistWords, &History[size_t(r) * HistWords]);
    }
    FHistory.swap(History);
    FHistWords = HistWords;
    FBits.resize(size_t(Capacity + 1) * FRowWords, 0);
    FFirst.resize(size_t(Capacity) + 1, 0);
    FLast.resize(size_t(Capacity) + 1, 0);
    // A row is a dependency at most once.
    FDependencies.reserve(size_t(Capacity));
    FCapacity = Capacity;
}

void TOnlineGauss::AddRow(const uint32_t* Bits) {
    Reserve(FRows + 1);
    const int32_t r = ++FRows;
    uint32_t* Row = &FBits[size_t(r) * FRowWords];
    uint32_t* History = &FHistory[size_t(r) * FHistWords];
    std::copy_n(Bits, FRowWords, Row);
    const uint32_t Own = uint32_t(r - 1) >> 5;
    History[Own] = 1u << ((r - 1) & 31);
    FFirst[r] = FLast[r] = Own;
    for (int c = HighestColumn(Row, FRowWords); c >= 0;) {
        const int32_t Pivot = FPivot[size_t(c)];
        if (Pivot == 0) {
            FPivot[size_t(c)] = r;
            return;
        }
        // Both rows are zero above column c.
        const size_t Words = size_t(c) / 32 + 1;
        AddWords(Row, &FBits[size_t(Pivot) * FRowWords], Words);
        AddWords(History + FFirst[Pivot], &FHistory[size_t(Pivot) * FHistWords] + FFirst[Pivot],
                 FLast[Pivot] + 1 - FFirst[Pivot]);
        FFirst[r] = std::min(FFirst[r], FFirst[Pivot]);
        FLast[r] = std::max(FLast[r], FLast[Pivot]);
        c = HighestColumn(Row, Words);
    }
    FDependencies.push_back(r);
}

void TOnlineGauss::WriteDependencies(TRowStore& S, TSieveHost& Host) {
    Host.SetProgressMax(FColumns);
    FreeHistories(S);
    S.HistWords = static_cast<uint16_t>((S.RowCount + 31) / 32);
    S.HistoryPool.assign(size_t(S.RowCount + 1) * S.HistWords, 0);
    S.DepCount = 0;
    // The dependencies found since the last time, each as the History of
    // its own row (the rows the collector recorded, in the same order).
    for (; FWritten < FDependencies.size(); ++FWritten) {
        const int32_t r = FDependencies[FWritten];
        uint32_t* History = &S.HistoryPool[size_t(r) * S.HistWords];
        std::copy_n(&FHistory[size_t(r) * FHistWords], S.HistWords, History);
        S.Rows[r].History = History;
        ++S.DepCount;
    }
    for (int32_t i = 1; i <= S.RowCount; ++i) {
        S.Rows[i].Bits = nullptr;
    }
    Host.FillProgress();
}

}  // namespace sieve
