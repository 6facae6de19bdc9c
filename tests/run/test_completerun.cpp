// SPDX-License-Identifier: GPL-3.0-or-later
// The complete factorisation through the host that shows nothing: the
// report's lines on a table of numbers, a seeded random sample against
// GMP, the abort request and an error at each step, and the lines of the
// result.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "report/kvtutils.h"
#include "run/completeheadless.h"
#include "tests/rho/gmpnumbers.h"
#include "tests/run/complete_report.h"
#include "tests/run/split_journal.h"
#include "tests/test_names.h"

namespace {

// Runs the complete factorisation without a window and checks both the text it writes and the
// state it leaves. CompleteRunTest owns the numbers, the line buffer, a counting run host and an
// engine whose host turns its reports into named events; Run sends a value through them, and
// ExpectChecked has the report recomputed by ReadCompleteReport. Through OnEvent a test steps in
// during the run, to ask for an abort or to throw. The exact durations rest on the fixed clock of
// SetUp. The last tests call the engine, the factor list and the line layout directly.
const std::string Separator = " " + std::string(75, '=');
const std::string Failure = " Echec (ou abandon) de la factorisation";

// Answers yes in place of a user and counts UpdateCommands; the tests expect one such call for a
// run, also when the run ends by an error.
class TRunHostStub : public TRunHost {
public:
    bool ConfirmClearEditor() override { return true; }
    void UpdateCommands() override { ++Updates; }
    int Updates = 0;
};

// The headless host with a hook at every report that a test may watch:
// the abort request or an error at a chosen point.
class TWatchedHost : public TCompleteHeadlessHost {
public:
    // The overrides turn a report into an event text for Watch and do not pass it on to the base
    // class. The tests match these texts by equality, so a changed prefix would make a hook miss
    // its event.
    void PhaseStarted(TEnginePhase Phase) override { Watch("phase " + PhaseName(Phase)); }
    void ShowMethod(TSplitMethod Method) override {
        Watch(std::string("method ") + SplitMethodName(Method));
    }
    void ShowFactors(const TFactorList&) override { Watch("factors"); }
    void RunStarted() override { Watch("start"); }

    // Called with each event ("start", "method Crible quadratique",
    // "phase Sieve", "factors").
    std::function<void(const std::string&)> OnEvent;
    // Grows over the life of the host: a second run on the same engine adds to it.
    std::vector<std::string> Events;

    // Has no default case, so a compiler that checks switches can point at a phase added later;
    // until it is listed, such a phase gives an empty name.
    static std::string PhaseName(TEnginePhase Phase) {
        switch (Phase) {
            case TEnginePhase::FactorBase:
                return "FactorBase";
            case TEnginePhase::Sieve:
                return "Sieve";
            case TEnginePhase::Elimination:
                return "Elimination";
            case TEnginePhase::Extraction:
                return "Extraction";
            case TEnginePhase::RhoWalk:
                return "RhoWalk";
        }
        return "";
    }

private:
    void Watch(const std::string& Event) {
        // Recorded before the hook is called, so the event is kept even if the hook throws.
        Events.push_back(Event);
        // Calling an empty std::function throws std::bad_function_call, and a test may leave the
        // hook unset.
        if (OnEvent) {
            OnEvent(Event);
        }
    }
};

using TWatchedEngine = TCompleteBatchEngineOn<TWatchedHost>;

class CompleteRunTest : public ::testing::Test {
protected:
    // Runs once for a suite, before its first test. The sieve and factor list tests do without
    // this fixture and call AmvInit themselves.
    static void SetUpTestSuite() { AmvInit(); }
    void SetUp() override {
        // State outside the fixture, which outlives a test; it is set again before each one, like
        // the random state below.
        BaseCount = 20;
        // The same walks of rho at every run, and every duration 0.
        RandSetState({{0x12345678u, 0x9abcdef0u, 0x0fedcba9u, 0x87654321u}});
        // A clock that stands still gives the "0 s" of the expected reports.
        Engine.Host().SetClock([] { return uint32_t(0); });
    }

