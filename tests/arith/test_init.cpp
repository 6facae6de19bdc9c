// Start-up, shut-down and the fatal report of unit Amv.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "arith/amv.h"
#include "arith/amv_internal.h"
#include "tests/arith/amv_test_util.h"

using namespace arith::test;

namespace {

const std::string FatalText =
    "Unité Amv\r\nMémoire insuffisante pour initialiser Amv.\r\nArrêt du programme.";

TEST(AmvLifecycle, InitTwiceIsHarmlessAndDoneReleasesEverything) {
    AmvInit();
    PNumber W1 = arith::detail::Work1;
    AmvInit();
    EXPECT_EQ(arith::detail::Work1, W1);
    AmvDone();
    EXPECT_EQ(arith::detail::Work0, nullptr);
    EXPECT_EQ(arith::detail::Work6, nullptr);
    EXPECT_EQ(arith::detail::DecBuf, nullptr);
    AmvDone();  // nothing left to free
    AmvInit();
    ASSERT_NE(arith::detail::Work0, nullptr);
    ASSERT_NE(arith::detail::DecBuf, nullptr);
    TNum X("123456789123456789"), Y("1000");
    NumMod(X, Y);
    EXPECT_TRUE(Equals(X, "789"));
}

TEST(AmvFatalDeathTest, WithoutHandlerWritesToStandardError) {
    EXPECT_EXIT(AmvFatal("Mémoire insuffisante pour initialiser Amv."),
                ::testing::ExitedWithCode(EXIT_FAILURE), "Unit.+ Amv.+du programme");
}

TEST(AmvFatalDeathTest, HandlerReceivesTheWholeTextThenTheProgramEnds) {
    EXPECT_EXIT(
        {
            AmvSetFatalHandler([](const std::string& Text) {
                std::cerr << (Text == FatalText ? "exact text" : "wrong text: " + Text);
            });
            AmvFatal("Mémoire insuffisante pour initialiser Amv.");
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "exact text");
}

}  // namespace
