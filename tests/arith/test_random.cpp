// SPDX-License-Identifier: GPL-3.0-or-later
// The random generator: register, stirring, seeding, random numbers and
// random primes, against fixed vectors and small models written here.
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <vector>

#include "arith/amv.h"
#include "arith/amv_internal.h"
#include "arith/amv_random_seed.h"
#include "tests/arith/amv_test_util.h"

using namespace arith::test;

namespace {

using u128 = unsigned __int128;

// Runs the library's generator and a 128-bit shift-register model from the same state, then
// compares both the numbers drawn and the state left behind, so a wrong count of draws fails even
// when the value happens to match. ModelRandom builds whole numbers from the model's bits, and the
// prime test takes its starting candidate from ModelRandom. The library keeps one shared register
// and one shared call counter, so a test sets the state before it draws, and checks that need
// exact figures start from the constants here.
constexpr TRandState StartState = {{0x3CA744A8, 0xBE5239E0, 0x853EB22C, 0xC8D0BE85}};

// The register as one 128-bit value: each step shifts left and feeds the
// bit that falls out back in through 0x87.
class TModelRegister {
public:
    // S[0] holds the top 32 bits and S[3] the lowest, so the first bits drawn are those of S[0].
    explicit TModelRegister(const TRandState& State)
        : FValue((u128(State.S[0]) << 96) | (u128(State.S[1]) << 64) | (u128(State.S[2]) << 32) |
                 State.S[3]) {}

    uint32_t Bits(int Count) {
        // Multiples of 32, zero included, leave 0 here and become 32: 64 draws 32 bits, while 70
        // draws 6.
        int n = Count % 32;
        if (n <= 0) {
            n += 32;
        }
        uint32_t r = 0;
        for (int i = 0; i < n; ++i) {
            // The top bit has to be read before the shift, which drops it from the 128-bit value.
            const bool Out = (FValue >> 127) != 0;
            FValue <<= 1;
            if (Out) {
                FValue ^= 0x87;
            }
            // The first bit out ends up as the highest of the n bits, and the bits above n stay
            // zero.
            r = (r << 1) | (Out ? 1 : 0);
        }
        return r;
    }

    TRandState State() const {
        return {{uint32_t(FValue >> 96), uint32_t(FValue >> 64), uint32_t(FValue >> 32),
                 uint32_t(FValue)}};
    }

private:
    u128 FValue;
};

// Limbs that NumRandom must produce from the model's stream (Bits >= 2).
std::vector<uint32_t> ModelRandom(TModelRegister& Register, int Bits, int TopBit, int Parity) {
    // Rounded up, so the top limb takes what is left over: 90 bits need 3 limbs, the top one
    // drawing 90 - 64 = 26 bits, and 64 bits need 2 limbs of 32.
    const int L = (Bits + 31) / 32;
    std::vector<uint32_t> Limbs(L);
    uint32_t Last = 0;
    for (int i = L - 1; i >= 0; --i) {
        Last = Register.Bits(i == L - 1 ? Bits - 32 * (L - 1) : 32);
        Limbs[i] = Last;
    }
    // Bits thrown away between the two passes. Last is now limb 0 of the first pass, the loop
    // having ended there, and its low three bits set the length: 5 skips 5 bits, 0 skips 32.
    Register.Bits(Last % 8 == 0 ? 32 : int(Last % 8));
    for (int i = L - 1; i >= 0; --i) {
        Limbs[i] ^= Register.Bits(i == L - 1 ? Bits - 32 * (L - 1) : 32);
    }
    // Parity 0 makes the number even and 1 makes it odd; another value, such as 2, leaves the
    // drawn bit.
    if (Parity == 0) {
        Limbs[0] &= ~1u;
    } else if (Parity == 1) {
        Limbs[0] |= 1u;
    }
    // Only the low bit of TopBit counts, so 3 acts as 1 and 2 as 0. For 90 bits the forced bit is
    // bit 25 of limb 2.
    if (TopBit & 1) {
        Limbs[L - 1] |= 1u << ((Bits - 1) % 32);
    } else {
        // Without a forced top bit the high limbs may come out zero. They are dropped to match the
        // library's Count, and a zero value leaves no limbs.
        while (!Limbs.empty() && Limbs.back() == 0) {
            Limbs.pop_back();
        }
    }
    return Limbs;
}

// Takes exactly Count limbs, lowest first, so a comparison also fails on a surplus zero limb at
// the top.
std::vector<uint32_t> LimbsOf(const TNumber* X) {
    return std::vector<uint32_t>(X->Limbs, X->Limbs + X->Count);
}

std::vector<uint32_t> StateWords(const TRandState& State) {
    return {State.S[0], State.S[1], State.S[2], State.S[3]};
}

// States spread over the register from a fixed seed.
TRandState SomeState(unsigned Index) {
    // The same Index gives the same state on each run, so the state number in a failure trace is
    // enough to reproduce it.
    TMpzRandom Random(1000 + Index);
    TRandState State{};
    for (auto& Word : State.S) {
        Word = uint32_t(Random.Below(1ul << 32));
    }
    return State;
}

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { AmvInit(); }
};