    // Clears the report first, so that Memo holds the lines of the last run alone. The engine, its
    // events and Host.Updates carry over from one run to the next within a test. Work, P and Q are
    // not set here: the run uses them and must leave them at zero, which ExpectChecked tests.
    TRunOutcome Run(const std::string& Value) {
        Memo.Lines.clear();
        NumFromStr(Value, N);
        return RunCompleteFactorization(Numbers, Memo, Engine, Host);
    }

    // The report after its title block.
    std::vector<std::string> Body() const { return {Memo.Lines.begin() + 4, Memo.Lines.end()}; }

    // Complete chooses the expected end: the duration line or the failure line, either one
    // followed by the separator. The ASSERT leaves this helper but not the calling test; it guards
    // the access to the line before the last.
    void ExpectChecked(const std::string& Value, bool Complete) {
        const TCompleteReport R = ReadCompleteReport(Memo.Lines, Value);
        EXPECT_EQ(R.Errors, std::vector<std::string>{});
        EXPECT_EQ(R.Complete, Complete);
        ASSERT_GE(Memo.Lines.size(), 3u);
        EXPECT_EQ(Memo.Lines.end()[-2], Complete ? " Durée de la factorisation : 0 s" : Failure);
        EXPECT_EQ(Memo.Lines.back(), Separator);
        EXPECT_TRUE(NumIsZero(Work));
        EXPECT_TRUE(NumIsZero(P));
        EXPECT_TRUE(NumIsZero(Q));
    }

