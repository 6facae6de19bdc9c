// SPDX-License-Identifier: GPL-3.0-or-later
// The two quadratic sieves beside each other and beside PARI/GP and FLINT.
//
//   build/bin/bench_sieves                      every table below
//   build/bin/bench_sieves --sample 40 --tables peers
//   build/bin/bench_sieves --tables scaling,crossing,memory --threads 15
//   options: --sample N (40), --sizes 46,48,50,167, --threads N (the
//   machine's), --reps N (3, the scaling table's), --no-gp, --no-flint,
//   --no-classic (its one thread is slow), --tables
//   peers,scaling,crossing,memory, and Google Benchmark's own
//
// peers: on the seeded samples of bench_qs (bench/bench_samples.h), 46, 48
// and 50 digits and the 50-digit numbers of 167 bits, the median time of
// the classic sieve (one thread and all), of the multiple-polynomial sieve
// (the same), of PARI/GP's factorint (timed inside gp, so that its start
// does not count) and of FLINT's qsieve_factor (one thread and all), each
// number factored once by each, and how many each factored; then the
// ratios: the new sieve over gp with one thread and with all, its speed-up
// and the speed-up a thread, and the classic over the new.
// scaling: the new sieve on 1, 2, 4, 8 threads and all, at 48 and 50
// digits (or the sizes given), on the first numbers of the samples, each
// number on every count in turn and its best of --reps runs kept: the
// speed-up over one thread and over the count of threads.
// crossing: both sieves at 30 to 50 digits, one thread and all, where the
// new one overtakes the classic one.
// memory: the peak resident memory of a process that factors the first
// numbers of the 50-digit sample with all threads: each sieve, FLINT and gp.
// Then Google Benchmark times the factoring of one 50-digit number by each
// engine on one thread.
#include <benchmark/benchmark.h>
#include <gmp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#if defined(KVT_BENCH_FLINT)
#include <flint/flint.h>
#include <flint/fmpz.h>
#include <flint/fmpz_factor.h>
#include <flint/qsieve.h>
#endif

#include "bench/bench_options.h"
#include "bench/bench_samples.h"
#include "qs/qsheadless.h"
#include "siqs/siqsheadless.h"

namespace {

// ---------------------------------------------------------------------------
// One factoring by each method: its time and whether it gave a proper
// factor.

struct TTimed {
    double Ms = -1;
    bool Factored = false;
};

double Since(std::chrono::steady_clock::time_point Start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start)
        .count();
}

bool ProperFactor(const std::string& N, const TNumber* P) {
    mpz_t n, p;
    mpz_init_set_str(n, N.c_str(), 10);
    mpz_init(p);
    mpz_import(p, P->Count, -1, sizeof(uint32_t), 0, 0, P->Limbs);
    const bool Proper = mpz_cmp_ui(p, 1) > 0 && mpz_cmp(p, n) < 0 && mpz_divisible_p(n, p);
    mpz_clears(n, p, nullptr);
    return Proper;
}

template <class TEngine, class THost>
TTimed RunEngine(const std::string& N, unsigned Threads) {
    TNumberHolder Value, P, Q;
    NumFromStr(N, Value);
    NumSetWord(0, P);
    NumSetWord(0, Q);
    TEngine Engine;
    Engine.SetThreads(Threads);
    THost Host;
    int32_t Duration = 0;
    const auto Start = std::chrono::steady_clock::now();
    const TEngineOutcome Outcome = Engine.Run(Value, P, Q, Duration, Host);
    TTimed T;
    T.Ms = Since(Start);
    T.Factored = Outcome == TEngineOutcome::Found && ProperFactor(N, P);
    return T;
}

TTimed RunClassic(const std::string& N, unsigned Threads) {
    return RunEngine<TQSEngine, TQSHeadlessHost>(N, Threads);
}
TTimed RunSiqs(const std::string& N, unsigned Threads) {
    return RunEngine<TSiqsEngine, TSiqsHeadlessHost>(N, Threads);
}

#if defined(KVT_BENCH_FLINT)
constexpr bool FlintBuilt = true;
const char* const FlintVersion = FLINT_VERSION;

