// SPDX-License-Identifier: GPL-3.0-or-later
// The phases of the multiple-polynomial sieve, each working on the run's
// TSiqsState. The tests and the benchmarks drive them one by one through
// this header.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "siqs/siqsstate.h"

namespace siqs::detail {

// ---------------------------------------------------------------------------
// Factor base and geometry (siqsbase.cpp)

// The factor base of Size primes (k's primes in it), the geometry, the
// thresholds and the generator of the values of a.
void BuildBase(TSiqsState& State, TSiqsHost& Host, uint16_t Size);

// ---------------------------------------------------------------------------
// The candidates' test (siqssieve.cpp)

// The indices i below Count with a hit at the block's entry e: p divides
// e - First1[i] or e - First2[i]; then (e + p - First) * p^-1 mod 2^16 <=
// 65535 div p (e + p - First lies in 1 .. 65535, p and e being below
// 32768). First1 and First2 are the first hits of the block; Count is a
// multiple of VectorLanes; the entries that never divide have p 1, Inv 1,
// Lim 0 and First 0. Written to Out, ascending; their count is returned.
struct TDividingTest {
    const uint16_t* First1;
    const uint16_t* First2;
    const uint16_t* Primes;
    const uint16_t* Inv;
    const uint16_t* Lim;
    unsigned Count;
};
using TFindDividing = unsigned (*)(const TDividingTest& Test, uint16_t e, uint16_t* Out);
// The best the processor has (AVX-512, AVX2 or the compiler's vectors),
// chosen at the first call.
unsigned FindDividing(const TDividingTest& Test, uint16_t e, uint16_t* Out);
// Every form the processor can run, by name, for the tests.
std::vector<std::pair<const char*, TFindDividing>> FindDividingVariants();

// ---------------------------------------------------------------------------
// The set-up of a value of a (siqssieve.cpp)

// What it reads (the base's Montgomery tables, its roots, a's primes and
// their gamma) and writes (the first polynomial's roots, and the Gray
// code's steps in s rows of Stride entries), for the indices 2 .. End - 1
// (End - 2 a multiple of SetUpLanes; a's own primes are left to the
// caller).
struct TSetUpA {
    const uint32_t *P, *PInv, *R2, *One, *Inverse, *HalfWidth;
    const uint16_t* Roots;
    unsigned s = 0;
    uint32_t Q[MaxAPrimes] = {};
    uint32_t Gamma[MaxAPrimes] = {};
    uint16_t *Root1 = nullptr, *Root2 = nullptr, *Steps = nullptr;
    size_t Stride = 0;
    size_t End = 0;
};

// ---------------------------------------------------------------------------
// One worker's sieve (siqssieve.cpp)

// The sieve of the polynomials of one unit, with its own arrays. Built on
// the thread that uses it, from the shared part of the state, which it
// reads and never writes.
class TPolySieve {
public:
    explicit TPolySieve(const TSiqsShared& Shared);
    TPolySieve(const TPolySieve&) = delete;
    TPolySieve& operator=(const TPolySieve&) = delete;

    // The unit of a: the roots of its first polynomial and the steps of
    // the others. Out is cleared for the unit.
    void StartUnit(const TPolyA& A, uint32_t Unit, TUnitResult& Out);
    // Sieves the next polynomial of the unit into Out; false when the unit
    // had none left.
    bool SieveNext(TUnitResult& Out);

    // For the tests: the current polynomial's b and c, and its roots as
    // indices of the interval (entries 2 .. Count; a's primes 0).
    i128 B() const { return FB; }
    i128 C() const { return FC; }
    uint32_t Polynomial() const { return FPoly; }  // polynomials started so far
    const std::vector<uint16_t>& Roots1() const { return FRoot1; }
    const std::vector<uint16_t>& Roots2() const { return FRoot2; }

private:
    void SetUpA();
    void StepRoots(const TGrayStep& Step);
    void SievePolynomial(TUnitResult& Out);
    void FillBuckets();
    void SieveBlock(uint32_t Block, uint16_t* Next1, uint16_t* Next2);
    void ScanBlock(uint32_t Block, TUnitResult& Out);
    void SplitCandidate(uint32_t Block, uint32_t Offset, TUnitResult& Out);

