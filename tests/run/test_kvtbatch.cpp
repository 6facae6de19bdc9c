// SPDX-License-Identifier: GPL-3.0-or-later
// kvt-batch: options, bad arguments, exit codes, and the program itself.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "run/kvtbatch.h"
#include "tests/rho/gmpnumbers.h"
#include "tests/run/batch_test_util.h"
#include "tests/text_util.h"

namespace {

// The product of 1 000 000 007 and 1 000 000 009, which the rho method splits.
const std::string Example = "1000000016000000063";
// Two primes of 25 digits make a product of 49, within the limit of 50 but out of reach of the rho
// method: the case of an engine that fails.
const std::string Hard =
    Product(NextPrime("1000000000000000000000000"), NextPrime("3000000000000000000000000"));

TEST(BatchTest, PrintsTheReportOfEachNumberInOrder) {
    const TBatchResult R = Batch({Example, "10000000019"});
    EXPECT_EQ(R.Code, BatchComplete);
    EXPECT_EQ(R.Err, "");
    const std::vector<std::string> Lines = SplitLines(R.Out);
    // The first report has 17 lines and the one of the prime has 9 (4 for the title, 2 for N, 3 to
    // close), so the second starts at index 17.
    ASSERT_EQ(Lines.size(), 17u + 9u);
    EXPECT_EQ(Lines[4], " N = 1 000 000 016 000 000 063");
    EXPECT_EQ(Lines[9], " P = 1 000 000 007");
    EXPECT_EQ(Lines[12], " Q = 1 000 000 009");
    EXPECT_EQ(Lines[15].rfind(" Durée de la factorisation : ", 0), 0u);
    EXPECT_EQ(Lines[17 + 4], " N = 10 000 000 019");
    EXPECT_EQ(Lines[17 + 5], " 11 chiffres - Premier");
    EXPECT_EQ(Lines[17 + 7], " Durée de la factorisation : 0 s");
}

// Empty lines are skipped without a message, the blanks and the carriage return around a number
// are dropped, and blanks between its digits are allowed. An argument made of a blank, by
// contrast, is refused as not a number.
TEST(BatchTest, ReadsOneNumberPerLineWithoutArguments) {
    const TBatchResult R = Batch({}, "\n 10000000019 \r\n\n1 000 000 016 000 000 063\n");
    EXPECT_EQ(R.Code, BatchComplete);
    EXPECT_EQ(CountOf(R.Out, " FACTORISATION (Rho-méthode de Pollard)"), 2);
    EXPECT_LT(R.Out.find(" N = 10 000 000 019"), R.Out.find(" N = 1 000 000 016 000 000 063"));
}

struct TBadNumber {
    const char* Name;
    std::string Text;
    // A part of the message, enough to tell which check refused the text.
    const char* Reason;
};

// The length check counts digits: a 1 and fifty zeros make 51. "000" passes that check and is
// refused for its value.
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

// The bad text stands between two good numbers, so both titles must be there: one refusal neither
// stops the run nor is forgotten in the exit code when a good number follows.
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
    // 52 characters but 50 digits that count, since leading zeros are left out.
    EXPECT_EQ(CheckBatchNumber("00" + std::string(50, '9')), "");
    EXPECT_EQ(CheckBatchNumber("1 000 000 007"), "");
    EXPECT_EQ(CheckBatchNumber("3"), "");
    // Exactly AmvMaxTextLength characters, the longest text that is taken.
    EXPECT_EQ(CheckBatchNumber(std::string(AmvMaxTextLength - 2, '0') + "15"), "");
}

