// SPDX-License-Identifier: GPL-3.0-or-later
// The host that shows nothing, for kvt-batch, the tests and the benchmarks,
// and the entry of an engine run on it: the run starts at once, as if OK
// had been pressed, and no message goes through.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "base/kvtclock.h"
#include "engine/enginehost.h"
#include "engine/factorengine.h"

// The part of every headless host that the contract asks for. An engine's
// own headless host derives from this one and from the engine's host, and
// adds nothing but its progress reports (kept, or dropped).
class TEngineHeadlessHost : public virtual TEngineHost {
public:
    void RunStarted() override {}
    void PhaseStarted(TEnginePhase) override {}
    void PhaseStopped(TEnginePhase, int32_t) override {}
    void ProcessMessages() override {}
    bool AbortRequested() override { return FAbortRequested || (FAbortCheck && FAbortCheck()); }
    uint32_t TickCount() override { return FClock.Now(); }

    // The abort request from now on, as a press of Abort would set it.
    void RequestAbort() { FAbortRequested = true; }
    // Asked at every check of the abort request as well.
    void SetAbortCheck(std::function<bool()> Check) { FAbortCheck = std::move(Check); }
    // The clock of the engine's phases in place of the system's (tests).
    void SetClock(std::function<uint32_t()> Source) { FClock.Set(std::move(Source)); }

private:
    bool FAbortRequested = false;
    std::function<bool()> FAbortCheck;
    TTickClock FClock;
};

// An engine on its headless host, as the factorisation run sees it:
// Factorize is one Run of the engine with the settings it has.
template <class TEngine, class THost>
class THeadlessEngine : public TFactorEngine {
public:
    void Factorize(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) override {
        FLastOutcome = FEngine.Run(Value, P, Q, Duration, FHost);
    }

    TEngine& Engine() { return FEngine; }
    THost& Host() { return FHost; }
    TEngineOutcome LastOutcome() const { return FLastOutcome; }

private:
    TEngine FEngine;
    THost FHost;
    TEngineOutcome FLastOutcome = TEngineOutcome::Refused;
};
