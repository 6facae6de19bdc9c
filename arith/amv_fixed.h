// SPDX-License-Identifier: GPL-3.0-or-later
// Fixed-size modular arithmetic: numbers of K 64-bit limbs, and Montgomery
// arithmetic modulo an odd N of at most K limbs. The modular powers, the
// strong test and the rho engine share it. Nothing here allocates, so any
// thread may use it.
//
// A value a is held in Montgomery form a·R mod N, R = 2^(64·K), in one of
// two reductions:
// - exact: every value lies in [0, N), as the record arithmetic gives it;
// - lazy, for N < R/16 (four bits free at the top of its last limb): the
//   products and squares skip their final comparison and the additions
//   skip theirs, so values are only kept below 4N:
//     Mul, Sqr  operands below 4N, result below 2N, since
//               (a·b + m·N) / R < 16·N²/R + N < 2N;
//     Add       the result is the plain sum, which the caller keeps below
//               4N (a product plus a reduced value, say);
//     Sub       operands below 4N, result in [0, 4N): 4N is added back
//               when the difference is negative.
//   Reduce brings such a value to [0, N) where it is compared or shown.
// Either way a value is congruent to the exact one, so the residues, the
// products and their gcds with N are those of the record arithmetic.
#pragma once

#include <bit>
#include <cstdint>
#include <utility>
#if defined(__x86_64__)
#include <x86intrin.h>
#endif

#include "arith/amv.h"

