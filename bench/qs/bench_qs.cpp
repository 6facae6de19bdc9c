// Quadratic sieve benchmark. First a table: semiprimes of 30 to 50 digits
// factored by our engine and, when gp is on the path, by PARI/GP's
// factorint in the same run, with both times and their ratio. Then Google
// Benchmark measures the sieve alone (one block filled and scanned) and
// reports its cost per position.
//
//   bench_qs [--digits 30,35,40] [--no-gp] [benchmark options]
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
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

void FactorTable(const std::vector<int>& Sizes, bool UseGp) {
    AmvInit();
    std::printf("%6s %5s %2s %5s %9s %9s %9s %8s %8s %6s %11s %11s %8s  %s\n", "digits", "bits",
                "k", "base", "relations", "full", "combined", "partials", "blocks", "deps",
                "ours ms", "gp ms", "ratio", "result");
    for (const int Digits : Sizes) {
        const std::string N = Semiprime(Digits);
        TNumberHolder Value, P, Q;
        NumFromStr(N, Value);
        NumSetWord(0, P);
        NumSetWord(0, Q);
        TQSHeadlessHost Host;
        int32_t Duration = 0;
        const auto Start = std::chrono::steady_clock::now();
        const TQSRunResult R = QSRun(Host, Value, 0, P, Q, Duration);
        const double Ours =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start)
                .count();
        std::string Result = "no factor";
        if (R.Outcome == TQSOutcome::Completed && !NumIsZero(P)) {
            std::string p;
            NumToStr(P, 0, p);
            Result = "factor " + p;
        }
        const double Gp = UseGp ? GpMilliseconds(N) : -1;
        char GpText[32] = "-";
        char Ratio[32] = "-";
        if (Gp >= 0) {
            std::snprintf(GpText, sizeof GpText, "%.0f", Gp);
            std::snprintf(Ratio, sizeof Ratio, "%.1f", Ours / std::max(Gp, 1.0));
        }
        const TQSRunStats& S = R.Stats;
        std::printf("%6d %5d %2u %5u %9d %9u %9u %8u %8u %6u %11.0f %11s %8s  %s\n", Digits,
                    NumBitLength(Value), S.Multiplier, S.FBCount, S.Relations, S.FullRelations,
                    S.Combined, S.PartialsStored, S.BlocksSieved, S.Dependencies, Ours, GpText,
                    Ratio, Result.c_str());
        std::printf(
            "       phases ms: base %d, sieve %d, elimination %d, extraction %d; candidates %u, "
            "threshold %u, trials %u; N = %s\n",
            S.PhaseMs[0], S.PhaseMs[1], S.PhaseMs[2], S.PhaseMs[3], S.Candidates, S.Threshold,
            S.Trials, N.c_str());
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
    std::vector<int> Sizes = {30, 35, 40, 45, 50};
    bool UseGp = std::system("gp --version-short >/dev/null 2>&1") == 0;
    std::vector<char*> Rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--digits") == 0 && i + 1 < argc) {
            Sizes.clear();
            std::stringstream In(argv[++i]);
            std::string Item;
            while (std::getline(In, Item, ',')) {
                Sizes.push_back(std::atoi(Item.c_str()));
            }
        } else if (std::strcmp(argv[i], "--no-gp") == 0) {
            UseGp = false;
        } else {
            Rest.push_back(argv[i]);
        }
    }
    if (!UseGp) {
        std::printf("gp not found (scripts/bench-deps.sh installs it): our times only\n");
    }
    FactorTable(Sizes, UseGp);
    int Count = static_cast<int>(Rest.size());
    benchmark::Initialize(&Count, Rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
