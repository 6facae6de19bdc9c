// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the quadratic sieve tests: the shared GMP conversions and a
// fixture that prepares the engine's state for one number as a run does.
#pragma once

#include <gmp.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arith/amv.h"
#include "qs/qsheadless.h"
#include "qs/qsinternal.h"
#include "tests/arith/amv_test_util.h"
#include "tests/digest.h"
#include "tests/engine/engine_print.h"

namespace qs::test {

using arith::test::Dec;
using arith::test::FromMpz;
using arith::test::TMpz;

// A host that keeps every text it is given.
class TRecordingHost : public TQSHeadlessHost {
public:
    void ShowBaseProgress(uint32_t Value) override {
        TQSHeadlessHost::ShowBaseProgress(Value);
        BaseTexts.push_back(Value);
    }
    void StepProgress() override {
        TQSHeadlessHost::StepProgress();
        ++Steps;
    }
    // Each phase as its number in sieve::SievePhases, 10 more for its stop.
    void PhaseStarted(TEnginePhase Phase) override { Phases.push_back(int(Phase)); }
    void PhaseStopped(TEnginePhase Phase, int32_t) override { Phases.push_back(10 + int(Phase)); }
    std::vector<uint32_t> BaseTexts;
    std::vector<int> Phases;
    int Steps = 0;
};

// Engine state for N as the run prepares it before its phases, through the
// run's own opening steps: KN = kN, BlockPairs and HalfWidth from the bit
// length of N.
class TEngineFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AmvInit(); }

    void Prepare(const char* Decimal) {
        TNumberHolder Value;
        FromMpz(Value, TMpz(Decimal));
        qs::detail::QSPrepare(S, Value);
        Bits = S.Bits;
    }

    qs::detail::TQSState S;
    uint16_t Bits = 0;
    TRecordingHost Host;
};

// A test's name from its number, its base size (0: automatic, left out)
// and one more figure of the case (0: left out).
inline std::string NumberCaseName(const char* N, uint16_t Size, const char* Label, uint32_t Value) {
    std::string Name = std::string("N") + N;
    if (Size != 0) {
        Name += "_base" + std::to_string(Size);
    }
    if (Value != 0) {
        Name += std::string("_") + Label + std::to_string(Value);
    }
    return Name;
}

// x0 + Position with x0 = floor(sqrt(kN)) - M, and Q there, x^2 - kN, by
// GMP alone.
inline void XAt(mpz_ptr X, const TNumber* KNValue, uint64_t M, uint64_t Position) {
    TMpz kn(KNValue);
    mpz_sqrt(X, kn);
    mpz_sub_ui(X, X, M);
    mpz_add_ui(X, X, Position);
}
inline void QAt(mpz_ptr Q, const TNumber* KNValue, uint64_t M, uint64_t Position) {
    TMpz kn(KNValue), x;
    XAt(x, KNValue, M, Position);
    mpz_mul(Q, x, x);
    mpz_sub(Q, Q, kn);
}

// The sieve's interval narrowed to Pairs pairs, and the pairs of the whole
// run to Cap (0: eight times the interval), as a run prepared by QSPrepare
// has them before its phases.
inline void ForceInterval(qs::detail::TQSState& S, uint16_t Pairs, uint32_t Cap = 0) {
    S.BlockPairs = Pairs;
    S.HalfWidth = uint64_t(Pairs) * QSBlockSize;
    S.LowerPairs = Pairs;
    S.CapPairs = Cap != 0 ? Cap : QSCapFactor * Pairs;
}

using ::TDigest;

}  // namespace qs::test
