// SPDX-License-Identifier: GPL-3.0-or-later
// The sieving phase: one polynomial Q(x) = x^2 - kN over blocks of 32766
// values, taken in pairs moving outward from floor(sqrt(kN)). The set-up
// fixes the scale, the logarithms, the threshold and the start offsets; the
// block loop then takes the scanned blocks in the pair order and collects
// their relations until there are enough, the interval is exhausted or the
// run is abandoned.
//
// A run that needs more relations sieves again in later rounds, each going
// on exactly where the last one stopped, with the same polynomial, scale
// and threshold. Past the interval the geometry is widened once: x0 moves
// down, as far as the pairs of the run or x >= 1 allow, every stored
// position follows it so that each relation keeps its x, and the pairs
// whose lower block would reach x <= 0 keep their upper blocks alone.
#include <algorithm>
#include <cmath>

#include "base/kvtfinally.h"
#include "qs/qsblocksource.h"
#include "qs/qsinternal.h"
#include "sieve/sieveerror.h"

namespace qs::detail {

namespace {

uint16_t Nearest(long double V) {
    return static_cast<uint16_t>(std::nearbyintl(V));
}

// The large-prime table's size by the bit length of kN.
uint32_t LargePrimeCapacity(int KNBits) {
    if (KNBits < 106) {
        return 2048;
    }
    if (KNBits < 128) {
        return 4096;
    }
    if (KNBits < 136) {
        return 8192;
    }
    if (KNBits < 151) {
        return 16384;
    }
    if (KNBits < 163) {
        return 32768;
    }
    return 65536;
}

// The values of Q from kN, s and M. Every x of a run, past the interval
// too, lies within 2^34 of s (the most pairs, 8 * 65535, times 32766 is
// below 2^34), so |Q| is below 2s * 2^34 + 2^68; it must stay far from
// 2^127 for the signed arithmetic of AbsQ. For kN < 2^170, s has at most
// 85 bits.
TQValues QValuesOf(const TQSState& S) {
    if (NumBitLength(S.Root) + 36 > 126) {
        QSError(qeQValues, akOverflow);
    }
    TNumber C;
    NumCopy(S.Root, &C);
    NumSqr(&C);
    NumSubFrom(&C, S.KN);  // kN - s^2
    TQValues Q;
    Q.S = NumToU128(S.Root);
    Q.C = NumToU128(&C);
    Q.M = S.HalfWidth;
    return Q;
}

// s = floor(sqrt(kN)) and x0 = s - M, M lowered first when s < M.
void SetUpStart(TQSState& S) {
    NumCopy(S.KN, S.Root);
    NumSqrt(S.Root);
    FitHalfWidth(S, S.Root);
    NumCopy(S.Root, S.X0);
    SubPosition(S.X0, S.HalfWidth);
    S.SieveInfo.Parity = NumIsOdd(S.X0);
    S.LowerPairs = S.BlockPairs;
}

// Bit length of kN - y^2 for y = X + Add (Add = 1) or X - 1 (Add = -1).
uint16_t BitsBelowKN(const TQSState& S, const TNumber* X, int Add) {
    TNumber T;
    NumCopy(X, &T);
    if (Add > 0) {
        NumInc(&T);
    } else {
        NumSubCard(&T, 1);
    }
    NumSqr(&T);
    NumSubFrom(&T, S.KN);
    return static_cast<uint16_t>(NumBitLength(&T));
}

// The scale gives the largest |Q| of the lower half (at the first position)
// the scaled logarithm 24576; the threshold lies between that of a value of
// the size of 2s, the smallest |Q| near the centre, and 24576.
void SetUpScaleAndThreshold(TQSState& S) {
    TSieveSetUp& I = S.SieveInfo;
    I.E1 = BitsBelowKN(S, S.X0, 1);
    const long double Ln2 = std::log(2.0L);
    I.Scale = 24576.0L / (I.E1 * Ln2);
    I.MBits = BitsBelowKN(S, S.Root, -1);
    I.O = Nearest(I.Scale * I.MBits * Ln2);
    I.Threshold = Nearest((0.5714L * I.O + 0.4282L * 24576.0L) * S.ThresholdFactor);
}

void SetUpLogs(TQSState& S) {
    S.FBLogs.assign(S.FBSize + 1u, 0);
    S.FBLogs[1] = Nearest(S.SieveInfo.Scale * std::log(8.0L));
    for (unsigned i = 2; i <= S.FBCount; ++i) {
        S.FBLogs[i] =
            Nearest(S.SieveInfo.Scale * std::log(static_cast<long double>(S.FBPrimes[i])));
    }
}

// For prime i, the 1-based index from position 1 of the first x that is
// r_i (FBStart1) or -r_i (FBStart2) modulo p_i.
void SetUpStarts(TQSState& S) {
    S.FBStart1.assign(S.FBSize + 1u, 0);
    S.FBStart2.assign(S.FBSize + 1u, 0);
    for (unsigned i = 2; i <= S.FBCount; ++i) {
        const uint32_t p = S.FBPrimes[i];
        const uint32_t d = NumModCard(S.X0, p);
        const uint32_t r = S.FBRoots[i];
        uint32_t v = (r + p - d) % p;
        S.FBStart1[i] = static_cast<uint16_t>(v == 0 ? p : v);
        v = (2 * p - d - r) % p;
        S.FBStart2[i] = static_cast<uint16_t>(v == 0 ? p : v);
    }
}

// The tables of the blocks' fixed-size arithmetic.
void SetUpCandidateTables(TQSState& S) {
    S.QValues = QValuesOf(S);
    S.FastMod.assign(S.FBCount + 1u, 0);
    S.FBPrimes32.assign(S.FBCount + 1u, 0);
    S.StepUp.assign(S.FBCount + 1u, 0);
    S.StepDown.assign(S.FBCount + 1u, 0);
    for (unsigned i = 2; i <= S.FBCount; ++i) {
        const uint32_t p = S.FBPrimes[i];
        S.FastMod[i] = ~uint64_t(0) / p + 1;
        S.FBPrimes32[i] = p;
        S.StepUp[i] = QSBlockSize % p;
        S.StepDown[i] = p - S.StepUp[i];
    }
}

// The 16-bit sums cannot wrap: a sum is at most the scaled logarithm of the
// largest |Q| of the first Pairs upper blocks and of the lower ones, plus
// half a unit for each of its distinct prime factors (fewer than 40 below
// 2^128).
void CheckSumsFit(const TQSState& S, uint32_t Pairs) {
    const TQValues& Q = S.QValues;
    const TPosition Last = S.HalfWidth + TPosition(QSBlockSize) * Pairs;
    const int MaxBits =
        static_cast<int>(std::max(BitWidth128(Q.AbsQ(1)), BitWidth128(Q.AbsQ(Last))));
    if (S.SieveInfo.Scale * MaxBits * std::log(2.0L) + 20 >= 65535.0L) {
        QSError(qeLogSums, akOverflow);
    }
}

// The sieve's figures, and the messages that the abort request needs.
void ShowProgress(TQSState& S, TQSHost& Host) {
    Host.ShowSieveProgress(S.Cursor.Groups, MissingRelations(S));
    Host.ProcessMessages();
}

}  // namespace

void SieveSetUp(TQSState& S, uint32_t LPCapacity) {
    SieveRelease(S);
    S.SieveInfo = TSieveSetUp{};
    S.SieveInfo.LPCapacity = LPCapacity != 0 ? LPCapacity : LargePrimeCapacity(NumBitLength(S.KN));
    const uint32_t pmax = S.FBPrimes[S.FBCount];
    InitLargePrimes(S.LP, S.SieveInfo.LPCapacity, pmax * pmax);
    SetUpStart(S);
    SetUpScaleAndThreshold(S);
    SetUpLogs(S);
    SetUpStarts(S);
    SetUpCandidateTables(S);
    CheckSumsFit(S, S.BlockPairs);
    InitMatrix(S, S.FBCount);
    PushRow(S);
    S.Cursor = TSieveCursor{};
    S.Widened = false;
    S.RelationGoal = 0;
}

void SieveRelease(TQSState& S) {
    FreeArray(S.FBLogs);
    FreeArray(S.FBStart1);
    FreeArray(S.FBStart2);
    FreeArray(S.FastMod);
    FreeArray(S.FBPrimes32);
    FreeArray(S.StepUp);
    FreeArray(S.StepDown);
    FreeLargePrimes(S.LP);
}

void Sieve(TQSState& S, TQSHost& Host, const TSieveOptions& Options) {
    TFinally Release([&S] { SieveRelease(S); });
    SieveSetUp(S, Options.LPCapacity);
    S.Stats.Threshold = S.SieveInfo.Threshold;
    SieveRound(S, Host, Options, S.BlockPairs);
}

TSieveEnd SieveRound(TQSState& S, TQSHost& Host, const TSieveOptions& Options, uint32_t Limit) {
    TSieveCursor& C = S.Cursor;
    const uint32_t End = BlockIndex(S, Limit, 0);
    const uint32_t First = std::min(BlockIndex(S, C.Pair, C.Half), End);
    const std::unique_ptr<TBlockSource> Blocks = MakeBlockSource(S, Options, First, End);
    for (; C.Pair < Limit; ++C.Pair) {
        // The upper, then the lower block of the pair.
        for (const uint32_t Halves = BlocksOfPair(S, C.Pair); C.Half < Halves; ++C.Half) {
            if (CollectBlock(S, Blocks->Next(), C.Item)) {
                ShowProgress(S, Host);
                PopRow(S);
                return TSieveEnd::Enough;
            }
        }
        C.Half = 0;
        C.PairCounter = (C.PairCounter + 1) % 8;
        if (C.PairCounter == 0) {
            ++C.Groups;
            ShowProgress(S, Host);
        }
        if (Host.AbortRequested()) {
            ++C.Pair;
            PopRow(S);
            return TSieveEnd::Aborted;
        }
    }
    ShowProgress(S, Host);
    PopRow(S);
    return TSieveEnd::Exhausted;
}

void WidenInterval(TQSState& S) {
    if (S.Widened) {
        return;
    }
    NumCopy(S.KN, S.Root);
    NumSqrt(S.Root);
    // The lower blocks go down as far as the run's pairs go up, but no
    // further than x = 1: pair r's lower block begins at s - 32766 (r + 1) + 1.
    const uint32_t Cap = std::min(S.CapPairs, QSCapFactor * 65535);
    uint32_t Lower = Cap;
    if (ComparePosition(S.Root, TPosition(QSBlockSize) * Cap) < 0) {
        Lower = static_cast<uint32_t>(NumToU128(S.Root) / QSBlockSize);
    }
    Lower = std::max(Lower, S.LowerPairs);
    const TPosition Shift = TPosition(Lower - S.LowerPairs) * QSBlockSize;
    S.CapPairs = Cap;
    S.LowerPairs = Lower;
    S.HalfWidth += Shift;
    NumCopy(S.Root, S.X0);
    SubPosition(S.X0, S.HalfWidth);

    for (int32_t i = 1; i <= S.RowCount; ++i) {
        TRelationRow& Row = S.Rows[i];
        Row.Pos += Shift;
        if (Row.PartnerPos != 0) {
            Row.PartnerPos += Shift;
        }
    }
    for (size_t s = 0; s < S.LP.SlotKeys.size(); ++s) {
        if (S.LP.SlotKeys[s] != 0) {
            S.LP.SlotPositions[s] += Shift;
        }
    }
    SetUpStarts(S);
    S.QValues = QValuesOf(S);
    CheckSumsFit(S, S.CapPairs);
    S.Widened = true;
}

void ResumeSieve(TQSState& S, int32_t Goal) {
    WidenInterval(S);
    // Room for the goal's relations, the current row and the stop rule's
    // (at most FBCount + 5 rows in all).
    ReserveRows(S, std::max(Goal, int32_t(S.FBCount) + 5) + 2);
    RestoreRows(S);
    S.RelationGoal = Goal;
    PushRow(S);
}

}  // namespace qs::detail
