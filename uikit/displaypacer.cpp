// SPDX-License-Identifier: GPL-3.0-or-later
#include "uikit/displaypacer.h"

#include "base/kvtclock.h"

bool TDisplayPacer::Due() {
    const uint32_t Now = FClock ? FClock() : TickCount();
    // Unsigned, the difference is right across the counter's wrap too.
    if (FShownAt && Now - *FShownAt < IntervalMs) {
        return false;
    }
    FShownAt = Now;
    return true;
}