// A text longer than the decimal parser takes, though its value is small:
// refused with its reason, and the numbers after it are still factored,
// whether they come as arguments or on standard input.
TEST(BatchTest, ATextLongerThanTheParserTakesIsRefusedAndTheRunGoesOn) {
    // One character more than the longest accepted text, though the value is still 15.
    const std::string Long = std::string(AmvMaxTextLength + 1 - 2, '0') + "15";
    // Appended: GCC 12 warns falsely (-Wrestrict) on a literal + a string.
    std::string Blanks = "1";
    // Blanks count towards the length as well: 1 + (AmvMaxTextLength - 1) + 1 characters, one too
    // many.
    Blanks.append(AmvMaxTextLength - 1, ' ').append("5");
    for (const std::string& Text : {Long, Blanks}) {
        const TBatchResult FromArgs = Batch({"3", Text, Example});
        const TBatchResult FromInput = Batch({}, "3\n" + Text + "\n" + Example + "\n");
        for (const TBatchResult& R : {FromArgs, FromInput}) {
            EXPECT_EQ(R.Code, BatchBadArgument);
            EXPECT_NE(R.Err.find("ignoré : le nombre est écrit sur plus de 65520 caractères."),
                      std::string::npos)
                << R.Err.substr(0, 200);
            // One report for 3 and one for Example, the numbers on either side of the refused
            // text.
            EXPECT_EQ(CountOf(R.Out, " FACTORISATION (Rho-méthode de Pollard)"), 2);
            EXPECT_NE(R.Out.find(" P = 1 000 000 007"), std::string::npos);
        }
    }
}

// A text of 64 characters is shown whole. One of 102 keeps 24 at each end, here 24 zeros, then 22
// zeros and "15", and gives its full length. The length counts characters, not bytes: 23 + "é" +
// 70 is 95 bytes but 94 characters.
TEST(BatchTest, LongTextsAreQuotedByTheirEnds) {
    EXPECT_EQ(BatchQuoted("abc"), "« abc »");
    EXPECT_EQ(BatchQuoted("1\n2\t3\r\x1B[2J\x7F"), "« 1\\n2\\t3\\r\\x1B[2J\\x7F »");
    EXPECT_EQ(BatchQuoted(std::string(64, 'x')), "« " + std::string(64, 'x') + " »");
    const std::string Long = std::string(100, '0') + "15";
    EXPECT_EQ(BatchQuoted(Long),
              "« " + std::string(24, '0') + "…" + std::string(22, '0') + "15 » (102 caractères)");
    // Cut between characters: a two-byte "é" across a cut is left out.
    EXPECT_EQ(BatchQuoted(std::string(23, 'a') + "é" + std::string(70, 'b')),
              "« " + std::string(23, 'a') + "…" + std::string(24, 'b') + " » (94 caractères)");
    EXPECT_EQ(BatchQuoted(std::string(70, 'a') + "é" + std::string(23, 'b')),
              "« " + std::string(24, 'a') + "…" + std::string(23, 'b') + " » (94 caractères)");
}

// What a terminal takes as a command, or as an order to reorder the text
// around it, never reaches it raw: C0 and C1 controls, the bidirectional
// embeddings, overrides and isolates, and bytes that are not UTF-8.
TEST(BatchTest, TerminalControlsAreEscaped) {
    const struct {
        const char* Name;
        std::string Text;
        std::string Shown;
    } Cases[] = {
        {"Csi8Bit", "\xC2\x9B[2J", "\\u009B[2J"},
        {"FirstAndLastC1", "\xC2\x80\xC2\x9F", "\\u0080\\u009F"},
        {"RightToLeftOverride", "ab\xE2\x80\xAExy", "ab\\u202Exy"},
        {"Embeddings", "\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD",
         "\\u202A\\u202B\\u202C\\u202D"},
        {"Isolates", "\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9",
         "\\u2066\\u2067\\u2068\\u2069"},
        {"NotUtf8", "a\xE9z\x9B", "a\\xE9z\\x9B"},
        {"TruncatedSequence", "\xE2\x80", "\\xE2\\x80"},
        {"OverlongSlash", "\xC0\xAF", "\\xC0\\xAF"},
        // Letters of any script, and the neighbours of the escaped ranges,
        // pass as they are.
        {"Letters", "é€𝄞", "é€𝄞"},
        {"Neighbours", "\xC2\xA0\xE2\x80\xA9\xE2\x81\xAA", "\xC2\xA0\xE2\x80\xA9\xE2\x81\xAA"},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(BatchQuoted(c.Text), "« " + c.Shown + " »");
        // At either end of a long text too.
        const std::string Long = c.Text + std::string(80, '0') + c.Text;
        const std::string Quoted = BatchQuoted(Long);
        // The longest texts here take 12 bytes, so they fit whole in the part kept at each end,
        // and the escaped form must touch both quotation marks.
        EXPECT_EQ(Quoted.rfind("« " + c.Shown, 0), 0u) << Quoted;
        EXPECT_NE(Quoted.find(c.Shown + " » ("), std::string::npos) << Quoted;
    }
    // "17" is a string of its own because a hexadecimal escape takes all the hex digits that
    // follow it: "\xAE17" would be read as a single escape.
    const TBatchResult R = Batch({std::string("\xE2\x80\xAE") + "17"});
    EXPECT_EQ(R.Err.find("\xE2\x80\xAE"), std::string::npos) << R.Err;
    EXPECT_NE(R.Err.find("« \\u202E17 » ignoré"), std::string::npos) << R.Err;
}

