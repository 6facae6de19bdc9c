// SPDX-License-Identifier: GPL-3.0-or-later
// Gaussian elimination over GF(2) (gauss.h).
#include "sieve/gauss.h"

#include <algorithm>

namespace sieve {

namespace {

// One History slot per row, handed out on demand.
uint32_t* GiveHistory(TRowStore& S, int32_t Row) {
    uint32_t* H = &S.HistoryPool[size_t(Row) * S.HistWords];
    S.Rows[Row].History = H;
    return H;
}

// The rows whose Bits are zero are the dependencies; every Bits vector and
// the other rows' History go.
void KeepDependencies(TRowStore& S) {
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

// Target[w] ^= Source[w] for w below Words; the two never overlap.
void AddWords(uint32_t* __restrict Target, const uint32_t* __restrict Source, unsigned Words) {
    for (unsigned w = 0; w < Words; ++w) {
        Target[w] ^= Source[w];
    }
}

// For each row with a History, the words of it that may be non-zero: the
// sums and copies leave the others alone. The pivots are the first rows
// with their columns, so a History's bits gather in its first words.
struct THistorySpans {
    std::vector<uint32_t> First, Last;

    explicit THistorySpans(int32_t Rows) : First(size_t(Rows) + 1, 0), Last(size_t(Rows) + 1, 0) {}

    // Row's own bit, in a History of zeros.
    void Start(uint32_t* History, int32_t Row) {
        const uint32_t w = uint32_t(Row - 1) >> 5;
        History[w] |= 1u << ((Row - 1) & 31);
        First[Row] = Last[Row] = w;
    }
    void Widen(int32_t Row, int32_t Other) {
        First[Row] = std::min(First[Row], First[Other]);
        Last[Row] = std::max(Last[Row], Last[Other]);
    }
};

// Adds the pivot row i into row j: its History (row j gets a copy with its
// own bit when it has none yet) and the first Words words of its Bits.
void AddPivot(TRowStore& S, THistorySpans& Spans, int32_t i, int32_t j, unsigned Words) {
    const TRelationRow& Pivot = S.Rows[i];
    TRelationRow& Row = S.Rows[j];
    if (Row.History == nullptr) {
        Spans.Start(GiveHistory(S, j), j);
    }
    const uint32_t First = Spans.First[i];
    AddWords(Row.History + First, Pivot.History + First, Spans.Last[i] + 1 - First);
    Spans.Widen(j, i);
    AddWords(Row.Bits, Pivot.Bits, Words);
}

// The rows still in the matrix, ascending (pivots leave it at once), and
// beside each its word of the columns under elimination, kept in step with
// its Bits: the search for a pivot and for its targets then reads one
// array in order rather than a word of every row.
struct TActiveRows {
    std::vector<int32_t> Rows;
    std::vector<uint32_t> Words;
    unsigned Word = ~0u;  // the word Words holds

    // Words for the columns of word w; pivots that left the matrix since
    // the last time go.
    void Load(const TRowStore& S, unsigned w) {
        size_t Kept = 0;
        for (const int32_t Row : Rows) {
            if (S.Rows[Row].Bits != nullptr) {
                Rows[Kept++] = Row;
            }
        }
        Rows.resize(Kept);
        Words.resize(Kept);
        for (size_t k = 0; k < Kept; ++k) {
            Words[k] = S.Rows[Rows[k]].Bits[w];
        }
        Word = w;
    }
};

// Column c: the first row still in the matrix with c set becomes the pivot,
// is added into every later row with c set, and leaves the matrix.
void EliminateColumn(TRowStore& S, TActiveRows& Active, THistorySpans& Spans, unsigned c) {
    const unsigned Word = c >> 5;
    const uint32_t Bit = 1u << (c & 31);
    if (Active.Word != Word) {
        Active.Load(S, Word);
    }
    std::vector<uint32_t>& Words = Active.Words;
    const size_t n = Words.size();
    size_t k = 0;
    while (k < n && (Words[k] & Bit) == 0) {
        ++k;
    }
    if (k == n) {
        return;
    }
    const int32_t i = Active.Rows[k];
    TRelationRow& Pivot = S.Rows[i];
    if (Pivot.History == nullptr) {
        Spans.Start(GiveHistory(S, i), i);
    }
    // Every row left has only zeros above column c, so the words past Word
    // take no part in the sums.
    const uint32_t PivotWord = Words[k];
    for (size_t t = k + 1; t < n; ++t) {
        if ((Words[t] & Bit) != 0) {
            AddPivot(S, Spans, i, Active.Rows[t], Word + 1);
            Words[t] ^= PivotWord;
        }
    }
    // Out of the matrix: no later column of this word finds it, and the
    // next word's load drops it.
    Words[k] = 0;
    Pivot.Bits = nullptr;
    Pivot.History = nullptr;
}

}  // namespace

void Eliminate(TRowStore& S, TSieveHost& Host) {
    S.HistWords = static_cast<uint16_t>((S.RowCount + 31) / 32);
    Host.SetProgressMax(S.ColCount);
    S.HistoryPool.assign(size_t(S.RowCount + 1) * S.HistWords, 0);

    // The sieve's Bits stay as it recorded them, for a later round of the
    // sieve: the sums are made in a copy.
    S.GaussPool.assign(size_t(S.RowCount + 1) * S.RowWords, 0);
    TActiveRows Active;
    Active.Rows.reserve(S.RowCount);
    THistorySpans Spans(S.RowCount);
    for (int32_t i = 1; i <= S.RowCount; ++i) {
        TRelationRow& Row = S.Rows[i];
        if (Row.Bits != nullptr) {
            uint32_t* Copy = &S.GaussPool[size_t(i) * S.RowWords];
            std::copy_n(Row.Bits, S.RowWords, Copy);
            Row.Bits = Copy;
            Active.Rows.push_back(i);
        }
    }
    for (int c = int(S.ColCount) - 1; c >= 0; --c) {
        if (c % 16 == 0) {
            Host.StepProgress();
        }
        EliminateColumn(S, Active, Spans, unsigned(c));
    }
    KeepDependencies(S);
    FreeArray(S.GaussPool);
    Host.FillProgress();
}

}  // namespace sieve
