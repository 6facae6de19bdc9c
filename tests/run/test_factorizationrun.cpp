// SPDX-License-Identifier: GPL-3.0-or-later
// The factorisation run: the report's blocks and letters, the order of the
// factors, the capacity rule and the closing block on every way out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "report/kvtutils.h"
#include "run/batchengines.h"
#include "run/factorizationrun.h"
#include "tests/rho/gmpnumbers.h"

namespace {

// Returns the factors it was given, or none, or raises.
class TFakeEngine : public TFactorEngine {
public:
    // Counts the call and keeps the value before it may raise, so a test can check both on every
    // way out. With First empty it leaves P and Q as the run passed them, which is how the fake
    // says that no factor was found.
    void Factorize(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) override {
        ++Calls;
        Seen = Plain(Value);
        // AmvError throws an EAmv, so neither the factors nor Duration are written on this path.
        if (Raise) {
            AmvError(29, akOverflow);
        }
        if (!First.empty()) {
            NumFromStr(First, P);
            NumFromStr(Second, Q);
        }
        Duration = GivenDuration;
    }

    std::string First;
    std::string Second;
    int32_t GivenDuration = 0;
    // Wins over First and Second: the error comes before they are read.
    bool Raise = false;
    int Calls = 0;
    std::string Seen;
};

// Answers the run's question with Accept and counts the calls. It holds a reference to the buffer
// the run writes to, so the buffer has to outlive the host.
class TFakeHost : public TRunHost {
public:
    explicit TFakeHost(TLineBuffer& Memo) : FMemo(Memo) {}
    bool ConfirmClearEditor() override {
        ++Confirms;
        if (Accept) {
            FMemo.Lines.clear();
        }
        return Accept;
    }
    void UpdateCommands() override { ++Updates; }

    bool Accept = true;
    int Confirms = 0;
    int Updates = 0;

private:
    TLineBuffer& FMemo;
};

const std::string Separator = " " + std::string(75, '=');
const std::string Failure = " Echec (ou abandon) de la factorisation";

// Holds all that a run needs, with the fakes in place of the engine and the host. The tests call
// Run once, then look at Memo, Engine, Host and the number holders.
class RunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AmvInit(); }
    // BaseCount is a global and shows up in the report as "fpp-20", so it is set again before each
    // test.
    void SetUp() override { BaseCount = 20; }

    // Parses Value into N, the holder Numbers was built with, so the run and the tests look at the
    // same four numbers.
    TRunOutcome Run(const std::string& Value, TFactorMethod Method = fmRho) {
        NumFromStr(Value, N);
        return RunFactorization(Method, Numbers, Memo, Engine, Host);
    }

    bool HasLine(const std::string& Line) const {
        for (const std::string& L : Memo.Lines) {
            if (L == Line) {
                return true;
            }
        }
        return false;
    }

    // The last three lines: empty, the closing line, the separator.
    void ExpectClosing(const std::string& Line) const {
        // Size is unsigned, so Size - 3 would wrap round on a shorter report. The ASSERT leaves
        // this helper only, not the test that called it.
        ASSERT_GE(Memo.Lines.size(), 3u);
        const size_t Size = Memo.Lines.size();
        EXPECT_EQ(Memo.Lines[Size - 3], "");
        EXPECT_EQ(Memo.Lines[Size - 2], Line);
        EXPECT_EQ(Memo.Lines[Size - 1], Separator);
        EXPECT_TRUE(NumIsZero(Work));
        // Exactly one update since the fixture was built, so this helper suits tests that make a
        // single run.
        EXPECT_EQ(Host.Updates, 1);
    }

    TNumberHolder N;
    TNumberHolder Work;
    TNumberHolder P;
    TNumberHolder Q;
    // Built from the four holders above, and members are initialised in the order of their
    // declaration: keep it below them. The same goes for Host, which takes Memo.
    TRunNumbers Numbers{N, Work, P, Q};
    TLineBuffer Memo;
    TFakeEngine Engine;
    TFakeHost Host{Memo};
};