// Good numbers stand among the arguments of several cases, yet Out stays empty: the options are
// all read before the first number is factored.
TEST(BatchTest, BadOptionsStopBeforeAnyNumber) {
    struct TCase {
        std::vector<std::string> Args;
        // A part of the message. An empty value is still a value: "--bases=" is refused as a bad
        // number, shown as two blanks between the quotation marks, and "--rho=" as a value given
        // to an option that takes none.
        const char* Message;
    };
    const TCase Cases[] = {
        {{"--bound", "1000", Example}, "l'option --bound demande une limite"},
        {{"--bound"}, "l'option --bound demande une limite parmi 1024, 2048, 4096 et 8192."},
        {{"--bases=7", Example}, "l'option --bases demande un nombre de bases"},
        {{"--bases", "abc"}, "(reçu « abc »)."},
        {{"--bases="}, "(reçu «  »)."},
        {{"--base-size=-1"}, "l'option --base-size demande un nombre entier positif ou nul"},
        {{"--frobnicate", Example}, "option inconnue « --frobnicate »."},
        {{"--=qs", Example}, "option inconnue « --=qs »."},
        {{"---", Example}, "option inconnue « --- »."},
        {{"--qs=1", Example}, "l'option --qs ne prend pas de valeur (reçu « 1 »)."},
        {{"--rho=", Example}, "l'option --rho ne prend pas de valeur (reçu «  »)."},
        {{"--help=no"}, "l'option --help ne prend pas de valeur (reçu « no »)."},
        {{Example, "--qs", "--help=", "--bound=2048"}, "l'option --help ne prend pas de valeur"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Args[0]);
        const TBatchResult R = Batch(Case.Args);
        EXPECT_EQ(R.Code, BatchBadArgument);
        EXPECT_EQ(R.Out, "");
        // The message starts with the program's name, so its source is clear when several programs
        // write to the same terminal.
        EXPECT_EQ(R.Err.rfind("kvt-batch : ", 0), 0u) << R.Err;
        EXPECT_NE(R.Err.find(Case.Message), std::string::npos) << R.Err;
        EXPECT_NE(R.Err.find("Essayez « kvt-batch --help »."), std::string::npos) << R.Err;
    }
}

