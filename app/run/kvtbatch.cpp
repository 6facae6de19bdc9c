/*
 * Factorises numbers from the command line, without a window. RunBatch parses the arguments, takes
 * the numbers from them or else from the input stream, and hands each acceptable one to
 * RunFactorization with an editor held in memory, whose lines then go to Out. One engine and one
 * set of number holders serve the whole batch, while the editor and its host are made anew for
 * each number. Errors go to Err, so they never mix with the reports, and they also decide the exit
 * code.
 */
#include "kvtbatch.h"

#include <exception>
#include <istream>
#include <ostream>

#include "kvtutils.h"
#include "kvtversion.h"
#include "qsengine.h"
#include "rhoheadless.h"

namespace {

// Counted after leading zeros are dropped. The messages and the usage text spell out 50
// themselves, so they must change along with it.
constexpr int MaxDigits = 50;

struct TChoice {
    const char* Text;
    uint16_t Value;
};

// The value is the position of the limit, counted from 1, not the limit itself: "4096" stores 3.
// The bases below store the number as written.
constexpr TChoice BoundChoices[] = {{"1024", 1}, {"2048", 2}, {"4096", 3}, {"8192", 4}};
constexpr TChoice BaseChoices[] = {{"5", 5}, {"10", 10}, {"20", 20}, {"50", 50}};

// The text must match exactly, so "05" is refused where "5" is accepted. On failure Value is left
// as it was.
template <size_t Size>
bool Choose(const TChoice (&Choices)[Size], const std::string& Text, uint16_t& Value) {
    for (const TChoice& Choice : Choices) {
        if (Text == Choice.Text) {
            Value = Choice.Value;
            return true;
        }
    }
    return false;
}

// The run's host: a batch editor is never kept between two numbers, so
// clearing it is always accepted.
class TBatchHost : public TRunHost {
public:
    // Only a reference is kept, so the editor must outlive the host; RunBatch declares the editor
    // first for that reason.
    explicit TBatchHost(TMemoryEditor& Memo) : FMemo(Memo) {}
    bool ConfirmClearEditor() override {
        FMemo.Lines.clear();
        return true;
    }
    void UpdateCommands() override {}

private:
    TMemoryEditor& FMemo;
};

// The carriage return counts as blank, so lines ending in CR LF read the same as others. A line of
// blanks gives "", which RunBatch skips.
std::string Trim(const std::string& Line) {
    const char* Blank = " \t\r\n";
    const size_t First = Line.find_first_not_of(Blank);
    if (First == std::string::npos) {
        return "";
    }
    return Line.substr(First, Line.find_last_not_of(Blank) - First + 1);
}

void PrintLines(const TMemoryEditor& Memo, std::ostream& Out) {
    for (const std::string& Line : Memo.Lines) {
        Out << Line << '\n';
    }
    // Shows each report before the next factorisation, which may take long, begins.
    Out.flush();
}

}  // namespace

std::string BatchUsage() {
    return "Usage : kvt-batch [options] [nombre ...]\n"
           "Factorise chaque nombre (de 3 à 50 chiffres) et écrit le rapport de la\n"
           "factorisation, tel que l'éditeur du programme le montrerait.\n"
           "Sans nombre en argument, lit un nombre par ligne sur l'entrée standard.\n"
           "\n"
           "Options :\n"
           "  --rho          rho-méthode de Pollard (par défaut)\n"
           "  --qs           crible quadratique\n"
           "  --base-size N  dimension de la base de factorisation du crible : 0 pour\n"
           "                 l'évaluation automatique (par défaut), sinon ramenée\n"
           "                 entre 70 et 3400\n"
           "  --bound L      limite supérieure de la rho-méthode : 1024, 2048, 4096\n"
           "                 ou 8192 (1024 par défaut)\n"
           "  --bases B      nombre de bases du test de primalité : 5, 10, 20 ou 50\n"
           "                 (20 par défaut)\n"
           "  --help         affiche cette aide\n"
           "  --version      affiche le nom et la version du programme\n"
           "\n"
           "Code de sortie : 0 quand chaque nombre a été entièrement traité, 1 quand\n"
           "une factorisation a échoué, 2 quand un argument n'a pas pu être utilisé.\n";
}