    // Declared ahead of Numbers, which is built from them: members are initialised in the order of
    // their declaration.
    TNumberHolder N, Work, P, Q;
    TRunNumbers Numbers{N, Work, P, Q};
    TLineBuffer Memo;
    TRunHostStub Host;
    // CompleteAbortTest builds its second engine with the same three arguments, so that both of
    // its runs are made under the same settings.
    TWatchedEngine Engine{0, 0, 2};
};

// Checks the four lines that Body leaves out, so that the exact reports below can start at " N =
// ".
TEST_F(CompleteRunTest, TitleBlockIsTheRunsOwn) {
    Run("1000000007");
    ASSERT_GE(Memo.Lines.size(), 4u);
    const std::vector<std::string> Title(Memo.Lines.begin(), Memo.Lines.begin() + 4);
    EXPECT_EQ(Title, (std::vector<std::string>{"", Separator, " FACTORISATION COMPLETE", ""}));
}

struct TExactCase {
    const char* Name;
    std::string N;
    std::vector<std::string> Lines;  // after the title block
};

// The rows go through several shapes of a report: a prime, small primes alone, a pure power, one
// split by a method, and a small prime with a remainder. In the last row N = 3 x P, so P names
// what remains and its factors get the next letters, Q and R.
const TExactCase ExactCases[] = {
    {"Prime",
     "1000000007",
     {" N = 1 000 000 007", " 10 chiffres - Premier", "", " Décomposition en facteurs premiers",
      " ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~", " N = 1 000 000 007", "",
      " Durée de la factorisation : 0 s", Separator}},
    {"SmallPrimesOnly",
     "248832",
     {" N = 248 832", " 6 chiffres - Composé", "",
      " Elimination des facteurs premiers inférieurs à 65537",
      " ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~", " 2^10", " 3^5", "",
      " Décomposition en facteurs premiers", " ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
      " N = 2^10 x 3^5", "", " Durée de la factorisation : 0 s", Separator}},
    {"ThreeToTheFortieth",
     "12157665459056928801",
     {" N = 12 157 665 459 056 928 801", " 20 chiffres - Composé", "",
      " Elimination des facteurs premiers inférieurs à 65537",
      " ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~", " 3^40", "",
      " Décomposition en facteurs premiers", " ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~", " N = 3^40", "",
      " Durée de la factorisation : 0 s", Separator}},
    {"SquareOfAPrimeAbove2To83",
     "93536104789177786765037280004825650812989330167289",
     {" N = 93 536 104 789 177 786 765 037 280 004 825 650 812 989 330 167 289",
      " 50 chiffres - Composé", "", " N = P^2", " ~~~~~~~",
      " P = 9 671 406 556 917 033 397 649 483", " 25 chiffres - Probablement premier (fpp-20)", "",
      " Décomposition en facteurs premiers", " ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
      " N = 9 671 406 556 917 033 397 649 483^2", "", " Durée de la factorisation : 0 s",
      Separator}},
    {"CubeOfAPrime",
     "1000000000000018300000000000111630000000000226981",
     {" N = 1 000 000 000 000 018 300 000 000 000 111 630 000 000 000 226 981",
      " 49 chiffres - Composé", "", " N = P^3", " ~~~~~~~", " P = 10 000 000 000 000 061",
      " 17 chiffres - Probablement premier (fpp-20)", "", " Décomposition en facteurs premiers",
      " ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~", " N = 10 000 000 000 000 061^3", "",
      " Durée de la factorisation : 0 s", Separator}},
    {"TwoPrimesOf10DigitsBySieve",
     "1000000016000000063",
     {" N = 1 000 000 016 000 000 063", " 19 chiffres - Composé", "", " N = P x Q", " ~~~~~~~~~",
      " P = 1 000 000 007", " 10 chiffres - Premier", "", " Q = 1 000 000 009",
      " 10 chiffres - Premier", "", " Méthode : Crible quadratique - Durée : 0 s", "",
      " Décomposition en facteurs premiers", " ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
      " N = 1 000 000 007 x 1 000 000 009", "", " Durée de la factorisation : 0 s", Separator}},
    {"SmallFactorByRho",
     "1000003000039000117",
     {" N = 1 000 003 000 039 000 117", " 19 chiffres - Composé", "", " N = P x Q", " ~~~~~~~~~",
      " P = 1 000 003", " 7 chiffres - Premier", "", " Q = 1 000 000 000 039",
      " 13 chiffres - Probablement premier (fpp-20)", "",
      " Méthode : Rho-méthode de Pollard - Durée : 0 s", "", " Décomposition en facteurs premiers",
      " ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~", " N = 1 000 003 x 1 000 000 000 039", "",
      " Durée de la factorisation : 0 s", Separator}},
    {"SmallPrimeAndTwoLargeBySieve",
     Product("3", Product(NextPrime("100000000000000000000"), NextPrime("300000000000000000000"))),
     {" N = 90 000 000 000 000 000 051 000 000 000 000 000 006 201",
      " 41 chiffres - Composé",
      "",
      " Elimination des facteurs premiers inférieurs à 65537",
      " ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
      " 3",
      "",
      " Valeur résiduelle",
      " ~~~~~~~~~~~~~~~~~",
      " P = 30 000 000 000 000 000 017 000 000 000 000 000 002 067",
      " 41 chiffres - Composé",
      "",
      " P = Q x R",
      " ~~~~~~~~~",
      " Q = 100 000 000 000 000 000 039",
      " 21 chiffres - Probablement premier (fpp-20)",
      "",
      " R = 300 000 000 000 000 000 053",
      " 21 chiffres - Probablement premier (fpp-20)",
      "",
      " Méthode : Crible quadratique multipolynôme - Durée : 0 s",
      "",
      " Décomposition en facteurs premiers",
      " ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
      " N = 3 x 100 000 000 000 000 000 039 x 300 000 000 000 000 000 053",
      "",
      " Durée de la factorisation : 0 s",
      Separator}},
};

// The parameter comes from WithParamInterface and not from TestWithParam: the latter derives from
// ::testing::Test as well, and the fixture would then have that base twice.
class CompleteExactTest : public CompleteRunTest,
                          public ::testing::WithParamInterface<TExactCase> {};

TEST_P(CompleteExactTest, ReportLinesAreExact) {
    const TExactCase& Case = GetParam();
    EXPECT_EQ(Run(Case.N), TRunOutcome::Complete);
    EXPECT_EQ(Body(), Case.Lines);
    ExpectChecked(Case.N, true);
    // One refresh for the whole run, not one for each split.
    EXPECT_EQ(Host.Updates, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, CompleteExactTest, ::testing::ValuesIn(ExactCases),
                         NameBy(&TExactCase::Name));

// Numbers whose splits depend on the factor each method meets first: every
// split and the result are checked against GMP, and the result's lines are
// exact.
struct TResultCase {
    const char* Name;
    std::string N;
    std::vector<std::string> Result;
};

// The rows vary how powers and sizes mix and where the result wraps. In the first one the line
// stops at 60 characters, since " x 182 521 213 001" would add 18 and make 78, over the width of
// 76. Factors below 65537 are written without blanks, as 25601, the others in groups, as 65 537.
const TResultCase ResultCases[] = {
    {"TenToTheFiftyMinusOne",
     "99999999999999999999999999999999999999999999999999",
     {" N = 3^2 x 11 x 41 x 251 x 271 x 5051 x 9091 x 21401 x 25601",
      "   x 182 521 213 001 x 78 875 943 472 201"}},
    {"FourPrimesJustAbove65537",
     "184540632649494694990000239902822444343103487",
     {" N = 65 537 x 65 539 x 65 543 x 65 551 x 10 000 000 000 000 000 000 000 013"}},
    {"SixPrimesOfMixedSizes",
     "65537197786081941391597646075944659476066073030101",
     {" N = 65 537 x 1 000 003 x 1 000 000 007 x 1 000 000 009 x 10 000 000 019",
      "   x 100 000 000 003"}},
    {"SquareOfAPrimeTimesAPrime",
     "100000600000900000039000234000351",
     {" N = 1 000 003^2 x 100 000 000 000 000 000 039"}},
    {"ThreePrimesOfMixedSizes",
     "100000300003900011739000117001521004563",
     {" N = 1 000 003 x 1 000 000 000 039 x 100 000 000 000 000 000 039"}},
    {"SquareOfTwoPrimes",
     "10000000001380000000071010000001614600000013689",
     {" N = 100 000 000 003^2 x 1 000 000 000 039^2"}},
    {"FivePrimesIn50Digits",
     "30000057213070404854594141029519871386761190015561",
     {" N = 10 000 019 x 1 000 000 007 x 30 000 000 001 x 100 000 000 003",
      "   x 1 000 000 000 039"}},
    {"ThreePrimesOf17Digits",
     "21000000000026084300000000026312190000000001079757",
     {" N = 10 000 000 000 012 411 x 30 000 000 000 000 029", "   x 70 000 000 000 000 003"}},
    {"SquareAndCubeOfLargePrimes",
     Product(
         Product(NextPrime("1000000"), NextPrime("1000000")),
         Product(Product(NextPrime("100000000"), NextPrime("100000000")), NextPrime("100000000"))),
     {" N = 1 000 003^2 x 100 000 007^3"}},
};

class CompleteResultTest : public CompleteRunTest,
                           public ::testing::WithParamInterface<TResultCase> {};

TEST_P(CompleteResultTest, EverySplitHoldsAndTheResultIsExact) {
    const TResultCase& Case = GetParam();
    EXPECT_EQ(Run(Case.N), TRunOutcome::Complete);
    ExpectChecked(Case.N, true);
    EXPECT_EQ(ReadCompleteReport(Memo.Lines, Case.N).Result, Case.Result);
}

INSTANTIATE_TEST_SUITE_P(Table, CompleteResultTest, ::testing::ValuesIn(ResultCases),
                         NameBy(&TResultCase::Name));

// Random integers of 3 to 50 digits from a seeded generator: each one
// factored completely, the result checked against GMP.
TEST_F(CompleteRunTest, SeededRandomIntegersAreFactoredCompletely) {
    // The fixed seed repeats the same values from run to run. The C++ standard fixes the output of
    // mt19937 but not the way uniform_int_distribution uses it, so another standard library may
    // give other values.
    std::mt19937 Random(20260105);
    // The first digit is drawn from 1 to 9: a leading zero would make the value shorter than its
    // length says.
    std::uniform_int_distribution<int> Digit(0, 9), Leading(1, 9);
    // One value for each length, 48 in all.
    for (int Digits = 3; Digits <= 50; ++Digits) {
        std::string Value(1, char('0' + Leading(Random)));
        while (static_cast<int>(Value.size()) < Digits) {
            Value.push_back(char('0' + Digit(Random)));
        }
        // Adds the value to a failure message; without it a failure inside ExpectChecked would not
        // tell which turn of the loop it came from.
        SCOPED_TRACE(Value);
        EXPECT_EQ(Run(Value), TRunOutcome::Complete);
        ExpectChecked(Value, true);
    }
}

// The abort request at each step of the run: the report then holds every
// split made, the result marked incomplete with what is left named and
// described, and the failure line.
struct TAbortCase {
    const char* Name;
    std::string N;
    std::string Event;  // the event at which the abort is requested
    int Occurrence;     // its n-th occurrence
    int SplitsBefore;   // the splits kept
};

// The product of 1 000 003, 1 000 000 000 039 and 100 000 000 000 000 000 039. With three primes a
// composite remains after the first split, so an abort can fall between two splits.
const std::string ThreePrimes = "100000300003900011739000117001521004563";
// The rho pass finds neither factor, as EachValueTriesRhoFirstThenTheSieve shows, so a run reaches
// the phases of the sieve. It must stand above AbortCases, which copies it: these objects are
// initialised in the order of their definition.
const std::string TwoLargePrimes =
    Product(NextPrime("100000000000000000000"), NextPrime("300000000000000000000"));

// "factors" is reported once before a method is chosen and again after a split, so its second
// occurrence falls after one split. Likewise the second "phase RhoWalk" belongs to a value left by
// the first split. On TwoLargePrimes the abort comes before the one split there is to make, hence
// 0.
const TAbortCase AbortCases[] = {
    {"AtTheStart", ThreePrimes, "start", 1, 0},
    {"InTheFirstRhoPass", ThreePrimes, "phase RhoWalk", 1, 0},
    {"BetweenTwoSplits", ThreePrimes, "factors", 2, 1},
    {"InTheSecondValuesRhoPass", ThreePrimes, "phase RhoWalk", 2, 1},
    {"InTheFactorBase", TwoLargePrimes, "phase FactorBase", 1, 0},
    {"InTheSieve", TwoLargePrimes, "phase Sieve", 1, 0},
    {"InTheElimination", TwoLargePrimes, "phase Elimination", 1, 0},
    {"InTheExtraction", TwoLargePrimes, "phase Extraction", 1, 0},
};

class CompleteAbortTest : public CompleteRunTest,
                          public ::testing::WithParamInterface<TAbortCase> {};

TEST_P(CompleteAbortTest, ReportKeepsEverySplitAndNamesWhatIsLeft) {
    const TAbortCase& Case = GetParam();
    int Seen = 0;
    Engine.Host().OnEvent = [&](const std::string& Event) {
        // Seen goes up on matching events alone, since && stops at a different name. With
        // "factors" and 2, the first match makes Seen 1 and lets the run go on; the second asks
        // for the abort.
        if (Event == Case.Event && ++Seen == Case.Occurrence) {
            Engine.Host().RequestAbort();
        }
    };
    EXPECT_EQ(Run(Case.N), TRunOutcome::Failed);
    // An error ends the report with the same failure line; the engine's outcome tells that this
    // was an abort.
    EXPECT_EQ(Engine.LastOutcome(), TEngineOutcome::Aborted);
    ExpectChecked(Case.N, false);
    const TCompleteReport R = ReadCompleteReport(Memo.Lines, Case.N);
    EXPECT_EQ(R.Splits, Case.SplitsBefore);
    EXPECT_FALSE(R.Left.empty());
    // What is left is described under the heading that marks it.
    const auto Left = std::find(Memo.Lines.begin(), Memo.Lines.end(), " Reste à factoriser");
    // Without the heading Left would be the end iterator, and the lines below would read past the
    // report.
    ASSERT_NE(Left, Memo.Lines.end());
    EXPECT_EQ(Left[1], " ~~~~~~~~~~~~~~~~~~");
    // With position 0, rfind can match at the start alone, so a result of 0 is a test of the
    // prefix: here the first letter left in the result, as in " P = ".
    EXPECT_EQ(Left[2].rfind(" " + R.Left.front() + " = ", 0), 0u);
    EXPECT_NE(Left[3].find(" - Composé"), std::string::npos);
    // And the next run goes on as usual.
    Engine.Host().OnEvent = nullptr;
    // Takes the place of the engine that was asked to abort. The clock is set again on its host,
    // as SetUp did for the first one.
    Engine = TWatchedEngine(0, 0, 2);
    Engine.Host().SetClock([] { return uint32_t(0); });
    EXPECT_EQ(Run(Case.N), TRunOutcome::Complete);
}

INSTANTIATE_TEST_SUITE_P(Steps, CompleteAbortTest, ::testing::ValuesIn(AbortCases),
                         NameBy(&TAbortCase::Name));

TEST_F(CompleteRunTest, AbortAtTheStartLeavesTheWholeValueNamed) {
    // Made before Run, the request must still count once the run has started. The small prime 3 is
    // taken out all the same, which gives N = 3 x P with the composite P left.
    Engine.Host().RequestAbort();
    EXPECT_EQ(Run(Product("3", TwoLargePrimes)), TRunOutcome::Failed);
    // The last twelve lines, from the blank one above the heading to the separator; the
    // elimination of small primes above them is not compared.
    const std::vector<std::string> Tail(Memo.Lines.end() - 12, Memo.Lines.end());
    EXPECT_EQ(Tail, (std::vector<std::string>{
                        "",
                        " Décomposition incomplète",
                        " ~~~~~~~~~~~~~~~~~~~~~~~~",
                        " N = 3 x P",
                        "",
                        " Reste à factoriser",
                        " ~~~~~~~~~~~~~~~~~~",
                        " P = 30 000 000 000 000 000 017 000 000 000 000 000 002 067",
                        " 41 chiffres - Composé",
                        "",
                        Failure,
                        Separator,
                    }));
}

// With no small prime to take out, N itself is what is left: a sentence stands in place of the
// product and no new letter is given.
TEST_F(CompleteRunTest, NothingFoundSaysSoAndDescribesN) {
    Engine.Host().RequestAbort();
    EXPECT_EQ(Run(TwoLargePrimes), TRunOutcome::Failed);
    ExpectChecked(TwoLargePrimes, false);
    // Eight lines, without the last three of the report; ExpectChecked has already compared the
    // final two.
    const std::vector<std::string> Tail(Memo.Lines.end() - 11, Memo.Lines.end() - 3);
    EXPECT_EQ(Tail, (std::vector<std::string>{
                        " Décomposition incomplète",
                        " ~~~~~~~~~~~~~~~~~~~~~~~~",
                        " Aucun facteur trouvé",
                        "",
                        " Reste à factoriser",
                        " ~~~~~~~~~~~~~~~~~~",
                        " N = 30 000 000 000 000 000 017 000 000 000 000 000 002 067",
                        " 41 chiffres - Composé",
                    }));
}

// An error in the middle of a split: the end of the report is written with
// every split made before it, then the error goes on.
TEST_F(CompleteRunTest, AnErrorStillWritesTheEndOfTheReport) {
    // Thrown from within a report to the host, so the error has to cross the engine and the run
    // before it reaches the test.
    Engine.Host().OnEvent = [](const std::string& Event) {
        if (Event == "phase Sieve") {
            throw EKvt("erreur de test");
        }
    };
    // 1 000 003 is split off first; the product of the two large primes, named Q, then goes to the
    // sieve, where the hook throws. This gives the one split and the two terms expected below.
    const std::string Value = Product(NextPrime("1000000"), TwoLargePrimes);
    EXPECT_THROW(Run(Value), EKvt);
    // Also asks that Work, P and Q be zero, so the run has to clear them when it ends by an error
    // too.
    ExpectChecked(Value, false);
    const TCompleteReport R = ReadCompleteReport(Memo.Lines, Value);
    EXPECT_EQ(R.Splits, 1);
    EXPECT_EQ(R.Terms, (std::vector<std::string>{"1 000 003", "Q"}));
    EXPECT_EQ(Host.Updates, 1);
}

// The methods in the order the program chooses them, on the host.
TEST_F(CompleteRunTest, EachValueTriesRhoFirstThenTheSieve) {
    Run(TwoLargePrimes);
    // "start" comes once for the run and once more for each method. The rho walk ends without a
    // split, so no "factors" stands between the two methods; the last one follows the split made
    // by the sieve.
    const std::vector<std::string> Expected = {
        "start",
        "factors",
        "method Rho-méthode de Pollard",
        "start",
        "phase RhoWalk",
        "method Crible quadratique multipolynôme",
        "start",
        "phase FactorBase",
        "phase Sieve",
        "phase Elimination",
        "phase Extraction",
        "factors",
    };
    EXPECT_EQ(Engine.Host().Events, Expected);
}

// A repeated factor is counted: once found, it divides the other values
// without a method.
TEST_F(CompleteRunTest, RepeatedFactorIsTakenByTheCommonDivisor) {
    // p^2 q r with p found by the first rho pass, then p q r, p's gcd.
    const std::string Pr = NextPrime("1000000");
    const std::string Value =
        Product(Product(Pr, Pr), Product(NextPrime("10000000000"), NextPrime("1000000000000000")));
    EXPECT_EQ(Run(Value), TRunOutcome::Complete);
    ExpectChecked(Value, true);
    const TCompleteReport R = ReadCompleteReport(Memo.Lines, Value);
    // The result is in increasing order, so the smallest prime is its first term, and its two
    // occurrences must be joined in one power.
    EXPECT_EQ(R.Terms.front(), "1 000 003^2");
}

// The sieve's settings reach each of its runs.
// Each value goes to the sieve that is the quicker at its size, with the
// settings of the run.
struct TSieveCase {
    const char* Name;
    std::string Value;
    TSplitMethod Sieve;
};

// Products of two primes, so that one split ends the work and the journal must hold a single
// method.
const TSieveCase SieveCases[] = {
    {"SmallValueToTheClassicSieve",
     Product(NextPrime("1000000000"), NextPrime("3000000000")),  // 62 bits
     TSplitMethod::QS},
    {"LargerValueToTheMultiplePolynomialSieve",
     Product(NextPrime("1000000000000000"), NextPrime("3000000000000000")),  // 102 bits
     TSplitMethod::SIQS},
};

// Does without CompleteRunTest: it hands a factor list to FactorizeCompletely itself, with a
// recording journal in place of a report.
class CompleteSieveTest : public ::testing::TestWithParam<TSieveCase> {};

TEST_P(CompleteSieveTest, SettingsReachTheSieveOfTheValuesSize) {
    const TSieveCase& Case = GetParam();
    AmvInit();
    TCompleteBatchEngine Engine(0, 0, 1);
    // A rho pass too short for either factor.
    Engine.Engine().SetRhoStages(1);
    // Set on the engine as a whole and read back below from the sieve that ran; finding 120 there
    // shows that the setting was handed on.
    Engine.Engine().SetBaseSize(120);
    TFactorList Factors;
    TNumberHolder Value;
    NumFromStr(Case.Value, Value);
    // The list starts with one composite value, which the engine has to replace by its factors:
    // two entries, both prime, at the end.
    Factors.Add(Value, 1, TFactorKind::Composite);
    TRecordingJournal Journal;
    int32_t Duration = 0;
    EXPECT_EQ(Engine.FactorizeCompletely(Factors, Journal, Duration), TEngineOutcome::Found);
    // A single entry also shows that the short rho pass made no split.
    EXPECT_EQ(Journal.Methods, std::vector<TSplitMethod>{Case.Sieve});
    if (Case.Sieve == TSplitMethod::SIQS) {
        EXPECT_EQ(Engine.Engine().MultiplePolynomialSieve().SettledBaseSize(), 120);
    } else {
        EXPECT_EQ(Engine.Engine().ClassicSieve().SettledBaseSize(), 120);
    }
    EXPECT_EQ(Factors.Size(), 2u);
    EXPECT_TRUE(Factors.AllPrime());
}

INSTANTIATE_TEST_SUITE_P(Sizes, CompleteSieveTest, ::testing::ValuesIn(SieveCases),
                         NameBy(&TSieveCase::Name));

// Asks that the count of stages not fall as the size grows; equal neighbours are allowed. Last
// starts at 0, so the first size passes that comparison whatever it gives, and the separate test
// against 1 is what refuses an empty pass.
TEST(CompleteEngineTest, RhoPassGrowsWithTheSize) {
    uint16_t Last = 0;
    for (int Bits = 33; Bits <= 167; ++Bits) {
        const uint16_t Stages = TCompleteEngine::RhoPassStages(Bits);
        EXPECT_GE(Stages, Last) << Bits;
        EXPECT_GE(Stages, 1) << Bits;
        EXPECT_LE(Stages, RhoMaxStages) << Bits;
        Last = Stages;
    }
}

// Indexes follow the order of insertion, not the values: 1000003 gets 0 and the smaller 999983
// gets 1.
TEST(FactorListTest, EqualValuesAddTheirExponents) {
    AmvInit();
    TFactorList List;
    TNumberHolder X;
    NumFromStr("1000003", X);
    EXPECT_EQ(List.Add(X, 2, TFactorKind::Prime), 0u);
    NumFromStr("999983", X);
    EXPECT_EQ(List.Add(X, 1, TFactorKind::Composite), 1u);
    NumFromStr("1000003", X);
    // The value is found at index 0 and keeps its place; its exponent becomes 2 + 3 = 5.
    EXPECT_EQ(List.Add(X, 3, TFactorKind::Prime), 0u);
    EXPECT_EQ(List[0].Exponent, 5u);
    EXPECT_EQ(List.NextComposite(), std::optional<size_t>(1));
    EXPECT_FALSE(List.AllPrime());
    // Sorted by value, so 999983 comes first although it was added second.
    EXPECT_EQ(Plain(&List.Ascending().front()->Value), "999983");
    // Takes out the one composite; the prime that remains makes AllPrime true.
    List.Remove(1);
    EXPECT_TRUE(List.AllPrime());
}

// A term is not cut in two: one that would pass the width of 76 goes whole to the next line. The =
// of " N = " and the x of "   x " both stand at index 3, so they line up.
TEST(ProductLinesTest, TermsFillTheWidthThenGoOnUnderTheEqualsSign) {
    EXPECT_EQ(ProductLines(" N = ", {"3"}), std::vector<std::string>{" N = 3"});
    const std::string F17 = "10 000 000 000 012 411";  // 22 characters
    // 5 + 22 + 3 + 22 + 3 + 22 = 77: one over the width.
    EXPECT_EQ(ProductLines(" N = ", {F17, F17, F17}),
              (std::vector<std::string>{" N = " + F17 + " x " + F17, "   x " + F17}));
    const std::string F16 = "1 000 000 000 000 037";  // 21 characters: 76 exactly
    EXPECT_EQ(ProductLines(" N = ", {F17, F17, F16}),
              (std::vector<std::string>{" N = " + F17 + " x " + F17 + " x " + F16}));
}

// The order begins at N and goes on from Z to A; I, O and X are left out, which gives 26 - 3 = 23
// letters. The 24th starts the round again with a number, N2. It holds no blank, as
// ReadCompleteReport requires of a name to the left of " = ".
TEST(ReportLetterTest, LettersGoOnPastT) {
    std::string Letters;
    for (int L = 1; L <= 23; ++L) {
        Letters += ReportLetter(L);
    }
    EXPECT_EQ(Letters, "NPQRSTUVWYZABCDEFGHJKLM");
    EXPECT_EQ(ReportLetter(24), "N2");
    // Letters are counted from 1, so 2 is P.
    EXPECT_EQ(ReportLabel(2), "P =");
}

}  // namespace
