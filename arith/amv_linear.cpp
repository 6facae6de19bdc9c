// SPDX-License-Identifier: GPL-3.0-or-later
// Addition, subtraction, small operands, shifts and single bits.
//
// Growing operations add a limb only below 20 limbs; a carry out of a
// 20-limb value is their overflow error.
#include <algorithm>
#include <bit>
#include <cstring>

#include "arith/amv_internal.h"

using namespace arith::detail;

namespace {

// Adds a carry of one into X's limbs from Index up; a carry out of the top
// grows X or raises Code-1.
void CarryUp(PNumber X, uint32_t Index, uint16_t Code) {
    const uint32_t n = X->Count;
    for (uint32_t i = Index; i < n; ++i) {
        // A limb that wraps to 0 passes the carry on; the first one that does not absorbs it.
        if (++X->Limbs[i] != 0) {
            return;
        }
    }
    if (n >= AmvMaxLimbs) {
        AmvError(Code, akOverflow);
    }
    X->Limbs[n] = 1;
    X->Count = n + 1;
}

void AddSmall(PNumber X, uint32_t C) {
    if (C == 0) {
        return;
    }
    // Zero has no limbs in use, so Limbs[0] may hold leftovers and is set rather than added to.
    if (X->Count == 0) {
        X->Limbs[0] = C;
        X->Count = 1;
        return;
    }
    const uint32_t Old = X->Limbs[0];
    X->Limbs[0] = Old + C;
    // An unsigned sum is below its old operand exactly when it wrapped: 0xFFFFFFFF + 2 gives 1.
    if (X->Limbs[0] < Old) {
        CarryUp(X, 1, 3);
    }
}

void MulSmall(PNumber X, uint32_t C) {
    if (X->Count == 0 || C == 1) {
        return;
    }
    // Zero is held as Count 0; multiplying through would leave limbs of zero in the count.
    if (C == 0) {
        X->Count = 0;
        return;
    }
    const uint32_t n = X->Count;
    uint64_t Carry = 0;
    for (uint32_t i = 0; i < n; ++i) {
        // Cannot overflow 64 bits: (2^32 - 1)^2 + (2^32 - 1) is below 2^64.
        const uint64_t t = static_cast<uint64_t>(X->Limbs[i]) * C + Carry;
        X->Limbs[i] = static_cast<uint32_t>(t);
        Carry = t >> 32;
    }
    if (Carry != 0) {
        if (n >= AmvMaxLimbs) {
            AmvError(30, akOverflow);
        }
        X->Limbs[n] = static_cast<uint32_t>(Carry);
        X->Count = n + 1;
    }
}

// Long division from the top limb, quotient left in X and remainder returned. C must not be zero,
// which the callers check. For limbs {5, 1} and C = 2, the top step gives 0 and remainder 1, the
// next divides 2^32 + 5 into 0x80000002, remainder 1.
uint32_t DivSmall(PNumber X, uint32_t C) {
    const uint32_t n = X->Count;
    uint64_t r = 0;
    for (uint32_t i = n; i > 0; --i) {
        const uint64_t t = (r << 32) | X->Limbs[i - 1];
        X->Limbs[i - 1] = static_cast<uint32_t>(t / C);
        r = t % C;
    }
    // One limb at most becomes zero: a top limb below C leaves a non-zero remainder, which makes
    // the next quotient limb non-zero.
    if (n > 0 && X->Limbs[n - 1] == 0) {
        X->Count = n - 1;
    }
    return static_cast<uint32_t>(r);
}

// The same remainder chain as DivSmall without storing a quotient, so X stays unchanged.
uint32_t ModSmall(const TNumber* X, uint32_t C) {
    uint64_t r = 0;
    for (uint32_t i = X->Count; i > 0; --i) {
        r = ((r << 32) | X->Limbs[i - 1]) % C;
    }
    return static_cast<uint32_t>(r);
}

}  // namespace

