// Modular powers and the strong probable-prime test.
//
// Failures of the inner operations come back under the caller's own code
// with the inner kind, so that an overflow in NumPowMod reads 37-1.
#include "amv_internal.h"

using namespace amv_detail;

namespace {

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
