// SPDX-License-Identifier: GPL-3.0-or-later
// The sieve's host that shows nothing, for kvt-batch, the tests and the
// benchmarks: the run starts at once, as if OK had been pressed. It keeps
// the last figures of each report for the tests.
#pragma once

#include <cstdint>

#include "qs/qsengine.h"
#include "sieve/sieveheadless.h"

// The abort request can be set in advance (RequestAbort), or at a given
// call of ShowSieveProgress or at a given trial (for tests of the abort
// paths).
class TQSHeadlessHost : public sieve::TSieveHeadlessHost, public TQSHost {
public:
    void ShowSieveProgress(uint16_t Blocks, int32_t Delta) override;

    int CancelAfterSieveProgress = -1;  // >= 0: abort requested at that call
    uint16_t LastBlocks = 0;
    int32_t LastDelta = 0;
    int SieveProgressCalls = 0;
};
