// Helpers of the quadratic sieve tests: the shared GMP conversions and a
// fixture that prepares the engine's state for one number as a run does.
#pragma once

#include <gmp.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "amv.h"
#include "arith/amv_test_util.h"
#include "qsinternal.h"

namespace qstest {

using amvtest::Dec;
using amvtest::FromMpz;
using amvtest::TMpz;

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
    void PhaseStarted(int Phase) override { Phases.push_back(Phase); }
    void PhaseStopped(int Phase, int32_t) override { Phases.push_back(10 + Phase); }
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
        Kvtqs::QSPrepare(S, Value);
        Bits = S.Bits;
    }

    Kvtqs::TQSState S;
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

// Q(x0 + Position) = x^2 - kN with x0 = floor(sqrt(kN)) - M, by GMP alone.
inline void QAt(mpz_ptr Q, const TNumber* KNValue, uint32_t M, uint32_t Position) {
    TMpz kn(KNValue), x;
    mpz_sqrt(x, kn);
    mpz_sub_ui(x, x, M);
    mpz_add_ui(x, x, Position);
    mpz_mul(Q, x, x);
    mpz_sub(Q, Q, kn);
}

}  // namespace qstest
