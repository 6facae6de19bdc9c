// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, shut-down and the fatal report of unit Amv.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "arith/amv.h"
#include "tests/arith/amv_test_util.h"

using namespace arith::test;

// This program's allocations, with a countdown: once armed with n, the
// n-th allocation from then on fails, as on a machine out of memory.
namespace {
int FailingAllocation = 0;
}  // namespace

void* operator new(std::size_t Size) {
    if (FailingAllocation > 0 && --FailingAllocation == 0) {
        throw std::bad_alloc();
    }
    if (void* P = std::malloc(Size != 0 ? Size : 1)) {
        return P;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t Size) {
    return operator new(Size);
}
void operator delete(void* P) noexcept {
    std::free(P);
}
void operator delete[](void* P) noexcept {
    std::free(P);
}
void operator delete(void* P, std::size_t) noexcept {
    std::free(P);
}
void operator delete[](void* P, std::size_t) noexcept {
    std::free(P);
}

namespace {

const std::string FatalText =
    "Unité Amv\r\nMémoire insuffisante pour initialiser Amv.\r\nArrêt du programme.";

std::vector<uint32_t> StateWords(const TRandState& State) {
    return {State.S[0], State.S[1], State.S[2], State.S[3]};
}

TEST(AmvLifecycle, InitTwiceIsHarmlessAndTheOperationsNeedNoStartUp) {
    AmvInit();
    const TRandState Seeded = RandGetState();
    AmvInit();  // no second seeding
    EXPECT_EQ(StateWords(RandGetState()), StateWords(Seeded));
    AmvDone();
    AmvDone();  // nothing left to end
    // The operations keep nothing between calls: they work before start-up
    // and after shut-down alike.
    TNum X("123456789123456789"), Y("1000");
    NumMod(X, Y);
    EXPECT_TRUE(Equals(X, "789"));
    std::string Text;
    NumToStr(X, 3, Text);
    EXPECT_EQ(Text, "789");
    AmvInit();  // seeded again
    EXPECT_NE(StateWords(RandGetState()), StateWords(Seeded));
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

// Start-up asks for seven numbers and a buffer; whichever of them the heap
// refuses, the program ends with the fatal report.
TEST(AmvFatalDeathTest, StartUpShortOfMemoryEndsTheProgram) {
    for (const int Failing : {1, 4, 7, 8}) {
        SCOPED_TRACE("allocation " + std::to_string(Failing));
        EXPECT_EXIT(
            {
                AmvSetFatalHandler([](const std::string& Text) {
                    std::cerr << (Text == FatalText ? "exact text" : "wrong text: " + Text);
                });
                AmvDone();
                FailingAllocation = Failing;
                AmvInit();
                std::cerr << "no fatal report";
                std::exit(0);
            },
            ::testing::ExitedWithCode(EXIT_FAILURE), "exact text");
    }
}

}  // namespace
