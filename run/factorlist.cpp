// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/factorlist.h"

#include <algorithm>

// Keeps one entry per distinct value in a flat vector, in order of arrival, found by linear
// comparison. A value met again only adds to the exponent: its stored kind stays, whatever Kind
// says.
size_t TFactorList::Add(const TNumber* Value, uint32_t Exponent, TFactorKind Kind) {
    for (size_t I = 0; I < FEntries.size(); ++I) {
        if (NumCompare(&FEntries[I].Value, Value) == 0) {
            FEntries[I].Exponent += Exponent;
            return I;
        }
    }
    TFactorEntry Entry{};
    NumCopy(Value, &Entry.Value);
    Entry.Exponent = Exponent;
    Entry.Kind = Kind;
    FEntries.push_back(Entry);
    return FEntries.size() - 1;
}

void TFactorList::Remove(size_t Index) {
    FEntries.erase(FEntries.begin() + static_cast<std::ptrdiff_t>(Index));
}

std::optional<size_t> TFactorList::NextComposite() const {
    for (size_t I = 0; I < FEntries.size(); ++I) {
        if (FEntries[I].Kind == TFactorKind::Composite) {
            return I;
        }
    }
    return std::nullopt;
}

// True for an empty list too, so a complete run whose working value is 1, which adds no entry,
// still counts as complete.
bool TFactorList::AllPrime() const {
    return std::all_of(FEntries.begin(), FEntries.end(),
                       [](const TFactorEntry& E) { return E.Kind == TFactorKind::Prime; });
}

// The pointers aim into FEntries, so a later Add, Remove or Clear can leave them dangling.
std::vector<const TFactorEntry*> TFactorList::Ascending() const {
    std::vector<const TFactorEntry*> Sorted;
    for (const TFactorEntry& E : FEntries) {
        Sorted.push_back(&E);
    }
    std::sort(Sorted.begin(), Sorted.end(), [](const TFactorEntry* A, const TFactorEntry* B) {
        return NumCompare(&A->Value, &B->Value) < 0;
    });
    return Sorted;
}
