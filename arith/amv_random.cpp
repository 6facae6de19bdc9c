// SPDX-License-Identifier: GPL-3.0-or-later
// Random numbers of unit Amv: a 128-bit Galois shift register for the
// polynomial x^128 + x^7 + x^2 + x + 1, seeded from the machine and
// whitened with MD5.
#include <md5.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <array>
#include <ctime>
#include <fstream>
#include <functional>
#include <utility>

#include "arith/amv_internal.h"
#include "arith/amv_random_seed.h"
#include "arith/primes.h"

namespace arith::detail {

// Start constants, so that a draw before start-up still works.
uint32_t RandState[4] = {0x3CA744A8, 0xBE5239E0, 0x853EB22C, 0xC8D0BE85};
uint32_t RandCallCounter = 0;

namespace {

std::function<TPointerPosition()>& PointerSource() {
    static std::function<TPointerPosition()> Source;
    return Source;
}

// Memory figures of this machine on the eight fields of a memory status
// record of 32-bit values:
//   0 record length, always 32;
//   1 memory load: percentage of physical memory in use;
//   2 total physical memory, 3 available physical memory (free + buffers);
//   4 total page file: physical memory + swap (the commit limit),
//   5 available page file: available physical memory + free swap;
//   6 total virtual: the size of the user address space (the address-space
//     limit when one is set, 2^47 otherwise),
//   7 available virtual: that size less this process's virtual size.
// Byte figures keep their low 32 bits: on a machine of more than 4 GiB the
// low bits are the ones that change from one run to the next.
void ReadMemoryStatus(uint32_t Memory[8]) {
    Memory[0] = 32;
    struct sysinfo Info {};
    if (sysinfo(&Info) == 0) {
        const uint64_t Unit = Info.mem_unit == 0 ? 1 : Info.mem_unit;
        const uint64_t TotalPhys = uint64_t(Info.totalram) * Unit;
        const uint64_t AvailPhys = (uint64_t(Info.freeram) + Info.bufferram) * Unit;
        const uint64_t TotalSwap = uint64_t(Info.totalswap) * Unit;
        const uint64_t FreeSwap = uint64_t(Info.freeswap) * Unit;
        Memory[1] = TotalPhys == 0 || AvailPhys >= TotalPhys
                        ? 0
                        : uint32_t((TotalPhys - AvailPhys) * 100 / TotalPhys);
        Memory[2] = uint32_t(TotalPhys);
        Memory[3] = uint32_t(AvailPhys);
        Memory[4] = uint32_t(TotalPhys + TotalSwap);
        Memory[5] = uint32_t(AvailPhys + FreeSwap);
    }
    uint64_t TotalVirtual = uint64_t(1) << 47;
    struct rlimit Limit {};
    if (getrlimit(RLIMIT_AS, &Limit) == 0 && Limit.rlim_cur != RLIM_INFINITY) {
        TotalVirtual = Limit.rlim_cur;
    }
    uint64_t UsedVirtual = 0;
    std::ifstream Statm("/proc/self/statm");
    uint64_t Pages = 0;
    if (Statm >> Pages) {
        const long PageSize = sysconf(_SC_PAGESIZE);
        UsedVirtual = Pages * uint64_t(PageSize > 0 ? PageSize : 4096);
    }
    Memory[6] = uint32_t(TotalVirtual);
    Memory[7] = uint32_t(UsedVirtual < TotalVirtual ? TotalVirtual - UsedVirtual : 0);
}

void ReadUtcTime(uint16_t Time[8]) {
    timespec Now{};
    clock_gettime(CLOCK_REALTIME, &Now);
    std::tm Utc{};
    gmtime_r(&Now.tv_sec, &Utc);
    Time[0] = uint16_t(Utc.tm_year + 1900);
    Time[1] = uint16_t(Utc.tm_mon + 1);
    Time[2] = uint16_t(Utc.tm_wday);
    Time[3] = uint16_t(Utc.tm_mday);
    Time[4] = uint16_t(Utc.tm_hour);
    Time[5] = uint16_t(Utc.tm_min);
    Time[6] = uint16_t(Utc.tm_sec);
    Time[7] = uint16_t(Now.tv_nsec / 1000000);
}

uint32_t Pair(uint16_t Low, uint16_t High) {
    return uint32_t(Low) | (uint32_t(High) << 16);
}

}  // namespace

TPointerPosition CurrentPointerPosition() {
    const auto& Source = PointerSource();
    return Source ? Source() : TPointerPosition{};
}

TSeedSources RandReadSeedSources() {
    TSeedSources Sources;
    Sources.Pointer = CurrentPointerPosition();
    ReadMemoryStatus(Sources.Memory);
    ReadUtcTime(Sources.Time);
    return Sources;
}

void RandMixSeed(const TSeedSources& Sources) {
    uint32_t* S = RandState;
    S[0] += uint32_t(Sources.Pointer.X);
    S[1] += uint32_t(Sources.Pointer.Y);

    const uint32_t* M = Sources.Memory;
    S[2] += M[1] + M[2] + M[3] + M[4];
    S[3] += M[5] + M[6] + M[7];

    const uint16_t* T = Sources.Time;
    S[0] ^= Pair(T[0], T[1]);
    S[1] ^= Pair(T[2], T[3]);
    S[2] ^= Pair(T[4], T[5]);
    S[3] ^= Pair(T[6], T[7]);

    // A 128-bit addition in which S0 is the least significant word.
    ++RandCallCounter;
    uint64_t Carry = RandCallCounter;
    for (int i = 0; i < 4; ++i) {
        const uint64_t Sum = uint64_t(S[i]) + Carry;
        S[i] = uint32_t(Sum);
        Carry = Sum >> 32;
    }
}

}  // namespace arith::detail

