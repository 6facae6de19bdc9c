// SPDX-License-Identifier: GPL-3.0-or-later
// Modular powers and the strong probable-prime test.
//
// Failures of the inner operations come back under the caller's own code
// with the inner kind, so that an overflow in NumPowMod reads 37-1.
#include <algorithm>
#include <bit>
#include <type_traits>

#include "arith/amv.h"
#include "arith/amv_fixed.h"

namespace {

// Bit i sits in limb i / 32 at position i % 32, so bit 37 is bit 5 of limb 1. Count is not
// consulted, so i must stay below the bit length of E.
inline bool BitOf(const TNumber* E, int i) {
    return ((E->Limbs[i / 32] >> (i % 32)) & 1) != 0;
}

// Base^E in the Montgomery form of A, E of Bits bits (top bit set) read
// through Bit(i): sliding windows over a table of the odd powers of Base.
template <typename TArith, typename TBit>
typename TArith::TValue PowWindow(const TArith& A, const typename TArith::TValue& Base, int Bits,
                                  TBit Bit) {
    using TValue = typename TArith::TValue;
    // A wider window saves multiplications but needs 2^(W - 1) table entries, so W grows with the
    // exponent. A 100-bit exponent gets W = 4 and 8 entries; the widest window, 5, fills all 16
    // places of Odd.
    const int W = Bits > 240 ? 5 : Bits > 80 ? 4 : Bits > 20 ? 3 : 1;
    TValue Odd[16];  // Odd[k] = Base^(2k + 1)
    Odd[0] = Base;
    if (W > 1) {
        const TValue Square = A.Sqr(Base);
        for (int k = 1; k < (1 << (W - 1)); ++k) {
            Odd[k] = A.Mul(Odd[k - 1], Square);
        }
    }
    TValue Acc{};
    // The top bit of the exponent is set, so the first pass opens a window and copies its table
    // entry into Acc. The zero that Acc starts with is therefore never squared.
    bool Started = false;
    int i = Bits - 1;
    while (i >= 0) {
        if (!Bit(i)) {
            Acc = A.Sqr(Acc);
            --i;
            continue;
        }
        // The low end moves up to a set bit, so Value is odd and Value >> 1 is its index in Odd.
        // With W = 3 the bits 110 shrink to 11: Acc is squared twice and multiplied by Odd[1] =
        // Base^3, and the remaining 0 is left to the next pass.
        int Low = std::max(i - W + 1, 0);
        while (!Bit(Low)) {
            ++Low;
        }
        unsigned Value = 0;
        for (int k = i; k >= Low; --k) {
            Value = (Value << 1) | (Bit(k) ? 1u : 0u);
        }
        if (Started) {
            for (int k = i; k >= Low; --k) {
                Acc = A.Sqr(Acc);
            }
            Acc = A.Mul(Acc, Odd[Value >> 1]);
        } else {
            Acc = Odd[Value >> 1];
            Started = true;
        }
        i = Low - 1;
    }
    return Acc;
}

// X := X^E mod M for 2 <= X < M and E >= 2, in the fixed-size arithmetic;
// false when M is out of its reach.
bool PowModFixed(PNumber X, const TNumber* E, const TNumber* M) {
    return arith::fixed::WithFixedModulus(M, [&](const auto& A) {
        A.ToNumber(
            X, PowWindow(A, A.FromNumber(X), NumBitLength(E), [E](int i) { return BitOf(E, i); }));
    });
}

bool PowModWordFixed(PNumber X, uint16_t E, const TNumber* M) {
    return arith::fixed::WithFixedModulus(M, [&](const auto& A) {
        // The bit length of E: 10 has 12 leading zeros in 16 bits, which leaves 4. E must not be
        // 0, because PowWindow would then return zero instead of one.
        A.ToNumber(X, PowWindow(A, A.FromNumber(X), 16 - std::countl_zero(E),
                                [E](int i) { return ((E >> i) & 1) != 0; }));
    });
}

// The strong test of an odd N >= 3 to Base in the fixed-size arithmetic,
// into Passed; false when N is out of its reach.
bool StrongTestFixed(const TNumber* N, uint16_t Base, bool& Passed) {
    return arith::fixed::WithFixedModulus(N, [&](const auto& A) {
        using TValue = typename std::decay_t<decltype(A)>::TValue;
        TNumber D;
        NumCopy(N, &D);
        NumDec(&D);
        // Splits N - 1 into D * 2^s with D odd; N = 13 gives 3 * 2^2. As N is odd, s is at least
        // 1.
        const uint16_t s = NumLowBit(&D);
        NumShr(&D, s);
        TNumber B;
        NumSetWord(Base, &B);
        NumMod(&B, N);
        const TValue One = A.One();
        const TValue MinusOne = A.Reduce(A.Sub(TValue{}, One));
        const TNumber* Odd = &D;
        TValue X = A.Reduce(PowWindow(A, A.FromNumber(&B), NumBitLength(Odd),
                                      [Odd](int i) { return BitOf(Odd, i); }));
        Passed = X == One || X == MinusOne;
        // At most s - 1 squarings follow. For N = 13 and Base = 2, X starts as 2^3 = 8 and its
        // square 64 is 12, or -1, so N passes. Reaching 1 without meeting -1 first exposes a
        // square root of 1 that no prime has, and further squarings would stay at 1.
        for (uint16_t i = 1; i < s && !Passed; ++i) {
            X = A.Reduce(A.Sqr(X));
            if (X == One) {
                break;
            }
            Passed = X == MinusOne;
        }
    });
}

void PowModPlain(PNumber X, const TNumber* E, const TNumber* M) {
    NumMod(X, M);
    // 0 and 1 are their own powers for E >= 1, the caller having dealt with E = 0. Leaving here
    // also gives PowModFixed the X >= 2 it requires.
    if (NumCompareWord(X, 2) < 0) {
        return;
    }
    const int b = NumBitLength(E);
    if (b < 2) {
        return;
    }
    if (PowModFixed(X, E, M)) {
        return;
    }
    TNumber Base;
    NumCopy(X, &Base);
    // X already holds Base, which accounts for the top bit, so the scan starts at b - 2. For E =
    // 10, binary 1010, X goes from Base to Base^2, Base^5 and Base^10.
    for (int i = b - 2; i >= 0; --i) {
        NumSqrMod(X, M);
        if (NumTestBit(E, static_cast<uint16_t>(i))) {
            NumMulMod(X, &Base, M);
        }
    }
}

void PowModWordPlain(PNumber X, uint16_t E, const TNumber* M) {
    NumMod(X, M);
    if (NumCompareWord(X, 2) < 0) {
        return;
    }
    if (PowModWordFixed(X, E, M)) {
        return;
    }
    TNumber Power;  // Base^(2^i)
    NumCopy(X, &Power);
    NumSetWord(1, X);
    // Reads E from its lowest bit while Power runs through the repeated squares; E = 10 multiplies
    // Base^2 and Base^8 into X.
    for (;;) {
        if ((E & 1) != 0) {
            NumMulMod(X, &Power, M);
            if (E == 1) {
                return;
            }
        }
        E >>= 1;
        NumSqrMod(&Power, M);
    }
}

bool StrongTestPlain(const TNumber* N, uint16_t Base) {
    bool Passed = false;
    if (StrongTestFixed(N, Base, Passed)) {
        return Passed;
    }
    TNumber MinusOne;  // N - 1
    NumCopy(N, &MinusOne);
    NumDec(&MinusOne);
    TNumber Odd;  // the odd part of N - 1
    NumCopy(&MinusOne, &Odd);
    const uint16_t s = NumLowBit(&Odd);
    NumShr(&Odd, s);
    TNumber Power;
    NumSetWord(1, &Power);
    for (int i = NumBitLength(&Odd) - 1; i >= 0; --i) {
        NumSqrMod(&Power, N);
        if (NumTestBit(&Odd, static_cast<uint16_t>(i))) {
            NumMulWord(&Power, Base);
            NumMod(&Power, N);
        }
    }
    if (NumIsOne(&Power) || NumCompare(&Power, &MinusOne) == 0) {
        return true;
    }
    for (uint16_t i = 1; i < s; ++i) {
        NumSqrMod(&Power, N);
        if (NumCompare(&Power, &MinusOne) == 0) {
            return true;
        }
        if (NumIsOne(&Power)) {
            return false;
        }
    }
    return false;
}

}  // namespace

