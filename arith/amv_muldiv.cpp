// Products, squares and long division.
//
// Every modular step of the program is a product or a square followed by a
// full remainder, so these loops allocate nothing. Inside, the limbs are
// taken two at a time as 64-bit limbs with 128-bit products; the results
// and the size checks are those of the 32-bit limbs of the record.
#include <bit>
#include <cstring>

#include "amv_internal.h"

using namespace amv_detail;

namespace {

using u128 = unsigned __int128;

// 64-bit limbs of a record of Count 32-bit limbs (Count <= 21).
constexpr int Wide = (AmvWorkLimbs + 1) / 2;

inline uint32_t WideCount(uint32_t Count) {
    return (Count + 1) / 2;
}

inline void Pack(const TNumber* X, uint64_t* A) {
    const uint32_t n = X->Count;
    for (uint32_t i = 0; 2 * i + 1 < n; ++i) {
        A[i] = X->Limbs[2 * i] | (static_cast<uint64_t>(X->Limbs[2 * i + 1]) << 32);
    }
    if ((n & 1) != 0) {
        A[n / 2] = X->Limbs[n - 1];
    }
}

// X := the value of A[0 .. n-1], normalised; its 32-bit limbs beyond limb
// 21 are zero by construction of the callers.
inline void Unpack(const uint64_t* A, uint32_t n, PNumber X) {
    while (n > 0 && A[n - 1] == 0) {
        --n;
    }
    uint32_t Count = 2 * n;
    if (n > 0 && (A[n - 1] >> 32) == 0) {
        --Count;
    }
    for (uint32_t k = 0; k < Count; ++k) {
        X->Limbs[k] = static_cast<uint32_t>(A[k / 2] >> (32 * (k & 1)));
    }
    X->Count = Count;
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

// Quotient and remainder of (Hi·2^64 + Lo) by D, with Hi < D.
inline uint64_t Div2By1(uint64_t Hi, uint64_t Lo, uint64_t D, uint64_t& Rem) {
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

// Long division on 64-bit limbs for X > Y, Y of 2 to 19 limbs: X := X mod
// Y, Y := X div Y. Such a divisor always leaves room for the products.
void DivModWide(PNumber X, PNumber Y) {
    uint64_t u[Wide + 1];
    uint64_t v[Wide];
    uint64_t q[Wide];
    const uint32_t nu = WideCount(X->Count);
    const uint32_t n = WideCount(Y->Count);
    Pack(X, u);
    Pack(Y, v);
    u[nu] = 0;
    const int k = std::countl_zero(v[n - 1]);
    if (k > 0) {
        for (uint32_t i = n - 1; i > 0; --i) {
            v[i] = (v[i] << k) | (v[i - 1] >> (64 - k));
        }
        v[0] <<= k;
        for (uint32_t i = nu; i > 0; --i) {
            u[i] = (u[i] << k) | (u[i - 1] >> (64 - k));
        }
        u[0] <<= k;
    }
    const uint32_t m = nu - n;  // quotient limbs: m + 1
    if (n == 1) {
        const uint64_t d = v[0];
        uint64_t r = u[nu];
        for (uint32_t i = nu; i > 0; --i) {
            q[i - 1] = Div2By1(r, u[i - 1], d, r);
        }
        u[0] = r >> k;
        Unpack(q, nu, Y);
        Unpack(u, 1, X);
        return;
    }
    const uint64_t e = v[n - 1];
    const uint64_t d = v[n - 2];
    for (uint32_t jj = m + 1; jj > 0; --jj) {
        const uint32_t j = jj - 1;
        const uint64_t r2 = u[j + n];
        const uint64_t r1 = u[j + n - 1];
        const uint64_t r0 = u[j + n - 2];
        uint64_t qd;
        uint64_t r;
        bool Test = true;
        if (r2 >= e) {
            qd = ~0ull;
            r = r1 + e;
            Test = r >= r1;  // no carry out
        } else {
            qd = Div2By1(r2, r1, e, r);
        }
        if (Test) {
            while (static_cast<u128>(qd) * d > ((static_cast<u128>(r) << 64) | r0)) {
                --qd;
                const uint64_t Old = r;
                r += e;
                if (r < Old) {
                    break;
                }
            }
        }
        if (qd != 0) {
            uint64_t* uj = u + j;
            uint64_t Carry = 0;
            uint64_t Borrow = 0;
            for (uint32_t i = 0; i < n; ++i) {
                const u128 p = static_cast<u128>(qd) * v[i] + Carry;
                Carry = static_cast<uint64_t>(p >> 64);
                const uint64_t pl = static_cast<uint64_t>(p);
                const uint64_t s1 = uj[i] - pl;
                const uint64_t b1 = uj[i] < pl;
                uj[i] = s1 - Borrow;
                Borrow = b1 | (s1 < Borrow);
            }
            const uint64_t Top = uj[n];
            const u128 Sub = static_cast<u128>(Carry) + Borrow;
            uj[n] = Top - static_cast<uint64_t>(Sub);
            if (Sub > Top) {
                --qd;
                uint64_t c2 = 0;
                for (uint32_t i = 0; i < n; ++i) {
                    const u128 t = static_cast<u128>(uj[i]) + v[i] + c2;
                    uj[i] = static_cast<uint64_t>(t);
                    c2 = static_cast<uint64_t>(t >> 64);
                }
                uj[n] += c2;
            }
        }
        q[j] = qd;
    }
    if (k > 0) {
        for (uint32_t i = 0; i + 1 < n; ++i) {
            u[i] = (u[i] >> k) | (u[i + 1] << (64 - k));
        }
        u[n - 1] >>= k;
    }
    Unpack(q, m + 1, Y);
    Unpack(u, n, X);
}

// The long division of the record's own 32-bit limbs, kept for divisors of
// 20 limbs: there the multiple Work2 := Work1 · q of a trial digit q >= 2
// cannot be formed and raises 30-1, as it always has.
void DivModNarrow(PNumber X, PNumber Y) {
    // Normalise: the divisor's top bit set, the dividend shifted alike
    // (it may reach the working limb 21).
    const uint32_t k = std::countl_zero(Y->Limbs[Y->Count - 1]);
    NumCopy(Y, Work1);
    const uint32_t n = Work1->Count;
    uint32_t* v = Work1->Limbs;
    uint32_t* u = X->Limbs;
    uint32_t nu = X->Count;
    if (k > 0) {
        for (uint32_t i = n - 1; i > 0; --i) {
            v[i] = (v[i] << k) | (v[i - 1] >> (32 - k));
        }
        v[0] <<= k;
        const uint32_t Spill = u[nu - 1] >> (32 - k);
        for (uint32_t i = nu - 1; i > 0; --i) {
            u[i] = (u[i] << k) | (u[i - 1] >> (32 - k));
        }
        u[0] <<= k;
        if (Spill != 0) {
            u[nu++] = Spill;
        }
    }
    const uint32_t e = v[n - 1];
    const uint32_t d = v[n - 2];
    if (u[nu - 1] >= e) {
        u[nu++] = 0;
    }
    const uint32_t m = nu - n;
    uint32_t* q = Y->Limbs;
    Y->Count = m;
    uint32_t* w = Work2->Limbs;

    for (uint32_t j = m; j >= 1; --j) {
        const uint32_t t = nu;  // limbs j .. j + n of the running remainder
        const uint32_t r2 = u[t - 1];
        const uint32_t r1 = u[t - 2];
        const uint32_t r0 = u[t - 3];
        uint64_t qd;
        uint64_t r;
        bool Test = true;
        if (r2 == e) {
            qd = 0xFFFFFFFFu;
            r = static_cast<uint64_t>(r1) + e;
            Test = r <= 0xFFFFFFFFu;
        } else {
            const uint64_t num = (static_cast<uint64_t>(r2) << 32) | r1;
            qd = num / e;
            r = num % e;
        }
        if (Test) {
            while (qd * d > ((r << 32) | r0)) {
                --qd;
                r += e;
                if (r > 0xFFFFFFFFu) {
                    break;
                }
            }
        }
        q[j - 1] = static_cast<uint32_t>(qd);
        if (qd != 0) {
            // Work2 := Work1 · q, which cannot hold 21 limbs.
            if (n >= AmvMaxLimbs && qd >= 2) {
                AmvError(30, akOverflow);
            }
            uint64_t Carry = 0;
            for (uint32_t i = 0; i < n; ++i) {
                const uint64_t p = qd * v[i] + Carry;
                w[i] = static_cast<uint32_t>(p);
                Carry = p >> 32;
            }
            w[n] = static_cast<uint32_t>(Carry);
            uint32_t* uj = u + (j - 1);
            uint64_t Borrow = 0;
            for (uint32_t i = 0; i <= n; ++i) {
                const uint64_t s = static_cast<uint64_t>(uj[i]) - w[i] - Borrow;
                uj[i] = static_cast<uint32_t>(s);
                Borrow = (s >> 32) & 1;
            }
            if (Borrow != 0) {
                q[j - 1] = static_cast<uint32_t>(qd - 1);
                uint64_t c2 = 0;
                for (uint32_t i = 0; i < n; ++i) {
                    const uint64_t s = static_cast<uint64_t>(uj[i]) + v[i] + c2;
                    uj[i] = static_cast<uint32_t>(s);
                    c2 = s >> 32;
                }
                uj[n] += static_cast<uint32_t>(c2);
            }
        }
        --nu;
    }
    X->Count = nu;
    DropZeroTop(X);
    DropZeroTop(Y);
    if (k > 0) {
        NumShr(X, static_cast<uint16_t>(k));
    }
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
    Pack(X, a);
    Pack(Y, b);
    const uint32_t na = WideCount(nx);
    const uint32_t nb = WideCount(ny);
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
    Pack(X, a);
    const uint32_t n = WideCount(n32);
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
        DivModWide(X, Y);
    } else {
        DivModNarrow(X, Y);
    }
}

void NumMod(PNumber X, const TNumber* Y) {
    NumCopy(Y, Work0);
    NumDivMod(X, Work0, 27);
}

bool NumDiv(PNumber X, const TNumber* Y) {
    NumCopy(X, Work0);
    NumCopy(Y, X);
    NumDivMod(Work0, X, 10);
    return Work0->Count == 0;
}
