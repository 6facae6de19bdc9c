// Gaussian elimination over GF(2) on the rows of the relations, recording
// in each row's History which of the sieve's rows it has absorbed.
#include <algorithm>

#include "qsinternal.h"

namespace Kvtqs {

// One History slot per row, handed out on demand.
static std::vector<uint32_t> HistoryPool;

void FreeHistories() {
    for (TRelationRow& Row : Rows) {
        Row.History = nullptr;
    }
    FreeArray(HistoryPool);
}

namespace {

uint32_t* GiveHistory(int32_t Row) {
    uint32_t* H = &HistoryPool[size_t(Row) * HistWords];
    Rows[Row].History = H;
    return H;
}

}  // namespace

void Eliminate(TQSHost& Host) {
    Host.SetProgressMax(ColCount);
    HistWords = static_cast<uint16_t>((RowCount + 31) / 32);
    HistoryPool.assign(size_t(RowCount + 1) * HistWords, 0);

    // The rows still in the matrix, ascending: pivots leave it at once.
    std::vector<int32_t> Active;
    Active.reserve(RowCount);
    for (int32_t i = 1; i <= RowCount; ++i) {
        if (Rows[i].Bits != nullptr) {
            Active.push_back(i);
        }
    }

    for (int c = int(ColCount) - 1; c >= 0; --c) {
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
            GiveHistory(i)[(i - 1) >> 5] |= 1u << ((i - 1) & 31);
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
                uint32_t* H = GiveHistory(j);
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

    DepCount = 0;
    for (int32_t i = 1; i <= RowCount; ++i) {
        TRelationRow& Row = Rows[i];
        if (Row.Bits != nullptr &&
            std::all_of(Row.Bits, Row.Bits + RowWords, [](uint32_t w) { return w == 0; })) {
            ++DepCount;
        } else {
            Row.History = nullptr;
        }
        Row.Bits = nullptr;
    }
    Host.FillProgress();
}

}  // namespace Kvtqs
