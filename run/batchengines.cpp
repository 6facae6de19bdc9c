/*
 * Runs rho or the quadratic sieve, keeping the outcome in a member.
 */
#include "run/batchengines.h"

void TRhoBatchEngine::Factorize(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) {
    FLastOutcome = FEngine.Run(Value, FBoundIndex, P, Q, Duration, FHost);
}

void TQSBatchEngine::Factorize(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) {
    // Local to the call, so each run starts with a new host.
    TQSHeadlessHost Host;
    LastResult = QSRun(Host, Value, FBaseSize, P, Q, Duration, FThreads);
}
