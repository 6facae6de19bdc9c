// The factorisation run: title, description of N, small primes, perfect
// power, the engine's two factors and the closing block.
#include "run/factorizationrun.h"

#include <exception>
#include <initializer_list>
#include <string_view>

#include "report/kvtutils.h"

namespace {

// Letters that name the values of the report; index 1 is N.
constexpr char FactorLetters[] = {'N', 'P', 'Q', 'R', 'S', 'T'};

std::string Letter(int L) {
    return std::string(1, FactorLetters[L - 1]);
}

std::string Label(int L) {
    return Letter(L) + " =";
}

// A report line made of its pieces, joined by appending (GCC 12 warns
// falsely, -Wrestrict, on chains of + that start with a literal).
std::string Joined(std::initializer_list<std::string_view> Pieces) {
    std::string Line;
    for (std::string_view Piece : Pieces) {
        Line.append(Piece);
    }
    return Line;
}

// Every line of the report from the description of N up to (not including)
// the closing block. Returns false when the engine found no factor.
bool WriteReport(const TRunNumbers& Numbers, TEditor& Memo, TFactorEngine& Engine,
                 int32_t& Duration) {
    PNumber Work = Numbers.WorkValue;
    int L = 1;

    if (DescribeNumber(Work, Label(L), Memo)) {
        return true;
    }

    if (EliminateSmallPrimes(Work, Memo)) {
        if (NumIsOne(Work)) {
            return true;
        }
        ++L;
        Memo.AddLine("");
        Memo.AddLine(" Valeur résiduelle");
        Memo.AddLine(" ~~~~~~~~~~~~~~~~~");
        if (DescribeNumber(Work, Label(L), Memo)) {
            return true;
        }
    }

    const uint16_t K = PerfectPowerExponent(Work);
    if (K >= 2) {
        Memo.AddLine("");
        Memo.AddLine(Joined({" ", Letter(L), " = ", Letter(L + 1), "^", std::to_string(K)}));
        Memo.AddLine(" ~~~~~~~");
        ++L;
        IntegerRoot(Work, Numbers.FactorP, K);
        NumCopy(Numbers.FactorP, Work);
        NumSetWord(0, Numbers.FactorP);
        if (DescribeNumber(Work, Label(L), Memo)) {
            return true;
        }
    }

    Engine.Factorize(Work, Numbers.FactorP, Numbers.FactorQ, Duration);

    if (NumIsZero(Numbers.FactorP)) {
        return false;
    }

    if (NumCompare(Numbers.FactorP, Numbers.FactorQ) > 0) {
        NumSwap(Numbers.FactorP, Numbers.FactorQ);
    }
    Memo.AddLine("");
    Memo.AddLine(Joined({" ", Letter(L), " = ", Letter(L + 1), " x ", Letter(L + 2)}));
    Memo.AddLine(" ~~~~~~~~~");
    DescribeNumber(Numbers.FactorP, Label(L + 1), Memo);
    Memo.AddLine("");
    DescribeNumber(Numbers.FactorQ, Label(L + 2), Memo);
    return true;
}

enum class TClosing { Duration, Failure };

void WriteClosing(TClosing Closing, int32_t Duration, const TRunNumbers& Numbers, TEditor& Memo,
                  TRunHost& Host) {
    NumSetWord(0, Numbers.WorkValue);
    Memo.AddLine("");
    if (Closing == TClosing::Duration) {
        Memo.AddLine(" Durée de la factorisation : " + FormatDuration(Duration));
    } else {
        Memo.AddLine(" Echec (ou abandon) de la factorisation");
    }
    AddSeparator(Memo);
    Host.UpdateCommands();
}

}  // namespace

TRunOutcome RunFactorization(TFactorMethod Method, const TRunNumbers& Numbers, TEditor& Memo,
                             TFactorEngine& Engine, TRunHost& Host) {
    if (Memo.LineCount() > EditorCapacity && !Host.ConfirmClearEditor()) {
        return TRunOutcome::Cancelled;
    }

    int32_t Duration = 0;
    NumCopy(Numbers.NValue, Numbers.WorkValue);
    NumSetWord(0, Numbers.FactorP);
    NumSetWord(0, Numbers.FactorQ);

    AddTitle(Method == fmQS ? "FACTORISATION (Crible quadratique)"
                            : "FACTORISATION (Rho-méthode de Pollard)",
             Memo);

    bool Success;
    try {
        Success = WriteReport(Numbers, Memo, Engine, Duration);
    } catch (...) {
        // An interrupted run is reported as a failure, never with a duration
        // as if it had completed; the error itself goes on to the caller.
        WriteClosing(TClosing::Failure, Duration, Numbers, Memo, Host);
        throw;
    }

    WriteClosing(Success ? TClosing::Duration : TClosing::Failure, Duration, Numbers, Memo, Host);
    return Success ? TRunOutcome::Complete : TRunOutcome::Failed;
}

std::string FormatDuration(int32_t Ms) {
    int64_t S = Ms / 1000;
    if (S < 0) {
        S = -S;
    }
    const int64_t Sec = S % 60;
    std::string Text = std::to_string(Sec) + " s";
    const int64_t M = S / 60;
    if (M > 0) {
        if (Sec < 10) {
            Text = "0" + Text;
        }
        Text = std::to_string(M) + " mn " + Text;
    }
    return Text;
}
