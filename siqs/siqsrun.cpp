// SPDX-License-Identifier: GPL-3.0-or-later
// One run of the multiple-polynomial sieve: the four phases in order, their
// timing, the abort points, and the state that lives exactly as long as the
// run.
//
// A round sieves until the stop rule holds (the elimination done as the
// rows come, sieve/onlinegauss.h), and tries the dependencies. A round without a
// factor is followed by another on all the relations found so far, with a
// few more, and tries the dependencies those bring: each round adds at
// least ten new ones, each of which fails with a chance of one half for a
// product of two primes. The rounds end with a factor, the abort request, or when
// the generator has no new value of a (which the table's sizes never let
// happen) or the relations would outgrow the counts of the elimination.
#include <algorithm>
#include <new>

#include "sieve/phasetimer.h"
#include "sieve/sievethreads.h"
#include "sieve/squareroot.h"
#include "siqs/siqsinternal.h"

namespace siqs::detail {

namespace {

// Relations a round adds to those whose dependencies all gave nothing.
int32_t ExtraRelations(const TSiqsState& S) {
    return std::max(10, S.Shared.Base.Count / 50);
}

// The most relations the run collects: its dependencies and trials are
// counted in 16 bits.
int32_t MaxRelations(const TSiqsState& S) {
    return std::min(4 * (int32_t(S.Shared.Base.Count) + S.Params.Excess) + 100, 60000);
}

// What the square-root step needs of the relations the rows name.
class TSiqsRowFactors : public sieve::TRowFactors {
public:
    explicit TSiqsRowFactors(const TSiqsState& S) : FState(S) {}

    void MultiplyRoots(int32_t j, PNumber X, PNumber Scratch) override {
        const sieve::TRelationRow& Row = FState.Store.Rows[j];
        for (const sieve::TRelationKey Key : {Row.Pos, Row.PartnerPos}) {
            if (Key != 0) {
                sieve::U128ToNum(FState.Relations[Key - 1].AbsY, Scratch);
                NumMulMod(X, Scratch, FState.KN);
            }
        }
    }

