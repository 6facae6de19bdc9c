// The rho engine's host that shows nothing, for kvt-batch, the tests and
// the benchmarks: the engine runs at once, as if OK had been pressed.
#pragma once

#include <cstdint>
#include <functional>

#include "base/kvtclock.h"
#include "rho/rhoengine.h"

// The abort request comes from an optional callback, read between blocks.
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
