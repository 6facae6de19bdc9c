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
#include "sieve/sievehost.h"

namespace sieve {

// The host's bar: its maximum (the number of columns), one step of 16
// every 16 columns, full at the end.
void Eliminate(TRowStore& Store, TSieveHost& Host);

}  // namespace sieve
