// SPDX-License-Identifier: GPL-3.0-or-later
// The report of a complete factorisation.
#include "run/completerun.h"

#include <exception>
#include <optional>

#include "report/kvtutils.h"

namespace {

constexpr size_t ReportWidth = 76;

// The characters of a UTF-8 text.
size_t CharacterCount(const std::string& Text) {
    size_t Count = 0;
    for (const char C : Text) {
        Count += (static_cast<unsigned char>(C) & 0xC0) != 0x80;
    }
    return Count;
}

// An empty line, the heading, and its underline: a space and a tilde under
// each of its other characters.
void AddUnderlined(const std::string& Heading, TEditor& Memo) {
    std::string Underline(CharacterCount(Heading), '~');
    Underline.front() = ' ';
    Memo.AddLine("");
    Memo.AddLine(Heading);
    Memo.AddLine(Underline);
}

// The report's letters for the values of the splits, and their lines.
class TReportJournal : public TSplitJournal {
public:
    // Value is the value given to the splits, named by the letter Letter.
    TReportJournal(TEditor& Memo, const TNumber* Value, int Letter) : FMemo(Memo), FNext(Letter) {
        Name(Value);
    }

    void ValueSplit(const TNumber* Value, const TNumber* P, const TNumber* Q, TSplitMethod Method,
                    int32_t Ms) override {
        const std::string Whole = Name(Value);
        const std::string First = Name(P);
        const std::string Second = Name(Q);
        AddHeading(JoinedLine({" ", Whole, " = ", First, " x ", Second}));
        DescribeNumber(P, First + " =", FMemo);
        FMemo.AddLine("");
        DescribeNumber(Q, Second + " =", FMemo);
        AddMethod(Method, Ms);
    }

    void PowerFound(const TNumber* Value, const TNumber* Root, uint16_t K, int32_t Ms) override {
        const std::string Whole = Name(Value);
        const std::string Base = Name(Root);
        AddHeading(JoinedLine({" ", Whole, " = ", Base, "^", std::to_string(K)}));
        DescribeNumber(Root, Base + " =", FMemo);
        AddMethod(TSplitMethod::Power, Ms);
    }

    // The letter of a value already named, or the next letter.
    std::string Name(const TNumber* Value) {
        for (const auto& [Named, Letter] : FNames) {
            if (NumCompare(&Named, Value) == 0) {
                return ReportLetter(Letter);
            }
        }
        TNumber Copy{};
        NumCopy(Value, &Copy);
        FNames.emplace_back(Copy, FNext);
        return ReportLetter(FNext++);
    }

private:
    void AddHeading(const std::string& Line) { AddUnderlined(Line, FMemo); }

    void AddMethod(TSplitMethod Method, int32_t Ms) {
        FMemo.AddLine("");
        FMemo.AddLine(JoinedLine(
            {" Méthode : ", SplitMethodName(Method), " - Durée : ", FormatDuration(Ms)}));
    }

