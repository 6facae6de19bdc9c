// SPDX-License-Identifier: GPL-3.0-or-later
// The sizes of a run of the multiple-polynomial sieve, chosen from the bit
// length of N, and its multiplier.
#pragma once

#include <cstdint>

#include "arith/amv.h"

namespace siqs::detail {

struct TSiqsParams {
    uint16_t BaseSize = 0;          // primes of the factor base asked for
    uint32_t HalfWidth = 0;         // M: a power of two, 256 .. 2^17
    uint16_t LargePrimeFactor = 0;  // the large-prime bound over the largest prime of the base
    float ThresholdSlack = 0;       // bits below log2 max |g| per bit of the large-prime bound
    uint16_t SmallPrimeBound = 0;   // the primes below it are not sieved
    uint16_t APrimeSize = 0;        // the size of a's primes aimed at
    uint16_t Excess = 0;            // relations beyond the covered columns before the sieve stops
};

// The parameters for N of Bits bits (33 to 167): the table's row at or
// below Bits, the base size interpolated linearly to the next row.
TSiqsParams SiqsParams(int Bits);

// The most threads worth starting for N of Bits bits: below 100 bits a run
// lasts about a millisecond, less than starting workers costs. A run asked
// for more uses this many (the results are the same for every count).
unsigned UsefulThreads(int Bits);

// Knuth and Schroeppel's score of the multiplier k for N: the expected
// contribution of the small primes to the logarithm of a value of the
// sieve, less half the logarithm of k.
double MultiplierScore(uint16_t k, const TNumber* N);
// The squarefree k below 100 with the best score (the smallest of equal
// ones).
uint16_t ChooseMultiplier(const TNumber* N);

}  // namespace siqs::detail
