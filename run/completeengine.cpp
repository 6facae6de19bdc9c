// SPDX-License-Identifier: GPL-3.0-or-later
// The complete factorisation's choice of method, value after value.
#include "run/completeengine.h"

#include "report/kvtutils.h"

namespace {

TFactorKind KindOf(const TNumber* Value) {
    return IsProbablePrime(Value) ? TFactorKind::Prime : TFactorKind::Composite;
}

// One run of either sieve on Value, with the size asked for and the given
// threads.
template <class TSieveEngine, class TSieveHost>
TEngineOutcome RunSieveEngine(TSieveEngine& Engine, uint16_t BaseSize, unsigned Threads,
                              const TNumber* Value, PNumber P, PNumber Q, TSieveHost& Host) {
    Engine.SetBaseSize(BaseSize);
    Engine.SetThreads(Threads);
    int32_t Ms = 0;
    return Engine.Run(Value, P, Q, Ms, Host);
}

// P <= Q.
void Order(PNumber P, PNumber Q) {
    if (NumCompare(P, Q) > 0) {
        NumSwap(P, Q);
    }
}

}  // namespace

uint16_t TCompleteEngine::RhoPassStages(int Bits) {
    // A pass of S stages walks about 2^(S + 10) steps, which finds most
    // factors below 2^(2S + 20). Measured (bench_complete's budget table,
    // the complete run against the multiple-polynomial sieve alone on
    // random integers of 40, 45 and 50 digits), this budget gives the
    // complete run's lowest median at each size, within the noise of any
    // fixed pass of 5 to 8 stages; 9 stages and more cost the 50-digit
    // values more than they find.
    struct TBudget {
        int MaxBits;
        uint16_t Stages;
    };
    constexpr TBudget Budgets[] = {{100, 5}, {120, 6}, {140, 7}};
    for (const TBudget& Budget : Budgets) {
        if (Bits <= Budget.MaxBits) {
            return Budget.Stages;
        }
    }
    return 8;
}

unsigned TCompleteEngine::SieveThreads(int Bits) const {
    // Below this size a sieve is over before its workers have started
    // (measured: a 64-bit value takes 0.8 ms on one thread, 12 ms on 15).
    return Bits < SieveThreadsFromBits ? 1 : FThreads;
}

TEngineOutcome TCompleteEngine::Run(TFactorList& Factors, TSplitJournal& Journal, int32_t& Duration,
                                    TCompleteHost& Host) {
    if (!Factors.NextComposite()) {
        return TEngineOutcome::Found;
    }
    Host.RunStarted();
    Host.ShowFactors(Factors);
    Host.ProcessMessages();
    if (Host.AbortRequested()) {
        return TEngineOutcome::Aborted;
    }

    TNumberHolder Value;
    TNumberHolder P;
    TNumberHolder Q;
    while (const std::optional<size_t> Index = Factors.NextComposite()) {
        NumCopy(&Factors[*Index].Value, Value);
        const uint32_t Exponent = Factors[*Index].Exponent;
        Host.ShowValue(Value);
        NumSetWord(0, P);
        NumSetWord(0, Q);
        const uint32_t Start = Host.TickCount();
        const TStep Step = Split(Factors, *Index, P, Q, Host);
        const auto Ms = static_cast<int32_t>(Host.TickCount() - Start);
        Duration += Ms;

        if (Step.Power > 1) {
            Factors.Remove(*Index);
            Factors.Add(P, Exponent * Step.Power, KindOf(P));
            Journal.PowerFound(Value, P, Step.Power, Ms);
        } else if (!NumIsZero(P)) {
            // Found, or a factor that came back with the abort request:
            // kept either way.
            Order(P, Q);
            Factors.Remove(*Index);
            Factors.Add(P, Exponent, KindOf(P));
            Factors.Add(Q, Exponent, KindOf(Q));
            Journal.ValueSplit(Value, P, Q, Step.Method, Ms);
        } else if (Step.Outcome == TEngineOutcome::Failed) {
            Factors.SetKind(*Index, TFactorKind::Unsplit);
        }
        if (Step.Outcome == TEngineOutcome::Aborted) {
            Host.ShowFactors(Factors);
            return TEngineOutcome::Aborted;
        }
        Host.ShowFactors(Factors);
        Host.ProcessMessages();
        if (Host.AbortRequested()) {
            return TEngineOutcome::Aborted;
        }
    }
    return Factors.AllPrime() ? TEngineOutcome::Found : TEngineOutcome::Failed;
}

