#include "rhoengine.h"

#include <string>

#include "rhomont.h"

using namespace rho_detail;

namespace {

// Largest modulus, in 64-bit limbs, that the fixed-size arithmetic takes.
constexpr int FixedLimbsMax = 4;

int Limbs64(const TNumber* N) {
    return (NumBitLength(N) + 63) / 64;
}

}  // namespace

void TRhoEngine::DrawStart(const TNumber* N, PNumber X) {
    NumRandom(X, static_cast<uint16_t>(NumBitLength(N) + 1), 1, 2);
    NumMod(X, N);
}

void TRhoEngine::NextAttempt(TRhoHost& Host) {
    Host.RestartProgress();
    FConstant = NextRhoConstant(FConstant);
    ++FRestarts;
}

void TRhoEngine::CountBlock(unsigned Every, TRhoHost& Host) {
    ++FCounter;
    if (FCounter % Every == 0) {
        Host.SetProgressPosition(FCounter);
        Host.ProcessMessages();
    }
}

TRhoOutcome TRhoEngine::Run(const TNumber* N, uint16_t BoundIndex, PNumber P, PNumber Q,
                            int32_t& Duration, TRhoHost& Host) {
    if (BoundIndex < 1 || BoundIndex > RhoBoundCount) {
        throw EKvt("Limite de la rho-méthode invalide : " + std::to_string(BoundIndex));
    }
    FConstant = 1;
    FCounter = 1;
    FRestarts = 0;
    const uint16_t Stages = BoundStages[BoundIndex];
    Host.SetProgressMax(BoundMax[BoundIndex]);
    const uint32_t Start = Host.TickCount();

    TRhoOutcome Outcome;
    const bool Fixed = !FPlain && NumIsOdd(N) && Limbs64(N) <= FixedLimbsMax;
    if (!Fixed) {
        Outcome = RunPlain(N, Stages, P, Q, Host);
    } else {
        switch (Limbs64(N)) {
            case 1:
                Outcome = RunFixed<1>(N, Stages, P, Q, Host);
                break;
            case 2:
                Outcome = RunFixed<2>(N, Stages, P, Q, Host);
                break;
            case 3:
                Outcome = RunFixed<3>(N, Stages, P, Q, Host);
                break;
            default:
                Outcome = RunFixed<4>(N, Stages, P, Q, Host);
                break;
        }
    }

    if (Outcome == TRhoOutcome::Aborted) {
        NumSetWord(0, P);
        NumSetWord(0, Q);
        return Outcome;
    }
    Host.SetProgressPosition(FCounter);
    Duration = static_cast<int32_t>(Host.TickCount() - Start);
    Host.ShowDuration(Duration);
    return Outcome;
}

template <int K>
TRhoOutcome TRhoEngine::RunFixed(const TNumber* N, uint16_t Stages, PNumber P, PNumber Q,
                                 TRhoHost& Host) {
    uint64_t NL[K];
    FromNumber<K>(NL, N);
    const TMontgomery<K> M(NL);
    uint64_t X[K];
    uint64_t Y[K];
    uint64_t C[K];
    uint64_t Prod[K];
    uint64_t Diff[K];
    uint64_t G[K];

    for (;;) {
        // A new attempt: a new random start and the current constant.
        DrawStart(N, Q);
        uint64_t Plain[K];
        FromNumber<K>(Plain, Q);
        M.ToMont(X, Plain);
        uint64_t CPlain[K] = {FConstant};
        M.ToMont(C, CPlain);
        FCounter = 1;
        bool Restart = false;

        for (uint32_t Stage = 0, Blocks = 1; Stage < Stages && !Restart; ++Stage, Blocks *= 2) {
            Copy<K>(Y, X);
            for (uint32_t B = 0; B < Blocks; ++B) {
                for (int S = 0; S < RhoBlockSteps; ++S) {
                    M.Mul(X, X, X);
                    M.AddMod(X, C);
                }
                CountBlock(8, Host);
                if (Host.AbortRequested()) {
                    return TRhoOutcome::Aborted;
                }
            }
            for (uint32_t B = 0; B < Blocks; ++B) {
                Copy<K>(Prod, M.One());
                for (int S = 0; S < RhoBlockSteps; ++S) {
                    M.Mul(X, X, X);
                    M.AddMod(X, C);
                    M.SubMod(Diff, X, Y);
                    M.Mul(Prod, Prod, Diff);
                }
                CountBlock(4, Host);
                // Prod holds the block's product times R mod N; R is prime
                // to N, so the gcd is that of the product itself.
                Gcd<K>(G, NL, Prod);
                if (IsOne<K>(G)) {
                    if (Host.AbortRequested()) {
                        return TRhoOutcome::Aborted;
                    }
                    continue;
                }
                if (Compare<K>(G, NL) == 0) {
                    NextAttempt(Host);
                    Restart = true;
                    break;
                }
                ToNumber<K>(Q, G);
                NumCopy(N, P);
                NumDiv(P, Q);
                return TRhoOutcome::Found;
            }
        }
        if (!Restart) {
            NumSetWord(0, P);
            NumSetWord(0, Q);
            return TRhoOutcome::BoundReached;
        }
    }
}

TRhoOutcome TRhoEngine::RunPlain(const TNumber* N, uint16_t Stages, PNumber P, PNumber Q,
                                 TRhoHost& Host) {
    TNumberHolder X;
    TNumberHolder Y;
    const auto Step = [&] {
        NumSqr(X);
        NumAddWord(X, FConstant);
        NumMod(X, N);
    };

    for (;;) {
        DrawStart(N, X);
        NumSetWord(1, P);
        FCounter = 1;
        bool Restart = false;

        for (uint32_t Stage = 0, Blocks = 1; Stage < Stages && !Restart; ++Stage, Blocks *= 2) {
            NumCopy(X, Y);
            for (uint32_t B = 0; B < Blocks; ++B) {
                for (int S = 0; S < RhoBlockSteps; ++S) {
                    Step();
                }
                CountBlock(8, Host);
                if (Host.AbortRequested()) {
                    return TRhoOutcome::Aborted;
                }
            }
            for (uint32_t B = 0; B < Blocks; ++B) {
                NumSetWord(1, P);
                for (int S = 0; S < RhoBlockSteps; ++S) {
                    Step();
                    NumCopy(X, Q);
                    if (NumCompare(X, Y) < 0) {
                        NumAdd(Q, N);
                    }
                    NumSub(Q, Y);
                    NumMul(P, Q);
                    NumMod(P, N);
                }
                CountBlock(4, Host);
                NumCopy(N, Q);
                NumGcd(Q, P);
                if (NumIsOne(Q)) {
                    if (Host.AbortRequested()) {
                        return TRhoOutcome::Aborted;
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
                return TRhoOutcome::Found;
            }
        }
        if (!Restart) {
            NumSetWord(0, P);
            NumSetWord(0, Q);
            return TRhoOutcome::BoundReached;
        }
    }
}
