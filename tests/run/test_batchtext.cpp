// SPDX-License-Identifier: GPL-3.0-or-later
// A line of standard input read byte by byte in bounded memory gives the
// reason and the quotation that the whole line, its blanks at both ends
// left out, gives to CheckBatchNumber and BatchQuoted.
#include <gtest/gtest.h>

#include <string>

#include "run/batchtext.h"
#include "tests/test_names.h"

namespace {

// Feeds lines to TBatchInputLine one byte at a time and compares what it tells with what
// CheckBatchNumber and BatchQuoted say of the same line held whole. Trimmed gives that whole line
// without its outer blanks; Repeated and LineCases supply short lines and lines around and far
// beyond the longest text. The same object then reads a short line after Clear, which shows that
// nothing of the first one remains.
std::string Trimmed(const std::string& Line) {
    const char* Blank = " \t\r";
    const size_t First = Line.find_first_not_of(Blank);
    if (First == std::string::npos) {
        return "";
    }
    // Both ends are inclusive, hence the + 1: for " 21 " First is 1 and the last index 2, so the
    // length is 2.
    return Line.substr(First, Line.find_last_not_of(Blank) - First + 1);
}

struct TLineCase {
    const char* Name;
    std::string Line;
};

// Serves for characters of several bytes, which the count-and-char constructor of std::string
// cannot repeat.
std::string Repeated(const std::string& Part, size_t Times) {
    std::string Text;
    for (size_t i = 0; i < Times; ++i) {
        Text += Part;
    }
    return Text;
}

const size_t Longest = 65520;  // the longest number text

// LongestText is 65518 zeros and two digits, 65520 bytes in all; OneByteTooLong has one zero more.
const TLineCase LineCases[] = {
    {"Number", "  1 000 000 007\t\r"},
    {"Two", "2"},
    {"Letters", "abc"},
    {"LongestText", std::string(Longest - 2, '0') + "15"},
    {"OneByteTooLong", std::string(Longest - 1, '0') + "15"},
    {"LongestTextWithBlanksAround",
     " \t" + std::string(Longest - 2, '0') + "15" + std::string(100000, ' ') + "\r"},
    {"BlanksInsideMakeItTooLong", "1" + std::string(Longest, ' ') + "5"},
    {"ManyBlanksInsideBeyondWhatIsKept", "1" + std::string(3 * Longest, ' ') + "5"},
    {"ATabAmongManyBlanks",
     "1" + std::string(2 * Longest, ' ') + "\t" + std::string(Longest, ' ') + "5"},
    {"FiftyOneDigitsLong", std::string(Longest, '0') + std::string(51, '7')},
    {"LettersLong", std::string(Longest, '7') + "x"},
    {"CharactersAcrossTheEnds", Repeated("é", 40000) + Repeated("€", 30000)},
    {"ControlsAtTheEnds", "\x1B[2J" + std::string(Longest, '1') + "\xE2\x80\xAE"},
};

class BatchInputLineTest : public ::testing::TestWithParam<TLineCase> {};

TEST_P(BatchInputLineTest, TellsWhatTheWholeLineWould) {
    const std::string& Line = GetParam().Line;
    TBatchInputLine Input;
    Input.Clear();
    for (const char C : Line) {
        Input.Add(C);
    }
    const std::string Whole = Trimmed(Line);
    EXPECT_EQ(Input.Blank(), Whole.empty());
    EXPECT_EQ(Input.Reason(), CheckBatchNumber(Whole));
    EXPECT_EQ(Input.Quoted(), BatchQuoted(Whole));
    // A refused line may be longer than what is kept, so its text is not compared.
    if (Input.Reason().empty()) {
        EXPECT_EQ(Input.Text(), Whole);
    }
    // Cleared, it reads the next line afresh.
    Input.Clear();
    for (const char C : std::string(" 21 ")) {
        Input.Add(C);
    }
    EXPECT_EQ(Input.Reason(), "");
    EXPECT_EQ(Input.Text(), "21");
}

INSTANTIATE_TEST_SUITE_P(Lines, BatchInputLineTest, ::testing::ValuesIn(LineCases),
                         NameBy(&TLineCase::Name));

}  // namespace
