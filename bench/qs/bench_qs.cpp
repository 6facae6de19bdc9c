// SPDX-License-Identifier: GPL-3.0-or-later
// Quadratic sieve benchmark.
//
//   build/bin/bench_qs                  the two tables below, then the sieve per block
//   build/bin/bench_qs --runs 5 --digits 40,45,48,50 --threads 8 --no-gp
//   build/bin/bench_qs --sample 40 --digits none --benchmark_filter=NONE
//                                       the second table alone (about a minute
//                                       on 15 cores, two with gp; --sample 0
//                                       leaves it out)
//
// First a table: fixed balanced semiprimes (40, 45, 48 and 50 digits by
// default) factored by our engine with one thread and with all threads
// (the machine's hardware concurrency, or --threads), and by PARI/GP's
// factorint when gp is on the path (scripts/bench-deps.sh installs it),
// timed inside gp so that its start-up does not count. Each figure is the
// median of --runs runs (3 by default), with the fastest and the slowest in
// brackets; the two runs of ours must agree on every figure of the sieve
// and on the factor, or the row says so. The ratios: speed-up of all
// threads over one, that speed-up per thread, and our all-threads time
// over gp's. Then a second table: for each of 46, 48 and 50 digits, and
// for the 50-digit numbers of 167 bits (2^166 up to 10^50), --sample
// balanced semiprimes (40 by default) drawn from a generator seeded by the
// size, so that every run draws the same, factored with all threads: how
// many are factored, the median and the largest time, gp's median on the
// same numbers (when gp is used) and our median over it, how many runs went
// on past their first round, and what the slowest run spent its time on.
// Then Google Benchmark measures the sieve alone (one block filled and
// scanned on one thread) and reports its cost per position, and the sieve
// phase of a 50-digit number on 1, 8 and 15 threads with its CPU time per
// block (--benchmark_filter=CpuPerBlock for those alone).
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_options.h"
#include "bench/bench_samples.h"
#include "qs/qsheadless.h"
#include "qs/qsinternal.h"
#include "tests/arith/mpz_util.h"

