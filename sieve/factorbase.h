// SPDX-License-Identifier: GPL-3.0-or-later
// The factor base of a quadratic sieve: 2 and the odd primes below 65536
// modulo which kN is a non-zero square (with, when the sieve asks for them,
// the primes of the multiplier k, which divide kN), each with a square root
// of kN modulo it.
#pragma once

#include <cstdint>
#include <vector>

#include "arith/amv.h"
#include "sieve/sievehost.h"

namespace sieve {

// Primes[1] = 2, then the odd primes of the table, ascending, for which kN
// is a quadratic residue, and those that divide Multiplier when it is above
// 1 (its primes, which kN is 0 modulo), as long as the base has room for
// Size primes; returns their count. Primes holds Size + 1 entries, the ones
// past the count 0. Fewer than 2 primes asked for is the sieves' error
// qeFactorBase.
uint16_t ChooseBasePrimes(const TNumber* KN, uint16_t Size, uint16_t Multiplier,
                          std::vector<uint16_t>& Primes);

// Roots[i] := a square root of kN modulo Primes[i] for i = 2 .. Count (0 for
// a prime that divides kN), showing every 64th index.
void ComputeBaseRoots(const TNumber* KN, const std::vector<uint16_t>& Primes, uint16_t Count,
                      std::vector<uint16_t>& Roots, TSieveHost& Host);

// The square root of A (0 < A < P, a quadratic residue) modulo the odd
// prime P that NumSqrtMod gives, by the same steps in word arithmetic.
uint16_t WordSqrtMod(uint16_t A, uint16_t P);

}  // namespace sieve
