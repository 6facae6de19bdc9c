// The coverage of the factor base: which primes have occurred with an odd
// exponent in a recorded relation, and the stop rule built on their count.
// Once every prime is covered the count no longer changes and is not
// updated. A later round of the sieve may also need a number of relations
// of its own (its goal), besides the stop rule.
#include <algorithm>
#include <bit>

#include "qs/qsinternal.h"

namespace qs::detail {

void UpdateCoverage(TQSState& S, uint16_t LastColumn) {
    if (S.FBAllCovered) {
        return;
    }
    // The set bits of columns 1 .. LastColumn, a word at a time.
    const uint32_t* Bits = S.Rows[S.RowCount].Bits;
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
            if (S.FBCovered[c] == 0) {
                S.FBCovered[c] = 1;
                ++S.FBCoveredCount;
            }
        }
    }
    S.FBAllCovered = S.FBCoveredCount == S.FBCount;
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