TTimed RunFlint(const std::string& N, unsigned Threads) {
    flint_set_num_threads(static_cast<int>(Threads));
    fmpz_t n;
    fmpz_init(n);
    fmpz_set_str(n, N.c_str(), 10);
    fmpz_factor_t Factors;
    fmpz_factor_init(Factors);
    const auto Start = std::chrono::steady_clock::now();
    qsieve_factor(Factors, n);
    TTimed T;
    T.Ms = Since(Start);
    // A proper factor among those found.
    for (slong i = 0; i < Factors->num; ++i) {
        if (!fmpz_is_one(Factors->p + i) && !fmpz_equal(Factors->p + i, n) &&
            fmpz_divisible(n, Factors->p + i)) {
            T.Factored = true;
        }
    }
    fmpz_factor_clear(Factors);
    fmpz_clear(n);
    flint_cleanup();
    return T;
}
#else
constexpr bool FlintBuilt = false;
const char* const FlintVersion = "";

TTimed RunFlint(const std::string&, unsigned) {
    return TTimed{};
}
#endif

// gp's factorint on each number, timed inside one gp: -1 for a number it
// could not time (gp missing).
std::vector<TTimed> RunGp(const std::vector<std::string>& Numbers) {
    std::vector<TTimed> Times(Numbers.size());
    char Script[] = "/tmp/kvt-bench-sieves-XXXXXX";
    const int fd = mkstemp(Script);
    if (fd < 0) {
        return Times;
    }
    std::string Text;
    for (const std::string& N : Numbers) {
        Text += "N=" + N +
                ";t=getabstime();f=factorint(N);print(getabstime()-t,\" \",#f~==2&&f[1,2]==1);\n";
    }
    const bool Written = write(fd, Text.data(), Text.size()) == static_cast<ssize_t>(Text.size());
    close(fd);
    if (Written) {
        const std::string Command =
            std::string("gp -q -f --default parisize=200000000 < ") + Script + " 2>/dev/null";
        if (FILE* Pipe = popen(Command.c_str(), "r")) {
            for (TTimed& T : Times) {
                int Ok = 0;
                if (std::fscanf(Pipe, "%lf %d", &T.Ms, &Ok) != 2) {
                    T.Ms = -1;
                    break;
                }
                T.Factored = Ok != 0;
            }
            pclose(Pipe);
        }
    }
    std::remove(Script);
    return Times;
}

// ---------------------------------------------------------------------------
// Medians and their text

struct TColumn {
    std::vector<TTimed> Runs;
    double Median() const {
        std::vector<double> Ms;
        for (const TTimed& T : Runs) {
            if (T.Ms >= 0) {
                Ms.push_back(T.Ms);
            }
        }
        if (Ms.empty()) {
            return -1;
        }
        std::sort(Ms.begin(), Ms.end());
        return Ms[Ms.size() / 2];
    }
    int Factored() const {
        return int(
            std::count_if(Runs.begin(), Runs.end(), [](const TTimed& T) { return T.Factored; }));
    }
    std::string Text() const {
        if (Runs.empty() || Median() < 0) {
            return "-";
        }
        char Buffer[48];
        std::snprintf(Buffer, sizeof Buffer, "%.1f (%d/%zu)", Median(), Factored(), Runs.size());
        return Buffer;
    }
};

std::string Ratio(double a, double b) {
    if (a < 0 || b <= 0) {
        return "-";
    }
    char Buffer[16];
    std::snprintf(Buffer, sizeof Buffer, "%.2f", a / b);
    return Buffer;
}

struct TOptions {
    int Sample = 40;
    std::vector<int> Sizes = {46, 48, 50, 167};
    bool SizesGiven = false;  // the scaling table's are 48 and 50 unless given
    int Reps = 3;             // the scaling table's runs of each number on each count
    unsigned Threads = QSDefaultThreads();
    bool Gp = true, Flint = true, Classic = true;
    std::vector<std::string> Tables = {"peers", "scaling", "crossing", "memory"};
    std::string Self;  // this program, for the memory's children
    bool Wants(const char* Table) const {
        return std::find(Tables.begin(), Tables.end(), Table) != Tables.end();
    }
};

// The sample of a size as the options name it: digits, or 167 bits.
std::vector<std::string> Sample(int Size, int Count) {
    return SampleNumbers(Size == 167 ? 0 : Size, Count);
}
std::string SizeName(int Size) {
    return Size == 167 ? "167 bits" : std::to_string(Size) + " digits";
}

