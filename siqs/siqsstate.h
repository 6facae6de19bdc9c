// SPDX-License-Identifier: GPL-3.0-or-later
// The working state of one run of the multiple-polynomial sieve, and what
// its phases hand each other.
//
// The polynomials are g(x) = a x^2 + 2 b x + c, with (a x + b)^2 - kN =
// a g(x), sieved over -M <= x < M; index i = x + M of the interval names a
// location. A unit of work is one value of a with all 2^(s-1) of its
// values of b, taken in the order of a Gray code. The units are numbered
// in the order the generator gives their values of a, and their relations
// are taken in that order, whatever thread sieved them.
//
// During the sieve the workers read the base and the geometry (TSiqsShared)
// and nothing else of the state; everything they write is their own.
#pragma once

#include <cstdint>
#include <exception>
#include <vector>

#include "arith/amv.h"
#include "sieve/largeprimes.h"
#include "sieve/onlinegauss.h"
#include "sieve/rowstore.h"
#include "sieve/sievearith.h"
#include "siqs/siqsengine.h"
#include "siqs/siqsparams.h"
#include "siqs/siqsvalueset.h"

namespace siqs::detail {

using sieve::i128;
using sieve::u128;

constexpr unsigned MaxAPrimes = 14;       // s at most: 8192 polynomials per a
constexpr uint32_t MaxBlockSize = 32768;  // bytes of a sieve block, within the first-level cache
constexpr unsigned VectorLanes = 32;      // entries of the candidates' prime test at once
constexpr uint32_t BlockPadding = 64;     // bytes past a block, where stray hits land
constexpr unsigned SetUpLanes = 8;        // primes of the set-up of a at once

// The factor base and what every polynomial needs of it; 1-based arrays,
// entry 1 the prime 2. Fixed once built.
struct TSiqsBase {
    uint16_t Size = 0;   // primes asked for: the arrays hold Size + 1 entries
    uint16_t Count = 0;  // primes found
    std::vector<uint16_t> Primes;
    std::vector<uint16_t> Roots;  // a square root of kN modulo each prime (0 for k's primes)
    std::vector<uint8_t> Logs;    // log2 p, rounded
    std::vector<sieve::TWordModulus> Mods;
    sieve::TBaseDivisors Divisors;
    // The primes below the block size, for the candidates' test: p,
    // p^-1 modulo 2^16 and 65535 div p, padded to a multiple of VectorLanes
    // with entries that never divide (p 1, Inv 1, Lim 0).
    std::vector<uint16_t> TestPrimes, Inv16, Lim16;
    std::vector<uint16_t> BlockMod;  // the block size mod p, for the primes below it
    // The set-up of a value of a, in Montgomery's arithmetic modulo each
    // prime (R = 2^16), SetUpLanes of them at a time: p, p^-1 mod R, R^2
    // mod p, R mod p, p - 2 (the exponent of an inverse) and M mod p, for
    // the primes 2 .. Count and as many more as make whole vectors (p 1,
    // the rest 0).
    std::vector<uint32_t> MontP, MontPInv, MontR2, MontOne, MontInverse, MontHalfWidth;
    size_t SetUpCount = 0;  // 2 + the entries of whole vectors from index 2
    // Index ranges: 2 .. FirstSieved - 1 not sieved (small); FirstSieved ..
    // FirstBucket - 1 sieved in each block: below FirstHits[FewHits] (p
    // below a sixteenth of the block) each root's hits walked, and from
    // FirstHits[k] to FirstHits[k - 1] - 1 (p in block / (k + 1) .. block /
    // k) k sure hits and at most one more; FirstBucket .. Count sieved into
    // buckets, once per polynomial.
    static constexpr unsigned FewHits = 15;
    uint16_t FirstSieved = 2;
    uint16_t FirstHits[FewHits + 1] = {};  // [0] = FirstBucket
    uint16_t FirstBucket = 2;
    uint16_t TestCount = 0;  // FirstBucket rounded up to a multiple of VectorLanes
};

// The sieve's geometry and thresholds, fixed for the run.
struct TSiqsGeometry {
    uint32_t HalfWidth = 0;  // M
    uint32_t Length = 0;     // 2M
    uint32_t Block = 0;      // bytes of a block, a power of two
    unsigned BlockBits = 0;  // log2 Block
    uint32_t Blocks = 0;     // Length / Block
    uint8_t Threshold = 0;   // candidates reach it
    uint8_t Init = 0;        // each entry starts at 128 - Threshold: candidates have bit 7 set
    uint32_t LargePrimeBound = 0;
    u128 KNLow = 0;               // kN mod 2^128
    uint32_t BucketCapacity = 0;  // entries of a block's bucket
};

// What the workers read.
struct TSiqsShared {
    TSiqsBase Base;
    TSiqsGeometry Geometry;
};

// One value of a and its values B_j.
struct TPolyA {
    u128 A = 0;
    u128 AInverse = 0;  // a^-1 mod 2^128 (a is odd)
    unsigned s = 0;
    uint16_t Q[MaxAPrimes] = {};  // base indices of a's primes, ascending
    uint16_t Gamma[MaxAPrimes] = {};
    u128 B[MaxAPrimes] = {};
    uint32_t Polynomials() const { return 1u << (s - 1); }
};

// The Gray code of the values of b: polynomial i (from 1) follows from
// polynomial i - 1 by b := b + 2 e B_v.
struct TGrayStep {
    unsigned v;  // index into B, 0 .. s - 2
    int e;       // +1 or -1
};
inline TGrayStep GrayStep(uint32_t i) {
    const unsigned z = static_cast<unsigned>(__builtin_ctz(i));
    const uint32_t Up = ((i >> z) + 1) / 2;  // ceil(i / 2^(z + 1))
    return {z, (Up & 1) != 0 ? -1 : 1};
}

// A relation found by a worker: (a x + b)^2 - kN = -1^Negative times the
// primes Factors[FirstFactor ..] (an entry per power, a's primes included)
// times Cofactor (1, or a large prime).
struct TFoundRelation {
    i128 Y = 0;  // a x + b
    uint32_t Cofactor = 1;
    uint32_t FirstFactor = 0;
    uint16_t FactorCount = 0;
    bool Negative = false;
    uint32_t Poly = 0;        // the polynomial of the unit, from 0
    uint32_t Candidates = 0;  // the unit's candidates up to this one
};

// Everything one unit gave.
struct TUnitResult {
    uint32_t Unit = 0;
    uint32_t Polynomials = 0;
    uint32_t Candidates = 0;
    std::vector<TFoundRelation> Items;
    std::vector<uint16_t> Factors;
    std::exception_ptr Error;
    void Clear(uint32_t UnitIndex);
};

// The values of a, in the order of the units: a fresh set of s primes of
// the base for each, never one given before, their product within a few
// per cent of the target.
class TAGenerator {
public:
    void Init(const TSiqsBase& Base, long double Target, uint16_t APrimeSize, uint16_t Multiplier);
    // The next value of a; false when the base has no new one to give. A
    // lack of memory leaves the generator as it was, so that the value
    // asked for again is the one that would have come.
    bool Next(const TSiqsBase& Base, TPolyA& Out);
    unsigned PrimesPerA() const { return FS; }

private:
    bool Accept(const TSiqsBase& Base, const uint16_t* Chosen, TPolyA& Out);
    bool WidenPool(const TSiqsBase& Base);
    uint64_t Random();

