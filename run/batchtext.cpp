// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/batchtext.h"

#include <cstdint>

#include "arith/amv.h"
#include "run/factorizationrun.h"

namespace {

constexpr size_t QuotedWhole = 64;  // bytes of a text shown whole
constexpr size_t QuotedEnd = 24;    // bytes of each end shown of a longer one

bool IsUtf8Continuation(char C) {
    return (static_cast<unsigned char>(C) & 0xC0) == 0x80;
}

bool IsBlank(char C) {
    return C == ' ' || C == '\t' || C == '\r';
}

// The character of the well-formed UTF-8 sequence at Text[At] and its
// length in bytes; a length of 0 when the bytes there are not one.
struct TCharacter {
    uint32_t Code = 0;
    size_t Length = 0;
};

TCharacter DecodeAt(const std::string& Text, size_t At) {
    const auto Byte = [&Text](size_t i) { return static_cast<unsigned char>(Text[i]); };
    const unsigned char Lead = Byte(At);
    size_t Length = 0;
    uint32_t Code = 0;
    uint32_t Least = 0;  // below this, a longer form than needed
    if ((Lead & 0xE0) == 0xC0) {
        Length = 2, Code = Lead & 0x1Fu, Least = 0x80;
    } else if ((Lead & 0xF0) == 0xE0) {
        Length = 3, Code = Lead & 0x0Fu, Least = 0x800;
    } else if ((Lead & 0xF8) == 0xF0) {
        Length = 4, Code = Lead & 0x07u, Least = 0x10000;
    } else {
        return {};
    }
    if (At + Length > Text.size()) {
        return {};
    }
    for (size_t i = 1; i < Length; ++i) {
        if (!IsUtf8Continuation(Text[At + i])) {
            return {};
        }
        Code = (Code << 6) | (Byte(At + i) & 0x3Fu);
    }
    if (Code < Least || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) {
        return {};
    }
    return {Code, Length};
}

// Characters that a terminal takes as commands or that reorder the text
// around them.
bool DrivesTheTerminal(uint32_t Code) {
    return (Code >= 0x80 && Code <= 0x9F)          // C1 controls (U+009B: CSI)
           || (Code >= 0x202A && Code <= 0x202E)   // embeddings and overrides
           || (Code >= 0x2066 && Code <= 0x2069);  // isolates
}

void AppendHex(std::string& Shown, const char* Prefix, uint32_t Value, int Digits) {
    const char* Hex = "0123456789ABCDEF";
    Shown.append(Prefix);
    for (int Shift = 4 * (Digits - 1); Shift >= 0; Shift -= 4) {
        Shown.push_back(Hex[(Value >> Shift) & 15]);
    }
}

// What could drive the terminal shown as escapes, so that a message stays
// on its line and shows what it says.
std::string Visible(const std::string& Text) {
    std::string Shown;
    for (size_t At = 0; At < Text.size();) {
        const char C = Text[At];
        const auto Byte = static_cast<unsigned char>(C);
        if (Byte < 0x80) {
            if (Byte >= 0x20 && Byte != 0x7F) {
                Shown.push_back(C);
            } else if (C == '\t') {
                Shown.append("\\t");
            } else if (C == '\n') {
                Shown.append("\\n");
            } else if (C == '\r') {
                Shown.append("\\r");
            } else {
                AppendHex(Shown, "\\x", Byte, 2);
            }
            ++At;
            continue;
        }
        const TCharacter Character = DecodeAt(Text, At);
        if (Character.Length == 0) {
            AppendHex(Shown, "\\x", Byte, 2);
            ++At;
        } else if (DrivesTheTerminal(Character.Code)) {
            AppendHex(Shown, "\\u", Character.Code, 4);
            At += Character.Length;
        } else {
            Shown.append(Text, At, Character.Length);
            At += Character.Length;
        }
    }
    return Shown;
}

// A long text by its ends: Head holds at least its first QuotedEnd + 1
// bytes, Tail at least its last QuotedEnd; each end is cut between
// characters, never inside one.
std::string QuotedEnds(const std::string& Head, const std::string& Tail, size_t Characters) {
    size_t HeadEnd = QuotedEnd;
    while (HeadEnd > 0 && IsUtf8Continuation(Head[HeadEnd])) {
        --HeadEnd;
    }
    size_t TailStart = Tail.size() - QuotedEnd;
    while (TailStart < Tail.size() && IsUtf8Continuation(Tail[TailStart])) {
        ++TailStart;
    }
    std::string Quoted = "« ";
    Quoted.append(Visible(Head.substr(0, HeadEnd)))
        .append("…")
        .append(Visible(Tail.substr(TailStart)));
    Quoted.append(" » (").append(std::to_string(Characters)).append(" caractères)");
    return Quoted;
}

size_t CharacterCount(const std::string& Text) {
    size_t Characters = 0;
    for (const char C : Text) {
        Characters += IsUtf8Continuation(C) ? 0 : 1;
    }
    return Characters;
}

// Appends C to a text that keeps at least its last Size bytes, and at most
// twice as many.
void KeepLast(std::string& Text, char C, size_t Size) {
    if (Text.size() >= 2 * Size) {
        Text.erase(0, Text.size() - Size + 1);
    }
    Text.push_back(C);
}

}  // namespace

