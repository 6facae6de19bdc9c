// SPDX-License-Identifier: GPL-3.0-or-later
// The factor base of the multiple-polynomial sieve with what each
// polynomial needs of it, the geometry and thresholds of the sieve, and the
// generator of the values of a.
#include <algorithm>
#include <cmath>

#include "sieve/factorbase.h"
#include "siqs/siqsinternal.h"

namespace siqs::detail {

namespace {

long double ToLongDouble(const TNumber* X) {
    long double V = 0;
    for (uint32_t i = X->Count; i > 0; --i) {
        V = V * 4294967296.0L + X->Limbs[i - 1];
    }
    return V;
}

// The first base index from 2 whose prime is at least Bound (Count + 1 if
// none).
uint16_t FirstIndexFrom(const TSiqsBase& B, uint32_t Bound) {
    const auto First = B.Primes.begin() + 2;
    const auto Last = B.Primes.begin() + B.Count + 1;
    return static_cast<uint16_t>(std::lower_bound(First, Last, Bound) - B.Primes.begin());
}

void SetUpPrimeTables(TSiqsBase& B) {
    B.Logs.assign(B.Size + 1u, 0);
    B.Mods.assign(B.Size + 1u, sieve::TWordModulus{});
    for (unsigned i = 1; i <= B.Count; ++i) {
        B.Logs[i] = static_cast<uint8_t>(std::lround(std::log2(double(B.Primes[i]))));
        B.Mods[i] = sieve::TWordModulus(B.Primes[i]);
    }
    B.Divisors.Build(B.Primes, B.Count);
}

// The tables of the candidates' test for the primes below the block size;
// entries 0, 1 (the prime 2) and the padding never divide (with p 1 and a
// first hit 0 the tested value is the entry's offset plus 1, never 0).
void SetUpTestTables(TSiqsBase& B, uint32_t Block) {
    B.TestCount =
        static_cast<uint16_t>((B.FirstBucket + VectorLanes - 1) / VectorLanes * VectorLanes);
    B.TestPrimes.assign(B.TestCount, 1);
    B.Inv16.assign(B.TestCount, 1);
    B.Lim16.assign(B.TestCount, 0);
    B.BlockMod.assign(B.TestCount, 0);
    for (unsigned i = 2; i < B.FirstBucket; ++i) {
        const uint32_t p = B.Primes[i];
        B.TestPrimes[i] = static_cast<uint16_t>(p);
        uint32_t x = p;  // p^-1 mod 2^16
        for (int k = 0; k < 4; ++k) {
            x *= 2 - p * x;
        }
        B.Inv16[i] = static_cast<uint16_t>(x);
        B.Lim16[i] = static_cast<uint16_t>(0xFFFFu / p);
        B.BlockMod[i] = static_cast<uint16_t>(Block % p);
    }
}

// The expected log2 of what the primes not sieved contribute to a value:
// 2 by the residue of kN modulo 8, and about 2 log2 p / (p - 1) for each
// odd prime with two roots, log2 p / (p - 1) with one.
double UnsievedBits(const TSiqsBase& B, const TNumber* KN) {
    const uint32_t Mod8 = NumGetHalf(KN, 0) % 8;
    double Bits = Mod8 == 1 ? 2.0 : Mod8 == 5 ? 1.0 : 0.5;
    for (unsigned i = 2; i < B.FirstSieved; ++i) {
        const double p = B.Primes[i];
        Bits += (B.Roots[i] == 0 ? 1.0 : 2.0) * std::log2(p) / (p - 1);
    }
    return Bits;
}

// The tables of the set-up of a value of a (TSiqsBase::Mont*).
void SetUpMontgomery(TSiqsBase& B, uint32_t HalfWidth) {
    B.SetUpCount = 2 + (B.Count - 1u + SetUpLanes - 1) / SetUpLanes * SetUpLanes;
    B.MontP.assign(B.SetUpCount, 1);
    B.MontPInv.assign(B.SetUpCount, 1);
    for (std::vector<uint32_t>* Table : {&B.MontR2, &B.MontOne, &B.MontInverse, &B.MontHalfWidth}) {
        Table->assign(B.SetUpCount, 0);
    }
    for (unsigned i = 2; i <= B.Count; ++i) {
        const uint32_t p = B.Primes[i];
        uint32_t x = p;  // p^-1 mod 2^16
        for (int k = 0; k < 4; ++k) {
            x *= 2 - p * x;
        }
        const uint32_t R = 65536 % p;
        B.MontP[i] = p;
        B.MontPInv[i] = x & 0xFFFF;
        B.MontR2[i] = R * R % p;
        B.MontOne[i] = R;
        B.MontInverse[i] = p - 2;
        B.MontHalfWidth[i] = HalfWidth % p;
    }
    // The vectors read the roots up to the same end.
    if (B.Roots.size() < B.SetUpCount) {
        B.Roots.resize(B.SetUpCount, 0);
    }
}

void SetUpGeometry(TSiqsState& S) {
    const TSiqsBase& B = S.Shared.Base;
    TSiqsGeometry& G = S.Shared.Geometry;
    G.HalfWidth = S.Params.HalfWidth;
    G.Length = 2 * G.HalfWidth;
    G.Block = std::min(MaxBlockSize, G.Length);
    G.BlockBits = static_cast<unsigned>(std::countr_zero(G.Block));
    G.Blocks = G.Length / G.Block;
    G.KNLow = sieve::NumLow128(S.KN);

    const uint64_t pmax = B.Primes[B.Count];
    const uint64_t Bound = std::min<uint64_t>(pmax * S.Params.LargePrimeFactor, pmax * pmax);
    G.LargePrimeBound = static_cast<uint32_t>(std::min<uint64_t>(Bound, 0xFFFFFFFFu));

    // log2 of the largest |g|, M sqrt(kN / 2), less what a candidate may
    // leave to the large prime and what the primes not sieved give.
    const double KNBits = double(std::log2(ToLongDouble(S.KN)));
    const double MaxBits = std::log2(double(G.HalfWidth)) + (KNBits - 1) / 2;
    const double Slack =
        S.Params.ThresholdSlack * std::log2(double(G.LargePrimeBound)) + UnsievedBits(B, S.KN);
    const long Threshold = std::lround(MaxBits - Slack);
    G.Threshold = static_cast<uint8_t>(std::clamp<long>(Threshold, 4, 127));
    G.Init = static_cast<uint8_t>(128 - G.Threshold);
    // A prime of the buckets hits a block at most once per root.
    G.BucketCapacity = 2u * (B.Count + 1u - B.FirstBucket) + 1u;
}

}  // namespace

void BuildBase(TSiqsState& S, TSiqsHost& Host, uint16_t Size) {
    TSiqsBase& B = S.Shared.Base;
    Host.ShowBaseProgress(0);
    B = TSiqsBase{};
    B.Size = Size;
    B.Count = sieve::ChooseBasePrimes(S.KN, Size, S.Multiplier, B.Primes);
    Host.ShowBaseProgress(1);
    sieve::ComputeBaseRoots(S.KN, B.Primes, B.Count, B.Roots, Host);
    SetUpPrimeTables(B);

    const uint32_t Block = std::min(MaxBlockSize, 2 * S.Params.HalfWidth);
    B.FirstBucket = FirstIndexFrom(B, Block);
    B.FirstSieved = std::min(FirstIndexFrom(B, S.Params.SmallPrimeBound), B.FirstBucket);
    for (unsigned k = 0; k <= TSiqsBase::FewHits; ++k) {
        // The first prime p with (k + 1) p >= Block.
        B.FirstHits[k] = std::max(FirstIndexFrom(B, (Block + k) / (k + 1)), B.FirstSieved);
    }
    SetUpTestTables(B, Block);
    SetUpMontgomery(B, S.Params.HalfWidth);
    SetUpGeometry(S);

    const long double Target =
        std::sqrt(2 * ToLongDouble(S.KN)) / static_cast<long double>(S.Params.HalfWidth);
    S.Generator = TAGenerator{};
    S.Generator.Init(B, Target, S.Params.APrimeSize, S.Multiplier);
    S.AValues.clear();

    S.Stats.FBCount = B.Count;
    S.Stats.HalfWidth = S.Shared.Geometry.HalfWidth;
    S.Stats.PrimesPerA = static_cast<uint16_t>(S.Generator.PrimesPerA());
    S.Stats.Threshold = S.Shared.Geometry.Threshold;
    S.Stats.LargePrimeBound = S.Shared.Geometry.LargePrimeBound;
    Host.ShowBaseProgress(B.Count);
}

// ---------------------------------------------------------------------------
// The values of a

void TAGenerator::Init(const TSiqsBase& B, long double Target, uint16_t APrimeSize,
                       uint16_t Multiplier) {
    FTarget = std::max(Target, 3.0L);
    for (unsigned i = 2; i <= B.Count; ++i) {
        if (Multiplier % B.Primes[i] != 0) {
            FAllowed.push_back(static_cast<uint16_t>(i));
        }
    }
    const double LnTarget = std::log(double(FTarget));
    // As many primes as make the target from primes of about the size aimed
    // at, no larger than the base holds.
    const double Size = std::clamp<double>(APrimeSize, 3, B.Primes[B.Count] / 2.0);
    FS = static_cast<unsigned>(
        std::clamp<long>(std::lround(LnTarget / std::log(Size)), 1, long(MaxAPrimes)));
    if (FS == 1 || FAllowed.size() < 2 * FS + 2) {
        FS = 1;
        FNearest = FAllowed;
        std::stable_sort(FNearest.begin(), FNearest.end(), [&](uint16_t x, uint16_t y) {
            return std::fabs(std::log(double(B.Primes[x])) - LnTarget) <
                   std::fabs(std::log(double(B.Primes[y])) - LnTarget);
        });
        return;
    }
    FRoot = std::exp(LnTarget / FS);
    // The pool never holds more than the allowed primes: widened, it takes
    // no memory.
    FPool.reserve(FAllowed.size());
    WidenPool(B);
}

bool TAGenerator::WidenPool(const TSiqsBase& B) {
    // The pool of the first s - 1 primes: those around the s-th root of the
    // target, a few times s of them at first, more each time it runs dry.
    const size_t Before = FPool.size();
    const size_t Wanted = std::max<size_t>(4 * FS, 2 * Before);
    for (; FPool.size() < std::min(Wanted, FAllowed.size()); FSpread *= 1.25) {
        FPool.clear();
        for (const uint16_t i : FAllowed) {
            const double p = B.Primes[i];
            if (p >= FRoot / FSpread && p <= FRoot * FSpread) {
                FPool.push_back(i);
            }
        }
    }
    return FPool.size() > Before;
}

uint64_t TAGenerator::Random() {
    // xorshift64*: the same sequence on every run and every thread count.
    FRandom ^= FRandom >> 12;
    FRandom ^= FRandom << 25;
    FRandom ^= FRandom >> 27;
    return FRandom * 0x2545F4914F6CDD1Dull;
}

bool TAGenerator::Next(const TSiqsBase& B, TPolyA& Out) {
    // The one allocation, before any change: the rest takes no memory.
    FUsed.Reserve(FUsed.Size() + 1);
    if (FS == 1) {
        while (FNearestNext < FNearest.size()) {
            const uint16_t Chosen = FNearest[FNearestNext++];
            if (Accept(B, &Chosen, Out)) {
                return true;
            }
        }
        return false;
    }
    constexpr int Tries = 200;
    constexpr double MostTolerance = 1.5;
    for (;;) {
        for (int t = 0; t < Tries; ++t) {
            uint16_t Chosen[MaxAPrimes];
            long double Product = 1;
            unsigned n = 0;
            while (n < FS - 1) {
                const uint16_t i = FPool[Random() % FPool.size()];
                if (std::find(Chosen, Chosen + n, i) == Chosen + n) {
                    Chosen[n++] = i;
                    Product *= B.Primes[i];
                }
            }
            // The last prime brings a nearest the target.
            const long double Rest = FTarget / Product;
            const auto At =
                std::lower_bound(FAllowed.begin(), FAllowed.end(), Rest,
                                 [&](uint16_t i, long double v) { return B.Primes[i] < v; });
            const ptrdiff_t k = At - FAllowed.begin();
            double Best = 1e300;
            uint16_t Last = 0;
            for (ptrdiff_t m = k - 2; m <= k + 1; ++m) {
                if (m < 0 || m >= ptrdiff_t(FAllowed.size()) ||
                    std::find(Chosen, Chosen + n, FAllowed[m]) != Chosen + n) {
                    continue;
                }
                const double Off = std::fabs(std::log(double(B.Primes[FAllowed[m]] / Rest)));
                if (Off < Best) {
                    Best = Off;
                    Last = FAllowed[m];
                }
            }
            if (Last == 0 || Best > FTolerance) {
                continue;
            }
            Chosen[n++] = Last;
            if (Accept(B, Chosen, Out)) {
                return true;
            }
        }
        if (FTolerance < MostTolerance) {
            FTolerance = std::min(2 * FTolerance, MostTolerance);
        } else if (!WidenPool(B)) {
            return false;
        }
    }
}

bool TAGenerator::Accept(const TSiqsBase& B, const uint16_t* Chosen, TPolyA& Out) {
    TPolyA A;
    A.s = FS;
    std::copy(Chosen, Chosen + FS, A.Q);
    std::sort(A.Q, A.Q + FS);
    A.A = 1;
    for (unsigned j = 0; j < FS; ++j) {
        A.A *= B.Primes[A.Q[j]];
    }
    if (!FUsed.Insert(static_cast<uint64_t>(A.A))) {
        return false;
    }
    A.AInverse = sieve::InverseMod2e128(A.A);
    for (unsigned j = 0; j < FS; ++j) {
        // B_j = (a / q) gamma with gamma = t (a / q)^-1 mod q, the smaller
        // of the two: B_j^2 = kN modulo q, 0 modulo a's other primes.
        const uint32_t q = B.Primes[A.Q[j]];
        const u128 Aj = A.A / q;
        const uint32_t Inverse = sieve::WordInverse(static_cast<uint32_t>(Aj % q), q);
        uint32_t Gamma = uint32_t(uint64_t(B.Roots[A.Q[j]]) * Inverse % q);
        if (Gamma > q / 2) {
            Gamma = q - Gamma;
        }
        A.Gamma[j] = static_cast<uint16_t>(Gamma);
        A.B[j] = Aj * Gamma;
    }
    Out = A;
    return true;
}

}  // namespace siqs::detail