namespace arith::fixed {

using u128 = unsigned __int128;

#define AMV_FIXED_INLINE inline __attribute__((always_inline))

// Longest modulus in 64-bit limbs: ten limbs of the record, the longest
// whose squares the record arithmetic forms.
constexpr int FixedMaxLimbs = 5;

// Bits that lazy reduction needs free at the top of the modulus.
constexpr int LazyFreeBits = 4;

template <int K>
struct TFixed {
    uint64_t W[K];
    bool operator==(const TFixed&) const = default;
};

// ---------------------------------------------------------------------------
// Limb operations

// The carry chains go through the processor's add-with-carry where it has
// one: the compiler keeps those chains in registers.
#if defined(__x86_64__)
using TCarry = unsigned char;

// A + B + Carry, the carry out in Carry.
AMV_FIXED_INLINE uint64_t AddCarry(uint64_t A, uint64_t B, TCarry& Carry) {
    unsigned long long R;
    Carry = _addcarry_u64(Carry, A, B, &R);
    return R;
}

// A - B - Borrow, the borrow out in Borrow.
AMV_FIXED_INLINE uint64_t SubBorrow(uint64_t A, uint64_t B, TCarry& Borrow) {
    unsigned long long R;
    Borrow = _subborrow_u64(Borrow, A, B, &R);
    return R;
}
#else
using TCarry = uint64_t;

AMV_FIXED_INLINE uint64_t AddCarry(uint64_t A, uint64_t B, TCarry& Carry) {
    const u128 S = static_cast<u128>(A) + B + Carry;
    Carry = static_cast<uint64_t>(S >> 64);
    return static_cast<uint64_t>(S);
}

AMV_FIXED_INLINE uint64_t SubBorrow(uint64_t A, uint64_t B, TCarry& Borrow) {
    const u128 D = static_cast<u128>(A) - B - Borrow;
    Borrow = static_cast<uint64_t>(D >> 64) & 1;
    return static_cast<uint64_t>(D);
}
#endif

// The low half of A·B; the high half in Hi.
AMV_FIXED_INLINE uint64_t MulWide(uint64_t A, uint64_t B, uint64_t& Hi) {
    const u128 P = static_cast<u128>(A) * B;
    Hi = static_cast<uint64_t>(P >> 64);
    return static_cast<uint64_t>(P);
}

// (Hi, Lo) += X, where the sum fits in two limbs.
//
// On x86-64 the two instructions are written out: the compiler's own
// 128-bit sum of a 64-bit value passes through memory, which puts a store
// and a load on every step of the products' chains.
AMV_FIXED_INLINE void AddToPair(uint64_t& Hi, uint64_t& Lo, uint64_t X) {
#if defined(__x86_64__)
    __asm__("addq %2, %0\n\tadcq $0, %1" : "+&r"(Lo), "+&r"(Hi) : "rm"(X) : "cc");
#else
    const u128 S = ((static_cast<u128>(Hi) << 64) | Lo) + X;
    Hi = static_cast<uint64_t>(S >> 64);
    Lo = static_cast<uint64_t>(S);
#endif
}

// (Top, Hi, Lo) += (XHi, XLo), where the sum fits in three limbs.
AMV_FIXED_INLINE void AddToTriple(uint64_t& Top, uint64_t& Hi, uint64_t& Lo, uint64_t XHi,
                                  uint64_t XLo) {
#if defined(__x86_64__)
    __asm__("addq %4, %0\n\tadcq %3, %1\n\tadcq $0, %2"
            : "+&r"(Lo), "+&r"(Hi), "+&r"(Top)
            : "rm"(XHi), "rm"(XLo)
            : "cc");
#else
    const u128 S = (static_cast<u128>(Hi) << 64 | Lo) + (static_cast<u128>(XHi) << 64 | XLo);
    Top += S < (static_cast<u128>(XHi) << 64 | XLo) ? 1 : 0;
    Hi = static_cast<uint64_t>(S >> 64);
    Lo = static_cast<uint64_t>(S);
#endif
}

// T := A·B + T + C, with the new carry in C: one step of a product chain.
AMV_FIXED_INLINE void MulAdd(uint64_t A, uint64_t B, uint64_t& T, uint64_t& C) {
    uint64_t Hi;
    uint64_t Lo = MulWide(A, B, Hi);
    AddToPair(Hi, Lo, T);
    AddToPair(Hi, Lo, C);
    T = Lo;
    C = Hi;
}

// A := A - B; returns the borrow out of the top limb.
template <int K>
AMV_FIXED_INLINE uint64_t SubFrom(TFixed<K>& A, const TFixed<K>& B) {
    TCarry Borrow = 0;
    for (int I = 0; I < K; ++I) {
        A.W[I] = SubBorrow(A.W[I], B.W[I], Borrow);
    }
    return Borrow;
}

// A := A + (B and Mask), Mask all ones or zero: an addition without a
// branch; returns the carry out of the top limb.
template <int K>
AMV_FIXED_INLINE uint64_t AddMasked(TFixed<K>& A, const TFixed<K>& B, uint64_t Mask) {
    TCarry Carry = 0;
    for (int I = 0; I < K; ++I) {
        A.W[I] = AddCarry(A.W[I], B.W[I] & Mask, Carry);
    }
    return Carry;
}

// A := A + B; returns the carry out of the top limb.
template <int K>
AMV_FIXED_INLINE uint64_t AddTo(TFixed<K>& A, const TFixed<K>& B) {
    return AddMasked(A, B, ~uint64_t{0});
}

// -1, 0, 1
template <int K>
AMV_FIXED_INLINE int Compare(const TFixed<K>& A, const TFixed<K>& B) {
    for (int I = K - 1; I >= 0; --I) {
        if (A.W[I] != B.W[I]) {
            return A.W[I] < B.W[I] ? -1 : 1;
        }
    }
    return 0;
}

template <int K>
AMV_FIXED_INLINE bool IsZero(const TFixed<K>& A) {
    uint64_t Or = 0;
    for (int I = 0; I < K; ++I) {
        Or |= A.W[I];
    }
    return Or == 0;
}

// The record's value in K limbs; it must fit.
template <int K>
TFixed<K> ToFixed(const TNumber* X) {
    TFixed<K> A;
    for (int I = 0; I < K; ++I) {
        const uint32_t Low = 2 * static_cast<uint32_t>(I);
        const uint64_t Lo = Low < X->Count ? X->Limbs[Low] : 0;
        const uint64_t Hi = Low + 1 < X->Count ? X->Limbs[Low + 1] : 0;
        A.W[I] = Lo | (Hi << 32);
    }
    return A;
}

// X := A, normalised.
template <int K>
void ToRecord(PNumber X, const TFixed<K>& A) {
    uint32_t Count = 0;
    for (int I = 0; I < K; ++I) {
        X->Limbs[2 * I] = static_cast<uint32_t>(A.W[I]);
        X->Limbs[2 * I + 1] = static_cast<uint32_t>(A.W[I] >> 32);
    }
    for (uint32_t I = 0; I < 2 * K; ++I) {
        if (X->Limbs[I] != 0) {
            Count = I + 1;
        }
    }
    X->Count = Count;
}

// A := A / 2^Shift for a non-zero A, Shift its count of trailing zeros.
template <int K>
AMV_FIXED_INLINE void MakeOdd(TFixed<K>& A) {
    while (A.W[0] == 0) {
        for (int I = 0; I < K - 1; ++I) {
            A.W[I] = A.W[I + 1];
        }
        A.W[K - 1] = 0;
    }
    const int Shift = std::countr_zero(A.W[0]);
    if (Shift != 0) {
        for (int I = 0; I < K - 1; ++I) {
            A.W[I] = (A.W[I] >> Shift) | (A.W[I + 1] << (64 - Shift));
        }
        A.W[K - 1] >>= Shift;
    }
}

// gcd(U, V) of two odd values: the difference replaces the larger, its
// factors 2 stripped, on fewer limbs once both fit in them.
template <int K>
TFixed<K> GcdOfOdd(TFixed<K> U, TFixed<K> V) {
    for (;;) {
        if constexpr (K > 1) {
            if ((U.W[K - 1] | V.W[K - 1]) == 0) {
                TFixed<K - 1> U1;
                TFixed<K - 1> V1;
                for (int I = 0; I < K - 1; ++I) {
                    U1.W[I] = U.W[I];
                    V1.W[I] = V.W[I];
                }
                const TFixed<K - 1> G1 = GcdOfOdd(U1, V1);
                TFixed<K> G{};
                for (int I = 0; I < K - 1; ++I) {
                    G.W[I] = G1.W[I];
                }
                return G;
            }
        }
        // Without a branch on which one is larger: U := |U - V|, V := the
        // smaller one.
        TFixed<K> D = U;
        const uint64_t Negative = 0 - SubFrom(D, V);
        if (IsZero(D)) {
            return V;
        }
        TCarry Carry = static_cast<TCarry>(Negative & 1);
        for (int I = 0; I < K; ++I) {
            V.W[I] = (U.W[I] & Negative) | (V.W[I] & ~Negative);
            U.W[I] = AddCarry(D.W[I] ^ Negative, 0, Carry);
        }
        MakeOdd(U);
    }
}

// gcd(N, A) for an odd N and any A; gcd(N, 0) = N. Binary: the factors 2
// of A cannot divide N.
template <int K>
TFixed<K> Gcd(const TFixed<K>& N, TFixed<K> A) {
    if (IsZero(A)) {
        return N;
    }
    MakeOdd(A);
    return GcdOfOdd(N, A);
}

// ---------------------------------------------------------------------------
// Montgomery arithmetic

// The loops over the limbs run a fixed number of times; they are unrolled
// in full so that the limbs live in registers.

// T[0 .. L] := A·B[0 .. L-1].
template <int L>
AMV_FIXED_INLINE void MulRow(uint64_t* T, uint64_t A, const uint64_t* B) {
    uint64_t C = 0;
#pragma GCC unroll 8
    for (int J = 0; J < L; ++J) {
        T[J] = MulWide(A, B[J], T[J + 1]);
        if (J > 0) {
            AddToPair(T[J + 1], T[J], C);
        }
        C = T[J + 1];
    }
}

// T[0 .. L] := T[0 .. L-1] + A·B[0 .. L-1].
template <int L>
AMV_FIXED_INLINE void MulAddRow(uint64_t* T, uint64_t A, const uint64_t* B) {
    uint64_t C = 0;
#pragma GCC unroll 8
    for (int J = 0; J < L; ++J) {
        MulAdd(A, B[J], T[J], C);
    }
    T[L] = C;
}

// T := A·B, 2K limbs.
template <int K>
AMV_FIXED_INLINE void MulFull(uint64_t (&T)[2 * K], const TFixed<K>& A, const TFixed<K>& B) {
    MulRow<K>(T, A.W[0], B.W);
#pragma GCC unroll 8
    for (int I = 1; I < K; ++I) {
        MulAddRow<K>(T + I, A.W[I], B.W);
    }
}

// Rows 1 .. K-2 of the cross products of a square: A[I+1]·A[I+2 .. K-1]
// into T from limb 2I + 3.
template <int K, int... I>
AMV_FIXED_INLINE void AddCrossRows(uint64_t (&T)[2 * K], const TFixed<K>& A,
                                   std::integer_sequence<int, I...>) {
    (MulAddRow<K - 2 - I>(T + 2 * I + 3, A.W[I + 1], A.W + I + 2), ...);
}

// T := A², each cross product formed once, doubled, plus the squares of
// the limbs.
template <int K>
AMV_FIXED_INLINE void SqrFull(uint64_t (&T)[2 * K], const TFixed<K>& A) {
    T[0] = 0;
    T[2 * K - 1] = 0;
    if constexpr (K > 1) {
        MulRow<K - 1>(T + 1, A.W[0], A.W + 1);
        AddCrossRows(T, A, std::make_integer_sequence<int, K - 2>());
    }
    // Doubled pair by pair, as the squares join them: the two limbs of a
    // pair and the bit that the pair below passes up.
    uint64_t Up = 0;
    uint64_t C = 0;
#pragma GCC unroll 8
    for (int I = 0; I < K; ++I) {
        uint64_t Hi;
        uint64_t Lo = MulWide(A.W[I], A.W[I], Hi);
        if (I > 0) {
            AddToPair(Hi, Lo, C);  // below 2^128: A[I]² leaves room for a carry
        }
        const uint64_t Low = T[2 * I];
        const uint64_t High = T[2 * I + 1];
        uint64_t DoubleLow = (Low << 1) | Up;
        uint64_t DoubleHigh = (High << 1) | (Low >> 63);
        Up = High >> 63;
        C = 0;
        AddToTriple(C, DoubleHigh, DoubleLow, Hi, Lo);
        T[2 * I] = DoubleLow;
        T[2 * I + 1] = DoubleHigh;
    }
}

// Exact or lazy reduction; see the head of this file.
enum class TReduction { Exact, Lazy };

template <int K, TReduction Reduction>
class TMontgomery {
public:
    using TValue = TFixed<K>;
    static constexpr int Limbs = K;
    static constexpr bool IsLazy = Reduction == TReduction::Lazy;

