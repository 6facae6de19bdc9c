// The coverage of the factor base: which primes have occurred with an odd
// exponent in a recorded relation, and the stop rule built on their count.
// Once every prime is covered the count no longer changes and is not
// updated.
#include "qsinternal.h"

namespace Kvtqs {

void UpdateCoverage(TQSState& S, uint16_t LastColumn) {
    if (S.FBAllCovered) {
        return;
    }
    const uint32_t* Bits = S.Rows[S.RowCount].Bits;
    for (unsigned c = 1; c <= LastColumn; ++c) {
        if (S.FBCovered[c] == 0 && RowBit(Bits, c)) {
            S.FBCovered[c] = 1;
            ++S.FBCoveredCount;
        }
    }
    S.FBAllCovered = S.FBCoveredCount == S.FBCount;
}

bool EnoughRelations(const TQSState& S) {
    return S.RowCount > int32_t(S.FBCoveredCount) + 4;
}

int32_t MissingRelations(const TQSState& S) {
    return int32_t(S.FBCoveredCount) + 5 - S.RowCount;
}

}  // namespace Kvtqs
