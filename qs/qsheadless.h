// SPDX-License-Identifier: GPL-3.0-or-later
// The sieve's host that shows nothing, for kvt-batch, the tests and the
// benchmarks: the run starts at once, as if OK had been pressed. It keeps
// the last figures of each report for the tests.
#pragma once

#include <cstdint>

#include "engine/headlesshost.h"
#include "qs/qsengine.h"

// The abort request can be set in advance (RequestAbort), or at a given
// call of ShowSieveProgress or at a given trial (for tests of the abort
// paths).
class TQSHeadlessHost : public TEngineHeadlessHost, public TQSHost {
public:
    void ShowBaseProgress(uint32_t Value) override { LastBaseProgress = Value; }
    void ShowSieveProgress(uint16_t Blocks, int32_t Delta) override;
    void SetProgressMax(int Max) override {
        ProgressMax = Max;
        ProgressPosition = 0;
    }
    void StepProgress() override { ProgressPosition += 16; }
    void FillProgress() override { ProgressPosition = ProgressMax; }
    void ShowTrial(uint16_t Trial, uint16_t Trials) override;

    int CancelAfterSieveProgress = -1;  // >= 0: abort requested at that call
    int CancelAtTrial = -1;             // >= 1: abort requested at that trial
    uint32_t LastBaseProgress = 0;
    uint16_t LastBlocks = 0;
    int32_t LastDelta = 0;
    int SieveProgressCalls = 0;
    int ProgressMax = 0;
    int ProgressPosition = 0;
    uint16_t LastTrial = 0;
    uint16_t LastTrials = 0;
};
