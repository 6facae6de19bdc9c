// Products, squares and long division.
//
// Every modular step of the program is a product or a square followed by a
// full remainder, so these loops allocate nothing: their temporaries are
// Work0, Work1 and Work2.
#include <bit>
#include <cstring>

#include "amv_internal.h"

using namespace amv_detail;

namespace {

void DropZeroTop(PNumber X) {
    uint32_t n = X->Count;
    while (n > 0 && X->Limbs[n - 1] == 0) {
        --n;
    }
    X->Count = n;
}

// R[0 .. na + nb - 1] := A · B (R distinct from A and B).
void MulLimbs(uint32_t* R, const uint32_t* A, uint32_t na, const uint32_t* B, uint32_t nb) {
    std::memset(R, 0, (na + nb) * sizeof(uint32_t));
    for (uint32_t i = 0; i < na; ++i) {
        const uint64_t a = A[i];
        if (a == 0) {
            continue;
        }
        uint64_t Carry = 0;
        uint32_t* Row = R + i;
        for (uint32_t j = 0; j < nb; ++j) {
            const uint64_t t = a * B[j] + Row[j] + Carry;
            Row[j] = static_cast<uint32_t>(t);
            Carry = t >> 32;
        }
        Row[nb] = static_cast<uint32_t>(Carry);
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
    if (nx <= ny) {
        NumCopy(X, Work1);
        NumCopy(Y, Work2);
    } else {
        NumCopy(Y, Work1);
        NumCopy(X, Work2);
    }
    MulLimbs(X->Limbs, Work1->Limbs, Work1->Count, Work2->Limbs, Work2->Count);
    if (X->Limbs[s - 1] == 0) {
        X->Count = s - 1;
    } else if (s == AmvWorkLimbs) {
        AmvError(29, akOverflow);
    } else {
        X->Count = s;
    }
}

void NumSqr(PNumber X) {
    const uint32_t n = X->Count;
    if (n == 0 || (n == 1 && X->Limbs[0] == 1)) {
        return;
    }
    if (2 * n > AmvWorkLimbs) {
        AmvError(46, akOverflow);
    }
    NumCopy(X, Work1);
    const uint32_t* a = Work1->Limbs;
    uint32_t* r = X->Limbs;
    // Cross products a[i]·a[j], i < j, each formed once.
    std::memset(r, 0, 2 * n * sizeof(uint32_t));
    for (uint32_t i = 0; i + 1 < n; ++i) {
        const uint64_t ai = a[i];
        if (ai == 0) {
            continue;
        }
        uint64_t Carry = 0;
        for (uint32_t j = i + 1; j < n; ++j) {
            const uint64_t t = ai * a[j] + r[i + j] + Carry;
            r[i + j] = static_cast<uint32_t>(t);
            Carry = t >> 32;
        }
        r[i + n] = static_cast<uint32_t>(Carry);
    }
    // Doubled, plus the diagonal squares.
    uint32_t Top = 0;
    uint64_t Carry = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t d = static_cast<uint64_t>(a[i]) * a[i];
        const uint32_t lo = r[2 * i];
        const uint32_t hi = r[2 * i + 1];
        const uint64_t t0 =
            static_cast<uint64_t>((lo << 1) | Top) + static_cast<uint32_t>(d) + Carry;
        r[2 * i] = static_cast<uint32_t>(t0);
        const uint64_t t1 = static_cast<uint64_t>((hi << 1) | (lo >> 31)) + (d >> 32) + (t0 >> 32);
        r[2 * i + 1] = static_cast<uint32_t>(t1);
        Carry = t1 >> 32;
        Top = hi >> 31;
    }
    X->Count = r[2 * n - 1] == 0 ? 2 * n - 1 : 2 * n;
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
