// SPDX-License-Identifier: GPL-3.0-or-later
// The multiple-polynomial sieve's host that shows nothing, for kvt-batch,
// the tests and the benchmarks: the run starts at once, as if OK had been
// pressed. Cancel can be requested in advance, after a given number of
// calls to ShowSieveProgress, or at a given trial (for the abort paths).
#pragma once

#include <cstdint>

#include "siqs/siqsengine.h"

class TSiqsHeadlessHost : public TSiqsHost {
public:
    void RunStarted() override {}
    void ShowBaseProgress(uint32_t Value) override { LastBaseProgress = Value; }
    void ShowSieveProgress(uint32_t Polynomials, int32_t Missing) override {
        LastPolynomials = Polynomials;
        LastMissing = Missing;
        if (++SieveProgressCalls == CancelAfterSieveProgress) {
            FCancelClicked = true;
        }
    }
    void SetProgressMax(int Max) override {
        ProgressMax = Max;
        ProgressPosition = 0;
    }
    void StepProgress() override { ProgressPosition += 16; }
    void FillProgress() override { ProgressPosition = ProgressMax; }
    void ShowTrial(uint16_t Trial, uint16_t Trials) override {
        LastTrial = Trial;
        LastTrials = Trials;
        if (Trial == CancelAtTrial) {
            FCancelClicked = true;
        }
    }
    bool CancelClicked() override { return FCancelClicked; }
    void PhaseStarted(int) override {}
    void PhaseStopped(int, int32_t) override {}

    bool FCancelClicked = false;
    int CancelAfterSieveProgress = -1;  // >= 1: set the flag at that call
    int CancelAtTrial = -1;             // >= 1: set the flag at that trial
    uint32_t LastBaseProgress = 0;
    uint32_t LastPolynomials = 0;
    int32_t LastMissing = 0;
    int SieveProgressCalls = 0;
    int ProgressMax = 0;
    int ProgressPosition = 0;
    uint16_t LastTrial = 0;
    uint16_t LastTrials = 0;
};