// Seconds are cut, not rounded (1999 gives 1 s), and the sign is dropped. Minutes never turn into
// hours: 3725000 ms is 3725 s, or 62 x 60 + 5, hence "62 mn 05 s". Seconds get two digits only
// after minutes.
TEST(FormatDurationTest, MinutesAndSeconds) {
    const std::pair<int32_t, const char*> Cases[] = {
        {0, "0 s"},
        {999, "0 s"},
        {59999, "59 s"},
        {60000, "1 mn 00 s"},
        {61000, "1 mn 01 s"},
        {600000, "10 mn 00 s"},
        {3725000, "62 mn 05 s"},
        {-61000, "1 mn 01 s"},
        {1999, "1 s"},
    };
    for (const auto& [Ms, Text] : Cases) {
        EXPECT_EQ(FormatDuration(Ms), Text) << Ms;
    }
}

// P1 and P2 lie far above 65537, so the removal of small primes leaves their product whole for the
// engine. LetterCases is built from them, so they must stay defined before it in this file.
const std::string P1 = NextPrime("1000000000000");  // 13 digits
const std::string P2 = NextPrime("5000000000000");  // 13 digits
const std::string P3 = "10000000019";               // prime below 2^34

struct TLetterCase {
    // Becomes part of the test's name, where gtest takes only letters, digits and underscores.
    const char* Name;
    std::string Value;
    std::string EngineValue;         // what the engine is given
    // Each entry is the start of a line, not the whole of it; other lines may stand in between.
    std::vector<std::string> Lines;  // lines expected in this order
};

// The four rows of the letters: small primes found or not, perfect power
// found or not.
const TLetterCase LetterCases[] = {
    {"Neither", Product(P1, P2), Product(P1, P2), {" N = P x Q", " ~~~~~~~~~", " P = ", " Q = "}},
    {"SmallPrimes",
     Product("3", Product(P1, P2)),
     Product(P1, P2),
     {" 3", " Valeur résiduelle", " P = ", " P = Q x R", " Q = ", " R = "}},
    {"PerfectPower",
     Product(Product(P1, P2), Product(P1, P2)),
     Product(P1, P2),
     {" N = P^2", " ~~~~~~~", " P = ", " P = Q x R", " Q = ", " R = "}},
    {"Both",
     Product("25", Product(Product(P1, P2), Product(P1, P2))),
     Product(P1, P2),
     {" 5^2", " P = ", " P = Q^2", " Q = ", " Q = R x S", " R = ", " S = "}},
};

class RunLetterTest : public RunTest, public ::testing::WithParamInterface<TLetterCase> {};

// Each reduction step that finds something takes the next letter. In "Both", 25 x (P1 x P2)^2
// loses 5^2 and leaves P, P is the square of Q, and Q is split into R and S. With no reduction, N
// itself is split into P and Q.
TEST_P(RunLetterTest, LettersFollowTheReductionSteps) {
    const TLetterCase& Case = GetParam();
    Engine.First = P2;  // the larger factor first: the report still shows P1 first
    Engine.Second = P1;
    EXPECT_EQ(Run(Case.Value), TRunOutcome::Complete);
    EXPECT_EQ(Engine.Seen, Case.EngineValue);
    size_t At = 0;
    for (const std::string& Expected : Case.Lines) {
        bool Found = false;
        // At is not reset between entries, and it moves on even after a match, so no line serves
        // twice. This matters because the start " P = " also fits the line " P = Q x R".
        for (; At < Memo.Lines.size() && !Found; ++At) {
            Found = Memo.Lines[At].rfind(Expected, 0) == 0;
        }
        EXPECT_TRUE(Found) << "missing or out of order: \"" << Expected << "\"";
    }
    // The engine wrote P2 into P, so the run has to put the holders themselves in order, not only
    // the printed lines. They are P and Q whatever letters the report uses.
    EXPECT_EQ(Plain(P), P1);
    EXPECT_EQ(Plain(Q), P2);
    ExpectClosing(" Durée de la factorisation : 0 s");
}

