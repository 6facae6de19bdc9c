// The quadratic sieve engine, as its window and the headless callers see it.
//
// The engine is plain C++ (no Qt). It reports to whoever drives it through
// TQSHost, and QSRun performs one whole run: the engine's numbers and
// tables are allocated, the four phases (factor base, sieve, elimination,
// factor extraction) run in order, and everything is freed again on every
// way out, exceptions included.
//
// The window's Factorize is meant to read:
//
//   b := NumBitLength(Value); if !QSBitsAccepted(b): enable main window, return.
//   ResetDisplay; ShowStartButtons; FThresholdFactor := QSThresholdFactor(b)
//     (for display only: QSRun computes its own); check the size box ...
//   ready state (until OK or Cancel); on Cancel: close, return.
//   TQSRunResult r = QSRun(*this, Value, FBaseSize, P, Q, Duration);
//   if r.Outcome == TQSOutcome::Aborted: close at once (no end state), return.
//   end state (ResultLabel when NumIsZero(P), beep, ShowEndButtons, wait OK);
//   LastBaseSize := r.BaseSize; close, return.
//
// The host is called on the caller's thread only, and the engine lets
// window messages through only by calling it (see each method for when).
// The sieve may sieve its blocks on worker threads; everything else, and
// every figure of the run, is the same as with one thread.
//
// A run that ends its first round of phases without a factor goes on with
// further rounds of the sieve, the elimination and the factor extraction
// (qsrun.cpp): the host then sees phases 1, 2 and 3 again, in that order,
// each round going on with the figures where the last one left them.
#pragma once

#include <cstdint>
#include <string>

#include "arith/amv.h"

// ---------------------------------------------------------------------------
// Sizes chosen from the bit length b of N (before the multiplier)

// Bit lengths the engine accepts: 33 to 167, every value of up to 50
// digits that reaches it.
constexpr bool QSBitsAccepted(int Bits) {
    return Bits >= 33 && Bits <= 167;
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
// Threads of the sieve

constexpr unsigned QSMaxThreads = 1024;

// The machine's hardware concurrency (1 when unknown), at most QSMaxThreads.
unsigned QSDefaultThreads();
// A thread count written in decimal digits, 1 to QSMaxThreads; 0 for any
// other text.
unsigned QSParseThreads(const std::string& Text);
// The count in the environment variable KVT_THREADS when it is one, else
// QSDefaultThreads() (the window's choice).
unsigned QSEnvironmentThreads();

// ---------------------------------------------------------------------------
// What the engine needs from its window

class TQSHost {
public:
    virtual ~TQSHost() = default;

    // The run leaves the ready state: show the running buttons (Abort only,
    // FCancelClicked cleared) and let pending messages through once. Called
    // first by QSRun, before any phase.
    virtual void RunStarted() = 0;

    // BaseEdit := Value in decimal, repainting that label alone; no window
    // messages are let through. Called with 0 at the start of the factor
    // base, 1 once its primes are chosen, every 64th prime index while the
    // roots are computed, and finally the number of primes in the base.
    virtual void ShowBaseProgress(uint32_t Value) = 0;

    // BlockEdit := Blocks (completed groups of eight block pairs) and
    // LineEdit := Delta (relations still missing; can be negative only
    // in theory, shown as a signed decimal), then let pending messages
    // through. Called after every eighth block pair and once when each round
    // of the sieve ends. Blocks keeps counting over the rounds; Delta counts
    // the relations the round still needs.
    virtual void ShowSieveProgress(uint16_t Blocks, int32_t Delta) = 0;

    // Elimination progress bar: its maximum (the number of columns, from
    // 3 to 3401) with its position at 0, one step of 16 (called every 16
    // columns), and its position set to the maximum at the end. No messages
    // are let through.
    virtual void SetProgressMax(int Max) = 0;
    virtual void StepProgress() = 0;
    virtual void FillProgress() = 0;

    // FactorEdit := Trial, " / ", Trials (plain decimal), then let pending
    // messages through. Called before each trial of the factor extraction,
    // with Trial counting from 1 and Trials the number of dependencies.
    virtual void ShowTrial(uint16_t Trial, uint16_t Trials) = 0;

    // The abort request (the window's FCancelClicked, set by its Abort
    // button while messages are let through). Read after each phase, after
    // each block pair of the sieve and before each trial.
    virtual bool CancelClicked() = 0;

    // Phase timing for the four "Durée" labels; Phase 0 factor base,
    // 1 sieve, 2 elimination, 3 factor extraction. PhaseStarted comes just
    // before the phase's work. PhaseStopped(Phase, Ms) comes when the phase
    // has completed, with its milliseconds (already added to Duration by
    // QSRun): the host shows round(Ms * 0.001) followed by " s" in the
    // phase's label, invalidates it and lets pending messages through. In a
    // later round, Ms is the phase's total over the rounds so far. A
    // phase that is abandoned gets no PhaseStopped, and phase 3 gets
    // neither call when the sieve found no relation.
    virtual void PhaseStarted(int Phase) = 0;
    virtual void PhaseStopped(int Phase, int32_t Ms) = 0;
};

// ---------------------------------------------------------------------------
// One run

enum class TQSOutcome {
    Refused,    // bit length outside 33..167: nothing done, nothing changed
    Aborted,    // the abort request was seen: close without the end state; P and Q
                // keep factors found before it (an abort seen at the end of the
                // extraction), else they stay 0
    Completed,  // all phases ran: P = Q = 0 means "Echec de la factorisation"
};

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
    int32_t PhaseMs[4] = {0, 0, 0, 0};  // over all rounds
};

struct TQSRunResult {
    TQSOutcome Outcome = TQSOutcome::Refused;
    uint16_t BaseSize = 0;  // the size asked for after settling (LastBaseSize)
    TQSRunStats Stats;
};

// One run of the quadratic sieve on Value (read only; 33 to 167 bits;
// composite, without prime factors below 65537, not a perfect power).
// FBaseSize: the window's size field, 0 for automatic (settled with
// QSSettleBaseSize). P and Q hold 0 on entry; on a completed run with a
// factor, P = the factor the gcd gave and Q = Value div P, otherwise both
// stay 0. Duration (milliseconds) gets the time of every phase that
// completed added to it. Errors of the arithmetic and lack of memory pass
// through after the engine's state has been freed. Threads: how many threads
// sieve the blocks (0 for QSDefaultThreads(), 1 for the calling thread
// alone); the result is the same for every count.
TQSRunResult QSRun(TQSHost& Host, const TNumber* Value, uint16_t FBaseSize, PNumber P, PNumber Q,
                   int32_t& Duration, unsigned Threads = 0);
