// Quadratic sieve benchmark.
//
//   build/bin/bench_qs                  the table below, then the sieve per block
//   build/bin/bench_qs --runs 5 --digits 40,45,48,50 --threads 8 --no-gp
//   build/bin/bench_qs --benchmark_filter=NONE     the table alone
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
// over gp's. Then Google Benchmark measures the sieve alone (one block
// filled and scanned on one thread) and reports its cost per position.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "mpz_util.h"
#include "qsinternal.h"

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
    std::string S = amvtest::MpzStr(n);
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
    TQSRunResult Result;
    std::string Factor;
    double Ms = 0;
    bool SameAs(const TOurRun& Other) const {
        const TQSRunStats &a = Result.Stats, &b = Other.Result.Stats;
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
    Run.Result = QSRun(Host, Value, 0, P, Q, Duration, Threads);
    Run.Ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
    Run.Factor = "no factor";
    if (Run.Result.Outcome == TQSOutcome::Completed && !NumIsZero(P)) {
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
        const TQSRunStats& S = First.Result.Stats;
        std::printf("%6d %4d %2u %5u %9d %8u  %-20s %-20s %-18s %8.2f %7.2f %7s  %s%s\n", Digits,
                    static_cast<int>(mpz_sizeinbase(amvtest::TMpz(N.c_str()), 2)), S.Multiplier,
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

// The sieve of one block (fill, every prime, scan) for a semiprime of the
// given digit count, with the engine set up as the run does it.
void BM_SieveBlock(benchmark::State& State) {
    using namespace Kvtqs;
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

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> Sizes = {40, 45, 48, 50};
    bool UseGp = std::system("gp --version-short >/dev/null 2>&1") == 0;
    int Runs = 3;
    unsigned Threads = QSDefaultThreads();
    std::vector<char*> Rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--digits") == 0 && i + 1 < argc) {
            Sizes.clear();
            std::stringstream In(argv[++i]);
            std::string Item;
            while (std::getline(In, Item, ',')) {
                Sizes.push_back(std::atoi(Item.c_str()));
            }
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
    if (!UseGp) {
        std::printf("gp not used (scripts/bench-deps.sh installs it): our times only\n");
    }
    FactorTable(Sizes, UseGp, Runs, Threads);
    int Count = static_cast<int>(Rest.size());
    benchmark::Initialize(&Count, Rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