INSTANTIATE_TEST_SUITE_P(Rows, RunLetterTest, ::testing::ValuesIn(LetterCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(RunTest, FactorBlockShowsTheSmallerFactorFirst) {
    Engine.First = P2;
    Engine.Second = P1;
    Engine.GivenDuration = 61000;
    Run(Product(P1, P2));
    std::string Small;
    std::string Large;
    // N is free once the run is over, and serves here to format both factors as the report does,
    // in groups of three digits.
    NumFromStr(P1, N);
    NumToStr(N, 3, Small);
    NumFromStr(P2, N);
    NumToStr(N, 3, Large);
    // The factor block and the closing block make 11 lines; the title and the block of N before
    // them are not looked at. The 61000 ms given by the engine must come out as 1 mn 01 s.
    const std::vector<std::string> Tail(Memo.Lines.end() - 11, Memo.Lines.end());
    const std::vector<std::string> Expected = {
        "",
        " N = P x Q",
        " ~~~~~~~~~",
        " P = " + Small,
        " 13 chiffres - Probablement premier (fpp-20)",
        "",
        " Q = " + Large,
        " 13 chiffres - Probablement premier (fpp-20)",
        "",
        " Durée de la factorisation : 1 mn 01 s",
        Separator,
    };
    EXPECT_EQ(Tail, Expected);
}

TEST_F(RunTest, EngineWithoutFactorGivesTheFailureLine) {
    // A duration is given on purpose: the failure line takes the place of the duration line, so
    // the 5 s must not appear.
    Engine.GivenDuration = 5000;
    EXPECT_EQ(Run(Product(P1, P2)), TRunOutcome::Failed);
    EXPECT_EQ(Engine.Calls, 1);
    EXPECT_FALSE(HasLine(" N = P x Q"));
    ExpectClosing(Failure);
}

// An error inside the run still gets the closing block, reported as a
// failure, and goes on to the caller.
TEST_F(RunTest, ErrorWritesTheClosingBlockThenGoesOn) {
    Engine.Raise = true;
    EXPECT_THROW(Run(Product(P1, P2)), EAmv);
    ExpectClosing(Failure);
}

// The method is passed apart from the engine, so the fake serves here too and fmQS shows in the
// title.
TEST_F(RunTest, TheQuadraticSieveTitle) {
    Engine.First = P1;
    Engine.Second = P2;
    Run(Product(P1, P2), fmQS);
    ASSERT_GE(Memo.Lines.size(), 4u);
    EXPECT_EQ(Memo.Lines[0], "");
    EXPECT_EQ(Memo.Lines[1], Separator);
    EXPECT_EQ(Memo.Lines[2], " FACTORISATION (Crible quadratique)");
    EXPECT_EQ(Memo.Lines[3], "");
}

// The small primes go first: 248832 is 12^5, yet it is reported as 2^10 and 3^5 with no power
// line. 65537 is not below the limit of 65537, so its tenth power passes that step and is found as
// P^10.
struct TNoEngineCase {
    const char* Name;
    std::string Value;
    std::vector<std::string> Body;  // lines between the title block and the closing block
};

// Runs that end before the engine: a prime N, a residual of 1, a prime
// residual, a prime root.
const TNoEngineCase NoEngineCases[] = {
    {"PrimeN", P3, {" N = 10 000 000 019", " 11 chiffres - Premier"}},
    {"OnlySmallPrimes",
     "248832",
     {" N = 248 832", " 6 chiffres - Composé", "",
      " Elimination des facteurs premiers inférieurs à 65537",
      " ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~", " 2^10", " 3^5"}},
    {"PrimeResidual",
     Product("3", P3),
     {" N = 30 000 000 057", " 11 chiffres - Composé", "",
      " Elimination des facteurs premiers inférieurs à 65537",
      " ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~", " 3", "", " Valeur résiduelle",
      " ~~~~~~~~~~~~~~~~~", " P = 10 000 000 019", " 11 chiffres - Premier"}},
    {"PrimeRoot",
     Product(P3, P3),
     {" N = 100 000 000 380 000 000 361", " 21 chiffres - Composé", "", " N = P^2", " ~~~~~~~",
      " P = 10 000 000 019", " 11 chiffres - Premier"}},
    // An exponent of two digits keeps the underline of seven tildes.
    {"TenthPower",
     "1461724660096217828138574006242194311125809102849",
     {" N = 1 461 724 660 096 217 828 138 574 006 242 194 311 125 809 102 849",
      " 49 chiffres - Composé", "", " N = P^10", " ~~~~~~~", " P = 65 537",
      " 5 chiffres - Premier"}},
};

class RunNoEngineTest : public RunTest, public ::testing::WithParamInterface<TNoEngineCase> {};

TEST_P(RunNoEngineTest, EndsWithTheZeroDuration) {
    const TNoEngineCase& Case = GetParam();
    EXPECT_EQ(Run(Case.Value), TRunOutcome::Complete);
    EXPECT_EQ(Engine.Calls, 0);
    std::vector<std::string> Expected = {"", Separator, " FACTORISATION (Rho-méthode de Pollard)",
                                         ""};
    // The memo is compared whole: four title lines, the body, then three closing lines. An extra
    // or missing blank line fails the test.
    Expected.insert(Expected.end(), Case.Body.begin(), Case.Body.end());
    Expected.insert(Expected.end(), {"", " Durée de la factorisation : 0 s", Separator});
    EXPECT_EQ(Memo.Lines, Expected);
    EXPECT_TRUE(NumIsZero(Work));
    // P and Q are the engine's results and stay zero, even where the report prints a line " P = "
    // for a residual or a root.
    EXPECT_TRUE(NumIsZero(P));
    EXPECT_TRUE(NumIsZero(Q));
    EXPECT_EQ(Host.Updates, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunNoEngineTest, ::testing::ValuesIn(NoEngineCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A memo of 384 lines is still accepted without a question; from 385 the host is asked, and its
// answer decides between an emptied memo and a cancelled run.
TEST_F(RunTest, EditorCapacity) {
    struct TCase {
        int Lines;
        bool Accept;
        int Confirms;
        TRunOutcome Outcome;
    };
    const TCase Cases[] = {
        {384, false, 0, TRunOutcome::Complete},
        {385, true, 1, TRunOutcome::Complete},
        {385, false, 1, TRunOutcome::Cancelled},
    };
    for (const TCase& Case : Cases) {
        Memo.Lines.assign(Case.Lines, " line");
        Host.Accept = Case.Accept;
        // The same host serves all the cases, so its counters start again for each.
        Host.Confirms = 0;
        Host.Updates = 0;
        EXPECT_EQ(Run(P3), Case.Outcome) << Case.Lines;
        EXPECT_EQ(Host.Confirms, Case.Confirms) << Case.Lines;
        if (Case.Outcome == TRunOutcome::Cancelled) {
            // A cancelled run leaves no trace: no line is added or removed, and the commands are
            // not updated.
            EXPECT_EQ(Memo.Lines, std::vector<std::string>(Case.Lines, " line"));
            EXPECT_EQ(Host.Updates, 0);
        } else {
            const int Kept = Case.Confirms > 0 ? 0 : Case.Lines;
            // The report of the prime P3 has 4 title lines, 2 for N and 3 to close, so 384 lines
            // become 393, while an accepted clearing leaves 9.
            EXPECT_EQ(Memo.LineCount(), Kept + 4 + 2 + 3) << Case.Lines;
        }
    }
}

// The real engine on the product of 1 000 000 007 and 1 000 000 009.
TEST(RunWithRhoTest, ReportLineForLine) {
    // This test does not use the fixture, so it does the set-up of RunTest itself.
    AmvInit();
    BaseCount = 20;
    TNumberHolder N;
    TNumberHolder Work;
    TNumberHolder P;
    TNumberHolder Q;
    NumFromStr("1000000016000000063", N);
    TLineBuffer Memo;
    TFakeHost Host(Memo);
    TRhoBatchEngine Engine;
    EXPECT_EQ(RunFactorization(fmRho, {N, Work, P, Q}, Memo, Engine, Host), TRunOutcome::Complete);
    const std::string DurationLine = " Durée de la factorisation : ";
    ASSERT_EQ(Memo.Lines.size(), 17u);
    // The duration depends on the machine.
    ASSERT_EQ(Memo.Lines[15].rfind(DurationLine, 0), 0u);
    // With its start checked, the line gets a fixed end, so that all 17 lines can be compared at
    // once.
    Memo.Lines[15] = DurationLine + "...";
    const std::vector<std::string> Expected = {
        "",
        Separator,
        " FACTORISATION (Rho-méthode de Pollard)",
        "",
        " N = 1 000 000 016 000 000 063",
        " 19 chiffres - Composé",
        "",
        " N = P x Q",
        " ~~~~~~~~~",
        " P = 1 000 000 007",
        " 10 chiffres - Premier",
        "",
        " Q = 1 000 000 009",
        " 10 chiffres - Premier",
        "",
        DurationLine + "...",
        Separator,
    };
    EXPECT_EQ(Memo.Lines, Expected);
}

}  // namespace