    // Whether this arithmetic takes the modulus N: odd, at least 3, and
    // short enough for the limbs and the reduction.
    static bool Fits(const TNumber* N) {
        const int Free = IsLazy ? LazyFreeBits : 0;
        return NumIsOdd(N) && NumCompareWord(N, 3) >= 0 && NumBitLength(N) <= 64 * K - Free;
    }

    // N must fit (see Fits).
    explicit TMontgomery(const TNumber* N) : FN(ToFixed<K>(N)) {
        uint64_t Inv = FN.W[0];  // right to 3 bits for an odd N
        for (int I = 0; I < 5; ++I) {
            Inv *= 2 - FN.W[0] * Inv;
        }
        FNInv = 0 - Inv;
        if constexpr (IsLazy) {
            FFourN = FN;
            AddTo(FFourN, FFourN);
            AddTo(FFourN, FFourN);
        }
        // R mod N: 2^(b-1) < N doubled up to R.
        const int Bits = NumBitLength(N);
        TValue V{};
        V.W[(Bits - 1) / 64] = uint64_t{1} << ((Bits - 1) % 64);
        for (int I = Bits - 1; I < 64 * K; ++I) {
            DoubleExact(V);
        }
        FOne = V;
        // R^2 mod N: the Montgomery form of 2^K is R mod N doubled K times;
        // six squarings make it that of 2^(64 K) = R.
        for (int I = 0; I < K; ++I) {
            DoubleExact(V);
        }
        for (int I = 0; I < 6; ++I) {
            V = MulExact(V, V);
        }
        FR2 = V;
    }

