// SPDX-License-Identifier: GPL-3.0-or-later
// Number records: allocation, copying, comparisons and predicates.
#include <algorithm>
#include <bit>
#include <cstring>

#include "arith/amv_internal.h"

void NumNew(PNumber& X) {
    if (X != nullptr) {
        AmvError(31, akBadArgument);
    }
    X = new TNumber{};
}

// Nulling the caller's pointer makes a second call do nothing and lets NumNew accept the variable
// again, since it raises error 31 on a non-null pointer.
void NumDispose(PNumber& X) {
    if (X != nullptr) {
        delete X;
        X = nullptr;
    }
}

void NumClear(PNumber X) {
    std::memset(X, 0, sizeof(TNumber));
}

// Copies just the limbs in use, so limbs of Dst above the new Count keep old contents and must not
// be read as part of its value.
void NumCopy(const TNumber* Src, PNumber Dst) {
    if (Src == Dst) {
        return;
    }
    Dst->Count = Src->Count;
    std::memcpy(Dst->Limbs, Src->Limbs, Src->Count * sizeof(uint32_t));
}

void NumSwap(PNumber X, PNumber Y) {
    if (X == Y) {
        return;
    }
    // The longer operand sets the range: swapping fewer limbs would lose its top part.
    const uint32_t Words = std::max(X->Count, Y->Count);
    std::swap(X->Count, Y->Count);
    for (uint32_t i = 0; i < Words; ++i) {
        std::swap(X->Limbs[i], Y->Limbs[i]);
    }
}

void NumSetWord(uint16_t Value, PNumber X) {
    X->Limbs[0] = Value;
    X->Count = Value != 0 ? 1 : 0;
}

bool NumIsZero(const TNumber* X) {
    return X->Count == 0;
}

bool NumIsOne(const TNumber* X) {
    return X->Count == 1 && X->Limbs[0] == 1;
}

bool NumIsOdd(const TNumber* X) {
    return X->Count > 0 && (X->Limbs[0] & 1) != 0;
}

// Relies on a non-zero top limb in both operands: then more limbs means a larger value, and equal
// counts are decided by the highest limb that differs.
int NumCompare(const TNumber* X, const TNumber* Y) {
    if (X->Count != Y->Count) {
        return X->Count > Y->Count ? 1 : -1;
    }
    for (uint32_t i = X->Count; i > 0; --i) {
        if (X->Limbs[i - 1] != Y->Limbs[i - 1]) {
            return X->Limbs[i - 1] > Y->Limbs[i - 1] ? 1 : -1;
        }
    }
    return 0;
}

int NumCompareCard(const TNumber* X, uint32_t C) {
    if (X->Count > 1) {
        return 1;
    }
    if (X->Count == 0) {
        return C == 0 ? 0 : -1;
    }
    if (X->Limbs[0] == C) {
        return 0;
    }
    return X->Limbs[0] > C ? 1 : -1;
}

int NumCompareWord(const TNumber* X, uint16_t W) {
    return NumCompareCard(X, W);
}

int NumBitLength(const TNumber* X) {
    if (X->Count == 0) {
        return 0;
    }
    // With Count 2 and a top limb of 1, this gives 64 - 31 = 33 bits.
    return 32 * static_cast<int>(X->Count) - std::countl_zero(X->Limbs[X->Count - 1]);
}

int NumHalfCount(const TNumber* X) {
    if (X->Count == 0) {
        return 0;
    }
    const int Halves = 2 * static_cast<int>(X->Count);
    // A top limb of 0x1234 has an empty upper half and counts once: a one-limb value then gives 1,
    // against 2 for 0x12345.
    return (X->Limbs[X->Count - 1] >> 16) == 0 ? Halves - 1 : Halves;
}

uint16_t NumGetHalf(const TNumber* X, uint16_t Index) {
    if (Index >= 2 * AmvMaxLimbs) {
        AmvError(13, akBadArgument);
    }
    // Halves above the value but within the record's capacity read as zero. Index 3 of a two-limb
    // value is the upper half of limb 1.
    if (Index >= 2 * X->Count) {
        return 0;
    }
    const uint32_t Limb = X->Limbs[Index / 2];
    return static_cast<uint16_t>((Index % 2) != 0 ? Limb >> 16 : Limb);
}
