// Modular powers and the strong probable-prime test.
//
// Failures of the inner operations come back under the caller's own code
// with the inner kind, so that an overflow in NumPowMod reads 37-1.
#include <algorithm>
#include <bit>
#include <cstring>

#include "amv_internal.h"
#include "amv_montgomery.h"

using namespace amv_detail;

namespace {

// Odd moduli of up to 10 limbs go through Montgomery form: no step of the
// long-division path can overflow for them, so both give the same values.
bool MontgomeryFits(const TNumber* M) {
    return M->Count <= 2 * MontMaxLimbs && NumIsOdd(M);
}

int MontgomeryLimbs(const TNumber* M) {
    return static_cast<int>((M->Count + 1) / 2);
}

inline bool BitOf(const TNumber* E, int i) {
    return ((E->Limbs[i / 32] >> (i % 32)) & 1) != 0;
}

// A := X·R mod M for X < M, with R = 2^(64·N).
template <int N>
void ToMont(const TNumber* X, const TNumber* M, uint64_t* A) {
    TNumber T;
    NumCopy(X, &T);
    NumShl(&T, 64 * N);
    NumMod(&T, M);
    PackLimbs(&T, A, N);
}

// Acc := Base^E in Montgomery form, E of Bits bits (top bit set) read
// through Bit(i): sliding windows over a table of the odd powers of Base.
template <int N, typename TBit>
void PowWindow(const TMontgomery<N>& Mt, uint64_t* Acc, const uint64_t* Base, int Bits, TBit Bit) {
    const int W = Bits > 240 ? 5 : Bits > 80 ? 4 : Bits > 20 ? 3 : 1;
    uint64_t Odd[16][N];  // Odd[k] = Base^(2k + 1)
    std::memcpy(Odd[0], Base, sizeof Odd[0]);
    if (W > 1) {
        uint64_t Square[N];
        Mt.Sqr(Square, Base);
        for (int k = 1; k < (1 << (W - 1)); ++k) {
            Mt.Mul(Odd[k], Odd[k - 1], Square);
        }
    }
    bool Started = false;
    int i = Bits - 1;
    while (i >= 0) {
        if (!Bit(i)) {
            Mt.Sqr(Acc, Acc);
            --i;
            continue;
        }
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
                Mt.Sqr(Acc, Acc);
            }
            Mt.Mul(Acc, Acc, Odd[Value >> 1]);
        } else {
            std::memcpy(Acc, Odd[Value >> 1], N * sizeof(uint64_t));
            Started = true;
        }
        i = Low - 1;
    }
}

// X := X^E mod M for 2 <= X < M and E >= 2.
template <int N>
void PowModMont(PNumber X, const TNumber* E, const TNumber* M) {
    const TMontgomery<N> Mt(M);
    uint64_t Base[N];
    uint64_t Acc[N] = {};
    ToMont<N>(X, M, Base);
    PowWindow<N>(Mt, Acc, Base, NumBitLength(E), [E](int i) { return BitOf(E, i); });
    Mt.FromMont(Acc, Acc);
    UnpackLimbs(Acc, N, X);
}

template <int N>
void PowModWordMont(PNumber X, uint16_t E, const TNumber* M) {
    const TMontgomery<N> Mt(M);
    uint64_t Base[N];
    uint64_t Acc[N] = {};
    ToMont<N>(X, M, Base);
    PowWindow<N>(Mt, Acc, Base, 16 - std::countl_zero(E),
                 [E](int i) { return ((E >> i) & 1) != 0; });
    Mt.FromMont(Acc, Acc);
    UnpackLimbs(Acc, N, X);
}

template <int N>
bool Equal(const uint64_t* A, const uint64_t* B) {
    return std::memcmp(A, B, N * sizeof(uint64_t)) == 0;
}

// The strong test of odd N >= 3 of up to 10 limbs to Base.
template <int N>
bool StrongTestMont(const TNumber* Odd, uint16_t Base) {
    const TMontgomery<N> Mt(Odd);
    TNumber D;
    NumCopy(Odd, &D);
    NumDec(&D);
    const uint16_t s = NumLowBit(&D);
    NumShr(&D, s);
    TNumber T;
    uint64_t One[N];
    uint64_t MinusOne[N];
    uint64_t B[N];
    NumSetWord(1, &T);
    NumShl(&T, 64 * N);
    NumMod(&T, Odd);
    PackLimbs(&T, One, N);
    uint64_t Borrow = 0;
    for (int j = 0; j < N; ++j) {
        const u128 Diff = static_cast<u128>(Mt.Modulus()[j]) - One[j] - Borrow;
        MinusOne[j] = static_cast<uint64_t>(Diff);
        Borrow = static_cast<uint64_t>(Diff >> 64) & 1;
    }
    NumSetWord(Base, &T);
    NumShl(&T, 64 * N);
    NumMod(&T, Odd);
    PackLimbs(&T, B, N);

    uint64_t X[N] = {};
    const TNumber* Exponent = &D;
    PowWindow<N>(Mt, X, B, NumBitLength(Exponent),
                 [Exponent](int i) { return BitOf(Exponent, i); });
    if (Equal<N>(X, One) || Equal<N>(X, MinusOne)) {
        return true;
    }
    for (uint16_t i = 1; i < s; ++i) {
        Mt.Sqr(X, X);
        if (Equal<N>(X, MinusOne)) {
            return true;
        }
        if (Equal<N>(X, One)) {
            return false;
        }
    }
    return false;
}

