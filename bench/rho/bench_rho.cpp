// SPDX-License-Identifier: GPL-3.0-or-later
// Rho steps per second at 20, 30, 40 and 50 digits: the engine's loop and a
// reference loop of the same algorithm written with GMP (same blocks of 512
// steps, same stages, one gcd per block of the second phase). The modulus
// is a prime of the given size, so that both loops run the whole bound of
// 1024 blocks: 523 264 steps a run.
//
// Beside them, the latency of one modular multiplication of the arithmetic
// that the engine takes for the same modulus (a chain of products, each
// waiting for the one before), and the engine's time per step counted in
// such latencies.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cstdio>
#include <map>
#include <string>

#include "arith/amv_fixed.h"
#include "rho/rhoengine.h"
#include "rho/rhoheadless.h"
#include "tests/arith/mpz_util.h"

namespace {

constexpr int Stages = 9;  // bound 1024
constexpr int64_t StepsPerRun = int64_t{2} * ((1 << Stages) - 1) * RhoBlockSteps;

std::string PrimeOfDigits(int Digits) {
    arith::test::TMpz X;
    mpz_ui_pow_ui(X, 10, Digits - 1);
    mpz_mul_ui(X, X, 3);
    mpz_nextprime(X, X);
    return X.str();
}

void BM_Engine(benchmark::State& State) {
    AmvInit();
    TNumberHolder N;
    TNumberHolder P;
    TNumberHolder Q;
    NumFromStr(PrimeOfDigits(static_cast<int>(State.range(0))), N);
    TRhoEngine Engine;
    TRhoHeadlessHost Host;
    for (auto _ : State) {
        int32_t Duration = 0;
        const TEngineOutcome Outcome = Engine.Run(N, P, Q, Duration, Host);
        benchmark::DoNotOptimize(Outcome);
    }
    State.counters["steps/s"] = benchmark::Counter(static_cast<double>(StepsPerRun),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

// Products in a chain, P := P·Y, in the engine's arithmetic for the modulus.
void BM_MulLatency(benchmark::State& State) {
    AmvInit();
    TNumberHolder N;
    TNumberHolder Y;
    NumFromStr(PrimeOfDigits(static_cast<int>(State.range(0))), N);
    NumFromStr("123456789123456789", Y);
    constexpr int Chain = 100000;
    const bool Fixed = arith::fixed::WithFixedModulus(N, [&](const auto& A) {
        auto P = A.FromNumber(Y);
        const auto YM = A.Sqr(P);
        for (auto _ : State) {
            for (int I = 0; I < Chain; ++I) {
                P = A.Mul(P, YM);
            }
            benchmark::DoNotOptimize(P);
        }
    });
    if (!Fixed) {
        State.SkipWithError("no fixed-size arithmetic for this modulus");
    }
    State.counters["mul/s"] =
        benchmark::Counter(Chain, benchmark::Counter::kIsIterationInvariantRate);
}

// The reference: one attempt of the same algorithm with mpz_mul,
// mpz_add_ui and mpz_mod.
void BM_Gmp(benchmark::State& State) {
    mpz_t N, X, Y, P, Q, T, G;
    mpz_inits(N, X, Y, P, Q, T, G, nullptr);
    mpz_set_str(N, PrimeOfDigits(static_cast<int>(State.range(0))).c_str(), 10);
    gmp_randstate_t Random;
    gmp_randinit_default(Random);
    const unsigned long C = 1;
    uint64_t Found = 0;
    for (auto _ : State) {
        mpz_urandomb(X, Random, mpz_sizeinbase(N, 2) + 1);
        mpz_mod(X, X, N);
        for (int Stage = 0, Blocks = 1; Stage < Stages; ++Stage, Blocks *= 2) {
            mpz_set(Y, X);
            for (int B = 0; B < Blocks; ++B) {
                for (int S = 0; S < RhoBlockSteps; ++S) {
                    mpz_mul(T, X, X);
                    mpz_add_ui(T, T, C);
                    mpz_mod(X, T, N);
                }
            }
            for (int B = 0; B < Blocks; ++B) {
                mpz_set_ui(P, 1);
                for (int S = 0; S < RhoBlockSteps; ++S) {
                    mpz_mul(T, X, X);
                    mpz_add_ui(T, T, C);
                    mpz_mod(X, T, N);
                    if (mpz_cmp(X, Y) >= 0) {
                        mpz_sub(Q, X, Y);
                    } else {
                        mpz_add(Q, X, N);
                        mpz_sub(Q, Q, Y);
                    }
                    mpz_mul(T, P, Q);
                    mpz_mod(P, T, N);
                }
                mpz_gcd(G, N, P);
                Found += mpz_cmp_ui(G, 1) != 0;
            }
        }
    }
    benchmark::DoNotOptimize(Found);
    State.counters["steps/s"] = benchmark::Counter(static_cast<double>(StepsPerRun),
                                                   benchmark::Counter::kIsIterationInvariantRate);
    gmp_randclear(Random);
    mpz_clears(N, X, Y, P, Q, T, G, nullptr);
}

BENCHMARK(BM_Engine)->Arg(20)->Arg(30)->Arg(40)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gmp)->Arg(20)->Arg(30)->Arg(40)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MulLatency)->Arg(20)->Arg(30)->Arg(40)->Arg(50)->Unit(benchmark::kMillisecond);

// Prints, after the usual table, the engine's speed over the reference's
// at each size, and the engine's time per step in multiplication latencies.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& R : Runs) {
            if (R.run_type != Run::RT_Iteration || R.error_occurred) {
                continue;
            }
            const std::string Name = R.benchmark_name();
            const int Digits = std::stoi(Name.substr(Name.find('/') + 1));
            if (const auto It = R.counters.find("mul/s"); It != R.counters.end()) {
                FMul[Digits] = It->second.value;
            }
            if (const auto It = R.counters.find("steps/s"); It != R.counters.end()) {
                (Name.rfind("BM_Engine", 0) == 0 ? FEngine : FGmp)[Digits] = It->second.value;
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-8s %16s %16s %8s %16s\n", "digits", "engine steps/s", "GMP steps/s",
                    "ratio", "latencies/step");
        for (const auto& [Digits, Rate] : FEngine) {
            const auto It = FGmp.find(Digits);
            if (It == FGmp.end()) {
                continue;
            }
            const auto Mul = FMul.find(Digits);
            const double Latencies = Mul == FMul.end() ? 0 : Mul->second / Rate;
            std::printf("%-8d %16.0f %16.0f %8.2f %16.2f\n", Digits, Rate, It->second,
                        Rate / It->second, Latencies);
        }
    }

private:
    std::map<int, double> FEngine;
    std::map<int, double> FGmp;
    std::map<int, double> FMul;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();
    return 0;
}
