// SPDX-License-Identifier: GPL-3.0-or-later
// One run of the quadratic sieve: the four phases in order, their timing,
// the abort points, and the state that lives exactly as long as the run.
//
// A first round runs the phases over the sieve's interval. When it ends
// without a factor, the run goes on with further rounds of the sieve, the
// elimination and the square-root step, each on all the relations found so
// far: after an interval too short for the stop rule, the sieve goes on
// past it until the rule is met; after dependencies that all gave nothing,
// it collects a few more relations. The rounds end with a factor, with the
// abort request, or at the run's cap: the sieve has reached its last pair,
// or a further round would collect more than twice as many relations as
// the base has primes. Each round that adds relations gives at least ten
// new dependencies, each of which fails with a chance of one half, so no
// composite number reaches the cap but by a chance below 2^-60; a prime
// given to the engine directly does.
#include <algorithm>

#include "base/kvtfinally.h"
#include "qs/qsinternal.h"
#include "sieve/phasetimer.h"

using namespace qs::detail;

namespace {

// Relations a round adds to those whose dependencies all gave nothing.
int32_t ExtraRelations(const TQSState& S) {
    return std::max(10, S.FBCount / 20);
}

// The most relations the run collects (its counts of rows, dependencies
// and trials are 16-bit in any case).
int32_t MaxRelations(const TQSState& S) {
    return 2 * (int32_t(S.FBCount) + 5);
}

}  // namespace

namespace qs::detail {

bool RunEngine(TQSState& S, TQSHost& Host, uint16_t BaseSize, const TSieveOptions& Options,
               PNumber P, PNumber Q, int32_t& Duration) {
    sieve::TPhaseTimer Timer(Host, S.Stats.PhaseMs, Duration);

    Timer.Begin(TEnginePhase::FactorBase);
    BuildFactorBase(S, Host, BaseSize);
    S.Stats.FBCount = S.FBCount;
    Timer.Complete(TEnginePhase::FactorBase);
    if (Host.AbortRequested()) {
        return false;
    }

    TFinally Release([&S] { SieveRelease(S); });
    for (bool First = true;; First = false) {
        Timer.Begin(TEnginePhase::Sieve);
        if (First) {
            SieveSetUp(S, Options.LPCapacity);
            S.Stats.Threshold = S.SieveInfo.Threshold;
        }
        ++S.Stats.Rounds;
        const TSieveEnd End = SieveRound(S, Host, Options, First ? S.BlockPairs : S.CapPairs);
        S.Stats.Relations = S.RowCount;
        if (Host.AbortRequested()) {
            return false;
        }
        Timer.Complete(TEnginePhase::Sieve);
        if (Host.AbortRequested()) {
            return false;
        }

        Timer.Begin(TEnginePhase::Elimination);
        Eliminate(S, Host);
        S.Stats.Dependencies = S.DepCount;
        Timer.Complete(TEnginePhase::Elimination);
        if (Host.AbortRequested()) {
            return false;
        }

        if (S.RowCount > 0) {
            Timer.Begin(TEnginePhase::Extraction);
            ExtractFactor(S, Host, P, Q);
            if (Host.AbortRequested()) {
                return false;
            }
            Timer.Complete(TEnginePhase::Extraction);
            if (Host.AbortRequested()) {
                return false;
            }
            if (!NumIsZero(P)) {
                return true;
            }
        }

        // No factor: once more past the interval, to the stop rule when the
        // sieve ran out of pairs before it, with a few more relations when
        // it had them all.
        if (End == TSieveEnd::Exhausted && S.Cursor.Pair >= S.CapPairs) {
            return true;  // every pair of the run is sieved
        }
        const int32_t Goal = End == TSieveEnd::Enough ? S.RowCount + ExtraRelations(S) : 0;
        if (Goal > MaxRelations(S)) {
            return true;
        }
        ResumeSieve(S, Goal);
    }
}

}  // namespace qs::detail

TEngineOutcome TQSEngine::Run(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration,
                              TQSHost& Host) {
    FSettledBaseSize = 0;
    FStats = TQSRunStats();
    const int Bits = NumBitLength(Value);
    if (!QSBitsAccepted(Bits)) {
        return TEngineOutcome::Refused;
    }
    TQSState S;
    QSPrepare(S, Value);
    Host.RunStarted();
    Host.ProcessMessages();
    FSettledBaseSize = QSSettleBaseSize(FBaseSize, S.Bits);
    TSieveOptions Options;
    Options.Threads = FThreads == 0 ? QSDefaultThreads() : FThreads;
    const bool Completed = RunEngine(S, Host, FSettledBaseSize, Options, P, Q, Duration);
    FStats = S.Stats;
    if (!Completed) {
        return TEngineOutcome::Aborted;
    }
    return NumIsZero(P) ? TEngineOutcome::Failed : TEngineOutcome::Found;
}
