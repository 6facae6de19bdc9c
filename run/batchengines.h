// SPDX-License-Identifier: GPL-3.0-or-later
// The engines as the factorisation run sees them without a window
// (kvt-batch, the tests of the run): each starts at once, as if OK had been
// pressed, on the host of its engine that shows nothing.
#pragma once

#include <cstdint>

#include "engine/headlesshost.h"
#include "qs/qsheadless.h"
#include "rho/rhoheadless.h"
#include "siqs/siqsheadless.h"

// Pollard rho with the bound of the given index (1 = 1024 ... 4 = 8192).
class TRhoBatchEngine : public THeadlessEngine<TRhoEngine, TRhoHeadlessHost> {
public:
    explicit TRhoBatchEngine(uint16_t BoundIndex = 1) { Engine().SetBoundIndex(BoundIndex); }
};

// The quadratic sieve with the given size field (0 automatic) and thread
// count (0 for QSDefaultThreads()).
class TQSBatchEngine : public THeadlessEngine<TQSEngine, TQSHeadlessHost> {
public:
    explicit TQSBatchEngine(uint16_t BaseSize = 0, unsigned Threads = 0) {
        Engine().SetBaseSize(BaseSize);
        Engine().SetThreads(Threads);
    }
};

// The multiple-polynomial sieve with the given size (0 automatic, else
// settled by SiqsSettleBaseSize) and thread count (0 for the engine's default).
class TSiqsBatchEngine : public THeadlessEngine<TSiqsEngine, TSiqsHeadlessHost> {
public:
    explicit TSiqsBatchEngine(uint16_t BaseSize = 0, unsigned Threads = 0) {
        Engine().SetBaseSize(BaseSize);
        Engine().SetThreads(Threads);
    }
};
