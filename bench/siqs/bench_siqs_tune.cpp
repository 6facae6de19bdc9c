// SPDX-License-Identifier: GPL-3.0-or-later
// Tuning the multiple-polynomial sieve's parameters: balanced semiprimes of
// given bit lengths, drawn from a generator seeded by the length, factored
// with the table's parameters or with some of them replaced, and the median
// time and figures printed.
//
//   build/bin/bench_siqs_tune --bits 100,130,166 --count 9 [--threads 1]
//   build/bin/bench_siqs_tune --sample 50 --count 15   the benchmarks' seeded sample
//       (46, 48, 50 digits; 0 for 167 bits)
//   --reps 3: each number's least time of three runs
//   --elimination: the eliminations (dense, and online as the collector does it)
//       and the square-root step alone, on the first number of each sample
//       [--base 1500] [--m 65536] [--lp 60] [--slack 0.9] [--small 256] [--q 2000]
//       [--excess 12]
#include <gmp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_options.h"
#include "bench/bench_samples.h"
#include "sieve/gauss.h"
#include "siqs/siqsheadless.h"
#include "siqs/siqsinternal.h"
#include "tests/arith/mpz_util.h"
#include "tests/siqs/siqs_semiprimes.h"

namespace {

using namespace siqs::detail;

using siqs::test::Semiprime;

// Replacements for the table's parameters. RunOne applies a field only when it is above zero, so
// -1, and 0 as well, leaves the table's value in place. Every integer but M is narrowed to 16 bits
// on its way in, so those values have to stay below 65536.
struct TOverride {
    int Base = -1, M = -1, LP = -1, Small = -1, Q = -1, Excess = -1;
    double Slack = -1;
};

// What one factoring gave. When main repeats a number it lowers Ms and CpuMs in place, while
// Factored and Stats stay those of the first run.
struct TRun {
    double Ms = 0;
    double CpuMs = 0;  // the calling thread's
    bool Factored = false;
    TSiqsRunStats Stats;
};

// Runs the sieve in two steps, preparation and then the engine, so that the replacements can go in
// between. The wall clock starts after the number is parsed, so it covers the preparation but not
// the reading of the decimal string.
TRun RunOne(const std::string& N, unsigned Threads, const TOverride& O) {
    TNumberHolder Value, P, Q;
    NumFromStr(N, Value);
    NumSetWord(0, P);
    NumSetWord(0, Q);
    TSiqsHeadlessHost Host;
    int32_t Duration = 0;
    const auto Start = std::chrono::steady_clock::now();
    timespec CpuStart{};
    // This clock counts the calling thread alone: with more than one thread, work done on the
    // others shows in Ms but not in CpuMs.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &CpuStart);
    TSiqsState S;
    // The preparation has to come before the replacements, which then overwrite single fields of
    // S.Params, and these before RunEngine, which is handed the base size as it stands after them.
    SiqsPrepare(S, Value);
    TSiqsParams& Pm = S.Params;
    if (O.Base > 0)
        Pm.BaseSize = uint16_t(O.Base);
    if (O.M > 0)
        Pm.HalfWidth = uint32_t(O.M);
    if (O.LP > 0)
        Pm.LargePrimeFactor = uint16_t(O.LP);
    if (O.Small > 0)
        Pm.SmallPrimeBound = uint16_t(O.Small);
    if (O.Q > 0)
        Pm.APrimeSize = uint16_t(O.Q);
    if (O.Excess > 0)
        Pm.Excess = uint16_t(O.Excess);
    if (O.Slack > 0)
        Pm.ThresholdSlack = float(O.Slack);
    TSieveOptions Options;
    Options.Threads = Threads;
    RunEngine(S, Host, Pm.BaseSize, Options, P, Q, Duration);
    TRun Run;
    Run.Ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
    timespec CpuEnd{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &CpuEnd);
    // The nanosecond part may be negative and still add up: from 1.9 s to 2.1 s gives 1000 - 800 =
    // 200 ms.
    Run.CpuMs = (CpuEnd.tv_sec - CpuStart.tv_sec) * 1e3 + (CpuEnd.tv_nsec - CpuStart.tv_nsec) / 1e6;
    // P was set to zero before the run, so a nonzero P means that the engine wrote a factor. GMP
    // then checks it independently: it must divide N and lie strictly between 1 and N.
    Run.Factored = !NumIsZero(P);
    if (Run.Factored) {
        arith::test::TMpz n(N), p(P);
        Run.Factored = mpz_divisible_p(n, p) && mpz_cmp_ui(p, 1) > 0 && mpz_cmp(p, n) < 0;
    }
    Run.Stats = S.Stats;
    return Run;
}

}  // namespace