void NumPowMod(PNumber X, const TNumber* E, const TNumber* M) {
    // PowModPlain overwrites X while it still reads E and M, so X cannot share a record with
    // either.
    if (X == M || E == X || M == E) {
        AmvError(37, akSameRecord);
    }
    // The modulus is tested before the exponent, so that X^0 mod 1 gives 0 and not 1.
    if (NumCompareWord(M, 1) <= 0) {
        if (NumIsZero(M)) {
            AmvError(37, akZeroDivisor);
        }
        X->Count = 0;
        return;
    }
    if (NumIsZero(E)) {
        NumSetWord(1, X);
        return;
    }
    try {
        PowModPlain(X, E, M);
    } catch (const EAmv& Inner) {
        AmvError(37, Inner.Kind);
    }
}

void NumPowModWord(PNumber X, uint16_t E, const TNumber* M) {
    if (X == M) {
        AmvError(36, akSameRecord);
    }
    if (NumCompareWord(M, 2) < 0) {
        if (NumIsZero(M)) {
            AmvError(36, akZeroDivisor);
        }
        X->Count = 0;
        return;
    }
    // The loop of PowModWordPlain ends at E == 1, which a zero exponent would never reach.
    if (E == 0) {
        NumSetWord(1, X);
        return;
    }
    try {
        PowModWordPlain(X, E, M);
    } catch (const EAmv& Inner) {
        AmvError(36, Inner.Kind);
    }
}

void NumPowWord(PNumber X, uint16_t E) {
    // Tested before X, so 0^0 gives 1.
    if (E == 0) {
        NumSetWord(1, X);
        return;
    }
    if (NumIsZero(X)) {
        return;
    }
    try {
        TNumber Power;  // X^(2^i)
        NumCopy(X, &Power);
        NumSetWord(1, X);
        for (;;) {
            if ((E & 1) != 0) {
                NumMul(X, &Power);
                // Leaving before the next squaring matters here, as no modulus bounds Power: for E
                // = 3 the result X^3 may fit where the unneeded X^4 would overflow.
                if (E == 1) {
                    return;
                }
            }
            E >>= 1;
            NumSqr(&Power);
        }
    } catch (const EAmv& Inner) {
        AmvError(35, Inner.Kind);
    }
}

bool NumStrongTest(const TNumber* N, uint16_t Base) {
    if (NumCompareWord(N, 3) < 0 || Base < 2) {
        AmvError(45, akBadArgument);
    }
    if (!NumIsOdd(N)) {
        return false;
    }
    try {
        return StrongTestPlain(N, Base);
    } catch (const EAmv& Inner) {
        AmvError(45, Inner.Kind);
    }
}
