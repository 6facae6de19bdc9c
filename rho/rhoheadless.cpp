/*
 * Hands one factorisation to the rho engine and keeps its outcome.
 */
#include "rho/rhoheadless.h"

void TRhoBatchEngine::Factorize(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) {
    FLastOutcome = FEngine.Run(Value, FBoundIndex, P, Q, Duration, FHost);
}
