// SPDX-License-Identifier: GPL-3.0-or-later
// The quadratic sieve engine, as its window and the headless callers see it.
//
// The engine is plain C++ (no Qt) and speaks the engines' contract
// (engine/enginehost.h): TQSEngine::Run performs one whole run and reports
// to a TQSHost. The engine's numbers and tables are allocated, the four
// phases (factor base, sieve, elimination, factor extraction) run in order,
// and everything is freed again on every way out, exceptions included.
//
// The sieve may sieve its blocks on worker threads; the host is called on
// the caller's thread only, and every figure of the run is the same as with
// one thread.
//
// A run that ends its first round of phases without a factor goes on with
// further rounds of the sieve, the elimination and the factor extraction
// (qsrun.cpp): the host then sees the sieve, the elimination and the
// extraction again, in that order, each round going on with the figures
// where the last one left them.
#pragma once

#include <cstdint>
#include <string>

#include "arith/amv.h"
#include "engine/enginehost.h"
#include "sieve/sievehost.h"
#include "sieve/sievethreads.h"

// ---------------------------------------------------------------------------
// Sizes chosen from the bit length b of N (before the multiplier)

// Bit lengths the engine accepts: those of both sieves.
constexpr bool QSBitsAccepted(int Bits) {
    return sieve::SieveBitsAccepted(Bits);
}

// Automatic factor base size: the quadratic through (33, 70), (60, 250),
// (129, 1835), rounded, taken in 16 bits, then brought to 70..3400.
// 33 -> 70, 60 -> 250, 129 -> 1835, 166 -> 3351, 167 -> 3398.
uint16_t QSAutoBaseSize(uint16_t Bits);

// The coefficients of that quadratic, in extended precision.
struct TQSSizeCoefficients {
    long double FSizeA;  // 125/736
    long double FSizeB;  // about -9.128170
    long double FSizeC;  // about 186.277174
};
TQSSizeCoefficients QSSizeCoefficients();

// Factor applied to the sieve threshold: 0.875 up to 140 bits, 0.85 up to
// 150, 0.825 up to 162, 0.815 above.
long double QSThresholdFactor(uint16_t Bits);

// The size asked for, settled as the run does it: 0 means automatic
// (QSAutoBaseSize(Bits)); any other value is brought to 70..3400 (so 50
// gives 70, 9999 and 65531 ("-5" read in 16 bits) give 3400).
uint16_t QSSettleBaseSize(uint16_t FBaseSize, uint16_t Bits);

// Largest number of block pairs by b: 1 below 40, 7 below 48, 31 below 62,
// 65535 from 62 on. The half width of the interval is this times 32766.
uint16_t QSBlockPairs(uint16_t Bits);

constexpr uint32_t QSBlockSize = 32766;  // positions per sieve block

// A run that needs more relations than its interval gives goes on sieving
// past it, up to this many times as many pairs in all; then it gives up.
constexpr uint32_t QSCapFactor = 8;

// ---------------------------------------------------------------------------
// Threads of the sieve: QSMaxThreads, QSDefaultThreads, QSParseThreads and
// QSEnvironmentThreads (sieve/sievethreads.h), as both sieves count them.

// ---------------------------------------------------------------------------
// What the engine reports

// The reports of the sieve's progress: those both sieves share
// (sieve::TSieveHost: the factor base's progress, the elimination's bar,
// the trials of the extraction) and the sieve's own, besides the common
// part of the contract. RunStarted comes once the bit length is accepted,
// before the factor base; the extraction gets neither PhaseStarted nor
// PhaseStopped in a round whose sieve found no relation.
//
// Messages go through (ProcessMessages) after RunStarted, after each
// ShowSieveProgress, after each ShowTrial and after each PhaseStopped;
// neither the factor base nor the elimination lets them through while it
// works. The abort request is read after each phase, after each block pair
// of the sieve and before each trial.
class TQSHost : public virtual sieve::TSieveHost {
public:
    // The sieve's progress, after every eighth block pair and once when
    // each round of the sieve ends: Blocks, the groups of eight block pairs
    // completed, counting on over the rounds; Delta, the relations that the
    // round still needs (negative only in theory).
    virtual void ShowSieveProgress(uint16_t Blocks, int32_t Delta) = 0;
};

// ---------------------------------------------------------------------------
// One run

// Figures of a run, for the benchmarks, the tests and diagnostics.
struct TQSRunStats {
    uint16_t Multiplier = 0;            // k, 1, 3, 5 or 7
    uint16_t FBCount = 0;               // primes in the factor base
    uint16_t Threshold = 0;             // sieve threshold t
    uint32_t BlocksSieved = 0;          // sieve blocks filled and scanned
    uint32_t Candidates = 0;            // entries that passed the threshold
    uint32_t FullRelations = 0;         // relations that split over the base
    uint32_t Combined = 0;              // relations made of two partials
    uint32_t PartialsStored = 0;        // large primes put into the table
    int32_t Relations = 0;              // rows left for the elimination
    uint16_t Dependencies = 0;          // DepCount
    uint16_t Trials = 0;                // dependencies tried, over all rounds
    uint16_t Rounds = 0;                // rounds of the sieve: 1 unless the run went on
    int32_t PhaseMs[4] = {0, 0, 0, 0};  // by phase (sieve::SievePhases), over all rounds
};

class TQSEngine {
public:
    // The size of the factor base asked for: 0 for automatic (at first),
    // any other value settled with QSSettleBaseSize.
    void SetBaseSize(uint16_t Size) { FBaseSize = Size; }
    // How many threads sieve the blocks: 0 for QSDefaultThreads() (at
    // first), 1 for the calling thread alone. The result is the same for
    // every count.
    void SetThreads(unsigned Threads) { FThreads = Threads; }

    // One run on Value (read only; composite, without prime factors below
    // 65537, not a perfect power). Refused for a bit length outside
    // 33..167. P and Q hold 0 on entry; Found gives P = the factor that the
    // gcd gave and Q = Value div P; Failed leaves both 0; Aborted keeps a
    // factor found before the request was seen (at the end of the
    // extraction), else both 0. Duration gets the time of every phase that
    // completed added to it. Errors of the arithmetic and lack of memory
    // pass through after the engine's state has been freed.
    TEngineOutcome Run(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration,
                       TQSHost& Host);

    // Of the last run: the size asked for after settling, and its figures;
    // 0 and none after a refused run.
    uint16_t SettledBaseSize() const { return FSettledBaseSize; }
    const TQSRunStats& Stats() const { return FStats; }

private:
    uint16_t FBaseSize = 0;
    unsigned FThreads = 0;
    uint16_t FSettledBaseSize = 0;
    TQSRunStats FStats;
};