void TNumberCheck::Add(char C) {
    if (C == ' ') {
        return;
    }
    if (C < '0' || C > '9') {
        FNotDigits = true;
        return;
    }
    FAnyDigit = true;
    if (FSignificant > 0 || C != '0') {
        FLeading = FSignificant == 0 ? C : FLeading;
        ++FSignificant;
    }
}

void TNumberCheck::AddBlanks(size_t, bool OnlySpaces) {
    FNotDigits = FNotDigits || !OnlySpaces;
}

std::string TNumberCheck::Reason(size_t Bytes) const {
    if (FNotDigits || !FAnyDigit) {
        return "ce n'est pas un nombre entier écrit en chiffres décimaux";
    }
    if (FSignificant > MaxFactorDigits) {
        return "le nombre a plus de " + std::to_string(MaxFactorDigits) + " chiffres";
    }
    // Digits and blanks only: the text has as many characters as bytes.
    if (Bytes > AmvMaxTextLength) {
        return "le nombre est écrit sur plus de " + std::to_string(AmvMaxTextLength) +
               " caractères";
    }
    if (FSignificant == 0 || (FSignificant == 1 && FLeading < '3')) {
        return "le nombre est inférieur à 3";
    }
    return "";
}

std::string CheckBatchNumber(const std::string& Text) {
    TNumberCheck Check;
    for (const char C : Text) {
        Check.Add(C);
    }
    return Check.Reason(Text.size());
}

std::string BatchQuoted(const std::string& Text) {
    if (Text.size() <= QuotedWhole) {
        return "« " + Visible(Text) + " »";
    }
    return QuotedEnds(Text, Text.substr(Text.size() - QuotedEnd), CharacterCount(Text));
}

void TBatchInputLine::Clear() {
    FText.clear();
    FTail.clear();
    FBytes = 0;
    FCharacters = 0;
    FCheck = TNumberCheck();
    FBlanks.clear();
    FBlanksTail.clear();
    FBlankCount = 0;
    FBlanksOnlySpaces = true;
}

void TBatchInputLine::Add(char C) {
    if (!IsBlank(C)) {
        CommitBlanks();
        Commit(C);
    } else if (FBytes > 0) {  // the blanks before the first byte are left out
        if (FBlanks.size() <= AmvMaxTextLength) {
            FBlanks.push_back(C);
        }
        KeepLast(FBlanksTail, C, QuotedEnd);
        ++FBlankCount;
        FBlanksOnlySpaces = FBlanksOnlySpaces && C == ' ';
    }
}

void TBatchInputLine::Commit(char C) {
    ++FBytes;
    if (FText.size() <= AmvMaxTextLength) {
        FText.push_back(C);
    }
    KeepLast(FTail, C, QuotedEnd);
    FCharacters += IsUtf8Continuation(C) ? 0 : 1;
    FCheck.Add(C);
}

// The blanks between two bytes that are not blank belong to the line: those
// kept one by one, those only counted as a run (then the line is too long
// to be a number, and its message needs only their count and the last of
// them).
void TBatchInputLine::CommitBlanks() {
    for (const char C : FBlanks) {
        Commit(C);
    }
    if (FBlankCount > FBlanks.size()) {
        const size_t Counted = FBlankCount - FBlanks.size();
        FBytes += Counted;
        FCharacters += Counted;
        FCheck.AddBlanks(Counted, FBlanksOnlySpaces);
        for (const char C : FBlanksTail) {
            KeepLast(FTail, C, QuotedEnd);
        }
    }
    FBlanks.clear();
    FBlanksTail.clear();
    FBlankCount = 0;
    FBlanksOnlySpaces = true;
}

std::string TBatchInputLine::Reason() const {
    if (FBytes <= AmvMaxTextLength) {
        return CheckBatchNumber(FText);
    }
    return FCheck.Reason(FBytes);
}

std::string TBatchInputLine::Quoted() const {
    if (FBytes <= AmvMaxTextLength) {
        return BatchQuoted(FText);
    }
    return QuotedEnds(FText, FTail.substr(FTail.size() - QuotedEnd), FCharacters);
}