    const TValue& Modulus() const { return FN; }
    // 1 in Montgomery form, reduced.
    const TValue& One() const { return FOne; }

    // A·B / R mod N.
    AMV_FIXED_INLINE TValue Mul(const TValue& A, const TValue& B) const {
        uint64_t T[2 * K];
        MulFull(T, A, B);
        return Redc(T);
    }

    // A² / R mod N.
    AMV_FIXED_INLINE TValue Sqr(const TValue& A) const {
        uint64_t T[2 * K];
        SqrFull(T, A);
        return Redc(T);
    }

    // Add(Sqr(A), B). Lazily B goes into the upper half of the square before
    // the reduction, where it waits for no step of it; the bound is that of
    // the sum, since (A² + B·R + m·N) / R < 2N + B.
    AMV_FIXED_INLINE TValue SqrAdd(const TValue& A, const TValue& B) const {
        if constexpr (!IsLazy) {
            return Add(Sqr(A), B);
        }
        uint64_t T[2 * K];
        SqrFull(T, A);
        TCarry Carry = 0;
#pragma GCC unroll 8
        for (int I = 0; I < K; ++I) {
            T[K + I] = AddCarry(T[K + I], B.W[I], Carry);
        }
        return Redc(T);
    }

    AMV_FIXED_INLINE TValue Add(TValue A, const TValue& B) const {
        const uint64_t Carry = AddTo(A, B);
        if constexpr (!IsLazy) {
            return ReduceOnce(A, Carry);
        }
        return A;
    }

