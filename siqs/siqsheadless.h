// SPDX-License-Identifier: GPL-3.0-or-later
// The multiple-polynomial sieve's host that shows nothing, for kvt-batch,
// the tests and the benchmarks: the run starts at once, as if OK had been
// pressed. It keeps the last figures of each report for the tests.
#pragma once

#include <cstdint>

#include "sieve/sieveheadless.h"
#include "siqs/siqsengine.h"

// The abort request can be set in advance (RequestAbort), or at a given
// call of ShowPolynomialProgress or at a given trial (for tests of the
// abort paths).
class TSiqsHeadlessHost : public sieve::TSieveHeadlessHost, public TSiqsHost {
public:
    void ShowPolynomialProgress(uint32_t Polynomials, int32_t Missing) override {
        LastPolynomials = Polynomials;
        LastMissing = Missing;
        if (++ProgressCalls == CancelAfterProgress) {
            RequestAbort();
        }
    }

    int CancelAfterProgress = -1;  // >= 1: abort requested at that call
    uint32_t LastPolynomials = 0;
    int32_t LastMissing = 0;
    int ProgressCalls = 0;
};
