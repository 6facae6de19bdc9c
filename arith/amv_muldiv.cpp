// SPDX-License-Identifier: GPL-3.0-or-later
// Products, squares and long division.
//
// Every modular step of the program is a product or a square followed by a
// full remainder, so these loops allocate nothing. Inside, the limbs are
// taken two at a time as 64-bit limbs with 128-bit products; the results
// and the size checks are those of the 32-bit limbs of the record.
#include <bit>
#include <cstring>

#include "arith/amv_internal.h"

using namespace arith::detail;

namespace {

using u128 = unsigned __int128;

// 64-bit limbs of a record of Count 32-bit limbs (Count <= 21).
constexpr int Wide = (AmvWorkLimbs + 1) / 2;

// The record's value as limbs of TLimb, the record's own 32 bits or two
// of them at a time; returns the count of those limbs.
template <typename TLimb>
uint32_t Pack(const TNumber* X, TLimb* A) {
    const uint32_t n = X->Count;
    if constexpr (sizeof(TLimb) == sizeof(uint32_t)) {
        std::memcpy(A, X->Limbs, n * sizeof(uint32_t));
        return n;
    } else {
        for (uint32_t i = 0; 2 * i + 1 < n; ++i) {
            A[i] = X->Limbs[2 * i] | (static_cast<uint64_t>(X->Limbs[2 * i + 1]) << 32);
        }
        if ((n & 1) != 0) {
            A[n / 2] = X->Limbs[n - 1];
        }
        return (n + 1) / 2;
    }
}

// X := the value of A[0 .. n-1], normalised.
template <typename TLimb>
void Unpack(const TLimb* A, uint32_t n, PNumber X) {
    while (n > 0 && A[n - 1] == 0) {
        --n;
    }
    if constexpr (sizeof(TLimb) == sizeof(uint32_t)) {
        std::memcpy(X->Limbs, A, n * sizeof(uint32_t));
        X->Count = n;
    } else {
        uint32_t Count = 2 * n;
        if (n > 0 && (A[n - 1] >> 32) == 0) {
            --Count;
        }
        for (uint32_t k = 0; k < Count; ++k) {
            X->Limbs[k] = static_cast<uint32_t>(A[k / 2] >> (32 * (k & 1)));
        }
        X->Count = Count;
    }
}

// R[0 .. na + nb - 1] := A · B.
inline void MulWide(uint64_t* R, const uint64_t* A, uint32_t na, const uint64_t* B, uint32_t nb) {
    {
        const uint64_t a = A[0];
        uint64_t Carry = 0;
        for (uint32_t j = 0; j < nb; ++j) {
            const u128 t = static_cast<u128>(a) * B[j] + Carry;
            R[j] = static_cast<uint64_t>(t);
            Carry = static_cast<uint64_t>(t >> 64);
        }
        R[nb] = Carry;
    }
    for (uint32_t i = 1; i < na; ++i) {
        const uint64_t a = A[i];
        uint64_t* Row = R + i;
        if (a == 0) {
            Row[nb] = 0;
            continue;
        }
        uint64_t Carry = 0;
        for (uint32_t j = 0; j < nb; ++j) {
            const u128 t = static_cast<u128>(a) * B[j] + Row[j] + Carry;
            Row[j] = static_cast<uint64_t>(t);
            Carry = static_cast<uint64_t>(t >> 64);
        }
        Row[nb] = Carry;
    }
}

// Quotient and remainder of (Hi·2^w + Lo) by D, with Hi < D, for limbs of
// w = 32 and 64 bits.
inline uint32_t DivLimb(uint32_t Hi, uint32_t Lo, uint32_t D, uint32_t& Rem) {
    const uint64_t Num = (static_cast<uint64_t>(Hi) << 32) | Lo;
    Rem = static_cast<uint32_t>(Num % D);
    return static_cast<uint32_t>(Num / D);
}

inline uint64_t DivLimb(uint64_t Hi, uint64_t Lo, uint64_t D, uint64_t& Rem) {
#if defined(__x86_64__)
    uint64_t Q;
    __asm__("divq %4" : "=a"(Q), "=d"(Rem) : "a"(Lo), "d"(Hi), "rm"(D) : "cc");
    return Q;
#else
    const u128 Num = (static_cast<u128>(Hi) << 64) | Lo;
    Rem = static_cast<uint64_t>(Num % D);
    return static_cast<uint64_t>(Num / D);
#endif
}

template <typename TLimb>
struct TDoubleLimb;
template <>
struct TDoubleLimb<uint32_t> {
    using Type = uint64_t;
};
template <>
struct TDoubleLimb<uint64_t> {
    using Type = u128;
};

// Long division (Knuth's algorithm D) for X > Y, Y of two limbs or more:
// X := X mod Y, Y := X div Y, on limbs of 64 bits or, for divisors of 20
// limbs, of the record's own 32 bits. There the multiple of the divisor by
// a trial digit of 2 or more cannot be formed in the record and raises
// 30-1 (RefuseWideDigits), as it always has; a divisor of up to 19 limbs
// always leaves room for it.
template <typename TLimb>
void DivModLimbs(PNumber X, PNumber Y, bool RefuseWideDigits) {
    using TDouble = typename TDoubleLimb<TLimb>::Type;
    constexpr int Bits = 8 * sizeof(TLimb);
    constexpr uint32_t Room = (AmvWorkLimbs * sizeof(uint32_t) + sizeof(TLimb) - 1) / sizeof(TLimb);
    TLimb u[Room + 1];
    TLimb v[Room];
    TLimb q[Room];
    const uint32_t nu = Pack(X, u);
    const uint32_t n = Pack(Y, v);
    u[nu] = 0;
    // Normalise: the divisor's top bit set, the dividend shifted alike into
    // its extra limb.
    const int k = std::countl_zero(v[n - 1]);
    if (k > 0) {
        for (uint32_t i = n - 1; i > 0; --i) {
            v[i] = (v[i] << k) | (v[i - 1] >> (Bits - k));
        }
        v[0] <<= k;
        for (uint32_t i = nu; i > 0; --i) {
            u[i] = (u[i] << k) | (u[i - 1] >> (Bits - k));
        }
        u[0] <<= k;
    }
    const uint32_t m = nu - n;  // quotient limbs: m + 1
    if (n == 1) {
        const TLimb d = v[0];
        TLimb r = u[nu];
        for (uint32_t i = nu; i > 0; --i) {
            q[i - 1] = DivLimb(r, u[i - 1], d, r);
        }
        u[0] = r >> k;
        Unpack(q, nu, Y);
        Unpack(u, 1, X);
        return;
    }
    const TLimb e = v[n - 1];
    const TLimb d = v[n - 2];
    for (uint32_t jj = m + 1; jj > 0; --jj) {
        const uint32_t j = jj - 1;
        const TLimb r2 = u[j + n];
        const TLimb r1 = u[j + n - 1];
        const TLimb r0 = u[j + n - 2];
        TLimb qd;
        TLimb r;
        bool Test = true;
        if (r2 >= e) {
            qd = static_cast<TLimb>(~TLimb{0});
            r = r1 + e;
            Test = r >= r1;  // no carry out
        } else {
            qd = DivLimb(r2, r1, e, r);
        }
        if (Test) {
            while (static_cast<TDouble>(qd) * d > ((static_cast<TDouble>(r) << Bits) | r0)) {
                --qd;
                const TLimb Old = r;
                r += e;
                if (r < Old) {
                    break;
                }
            }
        }
        if (RefuseWideDigits && qd >= 2) {
            AmvError(30, akOverflow);
        }
        if (qd != 0) {
            // u[j .. j + n] -= qd · v, adding v back once when it went below zero.
            TLimb* uj = u + j;
            TLimb Carry = 0;
            TLimb Borrow = 0;
            for (uint32_t i = 0; i < n; ++i) {
                const TDouble p = static_cast<TDouble>(qd) * v[i] + Carry;
                Carry = static_cast<TLimb>(p >> Bits);
                const TLimb pl = static_cast<TLimb>(p);
                const TLimb s1 = uj[i] - pl;
                const TLimb b1 = uj[i] < pl;
                uj[i] = s1 - Borrow;
                Borrow = b1 | (s1 < Borrow);
            }
            const TLimb Top = uj[n];
            const TDouble Sub = static_cast<TDouble>(Carry) + Borrow;
            uj[n] = Top - static_cast<TLimb>(Sub);
            if (Sub > Top) {
                --qd;
                TLimb c2 = 0;
                for (uint32_t i = 0; i < n; ++i) {
                    const TDouble t = static_cast<TDouble>(uj[i]) + v[i] + c2;
                    uj[i] = static_cast<TLimb>(t);
                    c2 = static_cast<TLimb>(t >> Bits);
                }
                uj[n] += c2;
            }
        }
        q[j] = qd;
    }
    if (k > 0) {
        for (uint32_t i = 0; i + 1 < n; ++i) {
            u[i] = (u[i] >> k) | (u[i + 1] << (Bits - k));
        }
        u[n - 1] >>= k;
    }
    Unpack(q, m + 1, Y);
    Unpack(u, n, X);
}

}  // namespace

