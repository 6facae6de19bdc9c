// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/report/report_test_support.h"
#include "tests/test_names.h"

namespace {

const char* const Heading = " Elimination des facteurs premiers inférieurs à 65537";
const char* const Underline = " ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~";
const char* const Prime50 = "12345678901234567890123456789012345678901234568119";

struct TEliminationCase {
    const char* Value;
    std::vector<std::string> FactorLines;  // empty: nothing divides
    const char* Residue;
};

void PrintTo(const TEliminationCase& Case, std::ostream* Out) {
    *Out << Case.Value;
}

class EliminateSmallPrimesLines : public TReportTest,
                                  public ::testing::WithParamInterface<TEliminationCase> {};

// The editor already holds a line: when nothing divides, only the empty
// line of the elimination goes again, never what stood before it.
TEST_P(EliminateSmallPrimesLines, ReportsFactorsAndLeavesTheResidue) {
    const TEliminationCase& c = GetParam();
    TNumberHolder X;
    SetFromDecimal(X, c.Value);
    TLineBuffer memo;
    memo.AddLine(" N = before");

    const bool found = EliminateSmallPrimes(X, memo);

    std::vector<std::string> expected{" N = before"};
    if (!c.FactorLines.empty()) {
        expected.insert(expected.end(), {"", Heading, Underline});
        expected.insert(expected.end(), c.FactorLines.begin(), c.FactorLines.end());
    }
    EXPECT_EQ(found, !c.FactorLines.empty());
    EXPECT_EQ(memo.Lines, expected);
    EXPECT_EQ(Decimal(X), c.Residue);
}

const TEliminationCase EliminationCases[] = {
    {"360", {" 2^3", " 3^2", " 5"}, "1"},
    {"1", {}, "1"},
    {"65537", {}, "65537"},
    {Prime50, {}, Prime50},
    {"4293001441", {" 65521^2"}, "1"},
    {"524296", {" 2^3"}, "65537"},
    {"1125642210442889", {" 65521"}, "17179869209"},
    {"1048576", {" 2^20"}, "1"},
    {"1000000000000000000", {" 2^18", " 5^18"}, "1"},
    {"12157665459056928801", {" 3^40"}, "1"},
    // 2^300 · 3: an exponent beyond eight bits, and a prime met exactly once
    {"6111107929003458258805337065228134483154405180997808751908421348063143899290010118550192"
     "128",
     {" 2^300", " 3"},
     "1"},
};

INSTANTIATE_TEST_SUITE_P(Table, EliminateSmallPrimesLines, ::testing::ValuesIn(EliminationCases),
                         NameBy([](const TEliminationCase& C) {
                             return std::string("N") + C.Value;
                         }));

class EliminateSmallPrimesTest : public TReportTest {};

// Zero would be divided by 2 for ever; it is left alone and nothing is written.
TEST_F(EliminateSmallPrimesTest, ZeroIsLeftAlone) {
    TNumberHolder X;
    TLineBuffer memo;
    EXPECT_FALSE(EliminateSmallPrimes(X, memo));
    EXPECT_TRUE(memo.Lines.empty());
    EXPECT_TRUE(NumIsZero(X));
}

}  // namespace
