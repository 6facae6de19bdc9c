// kvt-batch: options, bad arguments, exit codes, and the program itself.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "kvtbatch.h"
#include "rho/gmpnumbers.h"

namespace {

// Runs RunBatch inside the test process on string streams and compares what a caller sees: exit
// code, report text and error text. Batch gathers these into one TBatchResult, while some tests
// call the option parser or the number check directly. Bad numbers come from a table and are
// placed between two good ones, so each case also shows that the run goes on. The last test starts
// the real executable through a shell and fills the same struct from a pipe, an error file and the
// wait status.
struct TBatchResult {
    int Code;
    std::string Out;
    std::string Err;
};

TBatchResult Batch(const std::vector<std::string>& Args, const std::string& Input = "") {
    std::istringstream In(Input);
    std::ostringstream Out;
    std::ostringstream Err;
    const int Code = RunBatch(Args, In, Out, Err);
    return {Code, Out.str(), Err.str()};
}

std::vector<std::string> SplitLines(const std::string& Text) {
    std::vector<std::string> Lines;
    std::istringstream In(Text);
    std::string Line;
    while (std::getline(In, Line)) {
        Lines.push_back(Line);
    }
    return Lines;
}

// Moves on by one character after each hit, so overlapping matches count too: "aa" in "aaa" gives
// 2. Counting a report's title line gives the number of reports.
int CountOf(const std::string& Text, const std::string& Part) {
    int Count = 0;
    for (size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1)) {
        ++Count;
    }
    return Count;
}

const std::string Example = "1000000016000000063";
// About 3·10^48, hence 49 digits: within the 50-digit limit, yet with both prime factors above
// 10^24 the engine gives up on it.
const std::string Hard =
    Product(NextPrime("1000000000000000000000000"), NextPrime("3000000000000000000000000"));

TEST(BatchTest, PrintsTheReportOfEachNumberInOrder) {
    const TBatchResult R = Batch({Example, "10000000019"});
    EXPECT_EQ(R.Code, BatchComplete);
    EXPECT_EQ(R.Err, "");
    const std::vector<std::string> Lines = SplitLines(R.Out);
    // A factored number takes 17 lines and a prime 9, so the second report starts at index 17. The
    // assertion must come before the indexing below, which would otherwise run past the end.
    ASSERT_EQ(Lines.size(), 17u + 9u);
    EXPECT_EQ(Lines[4], " N = 1 000 000 016 000 000 063");
    EXPECT_EQ(Lines[9], " P = 1 000 000 007");
    EXPECT_EQ(Lines[12], " Q = 1 000 000 009");
    // rfind with position 0 tests for a prefix; the measured time after it varies from run to run.
    EXPECT_EQ(Lines[15].rfind(" Durée de la factorisation : ", 0), 0u);
    EXPECT_EQ(Lines[17 + 4], " N = 10 000 000 019");
    EXPECT_EQ(Lines[17 + 5], " 11 chiffres - Premier");
    EXPECT_EQ(Lines[17 + 7], " Durée de la factorisation : 0 s");
}

TEST(BatchTest, ReadsOneNumberPerLineWithoutArguments) {
    // Empty lines are skipped without an error, and the blanks and carriage return around a number
    // are dropped. Spaces inside the last line only group its digits.
    const TBatchResult R = Batch({}, "\n 10000000019 \r\n\n1 000 000 016 000 000 063\n");
    EXPECT_EQ(R.Code, BatchComplete);
    EXPECT_EQ(CountOf(R.Out, " FACTORISATION (Rho-méthode de Pollard)"), 2);
    EXPECT_LT(R.Out.find(" N = 10 000 000 019"), R.Out.find(" N = 1 000 000 016 000 000 063"));
}

struct TBadNumber {
    const char* Name;
    std::string Text;
    const char* Reason;
};

// Text is a std::string so that a row can be computed: "1" and fifty zeros make 51 digits, one too
// many. A blank argument is an error, unlike a blank input line.
const TBadNumber BadNumbers[] = {
    {"Letters", "abc", "pas un nombre"},
    {"Sign", "-17", "pas un nombre"},
    {"Point", "12.5", "pas un nombre"},
    {"Blank", " ", "pas un nombre"},
    {"FiftyOneDigits", "1" + std::string(50, '0'), "plus de 50 chiffres"},
    {"Two", "2", "inférieur à 3"},
    {"ZeroWithLeadingZeros", "000", "inférieur à 3"},
};

class BatchBadNumberTest : public ::testing::TestWithParam<TBadNumber> {};

TEST_P(BatchBadNumberTest, IsNamedAndTheOthersStillRun) {
    const TBadNumber& Bad = GetParam();
    const TBatchResult R = Batch({"10000000019", Bad.Text, Example});
    EXPECT_EQ(R.Code, BatchBadArgument);
    EXPECT_NE(R.Err.find("« " + Bad.Text + " »"), std::string::npos) << R.Err;
    EXPECT_NE(R.Err.find(Bad.Reason), std::string::npos) << R.Err;
    EXPECT_EQ(CountOf(R.Out, " FACTORISATION (Rho-méthode de Pollard)"), 2);
}

