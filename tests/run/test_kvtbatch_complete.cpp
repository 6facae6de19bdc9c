// SPDX-License-Identifier: GPL-3.0-or-later
// kvt-batch --complet: the options it takes, whole reports checked against
// GMP, exit codes.
#include <gtest/gtest.h>

#include <sstream>

#include "run/completeheadless.h"
#include "run/kvtbatch.h"
#include "tests/rho/gmpnumbers.h"
#include "tests/run/batch_test_util.h"
#include "tests/run/complete_report.h"
#include "tests/run/split_journal.h"
#include "tests/text_util.h"

namespace {

// The lines of the report of the N-th number of an output (from 0).
std::vector<std::string> ReportOf(const std::string& Out, int Index) {
    const std::vector<std::string> Lines = SplitLines(Out);
    // The separator also closes a report, so it can't mark a start by itself: a report starts
    // where the separator is directly followed by the title line.
    const std::string Separator = " " + std::string(75, '=');
    // Starting at -1 gives the first title the index 0. An Index past the last report leaves the
    // result empty, and the callers' checks then fail.
    int Seen = -1;
    std::vector<std::string> Report;
    for (size_t I = 0; I < Lines.size(); ++I) {
        // The test on I + 1 comes first because the output may end with a separator, where Lines[I
        // + 1] would read past the end.
        if (Lines[I] == Separator && I + 1 < Lines.size() &&
            Lines[I + 1] == " FACTORISATION COMPLETE") {
            ++Seen;
        }
        // The opening separator is already counted here, so it belongs to the report it opens.
        // Lines before the first report are dropped, and those after a closing separator go with
        // the report before them.
        if (Seen == Index) {
            Report.push_back(Lines[I]);
        }
    }
    return Report;
}

TEST(CompleteBatch, OptionSetsTheMethodAndTheStepsSettings) {
    TBatchOptions Options;
    std::string Error;
    ASSERT_TRUE(ParseBatchOptions(
        {"--complet", "--bound", "4096", "--base-size", "150", "--threads", "3", "7"}, Options,
        Error));
    EXPECT_EQ(Options.Method, fmComplete);
    EXPECT_TRUE(Options.RhoBoundGiven);
    // The field holds an index and not the bound itself: 4096 is stored as 3.
    EXPECT_EQ(Options.RhoBoundIndex, 3);
    // This method has no engine of the ordinary kind: a caller must test for null and go to
    // MakeCompleteEngine instead.
    EXPECT_EQ(MakeBatchEngine(Options), nullptr);

    // The settings reach the engine: --bound the rho pass, --base-size and
    // --threads each sieve.
    const std::unique_ptr<TCompleteFactorizer> Engine = MakeCompleteEngine(Options);
    // The cast only borrows the pointer; Engine stays the owner, so Batch must not outlive it.
    auto* Batch = dynamic_cast<TCompleteBatchEngine*>(Engine.get());
    ASSERT_NE(Batch, nullptr);
    AmvInit();
    TFactorList Factors;
    TNumberHolder Value;
    // Two primes just above 10^15 and 3 x 10^15 give about 3 x 10^30, 31 digits with no small
    // factor. The base size read at the end needs a number that gets as far as the sieve.
    NumFromStr(Product(NextPrime("1000000000000000"), NextPrime("3000000000000000")), Value);
    Factors.Add(Value, 1, TFactorKind::Composite);
    TRecordingJournal Journal;
    int32_t Duration = 0;
    EXPECT_EQ(Engine->FactorizeCompletely(Factors, Journal, Duration), TEngineOutcome::Found);
    EXPECT_EQ(Batch->Engine().MultiplePolynomialSieve().SettledBaseSize(), 150);
}

TEST(CompleteBatch, ReportsFactorEveryNumberCompletely) {
    // The first is 1000000007 x 1000000009, the second 10^50 - 1. The third is 1000003^2 x (10^20
    // + 39), which has a repeated factor: 1000006000009 x 10^20 plus 39 x 1000006000009 =
    // 39000234000351. The last is prime already and still gets a report.
    const std::vector<std::string> Numbers = {
        "1000000016000000063",
        "99999999999999999999999999999999999999999999999999",
        "100000600000900000039000234000351",
        "1000000007",
    };
    std::vector<std::string> Args = {"--complet", "--threads", "2"};
    Args.insert(Args.end(), Numbers.begin(), Numbers.end());
    const TBatchResult R = Batch(Args);
    EXPECT_EQ(R.Code, BatchComplete);
    EXPECT_EQ(R.Err, "");
    EXPECT_EQ(CountOf(R.Out, " FACTORISATION COMPLETE\n"), 4);
    for (size_t I = 0; I < Numbers.size(); ++I) {
        SCOPED_TRACE(Numbers[I]);
        const TCompleteReport Report = ReadCompleteReport(ReportOf(R.Out, int(I)), Numbers[I]);
        EXPECT_TRUE(Report.Complete);
        EXPECT_EQ(Report.Errors, std::vector<std::string>{});
    }
    // This result is too long for one line: it is continued on a second one that starts with three
    // blanks and the "x", and the factors rise across the break.
    EXPECT_EQ(
        ReadCompleteReport(ReportOf(R.Out, 1), Numbers[1]).Result,
        (std::vector<std::string>{" N = 3^2 x 11 x 41 x 251 x 271 x 5051 x 9091 x 21401 x 25601",
                                  "   x 182 521 213 001 x 78 875 943 472 201"}));
}

TEST(CompleteBatch, NumbersFromTheInputAndBadArguments) {
    // The bad line stands between two good ones: 12 must still be factored after it, while the
    // exit code keeps the memory of the refusal.
    const TBatchResult R = Batch({"--complet"}, "1000000016000000063\nabc\n12\n");
    EXPECT_EQ(R.Code, BatchBadArgument);
    EXPECT_NE(R.Err.find("« abc » ignoré"), std::string::npos) << R.Err;
    EXPECT_EQ(CountOf(R.Out, " FACTORISATION COMPLETE\n"), 2);
    EXPECT_NE(R.Out.find(" N = 2^2 x 3\n"), std::string::npos) << R.Out;
}

TEST(CompleteBatch, HelpNamesTheOptionAndWhatTheOthersDoWithIt) {
    const std::string Usage = BatchUsage();
    EXPECT_NE(Usage.find("  --complet      factorisation complète en facteurs premiers"),
              std::string::npos)
        << Usage;
    EXPECT_NE(Usage.find("--complet, celle de chaque crible"), std::string::npos);
    // The line break is part of the text sought, so rewrapping the help makes this fail.
    EXPECT_NE(Usage.find("avec --complet, celle de la\n"), std::string::npos);
}

}  // namespace
