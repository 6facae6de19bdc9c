// Relations: the row store, the table of large primes and the coverage of
// the factor base, and the conversion of sieve candidates into relations.
#include <algorithm>
#include <bit>
#include <cstring>

#include "primes.h"
#include "qsinternal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kvtqs {

std::vector<TRelationRow> Rows;
uint16_t RowCapacity = 0;
int32_t RowCount = 0;
uint16_t ColCount = 0;
uint16_t RowWords = 0;
uint16_t HistWords = 0;
uint16_t DepCount = 0;

// Every Bits vector of the store comes from this pool: one slot per record,
// so that no relation allocates.
static std::vector<uint32_t> BitsPool;

uint32_t LPSize = 0;
uint32_t LPCount = 0;
uint32_t LPBound = 0;
std::vector<uint32_t> LPKeys;
std::vector<uint32_t> LPPositions;

// ---------------------------------------------------------------------------
// Row store

void InitMatrix(uint16_t BaseCount) {
    FreeMatrix();
    Rows.assign(BaseCount + 7u, TRelationRow{});
    RowCapacity = BaseCount + 6;
    ColCount = BaseCount + 1;
    RowWords = (ColCount + 31) / 32;
    BitsPool.assign(size_t(BaseCount + 7u) * RowWords, 0);
    RowCount = 0;
}

void FreeMatrix() {
    FreeHistories();
    FreeArray(Rows);
    FreeArray(BitsPool);
    RowCapacity = 0;
    RowCount = 0;
    ColCount = 0;
    RowWords = 0;
    HistWords = 0;
    DepCount = 0;
}

void PushRow() {
    // The stop rule keeps RowCount at FBCount + 5 at most; a store that has
    // no record left is a fault of the caller, not something to overrun.
    if (RowCount >= RowCapacity) {
        AmvError(4, akOverflow);
    }
    ++RowCount;
    TRelationRow& Row = Rows[RowCount];
    Row.Bits = &BitsPool[size_t(RowCount) * RowWords];
    std::fill_n(Row.Bits, RowWords, 0u);
    Row.History = nullptr;
    Row.Pos = 0;
    Row.PartnerPos = 0;
}

void PopRow() {
    if (RowCount <= 0) {
        return;
    }
    TRelationRow& Row = Rows[RowCount];
    Row = TRelationRow{};
    --RowCount;
}

void ClearRow() {
    TRelationRow& Row = Rows[RowCount];
    Row.Pos = 0;
    Row.PartnerPos = 0;
    std::fill_n(Row.Bits, RowWords, 0u);
}

// ---------------------------------------------------------------------------
// Large primes

void InitLargePrimes(uint32_t Capacity) {
    LPSize = Capacity;
    LPKeys.assign(Capacity + 1u, 0);
    LPPositions.assign(Capacity + 1u, 0);
    LPCount = 0;
    const uint32_t pmax = FBPrimes[FBCount];
    LPBound = pmax * pmax;
}

void FreeLargePrimes() {
    FreeArray(LPKeys);
    FreeArray(LPPositions);
    LPSize = 0;
    LPCount = 0;
    LPBound = 0;
}

