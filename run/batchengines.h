// The two engines as the factorisation run sees them without a window
// (kvt-batch, the tests of the run): each starts at once, as if OK had been
// pressed, on the host of its engine that shows nothing.
#pragma once

#include <cstdint>

#include "qs/qsheadless.h"
#include "rho/rhoheadless.h"
#include "run/factorengine.h"

// Pollard rho with the bound of the given index (1 = 1024 ... 4 = 8192).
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

// The quadratic sieve with the given size field (0 automatic) and thread
// count (0 for the machine's).
class TQSBatchEngine : public TFactorEngine {
public:
    explicit TQSBatchEngine(uint16_t BaseSize = 0, unsigned Threads = 0)
        : FBaseSize(BaseSize), FThreads(Threads) {}
    void Factorize(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) override;

    uint16_t FBaseSize;
    unsigned FThreads;
    TQSRunResult LastResult;
};
