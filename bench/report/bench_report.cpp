// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the number report on 50-digit numbers, each beside GMP doing the
// same work. The figures that matter are the report's own: each call must
// stay far below what a person notices (50 ms).
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cstdio>
#include <map>
#include <string>

#include "arith/amv.h"
#include "arith/primes.h"
#include "report/kvtutils.h"
#include "tests/arith/mpz_util.h"

namespace {

// GmpDescribe50Bases leaves its loops at the first divisor or failed test, so only a number that
// passes them all makes it do the full work.
const char* const Prime50 = "12345678901234567890123456789012345678901234568119";
// 3000000000000000000000007 · 7000000000000000000000061: no factor below 65536.
const char* const Composite50 = "21000000000000000000000232000000000000000000000427";

// An editor that forgets its lines, so that repeated calls cost the same.
class TDiscardingEditor : public TEditor {
public:
    // The text is dropped and only the count kept, so memory does not grow however many iterations
    // share one editor.
    void AddLine(const std::string&) override { ++FCount; }
    int LineCount() const override { return FCount; }
    // Deleting from an empty editor does nothing, which keeps the count from going negative.
    void DeleteLastLine() override {
        if (FCount > 0) {
            --FCount;
        }
    }

private:
    int FCount = 0;
};

class TNumberFromText {
public:
    // The decimal text is parsed here, once, so the conversion stays outside the timed loops.
    explicit TNumberFromText(const char* Text) { NumFromStr(Text, FNumber); }
    operator PNumber() const { return FNumber; }

private:
    TNumberHolder FNumber;
};

using arith::test::TMpz;

void DescribeNumber50Bases(benchmark::State& State) {
    AmvInit();
    // This global has to match the 50 rounds in GmpDescribe50Bases, or the two times no longer
    // compare the same work. It is not put back afterwards.
    BaseCount = 50;
    TNumberFromText X(Prime50);
    TDiscardingEditor memo;
    for (auto _ : State) {
        benchmark::DoNotOptimize(DescribeNumber(X, "N =", memo));
    }
}
BENCHMARK(DescribeNumber50Bases)->Unit(benchmark::kMicrosecond);

void GmpDescribe50Bases(benchmark::State& State) {
    TMpz n(Prime50);
    // Working variables for the strong test, made before the timed loop so that their set-up is
    // not measured.
    TMpz d("0"), x("0"), nm1("0");
    for (auto _ : State) {
        bool prime = true;
        // A zero remainder means that the table prime divides n; it clears the flag, which ends
        // this loop and skips the strong tests below.
        for (int p = 0; p < PrimeCount && prime; ++p) {
            prime = mpz_fdiv_ui(n.get(), PrimeTable[p]) != 0;
        }
        // The first 50 entries of the prime table serve as the bases, and one failed test ends the
        // loop.
        for (int i = 0; i < 50 && prime; ++i) {
            prime = arith::test::MpzStrongTest(n.get(), PrimeTable[i], d.get(), x.get(), nm1.get());
        }
        benchmark::DoNotOptimize(prime);
    }
}
BENCHMARK(GmpDescribe50Bases)->Unit(benchmark::kMicrosecond);

void EliminateSmallPrimes50Digits(benchmark::State& State) {
    AmvInit();
    TNumberFromText X(Composite50);
    TDiscardingEditor memo;
    for (auto _ : State) {
        benchmark::DoNotOptimize(EliminateSmallPrimes(X, memo));
    }
}
BENCHMARK(EliminateSmallPrimes50Digits)->Unit(benchmark::kMicrosecond);

void GmpEliminate50Digits(benchmark::State& State) {
    TMpz n(Composite50);
    for (auto _ : State) {
        bool found = false;
        // Unlike the loop in GmpDescribe50Bases, this one goes through the whole table even after
        // a divisor is found.
        for (int p = 0; p < PrimeCount; ++p) {
            found |= mpz_fdiv_ui(n.get(), PrimeTable[p]) == 0;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(GmpEliminate50Digits)->Unit(benchmark::kMicrosecond);

void PerfectPowerExponent50Digits(benchmark::State& State) {
    AmvInit();
    TNumberFromText X(Composite50);
    for (auto _ : State) {
        benchmark::DoNotOptimize(PerfectPowerExponent(X));
    }
}
BENCHMARK(PerfectPowerExponent50Digits)->Unit(benchmark::kMicrosecond);

void GmpPerfectPower50Digits(benchmark::State& State) {
    TMpz n(Composite50);
    for (auto _ : State) {
        benchmark::DoNotOptimize(mpz_perfect_power_p(n.get()));
    }
}
BENCHMARK(GmpPerfectPower50Digits)->Unit(benchmark::kMicrosecond);

// Keeps the time per call of each benchmark, in milliseconds, for the summary.
class TSummaryReporter : public benchmark::ConsoleReporter {
public:
    // The base class prints the usual table first. With repetitions, runs of the same name
    // overwrite each other and the last one stays; aggregates such as the mean are left out by the
    // run type.
    void ReportRuns(const std::vector<Run>& Runs) override {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& run : Runs) {
            // Every benchmark here reports in microseconds.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                // The adjusted time is per iteration in the benchmark's own unit, so 2500
                // microseconds are stored as 2.5. A benchmark registered with another unit would
                // be stored wrongly scaled.
                Millis[run.benchmark_name()] = run.GetAdjustedRealTime() / 1e3;
            }
        }
    }
    std::map<std::string, double> Millis;
};

void PrintSummary(const std::map<std::string, double>& Millis) {
    // These strings must equal the registered benchmark names, since they are the keys looked up
    // in the map; after a rename the row silently disappears.
    const std::pair<const char*, const char*> pairs[] = {
        {"DescribeNumber50Bases", "GmpDescribe50Bases"},
        {"EliminateSmallPrimes50Digits", "GmpEliminate50Digits"},
        {"PerfectPowerExponent50Digits", "GmpPerfectPower50Digits"},
    };
    std::printf("\n%-30s %12s %12s %8s %s\n", "report call", "ours (ms)", "GMP (ms)", "ratio",
                "below 50 ms");
    for (const auto& [ours, gmp] : pairs) {
        const auto o = Millis.find(ours);
        const auto g = Millis.find(gmp);
        // A filter on the command line may leave out either half of a pair, and then there is no
        // ratio to print.
        if (o == Millis.end() || g == Millis.end()) {
            continue;
        }
        const double oursMs = o->second;
        const double gmpMs = g->second;
        // A ratio above 1 means ours is slower: 0.5 ms against 0.25 ms gives 2.0. Exactly 50 ms
        // counts as NO.
        std::printf("%-30s %12.4f %12.4f %8.1f %s\n", ours, oursMs, gmpMs, oursMs / gmpMs,
                    oursMs < 50.0 ? "yes" : "NO");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Google Benchmark takes its own options out of argv, so whatever is left is unknown and ends
    // the program before anything is timed.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    TSummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The map is filled while the benchmarks run, so the summary can only come after them.
    PrintSummary(reporter.Millis);
    benchmark::Shutdown();
    return 0;
}