// Only the first "--" ends the options; the second one is kept as a number like the rest.
// "--bound" after it is not read either, so the bound keeps its default index, 1.
TEST(BatchTest, AfterTwoDashesEveryArgumentIsANumber) {
    TBatchOptions Options;
    std::string Error;
    ASSERT_TRUE(ParseBatchOptions({"--qs", "--", "-h", "--help", "--bound", "--"}, Options, Error));
    EXPECT_FALSE(Options.Help);
    EXPECT_EQ(Options.Method, fmQS);
    EXPECT_EQ(Options.RhoBoundIndex, 1);
    EXPECT_EQ(Options.Numbers, (std::vector<std::string>{"-h", "--help", "--bound", "--"}));

    const TBatchResult R = Batch({"--", "-h", Example});
    // "-h" now goes through the check of numbers and is refused there, while Example is still
    // factored and no help is printed.
    EXPECT_EQ(R.Code, BatchBadArgument);
    EXPECT_NE(R.Err.find("« -h » ignoré : ce n'est pas un nombre"), std::string::npos) << R.Err;
    EXPECT_EQ(CountOf(R.Out, " FACTORISATION (Rho-méthode de Pollard)"), 1);
    EXPECT_EQ(R.Out.find("Usage"), std::string::npos);
}

// A value may follow its option as the next argument or after "=". Numbers are collected from both
// sides of "--", in order.
TEST(BatchTest, OptionsAreRead) {
    TBatchOptions Options;
    std::string Error;
    ASSERT_TRUE(ParseBatchOptions({"--rho", "--bound", "8192", "--bases=5", "7", "--", "--9"},
                                  Options, Error));
    EXPECT_EQ(Options.Method, fmRho);
    // The index counts from 1 through 1024, 2048, 4096 and 8192, so 8192 is the fourth.
    EXPECT_EQ(Options.RhoBoundIndex, 4);
    EXPECT_EQ(Options.Bases, 5);
    EXPECT_EQ(Options.Numbers, (std::vector<std::string>{"7", "--9"}));
    EXPECT_FALSE(Options.Help);
}

// A prime of 15 digits is reported as probable only, and such a verdict names the number of bases:
// 5 must show as "fpp-5".
TEST(BatchTest, BasesSetTheProbablePrimeVerdict) {
    const std::string Prime = NextPrime("100000000000000");
    const TBatchResult R = Batch({"--bases", "5", Prime});
    EXPECT_EQ(R.Code, BatchComplete);
    EXPECT_NE(R.Out.find(" 15 chiffres - Probablement premier (fpp-5)"), std::string::npos);
}

// The failing number comes first: the next one is still factored, and its success does not bring
// the exit code back to BatchComplete.
TEST(BatchTest, FailedEngineGivesExitCodeOne) {
    const TBatchResult R = Batch({Hard, "10000000019"});
    EXPECT_EQ(R.Code, BatchEngineFailed);
    EXPECT_EQ(CountOf(R.Out, " Echec (ou abandon) de la factorisation"), 1);
    EXPECT_EQ(CountOf(R.Out, " FACTORISATION (Rho-méthode de Pollard)"), 2);
}

TEST(BatchTest, HelpIsFrench) {
    for (const char* Help : {"--help", "-h"}) {
        SCOPED_TRACE(Help);
        // "abc" would be refused as a number, but the help ends the run before any number is
        // checked, so the code is BatchComplete and Err is empty.
        const TBatchResult R = Batch({Help, "abc"});
        EXPECT_EQ(R.Code, BatchComplete);
        EXPECT_EQ(R.Out.rfind("Usage : kvt-batch [options] [nombre ...]\n", 0), 0u);
        EXPECT_NE(R.Out.find("  --bound L      limite supérieure de la rho-méthode : 1024, 2048, "
                             "4096\n                 ou 8192 (1024 par défaut)"),
                  std::string::npos)
            << R.Out;
        EXPECT_NE(R.Out.find("  -h, --help     affiche cette aide\n"), std::string::npos);
        EXPECT_EQ(R.Err, "");
    }
}

// The help says which numbers are taken; the smallest of them, with fewer
// than three digits, is factored.
TEST(BatchTest, HelpTellsTheRangeThatIsTaken) {
    const std::string Usage = BatchUsage();
    EXPECT_NE(Usage.find("un entier au moins égal à 3, de 50 chiffres au plus"), std::string::npos);
    const TBatchResult R = Batch({"3", "12"});
    EXPECT_EQ(R.Code, BatchComplete);
    // The word is singular for one digit, "1 chiffre", and plural from two on.
    EXPECT_NE(R.Out.find(" N = 3\n 1 chiffre - Premier\n"), std::string::npos) << R.Out;
    EXPECT_NE(R.Out.find(" N = 12\n 2 chiffres - Composé\n"), std::string::npos) << R.Out;
}

