// SPDX-License-Identifier: GPL-3.0-or-later
// Trial division by every prime of the table, with its report lines.
#include <string>

#include "arith/primes.h"
#include "report/kvtutils.h"

namespace {

const char* const EliminationHeading = " Elimination des facteurs premiers inférieurs à 65537";
// A blank and one tilde under each of the heading's 52 characters.
const std::string EliminationUnderline = " " + std::string(52, '~');

}  // namespace

bool EliminateSmallPrimes(PNumber X, TEditor& Memo) {
    std::vector<TSmallFactor> Found;
    return EliminateSmallPrimes(X, Memo, Found);
}

bool EliminateSmallPrimes(PNumber X, TEditor& Memo, std::vector<TSmallFactor>& Found) {
    // Every prime divides zero without end; there is nothing to report.
    if (NumIsZero(X)) {
        return false;
    }
    TNumberHolder S;
    Memo.AddLine("");

    bool found = false;
    for (const uint16_t p : PrimeTable) {
        if (NumIsOne(X)) {
            break;
        }
        // S takes the quotients; X follows it only while p divides exactly,
        // so the last, inexact division never reaches X.
        NumCopy(X, S);
        uint16_t e = 0;
        while (NumDivWord(S, p) == 0) {
            ++e;
            NumCopy(S, X);
        }
        if (e == 0) {
            continue;
        }
        if (!found) {
            Memo.AddLine(EliminationHeading);
            Memo.AddLine(EliminationUnderline);
            found = true;
        }
        std::string line(1, ' ');
        line += std::to_string(p);
        if (e >= 2) {
            line += '^';
            line += std::to_string(e);
        }
        Memo.AddLine(line);
        Found.push_back({p, e});
    }

    if (!found) {
        Memo.DeleteLastLine();  // the empty line written above
    }
    return found;
}