// X := X·Y mod M and X := X² mod M.
inline void MulMod(PNumber X, const TNumber* Y, const TNumber* M) {
    NumMul(X, Y);
    NumMod(X, M);
}

inline void SqrMod(PNumber X, const TNumber* M) {
    NumSqr(X);
    NumMod(X, M);
}

void PowModPlain(PNumber X, const TNumber* E, const TNumber* M) {
    NumMod(X, M);
    if (NumCompareWord(X, 2) < 0) {
        return;
    }
    const int b = NumBitLength(E);
    if (b < 2) {
        return;
    }
    if (MontgomeryFits(M)) {
        switch (MontgomeryLimbs(M)) {
            case 1:
                return PowModMont<1>(X, E, M);
            case 2:
                return PowModMont<2>(X, E, M);
            case 3:
                return PowModMont<3>(X, E, M);
            case 4:
                return PowModMont<4>(X, E, M);
            default:
                return PowModMont<5>(X, E, M);
        }
    }
    NumCopy(X, Work4);
    for (int i = b - 2; i >= 0; --i) {
        SqrMod(X, M);
        if (NumTestBit(E, static_cast<uint16_t>(i))) {
            MulMod(X, Work4, M);
        }
    }
}

void PowModWordPlain(PNumber X, uint16_t E, const TNumber* M) {
    NumMod(X, M);
    if (NumCompareWord(X, 2) < 0) {
        return;
    }
    if (MontgomeryFits(M)) {
        switch (MontgomeryLimbs(M)) {
            case 1:
                return PowModWordMont<1>(X, E, M);
            case 2:
                return PowModWordMont<2>(X, E, M);
            case 3:
                return PowModWordMont<3>(X, E, M);
            case 4:
                return PowModWordMont<4>(X, E, M);
            default:
                return PowModWordMont<5>(X, E, M);
        }
    }
    NumCopy(X, Work4);
    NumSetWord(1, X);
    for (;;) {
        if ((E & 1) != 0) {
            MulMod(X, Work4, M);
            if (E == 1) {
                return;
            }
        }
        E >>= 1;
        SqrMod(Work4, M);
    }
}

bool StrongTestPlain(const TNumber* N, uint16_t Base) {
    if (MontgomeryFits(N)) {
        switch (MontgomeryLimbs(N)) {
            case 1:
                return StrongTestMont<1>(N, Base);
            case 2:
                return StrongTestMont<2>(N, Base);
            case 3:
                return StrongTestMont<3>(N, Base);
            case 4:
                return StrongTestMont<4>(N, Base);
            default:
                return StrongTestMont<5>(N, Base);
        }
    }
    NumCopy(N, Work3);
    NumDec(Work3);
    NumCopy(Work3, Work5);
    const uint16_t s = NumLowBit(Work5);
    NumShr(Work5, s);
    NumSetWord(1, Work6);
    for (int i = NumBitLength(Work5) - 1; i >= 0; --i) {
        SqrMod(Work6, N);
        if (NumTestBit(Work5, static_cast<uint16_t>(i))) {
            NumMulWord(Work6, Base);
            NumMod(Work6, N);
        }
    }
    if (NumIsOne(Work6) || NumCompare(Work6, Work3) == 0) {
        return true;
    }
    for (uint16_t i = 1; i < s; ++i) {
        SqrMod(Work6, N);
        if (NumCompare(Work6, Work3) == 0) {
            return true;
        }
        if (NumIsOne(Work6)) {
            return false;
        }
    }
    return false;
}

}  // namespace

void NumPowMod(PNumber X, const TNumber* E, const TNumber* M) {
    if (X == M || E == X || M == E) {
        AmvError(37, akSameRecord);
    }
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
    if (E == 0) {
        NumSetWord(1, X);
        return;
    }
    if (NumIsZero(X)) {
        return;
    }
    try {
        NumCopy(X, Work4);
        NumSetWord(1, X);
        for (;;) {
            if ((E & 1) != 0) {
                NumMul(X, Work4);
                if (E == 1) {
                    return;
                }
            }
            E >>= 1;
            NumSqr(Work4);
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