    AMV_FIXED_INLINE TValue Sub(TValue A, const TValue& B) const {
        const uint64_t Borrow = SubFrom(A, B);
        AddMasked(A, IsLazy ? FFourN : FN, 0 - Borrow);
        return A;
    }

    // The value in [0, N).
    AMV_FIXED_INLINE TValue Reduce(TValue A) const {
        if constexpr (IsLazy) {
            A = ReduceOnce(A, 0);
            A = ReduceOnce(A, 0);
            A = ReduceOnce(A, 0);
        }
        return A;
    }

    // X below N into Montgomery form, reduced.
    TValue FromNumber(const TNumber* X) const {
        return MulExact(ToFixed<K>(X), FR2);
    }

    // X := A out of Montgomery form.
    void ToNumber(PNumber X, const TValue& A) const {
        TValue Plain{};
        Plain.W[0] = 1;
        ToRecord(X, Reduce(Mul(A, Plain)));
    }

    // G := gcd(N, A): R is prime to N, so this is the gcd of the value A
    // stands for.
    void Gcd(PNumber G, const TValue& A) const {
        ToRecord(G, arith::fixed::Gcd(FN, A));
    }

private:
    // T / R, congruent to it modulo N: K steps of Montgomery's reduction,
    // the result in R[0 .. K-1] + Extra·2^(64 K).
    AMV_FIXED_INLINE TValue Redc(uint64_t (&T)[2 * K], uint64_t& Extra) const {
        // Extra holds the carry that reaches limb I + K of the step.
        Extra = 0;
#pragma GCC unroll 8
        for (int I = 0; I < K; ++I) {
            const uint64_t M = T[I] * FNInv;
            // T[I] + low(M·N0) is 0 or 2^64: its carry is T[I] != 0.
            uint64_t C;
            MulWide(M, FN.W[0], C);
            C += T[I] != 0 ? 1 : 0;
#pragma GCC unroll 8
            for (int J = 1; J < K; ++J) {
                MulAdd(M, FN.W[J], T[I + J], C);
            }
            uint64_t Top = 0;
            AddToPair(Top, T[I + K], C);
            if (I > 0) {
                AddToPair(Top, T[I + K], Extra);
            }
            Extra = Top;
        }
        TValue R;
#pragma GCC unroll 8
        for (int I = 0; I < K; ++I) {
            R.W[I] = T[K + I];
        }
        return R;
    }

