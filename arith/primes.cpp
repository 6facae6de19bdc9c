// SPDX-License-Identifier: GPL-3.0-or-later
#include "arith/primes.h"

namespace {

// Sieve of Eratosthenes run by the compiler, so that the table is constant
// data of the program.
constexpr std::array<uint16_t, PrimeCount> BuildPrimeTable() {
    constexpr int Limit = 65536;
    std::array<bool, Limit> composite{};
    std::array<uint16_t, PrimeCount> table{};
    int count = 0;
    for (int n = 2; n < Limit; ++n) {
        if (composite[n]) {
            continue;
        }
        table[count++] = static_cast<uint16_t>(n);
        for (long m = static_cast<long>(n) * n; m < Limit; m += n) {
            composite[m] = true;
        }
    }
    return table;
}

}  // namespace

constexpr std::array<uint16_t, PrimeCount> PrimeTableData = BuildPrimeTable();
const std::array<uint16_t, PrimeCount> PrimeTable = PrimeTableData;

static_assert(PrimeTableData[0] == 2 && PrimeTableData[1] == 3 && PrimeTableData[4] == 11);
static_assert(PrimeTableData[9] == 29 && PrimeTableData[19] == 71 && PrimeTableData[49] == 229);
static_assert(PrimeTableData[1899] == 16381 && PrimeTableData[PrimeCount - 1] == 65521);