void NumAdd(PNumber X, const TNumber* Y) {
    const uint32_t ny = Y->Count;
    if (ny == 0) {
        return;
    }
    const uint32_t nx = X->Count;
    const uint32_t n = std::max(nx, ny);
    uint64_t Carry = 0;
    for (uint32_t i = 0; i < n; ++i) {
        // Limbs past a number's Count are not part of its value, so the shorter operand is padded
        // with zeros here. Both limbs are read before X is written, so X and Y may be the same
        // record.
        const uint64_t a = i < nx ? X->Limbs[i] : 0;
        const uint64_t b = i < ny ? Y->Limbs[i] : 0;
        const uint64_t t = a + b + Carry;
        X->Limbs[i] = static_cast<uint32_t>(t);
        Carry = t >> 32;
    }
    X->Count = n;
    if (Carry != 0) {
        if (n >= AmvMaxLimbs) {
            AmvError(2, akOverflow);
        }
        X->Limbs[n] = 1;
        X->Count = n + 1;
    }
}

void NumSub(PNumber X, const TNumber* Y) {
    const uint32_t ny = Y->Count;
    if (ny == 0) {
        return;
    }
    const uint32_t nx = X->Count;
    // More limbs means a larger Y, rejected before X is touched.
    if (ny > nx) {
        AmvError(51, akNegative);
    }
    uint32_t Borrow = 0;
    for (uint32_t i = 0; i < nx; ++i) {
        // Widened to 64 bits because a limb of 0xFFFFFFFF plus a borrow is 2^32, which would wrap
        // to 0 in 32 bits.
        const uint64_t b = (i < ny ? static_cast<uint64_t>(Y->Limbs[i]) : 0) + Borrow;
        const uint64_t a = X->Limbs[i];
        X->Limbs[i] = static_cast<uint32_t>(a - b);
        Borrow = a < b ? 1 : 0;
        // Once Y is used up and nothing is borrowed, the higher limbs of X stay as they are.
        if (Borrow == 0 && i + 1 >= ny) {
            break;
        }
    }
    // A larger Y with the same number of limbs shows only here, after the limbs of X have been
    // overwritten.
    if (Borrow != 0) {
        AmvError(51, akNegative);
    }
    DropZeroTop(X);
}

// X := Y - X, formed in a local copy so that X keeps its value when NumSub raises its error.
void NumSubFrom(PNumber X, const TNumber* Y) {
    TNumber D;
    NumCopy(Y, &D);
    NumSub(&D, X);
    NumCopy(&D, X);
}

void NumAddCard(PNumber X, uint32_t C) {
    AddSmall(X, C);
}

void NumAddWord(PNumber X, uint16_t W) {
    AddSmall(X, W);
}

void NumSubCard(PNumber X, uint32_t C) {
    if (C == 0) {
        return;
    }
    const uint32_t n = X->Count;
    if (n == 0) {
        AmvError(52, akNegative);
    }
    const uint32_t Old = X->Limbs[0];
    X->Limbs[0] = Old - C;
    if (Old < C) {
        uint32_t i = 1;
        // Zero limbs borrow from the next one up: {0, 0, 1} less 1 becomes {0xFFFFFFFF,
        // 0xFFFFFFFF, 0}, which DropZeroTop then cuts to two limbs.
        while (i < n && X->Limbs[i] == 0) {
            X->Limbs[i] = 0xFFFFFFFFu;
            ++i;
        }
        if (i >= n) {
            AmvError(52, akNegative);
        }
        --X->Limbs[i];
    }
    DropZeroTop(X);
}

void NumMulCard(PNumber X, uint32_t C) {
    MulSmall(X, C);
}

void NumMulWord(PNumber X, uint16_t W) {
    MulSmall(X, W);
}

uint32_t NumDivCard(PNumber X, uint32_t C) {
    if (C == 0) {
        AmvError(11, akZeroDivisor);
    }
    return DivSmall(X, C);
}

uint16_t NumDivWord(PNumber X, uint16_t W) {
    if (W == 0) {
        AmvError(11, akZeroDivisor);
    }
    // The remainder is below W, so it fits in 16 bits.
    return static_cast<uint16_t>(DivSmall(X, W));
}

