// SPDX-License-Identifier: GPL-3.0-or-later
// kvt-batch --siqs: the option, its settings reaching the engine, whole
// reports and exit codes.
#include <gtest/gtest.h>

#include <sstream>

#include "run/batchengines.h"
#include "run/kvtbatch.h"
#include "tests/run/batch_test_util.h"
#include "tests/text_util.h"

namespace {

const std::string Separator = " " + std::string(75, '=');

TEST(SiqsBatch, OptionSetsTheMethodAndTheSizeReachesTheEngineSettledByItsBounds) {
    AmvInit();
    // The lower bound depends on the number factored: 7000000000402000000005031 lies between 2^82
    // and 2^83, so it has 83 bits, and a size of 10 rises to the smallest one for 83. 150 is kept
    // as given. 9999 and 123456 both come down to the maximum, the second being too large for 16
    // bits.
    const struct {
        const char* Text;
        uint16_t Settled;
    } Cases[] = {{"10", SiqsSmallestBaseSize(83)},
                 {"150", 150},
                 {"9999", SiqsMaxBaseSize},
                 {"123456", SiqsMaxBaseSize}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text);
        TBatchOptions Options;
        std::string Error;
        ASSERT_TRUE(
            ParseBatchOptions({"--siqs", "--base-size", C.Text, "--threads", "2"}, Options, Error));
        EXPECT_EQ(Options.Method, fmSIQS);
        const std::unique_ptr<TFactorEngine> Engine = MakeBatchEngine(Options);
        auto* Siqs = dynamic_cast<TSiqsBatchEngine*>(Engine.get());
        ASSERT_NE(Siqs, nullptr);
        TNumberHolder N, P, Q;
        NumFromStr("7000000000402000000005031", N);
        int32_t Duration = 0;
        // The size is settled against the number, so it can be read only after a run.
        Engine->Factorize(N, P, Q, Duration);
        // A run that was refused would say nothing about the settings, so this is ruled out before
        // the size is compared.
        EXPECT_NE(Siqs->LastOutcome(), TEngineOutcome::Refused);
        EXPECT_EQ(Siqs->Engine().SettledBaseSize(), C.Settled);
    }
}

TEST(SiqsBatch, ReportsAndExitCodes) {
    // A composite, a prime and a text that is no number: the first two are reported, and the third
    // alone decides the exit code.
    const TBatchResult R =
        Batch({"--siqs", "--threads", "2", "7000000000402000000005031", "10000000019", "xyz"});
    EXPECT_EQ(R.Code, BatchBadArgument);
    EXPECT_NE(R.Err.find("« xyz » ignoré"), std::string::npos) << R.Err;
    const std::vector<std::string> Lines = SplitLines(R.Out);
    // The copy below takes 17 lines, the length of Expected; with fewer, its end would lie past
    // the end of Lines.
    ASSERT_GE(Lines.size(), 17u);
    const std::vector<std::string> First(Lines.begin(), Lines.begin() + 17);
    // The factors check by hand: 39 x 129 = 5031, and 7 x 39 + 129 = 402 gives the middle digits.
    // The duration is compared too, so the sieve has to finish fast enough to show 0 s.
    const std::vector<std::string> Expected = {
        "",
        Separator,
        " FACTORISATION (Crible quadratique multipolynôme)",
        "",
        " N = 7 000 000 000 402 000 000 005 031",
        " 25 chiffres - Composé",
        "",
        " N = P x Q",
        " ~~~~~~~~~",
        " P = 1 000 000 000 039",
        " 13 chiffres - Probablement premier (fpp-20)",
        "",
        " Q = 7 000 000 000 129",
        " 13 chiffres - Probablement premier (fpp-20)",
        "",
        " Durée de la factorisation : 0 s",
        Separator,
    };
    EXPECT_EQ(First, Expected);
    EXPECT_EQ(CountOf(R.Out, " FACTORISATION (Crible quadratique multipolynôme)\n"), 2);
    // The 11-digit prime is stated as prime outright, unlike the 13-digit factors above, which are
    // only probable primes.
    EXPECT_NE(R.Out.find(" 11 chiffres - Premier\n"), std::string::npos);

    // The same option with no bad argument gives the code of a complete run.
    EXPECT_EQ(Batch({"--siqs", "1000000016000000063"}).Code, BatchComplete);
}

TEST(SiqsBatch, HelpNamesTheOption) {
    const std::string Usage = BatchUsage();
    EXPECT_NE(Usage.find("  --siqs         crible quadratique multipolynôme\n"), std::string::npos)
        << Usage;
    // The text sought ends at the line break, so the wrapping of the help counts as well as its
    // words.
    EXPECT_NE(Usage.find("(avec --siqs, entre le tiers de la\n"), std::string::npos) << Usage;
}

}  // namespace
