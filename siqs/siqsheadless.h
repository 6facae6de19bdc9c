// SPDX-License-Identifier: GPL-3.0-or-later
// The multiple-polynomial sieve's host that shows nothing, for kvt-batch,
// the tests and the benchmarks: the run starts at once, as if OK had been
// pressed. It keeps the last figures of each report for the tests.
#pragma once

#include <cstdint>

#include "engine/headlesshost.h"
#include "siqs/siqsengine.h"

// The abort request can be set in advance (RequestAbort), or at a given
// call of ShowPolynomialProgress or at a given trial (for tests of the
// abort paths).
class TSiqsHeadlessHost : public TEngineHeadlessHost, public TSiqsHost {
public:
    void ShowBaseProgress(uint32_t Value) override { LastBaseProgress = Value; }
    void ShowPolynomialProgress(uint32_t Polynomials, int32_t Missing) override {
        LastPolynomials = Polynomials;
        LastMissing = Missing;
        if (++ProgressCalls == CancelAfterProgress) {
            RequestAbort();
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
            RequestAbort();
        }
    }

    int CancelAfterProgress = -1;  // >= 1: abort requested at that call
    int CancelAtTrial = -1;        // >= 1: abort requested at that trial
    uint32_t LastBaseProgress = 0;
    uint32_t LastPolynomials = 0;
    int32_t LastMissing = 0;
    int ProgressCalls = 0;
    int ProgressMax = 0;
    int ProgressPosition = 0;
    uint16_t LastTrial = 0;
    uint16_t LastTrials = 0;
};
