// SPDX-License-Identifier: GPL-3.0-or-later
#include "qs/qsheadless.h"

void TQSHeadlessHost::ShowSieveProgress(uint16_t Blocks, int32_t Delta) {
    // Compared before the increment, so 0 aborts at the first call and -1 matches none.
    if (SieveProgressCalls == CancelAfterSieveProgress) {
        RequestAbort();
    }
    ++SieveProgressCalls;
    LastBlocks = Blocks;
    LastDelta = Delta;
}
