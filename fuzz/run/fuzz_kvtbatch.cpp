// SPDX-License-Identifier: GPL-3.0-or-later
// kvt-batch's arguments and standard input. Whatever they are, the run
// ends with one of its documented exit codes (0 all reported, 1 a
// factorisation failed, 2 an argument refused): a refused option stops it
// with its message, --help prints the help alone and --version the version
// alone, every number that the documented rules take gets its report and
// every other one its message, and the reports are the editor's lines, each
// beginning with a blank.
//
// Input: the first byte gives the number of arguments (0 to 7), each ends
// with a zero byte, and the rest is the standard input. Inputs with a long
// number are skipped: the engines' time is not what is tested here.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "arith/amv.h"
#include "fuzz/fuzz_check.h"
#include "run/kvtbatch.h"
#include "tests/text_util.h"

namespace {

constexpr size_t MostDigits = 20;
constexpr size_t MostNumbers = 4;

const char* const Reasons[] = {
    "ce n'est pas un nombre entier écrit en chiffres décimaux",
    "le nombre a plus de 50 chiffres",
    "le nombre est écrit sur plus de 65520 caractères",
    "le nombre est inférieur à 3",
};

size_t SignificantDigits(const std::string& Token) {
    size_t Count = 0;
    for (const char C : Token) {
        if (C >= '0' && C <= '9' && (Count > 0 || C != '0')) {
            ++Count;
        }
    }
    return Count;
}

// The documented rules for a number: decimal digits and blanks, at least
// 3, at most 50 significant digits, a text the decimal parser takes.
bool Acceptable(const std::string& Text) {
    if (Text.find_first_not_of("0123456789 ") != std::string::npos ||
        Text.find_first_of("0123456789") == std::string::npos || Text.size() > AmvMaxTextLength) {
        return false;
    }
    std::string Digits;
    for (const char C : Text) {
        if (C != ' ' && (!Digits.empty() || C != '0')) {
            Digits.push_back(C);
        }
    }
    return Digits.size() <= 50 && (Digits.size() > 1 || (Digits.size() == 1 && Digits[0] >= '3'));
}

std::vector<std::string> InputNumbers(const std::string& Input) {
    std::vector<std::string> Numbers;
    for (const std::string& Line : SplitLines(Input)) {
        const size_t First = Line.find_first_not_of(" \t\r\n");
        if (First != std::string::npos) {
            Numbers.push_back(Line.substr(First, Line.find_last_not_of(" \t\r\n") - First + 1));
        }
    }
    return Numbers;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    AmvInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0) {
        return 0;
    }
    const char* Text = reinterpret_cast<const char*>(Data);
    size_t At = 1;
    std::vector<std::string> Args;
    for (int i = 0; i < Data[0] % 8 && At < Size; ++i) {
        size_t End = At;
        while (End < Size && Data[End] != 0) {
            ++End;
        }
        Args.emplace_back(Text + At, End - At);
        At = End + 1;
    }
    const std::string Input = At < Size ? std::string(Text + At, Size - At) : std::string();

    TBatchOptions Options;
    std::string Error;
    const bool Parsed = ParseBatchOptions(Args, Options, Error);
    const std::vector<std::string> Numbers =
        Options.Numbers.empty() ? InputNumbers(Input) : Options.Numbers;
    size_t Numeric = 0;
    for (const std::string& Token : Numbers) {
        if (SignificantDigits(Token) > MostDigits) {
            return -1;
        }
        Numeric += SignificantDigits(Token) > 0 ? 1 : 0;
    }
    if (Numeric > MostNumbers) {
        return -1;
    }

    std::istringstream In(Input);
    std::ostringstream OutStream;
    std::ostringstream ErrStream;
    const int Code = RunBatch(Args, In, OutStream, ErrStream);
    const std::string Out = OutStream.str();
    const std::string Err = ErrStream.str();

    if (!Parsed) {
        FUZZ_CHECK(Code == BatchBadArgument && Out.empty(), "a refused option stops the run");
        FUZZ_CHECK(Err == "kvt-batch : " + Error + "\nEssayez « kvt-batch --help ».\n",
                   "the option's message");
        return 0;
    }
    if (Options.Help) {
        FUZZ_CHECK(Code == BatchComplete && Out == BatchUsage() && Err.empty(), "the help alone");
        return 0;
    }
    if (Options.Version) {
        FUZZ_CHECK(Code == BatchComplete && Out == BatchVersion() && Err.empty(),
                   "the version alone");
        return 0;
    }

    size_t Accepted = 0;
    for (const std::string& Number : Numbers) {
        const bool Taken = Acceptable(Number);
        FUZZ_CHECK(Taken == CheckBatchNumber(Number).empty(), "the check of a number");
        Accepted += Taken ? 1 : 0;
        if (Taken) {
            TNumberHolder X;
            NumFromStr(Number, X);
            FUZZ_CHECK(NumCompareWord(X, 3) >= 0 && NumDigitCount(X) <= 50, "a number in range");
        }
    }
    const size_t Refused = Numbers.size() - Accepted;
    // Each report's title: " FACTORISATION (method)", or the complete
    // factorisation's " FACTORISATION COMPLETE".
    FUZZ_CHECK(size_t(CountOf(Out, "\n FACTORISATION ")) == Accepted,
               "one report for each number taken");
    FUZZ_CHECK(SplitLines(Err).size() == Refused, "one message for each number refused");
    const bool Failed = CountOf(Out, " Echec (ou abandon) de la factorisation") > 0;
    const int Expected = Refused > 0 ? BatchBadArgument
                         : Failed    ? BatchEngineFailed
                                     : BatchComplete;
    FUZZ_CHECK(Code == Expected, "the exit code");
    for (const std::string& Line : SplitLines(Out)) {
        FUZZ_CHECK(Line.empty() || Line[0] == ' ', "report lines begin with a blank");
    }
    for (const std::string& Line : SplitLines(Err)) {
        FUZZ_CHECK(Line.rfind("kvt-batch : « ", 0) == 0, "messages name the program");
        bool Reasoned = false;
        for (const char* Reason : Reasons) {
            const std::string End = std::string(" ignoré : ") + Reason + ".";
            Reasoned = Reasoned || (Line.size() >= End.size() &&
                                    Line.compare(Line.size() - End.size(), End.size(), End) == 0);
        }
        FUZZ_CHECK(Reasoned, "a refused number's reason");
    }
    return 0;
}
