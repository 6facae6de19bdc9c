// SPDX-License-Identifier: GPL-3.0-or-later
// Complete factorisation benchmark.
//
//   build/bin/bench_complete                       both tables, then Google Benchmark
//   build/bin/bench_complete --sample 200 --digits 40,45,50 --threads 8
//   build/bin/bench_complete --budget-sample 60 --stages 0,4,5,6,7,8 --sample 0
//
// First table: for each size (40, 45 and 50 digits by default), --sample
// random integers of exactly that many digits (200 by default; every
// factor, not only semiprimes), drawn from a generator seeded by the size so
// that every run draws the same, each factored completely by the whole run
// (the report written into memory, as kvt-batch does) with all threads (the
// machine's, or --threads), and by PARI/GP's factorint when gp is on the
// path, timed inside gp so that its start-up does not count. A number that
// takes less than 20 ms is run again until 20 ms have passed, and its time
// is the mean. The table gives how many of ours ended with every factor
// prime, our median, gp's median, and our median over gp's.
//
// Second table, the rho pass's budget: --budget-sample random 50-digit
// integers (60 by default) whose part above the small primes is composite,
// and for each rho budget of --stages (0 is the budget by size that the
// program uses), the median of the complete run, the median of the
// multiple-polynomial sieve alone on that composite part (one split, no
// more), and the ratio of the two medians: the complete run must be no
// slower than the sieve alone.
// --budget-digits gives other sizes.
#include <benchmark/benchmark.h>
#include <gmp.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_options.h"
#include "run/completeheadless.h"
#include "siqs/siqsheadless.h"
#include "tests/arith/mpz_util.h"

