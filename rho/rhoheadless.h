// The rho engine without a window: started at once, as if OK had been
// pressed, for kvt-batch, the tests and the benchmarks.
#pragma once

#include <cstdint>
#include <functional>

#include "base/kvtclock.h"
#include "report/factorengine.h"
#include "rho/rhoengine.h"

// A host that shows nothing; the abort request comes from an optional
// callback, read between blocks.
class TRhoHeadlessHost : public TRhoHost {
public:
    void SetProgressMax(int) override {}
    void SetProgressPosition(int) override {}
    void RestartProgress() override {}
    void ProcessMessages() override {}
    bool AbortRequested() const override { return FAbort && FAbort(); }
    uint32_t TickCount() override { return ::TickCount(); }
    void ShowDuration(int32_t) override {}

    void SetAbortRequest(std::function<bool()> Abort) { FAbort = std::move(Abort); }

private:
    std::function<bool()> FAbort;
};

class TRhoBatchEngine : public TFactorEngine {
public:
    explicit TRhoBatchEngine(uint16_t BoundIndex = 1) : FBoundIndex(BoundIndex) {}

    void Factorize(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) override;

    TRhoOutcome LastOutcome() const { return FLastOutcome; }
    TRhoEngine& Engine() { return FEngine; }
    TRhoHeadlessHost& Host() { return FHost; }

private:
    uint16_t FBoundIndex;
    TRhoEngine FEngine;
    TRhoHeadlessHost FHost;
    TRhoOutcome FLastOutcome = TRhoOutcome::Aborted;
};
