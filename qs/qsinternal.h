// The quadratic sieve engine's phases, each working on the run's TQSState.
// The tests and the benchmarks drive the phases one by one through this
// header.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "arith/amv.h"
#include "qs/qsblockscan.h"
#include "qs/qsengine.h"
#include "qs/qsstate.h"

namespace qs::detail {

// ---------------------------------------------------------------------------
// Factor base

void BuildFactorBase(TQSState& State, TQSHost& Host, uint16_t Size);
void FreeFactorBase(TQSState& State);
// The square root of A (0 < A < P, a quadratic residue) modulo the odd
// prime P that NumSqrtMod gives, by the same steps in word arithmetic.
uint16_t WordSqrtMod(uint16_t A, uint16_t P);

// ---------------------------------------------------------------------------
// Row store (qsrowstore.cpp)

void InitMatrix(TQSState& State, uint16_t BaseCount);
void FreeMatrix(TQSState& State);
void PushRow(TQSState& State);
void PopRow(TQSState& State);
void ClearRow(TQSState& State);
// At least Records records (rows 0 .. Records - 1), the rows in use kept.
void ReserveRows(TQSState& State, int32_t Records);
// The rows' Bits as the sieve recorded them, after an elimination, so that
// the sieve can add to them and the elimination run again on them all.
void RestoreRows(TQSState& State);

inline bool RowBit(const uint32_t* Bits, unsigned c) {
    return (Bits[c >> 5] >> (c & 31)) & 1u;
}
inline void SetColumn(TQSState& State, unsigned c) {
    State.Rows[State.RowCount].Bits[c >> 5] |= 1u << (c & 31);
}
inline void ToggleColumn(TQSState& State, unsigned c) {
    State.Rows[State.RowCount].Bits[c >> 5] ^= 1u << (c & 31);
}

// ---------------------------------------------------------------------------
// Large primes (qslargeprimes.cpp)

// An empty table of Capacity entries accepting cofactors up to Bound.
void InitLargePrimes(TLargePrimes& Table, uint32_t Capacity, uint32_t Bound);
void FreeLargePrimes(TLargePrimes& Table);
// The position stored with Key, or 0 when Key was absent: then Key is stored
// with Position if there is room, or in place of the largest key when Key
// is below it.
TPosition FindLargePrime(TLargePrimes& Table, uint32_t Key, TPosition Position);
// The entries (key, position), ascending by key.
std::vector<std::pair<uint32_t, TPosition>> LargePrimeEntries(const TLargePrimes& Table);

// ---------------------------------------------------------------------------
// Coverage and the stop rule (qscoverage.cpp)

void UpdateCoverage(TQSState& State, uint16_t LastColumn);
// Relations plus the empty current row have passed the covered columns by
// more than four, and the relations have reached the round's goal: the
// sieve has enough.
bool EnoughRelations(const TQSState& State);
// The relations still missing, as the window shows them.
int32_t MissingRelations(const TQSState& State);

// ---------------------------------------------------------------------------
// Sieve

// What a caller may choose about the phase beyond the run's own figures.
struct TSieveOptions {
    unsigned Threads = 1;     // 1: every block on the calling thread
    uint32_t LPCapacity = 0;  // of the large-prime table; 0: by the size of kN
    // Called with a block's index just before that block is sieved, on the
    // thread that sieves it (the tests raise errors inside workers here).
    std::function<void(uint32_t Index)> BeforeBlock;
};

// The phase's set-up (scale, logarithms, threshold, start offsets, the
// candidates' tables, the large-prime table and one empty current row).
void SieveSetUp(TQSState& State, uint32_t LPCapacity = 0);
// Frees the phase's arrays and the large-prime table; the rows stay.
void SieveRelease(TQSState& State);
// The whole phase over the interval: set-up, the blocks in pair order,
// release on every way out.
void Sieve(TQSState& State, TQSHost& Host, const TSieveOptions& Options = {});

// One round of the sieve: from the state's cursor, pair after pair, until
// there are enough relations, the pairs before Limit are sieved or the
// abort request is seen after a pair. The row store holds its current row
// on entry, and none when the round ends (also when it was abandoned).
enum class TSieveEnd { Enough, Exhausted, Aborted };
TSieveEnd SieveRound(TQSState& State, TQSHost& Host, const TSieveOptions& Options, uint32_t Limit);
// The geometry past the interval, once: see qssieve.cpp.
void WidenInterval(TQSState& State);
// Ready for a later round after an elimination: the geometry widened, the
// rows as the sieve recorded them with room for Goal relations, a current
// row, and Goal (0: the stop rule alone) for the round to reach.
void ResumeSieve(TQSState& State, int32_t Goal);

// Turns a scanned block's candidates into relations, in order: full ones
// are recorded, partial ones go through the large-prime table. True as soon
// as there are enough relations; the rest of the block is then left. The
// second form starts at the candidate First (a block taken up again) and
// leaves in First the candidate after the last one taken, or 0 when it
// took them all.
bool CollectBlock(TQSState& State, const TBlockCandidates& Block);
bool CollectBlock(TQSState& State, const TBlockCandidates& Block, uint32_t& First);
// Adds the earlier partial relation at PartnerPos into the current row.
// Cofactor, when known, is the large prime the two relations share.
void CombinePartial(TQSState& State, TPosition PartnerPos, uint32_t Cofactor = 0);

// ---------------------------------------------------------------------------
// Elimination and factor extraction

void Eliminate(TQSState& State, TQSHost& Host);
void FreeHistories(TQSState& State);
void ExtractFactor(TQSState& State, TQSHost& Host, PNumber P, PNumber Q);
// P = gcd(X - Y, kN) mod kN of one trial: true when it gives a proper factor
// of N, then P is that factor (multiplier taken out) and KN holds N; false
// leaves KN = kN.
bool AcceptGcd(TQSState& State, PNumber P);

// ---------------------------------------------------------------------------
// The run

// The phases of a run after QSPrepare, in rounds until a factor, the abort
// request (false) or the sieve's last pair (qsrun.cpp); the run's P, Q and
// Duration as TQSEngine::Run has them. Tests and benchmarks may change the state's
// geometry (BlockPairs, HalfWidth, CapPairs) between the two.
bool RunEngine(TQSState& State, TQSHost& Host, uint16_t BaseSize, const TSieveOptions& Options,
               PNumber P, PNumber Q, int32_t& Duration);

}  // namespace qs::detail
