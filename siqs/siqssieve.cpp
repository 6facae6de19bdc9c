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
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "siqs/siqsinternal.h"

namespace siqs::detail {

namespace {

constexpr uint32_t MaxCandidates = 2048;  // kept of one block

using TBytes = uint8_t __attribute__((vector_size(32)));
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

// The set-up of a value of a for SetUpLanes primes at a time, in
// Montgomery's arithmetic modulo each (x~ = x R mod p, R = 2^16; the
// product of two residues below p, or of one and a number below R, fits 32
// bits): with A_j = a / q_j and u_j = gamma_j / q_j = B_j / a mod p, the
// steps of the Gray code 2 u_j and the first polynomial's roots (+-t -
// sum u_j) / a + M. The inverse of a by Fermat's little theorem, each lane
// with its own exponent p - 2.
KVT_SIEVE_HOT_LOOP void SetUpRoots(const TSetUpA& T) {
    using TLanes = uint32_t __attribute__((vector_size(4 * SetUpLanes)));
    using TShort = uint16_t __attribute__((vector_size(2 * SetUpLanes)));
    const unsigned s = T.s;
    for (size_t i = 2; i < T.End; i += SetUpLanes) {
        TLanes p, PInv, R2, One, Exponent, HalfWidth, Roots;
        std::memcpy(&p, T.P + i, sizeof p);
        std::memcpy(&PInv, T.PInv + i, sizeof PInv);
        std::memcpy(&R2, T.R2 + i, sizeof R2);
        std::memcpy(&One, T.One + i, sizeof One);
        std::memcpy(&Exponent, T.Inverse + i, sizeof Exponent);
        std::memcpy(&HalfWidth, T.HalfWidth + i, sizeof HalfWidth);
        TShort Root16;
        std::memcpy(&Root16, T.Roots + i, sizeof Root16);
        Roots = __builtin_convertvector(Root16, TLanes);
        // Out := x y / R mod p: (x y - m p) / R with m = x y p^-1 mod R.
        // (The helpers write to Out: a vector given back would change the
        // calling convention of the baseline build.)
        const auto Mul = [&](TLanes& Out, const TLanes& x, const TLanes& y) {
            const TLanes t = x * y;
            const TLanes m = ((t & 0xFFFF) * PInv) & 0xFFFF;
            const TLanes High = t >> 16, Low = (m * p) >> 16;
            Out = High - Low + ((TLanes)(High < Low) & p);
        };
        const auto Reduce = [&](TLanes& x) {  // x below 2p, to below p
            x -= (TLanes)(x >= p) & p;
        };
        TLanes Q[MaxAPrimes], Prefix[MaxAPrimes + 1];
        Prefix[0] = One;
        for (unsigned j = 0; j < s; ++j) {
            Mul(Q[j], T.Q[j] + TLanes{}, R2);
            Mul(Prefix[j + 1], Prefix[j], Q[j]);
        }
        TLanes Inverse = One, Product;  // (a^(p - 2))~ = (1 / a)~
        for (int Bit = 15; Bit >= 0; --Bit) {
            Mul(Inverse, Inverse, Inverse);
            Mul(Product, Inverse, Prefix[s]);
            const TLanes Set = (TLanes)(((Exponent >> Bit) & 1) != 0);
            Inverse = (Set & Product) | (~Set & Inverse);
        }
        TLanes Suffix = One, Sum = TLanes{}, Scratch, QInverse, u, Twice;
        for (unsigned j = s; j-- > 0;) {
            Mul(Scratch, Prefix[j], Suffix);
            Mul(QInverse, Inverse, Scratch);  // (1 / q_j)~
            Mul(u, T.Gamma[j] + TLanes{}, QInverse);
            Twice = u + u;
            Reduce(Twice);
            const TShort Step = __builtin_convertvector(Twice, TShort);
            std::memcpy(T.Steps + j * T.Stride + i, &Step, sizeof Step);
            Sum += u;
            Reduce(Sum);
            Mul(Suffix, Suffix, Q[j]);
        }
        TLanes t, Shift = HalfWidth + p - Sum, Plus, Minus;
        Mul(t, Roots, Inverse);  // t / a
        Reduce(Shift);
        Plus = t + Shift;
        Reduce(Plus);
        Minus = p - t;
        Reduce(Minus);
        Minus += Shift;
        Reduce(Minus);
        const TShort Root1 = __builtin_convertvector(Plus, TShort);
        const TShort Root2 = __builtin_convertvector(Minus, TShort);
        std::memcpy(T.Root1 + i, &Root1, sizeof Root1);
        std::memcpy(T.Root2 + i, &Root2, sizeof Root2);
    }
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

// Sixteen lanes of 16 bits at a time, in the vector arithmetic of the
// compiler.
unsigned FindDividingPortable(const TDividingTest& T, uint16_t e, uint16_t* Out) {
    using TWords = uint16_t __attribute__((vector_size(32)));
    unsigned n = 0;
    const TWords E = e + TWords{};
    for (unsigned i = 0; i < T.Count; i += 16) {
        TWords a, b, p, v, l;
        std::memcpy(&a, T.First1 + i, sizeof a);
        std::memcpy(&b, T.First2 + i, sizeof b);
        std::memcpy(&p, T.Primes + i, sizeof p);
        std::memcpy(&v, T.Inv + i, sizeof v);
        std::memcpy(&l, T.Lim + i, sizeof l);
        const TWords Ep = E + p;
        const auto Hit = ((Ep - a) * v <= l) | ((Ep - b) * v <= l);
        uint64_t w[4];
        static_assert(sizeof w == sizeof Hit);
        std::memcpy(w, &Hit, sizeof w);
        if ((w[0] | w[1] | w[2] | w[3]) == 0) {
            continue;
        }
        for (unsigned k = 0; k < 16; ++k) {
            if (Hit[k] != 0) {
                Out[n++] = static_cast<uint16_t>(i + k);
            }
        }
    }
    return n;
}

#if defined(__x86_64__) && !defined(KVT_SIEVE_SANITIZED)
#define KVT_SIQS_DISPATCH 1

// The same with AVX2: the lanes that hit as a byte mask.
__attribute__((target("avx2"))) unsigned FindDividingAvx2(const TDividingTest& T, uint16_t e,
                                                          uint16_t* Out) {
    unsigned n = 0;
    const __m256i E = _mm256_set1_epi16(static_cast<short>(e));
    for (unsigned i = 0; i < T.Count; i += 16) {
        const __m256i Ep =
            _mm256_add_epi16(E, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(T.Primes + i)));
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(T.Inv + i));
        const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(T.Lim + i));
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(T.First1 + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(T.First2 + i));
        const __m256i u1 = _mm256_mullo_epi16(_mm256_sub_epi16(Ep, a), v);
        const __m256i u2 = _mm256_mullo_epi16(_mm256_sub_epi16(Ep, b), v);
        // u <= l exactly when min(u, l) = u.
        const __m256i Hit = _mm256_or_si256(_mm256_cmpeq_epi16(_mm256_min_epu16(u1, l), u1),
                                            _mm256_cmpeq_epi16(_mm256_min_epu16(u2, l), u2));
        // Two bits of the mask a lane.
        for (uint32_t m = static_cast<uint32_t>(_mm256_movemask_epi8(Hit)); m != 0;) {
            const unsigned Bit = unsigned(std::countr_zero(m));
            Out[n++] = static_cast<uint16_t>(i + Bit / 2);
            m &= ~(3u << Bit);
        }
    }
    return n;
}

