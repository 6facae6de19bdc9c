// The row store: the relations found by the sieve, each a pair of positions
// and a bit row of exponent parities, kept in FBCount + 7 records (more when
// a later round of the sieve asks for more relations). The last row in use
// is the current row, still being filled, while the sieve runs. Every Bits
// vector comes from one pool, a slot per record, so that recording a
// relation allocates nothing; the elimination works on a copy of it.
#include <algorithm>

#include "qs/qserror.h"
#include "qs/qsinternal.h"

namespace qs::detail {

void InitMatrix(TQSState& S, uint16_t BaseCount) {
    FreeMatrix(S);
    S.Rows.assign(BaseCount + 7u, TRelationRow{});
    S.RowCapacity = BaseCount + 6;
    S.ColCount = BaseCount + 1;
    S.RowWords = (S.ColCount + 31) / 32;
    S.BitsPool.assign(size_t(BaseCount + 7u) * S.RowWords, 0);
    S.RowCount = 0;
}

void FreeMatrix(TQSState& S) {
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

void ReserveRows(TQSState& S, int32_t Records) {
    if (Records <= int32_t(S.Rows.size())) {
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

void RestoreRows(TQSState& S) {
    FreeHistories(S);
    for (int32_t i = 1; i <= S.RowCount; ++i) {
        S.Rows[i].Bits = &S.BitsPool[size_t(i) * S.RowWords];
    }
    S.DepCount = 0;
}

void PushRow(TQSState& S) {
    // The stop rule keeps RowCount at FBCount + 5 at most, a later round's
    // goal within what it reserved; a store that has no record left is a
    // fault of the caller, not something to overrun.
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

void PopRow(TQSState& S) {
    if (S.RowCount <= 0) {
        return;
    }
    S.Rows[S.RowCount] = TRelationRow{};
    --S.RowCount;
}

void ClearRow(TQSState& S) {
    TRelationRow& Row = S.Rows[S.RowCount];
    Row.Pos = 0;
    Row.PartnerPos = 0;
    std::fill_n(Row.Bits, S.RowWords, 0u);
}

}  // namespace qs::detail
