// Gaussian elimination over GF(2) on the rows of the relations, recording
// in each row's History which of the sieve's rows it has absorbed.
#include <algorithm>

#include "qs/qsinternal.h"

namespace qs::detail {

void FreeHistories(TQSState& S) {
    for (TRelationRow& Row : S.Rows) {
        Row.History = nullptr;
    }
    FreeArray(S.HistoryPool);
}

namespace {

// One History slot per row, handed out on demand.
uint32_t* GiveHistory(TQSState& S, int32_t Row) {
    uint32_t* H = &S.HistoryPool[size_t(Row) * S.HistWords];
    S.Rows[Row].History = H;
    return H;
}

// The rows whose Bits are zero are the dependencies; every Bits vector and
// the other rows' History go.
void KeepDependencies(TQSState& S) {
    S.DepCount = 0;
    for (int32_t i = 1; i <= S.RowCount; ++i) {
        TRelationRow& Row = S.Rows[i];
        if (Row.Bits != nullptr &&
            std::all_of(Row.Bits, Row.Bits + S.RowWords, [](uint32_t w) { return w == 0; })) {
            ++S.DepCount;
        } else {
            Row.History = nullptr;
        }
        Row.Bits = nullptr;
    }
}

// Adds the pivot row i into row j: its History (row j gets a copy with its
// own bit when it has none yet) and the first Words words of its Bits.
void AddPivot(TQSState& S, int32_t i, int32_t j, unsigned Words) {
    const TRelationRow& Pivot = S.Rows[i];
    TRelationRow& Row = S.Rows[j];
    if (Row.History != nullptr) {
        for (unsigned w = 0; w < S.HistWords; ++w) {
            Row.History[w] ^= Pivot.History[w];
        }
    } else {
        uint32_t* H = GiveHistory(S, j);
        std::copy_n(Pivot.History, S.HistWords, H);
        H[(j - 1) >> 5] |= 1u << ((j - 1) & 31);
    }
    for (unsigned w = 0; w < Words; ++w) {
        Row.Bits[w] ^= Pivot.Bits[w];
    }
}

// Column c: the first row still in the matrix with c set becomes the pivot,
// is added into every later row with c set, and leaves the matrix.
void EliminateColumn(TQSState& S, std::vector<int32_t>& Active, unsigned c) {
    const unsigned Word = c >> 5;
    const uint32_t Bit = 1u << (c & 31);
    auto Has = [&](int32_t Row) { return (S.Rows[Row].Bits[Word] & Bit) != 0; };
    const auto PivotAt = std::find_if(Active.begin(), Active.end(), Has);
    if (PivotAt == Active.end()) {
        return;
    }
    const int32_t i = *PivotAt;
    TRelationRow& Pivot = S.Rows[i];
    if (Pivot.History == nullptr) {
        GiveHistory(S, i)[(i - 1) >> 5] |= 1u << ((i - 1) & 31);
    }
    // Every row left has only zeros above column c, so the words past Word
    // take no part in the sums.
    for (auto It = PivotAt + 1; It != Active.end(); ++It) {
        if (Has(*It)) {
            AddPivot(S, i, *It, Word + 1);
        }
    }
    Pivot.Bits = nullptr;
    Pivot.History = nullptr;
    Active.erase(PivotAt);
}

}  // namespace

void Eliminate(TQSState& S, TQSHost& Host) {
    S.HistWords = static_cast<uint16_t>((S.RowCount + 31) / 32);
    Host.SetProgressMax(S.ColCount);
    S.HistoryPool.assign(size_t(S.RowCount + 1) * S.HistWords, 0);

    // The rows still in the matrix, ascending: pivots leave it at once. The
    // sieve's Bits stay as it recorded them, for a later round of the sieve:
    // the sums are made in a copy.
    S.GaussPool.assign(size_t(S.RowCount + 1) * S.RowWords, 0);
    std::vector<int32_t> Active;
    Active.reserve(S.RowCount);
    for (int32_t i = 1; i <= S.RowCount; ++i) {
        TRelationRow& Row = S.Rows[i];
        if (Row.Bits != nullptr) {
            uint32_t* Copy = &S.GaussPool[size_t(i) * S.RowWords];
            std::copy_n(Row.Bits, S.RowWords, Copy);
            Row.Bits = Copy;
            Active.push_back(i);
        }
    }
    for (int c = int(S.ColCount) - 1; c >= 0; --c) {
        if (c % 16 == 0) {
            Host.StepProgress();
        }
        EliminateColumn(S, Active, unsigned(c));
    }
    KeepDependencies(S);
    FreeArray(S.GaussPool);
    Host.FillProgress();
}

}  // namespace qs::detail