// The same with AVX-512: thirty-two lanes, and the lanes that hit as a
// mask of their own.
__attribute__((target("avx512bw"))) unsigned FindDividingAvx512(const TDividingTest& T, uint16_t e,
                                                                uint16_t* Out) {
    unsigned n = 0;
    const __m512i E = _mm512_set1_epi16(static_cast<short>(e));
    for (unsigned i = 0; i < T.Count; i += 32) {
        const __m512i Ep = _mm512_add_epi16(E, _mm512_loadu_si512(T.Primes + i));
        const __m512i v = _mm512_loadu_si512(T.Inv + i);
        const __m512i l = _mm512_loadu_si512(T.Lim + i);
        const __m512i u1 =
            _mm512_mullo_epi16(_mm512_sub_epi16(Ep, _mm512_loadu_si512(T.First1 + i)), v);
        const __m512i u2 =
            _mm512_mullo_epi16(_mm512_sub_epi16(Ep, _mm512_loadu_si512(T.First2 + i)), v);
        for (uint32_t m = _mm512_cmple_epu16_mask(u1, l) | _mm512_cmple_epu16_mask(u2, l); m != 0;
             m &= m - 1) {
            Out[n++] = static_cast<uint16_t>(i + unsigned(std::countr_zero(m)));
        }
    }
    return n;
}
#endif

}  // namespace

