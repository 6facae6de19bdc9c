// SPDX-License-Identifier: GPL-3.0-or-later
// The part of both sieves' hosts that show nothing (kvt-batch, the tests,
// the benchmarks): the answers to the reports both sieves share, each kept
// as its last figures for the tests. Each sieve's headless host derives
// from this one and adds the report of its own sieve's progress.
#pragma once

#include <cstdint>

#include "engine/headlesshost.h"
#include "sieve/sievehost.h"

namespace sieve {

// The abort request can also be set at a given trial (for tests of the
// abort paths).
class TSieveHeadlessHost : public TEngineHeadlessHost, public virtual TSieveHost {
public:
    void ShowBaseProgress(uint32_t Value) override { LastBaseProgress = Value; }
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

    int CancelAtTrial = -1;  // >= 1: abort requested at that trial
    uint32_t LastBaseProgress = 0;
    int ProgressMax = 0;
    int ProgressPosition = 0;
    uint16_t LastTrial = 0;
    uint16_t LastTrials = 0;
};

}  // namespace sieve
