// SPDX-License-Identifier: GPL-3.0-or-later
// The quadratic sieves' own failures, those of the pieces they share and
// those of each sieve. Each is an invariant of the engine that no number
// it accepts breaks; should one fail all the same, the run ends with EQS,
// whose message "Crible  Erreur <Code>-<Kind>" leads here. The kinds are
// those of the arithmetic (arith/amv.h); failures of the arithmetic itself
// keep their own "Amv  Erreur" codes.
//
//   Code  where                                     Kind and condition
//   1     the factor base (ChooseBasePrimes)        4: fewer than 2 primes asked for
//   2     the row store (PushRow)                   1: no record left for another row
//   3     the classic sieve's values of Q (its      1: a value of Q of the run could
//         set-up and its widening)                     pass 126 bits
//   4     the classic sieve's sums of logarithms    1: a sum could pass 16 bits
//         (the same)
//   5     a number in 128 bits (NumToU128)          1: the number has more than 128 bits
//   6     the multiple-polynomial sieve's           1: a value of c or of the
//         polynomials (a value of a)                   polynomials could pass 126 bits
#pragma once

#include <cstdint>

#include "base/kvterror.h"

enum : uint16_t {
    qeFactorBase = 1,
    qeRowStore = 2,
    qeQValues = 3,
    qeLogSums = 4,
    qeWideNumber = 5,
    qePolynomial = 6,
};

class EQS : public ECodedError {
public:
    EQS(uint16_t Code, uint16_t Kind) : ECodedError("Crible", Code, Kind) {}
};

[[noreturn]] void QSError(uint16_t Code, uint16_t Kind);
