// SPDX-License-Identifier: GPL-3.0-or-later
// A 64-bit FNV-1a digest of a sequence of values, each taken as 8 bytes,
// least significant first: what the tests pin of long runs of figures.
#pragma once

#include <cstdint>

class TDigest {
public:
    void Add(uint64_t Value) {
        for (int i = 0; i < 8; ++i) {
            FHash = (FHash ^ ((Value >> (8 * i)) & 0xFF)) * 1099511628211ull;
        }
    }
    uint64_t Value() const { return FHash; }

private:
    uint64_t FHash = 1469598103934665603ull;
};