    const TSiqsShared& FShared;
    const TPolyA* FA = nullptr;
    uint32_t FPoly = 0;  // polynomials of the unit started
    i128 FB = 0, FC = 0;

    std::vector<uint8_t> FLogs;         // the base's, a's primes 0
    uint16_t FZeroed[MaxAPrimes] = {};  // the base indices whose log is 0
    unsigned FZeroedCount = 0;
    std::vector<uint16_t> FRoot1, FRoot2;  // interval indices of the current polynomial's roots
    std::vector<uint16_t> FSteps;          // s x (Count + 1): 2 B_j / a mod p
    // The first hits of the primes below the block size in the block under
    // way (the roots in the first block, else two of FFirstHits), and the
    // buffers in which the sieve of a block leaves those of the next.
    const uint16_t* FFirst1 = nullptr;
    const uint16_t* FFirst2 = nullptr;
    std::vector<uint16_t> FFirstHits[4];
    std::vector<uint8_t> FSieve;     // one block
    std::vector<uint32_t> FBuckets;  // Blocks x BucketCapacity: (index << 16) | offset
    std::vector<uint32_t> FBucketFill;
    std::vector<uint16_t> FCandidates;     // offsets of one block
    std::vector<uint32_t> FCandidateBits;  // the block's candidates, a bit each
    std::vector<uint32_t> FBucketHits;     // bucket entries at candidates
    std::vector<uint16_t> FDividing;       // primes of one candidate
    sieve::TExactDivisor FADivisors[MaxAPrimes];
};

// ---------------------------------------------------------------------------
// The units in order (siqssource.cpp)

// What a caller may choose about the sieve beyond the run's own figures.
struct TSieveOptions {
    unsigned Threads = 1;  // 1: every unit on the calling thread
    // Called with a unit's number just before that unit is sieved, on the
    // thread that sieves it (the tests raise errors inside workers here).
    std::function<void(uint32_t Unit)> BeforeUnit;
};

class TUnitSource {
public:
    virtual ~TUnitSource() = default;
    // The next unit's relations, valid until the next call; nil when the
    // generator has no value of a left. An error met while that unit was
    // sieved is raised here, as the calling thread would have met it.
    virtual const TUnitResult* Next() = 0;
};

// The source of the units from First on, on Threads threads (1: every
// unit on the calling thread). Its destructor stops the workers (after the
// polynomial each is busy with) and waits for them.
std::unique_ptr<TUnitSource> MakeUnitSource(TSiqsState& State, const TSieveOptions& Options,
                                            unsigned Threads, uint32_t First);

// The value of a of unit Unit, generated in order when it is new; false
// when the generator has no more. A lack of memory leaves the values as
// they were: the unit's value is the same when it is asked for again.
bool UnitA(TSiqsState& State, uint32_t Unit, TPolyA& Out);

// ---------------------------------------------------------------------------
// Relations (siqscollect.cpp)

// Ready for the first round: an empty row store, large-prime table,
// coverage and cursor.
void StartRelations(TSiqsState& State);
// Takes the unit's relations from the cursor's on, in order; true as soon as
// there are enough, the cursor then naming the next relation. The room for
// them is made first: a lack of memory leaves everything as it was.
bool CollectUnit(TSiqsState& State, const TUnitResult& Unit);
bool EnoughRelations(const TSiqsState& State);
int32_t MissingRelations(const TSiqsState& State);
// The row store ready for a later round with room for Goal relations.
void ResumeRelations(TSiqsState& State, int32_t Goal);

// ---------------------------------------------------------------------------
// The sieve, the elimination, the extraction and the run (siqsrun.cpp)

enum class TSieveEnd { Enough, Exhausted, Aborted };
// A round on Options.Threads threads; on the calling thread alone from
// where the calling thread ran short of memory beside its workers.
TSieveEnd SieveRound(TSiqsState& State, TSiqsHost& Host, const TSieveOptions& Options);
// The square-root step on the dependencies; true with P and Q the factors.
bool ExtractFactor(TSiqsState& State, TSiqsHost& Host, PNumber P, PNumber Q);
// The phases after SiqsPrepare, in rounds until a factor, the abort
// request (false) or the cap.
bool RunEngine(TSiqsState& State, TSiqsHost& Host, uint16_t BaseSize, const TSieveOptions& Options,
               PNumber P, PNumber Q, int32_t& Duration);

}  // namespace siqs::detail