    sieve::u128 AddExponents(int32_t j, std::vector<uint32_t>& E) override {
        const sieve::TRelationRow& Row = FState.Store.Rows[j];
        for (const sieve::TRelationKey Key : {Row.Pos, Row.PartnerPos}) {
            if (Key != 0) {
                const TStoredRelation& R = FState.Relations[Key - 1];
                for (uint32_t k = R.FirstFactor; k < R.FirstFactor + R.FactorCount; ++k) {
                    ++E[FState.Factors[k]];
                }
            }
        }
        if (Row.PartnerPos == 0) {
            return 1;
        }
        const uint64_t L = FState.Relations[Row.Pos - 1].Cofactor;
        return L * L;
    }

private:
    const TSiqsState& FState;
};

}  // namespace

namespace {

// The units of a round on Threads threads, from the cursor's on.
TSieveEnd SieveUnits(TSiqsState& S, TSiqsHost& Host, const TSieveOptions& Options,
                     unsigned Threads) {
    const std::unique_ptr<TUnitSource> Units = MakeUnitSource(S, Options, Threads, S.Cursor.Unit);
    // The first round makes the collector's tables while the workers sieve
    // their first units.
    if (S.Store.Rows.empty()) {
        StartRelations(S);
    }
    for (;;) {
        const TUnitResult* Unit = Units->Next();
        if (Unit == nullptr) {
            Host.ShowPolynomialProgress(S.Stats.Polynomials, MissingRelations(S));
            Host.ProcessMessages();
            sieve::PopRow(S.Store);
            return TSieveEnd::Exhausted;
        }
        const bool Enough = CollectUnit(S, *Unit);
        Host.ShowPolynomialProgress(S.Stats.Polynomials, MissingRelations(S));
        Host.ProcessMessages();
        if (Enough) {
            sieve::PopRow(S.Store);
            return TSieveEnd::Enough;
        }
        if (Host.AbortRequested()) {
            sieve::PopRow(S.Store);
            return TSieveEnd::Aborted;
        }
    }
}

}  // namespace

TSieveEnd SieveRound(TSiqsState& S, TSiqsHost& Host, const TSieveOptions& Options) {
    if (Options.Threads > 1) {
        try {
            return SieveUnits(S, Host, Options, Options.Threads);
        } catch (const std::bad_alloc&) {
            // The calling thread short of memory (for the collector's
            // tables, a value of a, or a unit given back) while the workers
            // hold theirs: the source is gone, the workers with it and their
            // memory freed, and the calling thread goes on alone from the
            // unit under way, which the collector had not begun to change
            // (the results do not depend on the threads). Short of memory
            // alone, the run is.
        }
    }
    return SieveUnits(S, Host, Options, 1);
}

bool ExtractFactor(TSiqsState& S, TSiqsHost& Host, PNumber P, PNumber Q) {
    TSiqsRowFactors Factors(S);
    sieve::TExtraction Run;
    Run.KN = S.KN;
    Run.Multiplier = S.Multiplier;
    Run.Primes = &S.Shared.Base.Primes;
    Run.Count = S.Shared.Base.Count;
    return sieve::ExtractFactor(S.Store, Factors, Run, Host, P, Q, S.Stats.Trials);
}

bool RunEngine(TSiqsState& S, TSiqsHost& Host, uint16_t BaseSize, const TSieveOptions& Options,
               PNumber P, PNumber Q, int32_t& Duration) {
    sieve::TPhaseTimer Timer(Host, S.Stats.PhaseMs, Duration);

    Timer.Begin(TEnginePhase::FactorBase);
    BuildBase(S, Host, BaseSize);
    Timer.Complete(TEnginePhase::FactorBase);
    if (Host.AbortRequested()) {
        return false;
    }

    for (;;) {
        Timer.Begin(TEnginePhase::Sieve);
        ++S.Stats.Rounds;
        const TSieveEnd End = SieveRound(S, Host, Options);
        S.Stats.Relations = S.Store.RowCount;
        if (Host.AbortRequested()) {
            return false;
        }
        Timer.Complete(TEnginePhase::Sieve);
        if (Host.AbortRequested()) {
            return false;
        }

        Timer.Begin(TEnginePhase::Elimination);
        S.Gauss.WriteDependencies(S.Store, Host);
        S.Stats.Dependencies = S.Store.DepCount;
        Timer.Complete(TEnginePhase::Elimination);
        if (Host.AbortRequested()) {
            return false;
        }

        if (S.Store.RowCount > 0) {
            Timer.Begin(TEnginePhase::Extraction);
            const bool Found = ExtractFactor(S, Host, P, Q);
            if (Host.AbortRequested()) {
                return false;
            }
            Timer.Complete(TEnginePhase::Extraction);
            if (Host.AbortRequested()) {
                return false;
            }
            if (Found) {
                return true;
            }
        }

        if (End == TSieveEnd::Exhausted) {
            return true;
        }
        const int32_t Goal = S.Store.RowCount + ExtraRelations(S);
        if (Goal > MaxRelations(S)) {
            return true;
        }
        ResumeRelations(S, Goal);
    }
}

}  // namespace siqs::detail

using namespace siqs::detail;

uint16_t SiqsSmallestBaseSize(int Bits) {
    // Measured on balanced semiprimes of 36 to 165 bits: a quarter of the
    // automatic size still factors each in a few times its time (at 165
    // bits 0.3 s against 0.1 s), an eighth fails or runs for minutes from
    // 65 bits on.
    return std::max<uint16_t>(SiqsMinBaseSize, (SiqsParams(Bits).BaseSize + 2) / 3);
}

uint16_t SiqsSettleBaseSize(uint16_t BaseSize, int Bits) {
    if (BaseSize == 0) {
        return SiqsParams(Bits).BaseSize;
    }
    return std::clamp(BaseSize, SiqsSmallestBaseSize(Bits), SiqsMaxBaseSize);
}

TEngineOutcome TSiqsEngine::Run(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration,
                                TSiqsHost& Host) {
    FSettledBaseSize = 0;
    FStats = TSiqsRunStats();
    if (!SiqsBitsAccepted(NumBitLength(Value))) {
        return TEngineOutcome::Refused;
    }
    TSiqsState S;
    SiqsPrepare(S, Value);
    Host.RunStarted();
    Host.ProcessMessages();
    FSettledBaseSize = SiqsSettleBaseSize(FBaseSize, S.Bits);
    TSieveOptions Options;
    Options.Threads =
        std::min(FThreads == 0 ? QSDefaultThreads() : FThreads, UsefulThreads(S.Bits));
    const bool Completed = RunEngine(S, Host, FSettledBaseSize, Options, P, Q, Duration);
    FStats = S.Stats;
    if (!Completed) {
        return TEngineOutcome::Aborted;
    }
    return NumIsZero(P) ? TEngineOutcome::Failed : TEngineOutcome::Found;
}