uint32_t NumModCard(const TNumber* X, uint32_t C) {
    if (C == 0) {
        AmvError(28, akZeroDivisor);
    }
    return ModSmall(X, C);
}

uint16_t NumModWord(const TNumber* X, uint16_t W) {
    if (W == 0) {
        AmvError(28, akZeroDivisor);
    }
    return static_cast<uint16_t>(ModSmall(X, W));
}

void NumInc(PNumber X) {
    const uint32_t n = X->Count;
    for (uint32_t i = 0; i < n; ++i) {
        if (++X->Limbs[i] != 0) {
            return;
        }
    }
    if (n >= AmvMaxLimbs) {
        // Every limb has wrapped to 0 here, so Count 0 leaves X a proper zero before the error is
        // raised.
        X->Count = 0;
        AmvError(19, akOverflow);
    }
    X->Limbs[n] = 1;
    X->Count = n + 1;
}

void NumDec(PNumber X) {
    const uint32_t n = X->Count;
    if (n == 0) {
        AmvError(9, akNegative);
    }
    uint32_t i = 0;
    // Needs no bound: a non-zero number has a non-zero top limb, which ends the loop.
    while (X->Limbs[i] == 0) {
        X->Limbs[i] = 0xFFFFFFFFu;
        ++i;
    }
    --X->Limbs[i];
    if (X->Limbs[n - 1] == 0) {
        X->Count = n - 1;
    }
}

void NumShl1(PNumber X) {
    const uint32_t n = X->Count;
    if (n == 0) {
        return;
    }
    const uint32_t Out = X->Limbs[n - 1] >> 31;
    // Checked before any limb moves, so X is unchanged on overflow.
    if (Out != 0 && n >= AmvMaxLimbs) {
        AmvError(42, akOverflow);
    }
    // Runs downward so that each limb takes the top bit of its lower neighbour before that one is
    // shifted.
    for (uint32_t i = n - 1; i > 0; --i) {
        X->Limbs[i] = (X->Limbs[i] << 1) | (X->Limbs[i - 1] >> 31);
    }
    X->Limbs[0] <<= 1;
    if (Out != 0) {
        X->Limbs[n] = 1;
        X->Count = n + 1;
    }
}

// Halves X and returns the bit that falls out, true when X was odd.
bool NumShr1(PNumber X) {
    const uint32_t n = X->Count;
    if (n == 0) {
        return false;
    }
    const bool Out = (X->Limbs[0] & 1) != 0;
    for (uint32_t i = 0; i + 1 < n; ++i) {
        X->Limbs[i] = (X->Limbs[i] >> 1) | (X->Limbs[i + 1] << 31);
    }
    X->Limbs[n - 1] >>= 1;
    if (X->Limbs[n - 1] == 0) {
        X->Count = n - 1;
    }
    return Out;
}

// Shifts by the odd bits first, then by whole limbs: a Count of 70 is 6 bits and 2 limbs.
void NumShl(PNumber X, uint16_t Count) {
    uint32_t n = X->Count;
    if (n == 0) {
        return;
    }
    const uint32_t b = Count % 32;
    // A shift by 32 - b would be undefined for b = 0, so whole-limb shifts skip this part.
    if (b != 0) {
        const uint32_t Spill = X->Limbs[n - 1] >> (32 - b);
        if (Spill != 0 && n >= AmvMaxLimbs) {
            AmvError(41, akOverflow);
        }
        for (uint32_t i = n - 1; i > 0; --i) {
            X->Limbs[i] = (X->Limbs[i] << b) | (X->Limbs[i - 1] >> (32 - b));
        }
        X->Limbs[0] <<= b;
        if (Spill != 0) {
            X->Limbs[n] = Spill;
            X->Count = ++n;
        }
    }
    const uint32_t w = Count / 32;
    if (w == 0) {
        return;
    }
    // Tested after the bit shift, as its spill may have added a limb; on this error X already
    // holds the bit-shifted value.
    if (n + w > AmvMaxLimbs) {
        AmvError(41, akOverflow);
    }
    std::memmove(X->Limbs + w, X->Limbs, n * sizeof(uint32_t));
    std::memset(X->Limbs, 0, w * sizeof(uint32_t));
    X->Count = n + w;
}

