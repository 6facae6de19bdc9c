// SPDX-License-Identifier: GPL-3.0-or-later
// The factorisation run: the titled report of one factorisation of N,
// written into an editor, with the engine's two factors and the duration.
// Toolkit-free, so that the main window and kvt-batch share it.
#pragma once

#include <cstdint>
#include <string>

#include "arith/amv.h"
#include "engine/factorengine.h"
#include "report/editor.h"
#include "run/runreport.h"

// The methods of the runs: one split by Pollard's rho method, the
// quadratic sieve or the multiple-polynomial sieve, or the complete
// factorisation (run/completerun.h).
enum TFactorMethod : uint16_t { fmRho = 0, fmQS = 1, fmComplete = 2, fmSIQS = 3 };

// The title of a run's report.
const char* RunTitle(TFactorMethod Method);

// The most decimal digits of a number that the program factorises.
constexpr int MaxFactorDigits = 50;

// The editor's line count above which a new report first asks to clear it.
constexpr int EditorCapacity = 384;

// What the run needs from the window that starts it.
class TRunHost {
public:
    virtual ~TRunHost() = default;
    // Asks to clear an over-full editor; true when it has been cleared.
    virtual bool ConfirmClearEditor() = 0;
    // Brings the enabled state of the commands up to date.
    virtual void UpdateCommands() = 0;
};

// The numbers of the main window that the run works on.
struct TRunNumbers {
    PNumber NValue;     // N, read only
    PNumber WorkValue;  // working value, 0 after the run
    PNumber FactorP;    // smaller factor after a successful run, else 0
    PNumber FactorQ;    // larger factor after a successful run, else 0
};

enum class TRunOutcome {
    Cancelled,  // the editor was over-full and the user kept it
    Complete,   // N fully reported: a prime verdict or two factors
    Failed,     // the engine found no factor or was abandoned
};

// The start that every run shares: false when the editor is over-full and
// the user keeps it (nothing done); else N copied into the working value,
// the factors 0 and the title of Method's report written.
bool BeginRun(TFactorMethod Method, const TRunNumbers& Numbers, TEditor& Memo, TRunHost& Host);
// The end that every run shares: the working value 0 again, the closing
// lines (the duration, or the failure), the commands brought up to date.
void EndRun(bool Success, int32_t Duration, const TRunNumbers& Numbers, TEditor& Memo,
            TRunHost& Host);

// Writes the whole report into Memo. An error raised on the way still gets
// the closing block, then goes on to the caller.
TRunOutcome RunFactorization(TFactorMethod Method, const TRunNumbers& Numbers, TEditor& Memo,
                             TFactorEngine& Engine, TRunHost& Host);
