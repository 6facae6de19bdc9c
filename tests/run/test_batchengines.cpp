// The engines without a window, as the factorisation run and kvt-batch
// drive them.
#include <gtest/gtest.h>

#include "arith/amv.h"
#include "run/batchengines.h"
#include "tests/engine/engine_print.h"

namespace {

// A clock that moves on by Step milliseconds at each reading, so that
// every phase takes Step.
std::function<uint32_t()> SteppingClock(uint32_t Step) {
    return [Step, Now = uint32_t(0)]() mutable { return Now += Step; };
}

TEST(RhoBatchEngineTest, FactorizeReturnsBothFactorsAndTheDuration) {
    AmvInit();
    TNumberHolder N;
    TNumberHolder P;
    TNumberHolder Q;
    NumFromStr("1000000016000000063", N);
    int32_t Duration = 0;
    TRhoBatchEngine Engine;
    Engine.Host().SetClock(SteppingClock(1999));
    Engine.Factorize(N, P, Q, Duration);
    EXPECT_EQ(Engine.LastOutcome(), TEngineOutcome::Found);
    NumMul(P, Q);
    EXPECT_EQ(NumCompare(P, N), 0);
    // The walks, on the host's clock.
    EXPECT_EQ(Duration, 1999);
}

TEST(QSBatchEngineTest, FactorizeRunsWithItsSettingsAndAddsEachPhase) {
    AmvInit();
    TNumberHolder N;
    TNumberHolder P;
    TNumberHolder Q;
    NumFromStr("1000000016000000063", N);
    int32_t Duration = 0;
    TQSBatchEngine Engine(50, 2);
    Engine.Host().SetClock(SteppingClock(1000));
    Engine.Factorize(N, P, Q, Duration);
    EXPECT_EQ(Engine.LastOutcome(), TEngineOutcome::Found);
    NumMul(P, Q);
    EXPECT_EQ(NumCompare(P, N), 0);
    // The size field of 50 is settled to the least size, 70.
    EXPECT_EQ(Engine.Engine().SettledBaseSize(), 70);
    // Four phases of one round, each one step of the host's clock.
    EXPECT_EQ(Engine.Engine().Stats().Rounds, 1);
    EXPECT_EQ(Duration, 4000);
}

}  // namespace
