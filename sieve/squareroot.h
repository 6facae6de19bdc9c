// SPDX-License-Identifier: GPL-3.0-or-later
// The square-root step of a quadratic sieve: for each dependency that the
// elimination left (gauss.h), X from the square roots of the relations'
// left sides and Y from the square root of the product of their right
// sides, then gcd(X - Y, kN) with the multiplier taken out, until a trial
// gives a proper factor of N.
//
// Each relation says y^2 = v (mod kN) for a value v that splits over the
// base and, in a combined row, two such relations sharing a large prime.
// What y and v are is the engine's own (TRowFactors).
#pragma once

#include <cstdint>
#include <vector>

#include "arith/amv.h"
#include "sieve/rowstore.h"
#include "sieve/sievearith.h"
#include "sieve/sievehost.h"

namespace sieve {

// What the engine knows of the relations its rows name.
class TRowFactors {
public:
    virtual ~TRowFactors() = default;
    // X := X * y mod kN for the y of each relation of row j (one, or two in
    // a combined row); X is below kN, Scratch is the caller's.
    virtual void MultiplyRoots(int32_t j, PNumber X, PNumber Scratch) = 0;
    // Adds the exponents of the base's primes in the values of row j to E
    // (indexed like the base); returns what is left of their product: 1,
    // or the square of the large prime of a combined row (below 2^64).
    virtual u128 AddExponents(int32_t j, std::vector<uint32_t>& E) = 0;
};

// The numbers of the run that the extraction reads and works in.
struct TExtraction {
    PNumber KN = nullptr;                                        // k * N; N on success
    uint16_t Multiplier = 1;                                     // k, squarefree
    const std::vector<uint16_t>* Primes = nullptr;               // the base, 1-based
    uint16_t Count = 0;                                          // primes in the base
    PNumber X = nullptr, Y = nullptr, L = nullptr, T = nullptr;  // work numbers
};

// Tries the dependencies of Store in row order. On success P = the factor
// of N that a gcd gave, Q = N div P, KN holds N and true is returned;
// otherwise P = Q = 0 and KN is kN again. Trials counts the trials made;
// before each trial the host is shown it, messages go through, and the
// abort request ends the loop without a factor.
bool ExtractFactor(const TRowStore& Store, TRowFactors& Factors, TExtraction& Run, TSieveHost& Host,
                   PNumber P, PNumber Q, uint16_t& Trials);

// P = gcd(X - Y, kN) mod kN of one trial: true when it gives a proper factor
// of N, then P is that factor (the multiplier's primes taken out) and KN
// holds N; false leaves KN = kN.
bool AcceptGcd(PNumber KN, uint16_t Multiplier, PNumber P);

// floor(sqrt(V)) for V below 2^64.
uint64_t WordSqrt(uint64_t V);

}  // namespace sieve
