// Gaussian elimination over GF(2) on the rows of the relations, recording
// in each row's History which of the sieve's rows it has absorbed.
#include <algorithm>

#include "qsinternal.h"

namespace Kvtqs {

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

}  // namespace

void Eliminate(TQSState& S, TQSHost& Host) {
    std::vector<TRelationRow>& Rows = S.Rows;
    const int32_t RowCount = S.RowCount;
    const uint16_t HistWords = S.HistWords = static_cast<uint16_t>((RowCount + 31) / 32);
    Host.SetProgressMax(S.ColCount);
    S.HistoryPool.assign(size_t(RowCount + 1) * HistWords, 0);

    // The rows still in the matrix, ascending: pivots leave it at once.
    std::vector<int32_t> Active;
    Active.reserve(RowCount);
    for (int32_t i = 1; i <= RowCount; ++i) {
        if (Rows[i].Bits != nullptr) {
            Active.push_back(i);
        }
    }

    for (int c = int(S.ColCount) - 1; c >= 0; --c) {
        if (c % 16 == 0) {
            Host.StepProgress();
        }
        const unsigned Word = unsigned(c) >> 5;
        const uint32_t Bit = 1u << (c & 31);
        size_t a = 0;
        while (a < Active.size() && (Rows[Active[a]].Bits[Word] & Bit) == 0) {
            ++a;
        }
        if (a == Active.size()) {
            continue;
        }
        const int32_t i = Active[a];
        TRelationRow& Pivot = Rows[i];
        if (Pivot.History == nullptr) {
            GiveHistory(S, i)[(i - 1) >> 5] |= 1u << ((i - 1) & 31);
        }
        // Every row left has only zeros above column c, so the words past
        // Word take no part in the sums.
        const unsigned Words = Word + 1;
        for (size_t b = a + 1; b < Active.size(); ++b) {
            const int32_t j = Active[b];
            TRelationRow& Row = Rows[j];
            if ((Row.Bits[Word] & Bit) == 0) {
                continue;
            }
            if (Row.History != nullptr) {
                for (unsigned w = 0; w < HistWords; ++w) {
                    Row.History[w] ^= Pivot.History[w];
                }
            } else {
                uint32_t* H = GiveHistory(S, j);
                std::copy_n(Pivot.History, HistWords, H);
                H[(j - 1) >> 5] |= 1u << ((j - 1) & 31);
            }
            for (unsigned w = 0; w < Words; ++w) {
                Row.Bits[w] ^= Pivot.Bits[w];
            }
        }
        Pivot.Bits = nullptr;
        Pivot.History = nullptr;
        Active.erase(Active.begin() + static_cast<std::ptrdiff_t>(a));
    }

    KeepDependencies(S);
    Host.FillProgress();
}

}  // namespace Kvtqs
