// SPDX-License-Identifier: GPL-3.0-or-later
// The factors of a value as a complete factorisation finds them: distinct
// values with their exponents, each prime (or a strong probable prime),
// composite and still to split, or composite and left unsplit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "arith/amv.h"

enum class TFactorKind : uint8_t {
    Prime,      // prime, or a strong probable prime to the bases in use
    Composite,  // composite, still to split
    Unsplit,    // composite, and no method split it
};

struct TFactorEntry {
    TNumber Value;
    uint32_t Exponent;
    TFactorKind Kind;
};

class TFactorList {
public:
    // Value^Exponent joins the list: its exponent is added to the entry of
    // the same value, or it becomes a new entry of the given kind, after the
    // others. Returns the entry's index.
    size_t Add(const TNumber* Value, uint32_t Exponent, TFactorKind Kind);
    // Takes out an entry; those after it move up by one.
    void Remove(size_t Index);
    void Clear() { FEntries.clear(); }

    const std::vector<TFactorEntry>& Entries() const { return FEntries; }
    const TFactorEntry& operator[](size_t Index) const { return FEntries[Index]; }
    void SetKind(size_t Index, TFactorKind Kind) { FEntries[Index].Kind = Kind; }
    size_t Size() const { return FEntries.size(); }

    // The first entry still to split, in the order the entries came.
    std::optional<size_t> NextComposite() const;
    // True when every entry is prime.
    bool AllPrime() const;
    // The entries in increasing order of their values.
    std::vector<const TFactorEntry*> Ascending() const;

private:
    std::vector<TFactorEntry> FEntries;
};