void NumShr(PNumber X, uint16_t Count) {
    uint32_t n = X->Count;
    if (n == 0) {
        return;
    }
    const uint32_t w = Count / 32;
    // Every limb is shifted out, which leaves zero.
    if (w >= n) {
        X->Count = 0;
        return;
    }
    // Whole limbs go first here, so the bit shift runs over the remaining ones only.
    if (w > 0) {
        std::memmove(X->Limbs, X->Limbs + w, (n - w) * sizeof(uint32_t));
        n -= w;
        X->Count = n;
    }
    const uint32_t b = Count % 32;
    if (b != 0) {
        for (uint32_t i = 0; i + 1 < n; ++i) {
            X->Limbs[i] = (X->Limbs[i] >> b) | (X->Limbs[i + 1] << (32 - b));
        }
        X->Limbs[n - 1] >>= b;
        if (X->Limbs[n - 1] == 0) {
            X->Count = n - 1;
        }
    }
}

void NumSetOnes(PNumber X, uint16_t Bits) {
    if (Bits > AmvMaxBits) {
        AmvError(1, akBadArgument);
    }
    if (Bits == 0) {
        X->Count = 0;
        return;
    }
    const uint32_t n = (Bits + 31u) / 32u;
    for (uint32_t i = 0; i + 1 < n; ++i) {
        X->Limbs[i] = 0xFFFFFFFFu;
    }
    const uint32_t TopBits = Bits - 32 * (n - 1);
    // For 40 bits, n is 2 and TopBits 8, so the top limb is 0xFF. A full top limb is set directly
    // because shifting 1u by 32 is undefined.
    X->Limbs[n - 1] = TopBits == 32 ? 0xFFFFFFFFu : (1u << TopBits) - 1;
    X->Count = n;
}

bool NumTestBit(const TNumber* X, uint16_t Bit) {
    if (Bit >= AmvMaxBits) {
        AmvError(6, akBadArgument);
    }
    const uint32_t i = Bit / 32u;
    // Bits above the limbs in use read as zero.
    return i < X->Count && ((X->Limbs[i] >> (Bit % 32)) & 1) != 0;
}

void NumSetBit(PNumber X, uint16_t Bit) {
    if (Bit >= AmvMaxBits) {
        AmvError(8, akBadArgument);
    }
    const uint32_t i = Bit / 32u;
    if (i >= X->Count) {
        // Limbs above Count may hold leftovers, so they are zeroed before Count takes them in. Bit
        // 70 on a one-limb number clears limbs 1 and 2, then sets bit 6 of limb 2.
        std::memset(X->Limbs + X->Count, 0, (i + 1 - X->Count) * sizeof(uint32_t));
        X->Count = i + 1;
    }
    X->Limbs[i] |= 1u << (Bit % 32);
}

void NumClearBit(PNumber X, uint16_t Bit) {
    if (Bit >= AmvMaxBits) {
        AmvError(8, akBadArgument);
    }
    const uint32_t i = Bit / 32u;
    if (i >= X->Count) {
        return;
    }
    X->Limbs[i] &= ~(1u << (Bit % 32));
    // More than one limb can go: clearing bit 64 of {5, 0, 1} leaves Count 1.
    DropZeroTop(X);
}

void NumPutBit(PNumber X, uint16_t Bit, bool Value) {
    if (Value) {
        NumSetBit(X, Bit);
    } else {
        NumClearBit(X, Bit);
    }
}

uint16_t NumLowBit(const TNumber* X) {
    for (uint32_t i = 0; i < X->Count; ++i) {
        if (X->Limbs[i] != 0) {
            // Limbs {0, 8} give 32 + 3 = 35.
            return static_cast<uint16_t>(32 * i + std::countr_zero(X->Limbs[i]));
        }
    }
    // Reached for zero, which has no set bit to report.
    AmvError(4, akBadArgument);
}