INSTANTIATE_TEST_SUITE_P(Numbers, BatchBadNumberTest, ::testing::ValuesIn(BadNumbers),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(BatchTest, FiftyDigitsWithLeadingZerosAndBlanksAreAccepted) {
    // These 52 characters pass because leading zeros do not count towards the 50 digits.
    EXPECT_EQ(CheckBatchNumber("00" + std::string(50, '9')), "");
    EXPECT_EQ(CheckBatchNumber("1 000 000 007"), "");
    EXPECT_EQ(CheckBatchNumber("3"), "");
}

TEST(BatchTest, BadOptionsStopBeforeAnyNumber) {
    const std::vector<std::vector<std::string>> Cases = {
        {"--bound", "1000", Example}, {"--bound"}, {"--bases=7", Example}, {"--bases", "abc"},
        {"--frobnicate", Example},
    };
    for (const auto& Args : Cases) {
        const TBatchResult R = Batch(Args);
        EXPECT_EQ(R.Code, BatchBadArgument) << Args[0];
        EXPECT_EQ(R.Out, "") << Args[0];
        EXPECT_NE(R.Err.find("kvt-batch : "), std::string::npos) << Args[0];
        // The message must name the option without its value: "--bases=7" is cut to "--bases".
        // Without an equals sign find returns npos and substr keeps the whole argument.
        EXPECT_NE(R.Err.find(Args[0].substr(0, Args[0].find('='))), std::string::npos) << R.Err;
    }
}

TEST(BatchTest, OptionsAreRead) {
    TBatchOptions Options;
    std::string Error;
    // Covers both ways of giving a value, separate and after an equals sign. After "--" everything
    // is a number, so "--9" is stored as text here and not refused as an unknown option.
    ASSERT_TRUE(ParseBatchOptions({"--rho", "--bound", "8192", "--bases=5", "7", "--", "--9"},
                                  Options, Error));
    EXPECT_EQ(Options.Method, fmRho);
    EXPECT_EQ(Options.RhoBoundIndex, 4);
    EXPECT_EQ(Options.Bases, 5);
    EXPECT_EQ(Options.Numbers, (std::vector<std::string>{"7", "--9"}));
    EXPECT_FALSE(Options.Help);
}

TEST(BatchTest, BasesSetTheProbablePrimeVerdict) {
    const std::string Prime = NextPrime("100000000000000");
    const TBatchResult R = Batch({"--bases", "5", Prime});
    EXPECT_EQ(R.Code, BatchComplete);
    EXPECT_NE(R.Out.find(" 15 chiffres - Probablement premier (fpp-5)"), std::string::npos);
}

TEST(BatchTest, FailedEngineGivesExitCodeOne) {
    // The number that fails comes first, to show that the next one is still reported and does not
    // reset the exit code.
    const TBatchResult R = Batch({Hard, "10000000019"});
    EXPECT_EQ(R.Code, BatchEngineFailed);
    EXPECT_EQ(CountOf(R.Out, " Echec (ou abandon) de la factorisation"), 1);
    EXPECT_EQ(CountOf(R.Out, " FACTORISATION (Rho-méthode de Pollard)"), 2);
}

TEST(BatchTest, HelpIsFrench) {
    const TBatchResult R = Batch({"--help", "abc"});
    EXPECT_EQ(R.Code, BatchComplete);
    EXPECT_NE(R.Out.find("Usage : kvt-batch"), std::string::npos);
    EXPECT_NE(R.Out.find("--bound"), std::string::npos);
    EXPECT_EQ(R.Err, "");
}

TEST(BatchTest, VersionNamesTheProgramAndStopsBeforeAnyNumber) {
    const TBatchResult R = Batch({Example, "--version"});
    EXPECT_EQ(R.Code, BatchComplete);
    EXPECT_EQ(R.Out, "kvt-batch (KVT 50) " KVT_PROJECT_VERSION "\n");
    EXPECT_EQ(R.Err, "");
    EXPECT_NE(BatchUsage().find("--version"), std::string::npos);
}

// The program itself, through the shell.
TBatchResult RunProgram(const std::string& Arguments) {
    const std::string ErrFile = ::testing::TempDir() + "kvt-batch-stderr.txt";
    // Arguments stays unquoted so that the shell splits it into words. Standard input is
    // /dev/null, so a run without numbers would end at once and not wait on the terminal.
    const std::string Command =
        std::string("'") + KVT_BATCH_PATH + "' " + Arguments + " 2>'" + ErrFile + "' </dev/null";
    FILE* Pipe = popen(Command.c_str(), "r");
    std::string Out;
    char Buffer[4096];
    size_t Read;
    while ((Read = fread(Buffer, 1, sizeof Buffer, Pipe)) > 0) {
        Out.append(Buffer, Read);
    }
    // Called only after the pipe is read to its end, since the program could block on a full pipe.
    // The result is a wait status, not an exit code, and has to be decoded below.
    const int Status = pclose(Pipe);
    std::string Err;
    if (FILE* File = fopen(ErrFile.c_str(), "r")) {
        while ((Read = fread(Buffer, 1, sizeof Buffer, File)) > 0) {
            Err.append(Buffer, Read);
        }
        fclose(File);
    }
    return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, Out, Err};
}

TEST(BatchProgramTest, ReportsAndExitCodes) {
    const TBatchResult Good = RunProgram(Example);
    EXPECT_EQ(Good.Code, 0);
    EXPECT_NE(Good.Out.find(" P = 1 000 000 007\n 10 chiffres - Premier\n"), std::string::npos);

    const TBatchResult Bad = RunProgram("xyz 10000000019");
    EXPECT_EQ(Bad.Code, 2);
    EXPECT_NE(Bad.Err.find("« xyz »"), std::string::npos);
    EXPECT_NE(Bad.Out.find(" N = 10 000 000 019"), std::string::npos);

    EXPECT_EQ(RunProgram("--bound 2048 " + Hard).Code, 1);
}

}  // namespace
