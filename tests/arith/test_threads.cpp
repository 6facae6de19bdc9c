// SPDX-License-Identifier: GPL-3.0-or-later
// The operations keep their temporaries to themselves: the same operations
// run side by side on several threads give, every time, what they give on
// one. Where an operation has a record path beside the fixed-size one, the
// operands take it (an even modulus, numbers of more than 320 bits).
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "arith/amv.h"
#include "tests/arith/amv_test_util.h"

using namespace arith::test;

namespace {

// 2^400 + 1027, beyond the fixed-size arithmetic's 320 bits, and an even
// modulus of 10^95, which it does not take.
const char* const Big =
    "2582249878086908589655919172003011874329705792829223512830659356540647622016841194629645353280"
    "137831435903171972747494403";
const char* const Modulus =
    "1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "00";
const char* const Prime = "170141183460469231731687303715884105727";  // 2^127 - 1

// One operation on fixed operands, its result as text.
using TTask = std::function<std::string()>;

std::string Text(const TNumber* X) {
    std::string S;
    NumToStr(X, 0, S);
    return S;
}

std::vector<TTask> Tasks() {
    return {
        [] {
            TNum X(Big), M(Modulus);
            NumMod(X, M);
            return Text(X);
        },
        [] {
            TNum X(Big), Y(Prime);
            const bool Exact = NumDiv(X, Y);
            return Text(X).append(Exact ? " exact" : " not exact");
        },
        [] {
            TNum X(Prime), Y(Big);
            NumSubFrom(X, Y);
            return Text(X);
        },
        [] {
            TNum X("3"), E(Prime), M(Modulus);
            NumPowMod(X, E, M);
            return Text(X);
        },
        [] {
            TNum X("7"), M(Modulus);
            NumPowModWord(X, 65535, M);
            return Text(X);
        },
        [] {
            TNum X("12345678901234567");
            NumPowWord(X, 10);
            return Text(X);
        },
        [] {
            TNum N(Prime);
            NumMul(N, N);
            NumAddWord(N, 2);  // 254 bits
            return std::string{NumStrongTest(N, 2) ? 'p' : 'c', NumStrongTest(N, 3) ? 'p' : 'c'};
        },
        [] {
            TNum X(Big), Y(Modulus);
            NumGcd(X, Y);
            return Text(X);
        },
        [] {
            TNum A(Big), N(Prime);
            return std::to_string(NumJacobi(A, N));
        },
        [] {
            TNum X(Big);
            NumSqrt(X);
            return Text(X);
        },
        [] {
            TNum A("10"), P("1000000000000000000000000000529");  // a prime of 1 mod 8
            NumSqrtMod(A, P);
            return Text(A);
        },
        [] {
            TNum X;
            NumFromStr(std::string(Big) + "7", X);
            std::string S;
            NumToStr(X, 3, S);
            return S.append(" ").append(std::to_string(NumDigitCount(X)));
        },
    };
}

TEST(ArithThreadsTest, OperationsSideBySideGiveWhatTheyGiveAlone) {
    const std::vector<TTask> All = Tasks();
    std::vector<std::string> Alone;
    for (const TTask& Task : All) {
        Alone.push_back(Task());
    }
    constexpr unsigned Threads = 6;
    constexpr unsigned Rounds = 40;
    std::atomic<unsigned> Mismatches{0};
    std::atomic<bool> Go{false};
    {
        std::vector<std::jthread> Workers;
        for (unsigned t = 0; t < Threads; ++t) {
            Workers.emplace_back([&, t] {
                while (!Go.load()) {
                    std::this_thread::yield();
                }
                // Each thread takes the operations in an order of its own.
                for (unsigned r = 0; r < Rounds; ++r) {
                    for (size_t k = 0; k < All.size(); ++k) {
                        const size_t i = (k * (2 * t + 1) + r) % All.size();
                        // A temporary that another thread changed shows as
                        // a wrong result or a failure.
                        try {
                            if (All[i]() != Alone[i]) {
                                ++Mismatches;
                            }
                        } catch (const EAmv&) {
                            ++Mismatches;
                        }
                    }
                }
            });
        }
        Go = true;
    }
    EXPECT_EQ(Mismatches.load(), 0u);
}

}  // namespace
