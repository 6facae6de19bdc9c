// SPDX-License-Identifier: GPL-3.0-or-later
// The whole working state of one run of the quadratic sieve, sectioned by
// the phase that fills it. The run creates one TQSState, passes it to each
// phase in turn, and its destructor gives everything back (numbers, tables,
// rows) on every way out of the run.
//
// During the sieve, the worker threads read the factor base and the sieve's
// set-up and nothing else; everything they write is their own (qsblockscan.h).
// All the rest belongs to the calling thread. Each number and table below
// says which phase writes it; the others only read it, and a function that
// takes the state as const writes nothing of it.
#pragma once

#include <cstdint>
#include <vector>

#include "arith/amv.h"
#include "qs/qsarith.h"
#include "qs/qsengine.h"
#include "sieve/largeprimes.h"
#include "sieve/rowstore.h"

namespace qs::detail {

// The pieces both sieves share, named here for the engine's code.
using sieve::FreeArray;
using sieve::TLargePrimes;
using sieve::TRelationRow;

// A number of the state, held in place: a const state gives it only as a
// const number, so that reading the state cannot write through it.
class TStateNumber {
public:
    TStateNumber() { NumClear(&FValue); }
    operator PNumber() { return &FValue; }
    operator const TNumber*() const { return &FValue; }
    PNumber operator->() { return &FValue; }
    const TNumber* operator->() const { return &FValue; }

private:
    TNumber FValue;
};

// Every x of a run lies within 2^34 of floor(sqrt(kN)), past the interval
// too.
static_assert(TPosition(QSCapFactor) * 65535 * QSBlockSize < (TPosition(1) << 34));

// Scalars of the sieve's set-up.
struct TSieveSetUp {
    uint32_t LPCapacity = 0;
    bool Parity = false;  // x0 is odd
    uint16_t E1 = 0;      // bits of |Q| at the first position
    uint16_t MBits = 0;   // bits of kN - (s - 1)^2
    long double Scale = 0;
    uint16_t O = 0;
    uint16_t Threshold = 0;
};

// Where the sieve stands in its order of blocks, kept from one round of the
// sieve to the next so that a later round goes on exactly where the last
// one stopped.
struct TSieveCursor {
    uint32_t Pair = 0;         // the pair under way
    uint32_t Half = 0;         // its block under way: 0 the upper, 1 the lower
    uint32_t Item = 0;         // candidates of that block already taken
    unsigned PairCounter = 0;  // pairs since the last complete group of eight
    uint16_t Groups = 0;       // complete groups of eight pairs (ShowSieveProgress's Blocks)
};

// The row store (sieve/rowstore.h: the relations' rows, and the
// elimination's copy of their Bits and their History) is the state's base.
class TQSState : public sieve::TRowStore {
public:
    TQSState() = default;
    TQSState(const TQSState&) = delete;
    TQSState& operator=(const TQSState&) = delete;

    // --- Numbers and geometry of the run
    // k * N once the multiplier is applied (QSPrepare); N from a successful
    // trial of the extraction on.
    TStateNumber KN;
    uint16_t Bits = 0;        // bit length of N
    uint16_t Multiplier = 0;  // k: 1, 3, 5 or 7
    uint16_t BlockPairs = 0;  // pairs of the interval, the sieve's first round
    TPosition HalfWidth = 0;  // M: positions 1 .. M lie at or below s
    uint32_t CapPairs = 0;    // the most pairs a run sieves, past the interval too
    uint32_t LowerPairs = 0;  // pairs with a lower block; the others have none
    long double ThresholdFactor = 0;

    // Written by the sieve's set-up and its widening, read by the later
    // phases: s = floor(sqrt(kN)); x0 = s - M, from which the positions
    // count; and the values of Q at the positions, from kN, s and M.
    TStateNumber Root;
    TStateNumber X0;
    TQValues QValues;

    // --- Factor base (1-based arrays, entry 0 unused), written by
    // BuildFactorBase
    uint16_t FBCount = 0;
    uint16_t FBSize = 0;  // the size asked for: the arrays hold FBSize + 1 entries
    std::vector<uint16_t> FBPrimes;
    std::vector<uint16_t> FBRoots;
    TBaseDivisors Divisors;  // exact division by its odd primes

    // --- Sieve set-up (read by the workers; fixed during the sieve)
    TSieveSetUp SieveInfo;
    std::vector<uint16_t> FBLogs;    // 1-based
    std::vector<uint16_t> FBStart1;  // 1-based, entries 2 .. FBCount
    std::vector<uint16_t> FBStart2;
    std::vector<uint64_t> FastMod;     // A mod p_i with two products
    std::vector<uint32_t> FBPrimes32;  // p_i in 32 bits
    std::vector<uint32_t> StepUp;      // 32766 mod p_i
    std::vector<uint32_t> StepDown;    // p_i - (32766 mod p_i)

    // --- Large-prime table (from the sieve's set-up to its release)
    TLargePrimes LP;

    // --- The sieve's progress over its rounds
    TSieveCursor Cursor;
    bool Widened = false;      // the geometry reaches past the interval
    int32_t RelationGoal = 0;  // relations a round needs besides the stop rule

    // --- Coverage of the factor base by the relations
    std::vector<uint8_t> FBCovered;
    uint16_t FBCoveredCount = 0;
    bool FBAllCovered = false;

    // --- Extraction: its numbers and the relations' exponents are its own,
    // for the length of the phase.

    // --- Figures of the run
    TQSRunStats Stats;
};

// The run's opening steps: KN := Value, the sizes chosen by its bit length
// (block pairs, half width, threshold factor), then the multiplier k :=
// Value mod 8 and KN := k * KN. The run, the tests and the benchmarks all
// start here.
void QSPrepare(TQSState& State, const TNumber* Value);

// Lowers BlockPairs (and M) when floor(sqrt(kN)) < M, so that x0 = s - M is
// never negative: the interval keeps every pair whose values of x are all
// positive. Only 62-bit values with k = 1 below M^2 are concerned. Called by
// the sieve and the factor extraction with s = floor(sqrt(kN)).
void FitHalfWidth(TQSState& State, const TNumber* S);

// X := X + P, X := X - P and the comparison of X with P for a position P.
void AddPosition(PNumber X, TPosition P);
void SubPosition(PNumber X, TPosition P);
int ComparePosition(const TNumber* X, TPosition P);

}  // namespace qs::detail
