// SPDX-License-Identifier: GPL-3.0-or-later
// Pollard's rho method with Brent's cycle detection: the computation of one
// run, without any window. It speaks the engines' contract
// (engine/enginehost.h) and reports its progress to a TRhoHost: the rho
// window, or a host that shows nothing (rho/rhoheadless.h).
#pragma once

#include <array>
#include <cstdint>

#include "arith/amv.h"
#include "engine/enginehost.h"

// Bound tables, indexed by the bound index 1..4 (entry 0 unused).
// BoundMax is the block bound of a run; an attempt of BoundStages[i]
// stages runs BoundMax[i] - 2 blocks of RhoBlockSteps steps.
constexpr std::array<uint16_t, 5> BoundMax = {0, 1024, 2048, 4096, 8192};
constexpr std::array<uint16_t, 5> BoundStages = {0, 9, 10, 11, 12};
constexpr int RhoBlockSteps = 512;
constexpr uint16_t RhoBoundCount = 4;
constexpr uint16_t RhoMaxStages = 14;

// The constant that follows C after a restart: C + 1, and 1 in place of 0.
constexpr uint16_t NextRhoConstant(uint16_t C) {
    return C == 65535 ? 1 : static_cast<uint16_t>(C + 1);
}

// The phases of a run, in order.
constexpr TEnginePhase RhoPhases[] = {TEnginePhase::RhoWalk};

// What the rho engine reports besides the common part of the contract.
//
// Messages go through (ProcessMessages) after the block count of every 8th
// block of a first phase and every 4th of a second, and after PhaseStopped.
// The abort request is read after each block (once its gcd is 1 in a
// second phase) and once more after PhaseStopped.
class TRhoHost : public virtual TEngineHost {
public:
    // The bound of the run in blocks, once before the walks: the block
    // counter of an attempt ends one below it.
    virtual void ShowBlockBound(int Bound) = 0;
    // The block counter of the current attempt: at every 8th block of a
    // first phase and every 4th of a second, and once more when the walks
    // are over.
    virtual void ShowBlockCount(int Counter) = 0;
    // A new attempt starts with the next constant (the gcd of the last one
    // was N): the count starts again from 0.
    virtual void ShowNewAttempt() = 0;
};

class TRhoEngine {
public:
    // The bound of the next runs, 1 = 1024 ... 4 = 8192 (1 at first).
    void SetBoundIndex(uint16_t Index) { FBoundIndex = Index; }
    uint16_t BoundIndex() const { return FBoundIndex; }
    // A shorter or longer walk than the bound index gives, for a caller
    // that budgets the method itself: the stages of an attempt, 1 to
    // RhoMaxStages (its block bound 2^(Stages + 1)); 0 (at first) takes
    // the stages of the bound index.
    void SetStageLimit(uint16_t Stages) { FStageLimit = Stages; }

    // Looks for a proper factor of the odd composite Value (no prime factor
    // below 65536, not a perfect power) within the bound, starting with the
    // constant 1. P and Q serve as work space and receive the result: Found
    // gives P = Value div g and Q = g; Failed (the bound reached) and an
    // abort during the walks give P = Q = 0; an abort seen once the walks
    // are over keeps what they left. Duration gets the time of the walks
    // added unless they were abandoned. A bound index outside 1..4 throws
    // EKvt before anything is reported, as does a stage limit above
    // RhoMaxStages.
    TEngineOutcome Run(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration,
                       TRhoHost& Host);

    // The constant c of x^2 + c in use (1 at the start of every run).
    uint16_t Constant() const { return FConstant; }
    // Back to the first constant, before a new run is shown.
    void ResetConstant() { FConstant = 1; }
    // The block counter of the current attempt (1 at its start).
    uint16_t Counter() const { return FCounter; }
    // Attempts that ended with a gcd equal to N during the last run.
    uint32_t Restarts() const { return FRestarts; }

    // Runs every value through the record operations of the arithmetic
    // unit instead of the fixed-size arithmetic. Both give the same
    // sequence, the same gcds and the same result.
    void SetPlainArithmetic(bool Value) { FPlain = Value; }

private:
    // The walks over the modular arithmetic A (fixed-size or records):
    // Found, Failed, or Aborted with P and Q not yet cleared.
    template <typename TArith>
    TEngineOutcome RunWith(const TArith& A, const TNumber* N, uint16_t Stages, PNumber P, PNumber Q,
                           TRhoHost& Host);
    void DrawStart(const TNumber* N, PNumber X);
    void NextAttempt(TRhoHost& Host);
    // Counts one block; shows the count and lets messages through every
    // Every blocks.
    void CountBlock(unsigned Every, TRhoHost& Host);

    uint16_t FBoundIndex = 1;
    uint16_t FStageLimit = 0;
    uint16_t FConstant = 1;
    uint16_t FCounter = 1;
    uint32_t FRestarts = 0;
    bool FPlain = false;
};
