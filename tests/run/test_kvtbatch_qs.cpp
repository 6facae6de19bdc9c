// SPDX-License-Identifier: GPL-3.0-or-later
// kvt-batch with the quadratic sieve: the options and whole reports.
#include <gtest/gtest.h>

#include <sstream>

#include "run/kvtbatch.h"

namespace {

TEST(QSBatch, BaseSizeOption) {
    // Sizes settle into 70 to 3400, with 0 kept apart as a value of its own: 7 and 50 rise to 70,
    // 9999 falls to 3400. 123456789012 fits neither 16 nor 32 bits and must still give 3400, not a
    // wrapped remainder. A sign, an empty text or a trailing letter is refused.
    const struct {
        const char* Text;
        bool Valid;
        uint16_t Size;
    } Cases[] = {{"0", true, 0},       {"000", true, 0},
                 {"50", true, 70},     {"007", true, 70},
                 {"1200", true, 1200}, {"3400", true, 3400},
                 {"9999", true, 3400}, {"123456789012", true, 3400},
                 {"-5", false, 0},     {"", false, 0},
                 {"12a", false, 0}};
    for (const auto& c : Cases) {
        // Fresh options for each case, so that a size left by the previous one can't make this one
        // pass.
        TBatchOptions Options;
        std::string Error;
        EXPECT_EQ(ParseBatchOptions({"--qs", "--base-size", c.Text}, Options, Error), c.Valid)
            << c.Text;
        if (c.Valid) {
            EXPECT_EQ(Options.QSBaseSize(), c.Size) << c.Text;
            EXPECT_EQ(Options.Method, fmQS);
        } else {
            // A refusal must name the option at fault; the size is not looked at then.
            EXPECT_NE(Error.find("--base-size"), std::string::npos);
        }
    }
    TBatchOptions Options;
    std::string Error;
    ASSERT_TRUE(ParseBatchOptions({"--qs", "--base-size=250", "12"}, Options, Error));
    EXPECT_EQ(Options.QSBaseSize(), 250);
    // Here "--qs" stands where the size is expected, and the whole line is refused.
    ASSERT_TRUE(ParseBatchOptions({"--base-size", "--qs"}, Options, Error) == false);
}

TEST(QSBatch, ThreadsOption) {
    // Both ends of the range are tried from each side: 1 and 1024 pass, 0 and 1025 don't. A count
    // of 0 in the options means that none was given, which is why a typed 0 can't be accepted as a
    // count. An empty value after "=" and a missing one are refused with the same message as a
    // word.
    const struct {
        std::vector<std::string> Args;
        bool Valid;
        unsigned Threads;
    } Cases[] = {{{"--qs"}, true, 0},
                 {{"--qs", "--threads", "1"}, true, 1},
                 {{"--qs", "--threads=12"}, true, 12},
                 {{"--threads", "1024", "--qs"}, true, 1024},
                 {{"--qs", "--threads", "0"}, false, 0},
                 {{"--qs", "--threads", "1025"}, false, 0},
                 {{"--qs", "--threads", "-3"}, false, 0},
                 {{"--qs", "--threads", "deux"}, false, 0},
                 {{"--qs", "--threads="}, false, 0},
                 {{"--qs", "--threads"}, false, 0}};
    for (const auto& c : Cases) {
        TBatchOptions Options;
        std::string Error;
        EXPECT_EQ(ParseBatchOptions(c.Args, Options, Error), c.Valid) << c.Args.back();
        if (c.Valid) {
            EXPECT_EQ(Options.Threads, c.Threads);
        } else {
            EXPECT_NE(Error.find("l'option --threads demande un nombre de fils d'exécution entre "
                                 "1 et 1024"),
                      std::string::npos)
                << Error;
        }
    }
    // A refused count stops before any number, with exit code 2.
    std::istringstream In;
    // The input stays empty: the number to factor is among the arguments.
    std::ostringstream Out, Err;
    EXPECT_EQ(RunBatch({"--qs", "--threads", "0", "1000000016000000063"}, In, Out, Err),
              BatchBadArgument);
    // Not even the title of a report may have been written, although the number itself is valid.
    EXPECT_EQ(Out.str(), "");
    EXPECT_NE(Err.str().find("(reçu « 0 »)"), std::string::npos) << Err.str();
}

TEST(QSBatch, Reports) {
    // 1000000016000000063 is 1000000007 x 1000000009, with the smaller factor shown as P and the
    // larger as Q. Changing the base size or the thread count must leave the factors as they are.
    // In the last case both factors have 25 digits.
    const struct {
        std::vector<std::string> Args;
        int Code;
        const char* Line;
    } Cases[] = {
        {{"--qs", "1000000016000000063"}, BatchComplete, " P = 1 000 000 007"},
        {{"--qs", "--base-size", "400", "1000000016000000063"},
         BatchComplete,
         " Q = 1 000 000 009"},
        {{"--qs", "--threads", "1", "1000000016000000063"}, BatchComplete, " P = 1 000 000 007"},
        {{"--qs", "--threads", "7", "1000000016000000063"}, BatchComplete, " P = 1 000 000 007"},
        // 167 bits, a 50-digit number above 2^166.
        {{"--qs", "93728750892465231027295956682387174197453141691249"},
         BatchComplete,
         " Q = 9 910 153 567 469 257 620 350 453"},
    };
    for (const auto& c : Cases) {
        std::istringstream In;
        std::ostringstream Out, Err;
        // Err is printed when the code differs, since it holds the reason for a failure.
        EXPECT_EQ(RunBatch(c.Args, In, Out, Err), c.Code) << Err.str();
        EXPECT_NE(Out.str().find("FACTORISATION (Crible quadratique)"), std::string::npos);
        // The added line break ties the match to the end of the line, so a longer number with the
        // same first digits doesn't pass.
        EXPECT_NE(Out.str().find(std::string(c.Line) + "\n"), std::string::npos) << Out.str();
    }
}

}  // namespace
