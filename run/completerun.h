// SPDX-License-Identifier: GPL-3.0-or-later
// The run of a complete factorisation: the same opening as every run (title,
// N, the small primes, a perfect power), then every split as it is made,
// and the whole factorisation of N on one line, wrapped as needed, with the
// total duration. Toolkit-free: the main window and kvt-batch share it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "run/completeengine.h"
#include "run/factorizationrun.h"

// Whoever splits the values of a complete run: its window, or the complete
// engine on a host that shows nothing.
class TCompleteFactorizer {
public:
    virtual ~TCompleteFactorizer() = default;
    // As TCompleteEngine::Run, behind the window's start when there is one:
    // Aborted also when the run was cancelled before it started. Returns
    // when the window has been closed.
    virtual TEngineOutcome FactorizeCompletely(TFactorList& Factors, TSplitJournal& Journal,
                                               int32_t& Duration) = 0;
};

// Writes the whole report into Memo. N's factors are the small primes and
// the entries of the factor list; when some are left composite (the run
// abandoned, an error, or a value that no method split) the report says so
// and names what is left. An error raised on the way still gets the end
// of the report, then goes on to the caller. FactorP and FactorQ are 0
// afterwards.
TRunOutcome RunCompleteFactorization(const TRunNumbers& Numbers, TEditor& Memo,
                                     TCompleteFactorizer& Factorizer, TRunHost& Host);

// The lines of a product " N = a x b x ...": as many terms on a line as fit
// in the report's width (76 characters, the separator's), the next lines
// beginning with " x " under the "=".
std::vector<std::string> ProductLines(const std::string& Head,
                                      const std::vector<std::string>& Terms);

// The name of a method in the report.
const char* SplitMethodName(TSplitMethod Method);
