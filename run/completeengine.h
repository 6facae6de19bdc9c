// SPDX-License-Identifier: GPL-3.0-or-later
// Complete factorisation into primes, the method chosen by the program: every
// composite value of a factor list is split, one after the other, until each
// factor is prime (or a strong probable prime to the bases in use).
//
// For each composite value, in the order the values came:
//   - a perfect power is replaced by its root, the exponent multiplied;
//   - a value that shares a factor with another value of the list is split
//     by their greatest common divisor, so that a repeated factor is
//     counted and never sought again;
//   - else a short pass of Pollard's rho method, whose budget grows with
//     the value's size, picks off a small factor quickly;
//   - else a sieve splits it: the multiple-polynomial sieve, or the classic
//     one on the small values where it is the quicker;
//   - should it fail, the other sieve, then a last pass of rho with the
//     longest bound;
//     a value that none of them splits is left unsplit, and the others are
//     still split.
// The engines run on the host given to the complete run, which hosts them
// all. Toolkit-free: its window and kvt-batch share it.
#pragma once

#include <cstdint>

#include "arith/amv.h"
#include "engine/enginehost.h"
#include "qs/qsengine.h"
#include "rho/rhoengine.h"
#include "run/factorlist.h"
#include "siqs/siqsengine.h"

// What split a value.
enum class TSplitMethod : uint8_t {
    Rho,           // Pollard's rho method
    QS,            // the classic quadratic sieve
    SIQS,          // the multiple-polynomial sieve
    CommonFactor,  // the greatest common divisor with another value of the list
    Power,         // a perfect power: its root
};

// The host of a complete run: the reports of every engine that it runs, and
// its own. RunStarted comes once from the complete run before its first
// report, then again from each engine it runs: a host acts on the first
// only. Messages go through (ProcessMessages) where each engine lets them
// through, and after each ShowFactors; the abort request is read where each
// engine reads it, and after each ShowFactors.
class TCompleteHost : public virtual TRhoHost, public virtual TQSHost, public virtual TSiqsHost {
public:
    // A composite value is taken up to be split.
    virtual void ShowValue(const TNumber* Value) = 0;
    // A method starts on it.
    virtual void ShowMethod(TSplitMethod Method) = 0;
    // The factors found so far: at the start and after every change.
    virtual void ShowFactors(const TFactorList& Factors) = 0;
};

// Each step of a complete run, as it is made (the report).
class TSplitJournal {
public:
    virtual ~TSplitJournal() = default;
    // Value = P x Q, P <= Q, found by Method in Ms milliseconds (every
    // attempt on Value counted).
    virtual void ValueSplit(const TNumber* Value, const TNumber* P, const TNumber* Q,
                            TSplitMethod Method, int32_t Ms) = 0;
    // Value = Root^K.
    virtual void PowerFound(const TNumber* Value, const TNumber* Root, uint16_t K, int32_t Ms) = 0;
};

class TCompleteEngine {
public:
    // The stages of the rho pass (1 to RhoMaxStages); 0 (at first) for the
    // budget that grows with the value's size, RhoPassStages.
    void SetRhoStages(uint16_t Stages) { FRhoStages = Stages; }
    // The sieves' factor base size as asked (0 automatic), which each
    // sieve settles by its own bounds.
    void SetBaseSize(uint16_t Size) { FBaseSize = Size; }
    // The sieves' threads (0 for the engines' default), for the values large
    // enough to gain by them.
    void SetThreads(unsigned Threads) { FThreads = Threads; }

    // The sieves, with the figures of their last runs.
    const TSiqsEngine& MultiplePolynomialSieve() const { return FSiqs; }
    const TQSEngine& ClassicSieve() const { return FQS; }

    // The stages of the rho pass on a value of Bits bits.
    static uint16_t RhoPassStages(int Bits);
    // The sieves run on one thread below this size, on the threads set
    // from it on (measured with 15 threads: the multiple-polynomial sieve
    // at 100 bits takes 1.4 ms on one thread and 4.2 ms on 15, at 114 bits
    // 4.0 ms and 4.0 to 5.3 ms, at 130 bits 14.6 ms and 7.3 ms).
    static constexpr int SieveThreadsFromBits = 120;
    // The multiple-polynomial sieve from this size on, the classic one
    // below, where it is the quicker (measured on one thread: at 61 bits
    // 0.55 ms against 0.47 ms, at 70 bits 0.66 ms against 0.83 ms, at
    // 94 bits 1.0 ms against 2.9 ms).
    static constexpr int MultiplePolynomialsFromBits = 65;
    unsigned SieveThreads(int Bits) const;

    // Splits every composite entry of Factors (each without a prime factor
    // below 65537) until none is left, telling Journal of each step as it is
    // made; a value that no method splits is marked Unsplit. Found: every
    // entry prime; Failed: some entry unsplit; Aborted: the request was
    // seen, the entries left as they were then (every split made kept).
    // Duration gets the milliseconds spent on the values added to it.
    // Errors pass through, the list as it was after the last step.
    TEngineOutcome Run(TFactorList& Factors, TSplitJournal& Journal, int32_t& Duration,
                       TCompleteHost& Host);

private:
    struct TStep {
        TEngineOutcome Outcome;  // Found, Failed or Aborted
        TSplitMethod Method;
        uint16_t Power;  // > 1 when P holds the value's root
    };
    TStep Split(const TFactorList& Factors, size_t Index, PNumber P, PNumber Q,
                TCompleteHost& Host);
    bool SplitByCommonFactor(const TFactorList& Factors, size_t Index, PNumber P, PNumber Q);
    TEngineOutcome RunRho(const TNumber* Value, uint16_t Stages, PNumber P, PNumber Q,
                          TCompleteHost& Host);
    // Sieve: TSplitMethod::SIQS or TSplitMethod::QS; Refused for a value
    // outside that sieve's sizes.
    TEngineOutcome RunSieve(TSplitMethod Sieve, const TNumber* Value, PNumber P, PNumber Q,
                            TCompleteHost& Host);

    uint16_t FRhoStages = 0;
    uint16_t FBaseSize = 0;
    unsigned FThreads = 0;
    TRhoEngine FRho;
    TSiqsEngine FSiqs;
    TQSEngine FQS;
};
