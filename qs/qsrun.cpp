// One run of the quadratic sieve: the four phases in order, their timing,
// the abort points and the release of the engine's state on every way out.
#include "kvtclock.h"
#include "kvtfinally.h"
#include "qsinternal.h"

using namespace Kvtqs;

TQSRunResult QSRun(TQSHost& Host, const TNumber* Value, uint16_t FBaseSize, PNumber P, PNumber Q,
                   int32_t& Duration) {
    TQSRunResult Result;
    const int Bits = NumBitLength(Value);
    if (!QSBitsAccepted(Bits)) {
        return Result;
    }
    FreeEngine();
    Stats = TQSRunStats{};
    TFinally Release([] { FreeEngine(); });
    AllocateNumbers();
    NumCopy(Value, KN);
    const long double Factor = QSThresholdFactor(static_cast<uint16_t>(Bits));

    Host.RunStarted();
    Result.BaseSize = QSSettleBaseSize(FBaseSize, static_cast<uint16_t>(Bits));
    BlockPairs = QSBlockPairs(static_cast<uint16_t>(Bits));
    HalfWidth = uint32_t(BlockPairs) * QSBlockSize;
    FMultiplier = NumGetHalf(KN, 0) & 7;
    NumMulWord(KN, FMultiplier);
    Stats.Multiplier = FMultiplier;

    auto Aborted = [&] {
        Result.Outcome = TQSOutcome::Aborted;
        Result.Stats = Stats;
        return Result;
    };
    auto Complete = [&](int Phase, uint32_t Start) {
        const int32_t Ms = static_cast<int32_t>(TickCount() - Start);
        Stats.PhaseMs[Phase] = Ms;
        Duration += Ms;
        Host.PhaseStopped(Phase, Ms);
    };

    Host.PhaseStarted(0);
    uint32_t Start = TickCount();
    BuildFactorBase(Host, Result.BaseSize);
    Stats.FBCount = FBCount;
    Complete(0, Start);
    if (Host.CancelClicked()) {
        return Aborted();
    }

    Host.PhaseStarted(1);
    Start = TickCount();
    Sieve(Host, Factor);
    Stats.Relations = RowCount;
    if (Host.CancelClicked()) {
        return Aborted();
    }
    Complete(1, Start);
    if (Host.CancelClicked()) {
        return Aborted();
    }

    Host.PhaseStarted(2);
    Start = TickCount();
    Eliminate(Host);
    Stats.Dependencies = DepCount;
    Complete(2, Start);
    if (Host.CancelClicked()) {
        return Aborted();
    }

    if (RowCount > 0) {
        Host.PhaseStarted(3);
        Start = TickCount();
        ExtractFactor(Host, P, Q);
        if (Host.CancelClicked()) {
            return Aborted();
        }
        Complete(3, Start);
        if (Host.CancelClicked()) {
            return Aborted();
        }
    }
    Result.Outcome = TQSOutcome::Completed;
    Result.Stats = Stats;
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
    LastResult = QSRun(Host, Value, FBaseSize, P, Q, Duration);
}
