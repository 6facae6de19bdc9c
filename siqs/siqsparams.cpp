// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter table and the multiplier.
#include "siqs/siqsparams.h"

#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

#include "arith/primes.h"

namespace siqs::detail {

namespace {

struct TRow {
    int Bits;
    TSiqsParams Params;
};

// Measured on balanced semiprimes of each size (bench/siqs/bench_siqs_tune,
// the instructions and cache misses of cachegrind, which the load of a
// shared machine leaves as they are): the base size, the half width M and
// the smallest prime sieved that gave the least work, the others where
// they did not matter much. One block (2M entries) a polynomial suits
// every size: the polynomials are many and cheap to change. From 46 digits
// the base is the smallest of those within about 1 % of the least work with
// one thread: the elimination, which the threads do not share, grows as
// the cube of the base. From 48 digits a's primes are about 1000 (s = 7,
// 64 polynomials a value of a): as quick with one thread as 2000 (s = 6),
// and with many half the set-ups of a, which the units sieved ahead of the
// collector and lost at the end of a round are mostly made of.
// clang-format off
constexpr TRow Table[] = {
    // bits  base      M   LP  slack small     q  excess
    {33,  {  40,    512,  20, 1.2f,    3,   20,  8}},
    {48,  {  60,   1024,  20, 1.2f,   10,   30,  8}},
    {64,  { 100,   1024,  30, 1.3f,   20,   60, 10}},
    {80,  { 130,   1024,  30, 1.3f,   40,  100, 10}},
    {100, { 220,   2048,  40, 1.4f,   64,  200, 10}},
    {110, { 300,   4096,  40, 1.4f,   64,  300, 10}},
    {120, { 450,   4096,  40, 1.4f,   64,  400, 12}},
    {130, { 650,   8192,  50, 1.5f,  128,  600, 12}},
    {140, { 900,   8192,  60, 1.5f,  128,  800, 12}},
    {151, {1150,  16384,  80, 1.5f,  128, 1000, 12}},
    {157, {1450,  16384,  80, 1.5f,  128, 1000, 12}},
    {164, {1600,  16384,  80, 1.5f,  128, 1000, 12}},
    {167, {1650,  16384,  80, 1.5f,  128, 1000, 12}},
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

unsigned UsefulThreads(int Bits) {
    if (Bits < 100) {
        return 1;
    }
    if (Bits < 115) {
        return 2;
    }
    if (Bits < 125) {
        return 4;
    }
    return ~0u;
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

// N modulo the odd primes that the score counts and modulo 8, with each
// prime's logarithm and its squares (Square[x] = 1 when x is a non-zero
// square modulo p), so that scoring a multiplier computes no symbol.
struct TResidues {
    explicit TResidues(const TNumber* N) : Mod8(NumGetHalf(N, 0) % 8) {
        for (int j = 1; j < PrimeCount && PrimeTable[j] < ScoreBound; ++j) {
            const uint16_t p = PrimeTable[j];
            TPrime P{p, NumModWord(N, p), std::log(double(p)), std::vector<uint8_t>(p, 0)};
            for (uint32_t x = 1; x <= p / 2u; ++x) {
                P.Square[x * x % p] = 1;
            }
            Primes.push_back(std::move(P));
        }
    }
    struct TPrime {
        uint32_t p;
        uint32_t Residue;  // N mod p
        double Log;
        std::vector<uint8_t> Square;
    };
    uint32_t Mod8;
    std::vector<TPrime> Primes;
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
    for (const TResidues::TPrime& P : R.Primes) {
        if (k % P.p == 0) {
            Score += P.Log / P.p;
        } else if (P.Square[P.Residue * k % P.p] != 0) {
            Score += 2 * P.Log / (P.p - 1);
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
