// Montgomery arithmetic on 64-bit limbs for odd moduli of up to 10 limbs
// (five 64-bit limbs), private to the modular powers and the strong test.
//
// For such moduli the long-division path can never overflow, so working in
// Montgomery form (x·R mod M, R = 2^(64·N)) and converting back at the end
// gives exactly the same values, several times faster.
#pragma once

#include <cstdint>
#include <cstring>

#include "amv_internal.h"

namespace amv_detail {

using u128 = unsigned __int128;

constexpr int MontMaxLimbs = 5;  // 64-bit limbs

// Limbs of X as 64-bit limbs, zero-padded to N.
inline void PackLimbs(const TNumber* X, uint64_t* A, int N) {
    for (int i = 0; i < N; ++i) {
        const uint32_t k = 2 * static_cast<uint32_t>(i);
        const uint64_t Lo = k < X->Count ? X->Limbs[k] : 0;
        const uint64_t Hi = k + 1 < X->Count ? X->Limbs[k + 1] : 0;
        A[i] = Lo | (Hi << 32);
    }
}

inline void UnpackLimbs(const uint64_t* A, int N, PNumber X) {
    uint32_t n = 0;
    for (int i = 0; i < N; ++i) {
        X->Limbs[2 * i] = static_cast<uint32_t>(A[i]);
        X->Limbs[2 * i + 1] = static_cast<uint32_t>(A[i] >> 32);
    }
    n = 2 * static_cast<uint32_t>(N);
    while (n > 0 && X->Limbs[n - 1] == 0) {
        --n;
    }
    X->Count = n;
}

template <int N>
class TMontgomery {
public:
    // M odd, at most 2·N 32-bit limbs.
    explicit TMontgomery(const TNumber* M) {
        PackLimbs(M, FM, N);
        uint64_t Inv = FM[0];  // correct to 3 bits for odd M
        for (int i = 0; i < 5; ++i) {
            Inv *= 2 - FM[0] * Inv;
        }
        FMInv = 0 - Inv;
    }

    // R := A·B·R^-1 mod M, for A, B < M; R may alias A or B.
    void Mul(uint64_t* R, const uint64_t* A, const uint64_t* B) const {
        uint64_t T[N + 2] = {};
        for (int i = 0; i < N; ++i) {
            const uint64_t a = A[i];
            u128 C = 0;
            for (int j = 0; j < N; ++j) {
                C = static_cast<u128>(a) * B[j] + T[j] + static_cast<uint64_t>(C >> 64);
                T[j] = static_cast<uint64_t>(C);
            }
            C = static_cast<u128>(T[N]) + static_cast<uint64_t>(C >> 64);
            T[N] = static_cast<uint64_t>(C);
            T[N + 1] = static_cast<uint64_t>(C >> 64);
            const uint64_t m = T[0] * FMInv;
            C = static_cast<u128>(m) * FM[0] + T[0];
            for (int j = 1; j < N; ++j) {
                C = static_cast<u128>(m) * FM[j] + T[j] + static_cast<uint64_t>(C >> 64);
                T[j - 1] = static_cast<uint64_t>(C);
            }
            C = static_cast<u128>(T[N]) + static_cast<uint64_t>(C >> 64);
            T[N - 1] = static_cast<uint64_t>(C);
            T[N] = T[N + 1] + static_cast<uint64_t>(C >> 64);
        }
        ReduceTop(T, T[N]);
        std::memcpy(R, T, N * sizeof(uint64_t));
    }

    // R := A²·R^-1 mod M: the square with each cross product formed once,
    // then reduced limb by limb.
    void Sqr(uint64_t* R, const uint64_t* A) const {
        uint64_t T[2 * N];
        T[0] = 0;
        T[2 * N - 1] = 0;
        for (int i = 0; i < N - 1; ++i) {
            const uint64_t a = A[i];
            u128 C = 0;
            for (int j = i + 1; j < N; ++j) {
                C = static_cast<u128>(a) * A[j] + (i == 0 ? 0 : T[i + j]) +
                    static_cast<uint64_t>(C >> 64);
                T[i + j] = static_cast<uint64_t>(C);
            }
            T[i + N] = static_cast<uint64_t>(C >> 64);
        }
        uint64_t Top = 0;
        uint64_t Carry = 0;
        for (int i = 0; i < N; ++i) {
            const u128 D = static_cast<u128>(A[i]) * A[i];
            const uint64_t Lo = T[2 * i];
            const uint64_t Hi = T[2 * i + 1];
            const u128 T0 = static_cast<u128>((Lo << 1) | Top) + static_cast<uint64_t>(D) + Carry;
            T[2 * i] = static_cast<uint64_t>(T0);
            const u128 T1 = static_cast<u128>((Hi << 1) | (Lo >> 63)) +
                            static_cast<uint64_t>(D >> 64) + static_cast<uint64_t>(T0 >> 64);
            T[2 * i + 1] = static_cast<uint64_t>(T1);
            Carry = static_cast<uint64_t>(T1 >> 64);
            Top = Hi >> 63;
        }
        uint64_t Extra = 0;
        for (int i = 0; i < N; ++i) {
            const uint64_t m = T[i] * FMInv;
            u128 C = 0;
            for (int j = 0; j < N; ++j) {
                C = static_cast<u128>(m) * FM[j] + T[i + j] + static_cast<uint64_t>(C >> 64);
                T[i + j] = static_cast<uint64_t>(C);
            }
            const u128 S = static_cast<u128>(T[i + N]) + static_cast<uint64_t>(C >> 64) + Extra;
            T[i + N] = static_cast<uint64_t>(S);
            Extra = static_cast<uint64_t>(S >> 64);
        }
        ReduceTop(T + N, Extra);
        std::memcpy(R, T + N, N * sizeof(uint64_t));
    }

    // R := A·R^-1 mod M (out of Montgomery form).
    void FromMont(uint64_t* R, const uint64_t* A) const {
        uint64_t One[N] = {1};
        Mul(R, A, One);
    }

    const uint64_t* Modulus() const { return FM; }

private:
    // T[0 .. N-1] + Top·2^(64·N) < 2M: subtract M once when it is >= M.
    void ReduceTop(uint64_t* T, uint64_t Top) const {
        bool Ge = Top != 0;
        if (!Ge) {
            Ge = true;
            for (int j = N - 1; j >= 0; --j) {
                if (T[j] != FM[j]) {
                    Ge = T[j] > FM[j];
                    break;
                }
            }
        }
        if (Ge) {
            uint64_t Borrow = 0;
            for (int j = 0; j < N; ++j) {
                const u128 D = static_cast<u128>(T[j]) - FM[j] - Borrow;
                T[j] = static_cast<uint64_t>(D);
                Borrow = static_cast<uint64_t>(D >> 64) & 1;
            }
        }
    }

    uint64_t FM[N];
    uint64_t FMInv;
};

}  // namespace amv_detail
