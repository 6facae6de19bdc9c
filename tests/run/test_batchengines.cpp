// SPDX-License-Identifier: GPL-3.0-or-later
// The engines without a window, as the factorisation run and kvt-batch
// drive them.
#include <gtest/gtest.h>

#include "arith/amv.h"
#include "run/batchengines.h"
#include "tests/engine/engine_print.h"

namespace {

// One Factorize of an engine on the product of two 10-digit primes, with
// the host's clock moving on by Step milliseconds at each reading, so that
// every phase takes Step.
class TBatchEngineFixture : public ::testing::Test {
protected:
    template <class TEngine>
    void Factorize(TEngine& Engine, uint32_t Step) {
        AmvInit();
        NumFromStr("1000000016000000063", N);
        Engine.Host().SetClock([Step, Now = uint32_t(0)]() mutable { return Now += Step; });
        Engine.Factorize(N, P, Q, Duration);
        EXPECT_EQ(Engine.LastOutcome(), TEngineOutcome::Found);
        NumMul(P, Q);
        EXPECT_EQ(NumCompare(P, N), 0);
    }

    TNumberHolder N;
    TNumberHolder P;
    TNumberHolder Q;
    int32_t Duration = 0;
};

class RhoBatchEngineTest : public TBatchEngineFixture {};
class QSBatchEngineTest : public TBatchEngineFixture {};

TEST_F(RhoBatchEngineTest, FactorizeReturnsBothFactorsAndTheDuration) {
    TRhoBatchEngine Engine;
    Factorize(Engine, 1999);
    // The walks, on the host's clock.
    EXPECT_EQ(Duration, 1999);
}

TEST_F(QSBatchEngineTest, FactorizeRunsWithItsSettingsAndAddsEachPhase) {
    TQSBatchEngine Engine(50, 2);
    Factorize(Engine, 1000);
    // The size field of 50 is settled to the least size, 70.
    EXPECT_EQ(Engine.Engine().SettledBaseSize(), 70);
    // Four phases of one round, each one step of the host's clock.
    EXPECT_EQ(Engine.Engine().Stats().Rounds, 1);
    EXPECT_EQ(Duration, 4000);
}

}  // namespace