void NumMul(PNumber X, const TNumber* Y) {
    const uint32_t nx = X->Count;
    if (nx == 0) {
        return;
    }
    const uint32_t ny = Y->Count;
    if (ny == 0) {
        X->Count = 0;
        return;
    }
    const uint32_t s = nx + ny;
    if (s > AmvWorkLimbs) {
        AmvError(29, akOverflow);
    }
    uint64_t a[Wide];
    uint64_t b[Wide];
    uint64_t r[2 * Wide];
    const uint32_t na = Pack(X, a);
    const uint32_t nb = Pack(Y, b);
    if (na <= nb) {
        MulWide(r, a, na, b, nb);
    } else {
        MulWide(r, b, nb, a, na);
    }
    // Limb s (from 1) of the product decides the count, as it does for a
    // product written limb by limb into the working room.
    const uint32_t TopLimb = static_cast<uint32_t>(r[(s - 1) / 2] >> (32 * ((s - 1) & 1)));
    if (TopLimb != 0 && s == AmvWorkLimbs) {
        AmvError(29, akOverflow);
    }
    const uint32_t Count = TopLimb == 0 ? s - 1 : s;
    for (uint32_t k = 0; k < Count; ++k) {
        X->Limbs[k] = static_cast<uint32_t>(r[k / 2] >> (32 * (k & 1)));
    }
    X->Count = Count;
}

