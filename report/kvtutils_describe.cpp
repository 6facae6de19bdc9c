// SPDX-License-Identifier: GPL-3.0-or-later
// Descriptions of numbers and their primality verdicts.
#include <algorithm>
#include <string>

#include "arith/primes.h"
#include "report/kvtutils.h"

uint16_t BaseCount = 20;

namespace {

// " <digit count> chiffres - ", the start of the second description line.
std::string DigitCountText(const TNumber* X) {
    std::string text(1, ' ');
    text += std::to_string(NumDigitCount(X));
    text += " chiffres - ";
    return text;
}

// Below 65536 the table decides exactly; the line is written in plain digits.
bool DescribeSmallNumber(const TNumber* X, const std::string& Label, TEditor& Memo) {
    std::string digits;
    NumToStr(X, 0, digits);
    Memo.AddLine(" " + Label + " " + digits);

    const bool prime = IsSmallPrime(X);
    std::string line = NumCompareWord(X, 10) < 0 ? std::string(" 1 chiffre - ") : DigitCountText(X);
    line += prime ? "Premier" : "Composé";
    Memo.AddLine(line);
    return prime;
}

// From 65536 up the strong tests decide; a number below 2^34 that passes
// them all is certainly prime, a larger one only probably.
bool DescribeLargeNumber(const TNumber* X, const std::string& Label, TEditor& Memo) {
    THourglass hourglass;

    std::string grouped;
    NumToStr(X, 3, grouped);
    Memo.AddLine(" " + Label + " " + grouped);

    std::string line = DigitCountText(X);
    const bool prime = IsProbablePrime(X);
    if (!prime) {
        line += "Composé";
    } else if (NumBitLength(X) < 35) {
        line += "Premier";
    } else {
        line += "Probablement premier (fpp-";
        line += std::to_string(BaseCount);
        line += ")";
    }
    Memo.AddLine(line);
    return prime;
}

}  // namespace

uint16_t LeastTableDivisor(const TNumber* X) {
    const auto Divisor = std::find_if(PrimeTable.begin(), PrimeTable.end(),
                                      [X](uint16_t p) { return NumModWord(X, p) == 0; });
    return Divisor != PrimeTable.end() ? *Divisor : 0;
}

std::string ReportDigits(const TNumber* X) {
    std::string Text;
    NumToStr(X, NumHalfCount(X) <= 1 ? 0 : 3, Text);
    return Text;
}

bool DescribeNumber(const TNumber* X, const std::string& Label, TEditor& Memo) {
    if (NumCompareWord(X, 1) <= 0) {
        return true;
    }
    if (NumHalfCount(X) <= 1) {
        return DescribeSmallNumber(X, Label, Memo);
    }
    return DescribeLargeNumber(X, Label, Memo);
}

bool IsProbablePrime(const TNumber* X) {
    if (const uint16_t Divisor = LeastTableDivisor(X)) {
        return NumCompareWord(X, Divisor) == 0;
    }
    // The count is clamped so that a stray setting never reads past the table.
    const int bases = std::min<int>(BaseCount, PrimeCount);
    for (int i = 0; i < bases; ++i) {
        if (!NumStrongTest(X, PrimeTable[i])) {
            return false;
        }
    }
    return true;
}

bool HasSmallPrimeFactor(const TNumber* X) {
    return LeastTableDivisor(X) != 0;
}

bool IsSmallPrime(const TNumber* X) {
    const uint16_t Divisor = LeastTableDivisor(X);
    return Divisor != 0 && NumCompareWord(X, Divisor) == 0;
}
