// SPDX-License-Identifier: GPL-3.0-or-later
// Gaussian elimination over GF(2) on the rows of a row store, recording in
// each row's History which of the rows, as the sieve left them, it has
// absorbed. Columns are taken from the last down to the sign; each pivot
// is the first row still in the matrix with its column set, is added into
// every later row with that column, and leaves the matrix. The rows whose
// Bits end zero are the dependencies: a row i with History != nil after the
// elimination marks, in bit j - 1, the rows j whose product is a square.
// The sieve's Bits stay as it recorded them; the sums are made in a copy.
#pragma once

#include "sieve/rowstore.h"

namespace sieve {

// The progress bar of the elimination: its maximum (the number of columns)
// with its position at 0, one step of 16 every 16 columns, and its position
// set to the maximum at the end. No messages are let through.
class TEliminationProgress {
public:
    virtual ~TEliminationProgress() = default;
    virtual void SetProgressMax(int Max) = 0;
    virtual void StepProgress() = 0;
    virtual void FillProgress() = 0;
};

void Eliminate(TRowStore& Store, TEliminationProgress& Progress);

}  // namespace sieve
