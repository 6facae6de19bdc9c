// SPDX-License-Identifier: GPL-3.0-or-later
// The complete factorisation without a window, for kvt-batch, the tests and
// the benchmarks: the run starts at once, as if OK had been pressed, on a
// host that shows nothing.
#pragma once

#include <cstdint>

#include "engine/headlesshost.h"
#include "run/completerun.h"

// Every report of the engines and of the complete run answered by nothing.
class TCompleteHeadlessHost : public TEngineHeadlessHost, public TCompleteHost {
public:
    void ShowBlockBound(int) override {}
    void ShowBlockCount(int) override {}
    void ShowNewAttempt() override {}
    void ShowBaseProgress(uint32_t) override {}
    void ShowSieveProgress(uint16_t, int32_t) override {}
    void SetProgressMax(int) override {}
    void StepProgress() override {}
    void FillProgress() override {}
    void ShowTrial(uint16_t, uint16_t) override {}
    void ShowPolynomialProgress(uint32_t, int32_t) override {}
    void ShowValue(const TNumber*) override {}
    void ShowMethod(TSplitMethod) override {}
    void ShowFactors(const TFactorList&) override {}
};

// The complete engine on a host that shows nothing, with its settings:
// the rho pass's stages (0 by size), the sieve's base size (0 automatic)
// and threads (0 for the engines' default).
template <class THost = TCompleteHeadlessHost>
class TCompleteBatchEngineOn : public TCompleteFactorizer {
public:
    explicit TCompleteBatchEngineOn(uint16_t RhoStages = 0, uint16_t BaseSize = 0,
                                    unsigned Threads = 0) {
        FEngine.SetRhoStages(RhoStages);
        FEngine.SetBaseSize(BaseSize);
        FEngine.SetThreads(Threads);
    }

    TEngineOutcome FactorizeCompletely(TFactorList& Factors, TSplitJournal& Journal,
                                       int32_t& Duration) override {
        FLastOutcome = FEngine.Run(Factors, Journal, Duration, FHost);
        return FLastOutcome;
    }

    TCompleteEngine& Engine() { return FEngine; }
    THost& Host() { return FHost; }
    TEngineOutcome LastOutcome() const { return FLastOutcome; }

private:
    TCompleteEngine FEngine;
    THost FHost;
    TEngineOutcome FLastOutcome = TEngineOutcome::Refused;
};

using TCompleteBatchEngine = TCompleteBatchEngineOn<>;