std::vector<std::pair<const char*, TFindDividing>> FindDividingVariants() {
    std::vector<std::pair<const char*, TFindDividing>> Variants = {
        {"Portable", FindDividingPortable}};
#if defined(KVT_SIQS_DISPATCH)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) {
        Variants.emplace_back("Avx2", FindDividingAvx2);
    }
    if (__builtin_cpu_supports("avx512bw")) {
        Variants.emplace_back("Avx512", FindDividingAvx512);
    }
#endif
    return Variants;
}

unsigned FindDividing(const TDividingTest& T, uint16_t e, uint16_t* Out) {
    // The last form is the widest the processor has.
    static const TFindDividing Best = FindDividingVariants().back().second;
    return Best(T, e, Out);
}

TPolySieve::TPolySieve(const TSiqsShared& Shared) : FShared(Shared) {
    const TSiqsBase& B = Shared.Base;
    const TSiqsGeometry& G = Shared.Geometry;
    FLogs = B.Logs;
    // The roots are also the first hits of the first block, for the test of
    // its candidates: as long as that test's arrays at least.
    const size_t Roots = std::max<size_t>(B.SetUpCount, B.TestCount);
    FRoot1.assign(Roots, 0);
    FRoot2.assign(Roots, 0);
    for (std::vector<uint16_t>& Hits : FFirstHits) {
        Hits.assign(B.TestCount, 0);
    }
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
    FSteps.resize(size_t(A.s) * Base.SetUpCount);
    SetUpA();
}

void TPolySieve::SetUpA() {
    const TSiqsBase& Base = FShared.Base;
    const TPolyA& A = *FA;
    TSetUpA T;
    T.P = Base.MontP.data();
    T.PInv = Base.MontPInv.data();
    T.R2 = Base.MontR2.data();
    T.One = Base.MontOne.data();
    T.Inverse = Base.MontInverse.data();
    T.HalfWidth = Base.MontHalfWidth.data();
    T.Roots = Base.Roots.data();
    T.s = A.s;
    for (unsigned j = 0; j < A.s; ++j) {
        T.Q[j] = Base.Primes[A.Q[j]];
        T.Gamma[j] = A.Gamma[j];
    }
    T.Root1 = FRoot1.data();
    T.Root2 = FRoot2.data();
    T.Steps = FSteps.data();
    T.Stride = Base.SetUpCount;
    T.End = Base.SetUpCount;
    SetUpRoots(T);
    // a's primes, which the vectors take as any other, have no roots.
    for (unsigned j = 0; j < A.s; ++j) {
        const unsigned i = A.Q[j];
        FRoot1[i] = FRoot2[i] = 0;
        for (unsigned k = 0; k < A.s; ++k) {
            FSteps[k * T.Stride + i] = 0;
        }
    }
}