void NumSqr(PNumber X) {
    const uint32_t n32 = X->Count;
    if (n32 == 0 || (n32 == 1 && X->Limbs[0] == 1)) {
        return;
    }
    if (2 * n32 > AmvWorkLimbs) {
        AmvError(46, akOverflow);
    }
    uint64_t a[Wide];
    uint64_t r[2 * Wide];
    const uint32_t n = Pack(X, a);
    // Cross products a[i]·a[j], i < j, each formed once.
    r[0] = 0;
    r[2 * n - 1] = 0;
    if (n > 1) {
        {
            uint64_t Carry = 0;
            for (uint32_t j = 1; j < n; ++j) {
                const u128 t = static_cast<u128>(a[0]) * a[j] + Carry;
                r[j] = static_cast<uint64_t>(t);
                Carry = static_cast<uint64_t>(t >> 64);
            }
            r[n] = Carry;
        }
        for (uint32_t i = 1; i + 1 < n; ++i) {
            const uint64_t ai = a[i];
            uint64_t Carry = 0;
            for (uint32_t j = i + 1; j < n; ++j) {
                const u128 t = static_cast<u128>(ai) * a[j] + r[i + j] + Carry;
                r[i + j] = static_cast<uint64_t>(t);
                Carry = static_cast<uint64_t>(t >> 64);
            }
            r[i + n] = Carry;
        }
    }
    // Doubled, plus the diagonal squares.
    uint64_t Top = 0;
    uint64_t Carry = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const u128 d = static_cast<u128>(a[i]) * a[i];
        const uint64_t lo = r[2 * i];
        const uint64_t hi = r[2 * i + 1];
        const u128 t0 = static_cast<u128>((lo << 1) | Top) + static_cast<uint64_t>(d) + Carry;
        r[2 * i] = static_cast<uint64_t>(t0);
        const u128 t1 = static_cast<u128>((hi << 1) | (lo >> 63)) + static_cast<uint64_t>(d >> 64) +
                        static_cast<uint64_t>(t0 >> 64);
        r[2 * i + 1] = static_cast<uint64_t>(t1);
        Carry = static_cast<uint64_t>(t1 >> 64);
        Top = hi >> 63;
    }
    const uint32_t s = 2 * n32;
    const uint32_t Count =
        static_cast<uint32_t>(r[(s - 1) / 2] >> (32 * ((s - 1) & 1))) == 0 ? s - 1 : s;
    for (uint32_t k = 0; k < Count; ++k) {
        X->Limbs[k] = static_cast<uint32_t>(r[k / 2] >> (32 * (k & 1)));
    }
    X->Count = Count;
}

void NumDivMod(PNumber X, PNumber Y, uint16_t Code) {
    if (Y->Count == 0) {
        AmvError(Code, akZeroDivisor);
    }
    const int c = NumCompare(X, Y);
    if (c < 0) {
        Y->Count = 0;
        return;
    }
    if (c == 0) {
        if (X == Y) {
            AmvError(Code, akSameRecord);
        }
        X->Count = 0;
        NumSetWord(1, Y);
        return;
    }
    if (Y->Count == 1) {
        const uint32_t r = NumDivCard(X, Y->Limbs[0]);
        NumCopy(X, Y);
        X->Limbs[0] = r;
        X->Count = r != 0 ? 1 : 0;
        return;
    }
    if (Y->Count < AmvMaxLimbs) {
        DivModLimbs<uint64_t>(X, Y, false);
    } else {
        DivModLimbs<uint32_t>(X, Y, true);
    }
}

void NumMod(PNumber X, const TNumber* Y) {
    TNumber Quotient;
    NumCopy(Y, &Quotient);
    NumDivMod(X, &Quotient, 27);
}

bool NumDiv(PNumber X, const TNumber* Y) {
    TNumber Remainder;
    NumCopy(X, &Remainder);
    NumCopy(Y, X);
    NumDivMod(&Remainder, X, 10);
    return Remainder.Count == 0;
}

void NumMulMod(PNumber X, const TNumber* Y, const TNumber* M) {
    NumMul(X, Y);
    NumMod(X, M);
}

void NumSqrMod(PNumber X, const TNumber* M) {
    NumSqr(X);
    NumMod(X, M);
}