    TEditor& FMemo;
    int FNext;
    std::vector<std::pair<TNumber, int>> FNames;
};

// A factor of the result line: its digits in the report's style, and its
// exponent.
std::string Term(const std::string& Base, uint32_t Exponent) {
    return Exponent > 1 ? Base + "^" + std::to_string(Exponent) : Base;
}

// The whole factorisation of N: the small primes, then the primes of the
// list, both increasing, then what is left composite under its letter,
// described below.
void WriteResult(const std::vector<TSmallFactor>& SmallPrimes, const TFactorList& Factors,
                 TReportJournal& Journal, TEditor& Memo) {
    std::vector<std::string> Terms;
    for (const TSmallFactor& F : SmallPrimes) {
        Terms.push_back(Term(std::to_string(F.Prime), F.Exponent));
    }
    std::vector<const TFactorEntry*> Left;
    for (const TFactorEntry* Entry : Factors.Ascending()) {
        if (Entry->Kind == TFactorKind::Prime) {
            Terms.push_back(Term(ReportDigits(&Entry->Value), Entry->Exponent));
        } else {
            Left.push_back(Entry);
        }
    }
    for (const TFactorEntry* Entry : Left) {
        Terms.push_back(Term(Journal.Name(&Entry->Value), Entry->Exponent));
    }

    AddUnderlined(
        Left.empty() ? " Décomposition en facteurs premiers" : " Décomposition incomplète", Memo);
    if (Terms == std::vector<std::string>{ReportLetter(1)}) {
        // Nothing found: N is all that is left, not N = N.
        Memo.AddLine(" Aucun facteur trouvé");
    } else {
        for (const std::string& Line : ProductLines(" N = ", Terms)) {
            Memo.AddLine(Line);
        }
    }
    if (Left.empty()) {
        return;
    }
    AddUnderlined(" Reste à factoriser", Memo);
    for (size_t I = 0; I < Left.size(); ++I) {
        if (I > 0) {
            Memo.AddLine("");
        }
        DescribeNumber(&Left[I]->Value, Journal.Name(&Left[I]->Value) + " =", Memo);
    }
}

}  // namespace

const char* SplitMethodName(TSplitMethod Method) {
    switch (Method) {
        case TSplitMethod::Rho:
            return "Rho-méthode de Pollard";
        case TSplitMethod::QS:
            return "Crible quadratique";
        case TSplitMethod::SIQS:
            return "Crible quadratique multipolynôme";
        case TSplitMethod::CommonFactor:
            return "Facteur commun (PGCD)";
        case TSplitMethod::Power:
            return "Puissance parfaite";
    }
    return "";
}

std::vector<std::string> ProductLines(const std::string& Head,
                                      const std::vector<std::string>& Terms) {
    std::vector<std::string> Lines;
    if (Terms.empty()) {
        return Lines;
    }
    // The continuation's " x " stands under the head's "=".
    const std::string Continuation = std::string(Head.size() - 2, ' ') + "x ";
    std::string Line = Head + Terms.front();
    for (size_t I = 1; I < Terms.size(); ++I) {
        if (Line.size() + 3 + Terms[I].size() <= ReportWidth) {
            Line.append(" x ").append(Terms[I]);
        } else {
            Lines.push_back(Line);
            Line = Continuation + Terms[I];
        }
    }
    Lines.push_back(Line);
    return Lines;
}

TRunOutcome RunCompleteFactorization(const TRunNumbers& Numbers, TEditor& Memo,
                                     TCompleteFactorizer& Factorizer, TRunHost& Host) {
    if (!BeginRun(fmComplete, Numbers, Memo, Host)) {
        return TRunOutcome::Cancelled;
    }

    int32_t Duration = 0;
    PNumber Work = Numbers.WorkValue;

    // Once the opening is written, the result is written on every way out,
    // with every factor found until then.
    std::optional<TReportOpening> Opening;
    std::optional<TReportJournal> Journal;
    TFactorList Factors;
    const auto Finish = [&](bool Complete) {
        if (Opening && Journal) {
            WriteResult(Opening->SmallPrimes, Factors, *Journal, Memo);
        }
        EndRun(Complete, Duration, Numbers, Memo, Host);
    };

    try {
        TReportOpening Start = WriteReportOpening(Work, Numbers.FactorP, Memo);
        if (!NumIsOne(Work)) {
            Factors.Add(Work, Start.Power,
                        Start.Settled ? TFactorKind::Prime : TFactorKind::Composite);
        }
        Journal.emplace(Memo, Work, Start.Letter);
        const bool Settled = Start.Settled;
        Opening = std::move(Start);
        if (!Settled) {
            Factorizer.FactorizeCompletely(Factors, *Journal, Duration);
        }
    } catch (...) {
        Finish(false);
        throw;
    }
    const bool Complete = Factors.AllPrime();
    Finish(Complete);
    return Complete ? TRunOutcome::Complete : TRunOutcome::Failed;
}
