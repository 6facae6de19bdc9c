// Pollard's rho method with Brent's cycle detection: the computation of one
// run, without any window. It reports to its host (the rho window, or a
// headless caller) through TRhoHost.
#pragma once

#include <array>
#include <cstdint>

#include "arith/amv.h"

// Bound tables, indexed by the bound index 1..4 (entry 0 unused).
// BoundMax is the progress maximum; an attempt of BoundStages[i] stages runs
// BoundMax[i] - 2 blocks of RhoBlockSteps steps.
constexpr std::array<uint16_t, 5> BoundMax = {0, 1024, 2048, 4096, 8192};
constexpr std::array<uint16_t, 5> BoundStages = {0, 9, 10, 11, 12};
constexpr int RhoBlockSteps = 512;
constexpr uint16_t RhoBoundCount = 4;

// The constant that follows C after a restart: C + 1, and 1 in place of 0.
constexpr uint16_t NextRhoConstant(uint16_t C) {
    return C == 65535 ? 1 : static_cast<uint16_t>(C + 1);
}

// What the engine needs from whoever shows the run.
class TRhoHost {
public:
    virtual ~TRhoHost() = default;
    virtual void SetProgressMax(int Max) = 0;
    virtual void SetProgressPosition(int Position) = 0;
    // A new attempt starts: the progress drops to 0 and is shown at once.
    virtual void RestartProgress() = 0;
    // Lets pending window messages through.
    virtual void ProcessMessages() = 0;
    // The abort request (the Abort button).
    virtual bool AbortRequested() const = 0;
    // Millisecond tick counter.
    virtual uint32_t TickCount() = 0;
    // Shows the elapsed time of the run once it is over.
    virtual void ShowDuration(int32_t Ms) = 0;
};

enum class TRhoOutcome {
    Found,         // P = N div g, Q = g, Duration set
    BoundReached,  // P = Q = 0, Duration set
    Aborted,       // P = Q = 0, Duration untouched
};

class TRhoEngine {
public:
    // Looks for a proper factor of the odd composite N (no prime factor
    // below 65536, not a perfect power) within the bound BoundIndex (1..4),
    // starting with the constant 1. P and Q serve as work space and
    // receive the result.
    TRhoOutcome Run(const TNumber* N, uint16_t BoundIndex, PNumber P, PNumber Q, int32_t& Duration,
                    TRhoHost& Host);

    // The constant c of x^2 + c in use (1 at the start of every run).
    uint16_t Constant() const { return FConstant; }
    // Back to the first constant, as the window shows a new run.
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
    // The method over the modular arithmetic A (fixed-size or records).
    template <typename TArith>
    TRhoOutcome RunWith(const TArith& A, const TNumber* N, uint16_t Stages, PNumber P, PNumber Q,
                        TRhoHost& Host);
    void DrawStart(const TNumber* N, PNumber X);
    void NextAttempt(TRhoHost& Host);
    // Counts one block and shows the progress every Every blocks.
    void CountBlock(unsigned Every, TRhoHost& Host);

    uint16_t FConstant = 1;
    uint16_t FCounter = 1;
    uint32_t FRestarts = 0;
    bool FPlain = false;
};
