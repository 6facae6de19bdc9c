// SPDX-License-Identifier: GPL-3.0-or-later
// The blocks that every factorisation report shares, and its letters.
#include "run/runreport.h"

#include <array>

namespace {

// N first, then the letters of the report in their order.
constexpr std::array<char, 23> Letters = {'N', 'P', 'Q', 'R', 'S', 'T', 'U', 'V',
                                          'W', 'Y', 'Z', 'A', 'B', 'C', 'D', 'E',
                                          'F', 'G', 'H', 'J', 'K', 'L', 'M'};

}  // namespace

// L must be at least 1. For L = 24, Index is 23: 23 % 23 picks 'N' again and 23 / 23 + 1 adds the
// 2, giving "N2".
std::string ReportLetter(int L) {
    const auto Index = static_cast<size_t>(L - 1);
    std::string Name(1, Letters[Index % Letters.size()]);
    if (Index >= Letters.size()) {
        Name += std::to_string(Index / Letters.size() + 1);
    }
    return Name;
}

std::string ReportLabel(int L) {
    return ReportLetter(L) + " =";
}

std::string JoinedLine(std::initializer_list<std::string_view> Pieces) {
    std::string Line;
    for (std::string_view Piece : Pieces) {
        Line.append(Piece);
    }
    return Line;
}

TReportOpening WriteReportOpening(PNumber Work, PNumber Root, TEditor& Memo) {
    TReportOpening Opening;
    // A reference, so each ++L below also updates the letter that the caller receives.
    int& L = Opening.Letter;

    if (DescribeNumber(Work, ReportLabel(L), Memo)) {
        Opening.Settled = true;
        return Opening;
    }

    if (EliminateSmallPrimes(Work, Memo, Opening.SmallPrimes)) {
        // Tested before the letter moves on: when the small primes leave 1, there is no residual
        // value to name and Letter stays 1.
        if (NumIsOne(Work)) {
            Opening.Settled = true;
            return Opening;
        }
        ++L;
        Memo.AddLine("");
        Memo.AddLine(" Valeur résiduelle");
        Memo.AddLine(" ~~~~~~~~~~~~~~~~~");
        if (DescribeNumber(Work, ReportLabel(L), Memo)) {
            Opening.Settled = true;
            return Opening;
        }
    }

    const uint16_t K = PerfectPowerExponent(Work);
    if (K >= 2) {
        Memo.AddLine("");
        // Written before L moves on, as the line needs both letters: with L = 2 and K = 3 it reads
        // "P = Q^3".
        Memo.AddLine(
            JoinedLine({" ", ReportLetter(L), " = ", ReportLetter(L + 1), "^", std::to_string(K)}));
        Memo.AddLine(" ~~~~~~~");
        ++L;
        Opening.Power = K;
        IntegerRoot(Work, Root, K);
        // Work takes the root before Root is cleared, so the next description and the caller's
        // method both see the root.
        NumCopy(Root, Work);
        NumSetWord(0, Root);
        if (DescribeNumber(Work, ReportLabel(L), Memo)) {
            Opening.Settled = true;
            return Opening;
        }
    }
    return Opening;
}

void WriteReportClosing(bool Success, int32_t Duration, TEditor& Memo) {
    Memo.AddLine("");
    if (Success) {
        Memo.AddLine(" Durée de la factorisation : " + FormatDuration(Duration));
    } else {
        Memo.AddLine(" Echec (ou abandon) de la factorisation");
    }
    AddSeparator(Memo);
}

std::string FormatDuration(int32_t Ms) {
    // Dividing first brings the value well inside the range, so the negation cannot overflow.
    // Milliseconds are dropped: 59999 gives "59 s".
    int64_t S = Ms / 1000;
    if (S < 0) {
        S = -S;
    }
    const int64_t Sec = S % 60;
    std::string Text = std::to_string(Sec) + " s";
    const int64_t M = S / 60;
    if (M > 0) {
        // Seconds are padded only after minutes: 3725000 ms is 3725 s, hence "62 mn 05 s", while
        // 5000 ms stays "5 s".
        if (Sec < 10) {
            Text = "0" + Text;
        }
        Text = std::to_string(M) + " mn " + Text;
    }
    return Text;
}
