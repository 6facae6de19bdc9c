// SPDX-License-Identifier: GPL-3.0-or-later
// The row store and the coverage of the base by its rows.
#include "sieve/rowstore.h"

#include <algorithm>
#include <bit>

#include "arith/amv.h"
#include "sieve/sieveerror.h"

namespace sieve {

void InitMatrix(TRowStore& S, uint16_t BaseCount) {
    FreeMatrix(S);
    S.Rows.assign(BaseCount + 7u, TRelationRow{});
    S.RowCapacity = BaseCount + 6;
    S.ColCount = BaseCount + 1;
    S.RowWords = (S.ColCount + 31) / 32;
    S.BitsPool.assign(size_t(BaseCount + 7u) * S.RowWords, 0);
    S.RowCount = 0;
}

void FreeMatrix(TRowStore& S) {
    FreeHistories(S);
    FreeArray(S.Rows);
    FreeArray(S.BitsPool);
    FreeArray(S.GaussPool);
    S.RowCapacity = 0;
    S.RowCount = 0;
    S.ColCount = 0;
    S.RowWords = 0;
    S.HistWords = 0;
    S.DepCount = 0;
}

void FreeHistories(TRowStore& S) {
    for (TRelationRow& Row : S.Rows) {
        Row.History = nullptr;
    }
    FreeArray(S.HistoryPool);
}

void ReserveRows(TRowStore& S, int32_t Records) {
    // By the capacity, not the records: a lack of memory for the pool
    // leaves the records grown and the capacity as it was.
    if (Records <= S.RowCapacity + 1) {
        return;
    }
    S.Rows.resize(size_t(Records));
    S.BitsPool.resize(size_t(Records) * S.RowWords, 0);
    S.RowCapacity = Records - 1;
    // The pool has moved: every row in use points into it again.
    for (int32_t i = 1; i <= S.RowCount; ++i) {
        if (S.Rows[i].Bits != nullptr) {
            S.Rows[i].Bits = &S.BitsPool[size_t(i) * S.RowWords];
        }
    }
}

void RestoreRows(TRowStore& S) {
    FreeHistories(S);
    for (int32_t i = 1; i <= S.RowCount; ++i) {
        S.Rows[i].Bits = &S.BitsPool[size_t(i) * S.RowWords];
    }
    S.DepCount = 0;
}

void PushRow(TRowStore& S) {
    // A store that has no record left is a fault of the caller, not
    // something to overrun.
    if (S.RowCount >= S.RowCapacity) {
        QSError(qeRowStore, akOverflow);
    }
    ++S.RowCount;
    TRelationRow& Row = S.Rows[S.RowCount];
    Row.Bits = &S.BitsPool[size_t(S.RowCount) * S.RowWords];
    std::fill_n(Row.Bits, S.RowWords, 0u);
    Row.History = nullptr;
    Row.Pos = 0;
    Row.PartnerPos = 0;
}

void PopRow(TRowStore& S) {
    if (S.RowCount <= 0) {
        return;
    }
    S.Rows[S.RowCount] = TRelationRow{};
    --S.RowCount;
}

void ClearRow(TRowStore& S) {
    TRelationRow& Row = S.Rows[S.RowCount];
    Row.Pos = 0;
    Row.PartnerPos = 0;
    std::fill_n(Row.Bits, S.RowWords, 0u);
}

void UpdateCoverage(std::vector<uint8_t>& Covered, uint16_t& Count, bool& All, const uint32_t* Bits,
                    uint16_t LastColumn, uint16_t BaseCount) {
    if (All) {
        return;
    }
    // The set bits of columns 1 .. LastColumn, a word at a time.
    for (unsigned w = 0; w <= LastColumn / 32u; ++w) {
        uint32_t Set = Bits[w];
        if (w == 0) {
            Set &= ~1u;  // the sign
        }
        if (w == LastColumn / 32u) {
            Set &= (2u << (LastColumn % 32u)) - 1;  // all 32 bits for column 31
        }
        for (; Set != 0; Set &= Set - 1) {
            const unsigned c = 32 * w + static_cast<unsigned>(std::countr_zero(Set));
            if (Covered[c] == 0) {
                Covered[c] = 1;
                ++Count;
            }
        }
    }
    All = Count == BaseCount;
}

}  // namespace sieve