void TPolySieve::StepRoots(const TGrayStep& Step) {
    const TSiqsBase& Base = FShared.Base;
    const uint16_t* Steps = &FSteps[size_t(Step.v) * Base.SetUpCount];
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
    FillBuckets();
    // The first hits of block 0 are the roots; those of each later block
    // are what the sieve of the block before it leaves, in the buffer the
    // block before that one read.
    FFirst1 = FRoot1.data();
    FFirst2 = FRoot2.data();
    const uint32_t Blocks = FShared.Geometry.Blocks;
    for (uint32_t Block = 0; Block < Blocks; ++Block) {
        uint16_t* Next1 = Block + 1 < Blocks ? FFirstHits[(2 * Block) % 4].data() : nullptr;
        uint16_t* Next2 = Block + 1 < Blocks ? FFirstHits[(2 * Block + 1) % 4].data() : nullptr;
        SieveBlock(Block, Next1, Next2);
        ScanBlock(Block, Out);
        FFirst1 = Next1;
        FFirst2 = Next2;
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

// What the sieve of a block reads and writes of the primes below the block
// size: their primes, logarithms and the block size modulo each, the first
// hits of the block and, unless the block is the polynomial's last, the
// first hits of the next block.
struct TBlockPrimes {
    uint8_t* S;
    uint32_t Size;
    const uint16_t* Primes;
    const uint8_t* Logs;
    const uint16_t* BlockMod;
    const uint16_t* First1;
    const uint16_t* First2;
    uint16_t* Next1;
    uint16_t* Next2;
};

// The primes of index First to Last - 1, each with at least Sure and at
// most Most hits a root in a block: the first Sure surely inside it, the
// others added without a test, those past the block landing in its padding
// (a byte of its own for each prime and root of eight, so that the stray
// additions do not wait for each other).
template <unsigned Sure, unsigned Most, bool Next>
void AddFewHits(const TBlockPrimes& B, unsigned First, unsigned Last) {
    uint8_t* S = B.S;
    for (unsigned i = First; i < Last; ++i) {
        const uint32_t p = B.Primes[i];
        const uint8_t w = B.Logs[i];
        const uint32_t j1 = B.First1[i], j2 = B.First2[i];
        const uint32_t Stray = B.Size + 2 * (i & 7);
        for (unsigned m = 0; m < Sure; ++m) {
            S[j1 + m * p] += w;
            S[j2 + m * p] += w;
        }
        for (unsigned m = Sure; m < Most; ++m) {
            S[std::min(j1 + m * p, Stray)] += w;
            S[std::min(j2 + m * p, Stray + 1)] += w;
        }
        if constexpr (Next) {
            B.Next1[i] = NextHit(j1, p, B.BlockMod[i]);
            B.Next2[i] = NextHit(j2, p, B.BlockMod[i]);
        }
    }
}

// The primes of index First to Last - 1, each with at least sixteen hits a
// root in a block: both roots walked together, two steps at a time, the
// first root the lower (ordered without a branch).
template <bool Next>
void AddManyHits(const TBlockPrimes& B, unsigned First, unsigned Last) {
    uint8_t* S = B.S;
    const uint32_t Size = B.Size;
    for (unsigned i = First; i < Last; ++i) {
        const uint32_t p = B.Primes[i];
        const uint8_t w = B.Logs[i];
        uint32_t j1 = std::min(B.First1[i], B.First2[i]);
        uint32_t j2 = std::max(B.First1[i], B.First2[i]);
        const uint32_t p2 = 2 * p;
        for (; j2 + p < Size; j1 += p2, j2 += p2) {
            S[j1] += w;
            S[j2] += w;
            S[j1 + p] += w;
            S[j2 + p] += w;
        }
        for (; j2 < Size; j1 += p, j2 += p) {
            S[j1] += w;
            S[j2] += w;
        }
        if (j1 < Size) {
            S[j1] += w;
            j1 += p;
        }
        if constexpr (Next) {
            B.Next1[i] = static_cast<uint16_t>(j1 - Size);
            B.Next2[i] = static_cast<uint16_t>(j2 - Size);
        }
    }
}

// The classes of k + 1 sure hits, k from 0 to FewHits - 1.
template <bool Next, unsigned... k>
void AddClasses(const TBlockPrimes& B, const TSiqsBase& Base,
                std::integer_sequence<unsigned, k...>) {
    (AddFewHits<k + 1, k + 2, Next>(B, Base.FirstHits[k + 1], Base.FirstHits[k]), ...);
}

// Every prime below the block size; the primes not sieved only keep their
// next hits for the candidates' test of the next block.
template <bool Next>
void AddPrimes(const TBlockPrimes& B, const TSiqsBase& Base) {
    if constexpr (Next) {
        for (unsigned i = 2; i < Base.FirstSieved; ++i) {
            B.Next1[i] = NextHit(B.First1[i], B.Primes[i], B.BlockMod[i]);
            B.Next2[i] = NextHit(B.First2[i], B.Primes[i], B.BlockMod[i]);
        }
    }
    AddManyHits<Next>(B, Base.FirstSieved, Base.FirstHits[TSiqsBase::FewHits]);
    AddClasses<Next>(B, Base, std::make_integer_sequence<unsigned, TSiqsBase::FewHits>{});
}

}  // namespace

void TPolySieve::SieveBlock(uint32_t Block, uint16_t* Next1, uint16_t* Next2) {
    const TSiqsBase& Base = FShared.Base;
    const TSiqsGeometry& G = FShared.Geometry;
    uint8_t* S = FSieve.data();
    std::memset(S, G.Init, G.Block);
    const TBlockPrimes Primes{
        S,     G.Block, Base.Primes.data(), FLogs.data(), Base.BlockMod.data(), FFirst1, FFirst2,
        Next1, Next2};
    if (Next1 != nullptr) {
        AddPrimes<true>(Primes, Base);
    } else {
        AddPrimes<false>(Primes, Base);
    }
    const uint32_t* Bucket = &FBuckets[size_t(Block) * G.BucketCapacity];
    const uint32_t Entries = FBucketFill[Block];
    const uint8_t* Logs = FLogs.data();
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
    const TDividingTest Test{FFirst1,           FFirst2,           Base.TestPrimes.data(),
                             Base.Inv16.data(), Base.Lim16.data(), Base.TestCount};
    const unsigned Count = FindDividing(Test, static_cast<uint16_t>(Offset), FDividing.data());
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