// ---------------------------------------------------------------------------
// The tables

void PeersTable(const TOptions& O) {
    std::printf(
        "\nThe seeded samples (%d numbers a size): median ms (numbers factored); all threads = "
        "%u\n",
        O.Sample, O.Threads);
    std::printf("%-9s %14s %14s %14s %14s %14s %14s %14s  %6s %6s %7s %8s %8s %8s\n", "size",
                "classic 1", "classic all", "siqs 1", "siqs all", "gp", "flint 1", "flint all",
                "1/gp", "all/gp", "speedup", "/thread", "cl1/siqs1", "clA/siqsA");
    for (const int Size : O.Sizes) {
        const std::vector<std::string> Numbers = Sample(Size, O.Sample);
        TColumn Classic1, ClassicAll, Siqs1, SiqsAll, Gp, Flint1, FlintAll;
        for (const std::string& N : Numbers) {
            if (O.Classic) {
                Classic1.Runs.push_back(RunClassic(N, 1));
            }
            ClassicAll.Runs.push_back(RunClassic(N, O.Threads));
            Siqs1.Runs.push_back(RunSiqs(N, 1));
            SiqsAll.Runs.push_back(RunSiqs(N, O.Threads));
            if (O.Flint) {
                Flint1.Runs.push_back(RunFlint(N, 1));
                FlintAll.Runs.push_back(RunFlint(N, O.Threads));
            }
        }
        if (O.Gp) {
            Gp.Runs = RunGp(Numbers);
        }
        const double SpeedUp = Siqs1.Median() / std::max(SiqsAll.Median(), 0.001);
        std::printf("%-9s %14s %14s %14s %14s %14s %14s %14s  %6s %6s %7.2f %8.2f %8s %8s\n",
                    SizeName(Size).c_str(), Classic1.Text().c_str(), ClassicAll.Text().c_str(),
                    Siqs1.Text().c_str(), SiqsAll.Text().c_str(), Gp.Text().c_str(),
                    Flint1.Text().c_str(), FlintAll.Text().c_str(),
                    Ratio(Siqs1.Median(), Gp.Median()).c_str(),
                    Ratio(SiqsAll.Median(), Gp.Median()).c_str(), SpeedUp, SpeedUp / O.Threads,
                    Ratio(Classic1.Median(), Siqs1.Median()).c_str(),
                    Ratio(ClassicAll.Median(), SiqsAll.Median()).c_str());
        std::fflush(stdout);
    }
}

void ScalingTable(const TOptions& O) {
    const int Count = std::min(O.Sample, 15);
    std::vector<unsigned> Threads = {1, 2, 4, 8};
    if (O.Threads > 8) {
        Threads.push_back(O.Threads);
    }
    std::printf(
        "\nThe new sieve on threads (the first %d numbers of each sample, each number on every "
        "count in turn, its best of %d): median ms, speed-up over one thread, and that over the "
        "threads\n",
        Count, O.Reps);
    for (const int Size : O.SizesGiven ? O.Sizes : std::vector<int>{48, 50}) {
        const std::vector<std::string> Numbers = Sample(Size, Count);
        // The counts of threads in turn on each number, so that the machine's
        // drifts fall on all of them alike.
        std::vector<TColumn> Columns(Threads.size());
        for (const std::string& N : Numbers) {
            std::vector<TTimed> Best(Threads.size());
            for (int r = 0; r < O.Reps; ++r) {
                for (size_t t = 0; t < Threads.size(); ++t) {
                    const TTimed T = RunSiqs(N, Threads[t]);
                    if (r == 0 || T.Ms < Best[t].Ms) {
                        Best[t] = T;
                    }
                }
            }
            for (size_t t = 0; t < Threads.size(); ++t) {
                Columns[t].Runs.push_back(Best[t]);
            }
        }
        const double One = Columns[0].Median();
        for (size_t t = 0; t < Threads.size(); ++t) {
            const double SpeedUp = One / Columns[t].Median();
            std::printf("%-9s %3u threads %14s  speed-up %5.2f  /thread %4.2f\n",
                        SizeName(Size).c_str(), Threads[t], Columns[t].Text().c_str(), SpeedUp,
                        SpeedUp / Threads[t]);
        }
        std::fflush(stdout);
    }
}