std::string BatchVersion() {
    return std::string("kvt-batch (") + KvtProductName + ") " + KvtVersion + "\n";
}

// Stops at the first option it cannot use, with Error set and Options possibly half filled. When
// an option is repeated the last one wins: "--rho --qs" selects the sieve.
bool ParseBatchOptions(const std::vector<std::string>& Args, TBatchOptions& Options,
                       std::string& Error) {
    bool OnlyNumbers = false;
    for (size_t I = 0; I < Args.size(); ++I) {
        std::string Arg = Args[I];
        if (OnlyNumbers || Arg.size() < 2 || Arg.compare(0, 2, "--") != 0) {
            if (Arg == "-h") {
                Options.Help = true;
            } else {
                // Anything without a leading "--" lands here unchecked; "-5" is taken as a number
                // and refused later by CheckBatchNumber.
                Options.Numbers.push_back(Arg);
            }
            continue;
        }
        std::string Value;
        bool HasValue = false;
        // Splits at the first "=": "--base-size=200" becomes the option "--base-size" and the
        // value "200".
        const size_t Equal = Arg.find('=');
        if (Equal != std::string::npos) {
            Value = Arg.substr(Equal + 1);
            Arg = Arg.substr(0, Equal);
            HasValue = true;
        }
        const auto TakeValue = [&]() {
            if (!HasValue && I + 1 < Args.size()) {
                Value = Args[++I];
                HasValue = true;
            }
            return HasValue;
        };
        // " (reçu « value »)." after a refused option, or "." without a value.
        const auto Received = [&]() {
            return HasValue ? " (reçu « " + Value + " »)." : std::string(".");
        };

        if (Arg == "--") {
            OnlyNumbers = true;
        } else if (Arg == "--help") {
            Options.Help = true;
        } else if (Arg == "--version") {
            Options.Version = true;
        } else if (Arg == "--rho") {
            Options.Method = fmRho;
        } else if (Arg == "--qs") {
            Options.Method = fmQS;
        } else if (Arg == "--base-size") {
            // TakeValue must come first in this condition, because it fills the Value that the
            // other tests read.
            const bool Digits = TakeValue() && !Value.empty() &&
                                Value.find_first_not_of("0123456789") == std::string::npos;
            if (!Digits) {
                Error = "l'option --base-size demande un nombre entier positif ou nul" + Received();
                return false;
            }
            // 0 asks for the automatic size; any other size is brought to
            // 70..3400 as in the sieve's window.
            const size_t First = Value.find_first_not_of('0');
            // Leading zeros go first, so that the length alone tells the size: "00200" counts as
            // three digits.
            const std::string Significant = First == std::string::npos ? "" : Value.substr(First);
            if (Significant.empty()) {
                Options.QSBaseSize = 0;
            } else if (Significant.size() > 4) {
                // Five significant digits mean at least 10000, already above the maximum. Not
                // converting them keeps a very long value from making stoul throw.
                Options.QSBaseSize = 3400;
            } else {
                // At most 9999 here, which fits uint16_t.
                Options.QSBaseSize =
                    QSSettleBaseSize(static_cast<uint16_t>(std::stoul(Significant)), 0);
            }
        } else if (Arg == "--bound") {
            if (!TakeValue() || !Choose(BoundChoices, Value, Options.RhoBoundIndex)) {
                Error = "l'option --bound demande une limite parmi 1024, 2048, 4096 et 8192" +
                        Received();
                return false;
            }
        } else if (Arg == "--bases") {
            if (!TakeValue() || !Choose(BaseChoices, Value, Options.Bases)) {
                Error = "l'option --bases demande un nombre de bases parmi 5, 10, 20 et 50" +
                        Received();
                return false;
            }
        } else {
            // Args[I] and not Arg, which has lost its "=value" part by now.
            Error = "option inconnue « " + Args[I] + " ».";
            return false;
        }
    }
    return true;
}

