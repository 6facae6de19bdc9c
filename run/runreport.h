// SPDX-License-Identifier: GPL-3.0-or-later
// The blocks that every factorisation report shares: what it writes before
// its method (N described, the primes below 65537 divided out with the
// residual value, a perfect power with its root) and its closing lines. The
// values of the report are named by letters.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "arith/amv.h"
#include "report/editor.h"
#include "report/kvtutils.h"

// The letter of the L-th value of a report, from 1: N, P, Q, R, S, T, then
// U, V, W, Y, Z, A ... M (O, I and X left out, which read as 0, 1 and the
// product's x); past them, the letters again followed by 2, 3, ...
std::string ReportLetter(int L);
// "P =", the label of a value's description.
std::string ReportLabel(int L);

// A report line made of its pieces, joined by appending (GCC 12 warns
// falsely, -Wrestrict, on chains of + that start with a literal).
std::string JoinedLine(std::initializer_list<std::string_view> Pieces);

struct TReportOpening {
    // True when nothing is left for a method: N is prime, or the small
    // primes leave 1 or a prime, or the root is prime.
    bool Settled = false;
    // The letter of the value left in Work (1 = N).
    int Letter = 1;
    // Work is the root of this power of what the small primes left (1:
    // none).
    uint16_t Power = 1;
    // The primes below 65537 divided out of N, increasing, with exponents.
    std::vector<TSmallFactor> SmallPrimes;
};

// Writes the blocks after the title for the value in Work (a copy of N),
// which is left holding what a method is to factor (or 1, or a prime when
// Settled). Root is scratch, 0 again afterwards.
TReportOpening WriteReportOpening(PNumber Work, PNumber Root, TEditor& Memo);

// The closing lines: an empty line, the duration of the factorisation or
// the failure line, the separator.
void WriteReportClosing(bool Success, int32_t Duration, TEditor& Memo);

// "0 s", "59 s", "1 mn 00 s", "62 mn 05 s".
std::string FormatDuration(int32_t Ms);