// ---------------------------------------------------------------------------
// Register

TEST_F(RandomTest, TopBitFeedsBackThroughTheLowWord) {
    // The bit that falls out is both the result, 1, and the feedback: the shifted register is zero
    // and becomes 0x87.
    RandSetState({{0x80000000u, 0, 0, 0}});
    EXPECT_EQ(RandomBits(1), 1u);
    EXPECT_EQ(StateWords(RandGetState()), (std::vector<uint32_t>{0, 0, 0, 0x87}));
}

TEST_F(RandomTest, FirstDrawsFromTheStartConstants) {
    // The first 96 bits are the top three state words read out as they
    // stand; the fourth word has already met the feedback.
    RandResetState();
    EXPECT_EQ(RandomBits(0), 0x3CA744A8u);
    EXPECT_EQ(RandomBits(0), 0xBE5239E0u);
    EXPECT_EQ(RandomBits(0), 0x853EB22Cu);
    // The first eight bits out, 0x3C, went back in at bit 7 and leave 121 steps later, at the end
    // of this word: 0x85 ^ 0x1E = 0x9B.
    EXPECT_EQ(RandomBits(0), 0xC8D0BE9Bu);
    EXPECT_EQ(StateWords(RandGetState()),
              (std::vector<uint32_t>{0xE4D68B04, 0x12A25DE1, 0x04E008A2, 0x126C7441}));
}