// Returns "" for an acceptable number, otherwise a reason that RunBatch puts into its message.
// Spaces are allowed, so "12 345" passes, while a sign, a point or an inner tab is refused. The
// cleaned digits serve this check alone: RunBatch gives NumFromStr the text as it came.
std::string CheckBatchNumber(const std::string& Text) {
    std::string Digits;
    for (char C : Text) {
        if (C == ' ') {
            continue;
        }
        if (C < '0' || C > '9') {
            return "ce n'est pas un nombre entier écrit en chiffres décimaux";
        }
        Digits += C;
    }
    if (Digits.empty()) {
        return "ce n'est pas un nombre entier écrit en chiffres décimaux";
    }
    const size_t First = Digits.find_first_not_of('0');
    // "0003" becomes "3" and passes; "000" becomes "0" and is refused below as less than 3.
    Digits = First == std::string::npos ? "0" : Digits.substr(First);
    if (Digits.size() > MaxDigits) {
        return "le nombre a plus de 50 chiffres";
    }
    // With leading zeros gone, two digits or more mean at least 10, so one digit is the only case
    // to compare.
    if (Digits.size() == 1 && Digits[0] < '3') {
        return "le nombre est inférieur à 3";
    }
    return "";
}

// The bound or base size is fixed when the engine is made, hence the same for the whole batch. A
// method without a batch engine gives null, which RunBatch reports.
std::unique_ptr<TFactorEngine> MakeBatchEngine(const TBatchOptions& Options) {
    switch (Options.Method) {
        case fmRho:
            return std::make_unique<TRhoBatchEngine>(Options.RhoBoundIndex);
        case fmQS:
            return std::make_unique<TQSBatchEngine>(Options.QSBaseSize);
        default:
            return nullptr;
    }
}

int RunBatch(const std::vector<std::string>& Args, std::istream& In, std::ostream& Out,
             std::ostream& Err) {
    TBatchOptions Options;
    std::string Error;
    if (!ParseBatchOptions(Args, Options, Error)) {
        Err << "kvt-batch : " << Error << "\nEssayez « kvt-batch --help ».\n";
        return BatchBadArgument;
    }
    // Reached only when every argument was parsed, so an unknown option beside --help still ends
    // in an error. Help comes before the version when both are asked for.
    if (Options.Help) {
        Out << BatchUsage();
        return BatchComplete;
    }
    if (Options.Version) {
        Out << BatchVersion();
        return BatchComplete;
    }

    std::vector<std::string> Numbers = Options.Numbers;
    if (Numbers.empty()) {
        std::string Line;
        // The input is read to its end before the first factorisation, so numbers typed by hand
        // give no report until the input is closed.
        while (std::getline(In, Line)) {
            Line = Trim(Line);
            if (!Line.empty()) {
                Numbers.push_back(Line);
            }
        }
    }

    AmvInit();
    BaseCount = Options.Bases;
    const std::unique_ptr<TFactorEngine> Engine = MakeBatchEngine(Options);
    if (!Engine) {
        Err << "kvt-batch : cette méthode de factorisation n'est pas disponible.\n";
        return BatchBadArgument;
    }

    TNumberHolder N;
    TNumberHolder Work;
    TNumberHolder P;
    TNumberHolder Q;
    const TRunNumbers RunNumbers{N, Work, P, Q};
    bool BadArgument = false;
    bool Failed = false;
    for (const std::string& Text : Numbers) {
        const std::string Reason = CheckBatchNumber(Text);
        if (!Reason.empty()) {
            Err << "kvt-batch : « " << Text << " » ignoré : " << Reason << ".\n";
            // A refused number does not stop the batch; it is remembered for the exit code and the
            // next one is tried.
            BadArgument = true;
            continue;
        }
        NumFromStr(Text, N);
        TMemoryEditor Memo;
        TBatchHost Host(Memo);
        try {
            if (RunFactorization(Options.Method, RunNumbers, Memo, *Engine, Host) !=
                TRunOutcome::Complete) {
                // A run that ends otherwise than complete still has its report printed below.
                Failed = true;
            }
            PrintLines(Memo, Out);
        } catch (const std::exception& E) {
            // The lines gathered before the exception are printed first, then the error, and the
            // batch goes on with the next number.
            PrintLines(Memo, Out);
            Err << "kvt-batch : « " << Text << " » : " << E.what() << '\n';
            Failed = true;
        }
    }
    // A refused number outranks a failed run: when both occurred, the exit code is that of the bad
    // argument.
    if (BadArgument) {
        return BatchBadArgument;
    }
    return Failed ? BatchEngineFailed : BatchComplete;
}
