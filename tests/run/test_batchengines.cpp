// The engines without a window, as the factorisation run and kvt-batch
// drive them.
#include <gtest/gtest.h>

#include "arith/amv.h"
#include "base/kvtclock.h"
#include "run/batchengines.h"

namespace {

TEST(RhoBatchEngineTest, FactorizeReturnsBothFactorsAndTheDuration) {
    AmvInit();
    TNumberHolder N;
    TNumberHolder P;
    TNumberHolder Q;
    NumFromStr("1000000016000000063", N);
    // A value that no measured duration can have, so that a duration left
    // unset shows.
    int32_t Duration = -12345;
    TRhoBatchEngine Engine;
    const uint32_t Start = TickCount();
    Engine.Factorize(N, P, Q, Duration);
    const uint32_t Elapsed = TickCount() - Start;
    EXPECT_EQ(Engine.LastOutcome(), TRhoOutcome::Found);
    NumMul(P, Q);
    EXPECT_EQ(NumCompare(P, N), 0);
    // The engine's own time lies within the time of the whole call.
    EXPECT_GE(Duration, 0);
    EXPECT_LE(uint32_t(Duration), Elapsed);
}

}  // namespace
