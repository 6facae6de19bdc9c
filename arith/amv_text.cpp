// SPDX-License-Identifier: GPL-3.0-or-later
// Decimal text: parsing, formatting and digit counts.
//
// Both directions go through groups of nine digits (base 10^9), each
// operation with its own groups and its own number on the limb side.
#include <string>

#include "arith/amv.h"

namespace {

// The largest power of ten that fits in 32 bits.
constexpr uint32_t GroupBase = 1000000000u;
// The longest stored value, 20 limbs or 640 bits, has 193 digits. Some numbers of 193 digits are
// still too large, so NumFromStr also checks the limb count after conversion.
constexpr size_t MaxDigits = 193;

// Groups of nine digits: Group[0] is the count, Group[1 ..] the groups,
// least significant first; 193 digits take 22 of them.
struct TGroups {
    uint32_t Group[24];
};

// G := X in base 10^9; X is left zero.
void LimbsToGroups(TNumber& X, TGroups& G) {
    uint32_t Groups = 0;
    while (X.Count != 0) {
        // Each division takes off the lowest nine digits as its remainder: 1234567890 gives
        // 234567890, then 1. The last remainder is not zero, so the top group has no empty value.
        G.Group[++Groups] = NumDivCard(&X, GroupBase);
    }
    G.Group[0] = Groups;
}

// X := G; G is left zero. X may take 21 limbs, one past the stored values,
// which the caller refuses.
void GroupsToLimbs(TGroups& G, TNumber& X) {
    uint32_t* Buf = G.Group;
    uint32_t Groups = Buf[0];
    uint32_t Limbs = 0;
    while (Groups != 0) {
        uint64_t r = Buf[Groups];
        Buf[Groups] = 0;
        // One pass divides the whole number by 2^32, from the top group down, and leaves the
        // remainder in r as the next limb. Since r < 2^32, each quotient stays below 10^9 and is
        // again a valid group. For 4294967301 the groups 4 and 294967301 give limb 5 and quotient
        // 1, which the next pass turns into limb 1.
        for (uint32_t i = Groups - 1; i >= 1; --i) {
            const uint64_t t = r * GroupBase + Buf[i];
            Buf[i] = static_cast<uint32_t>(t >> 32);
            r = t & 0xFFFFFFFFu;
        }
        X.Limbs[Limbs++] = static_cast<uint32_t>(r);
        while (Groups != 0 && Buf[Groups] == 0) {
            --Groups;
        }
    }
    Buf[0] = 0;
    while (Limbs > 0 && X.Limbs[Limbs - 1] == 0) {
        --Limbs;
    }
    X.Count = Limbs;
}

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx, so a
// two-byte letter counts once.
size_t CharacterCount(const std::string& S) {
    size_t n = 0;
    for (const char c : S) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++n;
        }
    }
    return n;
}

// Writes from the right and pads with zeros: 42 in width 9 gives 000000042. Width must not exceed
// the 9 places of Buf.
void AppendDigits(std::string& S, uint32_t Value, int Width) {
    char Buf[9];
    for (int i = Width - 1; i >= 0; --i) {
        Buf[i] = static_cast<char>('0' + Value % 10);
        Value /= 10;
    }
    S.append(Buf, Width);
}

int DigitsOf(uint32_t Value) {
    int n = 1;
    while (Value >= 10) {
        Value /= 10;
        ++n;
    }
    return n;
}

}  // namespace

void NumFromStr(const std::string& S, PNumber X) {
    // Characters never outnumber bytes, so they are counted only when the byte length is over the
    // limit.
    if (S.size() > AmvMaxTextLength && CharacterCount(S) > AmvMaxTextLength) {
        AmvError(50, akOverflow);
    }
    std::string Digits;
    Digits.reserve(S.size());
    for (const char c : S) {
        if (c != ' ') {
            Digits.push_back(c);
        }
    }
    size_t First = 0;
    while (First < Digits.size() && Digits[First] == '0') {
        ++First;
    }
    for (size_t i = First; i < Digits.size(); ++i) {
        if (Digits[i] < '0' || Digits[i] > '9') {
            AmvError(50, akBadCharacter);
        }
    }
    // An empty text, or one of spaces and zeros alone, is accepted as zero.
    const size_t Count = Digits.size() - First;
    if (Count == 0) {
        X->Count = 0;
        return;
    }
    if (Count > MaxDigits) {
        AmvError(50, akOverflow);
    }
    const uint32_t Groups = static_cast<uint32_t>((Count + 8) / 9);
    TGroups G;
    size_t End = Digits.size();
    for (uint32_t g = 1; g <= Groups; ++g) {
        // Groups are cut from the right end, so only the top one may be short. Comparing with
        // First + 9 keeps the subtraction from running past the first significant digit.
        const size_t Begin = End >= First + 9 ? End - 9 : First;
        uint32_t Value = 0;
        for (size_t i = Begin; i < End; ++i) {
            Value = Value * 10 + static_cast<uint32_t>(Digits[i] - '0');
        }
        G.Group[g] = Value;
        End = Begin;
    }
    G.Group[0] = Groups;
    TNumber Value;
    GroupsToLimbs(G, Value);
    if (Value.Count > AmvMaxLimbs) {
        AmvError(50, akOverflow);
    }
    // X is written only after every check, so a refused text leaves its old value in place.
    NumCopy(&Value, X);
}

void NumToStr(const TNumber* X, uint8_t Mode, std::string& S) {
    if (Mode != 0 && Mode != 3 && Mode != 9) {
        AmvError(34, akBadArgument);
    }
    if (X->Count == 0) {
        S = Mode == 9 ? "000000000" : "0";
        return;
    }
    // LimbsToGroups consumes its argument, hence the copy.
    TNumber Value;
    NumCopy(X, &Value);
    TGroups G;
    LimbsToGroups(Value, G);
    const uint32_t* Buf = G.Group;
    const uint32_t Groups = Buf[0];
    std::string Text;
    if (Mode == 9) {
        Text.reserve(10 * Groups);
        for (uint32_t g = Groups; g >= 1; --g) {
            AppendDigits(Text, Buf[g], 9);
            if (g > 1) {
                Text.push_back(' ');
            }
        }
    } else {
        std::string Plain;
        Plain.reserve(9 * Groups);
        const uint32_t Top = Buf[Groups];
        AppendDigits(Plain, Top, DigitsOf(Top));
        for (uint32_t g = Groups - 1; g >= 1; --g) {
            AppendDigits(Plain, Buf[g], 9);
        }
        if (Mode == 0) {
            Text = std::move(Plain);
        } else {
            Text.reserve(Plain.size() + Plain.size() / 3);
            // The first block takes the odd digits: 1234567 becomes 1 234 567. A length divisible
            // by 3 gets a full block of 3, which avoids a leading space.
            const size_t Lead = Plain.size() % 3 == 0 ? 3 : Plain.size() % 3;
            Text.append(Plain, 0, Lead);
            for (size_t i = Lead; i < Plain.size(); i += 3) {
                Text.push_back(' ');
                Text.append(Plain, i, 3);
            }
        }
    }
    S = std::move(Text);
}

int NumDigitCount(const TNumber* X) {
    // Zero counts as no digits, although NumToStr writes it as 0.
    if (X->Count == 0) {
        return 0;
    }
    TNumber Value;
    NumCopy(X, &Value);
    TGroups G;
    LimbsToGroups(Value, G);
    const uint32_t Groups = G.Group[0];
    return 9 * static_cast<int>(Groups - 1) + DigitsOf(G.Group[Groups]);
}