namespace {

// A semiprime of the given digit count with two factors of about half as
// many digits each, drawn from a generator seeded by the digit count, so
// that every run factors the same numbers.
std::string Semiprime(int Digits) {
    gmp_randstate_t Random;
    gmp_randinit_default(Random);
    gmp_randseed_ui(Random, 20261222u + unsigned(Digits));
    mpz_t p, q, n, Low, High;
    mpz_inits(p, q, n, Low, High, nullptr);
    mpz_ui_pow_ui(Low, 10, Digits - 1);
    mpz_ui_pow_ui(High, 10, Digits);
    do {
        mpz_urandomb(p, Random, static_cast<mp_bitcnt_t>(Digits * 3.3219 / 2));
        mpz_setbit(p, static_cast<mp_bitcnt_t>(Digits * 3.3219 / 2) - 1);
        mpz_nextprime(p, p);
        mpz_urandomm(q, Random, High);
        mpz_cdiv_q(q, q, p);
        mpz_nextprime(q, q);
        mpz_mul(n, p, q);
    } while (mpz_cmp(n, Low) < 0 || mpz_cmp(n, High) >= 0 || mpz_cmp_ui(p, 1u << 20) < 0 ||
             mpz_sizeinbase(q, 10) + 2 < mpz_sizeinbase(p, 10));
    std::string S = arith::test::MpzStr(n);
    mpz_clears(p, q, n, Low, High, nullptr);
    gmp_randclear(Random);
    return S;
}

// Milliseconds of factorint(N) inside gp, or -1 when gp cannot be run.
double GpMilliseconds(const std::string& N) {
    char Script[] = "/tmp/kvt-bench-qs-XXXXXX";
    const int fd = mkstemp(Script);
    if (fd < 0) {
        return -1;
    }
    const std::string Text = "N=" + N + ";t=getabstime();f=factorint(N);print(getabstime()-t);\n";
    if (write(fd, Text.data(), Text.size()) != static_cast<ssize_t>(Text.size())) {
        close(fd);
        return -1;
    }
    close(fd);
    const std::string Command =
        std::string("gp -q -f --default parisize=200000000 < ") + Script + " 2>/dev/null";
    FILE* Pipe = popen(Command.c_str(), "r");
    double Ms = -1;
    if (Pipe != nullptr) {
        if (std::fscanf(Pipe, "%lf", &Ms) != 1) {
            Ms = -1;
        }
        pclose(Pipe);
    }
    std::remove(Script);
    return Ms;
}

// The median of some times, with the fastest and the slowest.
struct TTimes {
    std::vector<double> Ms;
    double Median() const {
        std::vector<double> T = Ms;
        std::sort(T.begin(), T.end());
        return T.empty() ? -1 : T[T.size() / 2];
    }
    std::string Text() const {
        if (Ms.empty()) {
            return "-";
        }
        char Buffer[64];
        std::snprintf(Buffer, sizeof Buffer, "%.0f [%.0f-%.0f]", Median(),
                      *std::min_element(Ms.begin(), Ms.end()),
                      *std::max_element(Ms.begin(), Ms.end()));
        return Buffer;
    }
};

// One whole run of ours: its figures, its factor and its time.
struct TOurRun {
    TQSRunStats Stats;
    std::string Factor;
    double Ms = 0;
    bool SameAs(const TOurRun& Other) const {
        const TQSRunStats &a = Stats, &b = Other.Stats;
        return Factor == Other.Factor && a.FBCount == b.FBCount && a.Relations == b.Relations &&
               a.BlocksSieved == b.BlocksSieved && a.Candidates == b.Candidates &&
               a.FullRelations == b.FullRelations && a.Combined == b.Combined &&
               a.PartialsStored == b.PartialsStored && a.Dependencies == b.Dependencies &&
               a.Trials == b.Trials;
    }
};

TOurRun RunOurs(const std::string& N, unsigned Threads) {
    TNumberHolder Value, P, Q;
    NumFromStr(N, Value);
    NumSetWord(0, P);
    NumSetWord(0, Q);
    TQSHeadlessHost Host;
    int32_t Duration = 0;
    TOurRun Run;
    const auto Start = std::chrono::steady_clock::now();
    TQSEngine Engine;
    Engine.SetThreads(Threads);
    const TEngineOutcome Outcome = Engine.Run(Value, P, Q, Duration, Host);
    Run.Ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
    Run.Stats = Engine.Stats();
    Run.Factor = "no factor";
    if (Outcome == TEngineOutcome::Found) {
        NumToStr(P, 0, Run.Factor);
    }
    return Run;
}

void FactorTable(const std::vector<int>& Sizes, bool UseGp, int Runs, unsigned Threads) {
    AmvInit();
    std::printf(
        "%u cores (hardware concurrency %u); all threads = %u; median [fastest-slowest] "
        "of %d runs\n",
        std::thread::hardware_concurrency(), std::thread::hardware_concurrency(), Threads, Runs);
    std::printf("%6s %4s %2s %5s %9s %8s  %-20s %-20s %-18s %8s %7s %7s  %s\n", "digits", "bits",
                "k", "base", "relations", "blocks", "1 thread ms", "all threads ms", "gp ms",
                "speed-up", "/thread", "vs gp", "result");
    for (const int Digits : Sizes) {
        const std::string N = Semiprime(Digits);
        TTimes One, All, Gp;
        TOurRun First, Last;
        bool Same = true;
        for (int r = 0; r < Runs; ++r) {
            const TOurRun A = RunOurs(N, 1);
            const TOurRun B = RunOurs(N, Threads);
            One.Ms.push_back(A.Ms);
            All.Ms.push_back(B.Ms);
            Same = Same && A.SameAs(B) && (r == 0 || A.SameAs(First));
            if (r == 0) {
                First = A;
            }
            Last = B;
            if (UseGp) {
                const double Ms = GpMilliseconds(N);
                if (Ms >= 0) {
                    Gp.Ms.push_back(Ms);
                }
            }
        }
        const double SpeedUp = One.Median() / std::max(All.Median(), 0.001);
        char VsGp[32] = "-";
        if (!Gp.Ms.empty()) {
            std::snprintf(VsGp, sizeof VsGp, "%.2f", All.Median() / std::max(Gp.Median(), 1.0));
        }
        const TQSRunStats& S = First.Stats;
        std::printf("%6d %4d %2u %5u %9d %8u  %-20s %-20s %-18s %8.2f %7.2f %7s  %s%s\n", Digits,
                    static_cast<int>(mpz_sizeinbase(arith::test::TMpz(N.c_str()), 2)), S.Multiplier,
                    S.FBCount, S.Relations, S.BlocksSieved, One.Text().c_str(), All.Text().c_str(),
                    Gp.Text().c_str(), SpeedUp, SpeedUp / Threads, VsGp,
                    Same ? "" : "DIFFERENT RESULTS, ", First.Factor.c_str());
        std::printf(
            "       1 thread, phases ms: base %d, sieve %d, elimination %d, extraction %d; "
            "candidates %u, full %u, combined %u, partials %u, trials %u; N = %s\n",
            S.PhaseMs[0], S.PhaseMs[1], S.PhaseMs[2], S.PhaseMs[3], S.Candidates, S.FullRelations,
            S.Combined, S.PartialsStored, S.Trials, N.c_str());
        std::fflush(stdout);
    }
}

// A sample of sizes: N of Digits digits, or of 167 bits below 10^50 when
// Digits is 0.
struct TSampleSize {
    int Digits;
    const char* Name;
};

void SampleTable(int Count, unsigned Threads, bool UseGp) {
    AmvInit();
    const TSampleSize Sizes[] = {
        {46, "46 digits"}, {48, "48 digits"}, {50, "50 digits"}, {0, "167 bits"}};
    std::printf(
        "\n%d balanced semiprimes a size, all threads (%u), ms; went on: runs that needed more "
        "than one round, past: of those, runs that sieved past the interval (131070 blocks)\n",
        Count, Threads);
    std::printf("%-10s %8s %8s %8s %8s %8s %7s %5s  %s\n", "size", "factored", "median", "max",
                "gp med", "vs gp", "went on", "past", "the slowest run");
    for (const TSampleSize& Size : Sizes) {
        const std::vector<std::string> Numbers = SampleNumbers(Size.Digits, Count);
        TTimes Times, Gp;
        int Factored = 0, WentOn = 0, Past = 0;
        TOurRun Slowest;
        std::string SlowestN;
        for (int i = 0; i < Count; ++i) {
            const std::string& N = Numbers[i];
            const TOurRun Run = RunOurs(N, Threads);
            Times.Ms.push_back(Run.Ms);
            if (UseGp) {
                const double Ms = GpMilliseconds(N);
                if (Ms >= 0) {
                    Gp.Ms.push_back(Ms);
                }
            }
            Factored += Run.Factor != "no factor";
            WentOn += Run.Stats.Rounds > 1;
            Past += Run.Stats.BlocksSieved > 2u * 65535;
            if (i == 0 || Run.Ms > Slowest.Ms) {
                Slowest = Run;
                SlowestN = N;
            }
        }
        const TQSRunStats& S = Slowest.Stats;
        char GpMedian[16] = "-", VsGp[16] = "-";
        if (!Gp.Ms.empty()) {
            std::snprintf(GpMedian, sizeof GpMedian, "%.0f", Gp.Median());
            std::snprintf(VsGp, sizeof VsGp, "%.2f", Times.Median() / std::max(Gp.Median(), 1.0));
        }
        std::printf(
            "%-10s %5d/%-2d %8.0f %8.0f %8s %8s %7d %5d  N = %s: %u rounds, %u blocks, base %u, "
            "%d relations; phases ms: base %d, sieve %d, elimination %d, extraction %d; %u "
            "trials\n",
            Size.Name, Factored, Count, Times.Median(),
            *std::max_element(Times.Ms.begin(), Times.Ms.end()), GpMedian, VsGp, WentOn, Past,
            SlowestN.c_str(), S.Rounds, S.BlocksSieved, S.FBCount, S.Relations, S.PhaseMs[0],
            S.PhaseMs[1], S.PhaseMs[2], S.PhaseMs[3], S.Trials);
        std::fflush(stdout);
    }
}

// The sieve of one block (fill, every prime, scan) for a semiprime of the
// given digit count, with the engine set up as the run does it.
void BM_SieveBlock(benchmark::State& State) {
    using namespace qs::detail;
    AmvInit();
    TQSState S;
    TNumberHolder Value;
    NumFromStr(Semiprime(static_cast<int>(State.range(0))), Value);
    QSPrepare(S, Value);
    TQSHeadlessHost Host;
    BuildFactorBase(S, Host, QSAutoBaseSize(S.Bits));
    SieveSetUp(S);
    TBlockSieve Block(S);
    TBlockCandidates Candidates;
    uint32_t Index = 0;
    for (auto _ : State) {
        const TBlockRef Ref = BlockAt(S, Index);
        SieveBlock(S, Block, Ref.Offset);
        ScanBlock(S, Block, Ref, Candidates);
        benchmark::DoNotOptimize(Candidates.Items.data());
        Index = (Index + 1) % BlockCount(S);
    }
    State.counters["ns/position"] =
        benchmark::Counter(double(State.iterations()) * QSBlockSize,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    State.counters["base"] = S.FBCount;
}
BENCHMARK(BM_SieveBlock)->Arg(30)->Arg(40)->Arg(50)->Unit(benchmark::kMicrosecond);

// CPU time of the whole process, every thread together.
double ProcessCpuSeconds() {
    timespec Now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
    return double(Now.tv_sec) + 1e-9 * double(Now.tv_nsec);
}

// The sieve phase of the 50-digit number on the given number of threads:
// the time is the phase's wall time, and "cpu us/block" the CPU time of
// every thread together per block sieved, which the threads' sharing of
// memory (cache lines written by two threads, memory placed far from the
// thread that uses it) makes grow with their count.
void BM_SieveCpuPerBlock(benchmark::State& State) {
    using namespace qs::detail;
    AmvInit();
    TNumberHolder Value;
    NumFromStr(Semiprime(50), Value);
    TSieveOptions Options;
    Options.Threads = static_cast<unsigned>(State.range(0));
    double CpuSeconds = 0;
    uint64_t Blocks = 0;
    for (auto _ : State) {
        TQSState S;
        QSPrepare(S, Value);
        TQSHeadlessHost Host;
        BuildFactorBase(S, Host, QSAutoBaseSize(S.Bits));
        const double Cpu = ProcessCpuSeconds();
        const auto Start = std::chrono::steady_clock::now();
        Sieve(S, Host, Options);
        State.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
        CpuSeconds += ProcessCpuSeconds() - Cpu;
        Blocks += S.Stats.BlocksSieved;
    }
    State.counters["cpu us/block"] = 1e6 * CpuSeconds / double(std::max<uint64_t>(Blocks, 1));
    State.counters["blocks"] = double(Blocks) / double(State.iterations());
}
BENCHMARK(BM_SieveCpuPerBlock)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(8)
    ->Arg(15)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> Sizes = {40, 45, 48, 50};
    bool UseGp = std::system("gp --version-short >/dev/null 2>&1") == 0;
    int Runs = 3;
    int Sample = 40;
    unsigned Threads = QSDefaultThreads();
    std::vector<char*> Rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sample") == 0 && i + 1 < argc) {
            Sample = std::max(0, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--digits") == 0 && i + 1 < argc) {
            Sizes = NumberList(argv[++i]);
            std::erase(Sizes, 0);
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            Runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            Threads = std::max(1u, QSParseThreads(argv[++i]));
        } else if (std::strcmp(argv[i], "--no-gp") == 0) {
            UseGp = false;
        } else {
            Rest.push_back(argv[i]);
        }
    }
    // Google Benchmark reads its own options, prints its usage for --help and stops on an
    // unknown option; this happens before the long comparison tables start.
    int Count = static_cast<int>(Rest.size());
    if (std::any_of(Rest.begin() + 1, Rest.end(), [](const char* A) {
            return std::strcmp(A, "--help") == 0 || std::strcmp(A, "-h") == 0;
        })) {
        std::printf(
            "bench_qs [--digits 40,45,48,50] [--runs N] [--threads N] [--sample N] "
            "[--no-gp] [Google Benchmark options]\n");
    }
    benchmark::Initialize(&Count, Rest.data());
    if (benchmark::ReportUnrecognizedArguments(Count, Rest.data())) {
        return 2;
    }
    if (!UseGp) {
        std::printf("gp not used (scripts/bench-deps.sh installs it): our times only\n");
    }
    FactorTable(Sizes, UseGp, Runs, Threads);
    if (Sample > 0) {
        SampleTable(Sample, Threads, UseGp);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
