// SPDX-License-Identifier: GPL-3.0-or-later
// The quadratic sieve's own failures. Each is an invariant of the engine
// that no number it accepts breaks; should one fail all the same, the run
// ends with EQS, whose message "Crible  Erreur <Code>-<Kind>" leads here.
// The kinds are those of the arithmetic (arith/amv.h); failures of the
// arithmetic itself keep their own "Amv  Erreur" codes.
//
//   Code  where                                     Kind and condition
//   1     the factor base (BuildFactorBase)         4: fewer than 2 primes asked for
//   2     the row store (PushRow)                   1: no record left for another row
//   3     the values of Q (the sieve's set-up and   1: a value of Q of the run could
//         its widening)                                pass 126 bits
//   4     the sums of logarithms (the same)         1: a sum could pass 16 bits
//   5     a number in 128 bits (NumToU128)          1: the number has more than 128 bits
#pragma once

#include <cstdint>

#include "base/kvterror.h"

enum : uint16_t {
    qeFactorBase = 1,
    qeRowStore = 2,
    qeQValues = 3,
    qeLogSums = 4,
    qeWideNumber = 5,
};

class EQS : public EKvt {
public:
    EQS(uint16_t Code, uint16_t Kind);
    uint16_t Code;
    uint16_t Kind;
};

[[noreturn]] void QSError(uint16_t Code, uint16_t Kind);