TEST_F(RandomTest, CountIsTakenModulo32WithZeroMeaning32) {
    struct Case {
        int Count;
        int Bits;
    };
    const Case Cases[] = {{0, 32}, {1, 1}, {5, 5}, {31, 31}, {32, 32}, {33, 1}, {64, 32}, {70, 6}};
    for (unsigned s = 0; s < 4; ++s) {
        for (const Case& c : Cases) {
            SCOPED_TRACE(testing::Message() << "state " << s << ", count " << c.Count);
            const TRandState Start = SomeState(s);
            TModelRegister Model(Start);
            RandSetState(Start);
            const uint32_t Got = RandomBits(c.Count);
            EXPECT_EQ(Got, Model.Bits(c.Bits));
            EXPECT_EQ(StateWords(RandGetState()), StateWords(Model.State()));
            // A right shift by 32 would be undefined for a 32-bit value, so full-width draws are
            // left out.
            if (c.Bits < 32) {
                EXPECT_EQ(Got >> c.Bits, 0u);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Stirring and seeding

TEST_F(RandomTest, StirReplacesTheStateByItsDigest) {
    // Digests of the 16 state bytes, each word little-endian.
    RandResetState();
    RandStir();
    EXPECT_EQ(StateWords(RandGetState()),
              (std::vector<uint32_t>{0x591E61FF, 0x196E2D2E, 0xAC811E86, 0x2BE5FCF6}));

    // An all-zero state is not left as it is.
    RandSetState({{0, 0, 0, 0}});
    // Shifting alone would never leave zero, since no set bit falls out to be fed back.
    RandStir();
    EXPECT_EQ(StateWords(RandGetState()),
              (std::vector<uint32_t>{0x3613E74A, 0xBFF94BE4, 0x2E75D279, 0xA5184823}));
}

TEST_F(RandomTest, SeedMixesPointerMemoryTimeAndCounter) {
    arith::detail::TSeedSources Sources;
    Sources.Pointer = {100, -5};
    const uint32_t Memory[8] = {32,         40,         0x80000000, 0x40000000,
                                0xC0000000, 0x50000000, 0xFFFF0000, 0x12345678};
    const uint16_t Time[8] = {2026, 12, 2, 22, 10, 15, 42, 789};
    std::copy(std::begin(Memory), std::end(Memory), Sources.Memory);
    std::copy(std::begin(Time), std::end(Time), Sources.Time);

    RandResetState();
    // The counter is raised before it is used, so 7 goes into the sum. First word: 0x3CA744A8 +
    // 100 = 0x3CA7450C, XOR 0x000C07EA (month 12, year 2026) = 0x3CAB42E6, plus 7 = 0x3CAB42ED.
    arith::detail::RandCallCounter = 6;
    arith::detail::RandMixSeed(Sources);
    EXPECT_EQ(arith::detail::RandCallCounter, 7u);
    EXPECT_EQ(StateWords(RandGetState()),
              (std::vector<uint32_t>{0x3CAB42ED, 0xBE4439D9, 0x0531B25E, 0x281114D7}));
}

TEST_F(RandomTest, CounterCarryRunsFromFirstWordUpward) {
    arith::detail::TSeedSources Sources;
    Sources.Memory[0] = 32;  // the record length is not part of the sums
    RandSetState({{0xFFFFFFFF, 0xFFFFFFFF, 5, 0}});
    // Mixing raises this to 1, which wraps the first word to 0; the carry wraps the second to 0
    // and stops in the third, 5 + 1 = 6.
    arith::detail::RandCallCounter = 0;
    arith::detail::RandMixSeed(Sources);
    EXPECT_EQ(StateWords(RandGetState()), (std::vector<uint32_t>{0, 0, 6, 0}));
}

TEST_F(RandomTest, SeedSourcesReadTheMachine) {
    AmvSetPointerPositionSource([] { return TPointerPosition{321, 654}; });
    const std::time_t Before = std::time(nullptr);
    const arith::detail::TSeedSources Sources = arith::detail::RandReadSeedSources();
    // Removed before the checks, so that later tests don't inherit this position; the reading at
    // the end expects 0, 0 without a source.
    AmvSetPointerPositionSource(nullptr);

    EXPECT_EQ(Sources.Pointer.X, 321);
    EXPECT_EQ(Sources.Pointer.Y, 654);
    EXPECT_EQ(Sources.Memory[0], 32u);
    EXPECT_LE(Sources.Memory[1], 100u);
    EXPECT_NE(Sources.Memory[2], 0u);

    std::tm Utc{};
    gmtime_r(&Before, &Utc);
    // Time holds year, month, weekday, day, hour, minute, second and millisecond, in UTC. The
    // month counts from 1, unlike tm_mon, and a second of 60 allows for a leap second.
    EXPECT_EQ(Sources.Time[0], Utc.tm_year + 1900);
    EXPECT_GE(Sources.Time[1], 1);
    EXPECT_LE(Sources.Time[1], 12);
    EXPECT_LE(Sources.Time[2], 6);
    EXPECT_GE(Sources.Time[3], 1);
    EXPECT_LE(Sources.Time[3], 31);
    EXPECT_LE(Sources.Time[4], 23);
    EXPECT_LE(Sources.Time[5], 59);
    EXPECT_LE(Sources.Time[6], 60);
    EXPECT_LE(Sources.Time[7], 999);

    const arith::detail::TSeedSources Unset = arith::detail::RandReadSeedSources();
    EXPECT_EQ(Unset.Pointer.X, 0);
    EXPECT_EQ(Unset.Pointer.Y, 0);
}

// The first two words of a seeding hold only the pointer, the date and the
// call counter, which the test controls or reads: each seeding starts again
// from the start constants, whatever the state was, and two seedings in a
// row differ by the counter's step.
TEST_F(RandomTest, SeedingStartsFromTheStartConstantsAndCountsItsCalls) {
    AmvSetPointerPositionSource([] { return TPointerPosition{5, 9}; });
    const auto Date = [] {
        const std::time_t Now = std::time(nullptr);
        std::tm Utc{};
        gmtime_r(&Now, &Utc);
        // Packed as the seeding does it: the year with the month in the upper half, then the
        // weekday with the day of the month.
        return std::vector<uint32_t>{
            uint32_t(Utc.tm_year + 1900) | (uint32_t(Utc.tm_mon + 1) << 16),
            uint32_t(Utc.tm_wday) | (uint32_t(Utc.tm_mday) << 16)};
    };
    std::vector<uint32_t> Before;
    std::vector<uint32_t> First;
    std::vector<uint32_t> Second;
    uint32_t Counter = 0;
    // A change of day between the readings spoils one attempt, never two.
    for (int Attempt = 0; Attempt < 2; ++Attempt) {
        Before = Date();
        // Read again on each attempt, because a spoiled attempt has already moved the counter by
        // two.
        Counter = arith::detail::RandCallCounter;
        RandSetState({{1, 2, 3, 4}});
        RandSeedFromSystem();
        First = StateWords(RandGetState());
        RandSetState({{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}});
        RandSeedFromSystem();
        Second = StateWords(RandGetState());
        // An unchanged date on both sides means that both seedings used the date in Before.
        if (Date() == Before) {
            break;
        }
    }
    AmvSetPointerPositionSource(nullptr);

    // The order matters: the pointer is added first, the date XORed in next, and the raised
    // counter added last.
    EXPECT_EQ(First[0], ((StartState.S[0] + 5) ^ Before[0]) + Counter + 1);
    EXPECT_EQ(First[1], (StartState.S[1] + 9) ^ Before[1]);
    EXPECT_EQ(Second[0], First[0] + 1);
    EXPECT_EQ(Second[1], First[1]);
    EXPECT_EQ(arith::detail::RandCallCounter, Counter + 2);
}

// ---------------------------------------------------------------------------
// NumRandom

TEST_F(RandomTest, NumRandomFromTheStartConstants) {
    TNumberHolder X;
    RandResetState();
    // With TopBit 2 the top bit is not forced, and here bit 25 of the top limb is clear; Parity 1
    // gives the odd low limb.
    NumRandom(X, 90, 2, 1);
    EXPECT_EQ(LimbsOf(X), (std::vector<uint32_t>{0x5C04B4C9, 0x12B862C2, 0x014CD07A}));
    EXPECT_EQ(StateWords(RandGetState()),
              (std::vector<uint32_t>{0x8A2126C7, 0x431D5643, 0x3152C416, 0x1256EA00}));

    RandResetState();
    NumRandom(X, 64, 1, 0);
    EXPECT_EQ(LimbsOf(X), (std::vector<uint32_t>{0x5A84B2E4, 0xF477FA33}));
}

TEST_F(RandomTest, NumRandomFollowsTheTwoPassDraw) {
    struct Case {
        int Bits, TopBit, Parity;
    };
    const Case Cases[] = {{2, 0, 2},   {2, 1, 1},   {31, 0, 0},  {32, 1, 2},
                          {33, 0, 0},  {33, 0, 1},  {64, 1, 0},  {90, 2, 1},
                          {90, 1, 2},  {95, 0, 2},  {320, 1, 1}, {639, 0, 2},
                          {640, 1, 2}, {640, 3, 0}, {65, 0, 2},  {96, 0, 0}};
    TNumberHolder X;
    for (const Case& c : Cases) {
        for (unsigned s = 0; s < 16; ++s) {
            SCOPED_TRACE(testing::Message() << "bits " << c.Bits << ", top " << c.TopBit
                                            << ", parity " << c.Parity << ", state " << s);
            const TRandState Start = SomeState(s);
            TModelRegister Model(Start);
            // The model goes first, on its own copy of the state, and its final register then
            // shows how many bits the library should have used.
            const std::vector<uint32_t> Expected = ModelRandom(Model, c.Bits, c.TopBit, c.Parity);
            NumSetOnes(X, 640);  // the old value must not show through
            RandSetState(Start);
            NumRandom(X, uint16_t(c.Bits), uint8_t(c.TopBit), uint8_t(c.Parity));
            EXPECT_EQ(LimbsOf(X), Expected);
            EXPECT_EQ(StateWords(RandGetState()), StateWords(Model.State()));
        }
    }
}

TEST_F(RandomTest, NumRandomOfZeroAndOneBit) {
    struct Case {
        int Bits, TopBit, Parity;
        // The other values are fixed results. With one bit, a forced top bit and even parity
        // contradict each other, hence the error.
        int Value;  // -1: error 40-4, 2: one drawn bit
    };
    const Case Cases[] = {
        {0, 0, 0, 0},  {0, 0, 2, 0}, {0, 1, 0, -1},   {0, 0, 1, -1},     {0, 1, 2, -1},
        {1, 1, 0, -1}, {1, 1, 1, 1}, {1, 1, 2, 1},    {1, 0, 0, 0},      {1, 0, 1, 1},
        {1, 2, 0, 0},  {1, 0, 2, 2}, {641, 0, 0, -1}, {65535, 1, 1, -1},
    };
    TNumberHolder X;
    for (const Case& c : Cases) {
        for (unsigned s = 0; s < 4; ++s) {
            SCOPED_TRACE(testing::Message() << "bits " << c.Bits << ", top " << c.TopBit
                                            << ", parity " << c.Parity << ", state " << s);
            const TRandState Start = SomeState(s);
            TModelRegister Model(Start);
            NumSetOnes(X, 100);
            RandSetState(Start);
            if (c.Value < 0) {
                try {
                    NumRandom(X, uint16_t(c.Bits), uint8_t(c.TopBit), uint8_t(c.Parity));
                    ADD_FAILURE() << "no error";
                } catch (const EAmv& E) {
                    EXPECT_EQ(E.Code, 40);
                    EXPECT_EQ(E.Kind, 4);
                }
                continue;
            }
            NumRandom(X, uint16_t(c.Bits), uint8_t(c.TopBit), uint8_t(c.Parity));
            const uint32_t Expected = c.Value == 2 ? Model.Bits(1) : uint32_t(c.Value);
            EXPECT_EQ(LimbsOf(X),
                      Expected == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{Expected});
            // The model moves only in the one-drawn-bit case, so a fixed result must leave the
            // register untouched.
            EXPECT_EQ(StateWords(RandGetState()), StateWords(Model.State()));
        }
    }
}

// ---------------------------------------------------------------------------
// NumRandomPrime

// Base-2 strong probable-prime test.
bool StrongProbablePrime2(const TMpz& N) {
    TMpz d, x, Nm1;
    return MpzStrongTest(N, 2, d, x, Nm1);
}

// Starts at 3, as its callers pass odd numbers. A prime within the range would be reported as its
// own factor, which candidates of 48 bits or more cannot meet.
std::optional<unsigned long> SmallFactorUpTo16381(const TMpz& N) {
    TMpz p(3);
    while (mpz_cmp_ui(p, 16381) <= 0) {
        if (mpz_divisible_p(N, p)) {
            return mpz_get_ui(p);
        }
        mpz_nextprime(p, p);
    }
    return std::nullopt;
}

TEST_F(RandomTest, RandomPrimeIsTheFirstSurvivorAboveTheDraw) {
    const int Sizes[] = {48, 49, 64, 96, 128, 200, 256, 320};
    TNumberHolder X;
    for (int Bits : Sizes) {
        for (unsigned s = 0; s < 3; ++s) {
            SCOPED_TRACE(testing::Message() << "bits " << Bits << ", state " << s);
            const TRandState Start = SomeState(s);
            TModelRegister Model(Start);
            TNumber Draw{};
            const std::vector<uint32_t> Limbs = ModelRandom(Model, Bits, 1, 1);
            Draw.Count = uint32_t(Limbs.size());
            std::copy(Limbs.begin(), Limbs.end(), Draw.Limbs);
            TMpz Expected(&Draw);
            // Steps by 2 from an odd draw, so each candidate stays odd and none is passed over.
            while (SmallFactorUpTo16381(Expected) || !StrongProbablePrime2(Expected)) {
                mpz_add_ui(Expected, Expected, 2);
            }

            RandSetState(Start);
            NumRandomPrime(X, uint16_t(Bits));
            const TMpz Got(X);
            EXPECT_EQ(Got.str(), Expected.str());
            const size_t Length = mpz_sizeinbase(Got, 2);
            // Stepping upward from a draw close to 2^Bits can cross it, which makes the prime one
            // bit longer.
            EXPECT_TRUE(Length == size_t(Bits) || Length == size_t(Bits) + 1) << Length;
            EXPECT_TRUE(mpz_odd_p(Got));
            EXPECT_FALSE(SmallFactorUpTo16381(Got).has_value());
            EXPECT_GT(mpz_probab_prime_p(Got, 30), 0);
        }
    }
}

TEST_F(RandomTest, RandomPrimeRefusesBadSizes) {
    TNumberHolder X;
    NumSetWord(1234, X);
    try {
        NumRandomPrime(X, 47);
        ADD_FAILURE() << "no error for 47 bits";
    } catch (const EAmv& E) {
        EXPECT_EQ(E.Code, 26);
        EXPECT_EQ(E.Kind, 4);
    }
    // A size that is too small is refused before X is touched, whereas the refusal of 641 bits
    // below leaves X at zero.
    EXPECT_EQ(NumCompareWord(X, 1234), 0);

    try {
        NumRandomPrime(X, 641);
        ADD_FAILURE() << "no error for 641 bits";
    } catch (const EAmv& E) {
        EXPECT_EQ(E.Code, 40);
        EXPECT_EQ(E.Kind, 4);
    }
    EXPECT_TRUE(NumIsZero(X));
}

}  // namespace