void CrossingTable(const TOptions& O) {
    const int Count = std::min(O.Sample, 7);
    std::printf(
        "\nBoth sieves from 30 to 50 digits (%d numbers a size): median ms, and the "
        "classic over the new\n",
        Count);
    std::printf("%-9s %14s %14s %8s %14s %14s %8s\n", "size", "classic 1", "siqs 1", "ratio",
                "classic all", "siqs all", "ratio");
    for (int Digits = 30; Digits <= 50; Digits += 2) {
        const std::vector<std::string> Numbers = SampleNumbers(Digits, Count);
        TColumn Classic1, Siqs1, ClassicAll, SiqsAll;
        for (const std::string& N : Numbers) {
            if (O.Classic) {
                Classic1.Runs.push_back(RunClassic(N, 1));
            }
            Siqs1.Runs.push_back(RunSiqs(N, 1));
            ClassicAll.Runs.push_back(RunClassic(N, O.Threads));
            SiqsAll.Runs.push_back(RunSiqs(N, O.Threads));
        }
        std::printf("%-9s %14s %14s %8s %14s %14s %8s\n", SizeName(Digits).c_str(),
                    Classic1.Text().c_str(), Siqs1.Text().c_str(),
                    Ratio(Classic1.Median(), Siqs1.Median()).c_str(), ClassicAll.Text().c_str(),
                    SiqsAll.Text().c_str(), Ratio(ClassicAll.Median(), SiqsAll.Median()).c_str());
        std::fflush(stdout);
    }
}

// The peak resident memory, in MB, of a child process running Arguments
// (this program, or gp with Input on its standard input), as the child
// writes it (its VmHWM): a forked child's own count would include the
// pages of the benchmark it was forked from.
double PeakMemory(const std::vector<std::string>& Arguments, const std::string& Input = "") {
    char Script[] = "/tmp/kvt-bench-sieves-memory-XXXXXX";
    const int fd = mkstemp(Script);
    if (fd < 0) {
        return -1;
    }
    const bool Written =
        write(fd, Input.data(), Input.size()) == static_cast<ssize_t>(Input.size());
    close(fd);
    std::string Command;
    for (const std::string& A : Arguments) {
        Command += "'" + A + "' ";
    }
    Command += std::string("< ") + Script + " 2>/dev/null";
    double MB = -1;
    if (FILE* Pipe = Written ? popen(Command.c_str(), "r") : nullptr) {
        char Line[256];
        while (std::fgets(Line, sizeof Line, Pipe) != nullptr) {
            long Kb = 0;
            if (std::sscanf(Line, "VmHWM: %ld kB", &Kb) == 1) {
                MB = Kb / 1024.0;
            }
        }
        pclose(Pipe);
    }
    std::remove(Script);
    return MB;
}

// This process's peak resident memory, as the system counts it.
void PrintPeakMemory() {
    if (FILE* Status = std::fopen("/proc/self/status", "r")) {
        char Line[256];
        while (std::fgets(Line, sizeof Line, Status) != nullptr) {
            if (std::strncmp(Line, "VmHWM:", 6) == 0) {
                std::fputs(Line, stdout);
            }
        }
        std::fclose(Status);
    }
}

void MemoryTable(const TOptions& O) {
    const int Count = std::min(O.Sample, 5);
    const std::vector<std::string> Numbers = SampleNumbers(50, Count);
    std::printf(
        "\nPeak resident memory, MB, of a process that factors the first %d numbers of the "
        "50-digit sample, all threads (%u):\n",
        Count, O.Threads);
    const std::string Threads = std::to_string(O.Threads);
    for (const char* Method : {"siqs", "classic", "flint", "none"}) {
        if (std::strcmp(Method, "flint") == 0 && !O.Flint) {
            continue;
        }
        std::vector<std::string> Arguments = {O.Self, "--memory-child", Method, Threads};
        Arguments.insert(Arguments.end(), Numbers.begin(), Numbers.end());
        const double MB = PeakMemory(Arguments);
        std::printf(
            "  %-8s %6.1f%s\n", Method, MB,
            std::strcmp(Method, "none") == 0 ? "  (this program's own, factoring nothing)" : "");
    }
    if (O.Gp) {
        std::string Script;
        for (const std::string& N : Numbers) {
            Script += "factorint(" + N + ");\n";
        }
        // The shell that gp starts has gp for its parent.
        const std::string Peak = "print(externstr(\"grep VmHWM /proc/$PPID/status\")[1]);\n";
        std::printf(
            "  %-8s %6.1f\n", "gp",
            PeakMemory({"gp", "-q", "-f", "--default", "parisize=200000000"}, Script + Peak));
        std::printf("  %-8s %6.1f  (gp factoring nothing)\n", "gp none",
                    PeakMemory({"gp", "-q", "-f", "--default", "parisize=200000000"}, Peak));
    }
}

