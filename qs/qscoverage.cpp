// SPDX-License-Identifier: GPL-3.0-or-later
// The coverage of the factor base: which primes have occurred with an odd
// exponent in a recorded relation, and the stop rule built on their count.
// Once every prime is covered the count no longer changes and is not
// updated. A later round of the sieve may also need a number of relations
// of its own (its goal), besides the stop rule.
#include <algorithm>

#include "qs/qsinternal.h"

namespace qs::detail {

void UpdateCoverage(TQSState& S, uint16_t LastColumn) {
    sieve::UpdateCoverage(S.FBCovered, S.FBCoveredCount, S.FBAllCovered, S.Rows[S.RowCount].Bits,
                          LastColumn, S.FBCount);
}

namespace {

// The relations needed: those of the stop rule, or the goal when higher.
int32_t NeededRelations(const TQSState& S) {
    return std::max(int32_t(S.FBCoveredCount) + 4, S.RelationGoal);
}

}  // namespace

bool EnoughRelations(const TQSState& S) {
    return S.RowCount > NeededRelations(S);
}

int32_t MissingRelations(const TQSState& S) {
    return NeededRelations(S) + 1 - S.RowCount;
}

}  // namespace qs::detail
