#include "rhoheadless.h"

#include <chrono>

uint32_t RhoSteadyTicks() {
    const auto Now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Now).count());
}

void TRhoBatchEngine::Factorize(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) {
    FLastOutcome = FEngine.Run(Value, FBoundIndex, P, Q, Duration, FHost);
}
