// SPDX-License-Identifier: GPL-3.0-or-later
// The timing of a sieve's phases over the rounds of its run: a phase is
// shown to the host as it starts; as it completes, this round's time is
// added to the run's Duration and to the phase's total, the host is shown
// the total over the rounds so far, and messages go through.
#pragma once

#include <cstdint>

#include "engine/enginehost.h"

namespace sieve {

class TPhaseTimer {
public:
    // Totals: the milliseconds of each phase over the rounds, indexed by
    // the phase.
    TPhaseTimer(TEngineHost& Host, int32_t (&Totals)[4], int32_t& Duration)
        : FHost(Host), FTotals(Totals), FDuration(Duration) {}

    void Begin(TEnginePhase Phase) {
        FHost.PhaseStarted(Phase);
        FStart = FHost.TickCount();
    }

    void Complete(TEnginePhase Phase) {
        const int32_t Ms = static_cast<int32_t>(FHost.TickCount() - FStart);
        int32_t& Total = FTotals[static_cast<int>(Phase)];
        Total += Ms;
        FDuration += Ms;
        FHost.PhaseStopped(Phase, Total);
        FHost.ProcessMessages();
    }

private:
    TEngineHost& FHost;
    int32_t (&FTotals)[4];
    int32_t& FDuration;
    uint32_t FStart = 0;
};

}  // namespace sieve