// The memory's child: factors the numbers with the method, prints nothing.
int MemoryChild(int argc, char** argv) {
    const std::string Method = argv[2];
    const unsigned Threads = QSParseThreads(argv[3]);
    AmvInit();
    for (int i = 4; i < argc; ++i) {
        if (Method == "siqs") {
            RunSiqs(argv[i], Threads);
        } else if (Method == "classic") {
            RunClassic(argv[i], Threads);
        } else if (Method == "flint") {
            RunFlint(argv[i], Threads);
        }
    }
    PrintPeakMemory();
    return 0;
}

// ---------------------------------------------------------------------------
// Google Benchmark: one 50-digit number by each engine on one thread

const std::string& Fifty() {
    static const std::string N = SampleNumbers(50, 1)[0];
    return N;
}

void BM_Siqs(benchmark::State& State) {
    AmvInit();
    for (auto _ : State) {
        benchmark::DoNotOptimize(RunSiqs(Fifty(), 1).Factored);
    }
}
BENCHMARK(BM_Siqs)->Unit(benchmark::kMillisecond);

void BM_Classic(benchmark::State& State) {
    AmvInit();
    for (auto _ : State) {
        benchmark::DoNotOptimize(RunClassic(Fifty(), 1).Factored);
    }
}
BENCHMARK(BM_Classic)->Unit(benchmark::kMillisecond)->Iterations(1);

#if defined(KVT_BENCH_FLINT)
void BM_Flint(benchmark::State& State) {
    for (auto _ : State) {
        benchmark::DoNotOptimize(RunFlint(Fifty(), 1).Factored);
    }
}
BENCHMARK(BM_Flint)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--memory-child") == 0) {
        return MemoryChild(argc, argv);
    }
    TOptions O;
    O.Self = argv[0];
    O.Gp = std::system("gp --version-short >/dev/null 2>&1") == 0;
    O.Flint = FlintBuilt;
    std::vector<char*> Rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        auto Arg = [&](const char* Name) {
            return std::strcmp(argv[i], Name) == 0 && i + 1 < argc;
        };
        if (Arg("--sample")) {
            O.Sample = std::max(1, std::atoi(argv[++i]));
        } else if (Arg("--sizes")) {
            O.Sizes = NumberList(argv[++i]);
            O.SizesGiven = true;
        } else if (Arg("--reps")) {
            O.Reps = std::max(1, std::atoi(argv[++i]));
        } else if (Arg("--threads")) {
            O.Threads = std::max(1u, QSParseThreads(argv[++i]));
        } else if (Arg("--tables")) {
            O.Tables.clear();
            std::stringstream In(argv[++i]);
            std::string Item;
            while (std::getline(In, Item, ',')) {
                O.Tables.push_back(Item);
            }
        } else if (std::strcmp(argv[i], "--no-gp") == 0) {
            O.Gp = false;
        } else if (std::strcmp(argv[i], "--no-flint") == 0) {
            O.Flint = false;
        } else if (std::strcmp(argv[i], "--no-classic") == 0) {
            O.Classic = false;
        } else {
            Rest.push_back(argv[i]);
        }
    }
    int Count = static_cast<int>(Rest.size());
    benchmark::Initialize(&Count, Rest.data());
    if (benchmark::ReportUnrecognizedArguments(Count, Rest.data())) {
        return 2;
    }
    AmvInit();
    std::printf("%u processors; gp %s, FLINT %s\n", QSDefaultThreads(), O.Gp ? "used" : "not used",
                O.Flint ? FlintVersion : "not used");
    if (O.Wants("peers")) {
        PeersTable(O);
    }
    if (O.Wants("scaling")) {
        ScalingTable(O);
    }
    if (O.Wants("crossing")) {
        CrossingTable(O);
    }
    if (O.Wants("memory")) {
        MemoryTable(O);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