int main(int argc, char** argv) {
    AmvInit();
    std::vector<int> Bits = {100, 130, 166};
    std::vector<int> Samples;
    int Count = 9;
    unsigned Threads = 1;
    TOverride O;
    bool Verbose = false;
    bool ElimBench = false;
    int Reps = 1;
    for (int i = 1; i < argc; ++i) {
        // Matches an option only when a value follows it. An option such as --bits in last place
        // therefore falls through to the unknown-option branch, and the program ends with 2.
        auto Arg = [&](const char* Name) {
            return std::strcmp(argv[i], Name) == 0 && i + 1 < argc;
        };
        if (Arg("--bits")) {
            Bits = NumberList(argv[++i]);
        } else if (Arg("--sample")) {
            // Clearing Bits drops the default lengths, so only the samples run. The order matters:
            // a --bits given after --sample fills the list again and both kinds are timed.
            Samples = NumberList(argv[++i]);
            Bits.clear();
        } else if (Arg("--reps")) {
            Reps = std::max(1, std::atoi(argv[++i]));
        } else if (Arg("--count")) {
            Count = std::atoi(argv[++i]);
        } else if (Arg("--threads")) {
            Threads = unsigned(std::atoi(argv[++i]));
        } else if (Arg("--base")) {
            O.Base = std::atoi(argv[++i]);
        } else if (Arg("--m")) {
            O.M = std::atoi(argv[++i]);
        } else if (Arg("--lp")) {
            O.LP = std::atoi(argv[++i]);
        } else if (Arg("--small")) {
            O.Small = std::atoi(argv[++i]);
        } else if (Arg("--q")) {
            O.Q = std::atoi(argv[++i]);
        } else if (Arg("--excess")) {
            O.Excess = std::atoi(argv[++i]);
        } else if (Arg("--slack")) {
            O.Slack = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--elimination") == 0) {
            ElimBench = true;
        } else if (std::strcmp(argv[i], "-v") == 0) {
            Verbose = true;
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    // This mode takes its sizes from --sample only; without it the loop has nothing to do and the
    // program ends with 0. The replacements, --threads and --count play no part here.
    if (ElimBench) {
        // The elimination alone, on the relations of the first number of
        // each size, many times: the least time of each step.
        for (const int d : Samples) {
            const std::string N = SampleNumbers(d, 1)[0];
            TSiqsState S;
            TNumberHolder Value;
            NumFromStr(N, Value);
            SiqsPrepare(S, Value);
            TSiqsHeadlessHost Host;
            TSieveOptions Options;
            // The base and one round of sieving are done by hand, outside any timer, to fill
            // S.Store with relations for the steps below.
            BuildBase(S, Host, S.Params.BaseSize);
            SieveRound(S, Host, Options);
            // The shared dense elimination on all the rows, and the online one
            // (what the collector spreads over the sieve), the least of 50.
            double Best = 1e9, First = 0, Online = 1e9;
            for (int r = 0; r < 50; ++r) {
                // Elimination works on the rows in place, so each repetition needs them restored,
                // or it would time rows already reduced. The restoring stays outside the timer.
                sieve::RestoreRows(S.Store);
                auto Start = std::chrono::steady_clock::now();
                sieve::Eliminate(S.Store, Host);
                const double Ms = std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - Start)
                                      .count();
                Best = std::min(Best, Ms);
                if (r == 0) {
                    First = Ms;
                }
                sieve::RestoreRows(S.Store);
                // A new eliminator for each repetition, so that no pivots carry over from the last
                // one.
                sieve::TOnlineGauss Gauss;
                Start = std::chrono::steady_clock::now();
                Gauss.Start(S.Store.ColCount, S.Store.RowCount);
                // The store's rows count from 1, so the last index is RowCount itself.
                for (int32_t i = 1; i <= S.Store.RowCount; ++i) {
                    Gauss.AddRow(S.Store.Rows[i].Bits);
                }
                Online = std::min(Online, std::chrono::duration<double, std::milli>(
                                              std::chrono::steady_clock::now() - Start)
                                              .count());
            }
            // The dependencies for the square-root step come from the state's own Gauss, not from
            // the local one timed above.
            sieve::RestoreRows(S.Store);
            S.Gauss.WriteDependencies(S.Store, Host);
            // Then the square-root step to its factor, kN again after each.
            double Sqrt = 1e9;
            uint16_t Trials = 0;
            for (int r = 0; r < 20; ++r) {
                TNumberHolder P, Q;
                // The counter in Stats runs on over the repetitions, so each takes a difference.
                // The cast back to 16 bits keeps it right across a wrap: from 65530 to 4 gives 10.
                const uint16_t Before = S.Stats.Trials;
                const auto Start = std::chrono::steady_clock::now();
                const bool Found = ExtractFactor(S, Host, P, Q);
                Sqrt = std::min(Sqrt, std::chrono::duration<double, std::milli>(
                                          std::chrono::steady_clock::now() - Start)
                                          .count());
                Trials = static_cast<uint16_t>(S.Stats.Trials - Before);
                if (Found) {
                    // Finding a factor leaves KN without its multiplier; multiplying it back lets
                    // the next repetition start from the same kN.
                    NumMulWord(S.KN, S.Multiplier);
                }
            }
            std::printf(
                "%s: %d rows, %u columns, %u dependencies; dense elimination %.3f ms (the "
                "first %.3f), online %.3f ms; square-root step %.3f ms (%u trials)\n",
                N.c_str(), S.Store.RowCount, S.Store.ColCount, S.Store.DepCount, Best, First,
                Online, Sqrt, Trials);
        }
        return 0;
    }
    std::printf("%5s %6s %5s %4s %3s %4s %8s %9s %8s %7s %7s %7s %6s %6s  %s\n", "bits", "median",
                "max", "ok", "k", "s", "base", "polys", "cands", "full", "comb", "rels", "elim",
                "sqrt", "phases ms (median run)");
    std::vector<std::pair<std::string, std::vector<std::string>>> Sizes;
    for (const int b : Bits) {
        gmp_randstate_t Random;
        gmp_randinit_default(Random);
        // The seed depends on the length alone (100 bits gives 7100), so a length gets the same
        // numbers whichever others are asked for, and runs with different parameters can be
        // compared.
        gmp_randseed_ui(Random, 7000u + unsigned(b));
        std::vector<std::string> Numbers;
        for (int c = 0; c < Count; ++c) {
            Numbers.push_back(Semiprime(Random, b));
        }
        gmp_randclear(Random);
        Sizes.emplace_back(std::to_string(b), Numbers);
    }
    for (const int d : Samples) {
        Sizes.emplace_back(d == 0 ? "167b" : std::to_string(d) + "d", SampleNumbers(d, Count));
    }
    for (const auto& [Name, Numbers] : Sizes) {
        std::vector<TRun> Runs;
        for (const std::string& N : Numbers) {
            // The least of a few runs: what the machine's other work adds
            // to a run's time falls away.
            TRun Best = RunOne(N, Threads, O);
            for (int r = 1; r < Reps; ++r) {
                const TRun Again = RunOne(N, Threads, O);
                // The two minima are taken separately and may come from different repetitions.
                Best.Ms = std::min(Best.Ms, Again.Ms);
                Best.CpuMs = std::min(Best.CpuMs, Again.CpuMs);
            }
            Runs.push_back(Best);
            if (Verbose) {
                // The reference points into Runs, which a later push_back may move, so it is used
                // up within this iteration.
                const TSiqsRunStats& S = Runs.back().Stats;
                std::printf(
                    "   %s %.1f ms k=%u s=%u M=%u T=%u LP=%u polys=%u a=%u cands=%llu full=%u "
                    "comb=%u partials=%u dups=%u rels=%d rounds=%u\n",
                    N.c_str(), Runs.back().Ms, S.Multiplier, S.PrimesPerA, S.HalfWidth, S.Threshold,
                    S.LargePrimeBound, S.Polynomials, S.ACount, (unsigned long long)S.Candidates,
                    S.FullRelations, S.Combined, S.PartialsStored, S.Duplicates, S.Relations,
                    S.Rounds);
            }
        }
        std::vector<TRun> Sorted = Runs;
        std::sort(Sorted.begin(), Sorted.end(),
                  [](const TRun& x, const TRun& y) { return x.Ms < y.Ms; });
        std::vector<double> Cpu;
        for (const TRun& r : Runs) {
            Cpu.push_back(r.CpuMs);
        }
        std::sort(Cpu.begin(), Cpu.end());
        // With nine runs this is index 4, the fifth fastest; with an even count, the upper of the
        // middle two. Taking a whole run keeps the printed figures those of one number. Runs that
        // found no factor count too.
        const TRun& Med = Sorted[Sorted.size() / 2];
        const int Ok =
            int(std::count_if(Runs.begin(), Runs.end(), [](const TRun& r) { return r.Factored; }));
        const TSiqsRunStats& S = Med.Stats;
        // The elim and sqrt columns are phases 2 and 3, printed again in the list of phases. The
        // CPU figure is a median of its own, so it may belong to another number than the rest of
        // the line.
        std::printf(
            "%5s %6.1f %5.0f %2d/%-2d %3u %4u %8u %9u %8llu %7u %7u %7d %6d %6d  %d %d %d %d  "
            "cpu %.1f\n",
            Name.c_str(), Med.Ms, Sorted.back().Ms, Ok, int(Runs.size()), S.Multiplier,
            S.PrimesPerA, S.FBCount, S.Polynomials, (unsigned long long)S.Candidates,
            S.FullRelations, S.Combined, S.Relations, S.PhaseMs[2], S.PhaseMs[3], S.PhaseMs[0],
            S.PhaseMs[1], S.PhaseMs[2], S.PhaseMs[3], Cpu[Cpu.size() / 2]);
        // Shows each size as soon as it is done, even when the output goes to a pipe or a file.
        std::fflush(stdout);
    }
    return 0;
}