// The option comes after a good number and still wins: the version line is the whole output.
TEST(BatchTest, VersionNamesTheProgramAndStopsBeforeAnyNumber) {
    const TBatchResult R = Batch({Example, "--version"});
    EXPECT_EQ(R.Code, BatchComplete);
    EXPECT_EQ(R.Out, "kvt-batch (KVT 50) " KVT_PROJECT_VERSION "\n");
    EXPECT_EQ(R.Err, "");
    EXPECT_NE(BatchUsage().find("--version"), std::string::npos);
}

// The program itself, through the shell.
TBatchResult RunProgram(const std::string& Arguments) {
    // A file of this run's own: other users and other runs of the suite
    // share the temporary folder.
    std::string ErrFile = ::testing::TempDir() + "kvt-batch-stderr-XXXXXX";
    // mkstemp creates the file and writes its real name over the XXXXXX in ErrFile, so the string
    // holds the final path from here on.
    const int ErrFd = mkstemp(ErrFile.data());
    EXPECT_GE(ErrFd, 0) << ErrFile;
    // Only the name is needed: the shell opens the file again for the redirection.
    close(ErrFd);
    // The paths are quoted but Arguments is not, so the shell splits it into words and a caller
    // can pass several. Standard input is /dev/null because the program reads numbers from it when
    // it gets none as arguments.
    const std::string Command =
        std::string("'") + KVT_BATCH_PATH + "' " + Arguments + " 2>'" + ErrFile + "' </dev/null";
    FILE* Pipe = popen(Command.c_str(), "r");
    std::string Out;
    char Buffer[4096];
    size_t Read;
    // Reads to the end before pclose, so the program can't block on a full pipe or lose its last
    // lines.
    while ((Read = fread(Buffer, 1, sizeof Buffer, Pipe)) > 0) {
        Out.append(Buffer, Read);
    }
    // Waits for the program to end, which is why the error file is read only after this: by then
    // it is complete.
    const int Status = pclose(Pipe);
    std::string Err;
    if (FILE* File = fopen(ErrFile.c_str(), "r")) {
        while ((Read = fread(Buffer, 1, sizeof Buffer, File)) > 0) {
            Err.append(Buffer, Read);
        }
        fclose(File);
    }
    unlink(ErrFile.c_str());
    // -1 stands for a program that did not exit by itself, such as one ended by a signal; it can't
    // be mistaken for an exit code, which is never negative.
    return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, Out, Err};
}

// The exit codes are written as plain numbers because scripts see these values: 0 for a complete
// run, 1 for an engine that failed, 2 for a bad argument.
TEST(BatchProgramTest, ReportsAndExitCodes) {
    const TBatchResult Good = RunProgram(Example);
    EXPECT_EQ(Good.Code, 0);
    EXPECT_NE(Good.Out.find(" P = 1 000 000 007\n 10 chiffres - Premier\n"), std::string::npos);

    const TBatchResult Bad = RunProgram("xyz 10000000019");
    EXPECT_EQ(Bad.Code, 2);
    EXPECT_NE(Bad.Err.find("« xyz »"), std::string::npos);
    EXPECT_NE(Bad.Out.find(" N = 10 000 000 019"), std::string::npos);

    EXPECT_EQ(RunProgram("--bound 2048 " + Hard).Code, 1);

    const TBatchResult Long =
        RunProgram(std::string(AmvMaxTextLength, '0').insert(0, "3 ") + "15 10000000019");
    EXPECT_EQ(Long.Code, 2);
    EXPECT_NE(Long.Err.find("plus de 65520 caractères"), std::string::npos);
    EXPECT_NE(Long.Out.find(" N = 10 000 000 019"), std::string::npos);
}

}  // namespace
