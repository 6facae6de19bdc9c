// SPDX-License-Identifier: GPL-3.0-or-later
// The self-initialising multiple-polynomial quadratic sieve, as its window
// and the headless callers see it.
//
// The engine is plain C++ (no Qt) and speaks the engines' contract
// (engine/enginehost.h): TSiqsEngine::Run performs one whole run and
// reports to a TSiqsHost. The four phases (factor base, sieve, elimination,
// factor extraction) run in order, further rounds of the last three follow
// while no factor has come, and everything is freed again on every way
// out, exceptions included.
//
// The sieve may sieve its polynomials on worker threads; the host is
// called on the caller's thread only, and every result and every figure of
// the run is the same as with one thread.
#pragma once

#include <cstdint>

#include "arith/amv.h"
#include "engine/enginehost.h"
#include "sieve/sievehost.h"

// Bit lengths the engine accepts: those of both sieves.
constexpr bool SiqsBitsAccepted(int Bits) {
    return sieve::SieveBitsAccepted(Bits);
}

// The factor base sizes a caller may ask for (0: chosen by the bit length).
constexpr uint16_t SiqsMinBaseSize = 20;
constexpr uint16_t SiqsMaxBaseSize = 3400;

// The reports of the engine's progress: those both sieves share
// (sieve::TSieveHost: the factor base, the elimination's bar, the trials)
// and the sieve's own. RunStarted comes once the bit length is accepted,
// before the factor base; the extraction gets neither PhaseStarted nor
// PhaseStopped in a round whose sieve found no relation.
//
// Messages go through (ProcessMessages) after RunStarted, after each
// ShowPolynomialProgress, after each ShowTrial and after each
// PhaseStopped; neither the factor base nor the elimination lets them
// through while it works. The abort request is read after each phase,
// after each value of a of the sieve and before each trial.
class TSiqsHost : public virtual sieve::TSieveHost {
public:
    // The sieve's progress, after each value of a (a run of 2^(s-1)
    // polynomials) and once when each round of the sieve ends:
    // Polynomials, those sieved so far, counting on over the rounds;
    // Missing, the relations that the round still needs.
    virtual void ShowPolynomialProgress(uint32_t Polynomials, int32_t Missing) = 0;
};

// Figures of a run, for the window, the benchmarks and the tests.
struct TSiqsRunStats {
    uint16_t Multiplier = 0;            // k, squarefree, chosen by the Knuth-Schroeppel score
    uint16_t FBCount = 0;               // primes in the factor base
    uint32_t HalfWidth = 0;             // M: each polynomial is sieved over -M .. M - 1
    uint16_t PrimesPerA = 0;            // s: the primes of each a
    uint8_t Threshold = 0;              // log2 of a sieve value that makes it a candidate
    uint32_t LargePrimeBound = 0;       // largest cofactor kept
    uint32_t ACount = 0;                // values of a used
    uint32_t Polynomials = 0;           // polynomials sieved
    uint64_t Candidates = 0;            // locations that passed the threshold
    uint32_t FullRelations = 0;         // relations that split over the base
    uint32_t Combined = 0;              // relations made of two partials
    uint32_t PartialsStored = 0;        // large primes put into the table
    uint32_t Duplicates = 0;            // relations found twice, left out
    int32_t Relations = 0;              // rows left for the elimination
    uint16_t Dependencies = 0;          // rows that the elimination left zero
    uint16_t Trials = 0;                // dependencies tried, over all rounds
    uint16_t Rounds = 0;                // rounds of the sieve: 1 unless the run went on
    int32_t PhaseMs[4] = {0, 0, 0, 0};  // by phase (sieve::SievePhases), over all rounds
};

// The smallest base a number of Bits bits is given when a size is asked
// for by hand: a third of the automatic size, SiqsMinBaseSize at least.
// Below about a quarter the relations come so rarely (or the values of a
// run out so soon) that the run fails or goes on for hours, its partial
// relations filling the memory.
uint16_t SiqsSmallestBaseSize(int Bits);
// The size asked for, settled: 0 means automatic (by the bit length); any
// other value is brought to SiqsSmallestBaseSize(Bits) .. SiqsMaxBaseSize.
uint16_t SiqsSettleBaseSize(uint16_t BaseSize, int Bits);

class TSiqsEngine {
public:
    // The size of the factor base asked for: 0 for automatic (at first),
    // any other value settled with SiqsSettleBaseSize.
    void SetBaseSize(uint16_t Size) { FBaseSize = Size; }
    // How many threads sieve at most: 0 for QSDefaultThreads() (at first;
    // the front ends pass QSEnvironmentThreads() or --threads, as for the
    // classic sieve), 1 for the calling thread alone. Small numbers use
    // fewer (below 100 bits one). The result is the same for every count.
    void SetThreads(unsigned Threads) { FThreads = Threads; }

    // One run on Value (read only; composite, without prime factors below
    // 65537, not a perfect power). Refused for a bit length outside
    // 33..167. P and Q hold 0 on entry; Found gives P = the factor that a
    // gcd gave and Q = Value div P; Failed leaves both 0; Aborted keeps a
    // factor found before the request was seen (at the end of the
    // extraction), else both 0. Duration gets the time of every phase that
    // completed added to it. Errors of the arithmetic and lack of memory
    // pass through after the engine's state has been freed.
    TEngineOutcome Run(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration,
                       TSiqsHost& Host);

    // Of the last run: the size asked for after settling, and its figures;
    // 0 and none after a refused run.
    uint16_t SettledBaseSize() const { return FSettledBaseSize; }
    const TSiqsRunStats& Stats() const { return FStats; }

private:
    uint16_t FBaseSize = 0;
    unsigned FThreads = 0;
    uint16_t FSettledBaseSize = 0;
    TSiqsRunStats FStats;
};