namespace {

using TClock = std::chrono::steady_clock;

double MsSince(TClock::time_point Start) {
    return std::chrono::duration<double, std::milli>(TClock::now() - Start).count();
}

double Median(std::vector<double> Ms) {
    if (Ms.empty()) {
        return -1;
    }
    std::sort(Ms.begin(), Ms.end());
    const size_t Half = Ms.size() / 2;
    return Ms.size() % 2 != 0 ? Ms[Half] : (Ms[Half - 1] + Ms[Half]) / 2;
}

// Count random integers of exactly Digits digits, the same at every run.
std::vector<std::string> RandomIntegers(int Digits, int Count, unsigned long Seed) {
    gmp_randstate_t Random;
    gmp_randinit_default(Random);
    gmp_randseed_ui(Random, Seed + static_cast<unsigned long>(Digits));
    mpz_t N, Low, Span;
    mpz_inits(N, Low, Span, nullptr);
    mpz_ui_pow_ui(Low, 10, static_cast<unsigned long>(Digits - 1));
    mpz_mul_ui(Span, Low, 9);
    std::vector<std::string> Numbers;
    for (int I = 0; I < Count; ++I) {
        mpz_urandomm(N, Random, Span);
        mpz_add(N, N, Low);
        Numbers.push_back(arith::test::MpzStr(N));
    }
    mpz_clears(N, Low, Span, nullptr);
    gmp_randclear(Random);
    return Numbers;
}

// What the run hands to a method: N without its primes below 65536, and a
// perfect power's root; empty when that is 1 or prime.
std::string CompositePart(const std::string& Text) {
    arith::test::TMpz N(Text);
    for (unsigned long P = 2; P < 65536; ++P) {
        while (mpz_divisible_ui_p(N, P) != 0) {
            mpz_divexact_ui(N, N, P);
        }
    }
    arith::test::TMpz Root("0");
    for (unsigned long K = 64; K >= 2; --K) {
        if (mpz_root(Root, N, K) != 0) {
            mpz_set(N, Root);
            break;
        }
    }
    if (mpz_cmp_ui(N, 1) == 0 || mpz_probab_prime_p(N, 30) != 0) {
        return "";
    }
    return N.str();
}

class TBenchRunHost : public TRunHost {
public:
    bool ConfirmClearEditor() override { return true; }
    void UpdateCommands() override {}
};

// One complete run of N; true when every factor came out prime.
bool CompleteRun(const std::string& Text, unsigned Threads, uint16_t Stages) {
    TNumberHolder N, Work, P, Q;
    NumFromStr(Text, N);
    TLineBuffer Memo;
    TBenchRunHost Host;
    TCompleteBatchEngine Engine(Stages, 0, Threads);
    return RunCompleteFactorization({N, Work, P, Q}, Memo, Engine, Host) == TRunOutcome::Complete;
}

// The multiple-polynomial sieve alone, one split of Text.
bool SieveRun(const std::string& Text, unsigned Threads) {
    TNumberHolder N, P, Q;
    NumFromStr(Text, N);
    TSiqsHeadlessHost Host;
    TSiqsEngine Engine;
    Engine.SetThreads(Threads);
    int32_t Duration = 0;
    return Engine.Run(N, P, Q, Duration, Host) == TEngineOutcome::Found;
}

// The milliseconds of Run, repeated until 20 ms have passed (the mean).
template <class TRun>
double Timed(TRun Run, bool& Result) {
    const auto Start = TClock::now();
    int Runs = 0;
    double Ms = 0;
    do {
        Result = Run();
        ++Runs;
        Ms = MsSince(Start);
    } while (Ms < 20);
    return Ms / Runs;
}

// The milliseconds of factorint on each number inside one gp, in order,
// each repeated until 20 ms have passed; empty when gp cannot be run.
std::vector<double> GpMilliseconds(const std::vector<std::string>& Numbers) {
    char Script[] = "/tmp/kvt-bench-complete-XXXXXX";
    const int Fd = mkstemp(Script);
    if (Fd < 0) {
        return {};
    }
    std::string Text;
    for (const std::string& N : Numbers) {
        Text += "n=" + N +
                ";r=0;t=getwalltime();until(getwalltime()-t>=20,factorint(n);r++);"
                "print((getwalltime()-t)*1.0/r);\n";
    }
    const bool Written = write(Fd, Text.data(), Text.size()) == static_cast<ssize_t>(Text.size());
    close(Fd);
    std::vector<double> Ms;
    if (Written) {
        const std::string Command =
            std::string("gp -q -f --default parisize=200000000 < ") + Script + " 2>/dev/null";
        if (FILE* Pipe = popen(Command.c_str(), "r")) {
            double Value = 0;
            while (std::fscanf(Pipe, "%lf", &Value) == 1) {
                Ms.push_back(Value);
            }
            pclose(Pipe);
        }
    }
    std::remove(Script);
    return Ms.size() == Numbers.size() ? Ms : std::vector<double>{};
}

void SampleTable(const std::vector<int>& Sizes, int Count, unsigned Threads, bool UseGp) {
    std::printf("\nComplete factorisation of %d random integers per size, %u threads\n", Count,
                Threads);
    std::printf("%7s %9s %10s %10s %8s\n", "digits", "complete", "ours ms", "gp ms", "vs gp");
    for (const int Digits : Sizes) {
        const std::vector<std::string> Numbers = RandomIntegers(Digits, Count, 20260105u);
        std::vector<double> Ours;
        int Complete = 0;
        for (const std::string& N : Numbers) {
            bool Done = false;
            Ours.push_back(Timed([&] { return CompleteRun(N, Threads, 0); }, Done));
            Complete += Done;
        }
        const std::vector<double> Gp = UseGp ? GpMilliseconds(Numbers) : std::vector<double>{};
        char GpText[16] = "-", Ratio[16] = "-";
        if (!Gp.empty()) {
            std::snprintf(GpText, sizeof GpText, "%.2f", Median(Gp));
            std::snprintf(Ratio, sizeof Ratio, "%.2f", Median(Ours) / Median(Gp));
        }
        std::printf("%7d %5d/%-3d %10.2f %10s %8s\n", Digits, Complete, Count, Median(Ours), GpText,
                    Ratio);
        std::fflush(stdout);
    }
}

void BudgetTable(const std::vector<int>& Sizes, int Count, const std::vector<int>& Stages,
                 unsigned Threads) {
    std::printf(
        "\nRho pass budget: the complete run against the sieve alone on the composite "
        "part, %u threads\n",
        Threads);
    std::printf("%7s %7s %7s %12s %12s %8s\n", "digits", "stages", "numbers", "complete ms",
                "sieve ms", "ratio");
    for (const int Digits : Sizes) {
        // Numbers whose composite part is the sieve's work; the others need
        // no method.
        std::vector<std::string> Numbers, Parts;
        for (const std::string& N : RandomIntegers(Digits, 8 * Count, 20260106u)) {
            const std::string Part = CompositePart(N);
            if (!Part.empty()) {
                Numbers.push_back(N);
                Parts.push_back(Part);
            }
            if (static_cast<int>(Numbers.size()) == Count) {
                break;
            }
        }
        std::vector<double> Sieve;
        for (const std::string& Part : Parts) {
            bool Found = false;
            Sieve.push_back(Timed([&] { return SieveRun(Part, Threads); }, Found));
        }
        for (const int S : Stages) {
            std::vector<double> Complete;
            int Done = 0;
            for (const std::string& N : Numbers) {
                bool All = false;
                Complete.push_back(
                    Timed([&] { return CompleteRun(N, Threads, static_cast<uint16_t>(S)); }, All));
                Done += All;
            }
            std::printf("%7d %7s %3d/%-3zu %12.2f %12.2f %8.2f\n", Digits,
                        S == 0 ? "auto" : std::to_string(S).c_str(), Done, Numbers.size(),
                        Median(Complete), Median(Sieve), Median(Complete) / Median(Sieve));
            std::fflush(stdout);
        }
    }
}

// One complete run of a fixed 50-digit number of five factors, all threads.
void BM_CompleteFiveFactors(benchmark::State& State) {
    AmvInit();
    const std::string N = "30000057213070404854594141029519871386761190015561";
    for (auto _ : State) {
        benchmark::DoNotOptimize(CompleteRun(N, QSDefaultThreads(), 0));
    }
}
BENCHMARK(BM_CompleteFiveFactors)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> Sizes = {40, 45, 50};
    std::vector<int> BudgetSizes = {50};
    std::vector<int> Stages = {0, 4, 5, 6, 7, 8, 9};
    int Sample = 200;
    int BudgetSample = 60;
    bool UseGp = std::system("gp --version-short >/dev/null 2>&1") == 0;
    unsigned Threads = QSDefaultThreads();
    std::vector<char*> Rest = {argv[0]};
    for (int I = 1; I < argc; ++I) {
        const bool HasValue = I + 1 < argc;
        if (std::strcmp(argv[I], "--sample") == 0 && HasValue) {
            Sample = std::max(0, std::atoi(argv[++I]));
        } else if (std::strcmp(argv[I], "--digits") == 0 && HasValue) {
            Sizes = NumberList(argv[++I]);
        } else if (std::strcmp(argv[I], "--budget-sample") == 0 && HasValue) {
            BudgetSample = std::max(0, std::atoi(argv[++I]));
        } else if (std::strcmp(argv[I], "--budget-digits") == 0 && HasValue) {
            BudgetSizes = NumberList(argv[++I]);
        } else if (std::strcmp(argv[I], "--stages") == 0 && HasValue) {
            Stages = NumberList(argv[++I]);
        } else if (std::strcmp(argv[I], "--threads") == 0 && HasValue) {
            Threads = std::max(1u, QSParseThreads(argv[++I]));
        } else if (std::strcmp(argv[I], "--no-gp") == 0) {
            UseGp = false;
        } else {
            Rest.push_back(argv[I]);
        }
    }
    int Count = static_cast<int>(Rest.size());
    if (std::any_of(Rest.begin() + 1, Rest.end(), [](const char* A) {
            return std::strcmp(A, "--help") == 0 || std::strcmp(A, "-h") == 0;
        })) {
        std::printf(
            "bench_complete [--sample N] [--digits 40,45,50] [--budget-sample N] "
            "[--budget-digits 50] [--stages 0,4,5,6] [--threads N] [--no-gp] "
            "[Google Benchmark options]\n");
    }
    benchmark::Initialize(&Count, Rest.data());
    if (benchmark::ReportUnrecognizedArguments(Count, Rest.data())) {
        return 2;
    }
    AmvInit();
    if (!UseGp) {
        std::printf("gp not used (scripts/bench-deps.sh installs it): our times only\n");
    }
    if (Sample > 0) {
        SampleTable(Sizes, Sample, Threads, UseGp);
    }
    if (BudgetSample > 0) {
        BudgetTable(BudgetSizes, BudgetSample, Stages, Threads);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