uint32_t FindLargePrime(uint32_t Key, uint32_t Position) {
    uint32_t lo = 1;
    uint32_t hi = LPCount;
    while (lo <= hi) {
        const uint32_t mid = (lo + hi) / 2;
        if (LPKeys[mid] == Key) {
            return mid;
        }
        if (LPKeys[mid] < Key) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    if (lo > LPSize) {
        return 0;
    }
    if (LPCount < LPSize) {
        ++LPCount;
    }
    // Entries lo .. LPCount - 1 move one place up; a full table loses its
    // largest key.
    const uint32_t Moved = LPCount - lo;
    std::memmove(&LPKeys[lo + 1], &LPKeys[lo], Moved * sizeof(uint32_t));
    std::memmove(&LPPositions[lo + 1], &LPPositions[lo], Moved * sizeof(uint32_t));
    LPKeys[lo] = Key;
    LPPositions[lo] = Position;
    ++Stats.PartialsStored;
    if (LPCount == LPSize) {
        LPBound = LPKeys[LPCount];
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Coverage

void UpdateCoverage(uint16_t LastColumn) {
    if (FBAllCovered) {
        return;
    }
    const uint32_t* Bits = Rows[RowCount].Bits;
    for (unsigned c = 1; c <= LastColumn; ++c) {
        if (FBCovered[c] == 0 && RowBit(Bits, c)) {
            FBCovered[c] = 1;
            ++FBCoveredCount;
        }
    }
    FBAllCovered = FBCoveredCount == FBCount;
}

// ---------------------------------------------------------------------------
// Candidates

namespace {

// Marks of the primes j = 2 .. FBCount that divide Q at entry e, ascending.
int FindDividingPrimes(uint32_t e, uint16_t* Out) {
    int Count = 0;
    const unsigned n = FBCount;
    const uint32_t* h1 = Hit1.data();
    const uint32_t* h2 = Hit2.data();
    const uint32_t* inv = Inv32.data();
    const uint32_t* lim = Lim32.data();
    unsigned j = 2;
    // Groups of 16 primes: the test of a group vectorises; the rare group
    // with a divisor is then looked at prime by prime.
    for (; j + 16 <= n + 1; j += 16) {
        uint32_t any = 0;
        for (unsigned k = 0; k < 16; ++k) {
            const uint32_t u1 = (e + h1[j + k]) * inv[j + k];
            const uint32_t u2 = (e + h2[j + k]) * inv[j + k];
            any |= uint32_t(u1 <= lim[j + k]) | uint32_t(u2 <= lim[j + k]);
        }
        if (any != 0) {
            for (unsigned k = 0; k < 16; ++k) {
                const uint32_t u1 = (e + h1[j + k]) * inv[j + k];
                const uint32_t u2 = (e + h2[j + k]) * inv[j + k];
                if (u1 <= lim[j + k] || u2 <= lim[j + k]) {
                    Out[Count++] = static_cast<uint16_t>(j + k);
                }
            }
        }
    }
    for (; j <= n; ++j) {
        const uint32_t u1 = (e + h1[j]) * inv[j];
        const uint32_t u2 = (e + h2[j]) * inv[j];
        if (u1 <= lim[j] || u2 <= lim[j]) {
            Out[Count++] = static_cast<uint16_t>(j);
        }
    }
    return Count;
}

// Records the current row at Position; true when the sieve has enough.
bool Record(uint32_t Position, uint16_t LastColumn) {
    Rows[RowCount].Pos = Position;
    UpdateCoverage(LastColumn);
    PushRow();
    return RowCount > int32_t(FBCoveredCount) + 4;
}

}  // namespace

bool ScanBlock(bool Lower, const uint16_t* Buffer, uint32_t Offset, uint16_t Threshold) {
    if (!BlockHitValid || BlockHitOffset != Offset) {
        PrepareBlockHits(Offset);
    }
    uint16_t Dividing[PrimeCount];
    const uint32_t Entries = QSBlockSize;
    for (uint32_t base = 0; base < Entries; base += 16) {
        // 16 entries at a time (the two entries after the last one are zero
        // padding, below any threshold).
        uint32_t Mask = 0;
#if defined(__SSE2__)
        const __m128i t = _mm_set1_epi16(static_cast<short>(Threshold));
        const __m128i zero = _mm_setzero_si128();
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Buffer + base));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Buffer + base + 8));
        // t -sat v is zero exactly when v >= t (unsigned).
        const __m128i ma = _mm_cmpeq_epi16(_mm_subs_epu16(t, a), zero);
        const __m128i mb = _mm_cmpeq_epi16(_mm_subs_epu16(t, b), zero);
        const __m128i packed = _mm_packs_epi16(ma, mb);
        Mask = static_cast<uint32_t>(_mm_movemask_epi8(packed));
#else
        for (uint32_t k = 0; k < 16; ++k) {
            Mask |= uint32_t(Buffer[base + k] >= Threshold) << k;
        }
#endif
        while (Mask != 0) {
            const uint32_t e = base + static_cast<uint32_t>(std::countr_zero(Mask));
            Mask &= Mask - 1;
            if (e >= Entries) {
                break;
            }
            ++Stats.Candidates;
            const uint32_t Position = Offset + e + 1;
            u128 V = QValues.AbsQ(Position);
            if (V == 0) {
                continue;  // kN is never a square; nothing to record
            }
            const unsigned z = Ctz128(V);
            V >>= z;
            if (z & 1) {
                SetColumn(1);
            }
            bool Done = false;
            if (z > 0 && V == 1) {
                if (Lower) {
                    SetColumn(0);
                }
                ++Stats.FullRelations;
                if (Record(Position, 1)) {
                    return true;
                }
                Done = true;
            }
            if (!Done) {
                const int Count = FindDividingPrimes(e, Dividing);
                for (int h = 0; h < Count && !Done; ++h) {
                    const unsigned j = Dividing[h];
                    bool Odd = false;
                    while (Divisors.Divides(V, j)) {
                        V *= Divisors.Inv[j];
                        Odd = !Odd;
                    }
                    if (Odd) {
                        SetColumn(j);
                    }
                    if (V == 1) {
                        if (Lower) {
                            SetColumn(0);
                        }
                        ++Stats.FullRelations;
                        if (Record(Position, static_cast<uint16_t>(j))) {
                            return true;
                        }
                        Done = true;
                    }
                }
            }
            if (Done) {
                continue;
            }
            // V > 1 is the cofactor.
            if (V > LPBound) {
                ClearRow();
                continue;
            }
            const uint32_t idx = FindLargePrime(static_cast<uint32_t>(V), Position);
            if (idx == 0) {
                ClearRow();
                continue;
            }
            CombinePartial(LPPositions[idx]);
            if (Lower) {
                ToggleColumn(0);
            }
            ++Stats.Combined;
            if (Record(Position, FBCount)) {
                return true;
            }
        }
    }
    return false;
}

void CombinePartial(uint32_t PartnerPos) {
    Rows[RowCount].PartnerPos = PartnerPos;
    if (PartnerPos <= HalfWidth) {
        ToggleColumn(0);
    }
    u128 V = QValues.AbsQ(PartnerPos);
    if (V == 0) {
        return;
    }
    const unsigned z = Ctz128(V);
    V >>= z;
    if (z & 1) {
        ToggleColumn(1);
    }
    for (unsigned j = 2; j <= FBCount && V != 1; ++j) {
        if (!Divisors.Divides(V, j)) {
            continue;
        }
        bool Odd = false;
        do {
            V *= Divisors.Inv[j];
            Odd = !Odd;
        } while (Divisors.Divides(V, j));
        if (Odd) {
            ToggleColumn(j);
        }
    }
}

}  // namespace Kvtqs