    long double FTarget = 0;
    unsigned FS = 1;
    double FRoot = 0;                // Target^(1/s)
    double FSpread = 1.5;            // the pool spans Root / Spread .. Root * Spread
    std::vector<uint16_t> FPool;     // base indices near Target^(1/s), for the first s - 1
    std::vector<uint16_t> FAllowed;  // base indices a prime of a may have, ascending
    std::vector<uint16_t> FNearest;  // s = 1: FAllowed by distance from the target
    size_t FNearestNext = 0;
    TValueSet<uint64_t> FUsed;  // a mod 2^64 of every a given
    uint64_t FRandom = 0x9E3779B97F4A7C15ull;
    double FTolerance = 0.02;  // |ln(a / Target)| allowed
};

// A relation the collector keeps: for a full one, for a partial one in the
// large-prime table, and for the partner of a combined one.
struct TStoredRelation {
    u128 AbsY = 0;  // |a x + b|, below kN
    uint32_t Cofactor = 1;
    uint32_t FirstFactor = 0;
    uint16_t FactorCount = 0;
    bool Negative = false;
};

// Where the collector stands in the order of the units, kept from one
// round of the sieve to the next.
struct TSiqsCursor {
    uint32_t Unit = 0;          // the unit under way
    uint32_t Item = 0;          // its relations already taken
    uint32_t PolysCounted = 0;  // its polynomials already counted
    uint32_t CandidatesCounted = 0;
};

class TSiqsState {
public:
    TSiqsState() = default;
    TSiqsState(const TSiqsState&) = delete;
    TSiqsState& operator=(const TSiqsState&) = delete;

    // --- Numbers of the run
    TNumberHolder KN;   // k * N; N once a factor is found
    uint16_t Bits = 0;  // bit length of N
    uint16_t Multiplier = 1;
    TSiqsParams Params;

    // --- Read by the workers
    TSiqsShared Shared;

    // --- The values of a, in the order of the units
    TAGenerator Generator;
    std::vector<TPolyA> AValues;

    // --- The collector's
    sieve::TRowStore Store;
    sieve::TLargePrimes LP;
    sieve::TCoverage Coverage;
    std::vector<TStoredRelation> Relations;  // key k names Relations[k - 1]
    std::vector<uint16_t> Factors;
    TValueSet<u128> Seen;       // |y| of every relation kept
    sieve::TOnlineGauss Gauss;  // the elimination, done as the rows are recorded
    TSiqsCursor Cursor;
    int32_t RelationGoal = 0;  // relations a later round needs besides the stop rule

    TSiqsRunStats Stats;
};

// The run's opening steps: the parameters by the bit length of Value, the
// multiplier and KN := k * Value.
void SiqsPrepare(TSiqsState& State, const TNumber* Value);

}  // namespace siqs::detail
