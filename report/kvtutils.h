// SPDX-License-Identifier: GPL-3.0-or-later
// Unit Kvtutils: the number report (descriptions, verdicts, small primes,
// perfect powers) and the editor's framing lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "arith/amv.h"
#include "report/editor.h"

// Number of strong-test bases (5, 10, 20 or 50), the first entries of
// PrimeTable; shown in the verdict "Probablement premier (fpp-k)".
extern uint16_t BaseCount;

bool DescribeNumber(const TNumber* X, const std::string& Label, TEditor& Memo);
// X as the report writes it: plain digits below 65536, groups of three
// digits from 65536 on.
std::string ReportDigits(const TNumber* X);
bool IsProbablePrime(const TNumber* X);
bool HasSmallPrimeFactor(const TNumber* X);
bool IsSmallPrime(const TNumber* X);
// The least prime of PrimeTable that divides X, or 0 when none does.
uint16_t LeastTableDivisor(const TNumber* X);
void AddSeparator(TEditor& Memo);
void AddTitle(const std::string& Title, TEditor& Memo);

bool EliminateSmallPrimes(PNumber X, TEditor& Memo);
// The same, and each prime divided out, with its exponent, appended to
// Found in increasing order.
struct TSmallFactor {
    uint16_t Prime;
    uint16_t Exponent;
};
bool EliminateSmallPrimes(PNumber X, TEditor& Memo, std::vector<TSmallFactor>& Found);
uint16_t PerfectPowerExponent(const TNumber* X);
void IntegerRoot(const TNumber* X, PNumber Root, uint16_t K);

// Hourglass pointer. The application installs the two hooks (an override
// cursor); without them both calls do nothing.
void ShowHourglass();
void RestoreCursor();
void SetCursorHooks(std::function<void()> Show, std::function<void()> Restore);

// Shows the hourglass for the length of a scope, restoring the pointer on
// every way out.
class THourglass {
public:
    THourglass() { ShowHourglass(); }
    ~THourglass() { RestoreCursor(); }
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;
};
