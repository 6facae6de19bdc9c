// Fixed-size arithmetic modulo an odd N of K 64-bit limbs, in Montgomery
// form (a value a is held as a * R mod N, R = 2^(64 K)). Private to the rho
// engine and its benchmark; nothing here allocates.
#pragma once

#include <cstdint>

#include "amv.h"

namespace rho_detail {

using u128 = unsigned __int128;

#define RHO_INLINE inline __attribute__((always_inline))

template <int K>
struct TLimbs {
    uint64_t W[K];
};

template <int K>
RHO_INLINE bool IsZero(const uint64_t* A) {
    uint64_t Or = 0;
    for (int I = 0; I < K; ++I) {
        Or |= A[I];
    }
    return Or == 0;
}

template <int K>
RHO_INLINE bool IsOne(const uint64_t* A) {
    uint64_t Or = A[0] ^ 1;
    for (int I = 1; I < K; ++I) {
        Or |= A[I];
    }
    return Or == 0;
}

// -1, 0, 1
template <int K>
RHO_INLINE int Compare(const uint64_t* A, const uint64_t* B) {
    for (int I = K - 1; I >= 0; --I) {
        if (A[I] != B[I]) {
            return A[I] < B[I] ? -1 : 1;
        }
    }
    return 0;
}

// A := A - B, returns the borrow.
template <int K>
RHO_INLINE uint64_t SubInPlace(uint64_t* A, const uint64_t* B) {
    uint64_t Borrow = 0;
    for (int I = 0; I < K; ++I) {
        const u128 D = static_cast<u128>(A[I]) - B[I] - Borrow;
        A[I] = static_cast<uint64_t>(D);
        Borrow = static_cast<uint64_t>(D >> 64) & 1;
    }
    return Borrow;
}

// A := A + B, returns the carry.
template <int K>
RHO_INLINE uint64_t AddInPlace(uint64_t* A, const uint64_t* B) {
    uint64_t Carry = 0;
    for (int I = 0; I < K; ++I) {
        const u128 S = static_cast<u128>(A[I]) + B[I] + Carry;
        A[I] = static_cast<uint64_t>(S);
        Carry = static_cast<uint64_t>(S >> 64);
    }
    return Carry;
}

template <int K>
RHO_INLINE void Copy(uint64_t* Dst, const uint64_t* Src) {
    for (int I = 0; I < K; ++I) {
        Dst[I] = Src[I];
    }
}

template <int K>
class TMontgomery {
public:
    // N odd, N < 2^(64 K), N >= 3.
    explicit TMontgomery(const uint64_t* N) {
        Copy<K>(FN, N);
        uint64_t Inv = N[0];  // correct to 3 bits for an odd N
        for (int I = 0; I < 6; ++I) {
            Inv *= 2 - N[0] * Inv;
        }
        FNInv = 0 - Inv;
        // R mod N and R^2 mod N by doubling 1.
        uint64_t V[K] = {1};
        for (int I = 0; I < 128 * K; ++I) {
            DoubleMod(V);
            if (I == 64 * K - 1) {
                Copy<K>(FOne, V);
            }
        }
        Copy<K>(FR2, V);
    }

    const uint64_t* N() const { return FN; }
    const uint64_t* One() const { return FOne; }

    // R := A * B / R mod N, R may be A or B.
    RHO_INLINE void Mul(uint64_t* R, const uint64_t* A, const uint64_t* B) const {
        uint64_t T[K + 2] = {};
        for (int I = 0; I < K; ++I) {
            uint64_t C = 0;
            for (int J = 0; J < K; ++J) {
                const u128 P = static_cast<u128>(A[J]) * B[I] + T[J] + C;
                T[J] = static_cast<uint64_t>(P);
                C = static_cast<uint64_t>(P >> 64);
            }
            u128 S = static_cast<u128>(T[K]) + C;
            T[K] = static_cast<uint64_t>(S);
            T[K + 1] = static_cast<uint64_t>(S >> 64);

            const uint64_t M = T[0] * FNInv;
            u128 P = static_cast<u128>(M) * FN[0] + T[0];
            C = static_cast<uint64_t>(P >> 64);
            for (int J = 1; J < K; ++J) {
                P = static_cast<u128>(M) * FN[J] + T[J] + C;
                T[J - 1] = static_cast<uint64_t>(P);
                C = static_cast<uint64_t>(P >> 64);
            }
            S = static_cast<u128>(T[K]) + C;
            T[K - 1] = static_cast<uint64_t>(S);
            T[K] = T[K + 1] + static_cast<uint64_t>(S >> 64);
        }
        if (T[K] != 0 || Compare<K>(T, FN) >= 0) {
            SubInPlace<K>(T, FN);
        }
        Copy<K>(R, T);
    }

