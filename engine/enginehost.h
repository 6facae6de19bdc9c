// SPDX-License-Identifier: GPL-3.0-or-later
// The contract between an engine and whoever drives it: its window, a host
// that shows nothing (kvt-batch, the tests, the benchmarks), or a run that
// drives several engines in turn.
//
// An engine is a plain class (no toolkit) that keeps its settings as
// members, set before a run, and has one entry:
//
//   TEngineOutcome Run(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration,
//                      T<Engine>Host& Host);
//
// Value is read only. P and Q hold 0 on entry and receive the two factors.
// Duration gets the milliseconds of every phase that completes added to it.
// T<Engine>Host derives from TEngineHost (virtually, so that one object may
// host several engines and share the part below) and adds the reports of
// that engine's own progress. The engine calls its host on the calling
// thread only, and window messages go through only when it calls
// ProcessMessages.
//
// The course of a run, as every engine gives it:
//   Refused at once, the host never called, for a value it does not take;
//   else RunStarted; then for each phase PhaseStarted, the phase's own
//   reports, and PhaseStopped when the phase has completed (none for a
//   phase that is abandoned); AbortRequested at the points where the
//   engine may stop; and the outcome returned. An error of the arithmetic
//   or lack of memory leaves the run through the engine's clean-up and
//   goes on to the caller.
#pragma once

#include <cstdint>

// The phases of the engines. Each engine goes through its own phases in
// its own order (its header lists them); a phase may come again in later
// rounds of the same run.
enum class TEnginePhase : uint8_t {
    // The sieves, in this order:
    FactorBase = 0,   // the primes of the factor base and their square roots
    Sieve = 1,        // relations collected
    Elimination = 2,  // dependencies among the relations, over GF(2)
    Extraction = 3,   // a factor sought from the dependencies, one trial each
    // Pollard's rho, its only phase: the walks of Brent's cycle search,
    // attempt after attempt.
    RhoWalk = 4,
};

// How a run ended.
enum class TEngineOutcome {
    Refused,  // the engine does not take this value: nothing done, nothing changed
    Found,    // P and Q hold two proper factors, P x Q = Value
    Failed,   // the method came to its end without a factor: P = Q = 0
    Aborted,  // the abort request was seen: the run stops without its end; P and Q
              // keep a factor found before the request was seen, else they hold 0
};

// What every engine needs from its host.
class TEngineHost {
public:
    virtual ~TEngineHost() = default;

    // The engine has taken the value and starts to compute: the run leaves
    // the state in which it waited for its start. Called once, before the
    // first phase.
    virtual void RunStarted() = 0;

    // A phase begins; called just before its work.
    virtual void PhaseStarted(TEnginePhase Phase) = 0;
    // A phase has completed, in Ms milliseconds (measured on TickCount and
    // already added to Duration). When a phase comes again in a later round,
    // Ms is its total over the rounds so far.
    virtual void PhaseStopped(TEnginePhase Phase, int32_t Ms) = 0;

    // Lets pending window messages through (a click on Abort among them).
    // The engine calls it at points of its own, each engine's header says
    // which; it is the only way messages go through during a run.
    virtual void ProcessMessages() = 0;

    // The abort request: true once the user has asked to abandon the run.
    // Read at the points where the engine may stop.
    virtual bool AbortRequested() = 0;

    // The millisecond tick counter on which the engine measures its phases
    // (32 bits that wrap; a difference taken in 32 bits is the time between
    // two readings). Tests give the host a clock of their own.
    virtual uint32_t TickCount() = 0;
};