TCompleteEngine::TStep TCompleteEngine::Split(const TFactorList& Factors, size_t Index, PNumber P,
                                              PNumber Q, TCompleteHost& Host) {
    const TNumber* Value = &Factors[Index].Value;

    if (const uint16_t K = PerfectPowerExponent(Value); K >= 2) {
        Host.ShowMethod(TSplitMethod::Power);
        IntegerRoot(Value, P, K);
        return {TEngineOutcome::Found, TSplitMethod::Power, K};
    }
    if (SplitByCommonFactor(Factors, Index, P, Q)) {
        Host.ShowMethod(TSplitMethod::CommonFactor);
        return {TEngineOutcome::Found, TSplitMethod::CommonFactor, 1};
    }

    const uint16_t Stages = FRhoStages != 0 ? FRhoStages : RhoPassStages(NumBitLength(Value));
    TEngineOutcome Outcome = RunRho(Value, Stages, P, Q, Host);
    if (Outcome != TEngineOutcome::Failed) {
        return {Outcome, TSplitMethod::Rho, 1};
    }
    // The sieve that is quicker at this size first, the other should it
    // fail.
    const bool Multiple = NumBitLength(Value) >= MultiplePolynomialsFromBits;
    for (const TSplitMethod Sieve : {Multiple ? TSplitMethod::SIQS : TSplitMethod::QS,
                                     Multiple ? TSplitMethod::QS : TSplitMethod::SIQS}) {
        Outcome = RunSieve(Sieve, Value, P, Q, Host);
        if (Outcome != TEngineOutcome::Failed && Outcome != TEngineOutcome::Refused) {
            return {Outcome, Sieve, 1};
        }
    }
    Outcome = RunRho(Value, RhoMaxStages, P, Q, Host);
    return {Outcome, TSplitMethod::Rho, 1};
}

bool TCompleteEngine::SplitByCommonFactor(const TFactorList& Factors, size_t Index, PNumber P,
                                          PNumber Q) {
    const TNumber* Value = &Factors[Index].Value;
    for (size_t Other = 0; Other < Factors.Size(); ++Other) {
        if (Other == Index) {
            continue;
        }
        NumCopy(Value, P);
        NumGcd(P, &Factors[Other].Value);
        if (!NumIsOne(P) && NumCompare(P, Value) != 0) {
            NumCopy(Value, Q);
            NumDiv(Q, P);
            return true;
        }
    }
    NumSetWord(0, P);
    return false;
}

TEngineOutcome TCompleteEngine::RunRho(const TNumber* Value, uint16_t Stages, PNumber P, PNumber Q,
                                       TCompleteHost& Host) {
    Host.ShowMethod(TSplitMethod::Rho);
    FRho.SetStageLimit(Stages);
    int32_t Ms = 0;
    return FRho.Run(Value, P, Q, Ms, Host);
}

TEngineOutcome TCompleteEngine::RunSieve(TSplitMethod Sieve, const TNumber* Value, PNumber P,
                                         PNumber Q, TCompleteHost& Host) {
    const int Bits = NumBitLength(Value);
    const bool Multiple = Sieve == TSplitMethod::SIQS;
    if (!(Multiple ? SiqsBitsAccepted(Bits) : QSBitsAccepted(Bits))) {
        return TEngineOutcome::Refused;
    }
    Host.ShowMethod(Sieve);
    return Multiple ? RunSieveEngine(FSiqs, FBaseSize, SieveThreads(Bits), Value, P, Q, Host)
                    : RunSieveEngine(FQS, FBaseSize, SieveThreads(Bits), Value, P, Q, Host);
}
