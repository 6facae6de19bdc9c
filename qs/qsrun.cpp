// One run of the quadratic sieve: the four phases in order, their timing,
// the abort points, and the state that lives exactly as long as the run.
#include <cstdlib>
#include <string>
#include <thread>

#include "kvtclock.h"
#include "qsinternal.h"

using namespace Kvtqs;

namespace {

// The phases between the run's opening steps and its outcome; false when
// the abort request was seen.
bool RunPhases(TQSState& S, TQSHost& Host, uint16_t BaseSize, unsigned Threads, PNumber P,
               PNumber Q, int32_t& Duration) {
    auto Complete = [&](int Phase, uint32_t Start) {
        const int32_t Ms = static_cast<int32_t>(TickCount() - Start);
        S.Stats.PhaseMs[Phase] = Ms;
        Duration += Ms;
        Host.PhaseStopped(Phase, Ms);
    };

    Host.PhaseStarted(0);
    uint32_t Start = TickCount();
    BuildFactorBase(S, Host, BaseSize);
    S.Stats.FBCount = S.FBCount;
    Complete(0, Start);
    if (Host.CancelClicked()) {
        return false;
    }

    Host.PhaseStarted(1);
    Start = TickCount();
    TSieveOptions Options;
    Options.Threads = Threads;
    Sieve(S, Host, Options);
    S.Stats.Relations = S.RowCount;
    if (Host.CancelClicked()) {
        return false;
    }
    Complete(1, Start);
    if (Host.CancelClicked()) {
        return false;
    }

    Host.PhaseStarted(2);
    Start = TickCount();
    Eliminate(S, Host);
    S.Stats.Dependencies = S.DepCount;
    Complete(2, Start);
    if (Host.CancelClicked()) {
        return false;
    }

    if (S.RowCount > 0) {
        Host.PhaseStarted(3);
        Start = TickCount();
        ExtractFactor(S, Host, P, Q);
        if (Host.CancelClicked()) {
            return false;
        }
        Complete(3, Start);
        if (Host.CancelClicked()) {
            return false;
        }
    }
    return true;
}

}  // namespace

unsigned QSDefaultThreads() {
    const unsigned Cores = std::thread::hardware_concurrency();
    return Cores == 0 ? 1 : std::min(Cores, QSMaxThreads);
}

unsigned QSParseThreads(const std::string& Text) {
    if (Text.empty() || Text.size() > 4 ||
        Text.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    const unsigned long Value = std::stoul(Text);
    return Value >= 1 && Value <= QSMaxThreads ? static_cast<unsigned>(Value) : 0;
}

unsigned QSEnvironmentThreads() {
    const char* Text = std::getenv("KVT_THREADS");
    const unsigned Threads = Text != nullptr ? QSParseThreads(Text) : 0;
    return Threads != 0 ? Threads : QSDefaultThreads();
}

TQSRunResult QSRun(TQSHost& Host, const TNumber* Value, uint16_t FBaseSize, PNumber P, PNumber Q,
                   int32_t& Duration, unsigned Threads) {
    TQSRunResult Result;
    const int Bits = NumBitLength(Value);
    if (!QSBitsAccepted(Bits)) {
        return Result;
    }
    TQSState S;
    QSPrepare(S, Value);
    Host.RunStarted();
    Result.BaseSize = QSSettleBaseSize(FBaseSize, S.Bits);
    const bool Completed = RunPhases(S, Host, Result.BaseSize,
                                     Threads == 0 ? QSDefaultThreads() : Threads, P, Q, Duration);
    Result.Outcome = Completed ? TQSOutcome::Completed : TQSOutcome::Aborted;
    Result.Stats = S.Stats;
    return Result;
}

void TQSHeadlessHost::ShowSieveProgress(uint16_t Blocks, int32_t Delta) {
    if (SieveProgressCalls == CancelAfterSieveProgress) {
        FCancelClicked = true;
    }
    ++SieveProgressCalls;
    LastBlocks = Blocks;
    LastDelta = Delta;
}

void TQSHeadlessHost::ShowTrial(uint16_t Trial, uint16_t Trials) {
    LastTrial = Trial;
    LastTrials = Trials;
    if (Trial == CancelAtTrial) {
        FCancelClicked = true;
    }
}

void TQSBatchEngine::Factorize(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) {
    TQSHeadlessHost Host;
    LastResult = QSRun(Host, Value, FBaseSize, P, Q, Duration, FThreads);
}
