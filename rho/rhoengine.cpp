// SPDX-License-Identifier: GPL-3.0-or-later
#include "rho/rhoengine.h"

#include <string>

#include "arith/amv_fixed.h"

namespace {

// The modular arithmetic of the method on the unit's records, for the
// moduli that the fixed sizes do not reach: each step squares, adds c and
// reduces; the difference adds N when x < y.
class TRecordArithmetic {
public:
    using TValue = TNumber;

    explicit TRecordArithmetic(const TNumber* N) : FN(N) {}

    TValue FromNumber(const TNumber* X) const {
        TValue R;
        NumCopy(X, &R);
        return R;
    }

    TValue One() const {
        TValue R;
        NumSetWord(1, &R);
        return R;
    }

    TValue SqrAdd(TValue X, const TValue& C) const {
        NumSqr(&X);
        NumAdd(&X, &C);
        NumMod(&X, FN);
        return X;
    }

    TValue Sub(TValue X, const TValue& Y) const {
        if (NumCompare(&X, &Y) < 0) {
            NumAdd(&X, FN);
        }
        NumSub(&X, &Y);
        return X;
    }

    TValue Mul(TValue X, const TValue& Y) const {
        NumMul(&X, &Y);
        NumMod(&X, FN);
        return X;
    }

    void Gcd(PNumber G, const TValue& X) const {
        NumCopy(FN, G);
        NumGcd(G, &X);
    }

private:
    const TNumber* FN;
};

}  // namespace

void TRhoEngine::DrawStart(const TNumber* N, PNumber X) {
    NumRandom(X, static_cast<uint16_t>(NumBitLength(N) + 1), 1, 2);
    NumMod(X, N);
}

void TRhoEngine::NextAttempt(TRhoHost& Host) {
    Host.ShowNewAttempt();
    FConstant = NextRhoConstant(FConstant);
    ++FRestarts;
}

void TRhoEngine::CountBlock(unsigned Every, TRhoHost& Host) {
    ++FCounter;
    if (FCounter % Every == 0) {
        Host.ShowBlockCount(FCounter);
        Host.ProcessMessages();
    }
}

TEngineOutcome TRhoEngine::Run(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration,
                               TRhoHost& Host) {
    if (FBoundIndex < 1 || FBoundIndex > RhoBoundCount) {
        throw EKvt("Limite de la rho-méthode invalide : " + std::to_string(FBoundIndex));
    }
    if (FStageLimit > RhoMaxStages) {
        throw EKvt("Limite de la rho-méthode invalide : " + std::to_string(FStageLimit) +
                   " étapes");
    }
    FConstant = 1;
    FCounter = 1;
    FRestarts = 0;
    const uint16_t Stages = FStageLimit != 0 ? FStageLimit : BoundStages[FBoundIndex];
    Host.RunStarted();
    Host.ShowBlockBound(2 << Stages);
    Host.PhaseStarted(TEnginePhase::RhoWalk);
    const uint32_t Start = Host.TickCount();

    TEngineOutcome Outcome;
    const auto RunOver = [&](const auto& A) { Outcome = RunWith(A, Value, Stages, P, Q, Host); };
    if (FPlain || !arith::fixed::WithFixedModulus(Value, RunOver)) {
        RunOver(TRecordArithmetic(Value));
    }

    if (Outcome == TEngineOutcome::Aborted) {
        NumSetWord(0, P);
        NumSetWord(0, Q);
        return Outcome;
    }
    Host.ShowBlockCount(FCounter);
    const int32_t Ms = static_cast<int32_t>(Host.TickCount() - Start);
    Duration += Ms;
    Host.PhaseStopped(TEnginePhase::RhoWalk, Ms);
    Host.ProcessMessages();
    // Abort pressed while the end of the walks let messages through: the
    // run ends without its end state, and a factor found is kept.
    return Host.AbortRequested() ? TEngineOutcome::Aborted : Outcome;
}

template <typename TArith>
TEngineOutcome TRhoEngine::RunWith(const TArith& A, const TNumber* N, uint16_t Stages, PNumber P,
                                   PNumber Q, TRhoHost& Host) {
    using TValue = typename TArith::TValue;
    for (;;) {
        // A new attempt: a new random start and the current constant.
        DrawStart(N, Q);
        TValue X = A.FromNumber(Q);
        NumSetWord(FConstant, Q);
        NumMod(Q, N);
        const TValue C = A.FromNumber(Q);
        FCounter = 1;
        bool Restart = false;

        for (uint32_t Stage = 0, Blocks = 1; Stage < Stages && !Restart; ++Stage, Blocks *= 2) {
            const TValue Y = X;
            for (uint32_t B = 0; B < Blocks; ++B) {
                for (int S = 0; S < RhoBlockSteps; ++S) {
                    X = A.SqrAdd(X, C);
                }
                CountBlock(8, Host);
                if (Host.AbortRequested()) {
                    return TEngineOutcome::Aborted;
                }
            }
            for (uint32_t B = 0; B < Blocks; ++B) {
                // Each difference joins the product one step late, beside the
                // next square rather than after it: the chain of x comes
                // first and the product fills the gaps. The factors and their
                // order are those of the method.
                TValue Product = A.One();
                X = A.SqrAdd(X, C);
                TValue Difference = A.Sub(X, Y);
                for (int S = 1; S < RhoBlockSteps; ++S) {
                    X = A.SqrAdd(X, C);
                    Product = A.Mul(Product, Difference);
                    Difference = A.Sub(X, Y);
                }
                Product = A.Mul(Product, Difference);
                CountBlock(4, Host);
                A.Gcd(Q, Product);
                if (NumIsOne(Q)) {
                    if (Host.AbortRequested()) {
                        return TEngineOutcome::Aborted;
                    }
                    continue;
                }
                if (NumIsZero(Q) || NumCompare(Q, N) == 0) {
                    NextAttempt(Host);
                    Restart = true;
                    break;
                }
                NumCopy(N, P);
                NumDiv(P, Q);
                return TEngineOutcome::Found;
            }
        }
        if (!Restart) {
            NumSetWord(0, P);
            NumSetWord(0, Q);
            return TEngineOutcome::Failed;
        }
    }
}