    // The reduction that the arithmetic asks for after a product.
    AMV_FIXED_INLINE TValue Redc(uint64_t (&T)[2 * K]) const {
        uint64_t Extra;
        const TValue R = Redc(T, Extra);
        if constexpr (IsLazy) {
            return R;
        }
        return ReduceOnce(R, Extra);
    }

    // A + Top·2^(64 K) less N when that is not negative, without a branch.
    AMV_FIXED_INLINE TValue ReduceOnce(const TValue& A, uint64_t Top) const {
        TValue D = A;
        const uint64_t Borrow = SubFrom(D, FN);
        // Keep A when it was below N: no top bit and a borrow.
        const uint64_t Keep = 0 - (Borrow & (Top ^ 1));
        TValue R;
        for (int I = 0; I < K; ++I) {
            R.W[I] = (A.W[I] & Keep) | (D.W[I] & ~Keep);
        }
        return R;
    }

    // A·B / R mod N in [0, N) for A, B below N, in either reduction.
    TValue MulExact(const TValue& A, const TValue& B) const {
        uint64_t T[2 * K];
        MulFull(T, A, B);
        uint64_t Extra;
        const TValue R = Redc(T, Extra);
        return ReduceOnce(R, Extra);
    }

    void DoubleExact(TValue& V) const {
        const uint64_t Top = V.W[K - 1] >> 63;
        for (int I = K - 1; I > 0; --I) {
            V.W[I] = (V.W[I] << 1) | (V.W[I - 1] >> 63);
        }
        V.W[0] <<= 1;
        V = ReduceOnce(V, Top);
    }

    TValue FN{};
    uint64_t FNInv = 0;
    TValue FFourN{};
    TValue FOne{};
    TValue FR2{};
};

// The one dispatcher: calls Fn(M) with the Montgomery arithmetic M for the
// modulus N, of the fewest limbs that hold N, lazy where N leaves the bits
// free. False, without calling Fn, when N is even, below 3 or longer than
// FixedMaxLimbs limbs.
template <typename TFn>
bool WithFixedModulus(const TNumber* N, TFn&& Fn) {
    if (!NumIsOdd(N) || NumCompareWord(N, 3) < 0) {
        return false;
    }
    const auto Call = [&]<int K>() {
        if (TMontgomery<K, TReduction::Lazy>::Fits(N)) {
            Fn(TMontgomery<K, TReduction::Lazy>(N));
        } else {
            Fn(TMontgomery<K, TReduction::Exact>(N));
        }
        return true;
    };
    switch ((NumBitLength(N) + 63) / 64) {
        case 1:
            return Call.template operator()<1>();
        case 2:
            return Call.template operator()<2>();
        case 3:
            return Call.template operator()<3>();
        case 4:
            return Call.template operator()<4>();
        case 5:
            return Call.template operator()<5>();
        default:
            return false;
    }
}

}  // namespace arith::fixed
