// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "sieve/factorbase.h"
#include "sieve/gauss.h"
#include "sieve/largeprimes.h"
#include "sieve/rowstore.h"
#include "sieve/squareroot.h"

namespace qs::detail {

// ---------------------------------------------------------------------------
// Factor base

void BuildFactorBase(TQSState& State, TQSHost& Host, uint16_t Size);
void FreeFactorBase(TQSState& State);

// The row store, the large-prime table, the elimination and the pieces of
// the square-root step are those of both sieves (sieve/): their functions
// take the state's row store (its base) and its table.
using sieve::RowBit;
using sieve::WordSqrtMod;

// ---------------------------------------------------------------------------
// Coverage and the stop rule (qscoverage.cpp)

void UpdateCoverage(TQSState& State, uint16_t LastColumn);
// Relations plus the empty current row have passed the covered columns by
// more than four, and the relations have reached the round's goal: the
// sieve has enough.
bool EnoughRelations(const TQSState& State);
// The relations still missing, as ShowSieveProgress reports them (Delta).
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
// Elimination (sieve::Eliminate on the state) and factor extraction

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
