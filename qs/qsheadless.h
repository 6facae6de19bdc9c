// The sieve's host that shows nothing, for kvt-batch, the tests and the
// benchmarks: the run starts at once, as if OK had been pressed.
#pragma once

#include <cstdint>

#include "qs/qsengine.h"

// Cancel can be requested in advance, or after a given number of calls to
// ShowSieveProgress or at a given trial (for tests of the abort paths).
class TQSHeadlessHost : public TQSHost {
public:
    void RunStarted() override {}
    void ShowBaseProgress(uint32_t Value) override { LastBaseProgress = Value; }
    void ShowSieveProgress(uint16_t Blocks, int32_t Delta) override;
    void SetProgressMax(int Max) override {
        ProgressMax = Max;
        ProgressPosition = 0;
    }
    void StepProgress() override { ProgressPosition += 16; }
    void FillProgress() override { ProgressPosition = ProgressMax; }
    void ShowTrial(uint16_t Trial, uint16_t Trials) override;
    bool CancelClicked() override { return FCancelClicked; }
    void PhaseStarted(int) override {}
    void PhaseStopped(int, int32_t) override {}

    bool FCancelClicked = false;
    int CancelAfterSieveProgress = -1;  // >= 0: set the flag at that call
    int CancelAtTrial = -1;             // >= 1: set the flag at that trial
    uint32_t LastBaseProgress = 0;
    uint16_t LastBlocks = 0;
    int32_t LastDelta = 0;
    int SieveProgressCalls = 0;
    int ProgressMax = 0;
    int ProgressPosition = 0;
    uint16_t LastTrial = 0;
    uint16_t LastTrials = 0;
};
