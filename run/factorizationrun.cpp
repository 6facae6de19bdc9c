// SPDX-License-Identifier: GPL-3.0-or-later
// The factorisation run: title, description of N, small primes, perfect
// power, the engine's two factors and the closing block.
#include "run/factorizationrun.h"

#include <exception>

#include "report/kvtutils.h"
#include "run/runreport.h"

namespace {

// Every line of the report from the description of N up to (not including)
// the closing block. Returns false when the engine found no factor.
bool WriteReport(const TRunNumbers& Numbers, TEditor& Memo, TFactorEngine& Engine,
                 int32_t& Duration) {
    PNumber Work = Numbers.WorkValue;
    const TReportOpening Opening = WriteReportOpening(Work, Numbers.FactorP, Memo);
    if (Opening.Settled) {
        return true;
    }
    const int L = Opening.Letter;

    Engine.Factorize(Work, Numbers.FactorP, Numbers.FactorQ, Duration);

    if (NumIsZero(Numbers.FactorP)) {
        return false;
    }

    if (NumCompare(Numbers.FactorP, Numbers.FactorQ) > 0) {
        NumSwap(Numbers.FactorP, Numbers.FactorQ);
    }
    Memo.AddLine("");
    Memo.AddLine(
        JoinedLine({" ", ReportLetter(L), " = ", ReportLetter(L + 1), " x ", ReportLetter(L + 2)}));
    Memo.AddLine(" ~~~~~~~~~");
    DescribeNumber(Numbers.FactorP, ReportLabel(L + 1), Memo);
    Memo.AddLine("");
    DescribeNumber(Numbers.FactorQ, ReportLabel(L + 2), Memo);
    return true;
}

}  // namespace

const char* RunTitle(TFactorMethod Method) {
    switch (Method) {
        case fmQS:
            return "FACTORISATION (Crible quadratique)";
        case fmSIQS:
            return "FACTORISATION (Crible quadratique multipolynôme)";
        case fmComplete:
            return "FACTORISATION COMPLETE";
        case fmRho:
            break;
    }
    return "FACTORISATION (Rho-méthode de Pollard)";
}

bool BeginRun(TFactorMethod Method, const TRunNumbers& Numbers, TEditor& Memo, TRunHost& Host) {
    if (Memo.LineCount() > EditorCapacity && !Host.ConfirmClearEditor()) {
        return false;
    }
    NumCopy(Numbers.NValue, Numbers.WorkValue);
    NumSetWord(0, Numbers.FactorP);
    NumSetWord(0, Numbers.FactorQ);
    AddTitle(RunTitle(Method), Memo);
    return true;
}

void EndRun(bool Success, int32_t Duration, const TRunNumbers& Numbers, TEditor& Memo,
            TRunHost& Host) {
    NumSetWord(0, Numbers.WorkValue);
    WriteReportClosing(Success, Duration, Memo);
    Host.UpdateCommands();
}

TRunOutcome RunFactorization(TFactorMethod Method, const TRunNumbers& Numbers, TEditor& Memo,
                             TFactorEngine& Engine, TRunHost& Host) {
    if (!BeginRun(Method, Numbers, Memo, Host)) {
        return TRunOutcome::Cancelled;
    }

    int32_t Duration = 0;
    bool Success;
    try {
        Success = WriteReport(Numbers, Memo, Engine, Duration);
    } catch (...) {
        // An interrupted run is reported as a failure, never with a duration
        // as if it had completed; the error itself goes on to the caller.
        EndRun(false, Duration, Numbers, Memo, Host);
        throw;
    }

    EndRun(Success, Duration, Numbers, Memo, Host);
    return Success ? TRunOutcome::Complete : TRunOutcome::Failed;
}
