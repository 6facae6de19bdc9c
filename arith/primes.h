// SPDX-License-Identifier: GPL-3.0-or-later
// Unit Primes: every prime below 65536, ascending.
#pragma once

#include <array>
#include <cstdint>

constexpr int PrimeCount = 6542;
extern const std::array<uint16_t, PrimeCount> PrimeTable;