    // X := (X + A) mod N, both below N.
    RHO_INLINE void AddMod(uint64_t* X, const uint64_t* A) const {
        const uint64_t Carry = AddInPlace<K>(X, A);
        if (Carry != 0 || Compare<K>(X, FN) >= 0) {
            SubInPlace<K>(X, FN);
        }
    }

    // D := (X - Y) mod N, both below N.
    RHO_INLINE void SubMod(uint64_t* D, const uint64_t* X, const uint64_t* Y) const {
        Copy<K>(D, X);
        if (SubInPlace<K>(D, Y) != 0) {
            AddInPlace<K>(D, FN);
        }
    }

    // A below N into Montgomery form.
    void ToMont(uint64_t* R, const uint64_t* A) const { Mul(R, A, FR2); }

private:
    void DoubleMod(uint64_t* V) const {
        uint64_t Top = 0;
        for (int I = 0; I < K; ++I) {
            const uint64_t Next = V[I] >> 63;
            V[I] = (V[I] << 1) | Top;
            Top = Next;
        }
        if (Top != 0 || Compare<K>(V, FN) >= 0) {
            SubInPlace<K>(V, FN);
        }
    }

    uint64_t FN[K];
    uint64_t FNInv;
    uint64_t FOne[K];
    uint64_t FR2[K];
};

// A := A >> Shift, 0 < Shift < 64.
template <int K>
RHO_INLINE void ShiftRight(uint64_t* A, unsigned Shift) {
    for (int I = 0; I < K - 1; ++I) {
        A[I] = (A[I] >> Shift) | (A[I + 1] << (64 - Shift));
    }
    A[K - 1] >>= Shift;
}

// Strips the factors 2 of a non-zero A.
template <int K>
RHO_INLINE void MakeOdd(uint64_t* A) {
    while (A[0] == 0) {
        for (int I = 0; I < K - 1; ++I) {
            A[I] = A[I + 1];
        }
        A[K - 1] = 0;
    }
    const unsigned Shift = static_cast<unsigned>(__builtin_ctzll(A[0]));
    if (Shift != 0) {
        ShiftRight<K>(A, Shift);
    }
}

// G := gcd(N, A) for an odd N; gcd(N, 0) = N.
template <int K>
void Gcd(uint64_t* G, const uint64_t* N, const uint64_t* A) {
    if (IsZero<K>(A)) {
        Copy<K>(G, N);
        return;
    }
    uint64_t U[K];
    uint64_t V[K];
    Copy<K>(U, N);
    Copy<K>(V, A);
    MakeOdd<K>(V);
    for (;;) {
        const int C = Compare<K>(U, V);
        if (C == 0) {
            break;
        }
        if (C > 0) {
            SubInPlace<K>(U, V);
            MakeOdd<K>(U);
        } else {
            SubInPlace<K>(V, U);
            MakeOdd<K>(V);
        }
    }
    Copy<K>(G, U);
}

// Conversions between the record's 32-bit limbs and K 64-bit limbs; the
// value must fit.
template <int K>
void FromNumber(uint64_t* A, const TNumber* X) {
    for (int I = 0; I < K; ++I) {
        const uint32_t Count = X->Count;
        const uint64_t Lo = static_cast<uint32_t>(2 * I) < Count ? X->Limbs[2 * I] : 0;
        const uint64_t Hi = static_cast<uint32_t>(2 * I + 1) < Count ? X->Limbs[2 * I + 1] : 0;
        A[I] = Lo | (Hi << 32);
    }
}

template <int K>
void ToNumber(PNumber X, const uint64_t* A) {
    uint32_t Count = 0;
    for (int I = 0; I < K; ++I) {
        X->Limbs[2 * I] = static_cast<uint32_t>(A[I]);
        X->Limbs[2 * I + 1] = static_cast<uint32_t>(A[I] >> 32);
    }
    for (uint32_t I = 0; I < 2 * K; ++I) {
        if (X->Limbs[I] != 0) {
            Count = I + 1;
        }
    }
    X->Count = Count;
}

}  // namespace rho_detail
