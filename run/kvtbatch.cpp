// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/kvtbatch.h"

#include <exception>
#include <istream>
#include <new>
#include <optional>
#include <ostream>

#include "base/kvterror.h"
#include "report/kvtutils.h"
#include "run/batchengines.h"
#include "run/completeheadless.h"
#include "run/errormessage.h"
#include "run/fdstream.h"
#include "run/kvtversion.h"

namespace {

// Turns a command line into settings, then factors numbers one after another, taken from the
// arguments or, when these hold none, line by line from the input stream. RunBatch parses first,
// answers a help or version request, and otherwise calls AmvInit and sets BaseCount before it
// builds the one engine that serves the whole run. TBatchRun keeps the number holders and two
// failure flags from one number to the next, so a refused or failed number is reported on Err and
// the run goes on. A failing stream is different: Emit or ReadLine throws TStreamFailure, which
// ends the run in RunBatch's handler.
struct TChoice {
    const char* Text;
    uint16_t Value;
};

// Value is an index, not the bound itself: "4096" stores 3, which MakeCompleteEngine uses as a
// subscript of BoundStages, so the two tables must stay in step.
constexpr TChoice BoundChoices[] = {{"1024", 1}, {"2048", 2}, {"4096", 3}, {"8192", 4}};
// Here Value is the number itself, since it goes to BaseCount unchanged.
constexpr TChoice BaseChoices[] = {{"5", 5}, {"10", 10}, {"20", 20}, {"50", 50}};

// The match is on the exact text, so "01024" or an empty value is refused. Value is left alone
// when nothing matches.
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

// 0 asks for the automatic size; any other size is kept for each sieve to
// settle (the classic one brings it to 70..3400, as in its window), however
// many digits it has.
bool TakeBaseSize(const std::string& Value, TBatchOptions& Options) {
    // The empty text needs its own test: find_first_not_of gives npos for it too, and it would
    // otherwise pass for 0. Signs and spaces are refused as non-digits.
    if (Value.empty() || Value.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    // Leading zeros go first so that the length measures the size of the number: "00070" becomes
    // "70", and "000" becomes empty, which means 0.
    const size_t First = Value.find_first_not_of('0');
    const std::string Significant = First == std::string::npos ? "" : Value.substr(First);
    if (Significant.empty()) {
        Options.BaseSize = 0;
    } else if (Significant.size() > 4) {
        // Five significant digits or more may not fit the 16-bit field, or even stoul's result, so
        // they are never converted: "70000" is kept as 9999.
        Options.BaseSize = 9999;
    } else {
        // With one to four digits left, stoul cannot throw and the result, at most 9999, fits 16
        // bits.
        Options.BaseSize = static_cast<uint16_t>(std::stoul(Significant));
    }
    return true;
}

// One option of the command line. An option with a ValueName takes a
// value, after "=" or as the next argument; one without is a flag and
// takes none. Adding an option is adding one entry to BatchOptionTable:
// the parser and the help text both read the table.
struct TBatchOption {
    const char* Name;       // "--bound"
    const char* Alias;      // a second, short name ("-h"), or nullptr
    const char* ValueName;  // the value's name in the help text, or nullptr
    // What a refused value lacks, after "l'option --bound " (options with a
    // value only).
    const char* Requirement;
    const char* Help;  // lines separated by '\n'
    // Takes the value (empty for a flag); false when the value is refused.
    bool (*Take)(const std::string& Value, TBatchOptions& Options);
};

static_assert(QSMaxThreads == 1024, "the help and the message of --threads name 1024");

// The order here is the order of the help text. The method flags all write Options.Method, so the
// last one given wins: "--qs --siqs" runs the second. The lambdas capture nothing, which lets them
// convert to the plain function pointer Take.
const TBatchOption BatchOptionTable[] = {
    {"--rho", nullptr, nullptr, nullptr, "rho-méthode de Pollard (par défaut)",
     [](const std::string&, TBatchOptions& Options) {
         Options.Method = fmRho;
         return true;
     }},
    {"--qs", nullptr, nullptr, nullptr, "crible quadratique",
     [](const std::string&, TBatchOptions& Options) {
         Options.Method = fmQS;
         return true;
     }},
    {"--siqs", nullptr, nullptr, nullptr, "crible quadratique multipolynôme",
     [](const std::string&, TBatchOptions& Options) {
         Options.Method = fmSIQS;
         return true;
     }},
    {"--complet", nullptr, nullptr, nullptr,
     "factorisation complète en facteurs premiers, la méthode\n"
     "choisie par le programme pour chaque valeur : une courte\n"
     "rho-méthode, puis le crible quadratique multipolynôme",
     [](const std::string&, TBatchOptions& Options) {
         Options.Method = fmComplete;
         return true;
     }},
    {"--base-size", nullptr, "N", "demande un nombre entier positif ou nul",
     "dimension de la base de factorisation du crible : 0 pour\n"
     "l'évaluation automatique (par défaut), sinon ramenée\n"
     "entre 70 et 3400 (avec --siqs, entre le tiers de la\n"
     "dimension automatique, 20 au moins, et 3400 ; avec\n"
     "--complet, celle de chaque crible)",
     TakeBaseSize},
    {"--threads", nullptr, "N", "demande un nombre de fils d'exécution entre 1 et 1024",
     "nombre de fils d'exécution du crible, de 1 à 1024 (par\n"
     "défaut, un par processeur disponible)",
     [](const std::string& Value, TBatchOptions& Options) {
         // A result of 0 means a refused text, although the same 0 in an untouched TBatchOptions
         // asks for the default count.
         Options.Threads = QSParseThreads(Value);
         return Options.Threads != 0;
     }},
    {"--bound", nullptr, "L", "demande une limite parmi 1024, 2048, 4096 et 8192",
     "limite supérieure de la rho-méthode : 1024, 2048, 4096\n"
     "ou 8192 (1024 par défaut) ; avec --complet, celle de la\n"
     "première rho-méthode sur chaque valeur (sinon une limite\n"
     "qui croît avec la taille de la valeur)",
     [](const std::string& Value, TBatchOptions& Options) {
         // Needed because 1024 is also the default: without this flag, MakeCompleteEngine could
         // not tell "--bound 1024" from no --bound at all.
         Options.RhoBoundGiven = true;
         return Choose(BoundChoices, Value, Options.RhoBoundIndex);
     }},
    {"--bases", nullptr, "B", "demande un nombre de bases parmi 5, 10, 20 et 50",
     "nombre de bases du test de primalité : 5, 10, 20 ou 50\n"
     "(20 par défaut)",
     [](const std::string& Value, TBatchOptions& Options) {
         return Choose(BaseChoices, Value, Options.Bases);
     }},
    {"--help", "-h", nullptr, nullptr, "affiche cette aide",
     [](const std::string&, TBatchOptions& Options) {
         Options.Help = true;
         return true;
     }},
    {"--version", nullptr, nullptr, nullptr, "affiche le nom et la version du programme",
     [](const std::string&, TBatchOptions& Options) {
         Options.Version = true;
         return true;
     }},
};

// Name must come without its "=value" part, as the match is exact. The pointer returned leads into
// the static table, so it stays valid and nobody frees it.
const TBatchOption* FindOption(const std::string& Name) {
    for (const TBatchOption& Option : BatchOptionTable) {
        if (Name == Option.Name || (Option.Alias != nullptr && Name == Option.Alias)) {
            return &Option;
        }
    }
    return nullptr;
}

// Options begin with "--"; a short alias is known only as a whole argument.
bool IsOption(const std::string& Arg) {
    // An unknown "--foo" counts as an option, so that the parser reports it instead of taking it
    // for a number. "-5" goes with the numbers, and so does "-h=1", which is not the whole alias.
    return Arg.compare(0, 2, "--") == 0 || FindOption(Arg) != nullptr;
}

// The help lines of one option: its names in a column of 13 characters,
// the text beside them and under itself.
void AppendOptionHelp(const TBatchOption& Option, std::string& Text) {
    constexpr size_t NameColumn = 13;
    // 2 + 13 + 2 = 17 spaces, the same column as in the lines for "--" that BatchUsage writes by
    // hand; change them together.
    const std::string Indent(2 + NameColumn + 2, ' ');
    std::string Names = Option.Alias != nullptr ? std::string(Option.Alias) + ", " : "";
    Names.append(Option.Name);
    if (Option.ValueName != nullptr) {
        Names.append(" ").append(Option.ValueName);
    }
    Text.append("  ").append(Names);
    // "--base-size N" has exactly 13 characters and gets 2 spaces; "-h, --help" has 10 and gets 5.
    // Longer names take a line of their own, which also keeps the unsigned subtraction from
    // wrapping.
    if (Names.size() <= NameColumn) {
        Text.append(NameColumn + 2 - Names.size(), ' ');
    } else {
        Text.append("\n").append(Indent);
    }
    // Copied character by character so that each line break in the help text is followed by the
    // indent.
    for (const char* Help = Option.Help; *Help != '\0'; ++Help) {
        Text.push_back(*Help);
        if (*Help == '\n') {
            Text.append(Indent);
        }
    }
    Text.append("\n");
}

// The run's host: a batch editor is never kept between two numbers, so
// clearing it is always accepted.
class TBatchHost : public TRunHost {
public:
    explicit TBatchHost(TLineBuffer& Memo) : FMemo(Memo) {}
    bool ConfirmClearEditor() override {
        FMemo.Lines.clear();
        return true;
    }
    void UpdateCommands() override {}

private:
    // Not owned: Factor declares the buffer before the host, so the buffer outlives it.
    TLineBuffer& FMemo;
};

// The standard input or output failed: the run stops there.
struct TStreamFailure {
    std::string Message;  // after "kvt-batch : "
};

// Writes Text and flushes it at once, so that a reader at the end of a
// pipe sees each report as soon as it is made.
void Emit(std::ostream& Out, const std::string& Text) {
    // The stream buffer is used directly because an ostream's own output functions catch what the
    // buffer throws and only set badbit, which would lose the error code of EInOutError.
    std::streambuf* Buffer = Out.rdbuf();
    int ErrorCode = 0;
    bool Written = false;
    try {
        const auto Size = static_cast<std::streamsize>(Text.size());
        // A missing buffer, a short write and a failed flush all count as failures. The && chain
        // skips the flush after a short write, and ErrorCode stays 0 when nothing was thrown.
        Written =
            Buffer != nullptr && Buffer->sputn(Text.data(), Size) == Size && Buffer->pubsync() == 0;
    } catch (const EInOutError& E) {
        ErrorCode = E.ErrorCode();
    }
    if (!Written) {
        throw TStreamFailure{"impossible d'écrire sur la sortie standard : " +
                             StreamFailureReason(ErrorCode, "erreur d'écriture") + "."};
    }
}

// The next line of the input into Line; false at the end of the input.
bool ReadLine(std::istream& In, TBatchInputLine& Line) {
    Line.Clear();
    std::streambuf* Buffer = In.rdbuf();
    // No buffer is treated as an input already at its end, not as a failure.
    if (Buffer == nullptr) {
        return false;
    }
    try {
        // Tells a last line without a line break from the end of the input: "12\n13" gives two
        // lines and then false, while "12\n" gives one. An empty line still returns true.
        bool Any = false;
        // C stays an int so that a byte 0xFF is not mistaken for the end of the input.
        for (int C = Buffer->sbumpc(); C != std::char_traits<char>::eof(); C = Buffer->sbumpc()) {
            if (C == '\n') {
                return true;
            }
            Any = true;
            Line.Add(static_cast<char>(C));
        }
        return Any;
    } catch (const EInOutError& E) {
        throw TStreamFailure{"impossible de lire l'entrée standard : " +
                             StreamFailureReason(E.ErrorCode(), "erreur de lecture") + "."};
    } catch (const std::bad_alloc&) {
        // Running out of memory while reading is turned into a stream failure, so it ends the run
        // with BatchStreamFailed like a read error.
        throw TStreamFailure{"mémoire insuffisante pour lire l'entrée standard."};
    }
}

// The numbers one after the other, each factored and its report written
// before the next.
class TBatchRun {
public:
    // Engine for a method of one engine, Complete for the complete
    // factorisation.
    TBatchRun(const TBatchOptions& Options, TFactorEngine* Engine, TCompleteFactorizer* Complete,
              std::ostream& Out, std::ostream& Err)
        : FMethod(Options.Method), FEngine(Engine), FComplete(Complete), FOut(Out), FErr(Err) {}

    // Ends in one of three ways: the text is refused before any engine sees it, the run throws, or
    // it returns an outcome. In the last two cases whatever Memo holds is written to Out.
    void Factor(const std::string& Text) {
        const std::string Reason = CheckBatchNumber(Text);
        if (!Reason.empty()) {
            Refuse(BatchQuoted(Text), Reason);
            return;
        }
        // A new buffer for each number, so no line of one report can reach the next.
        TLineBuffer Memo;
        TBatchHost Host(Memo);
        try {
            NumFromStr(Text, FN);
            // RunBatch passes exactly one non-null engine, so FEngine can be dereferenced whenever
            // FComplete is null.
            const TRunOutcome Outcome =
                FComplete != nullptr ? RunCompleteFactorization(FNumbers, Memo, *FComplete, Host)
                                     : RunFactorization(FMethod, FNumbers, Memo, *FEngine, Host);
            // An incomplete outcome is no exception: its report is written as usual and only the
            // exit code shows it.
            if (Outcome != TRunOutcome::Complete) {
                FFailed = true;
            }
        } catch (...) {
            const std::string Message = ErrorMessage(std::current_exception());
            // The part of the report made before the exception is still written. Emit may itself
            // throw TStreamFailure here, which leaves the handler and stops the run.
            Emit(FOut, Joined(Memo));
            FErr << "kvt-batch : " << BatchQuoted(Text) << " : " << Message << '\n';
            FFailed = true;
            return;
        }
        // Kept outside the try block: inside it, catch (...) would take a TStreamFailure for a
        // failed factorisation and the run would go on to the next number.
        Emit(FOut, Joined(Memo));
    }

    // Quoted must already be in quoted form, since an input line supplies its own through
    // Line.Quoted(). Only the flag is set; the caller carries on with the next number.
    void Refuse(const std::string& Quoted, const std::string& Reason) {
        FErr << "kvt-batch : " << Quoted << " ignoré : " << Reason << ".\n";
        FBadArgument = true;
    }

    // A refused argument outranks a failed engine: one of each in the same run gives 2, not 1.
    int ExitCode() const {
        if (FBadArgument) {
            return BatchBadArgument;
        }
        return FFailed ? BatchEngineFailed : BatchComplete;
    }

private:
    // Every line gets a line break, the last one included; an empty buffer gives an empty text.
    static std::string Joined(const TLineBuffer& Memo) {
        std::string Text;
        for (const std::string& Line : Memo.Lines) {
            Text.append(Line).append("\n");
        }
        return Text;
    }

    TFactorMethod FMethod;
    // Both engines are borrowed from RunBatch, whose unique_ptrs are declared before the TBatchRun
    // and so are destroyed after it.
    TFactorEngine* FEngine;
    TCompleteFactorizer* FComplete;
    std::ostream& FOut;
    std::ostream& FErr;
    // Must stay declared before FNumbers, which is initialised from them: members are built in
    // order of declaration.
    TNumberHolder FN, FWork, FP, FQ;
    const TRunNumbers FNumbers{FN, FWork, FP, FQ};
    bool FBadArgument = false;
    bool FFailed = false;
};

}  // namespace

std::string BatchUsage() {
    std::string Text =
        "Usage : kvt-batch [options] [nombre ...]\n"
        "Factorise chaque nombre (un entier au moins égal à 3, de 50 chiffres au plus)\n"
        "et écrit le rapport de la factorisation, tel que l'éditeur du programme le\n"
        "montrerait. Sans nombre en argument, lit un nombre par ligne sur l'entrée\n"
        "standard et écrit le rapport de chacun dès qu'il est fait.\n"
        "\n"
        "Options :\n";
    // The entry for "--" follows by hand because the parser handles it outside the table.
    for (const TBatchOption& Option : BatchOptionTable) {
        AppendOptionHelp(Option, Text);
    }
    Text.append(
        "  --             les arguments qui suivent sont des nombres, même ceux qui\n"
        "                 commencent par un tiret\n"
        "\n"
        "Code de sortie : 0 quand chaque nombre a été entièrement traité, 1 quand\n"
        "une factorisation a échoué, 2 quand un argument n'a pas pu être utilisé,\n"
        "3 quand la sortie standard n'a pas pu être écrite ou l'entrée standard lue\n"
        "(les nombres suivants ne sont alors pas traités).\n");
    return Text;
}

std::string BatchVersion() {
    return std::string("kvt-batch (") + KvtProductName + ") " + KvtVersion + "\n";
}

bool ParseBatchOptions(const std::vector<std::string>& Args, TBatchOptions& Options,
                       std::string& Error) {
    for (size_t I = 0; I < Args.size(); ++I) {
        const std::string& Arg = Args[I];
        // Tested before IsOption, which would accept "--" by its prefix and have it reported as
        // unknown. When it is the last argument, the inserted range is empty.
        if (Arg == "--") {
            Options.Numbers.insert(Options.Numbers.end(), Args.begin() + I + 1, Args.end());
            break;
        }
        if (!IsOption(Arg)) {
            Options.Numbers.push_back(Arg);
            continue;
        }
        // Only the first "=" splits: "--bound=2048" gives "--bound" and "2048". Without one, Equal
        // is npos and substr takes the whole argument.
        const size_t Equal = Arg.find('=');
        const std::string Name = Arg.substr(0, Equal);
        // An optional rather than a plain string, so that "--qs=", whose empty value must be
        // refused, differs from "--qs".
        std::optional<std::string> Value;
        if (Equal != std::string::npos) {
            Value = Arg.substr(Equal + 1);
        }
        // " (reçu « value »)." after a refused option, or "." without a value.
        const auto Received = [&Value]() {
            return Value ? " (reçu " + BatchQuoted(*Value) + ")." : std::string(".");
        };

        const TBatchOption* Option = FindOption(Name);
        if (Option == nullptr) {
            Error = "option inconnue " + BatchQuoted(Arg) + ".";
            return false;
        }
        if (Option->ValueName == nullptr) {
            if (Value) {
                Error = "l'option " + Name + " ne prend pas de valeur" + Received();
                return false;
            }
            Option->Take("", Options);
            continue;
        }
        // The next argument is taken whatever it looks like: in "--bound --qs", "--qs" becomes the
        // value and Choose refuses it. The increment keeps the loop from reading it again.
        if (!Value && I + 1 < Args.size()) {
            Value = Args[++I];
        }
        if (!Value || !Option->Take(*Value, Options)) {
            Error = "l'option " + Name + " " + Option->Requirement + Received();
            return false;
        }
    }
    return true;
}

std::unique_ptr<TFactorEngine> MakeBatchEngine(const TBatchOptions& Options) {
    switch (Options.Method) {
        case fmRho:
            return std::make_unique<TRhoBatchEngine>(Options.RhoBoundIndex);
        case fmQS:
            return std::make_unique<TQSBatchEngine>(Options.QSBaseSize(), Options.Threads);
        case fmSIQS:
            // Receives BaseSize as given, whereas the classic sieve gets it already settled by
            // QSBaseSize().
            return std::make_unique<TSiqsBatchEngine>(Options.BaseSize, Options.Threads);
        default:
            return nullptr;
    }
}

std::unique_ptr<TCompleteFactorizer> MakeCompleteEngine(const TBatchOptions& Options) {
    // 0 stands for no --bound.
    const uint16_t Stages = Options.RhoBoundGiven ? BoundStages[Options.RhoBoundIndex] : 0;
    return std::make_unique<TCompleteBatchEngine>(Stages, Options.BaseSize, Options.Threads);
}

int RunBatch(const std::vector<std::string>& Args, std::istream& In, std::ostream& Out,
             std::ostream& Err) {
    TBatchOptions Options;
    std::string Error;
    // The whole command line is parsed before anything is answered, so a bad option beside --help
    // is still an error.
    if (!ParseBatchOptions(Args, Options, Error)) {
        Err << "kvt-batch : " << Error << "\nEssayez « kvt-batch --help ».\n";
        return BatchBadArgument;
    }
    try {
        if (Options.Help) {
            Emit(Out, BatchUsage());
            return BatchComplete;
        }
        if (Options.Version) {
            Emit(Out, BatchVersion());
            return BatchComplete;
        }

        AmvInit();
        BaseCount = Options.Bases;
        const bool Complete = Options.Method == fmComplete;
        const std::unique_ptr<TFactorEngine> Engine = Complete ? nullptr : MakeBatchEngine(Options);
        const std::unique_ptr<TCompleteFactorizer> CompleteEngine =
            Complete ? MakeCompleteEngine(Options) : nullptr;
        // Reached with both null only when Options.Method is a value that MakeBatchEngine does not
        // handle.
        if (!Engine && !CompleteEngine) {
            Err << "kvt-batch : cette méthode de factorisation n'est pas disponible.\n";
            return BatchBadArgument;
        }
        TBatchRun Run(Options, Engine.get(), CompleteEngine.get(), Out, Err);
        // Numbers among the arguments mean that In is not read at all.
        if (!Options.Numbers.empty()) {
            for (const std::string& Text : Options.Numbers) {
                Run.Factor(Text);
            }
        } else {
            // Line by line as the lines come, never more than one at a time.
            TBatchInputLine Line;
            while (ReadLine(In, Line)) {
                // Blank lines are passed over without a message and do not affect the exit code.
                if (Line.Blank()) {
                    continue;
                }
                // A line with a reason of its own is refused here; the others still go through
                // CheckBatchNumber in Factor.
                const std::string Reason = Line.Reason();
                if (Reason.empty()) {
                    Run.Factor(Line.Text());
                } else {
                    Run.Refuse(Line.Quoted(), Reason);
                }
            }
        }
        return Run.ExitCode();
    } catch (const TStreamFailure& Failure) {
        Err << "kvt-batch : " << Failure.Message << '\n';
        return BatchStreamFailed;
    }
}
