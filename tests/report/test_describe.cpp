// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/report/report_test_support.h"
#include "tests/test_names.h"

namespace {

// Fifty digits and no small prime factor, so its verdict comes with a base count. It also serves
// as the large value in the hook tests, where a number up to 65535 would not do.
const char* const Prime50 = "12345678901234567890123456789012345678901234568119";
// 1686511 · 6746041: a strong pseudoprime to 2, 3, 5, 7 and 11 that base 13
// exposes, with no factor below 65536 and above 2^34.
const char* const StrongPseudoprime = "11377272352951";

// One row: the input, the base count set before the call, and both lines expected after it. Prime
// is the expected return value, not the mathematical truth: the strong pseudoprime is composite,
// yet its row with 5 bases expects true.
struct TDescribeCase {
    const char* Value;
    uint16_t Bases;
    const char* Label;
    const char* FirstLine;
    const char* SecondLine;
    bool Prime;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; without
// it a failure would show the struct's raw bytes, pointers included.
void PrintTo(const TDescribeCase& Case, std::ostream* Out) {
    *Out << Case.Value << " with " << Case.Bases << " bases";
}

// WithParamInterface is added to the fixture because TestWithParam derives from testing::Test
// itself and would bring in a second Test base.
class DescribeNumberLines : public TReportTest,
                            public ::testing::WithParamInterface<TDescribeCase> {};

TEST_P(DescribeNumberLines, WritesValueAndVerdict) {
    const TDescribeCase& c = GetParam();
    // A global read by the code under test; the fixture's TearDown puts the old value back, so a
    // row's count does not leak into the next test.
    BaseCount = c.Bases;
    TNumberHolder X;
    SetFromDecimal(X, c.Value);
    TLineBuffer memo;
    // A line already present shows that the description is appended and leaves earlier text alone.
    memo.AddLine(" earlier line");

    EXPECT_EQ(DescribeNumber(X, c.Label, memo), c.Prime);

    const std::vector<std::string> expected{" earlier line", c.FirstLine, c.SecondLine};
    EXPECT_EQ(memo.Lines, expected);
    // The number must come out unchanged, whatever working copies the tests of primality need.
    EXPECT_EQ(Decimal(X), c.Value);
}

// The rows sit on both sides of each change in output. Digits are grouped in threes from 65536 on:
// 65535 stays whole, 65536 becomes 65 536. 17179869143, just below 2^34 = 17179869184, is declared
// prime outright, while 17179869209, just above, is probable and names its base count. 4295229443
// = 65537 · 65539 is composite with no factor below 65536.
const TDescribeCase DescribeCases[] = {
    {"2", 20, "N =", " N = 2", " 1 chiffre - Premier", true},
    {"9", 20, "N =", " N = 9", " 1 chiffre - Composé", false},
    {"10", 20, "N =", " N = 10", " 2 chiffres - Composé", false},
    {"360", 20, "N =", " N = 360", " 3 chiffres - Composé", false},
    {"65521", 20, "N =", " N = 65521", " 5 chiffres - Premier", true},
    {"65535", 20, "N =", " N = 65535", " 5 chiffres - Composé", false},
    {"65536", 20, "N =", " N = 65 536", " 5 chiffres - Composé", false},
    {"65537", 20, "P =", " P = 65 537", " 5 chiffres - Premier", true},
    {"4295229443", 20, "N =", " N = 4 295 229 443", " 10 chiffres - Composé", false},
    {"4293001441", 20, "N =", " N = 4 293 001 441", " 10 chiffres - Composé", false},
    {"1048576", 20, "N =", " N = 1 048 576", " 7 chiffres - Composé", false},
    {"1000000000000000000", 20, "N =", " N = 1 000 000 000 000 000 000", " 19 chiffres - Composé",
     false},
    {"12157665459056928801", 20, "N =", " N = 12 157 665 459 056 928 801", " 20 chiffres - Composé",
     false},
    {"17179869143", 20, "Q =", " Q = 17 179 869 143", " 11 chiffres - Premier", true},
    {"17179869209", 20, "N =", " N = 17 179 869 209",
     " 11 chiffres - Probablement premier (fpp-20)", true},
    {"17179869209", 5, "N =", " N = 17 179 869 209", " 11 chiffres - Probablement premier (fpp-5)",
     true},
    {Prime50, 5, "N =", " N = 12 345 678 901 234 567 890 123 456 789 012 345 678 901 234 568 119",
     " 50 chiffres - Probablement premier (fpp-5)", true},
    {Prime50, 50, "N =", " N = 12 345 678 901 234 567 890 123 456 789 012 345 678 901 234 568 119",
     " 50 chiffres - Probablement premier (fpp-50)", true},
    {StrongPseudoprime, 5, "N =", " N = 11 377 272 352 951",
     " 14 chiffres - Probablement premier (fpp-5)", true},
    {StrongPseudoprime, 10, "N =", " N = 11 377 272 352 951", " 14 chiffres - Composé", false},
};

INSTANTIATE_TEST_SUITE_P(Table, DescribeNumberLines, ::testing::ValuesIn(DescribeCases),
                         NameBy([](const TDescribeCase& C) {
                             // The base count belongs in the name because some values appear twice
                             // with different counts, and GoogleTest requires unique names within
                             // a suite.
                             return std::string("N") + C.Value + "_bases" + std::to_string(C.Bases);
                         }));

class DescribeNumberTest : public TReportTest {};

// True is returned here although nothing is written, so the result alone does not tell a caller
// that lines were added.
TEST_F(DescribeNumberTest, ZeroAndOneWriteNothing) {
    for (const char* value : {"0", "1"}) {
        TNumberHolder X;
        SetFromDecimal(X, value);
        TLineBuffer memo;
        EXPECT_TRUE(DescribeNumber(X, "N =", memo)) << value;
        EXPECT_TRUE(memo.Lines.empty()) << value;
    }
}

// Counts the calls that reach the cursor hooks; removes the hooks at the end.
class THookCounter {
public:
    THookCounter() {
        // Both hooks capture this, so the counter must stay at its address and outlive their
        // registration; the destructor unregisters them before the counts go away.
        SetCursorHooks([this] { ++Shown; }, [this] { ++Restored; });
    }
    ~THookCounter() { SetCursorHooks(nullptr, nullptr); }
    int Shown = 0;
    int Restored = 0;
};

// An editor that fails on its first line, standing in for any error that
// leaves the description half way.
class TFailingEditor : public TEditor {
public:
    void AddLine(const std::string&) override { throw std::runtime_error("editor full"); }
    int LineCount() const override { return 0; }
    void DeleteLastLine() override {}
};

TEST_F(DescribeNumberTest, HourglassOnlyForLargeValues) {
    THookCounter hooks;
    TNumberHolder X;
    TLineBuffer memo;

    SetFromDecimal(X, "65535");
    DescribeNumber(X, "N =", memo);
    EXPECT_EQ(hooks.Shown, 0);
    EXPECT_EQ(hooks.Restored, 0);

    // The counters run on from the first call, so 1 and 1 below belong to this call alone, the
    // earlier one having added 0.
    SetFromDecimal(X, Prime50);
    DescribeNumber(X, "N =", memo);
    EXPECT_EQ(hooks.Shown, 1);
    EXPECT_EQ(hooks.Restored, 1);
}

TEST_F(DescribeNumberTest, PointerRestoredWhenAnErrorPassesThrough) {
    THookCounter hooks;
    TNumberHolder X;
    SetFromDecimal(X, Prime50);
    TFailingEditor memo;

    // The throw comes at the first line written, yet Shown is 1: the hourglass is already up by
    // then, and the pointer has to be restored while the exception unwinds.
    EXPECT_THROW(DescribeNumber(X, "N =", memo), std::runtime_error);
    EXPECT_EQ(hooks.Shown, 1);
    EXPECT_EQ(hooks.Restored, 1);
}

// Hooks once removed are never called again, and a description without
// hooks still writes its lines.
TEST_F(DescribeNumberTest, RemovedHooksAreNotCalled) {
    int Calls = 0;
    // Both hooks feed one counter, so a call to either would show up in the final check.
    SetCursorHooks([&Calls] { ++Calls; }, [&Calls] { ++Calls; });
    SetCursorHooks(nullptr, nullptr);
    TNumberHolder X;
    SetFromDecimal(X, Prime50);
    TLineBuffer memo;

    EXPECT_TRUE(DescribeNumber(X, "N =", memo));
    { const THourglass Scope; }

    EXPECT_EQ(Calls, 0);
    EXPECT_EQ(memo.Lines.size(), 2u);
}

// The two verdicts are separate. A small prime counts as its own factor, so 65521 gives true and
// true; 65535 = 3 · 5 · 17 · 257 gives true and false; 65537 is prime but too large, hence false
// and false. Zero, divisible by every prime, has a factor without being prime.
struct TSmallPrimeCase {
    const char* Value;
    bool HasFactor;
    bool SmallPrime;
};

class SmallPrimeVerdicts : public TReportTest,
                           public ::testing::WithParamInterface<TSmallPrimeCase> {};

TEST_P(SmallPrimeVerdicts, MatchTheTable) {
    TNumberHolder X;
    SetFromDecimal(X, GetParam().Value);
    EXPECT_EQ(HasSmallPrimeFactor(X), GetParam().HasFactor);
    EXPECT_EQ(IsSmallPrime(X), GetParam().SmallPrime);
}

// 4293001441 is 65521 squared, and 65521 is the largest prime below 65536, so the search for
// factors must go right to its last candidate.
INSTANTIATE_TEST_SUITE_P(
    Table, SmallPrimeVerdicts,
    ::testing::Values(TSmallPrimeCase{"0", true, false}, TSmallPrimeCase{"1", false, false},
                      TSmallPrimeCase{"2", true, true}, TSmallPrimeCase{"65521", true, true},
                      TSmallPrimeCase{"65535", true, false}, TSmallPrimeCase{"65537", false, false},
                      TSmallPrimeCase{"4293001441", true, false},
                      TSmallPrimeCase{Prime50, false, false}),
    NameBy([](const TSmallPrimeCase& C) { return std::string("N") + C.Value; }));

class ProbablePrimeTest : public TReportTest {};

// The pseudoprime passes exactly the first five bases, so the verdict turns
// with the sixth.
TEST_F(ProbablePrimeTest, BaseCountDecidesForAStrongPseudoprime) {
    TNumberHolder X;
    SetFromDecimal(X, StrongPseudoprime);
    BaseCount = 5;
    EXPECT_TRUE(IsProbablePrime(X));
    // The sixth prime base is 13, the one that exposes this number.
    BaseCount = 6;
    EXPECT_FALSE(IsProbablePrime(X));
}

// BaseCount is not set here since the outcome must not depend on it: 65521 is itself a small
// prime, and its square has a small factor without being one.
TEST_F(ProbablePrimeTest, SmallPrimeFactorsDecideWithoutStrongTests) {
    TNumberHolder X;
    SetFromDecimal(X, "65521");
    EXPECT_TRUE(IsProbablePrime(X));
    SetFromDecimal(X, "4293001441");
    EXPECT_FALSE(IsProbablePrime(X));
}

TEST(FramingLines, SeparatorIsABlankAnd75EqualSigns) {
    TLineBuffer memo;
    AddSeparator(memo);
    // ASSERT rather than EXPECT, so that an empty buffer ends the test before Lines[0] is read.
    ASSERT_EQ(memo.Lines.size(), 1u);
    EXPECT_EQ(memo.Lines[0], " " + std::string(75, '='));
}

TEST(FramingLines, TitleBlockHasFourLines) {
    const std::string separator = " " + std::string(75, '=');
    // The empty title still yields its own line, a single blank, which keeps the block at four
    // lines.
    for (const std::string title : {"FACTORISATION (Rho-méthode de Pollard)", ""}) {
        TLineBuffer memo;
        memo.AddLine(" before");
        AddTitle(title, memo);
        const std::vector<std::string> expected{" before", "", separator, " " + title, ""};
        EXPECT_EQ(memo.Lines, expected) << title;
    }
}

}  // namespace
