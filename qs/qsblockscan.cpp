// SPDX-License-Identifier: GPL-3.0-or-later
// The block scan: the entries of a sieved block that reach the threshold,
// and each such candidate split over the factor base in 128-bit arithmetic.
// The outcome of a candidate depends on its block alone: a full relation
// (its odd exponents and the column of its last prime), a partial one (the
// same and its cofactor), or nothing when the cofactor is above the first
// large-prime bound, which later bounds never exceed. What the large-prime
// table and the row store make of them depends on the order of the blocks
// and is left to the caller (CollectBlock).
#include <bit>
#include <cstring>

#include "qs/qsinternal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qs::detail {

namespace {

constexpr uint32_t Entries = QSBlockSize;

// Bit k set when entry base + k of the buffer reaches the threshold. The two
// entries after the last one are padding and never count.
inline uint32_t ThresholdMask(const uint16_t* Buffer, uint32_t Base, uint16_t Threshold) {
#if defined(__SSE2__)
    const __m128i t = _mm_set1_epi16(static_cast<short>(Threshold));
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Buffer + Base));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Buffer + Base + 8));
    // t -sat v is zero exactly when v >= t (unsigned).
    const __m128i ma = _mm_cmpeq_epi16(_mm_subs_epu16(t, a), zero);
    const __m128i mb = _mm_cmpeq_epi16(_mm_subs_epu16(t, b), zero);
    uint32_t Mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(ma, mb)));
#else
    uint32_t Mask = 0;
    for (uint32_t k = 0; k < 16; ++k) {
        Mask |= uint32_t(Buffer[Base + k] >= Threshold) << k;
    }
#endif
    if (Base + 16 > Entries) {
        Mask &= (1u << (Entries - Base)) - 1;
    }
    return Mask;
}

// Splits |Q| at entry e over the base into Item and Out.Columns; false when
// the candidate can give nothing.
bool SplitCandidate(const TQSState& S, TBlockSieve& B, uint32_t e, TCandidate& Item,
                    TBlockCandidates& Out) {
    u128 V = S.QValues.AbsQ(Item.Position);
    if (V == 0) {
        return false;  // kN is never a square
    }
    const unsigned z = Ctz128(V);
    V >>= z;
    if (z & 1) {
        Out.Columns.push_back(1);
    }
    if (z > 0 && V == 1) {
        Item.LastColumn = 1;
        return true;
    }
    const TDividingTest Test{B.Hits->Hit1.data(), B.Hits->Hit2.data(), S.Divisors.Inv32.data(),
                             S.Divisors.Lim32.data(), S.FBCount};
    const unsigned Count = FindDividingPrimes(Test, e, B.Dividing.data());
    for (unsigned h = 0; h < Count; ++h) {
        const unsigned j = B.Dividing[h];
        bool Odd = false;
        while (S.Divisors.Divides(V, j)) {
            V *= S.Divisors.Inv[j];
            Odd = !Odd;
        }
        if (Odd) {
            Out.Columns.push_back(static_cast<uint16_t>(j));
        }
        if (V == 1) {
            Item.LastColumn = static_cast<uint16_t>(j);
            return true;
        }
    }
    // V > 1 is the cofactor (1 only for the |Q| = 1 that no N here has).
    const uint32_t p = S.FBPrimes[S.FBCount];
    if (V > u128(p) * p) {
        return false;
    }
    Item.Cofactor = static_cast<uint32_t>(V);
    return true;
}

}  // namespace

void TBlockCandidates::Clear(TBlockRef Ref) {
    Block = Ref;
    AboveThreshold = 0;
    Items.clear();
    Columns.clear();
}

void ScanBlock(const TQSState& S, TBlockSieve& B, TBlockRef Block, TBlockCandidates& Out) {
    if (B.Hits == nullptr || B.Hits->Offset != Block.Offset) {
        PrepareBlockHits(S, B, Block.Offset);
    }
    Out.Clear(Block);
    const uint16_t* Buffer = B.Buffer.data();
    const uint16_t Threshold = S.SieveInfo.Threshold;
    for (uint32_t Base = 0; Base < Entries; Base += 16) {
        for (uint32_t Mask = ThresholdMask(Buffer, Base, Threshold); Mask != 0; Mask &= Mask - 1) {
            const uint32_t e = Base + static_cast<uint32_t>(std::countr_zero(Mask));
            ++Out.AboveThreshold;
            TCandidate Item;
            Item.Position = Block.Offset + e + 1;
            Item.FirstColumn = static_cast<uint32_t>(Out.Columns.size());
            Item.Ordinal = static_cast<uint16_t>(Out.AboveThreshold);
            if (SplitCandidate(S, B, e, Item, Out)) {
                Item.ColumnCount = static_cast<uint16_t>(Out.Columns.size() - Item.FirstColumn);
                Out.Items.push_back(Item);
            } else {
                Out.Columns.resize(Item.FirstColumn);
            }
        }
    }
}

namespace {

// Eight 32-bit lanes: AVX2 where the clone below is built for it, two SSE2
// registers otherwise.
using TLanes = uint32_t __attribute__((vector_size(32)));

// The clones stay inside this file: Clang builds them only when every
// declaration names them, and then calls them wrongly from other files.
KVT_SIEVE_HOT_LOOP unsigned DividingPrimes(const TDividingTest& T, uint32_t e, uint16_t* Out) {
    unsigned Count = 0;
    const size_t n = T.Last;
    auto Divides = [&](size_t j) {
        const uint32_t u1 = (e + T.Hit1[j]) * T.Inv[j];
        const uint32_t u2 = (e + T.Hit2[j]) * T.Inv[j];
        return u1 <= T.Lim[j] || u2 <= T.Lim[j];
    };
    size_t j = 2;
    for (; j + 8 <= n + 1; j += 8) {
        // Copied in and out, so that no vector crosses a call.
        TLanes Inv, Lim, u1, u2;
        std::memcpy(&Inv, T.Inv + j, sizeof Inv);
        std::memcpy(&Lim, T.Lim + j, sizeof Lim);
        std::memcpy(&u1, T.Hit1 + j, sizeof u1);
        std::memcpy(&u2, T.Hit2 + j, sizeof u2);
        u1 = (u1 + e) * Inv;
        u2 = (u2 + e) * Inv;
        const TLanes Hit = (u1 <= Lim) | (u2 <= Lim);
        uint64_t Words[4];
        std::memcpy(Words, &Hit, sizeof Words);
        if ((Words[0] | Words[1] | Words[2] | Words[3]) == 0) {
            continue;
        }
        for (size_t k = j; k < j + 8; ++k) {
            if (Divides(k)) {
                Out[Count++] = static_cast<uint16_t>(k);
            }
        }
    }
    for (; j <= n; ++j) {
        if (Divides(j)) {
            Out[Count++] = static_cast<uint16_t>(j);
        }
    }
    return Count;
}

}  // namespace

unsigned FindDividingPrimes(const TDividingTest& T, uint32_t e, uint16_t* Out) {
    return DividingPrimes(T, e, Out);
}

}  // namespace qs::detail
