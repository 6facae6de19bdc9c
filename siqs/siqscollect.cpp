// SPDX-License-Identifier: GPL-3.0-or-later
// Relations from the sieved units, taken strictly in the order of the
// units: a full relation becomes a row; a partial one is looked up in the
// large-prime table and, when an earlier partial relation has the same
// large prime, combined with it into one row. A relation whose y was seen
// before (up to its sign) would only give trivial dependencies and is left
// out. Everything here depends on the order of the units, so it runs on the
// calling thread only.
#include <algorithm>

#include "sieve/largeprimes.h"
#include "siqs/siqsinternal.h"

namespace siqs::detail {

namespace {

// The large-prime table's capacity: more than a run of this base fills
// (about 4 partial relations a prime of the base are stored at 50 digits);
// should it fill, the largest cofactors give way.
uint32_t LargePrimeCapacity(const TSiqsBase& B) {
    return std::max<uint32_t>(4096, 8u * B.Count);
}

// Keeps the relation; its key.
sieve::TRelationKey Store(TSiqsState& S, const TUnitResult& U, const TFoundRelation& R) {
    TStoredRelation Kept;
    Kept.AbsY = static_cast<u128>(R.Y < 0 ? -R.Y : R.Y);
    Kept.Cofactor = R.Cofactor;
    Kept.FirstFactor = static_cast<uint32_t>(S.Factors.size());
    Kept.FactorCount = R.FactorCount;
    Kept.Negative = R.Negative;
    S.Factors.insert(S.Factors.end(), U.Factors.begin() + R.FirstFactor,
                     U.Factors.begin() + R.FirstFactor + R.FactorCount);
    S.Relations.push_back(Kept);
    return S.Relations.size();
}

// The current row's columns of a kept relation toggled; its last column.
uint16_t ToggleColumns(TSiqsState& S, sieve::TRelationKey Key) {
    const TStoredRelation& R = S.Relations[Key - 1];
    uint16_t Last = 0;
    for (uint32_t k = R.FirstFactor; k < R.FirstFactor + R.FactorCount; ++k) {
        sieve::ToggleColumn(S.Store, S.Factors[k]);
        Last = std::max(Last, S.Factors[k]);
    }
    if (R.Negative) {
        sieve::ToggleColumn(S.Store, 0);
    }
    return Last;
}

// Records the current row; true when the sieve has enough.
bool Record(TSiqsState& S, sieve::TRelationKey Key, sieve::TRelationKey Partner,
            uint16_t LastColumn) {
    sieve::TRowStore& Store = S.Store;
    Store.Rows[Store.RowCount].Pos = Key;
    Store.Rows[Store.RowCount].PartnerPos = Partner;
    sieve::UpdateCoverage(S.Coverage, Store.Rows[Store.RowCount].Bits, LastColumn,
                          S.Shared.Base.Count);
    S.Gauss.AddRow(Store.Rows[Store.RowCount].Bits);
    if (Store.RowCount >= Store.RowCapacity) {
        sieve::ReserveRows(Store, 2 * (Store.RowCapacity + 1));
    }
    sieve::PushRow(Store);
    return EnoughRelations(S);
}

// One relation: true when it completes the relations the sieve needs.
bool Collect(TSiqsState& S, const TUnitResult& U, const TFoundRelation& R) {
    if (R.Cofactor > S.LP.Bound) {
        return false;
    }
    const u128 AbsY = static_cast<u128>(R.Y < 0 ? -R.Y : R.Y);
    if (!S.Seen.Insert(AbsY)) {
        ++S.Stats.Duplicates;
        return false;
    }
    if (R.Cofactor == 1) {
        const sieve::TRelationKey Key = Store(S, U, R);
        ++S.Stats.FullRelations;
        return Record(S, Key, 0, ToggleColumns(S, Key));
    }
    const uint32_t Inserted = S.LP.Inserted;
    const sieve::TRelationKey Partner =
        sieve::FindLargePrime(S.LP, R.Cofactor, S.Relations.size() + 1);
    if (Partner == 0) {
        if (S.LP.Inserted != Inserted) {
            Store(S, U, R);
            S.Stats.PartialsStored = S.LP.Inserted;
        }
        return false;
    }
    const sieve::TRelationKey Key = Store(S, U, R);
    ToggleColumns(S, Key);
    ToggleColumns(S, Partner);
    ++S.Stats.Combined;
    return Record(S, Key, Partner, S.Shared.Base.Count);
}

// The rows the stop rule asks for with Columns columns covered, or the
// goal when higher.
int32_t RelationsFor(const TSiqsState& S, int32_t Columns) {
    return std::max(Columns + 1 + S.Params.Excess, S.RelationGoal);
}

// The relations needed now.
int32_t NeededRelations(const TSiqsState& S) {
    return RelationsFor(S, int32_t(S.Coverage.Count));
}

// Room for Count more elements, grown by half at least.
template <class T>
void MakeRoom(std::vector<T>& Array, size_t Count) {
    if (Array.capacity() - Array.size() < Count) {
        Array.reserve(std::max(Array.size() + Count, Array.capacity() + Array.capacity() / 2));
    }
}

// The most rows a round records: those needed once every column is
// covered.
int32_t MostRelations(const TSiqsState& S) {
    return RelationsFor(S, int32_t(S.Shared.Base.Count));
}

// Room for the unit's relations from the cursor's on, each kept and
// recorded, so that collecting them allocates nothing. The rows are
// counted up to the most the round records: the tables made for those at
// the round's start then never grow (growing them, late in a round, cost
// the collector a copy of its tables and fresh memory to touch on the
// units that matter most).
void MakeRoomFor(TSiqsState& S, const TUnitResult& U) {
    const uint32_t Items = static_cast<uint32_t>(U.Items.size()) - S.Cursor.Item;
    MakeRoom(S.Relations, Items);
    MakeRoom(S.Factors, U.Factors.size());
    S.Seen.Reserve(S.Seen.Size() + Items);
    sieve::TRowStore& Store = S.Store;
    // The current row, once every row is recorded.
    const int32_t LastRow = std::min(Store.RowCount + int32_t(Items), MostRelations(S) + 1);
    if (Store.RowCapacity < LastRow) {
        sieve::ReserveRows(Store, std::max(LastRow + 1, 2 * (Store.RowCapacity + 1)));
    }
    S.Gauss.Reserve(LastRow);
}

// The tables of the first round, empty.
void StartTables(TSiqsState& S) {
    const TSiqsBase& B = S.Shared.Base;
    sieve::InitMatrix(S.Store, B.Count);
    sieve::ReserveRows(S.Store, B.Count + S.Params.Excess + 16);
    S.Coverage = sieve::TCoverage{};
    S.Coverage.Covered.assign(B.Size + 1u, 0);
    sieve::InitLargePrimes(S.LP, LargePrimeCapacity(B), S.Shared.Geometry.LargePrimeBound);
    S.Relations.clear();
    S.Factors.clear();
    S.Seen.Clear();
    S.Cursor = TSiqsCursor{};
    S.RelationGoal = 0;
    sieve::PushRow(S.Store);
    S.Gauss.Start(S.Store.ColCount, B.Count + S.Params.Excess + 16);
}

}  // namespace

void StartRelations(TSiqsState& S) {
    try {
        StartTables(S);
    } catch (...) {
        // Not started: the next try starts afresh.
        sieve::FreeMatrix(S.Store);
        throw;
    }
}

bool CollectUnit(TSiqsState& S, const TUnitResult& U) {
    MakeRoomFor(S, U);
    TSiqsCursor& C = S.Cursor;
    S.Stats.ACount = std::max(S.Stats.ACount, U.Unit + 1);
    for (uint32_t i = C.Item; i < U.Items.size(); ++i) {
        const TFoundRelation& R = U.Items[i];
        if (Collect(S, U, R)) {
            // The relations after this one wait for a later round, if any.
            C.Item = i + 1;
            S.Stats.Polynomials += R.Poly + 1 - C.PolysCounted;
            S.Stats.Candidates += R.Candidates - C.CandidatesCounted;
            C.PolysCounted = R.Poly + 1;
            C.CandidatesCounted = R.Candidates;
            return true;
        }
    }
    S.Stats.Polynomials += U.Polynomials - C.PolysCounted;
    S.Stats.Candidates += U.Candidates - C.CandidatesCounted;
    C = TSiqsCursor{U.Unit + 1, 0, 0, 0};
    return false;
}

bool EnoughRelations(const TSiqsState& S) {
    return S.Store.RowCount - 1 >= NeededRelations(S);
}

int32_t MissingRelations(const TSiqsState& S) {
    return NeededRelations(S) - (S.Store.RowCount - 1);
}

void ResumeRelations(TSiqsState& S, int32_t Goal) {
    sieve::RestoreRows(S.Store);
    sieve::ReserveRows(S.Store, Goal + 16);
    S.Gauss.Reserve(Goal + 16);
    S.RelationGoal = Goal;
    sieve::PushRow(S.Store);
}

}  // namespace siqs::detail
