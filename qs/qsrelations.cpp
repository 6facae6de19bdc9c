// SPDX-License-Identifier: GPL-3.0-or-later
// Relations from the scanned blocks, taken strictly in the sieve's block
// order: a full candidate becomes a row, a partial one is looked up in the
// large-prime table and, when an earlier partial relation has the same
// cofactor, combined with it into one row. Everything here depends on the
// order of the blocks, so it runs on the calling thread only.
#include "qs/qsinternal.h"

namespace qs::detail {

namespace {

void ToggleColumns(TQSState& S, const TBlockCandidates& Block, const TCandidate& Item) {
    for (uint32_t k = 0; k < Item.ColumnCount; ++k) {
        ToggleColumn(S, Block.Columns[Item.FirstColumn + k]);
    }
}

// Records the current row at Position; true when the sieve has enough.
bool Record(TQSState& S, TPosition Position, uint16_t LastColumn) {
    S.Rows[S.RowCount].Pos = Position;
    UpdateCoverage(S, LastColumn);
    PushRow(S);
    return EnoughRelations(S);
}

// One candidate: true when it completes the relations the sieve needs.
bool Collect(TQSState& S, const TBlockCandidates& Block, const TCandidate& Item) {
    const bool Lower = Block.Block.Lower;
    if (Item.Cofactor == 0) {
        ToggleColumns(S, Block, Item);
        if (Lower) {
            SetColumn(S, 0);
        }
        ++S.Stats.FullRelations;
        return Record(S, Item.Position, Item.LastColumn);
    }
    if (Item.Cofactor > S.LP.Bound) {
        return false;
    }
    const TPosition Partner = FindLargePrime(S.LP, Item.Cofactor, Item.Position);
    if (Partner == 0) {
        return false;
    }
    ToggleColumns(S, Block, Item);
    CombinePartial(S, Partner, Item.Cofactor);
    if (Lower) {
        ToggleColumn(S, 0);
    }
    ++S.Stats.Combined;
    return Record(S, Item.Position, S.FBCount);
}

}  // namespace

bool CollectBlock(TQSState& S, const TBlockCandidates& Block, uint32_t& First) {
    // A block taken up again counts once, with the entries looked at in it.
    uint32_t Seen = 0;
    if (First == 0) {
        ++S.Stats.BlocksSieved;
    } else {
        Seen = Block.Items[First - 1].Ordinal;
    }
    for (uint32_t i = First; i < Block.Items.size(); ++i) {
        const TCandidate& Item = Block.Items[i];
        if (Collect(S, Block, Item)) {
            // The candidates after this one wait for a later round, if any.
            First = i + 1;
            S.Stats.Candidates += Item.Ordinal - Seen;
            S.Stats.PartialsStored = S.LP.Inserted;
            return true;
        }
    }
    First = 0;
    S.Stats.Candidates += Block.AboveThreshold - Seen;
    S.Stats.PartialsStored = S.LP.Inserted;
    return false;
}

bool CollectBlock(TQSState& S, const TBlockCandidates& Block) {
    uint32_t First = 0;
    return CollectBlock(S, Block, First);
}

void CombinePartial(TQSState& S, TPosition PartnerPos, uint32_t Cofactor) {
    S.Rows[S.RowCount].PartnerPos = PartnerPos;
    if (PartnerPos <= S.HalfWidth) {
        ToggleColumn(S, 0);
    }
    u128 V = S.QValues.AbsQ(PartnerPos);
    if (V == 0) {
        return;
    }
    // The partner's cofactor is the same large prime: without it the
    // division stops at the partner's largest prime of the base.
    if (Cofactor > 1 && V % Cofactor == 0) {
        V /= Cofactor;
    }
    const unsigned z = Ctz128(V);
    V >>= z;
    if (z & 1) {
        ToggleColumn(S, 1);
    }
    for (unsigned j = 2; j <= S.FBCount && V != 1; ++j) {
        if (!S.Divisors.Divides(V, j)) {
            continue;
        }
        bool Odd = false;
        do {
            V *= S.Divisors.Inv[j];
            Odd = !Odd;
        } while (S.Divisors.Divides(V, j));
        if (Odd) {
            ToggleColumn(S, j);
        }
    }
}

}  // namespace qs::detail