using arith::detail::RandState;

void AmvSetPointerPositionSource(std::function<TPointerPosition()> Source) {
    arith::detail::PointerSource() = std::move(Source);
}

uint32_t RandomBits(int Count) {
    // Only Count mod 32 matters, and 0 stands for 32.
    const int n = (((Count - 1) % 32) + 32) % 32 + 1;
    uint32_t r = 0;
    uint32_t* S = RandState;
    for (int i = 0; i < n; ++i) {
        const uint32_t Out = S[0] >> 31;
        S[0] = (S[0] << 1) | (S[1] >> 31);
        S[1] = (S[1] << 1) | (S[2] >> 31);
        S[2] = (S[2] << 1) | (S[3] >> 31);
        S[3] <<= 1;
        r = (r << 1) | Out;
        if (Out != 0) {
            S[3] ^= 0x87;
        }
    }
    return r;
}

void RandResetState() {
    RandState[0] = 0x3CA744A8;
    RandState[1] = 0xBE5239E0;
    RandState[2] = 0x853EB22C;
    RandState[3] = 0xC8D0BE85;
}

void RandSeedFromSystem() {
    RandResetState();
    arith::detail::RandMixSeed(arith::detail::RandReadSeedSources());
}

void RandStir() {
    do {
        uint8_t Bytes[16];
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                Bytes[4 * i + j] = uint8_t(RandState[i] >> (8 * j));
            }
        }
        MD5_CTX Context;
        MD5Init(&Context);
        MD5Update(&Context, Bytes, sizeof Bytes);
        uint8_t Digest[MD5_DIGEST_LENGTH];
        MD5Final(Digest, &Context);
        for (int i = 0; i < 4; ++i) {
            RandState[i] = uint32_t(Digest[4 * i]) | (uint32_t(Digest[4 * i + 1]) << 8) |
                           (uint32_t(Digest[4 * i + 2]) << 16) |
                           (uint32_t(Digest[4 * i + 3]) << 24);
        }
    } while ((RandState[0] | RandState[1] | RandState[2] | RandState[3]) == 0);
}

TRandState RandGetState() {
    return {{RandState[0], RandState[1], RandState[2], RandState[3]}};
}

void RandSetState(const TRandState& State) {
    for (int i = 0; i < 4; ++i) {
        RandState[i] = State.S[i];
    }
}

void NumRandom(PNumber X, uint16_t Bits, uint8_t TopBit, uint8_t Parity) {
    if (Bits > AmvMaxBits) {
        AmvError(40, akBadArgument);
    }
    if (Bits == 0) {
        X->Count = 0;
        if (TopBit == 1 || Parity == 1) {
            AmvError(40, akBadArgument);
        }
        return;
    }
    if (Bits == 1) {
        uint32_t Bit;
        if (TopBit == 1) {
            if (Parity == 0) {
                AmvError(40, akBadArgument);
            }
            Bit = 1;
        } else if (Parity == 0) {
            Bit = 0;
        } else if (Parity == 1) {
            Bit = 1;
        } else {
            Bit = RandomBits(1);
        }
        X->Limbs[0] = Bit;
        X->Count = Bit;
        return;
    }

    // Two passes over the limbs, top limb first, with a skip of a variable
    // length between them, so that neighbouring draws share no bits.
    const int L = (Bits + 31) / 32;
    uint32_t Last = 0;
    for (int i = L - 1; i >= 0; --i) {
        Last = RandomBits(i == L - 1 ? Bits : 0);
        X->Limbs[i] = Last;
    }
    RandomBits(int(Last % 8));
    for (int i = L - 1; i >= 0; --i) {
        X->Limbs[i] ^= RandomBits(i == L - 1 ? Bits : 0);
    }

    if (Parity == 0) {
        X->Limbs[0] &= ~uint32_t(1);
    } else if (Parity == 1) {
        X->Limbs[0] |= 1;
    }
    X->Count = uint32_t(L);
    if ((TopBit & 1) != 0) {
        X->Limbs[L - 1] |= uint32_t(1) << ((Bits - 1) % 32);
    } else {
        while (X->Count > 0 && X->Limbs[X->Count - 1] == 0) {
            --X->Count;
        }
    }
}

namespace {

// The odd primes of the table from 3 to 16381.
constexpr int SievePrimeCount = 1899;

}  // namespace

void NumRandomPrime(PNumber X, uint16_t Bits) {
    if (Bits < 48) {
        AmvError(26, akBadArgument);
    }
    try {
        NumRandom(X, Bits, 1, 1);

        // The residues belong to the base B; a candidate is B + Delta and
        // Pending is what X still lacks to reach the current candidate.
        std::array<uint16_t, SievePrimeCount> Residues{};
        uint16_t Delta = 0;
        uint32_t Pending = 0;
        for (;;) {
            if (Delta == 0) {
                NumAddCard(X, Pending);
                Pending = 0;
                for (int k = 0; k < SievePrimeCount; ++k) {
                    Residues[k] = NumModWord(X, PrimeTable[k + 1]);
                }
            }
            bool Rejected = false;
            for (int k = 0; k < SievePrimeCount; ++k) {
                if ((uint32_t(Delta) + Residues[k]) % PrimeTable[k + 1] == 0) {
                    Rejected = true;
                    break;
                }
            }
            if (!Rejected) {
                NumAddCard(X, Pending);
                Pending = 0;
                if (NumStrongTest(X, 2)) {
                    return;
                }
            }
            Pending += 2;
            Delta = uint16_t(Delta + 2);
        }
    } catch (...) {
        X->Count = 0;
        throw;
    }
}
