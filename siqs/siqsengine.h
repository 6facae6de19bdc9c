// SPDX-License-Identifier: GPL-3.0-or-later
// The self-initialising multiple-polynomial quadratic sieve, as its window
// and the headless callers see it.
//
// The engine is plain C++ (no Qt). It reports to whoever drives it through
// TSiqsHost, and SiqsRun performs one whole run: the four phases (factor
// base, sieve, elimination, factor extraction) in order, further rounds of
// the last three while no factor has come, and everything freed again on
// every way out, exceptions included.
//
// The host is called on the caller's thread only, and the engine lets
// window messages through only by calling it. The sieve may sieve its
// polynomials on worker threads; every result and every figure of the run
// is the same as with one thread.
#pragma once

#include <cstdint>

#include "arith/amv.h"
#include "sieve/factorbase.h"
#include "sieve/gauss.h"
#include "sieve/squareroot.h"

// Bit lengths the engine accepts: 33 to 167, every value of up to 50
// digits that reaches it.
constexpr bool SiqsBitsAccepted(int Bits) {
    return Bits >= 33 && Bits <= 167;
}

// The factor base sizes a caller may ask for (0: chosen by the bit length).
constexpr uint16_t SiqsMinBaseSize = 20;
constexpr uint16_t SiqsMaxBaseSize = 3400;

// What the engine needs from its window.
class TSiqsHost : public sieve::TBaseProgress,
                  public sieve::TEliminationProgress,
                  public sieve::TTrialHost {
public:
    // The run leaves the ready state; called first, before any phase.
    virtual void RunStarted() = 0;

    // ShowBaseProgress (sieve::TBaseProgress): 0 at the start of the
    // factor base, 1 once its primes are chosen, every 64th prime index
    // while the roots are computed, and finally the number of primes.

    // The polynomials sieved so far (over every round) and the relations
    // still missing, then let pending messages through. Called after each
    // run of polynomials (one value of a and its values of b) and once when
    // each round of the sieve ends.
    virtual void ShowSieveProgress(uint32_t Polynomials, int32_t Missing) = 0;

    // SetProgressMax, StepProgress, FillProgress (sieve::TEliminationProgress):
    // the elimination's bar, no messages let through.

    // ShowTrial (sieve::TTrialHost): before each trial, messages let through.

    // The abort request, read after each phase, after each run of
    // polynomials of the sieve and before each trial.
    bool CancelClicked() override = 0;

    // Phase 0 factor base, 1 sieve, 2 elimination, 3 factor extraction.
    // PhaseStopped comes when the phase has completed, with its
    // milliseconds over the rounds so far; an abandoned phase gets none.
    virtual void PhaseStarted(int Phase) = 0;
    virtual void PhaseStopped(int Phase, int32_t Ms) = 0;
};

enum class TSiqsOutcome {
    Refused,    // bit length outside 33..167: nothing done, nothing changed
    Aborted,    // the abort request was seen; P and Q keep a factor found before it
    Completed,  // all phases ran: P = Q = 0 means "Echec de la factorisation"
};

// Figures of a run, for the window, the benchmarks and the tests.
struct TSiqsRunStats {
    uint16_t Multiplier = 0;       // k, squarefree, chosen by the Knuth-Schroeppel score
    uint16_t FBCount = 0;          // primes in the factor base
    uint32_t HalfWidth = 0;        // M: each polynomial is sieved over -M .. M - 1
    uint16_t PrimesPerA = 0;       // s: the primes of each a
    uint8_t Threshold = 0;         // log2 of a sieve value that makes it a candidate
    uint32_t LargePrimeBound = 0;  // largest cofactor kept
    uint32_t ACount = 0;           // values of a used
    uint32_t Polynomials = 0;      // polynomials sieved
    uint64_t Candidates = 0;       // locations that passed the threshold
    uint32_t FullRelations = 0;    // relations that split over the base
    uint32_t Combined = 0;         // relations made of two partials
    uint32_t PartialsStored = 0;   // large primes put into the table
    uint32_t Duplicates = 0;       // relations found twice, left out
    int32_t Relations = 0;         // rows left for the elimination
    uint16_t Dependencies = 0;     // rows that the elimination left zero
    uint16_t Trials = 0;           // dependencies tried, over all rounds
    uint16_t Rounds = 0;           // rounds of the sieve: 1 unless the run went on
    int32_t PhaseMs[4] = {0, 0, 0, 0};
};

struct TSiqsRunResult {
    TSiqsOutcome Outcome = TSiqsOutcome::Refused;
    uint16_t BaseSize = 0;  // the size asked for, once settled
    TSiqsRunStats Stats;
};

// The size asked for, settled: 0 means automatic (by the bit length); any
// other value is brought to SiqsMinBaseSize .. SiqsMaxBaseSize.
uint16_t SiqsSettleBaseSize(uint16_t BaseSize, int Bits);

// One run on Value (read only; 33 to 167 bits; composite, without prime
// factors below 65537, not a perfect power). BaseSize: 0 for automatic.
// P and Q hold 0 on entry; on a completed run with a factor, P = the
// factor a gcd gave and Q = Value div P, otherwise both stay 0. Duration
// (milliseconds) gets the time of every phase that completed added to it.
// Threads: how many threads sieve (0 for the machine's hardware
// concurrency, 1 for the calling thread alone); the result is the same for
// every count. Errors of the arithmetic and lack of memory pass through
// after the engine's state has been freed.
TSiqsRunResult SiqsRun(TSiqsHost& Host, const TNumber* Value, uint16_t BaseSize, PNumber P,
                       PNumber Q, int32_t& Duration, unsigned Threads = 0);
