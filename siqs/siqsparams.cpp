// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter table and the multiplier.
#include "siqs/siqsparams.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "arith/primes.h"

namespace siqs::detail {

namespace {

struct TRow {
    int Bits;
    TSiqsParams Params;
};

// Measured on balanced semiprimes of each size (bench/siqs/bench_siqs_tune):
// the base size and the half width that gave the least time, the other
// figures kept where they did not matter much.
// clang-format off
constexpr TRow Table[] = {
    // bits  base     M   LP  slack small     q  excess
    {33,  {  40,    512,  20, 1.2f,    3,   20,  8}},
    {48,  {  60,   1024,  20, 1.2f,   10,   30,  8}},
    {64,  { 100,   2048,  30, 1.3f,   20,   60, 10}},
    {80,  { 150,   4096,  30, 1.3f,   40,  100, 10}},
    {100, { 250,   8192,  40, 1.4f,   80,  200, 10}},
    {120, { 450,  16384,  40, 1.4f,  150,  400, 12}},
    {140, { 900,  32768,  50, 1.5f,  200,  800, 12}},
    {150, {1200,  32768,  60, 1.5f,  256, 1000, 12}},
    {160, {1600,  65536,  60, 1.5f,  256, 1500, 12}},
    {167, {2000,  65536,  60, 1.5f,  256, 2000, 12}},
};
// clang-format on

}  // namespace

TSiqsParams SiqsParams(int Bits) {
    size_t i = 0;
    while (i + 1 < std::size(Table) && Table[i + 1].Bits <= Bits) {
        ++i;
    }
    TSiqsParams P = Table[i].Params;
    if (i + 1 < std::size(Table)) {
        const TRow& Lo = Table[i];
        const TRow& Hi = Table[i + 1];
        const double t = double(Bits - Lo.Bits) / double(Hi.Bits - Lo.Bits);
        P.BaseSize = static_cast<uint16_t>(
            std::lround(Lo.Params.BaseSize + t * (Hi.Params.BaseSize - Lo.Params.BaseSize)));
    }
    return P;
}

namespace {

// The odd primes whose contribution the score counts.
constexpr uint16_t ScoreBound = 1000;

bool Squarefree(unsigned k) {
    for (unsigned p = 2; p * p <= k; ++p) {
        if (k % (p * p) == 0) {
            return false;
        }
    }
    return true;
}

// N modulo the odd primes that the score counts, and N modulo 8.
struct TResidues {
    explicit TResidues(const TNumber* N) : Mod8(NumGetHalf(N, 0) % 8) {
        for (int j = 1; j < PrimeCount && PrimeTable[j] < ScoreBound; ++j) {
            Primes.push_back(PrimeTable[j]);
            Residues.push_back(NumModWord(N, PrimeTable[j]));
        }
    }
    uint32_t Mod8;
    std::vector<uint16_t> Primes, Residues;
};

double Score(uint16_t k, const TResidues& R) {
    double Score = -0.5 * std::log(double(k));
    // The prime 2: kN = 1 (mod 8) gives every odd value of y three factors
    // 2 or more, 5 (mod 8) two, 3 and 7 (mod 8) one.
    switch (R.Mod8 * k % 8) {
        case 1:
            Score += 2 * std::log(2.0);
            break;
        case 5:
            Score += std::log(2.0);
            break;
        default:
            Score += 0.5 * std::log(2.0);
            break;
    }
    for (size_t j = 0; j < R.Primes.size(); ++j) {
        const uint32_t p = R.Primes[j];
        const double Log = std::log(double(p));
        if (k % p == 0) {
            Score += Log / p;
        } else if (CardJacobi(R.Residues[j] * uint32_t(k) % p, p) == 1) {
            Score += 2 * Log / (p - 1);
        }
    }
    return Score;
}

}  // namespace

double MultiplierScore(uint16_t k, const TNumber* N) {
    return Score(k, TResidues(N));
}

uint16_t ChooseMultiplier(const TNumber* N) {
    const TResidues R(N);
    uint16_t Best = 1;
    double BestScore = Score(1, R);
    for (uint16_t k = 2; k < 100; ++k) {
        if (!Squarefree(k)) {
            continue;
        }
        const double S = Score(k, R);
        if (S > BestScore) {
            Best = k;
            BestScore = S;
        }
    }
    return Best;
}

}  // namespace siqs::detail
