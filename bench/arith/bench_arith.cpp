// SPDX-License-Identifier: GPL-3.0-or-later
// Unit Amv against GMP: products, squares, remainders, modular powers and
// the strong test, each pair on the same operands. After the runs the
// ratio Amv time / GMP time of every pair is printed.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "arith/amv.h"
#include "tests/arith/mpz_util.h"

namespace {

// ---------------------------------------------------------------------------
// Operands

std::mt19937_64& Rng() {
    // Built at the first call with a fixed seed, then shared by every RandomValue, whose draws
    // continue one sequence.
    static std::mt19937_64 Generator(0x4B565435);
    return Generator;
}

// A random value of exactly Limbs limbs, in both forms.
void RandomValue(PNumber X, mpz_t V, int Limbs) {
    X->Count = static_cast<uint32_t>(Limbs);
    for (int i = 0; i < Limbs; ++i) {
        // Keeps the low 32 bits of each 64-bit draw.
        X->Limbs[i] = static_cast<uint32_t>(Rng()());
    }
    if (Limbs > 0) {
        // The top bit makes the highest limb nonzero, so the size is exact: 3 limbs give a value
        // from 2^95 up to 2^96 - 1. With no limbs there is no highest one to set, hence the test.
        X->Limbs[Limbs - 1] |= 0x80000000u;
    }
    // Converted last, so that the GMP form includes the forced top bit.
    arith::test::ToMpz(V, X);
}

// Operands of one benchmark: A, B and C have GMP twins a, b and c, X is the copy that Amv works on
// and r takes GMP's result. Hand it over by reference, as PowOperands does, because the destructor
// clears the mpz_t members.
struct TPair {
    TNumberHolder A, B, C, X;
    mpz_t a, b, c, r;
    TPair() { mpz_inits(a, b, c, r, nullptr); }
    ~TPair() { mpz_clears(a, b, c, r, nullptr); }
};

constexpr const char* Prime50 = "99999999999999999999999999999999999999999999999943";

// ---------------------------------------------------------------------------
// Products and squares

void AmvMul(benchmark::State& State) {
    TPair P;
    RandomValue(P.A, P.a, static_cast<int>(State.range(0)));
    RandomValue(P.B, P.b, static_cast<int>(State.range(1)));
    for (auto _ : State) {
        // NumMul leaves its product in its first argument, so every round starts from a fresh copy
        // of A. The copy is part of the time measured; GmpMul needs none, since mpz_mul writes to
        // a separate result.
        NumCopy(P.A, P.X);
        NumMul(P.X, P.B);
        benchmark::DoNotOptimize(P.X->Limbs);
    }
}

void GmpMul(benchmark::State& State) {
    TPair P;
    RandomValue(P.A, P.a, static_cast<int>(State.range(0)));
    RandomValue(P.B, P.b, static_cast<int>(State.range(1)));
    for (auto _ : State) {
        mpz_mul(P.r, P.a, P.b);
        benchmark::DoNotOptimize(P.r);
    }
}

void AmvSqr(benchmark::State& State) {
    TPair P;
    RandomValue(P.A, P.a, static_cast<int>(State.range(0)));
    for (auto _ : State) {
        NumCopy(P.A, P.X);
        NumSqr(P.X);
        benchmark::DoNotOptimize(P.X->Limbs);
    }
}

void GmpSqr(benchmark::State& State) {
    TPair P;
    RandomValue(P.A, P.a, static_cast<int>(State.range(0)));
    for (auto _ : State) {
        // Given the same operand twice, mpz_mul takes GMP's squaring path, which makes this the
        // counterpart of NumSqr.
        mpz_mul(P.r, P.a, P.a);
        benchmark::DoNotOptimize(P.r);
    }
}

// ---------------------------------------------------------------------------
// Remainder of a 2n-limb value by an n-limb value

void AmvMod(benchmark::State& State) {
    TPair P;
    RandomValue(P.A, P.a, static_cast<int>(State.range(0)));
    RandomValue(P.B, P.b, static_cast<int>(State.range(1)));
    for (auto _ : State) {
        // Without the fresh copy, the second round would reduce a value already below B and time
        // almost nothing.
        NumCopy(P.A, P.X);
        NumMod(P.X, P.B);
        benchmark::DoNotOptimize(P.X->Limbs);
    }
}

void GmpMod(benchmark::State& State) {
    TPair P;
    RandomValue(P.A, P.a, static_cast<int>(State.range(0)));
    RandomValue(P.B, P.b, static_cast<int>(State.range(1)));
    for (auto _ : State) {
        // Truncated division gives the ordinary remainder here, as both operands are nonnegative.
        // The divisor is never zero, because RandomValue sets its top bit.
        mpz_tdiv_r(P.r, P.a, P.b);
        benchmark::DoNotOptimize(P.r);
    }
}

// ---------------------------------------------------------------------------
// Modular power: n-limb base, exponent and (odd) modulus

void PowOperands(TPair& P, int Limbs) {
    RandomValue(P.C, P.c, Limbs);
    // RandomValue has already made the GMP form, so the low bit must be set in both or the two
    // moduli would differ.
    P.C->Limbs[0] |= 1;
    mpz_setbit(P.c, 0);
    RandomValue(P.A, P.a, Limbs);
    // Brings the base below the modulus in both forms, which needs the modulus to be final. Both
    // values have their top bit set, so at most one subtraction is involved: with one limb,
    // 0xF0000000 mod 0x80000001 is 0x6FFFFFFF.
    NumMod(P.A, P.C);
    mpz_mod(P.a, P.a, P.c);
    RandomValue(P.B, P.b, Limbs);
}

void AmvPowMod(benchmark::State& State) {
    TPair P;
    PowOperands(P, static_cast<int>(State.range(0)));
    for (auto _ : State) {
        NumCopy(P.A, P.X);
        NumPowMod(P.X, P.B, P.C);
        benchmark::DoNotOptimize(P.X->Limbs);
    }
}

void GmpPowMod(benchmark::State& State) {
    TPair P;
    PowOperands(P, static_cast<int>(State.range(0)));
    for (auto _ : State) {
        mpz_powm(P.r, P.a, P.b, P.c);
        benchmark::DoNotOptimize(P.r);
    }
}

// ---------------------------------------------------------------------------
// Strong test of a 50-digit prime to base 2

void AmvStrongTest(benchmark::State& State) {
    TNumberHolder N;
    NumFromStr(Prime50, N);
    for (auto _ : State) {
        // N goes in again each round without a copy, so the loop relies on NumStrongTest leaving
        // it unchanged.
        benchmark::DoNotOptimize(NumStrongTest(N, 2));
    }
}

void GmpStrongTest(benchmark::State& State) {
    mpz_t N, d, x, Nm1;
    // The helper's work variables are set up once, outside the timed loop.
    mpz_inits(N, d, x, Nm1, nullptr);
    mpz_set_str(N, Prime50, 10);
    for (auto _ : State) {
        benchmark::DoNotOptimize(arith::test::MpzStrongTest(N, 2, d, x, Nm1));
    }
    mpz_clears(N, d, x, Nm1, nullptr);
}

void GmpProbabPrime1(benchmark::State& State) {
    mpz_t N;
    mpz_init_set_str(N, Prime50, 10);
    for (auto _ : State) {
        benchmark::DoNotOptimize(mpz_probab_prime_p(N, 1));
    }
    mpz_clear(N);
}

// The arguments are the limb counts of A and B and become part of the run's name, as in
// "AmvMul/12/6". Keep each Amv list equal to its Gmp list: a size present on one side only gets no
// ratio.
BENCHMARK(AmvMul)->Args({3, 3})->Args({6, 6})->Args({10, 10})->Args({12, 6});
BENCHMARK(GmpMul)->Args({3, 3})->Args({6, 6})->Args({10, 10})->Args({12, 6});
BENCHMARK(AmvSqr)->Arg(3)->Arg(6)->Arg(10);
BENCHMARK(GmpSqr)->Arg(3)->Arg(6)->Arg(10);
BENCHMARK(AmvMod)->Args({6, 3})->Args({12, 6})->Args({20, 10})->Args({20, 12});
BENCHMARK(GmpMod)->Args({6, 3})->Args({12, 6})->Args({20, 10})->Args({20, 12});
BENCHMARK(AmvPowMod)->Arg(3)->Arg(6)->Arg(10);
BENCHMARK(GmpPowMod)->Arg(3)->Arg(6)->Arg(10);
BENCHMARK(AmvStrongTest);
BENCHMARK(GmpStrongTest);
BENCHMARK(GmpProbabPrime1);

// ---------------------------------------------------------------------------
// Ratios

// Keeps the time of every run and prints the pairs "Amv<Op>" / "Gmp<Op>".
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Reports) override {
        ConsoleReporter::ReportRuns(Reports);
        for (const Run& R : Reports) {
            // Leaves out aggregates such as means, and runs that ended in an error.
            if (R.run_type == Run::RT_Iteration && !R.error_occurred) {
                // Time per iteration, in the run's time unit. No registration above sets a unit,
                // so both sides of a ratio share the default one.
                FTimes[R.benchmark_name()] = R.GetAdjustedRealTime();
                FOrder.push_back(R.benchmark_name());
            }
        }
    }

    // Ratios have to wait until all runs are over, since an Amv run is registered, and so
    // reported, before its Gmp peer.
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nRatio Amv / GMP (real time; below 1 means Amv is faster)\n");
        for (const std::string& Name : FOrder) {
            // True for names that do not begin with "Amv"; rfind from position 0 can match only at
            // the start.
            if (Name.rfind("Amv", 0) != 0) {
                continue;
            }
            // "AmvMul/3/3" becomes "GmpMul/3/3". The peer may be absent, for instance when a
            // filter on the command line left it out.
            const std::string Peer = "Gmp" + Name.substr(3);
            const auto It = FTimes.find(Peer);
            if (It != FTimes.end() && It->second > 0) {
                std::printf("  %-28s %6.2f\n", Name.substr(3).c_str(), FTimes[Name] / It->second);
            }
        }
        // GmpProbabPrime1 has no Amv benchmark of the same name, so the loop above never pairs it;
        // it is set against AmvStrongTest here.
        const auto Strong = FTimes.find("AmvStrongTest");
        const auto Probab = FTimes.find("GmpProbabPrime1");
        if (Strong != FTimes.end() && Probab != FTimes.end() && Probab->second > 0) {
            std::printf("  %-28s %6.2f\n", "StrongTest/probab_prime_p(1)",
                        Strong->second / Probab->second);
        }
    }

private:
    std::map<std::string, double> FTimes;
    // Names in the order of the runs, which the map, sorted by name, does not keep.
    std::vector<std::string> FOrder;
};

}  // namespace

int main(int argc, char** argv) {
    AmvInit();
    // Takes the library's own flags out of argv, so that whatever the next check finds is unknown
    // and ends the program with status 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    TRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();
    return 0;
}
