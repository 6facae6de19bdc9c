// SPDX-License-Identifier: GPL-3.0-or-later
// One worker's sieve of the polynomials of a unit.
//
// For each value of a, the roots of every prime's first polynomial are
// computed afresh, with the steps 2 B_j / a mod p that move them from one
// value of b to the next; each later polynomial of the Gray code then costs
// one addition per root. Each polynomial is sieved over its interval in
// blocks that fit the first-level cache: the primes below the block size
// are walked in every block, except the smallest, which are not sieved at
// all (the threshold allows for them); the larger primes are walked once
// per polynomial into a bucket per block, and each block adds its bucket.
// A location whose sum reaches the threshold is a candidate: its value is
// divided by the primes whose roots hit it, found by one test per prime in
// vector instructions (the primes below the block size) and in its block's
// bucket (the others), and by a's primes.
#include <algorithm>
#include <bit>
#include <cstring>

#include "siqs/siqsinternal.h"

namespace siqs::detail {

namespace {

constexpr uint32_t MaxCandidates = 2048;  // kept of one block

using TBytes = uint8_t __attribute__((vector_size(32)));
using TWords = uint16_t __attribute__((vector_size(32)));
constexpr uint64_t HighBits = 0x8080808080808080ull;

// The offsets of the entries with bit 7 set, ascending, at most Cap of
// them; Length is a multiple of 64.
KVT_SIEVE_HOT_LOOP unsigned FindCandidates(const uint8_t* Sieve, uint32_t Length, uint16_t* Out,
                                           unsigned Cap) {
    unsigned n = 0;
    for (uint32_t j = 0; j < Length; j += 64) {
        TBytes a, b;
        std::memcpy(&a, Sieve + j, sizeof a);
        std::memcpy(&b, Sieve + j + 32, sizeof b);
        const TBytes o = a | b;
        uint64_t w[4];
        std::memcpy(w, &o, sizeof w);
        if (((w[0] | w[1] | w[2] | w[3]) & HighBits) == 0) {
            continue;
        }
        for (uint32_t k = 0; k < 64; k += 8) {
            uint64_t m;
            std::memcpy(&m, Sieve + j + k, sizeof m);
            for (m &= HighBits; m != 0; m &= m - 1) {
                if (n == Cap) {
                    return n;
                }
                Out[n++] = static_cast<uint16_t>(j + k + unsigned(std::countr_zero(m)) / 8);
            }
        }
    }
    return n;
}

// The indices i below Count whose next hit Next1[i] or Next2[i], counted
// from the start of the next block, lies C entries after the candidate:
// (Next + C) * p^-1 mod 2^16 <= 65535 div p exactly when p divides
// Next + C. Count is a multiple of 16; entries that never divide have
// Inv 1, Lim 0 and Next 0.
KVT_SIEVE_HOT_LOOP unsigned FindDividing(const uint16_t* Next1, const uint16_t* Next2,
                                         const uint16_t* Inv, const uint16_t* Lim, unsigned Count,
                                         uint16_t C, uint16_t* Out) {
    unsigned n = 0;
    const TWords Add = C - TWords{};
    for (unsigned i = 0; i < Count; i += VectorLanes) {
        TWords a, b, v, l;
        std::memcpy(&a, Next1 + i, sizeof a);
        std::memcpy(&b, Next2 + i, sizeof b);
        std::memcpy(&v, Inv + i, sizeof v);
        std::memcpy(&l, Lim + i, sizeof l);
        const TWords u1 = (a + Add) * v;
        const TWords u2 = (b + Add) * v;
        const auto Hit = (u1 <= l) | (u2 <= l);
        uint64_t w[4];
        std::memcpy(w, &Hit, sizeof w);
        if ((w[0] | w[1] | w[2] | w[3]) == 0) {
            continue;
        }
        for (unsigned k = 0; k < VectorLanes; ++k) {
            if (Hit[k] != 0) {
                Out[n++] = static_cast<uint16_t>(i + k);
            }
        }
    }
    return n;
}

// Root -= Step (mod p) for every prime from First to Last - 1; Step is
// the step itself (e = +1) or p minus it (e = -1).
KVT_SIEVE_HOT_LOOP void MoveRoots(uint16_t* Root1, uint16_t* Root2, const uint16_t* Steps,
                                  const uint16_t* Primes, unsigned First, unsigned Last, bool Up) {
    for (unsigned i = First; i < Last; ++i) {
        const uint16_t p = Primes[i];
        const uint16_t d = Up ? static_cast<uint16_t>(p - Steps[i]) : Steps[i];
        const uint16_t r1 = Root1[i], r2 = Root2[i];
        Root1[i] = static_cast<uint16_t>(r1 - d + (r1 < d ? p : 0));
        Root2[i] = static_cast<uint16_t>(r2 - d + (r2 < d ? p : 0));
    }
}

}  // namespace

TPolySieve::TPolySieve(const TSiqsShared& Shared) : FShared(Shared) {
    const TSiqsBase& B = Shared.Base;
    const TSiqsGeometry& G = Shared.Geometry;
    FLogs = B.Logs;
    FRoot1.assign(B.Count + 1u, 0);
    FRoot2.assign(B.Count + 1u, 0);
    FNext1.assign(B.TestCount, 0);
    FNext2.assign(B.TestCount, 0);
    FSieve.assign(G.Block + BlockPadding, 0);
    FBuckets.assign(size_t(G.Blocks) * G.BucketCapacity, 0);
    FBucketFill.assign(G.Blocks, 0);
    FCandidates.assign(MaxCandidates, 0);
    FCandidateBits.assign(G.Block / 32, 0);
    FBucketHits.reserve(256);
    FDividing.assign(B.TestCount, 0);
}

void TPolySieve::StartUnit(const TPolyA& A, uint32_t Unit, TUnitResult& Out) {
    const TSiqsBase& Base = FShared.Base;
    Out.Clear(Unit);
    // The last a's primes are sieved again (A may be the last a's record,
    // already overwritten).
    for (unsigned j = 0; j < FZeroedCount; ++j) {
        FLogs[FZeroed[j]] = Base.Logs[FZeroed[j]];
    }
    FA = &A;
    FZeroedCount = A.s;
    std::copy(A.Q, A.Q + A.s, FZeroed);
    FPoly = 0;
    FB = 0;
    for (unsigned j = 0; j < A.s; ++j) {
        FLogs[A.Q[j]] = 0;  // a's primes are not sieved
        FADivisors[j] = sieve::TExactDivisor(Base.Primes[A.Q[j]]);
        FB += static_cast<i128>(A.B[j]);
    }
    FSteps.resize(size_t(A.s) * (Base.Count + 1u));
    SetUpA();
}

void TPolySieve::SetUpA() {
    const TSiqsBase& Base = FShared.Base;
    const TPolyA& A = *FA;
    const unsigned s = A.s;
    const size_t Stride = Base.Count + 1u;
    const uint32_t M = FShared.Geometry.HalfWidth;
    uint32_t Prefix[MaxAPrimes + 1];
    uint32_t QMod[MaxAPrimes];
    for (unsigned i = 2; i <= Base.Count; ++i) {
        if (FLogs[i] == 0) {
            FRoot1[i] = FRoot2[i] = 0;
            for (unsigned j = 0; j < s; ++j) {
                FSteps[j * Stride + i] = 0;
            }
            continue;
        }
        const sieve::TWordModulus& m = Base.Mods[i];
        const uint32_t p = m.p;
        Prefix[0] = 1;
        for (unsigned j = 0; j < s; ++j) {
            QMod[j] = m.Mod(Base.Primes[A.Q[j]]);
            Prefix[j + 1] = m.Mul(Prefix[j], QMod[j]);
        }
        const uint32_t AInv = sieve::WordInverse(Prefix[s], p);
        // u_j = B_j / a = gamma_j / q_j mod p, and b / a = the sum of the u_j.
        uint32_t Suffix = 1, Sum = 0;
        for (unsigned j = s; j-- > 0;) {
            const uint32_t QInv = m.Mul(AInv, m.Mul(Prefix[j], Suffix));
            const uint32_t u = m.Mul(m.Mod(A.Gamma[j]), QInv);
            FSteps[j * Stride + i] = static_cast<uint16_t>(m.Mod(2 * u));
            Sum += u;
            Suffix = m.Mul(Suffix, QMod[j]);
        }
        // x = (+-t - b) / a, and its index x + M.
        const uint32_t t = m.Mul(Base.Roots[i], AInv);
        const uint32_t Shift = m.Mod(M + s * p - m.Mod(Sum));
        FRoot1[i] = static_cast<uint16_t>(m.Mod(t + Shift));
        FRoot2[i] = static_cast<uint16_t>(m.Mod(p - t + Shift));
    }
}

void TPolySieve::StepRoots(const TGrayStep& Step) {
    const TSiqsBase& Base = FShared.Base;
    const uint16_t* Steps = &FSteps[size_t(Step.v) * (Base.Count + 1u)];
    // root -= e * step: e = -1 adds the step, that is subtracts p - step.
    MoveRoots(FRoot1.data(), FRoot2.data(), Steps, Base.Primes.data(), 2, Base.Count + 1u,
              Step.e < 0);
    FB += 2 * Step.e * static_cast<i128>(FA->B[Step.v]);
}

bool TPolySieve::SieveNext(TUnitResult& Out) {
    if (FA == nullptr || FPoly >= FA->Polynomials()) {
        return false;
    }
    if (FPoly > 0) {
        StepRoots(GrayStep(FPoly));
    }
    // c = (b^2 - kN) / a, exact, computed modulo 2^128 (|c| < 2^126).
    const u128 B2 = static_cast<u128>(FB) * static_cast<u128>(FB);
    FC = static_cast<i128>((B2 - FShared.Geometry.KNLow) * FA->AInverse);
    ++FPoly;
    SievePolynomial(Out);
    Out.Polynomials = FPoly;
    return true;
}

void TPolySieve::SievePolynomial(TUnitResult& Out) {
    const TSiqsBase& Base = FShared.Base;
    FillBuckets();
    std::copy(FRoot1.begin() + 2, FRoot1.begin() + Base.FirstBucket, FNext1.begin() + 2);
    std::copy(FRoot2.begin() + 2, FRoot2.begin() + Base.FirstBucket, FNext2.begin() + 2);
    for (uint32_t Block = 0; Block < FShared.Geometry.Blocks; ++Block) {
        SieveBlock(Block);
        ScanBlock(Block, Out);
    }
}

void TPolySieve::FillBuckets() {
    const TSiqsBase& Base = FShared.Base;
    const TSiqsGeometry& G = FShared.Geometry;
    std::fill(FBucketFill.begin(), FBucketFill.end(), 0u);
    const uint32_t Mask = G.Block - 1;
    const unsigned Bits = G.BlockBits;
    uint32_t* Buckets = FBuckets.data();
    uint32_t* Fill = FBucketFill.data();
    const uint32_t Capacity = G.BucketCapacity;
    for (unsigned i = Base.FirstBucket; i <= Base.Count; ++i) {
        if (FLogs[i] == 0) {
            continue;
        }
        const uint32_t p = Base.Primes[i];
        for (uint32_t r : {uint32_t(FRoot1[i]), uint32_t(FRoot2[i])}) {
            for (; r < G.Length; r += p) {
                const uint32_t b = r >> Bits;
                Buckets[b * Capacity + Fill[b]++] = (uint32_t(i) << 16) | (r & Mask);
            }
        }
    }
}

namespace {

// The next hit of a root at j after a block: j - (block mod p), mod p.
inline uint16_t NextHit(uint32_t j, uint32_t p, uint32_t d) {
    return static_cast<uint16_t>(j - d + (j < d ? p : 0));
}

// The primes of index First to Last - 1, each with at least Sure and at
// most Most hits a root in a block of Size entries: the first Sure surely
// inside it, the others added without a test, those past the block landing
// in its padding (a byte of its own for each prime and root of eight, so
// that the stray additions do not wait for each other).
template <int Sure, int Most>
void AddFewHits(uint8_t* S, uint32_t Size, const uint16_t* Primes, const uint8_t* Logs,
                const uint16_t* BlockMod, uint16_t* Next1, uint16_t* Next2, unsigned First,
                unsigned Last) {
    for (unsigned i = First; i < Last; ++i) {
        const uint32_t p = Primes[i];
        const uint8_t w = Logs[i];
        const uint32_t j1 = Next1[i], j2 = Next2[i];
        const uint32_t Stray = Size + 2 * (i & 7);
        for (int m = 0; m < Sure; ++m) {
            S[j1 + m * p] += w;
            S[j2 + m * p] += w;
        }
        for (int m = Sure; m < Most; ++m) {
            S[std::min(j1 + m * p, Stray)] += w;
            S[std::min(j2 + m * p, Stray + 1)] += w;
        }
        Next1[i] = NextHit(j1, p, BlockMod[i]);
        Next2[i] = NextHit(j2, p, BlockMod[i]);
    }
}

}  // namespace

void TPolySieve::SieveBlock(uint32_t Block) {
    const TSiqsBase& Base = FShared.Base;
    const TSiqsGeometry& G = FShared.Geometry;
    uint8_t* S = FSieve.data();
    const uint32_t Size = G.Block;
    std::memset(S, G.Init, Size);
    const uint16_t* Primes = Base.Primes.data();
    const uint16_t* BlockMod = Base.BlockMod.data();
    const uint8_t* Logs = FLogs.data();
    uint16_t* Next1 = FNext1.data();
    uint16_t* Next2 = FNext2.data();
    // The primes not sieved keep their next hits for the candidates' test.
    for (unsigned i = 2; i < Base.FirstSieved; ++i) {
        Next1[i] = NextHit(Next1[i], Primes[i], BlockMod[i]);
        Next2[i] = NextHit(Next2[i], Primes[i], BlockMod[i]);
    }
    for (unsigned i = Base.FirstSieved; i < Base.FirstEight; ++i) {
        const uint32_t p = Primes[i];
        const uint8_t w = Logs[i];
        for (uint16_t* Next : {Next1 + i, Next2 + i}) {
            uint32_t j = *Next;
            for (; j < Size; j += p) {
                S[j] += w;
            }
            *Next = static_cast<uint16_t>(j - Size);
        }
    }
    AddFewHits<8, 16>(S, Size, Primes, Logs, BlockMod, Next1, Next2, Base.FirstEight,
                      Base.FirstFour);
    AddFewHits<4, 8>(S, Size, Primes, Logs, BlockMod, Next1, Next2, Base.FirstFour, Base.FirstTwo);
    AddFewHits<2, 4>(S, Size, Primes, Logs, BlockMod, Next1, Next2, Base.FirstTwo, Base.FirstOne);
    AddFewHits<1, 2>(S, Size, Primes, Logs, BlockMod, Next1, Next2, Base.FirstOne,
                     Base.FirstBucket);
    const uint32_t* Bucket = &FBuckets[size_t(Block) * G.BucketCapacity];
    const uint32_t Entries = FBucketFill[Block];
    for (uint32_t k = 0; k < Entries; ++k) {
        const uint32_t e = Bucket[k];
        S[e & 0xFFFF] += Logs[e >> 16];
    }
}

void TPolySieve::ScanBlock(uint32_t Block, TUnitResult& Out) {
    const TSiqsGeometry& G = FShared.Geometry;
    const unsigned n = FindCandidates(FSieve.data(), G.Block, FCandidates.data(), MaxCandidates);
    if (n == 0) {
        return;
    }
    // The bucket's entries at the candidates.
    FBucketHits.clear();
    const uint32_t Entries = FBucketFill[Block];
    if (Entries > 0) {
        for (unsigned c = 0; c < n; ++c) {
            FCandidateBits[FCandidates[c] >> 5] |= 1u << (FCandidates[c] & 31);
        }
        const uint32_t* Bucket = &FBuckets[size_t(Block) * G.BucketCapacity];
        for (uint32_t k = 0; k < Entries; ++k) {
            const uint32_t Offset = Bucket[k] & 0xFFFF;
            if ((FCandidateBits[Offset >> 5] >> (Offset & 31)) & 1u) {
                FBucketHits.push_back(Bucket[k]);
            }
        }
        for (unsigned c = 0; c < n; ++c) {
            FCandidateBits[FCandidates[c] >> 5] = 0;
        }
    }
    for (unsigned c = 0; c < n; ++c) {
        ++Out.Candidates;
        SplitCandidate(Block, FCandidates[c], Out);
    }
}

void TPolySieve::SplitCandidate(uint32_t Block, uint32_t Offset, TUnitResult& Out) {
    const TSiqsBase& Base = FShared.Base;
    const TSiqsGeometry& G = FShared.Geometry;
    const TPolyA& A = *FA;
    const int64_t x = int64_t(Block) * G.Block + Offset - int64_t(G.HalfWidth);
    const i128 Ax = static_cast<i128>(A.A) * x;
    const i128 g = (Ax + 2 * FB) * x + FC;
    if (g == 0) {
        return;
    }
    u128 V = static_cast<u128>(g < 0 ? -g : g);
    std::vector<uint16_t>& F = Out.Factors;
    const size_t First = F.size();
    for (unsigned z = static_cast<unsigned>(sieve::Ctz128(V)); z > 0; --z) {
        F.push_back(1);
    }
    V >>= sieve::Ctz128(V);
    for (unsigned j = 0; j < A.s; ++j) {
        F.push_back(A.Q[j]);  // the factor a
        while (FADivisors[j].Divides(V)) {
            V *= FADivisors[j].Inv;
            F.push_back(A.Q[j]);
        }
    }
    const unsigned Count =
        FindDividing(FNext1.data(), FNext2.data(), Base.Inv16.data(), Base.Lim16.data(),
                     Base.TestCount, static_cast<uint16_t>(G.Block - Offset), FDividing.data());
    auto DivideOut = [&](unsigned i) {
        while (Base.Divisors.Divides(V, i)) {
            V *= Base.Divisors.Inv[i];
            F.push_back(static_cast<uint16_t>(i));
        }
    };
    for (unsigned h = 0; h < Count; ++h) {
        if (FLogs[FDividing[h]] != 0) {
            DivideOut(FDividing[h]);
        }
    }
    for (const uint32_t Hit : FBucketHits) {
        if ((Hit & 0xFFFF) == Offset) {
            DivideOut(Hit >> 16);
        }
    }
    uint32_t Cofactor = 1;
    if (V != 1) {
        if (V > G.LargePrimeBound) {
            F.resize(First);
            return;
        }
        Cofactor = static_cast<uint32_t>(V);
    }
    TFoundRelation R;
    R.Y = Ax + FB;
    R.Cofactor = Cofactor;
    R.FirstFactor = static_cast<uint32_t>(First);
    R.FactorCount = static_cast<uint16_t>(F.size() - First);
    R.Negative = g < 0;
    R.Poly = FPoly - 1;
    R.Candidates = Out.Candidates;
    Out.Items.push_back(R);
}

}  // namespace siqs::detail
