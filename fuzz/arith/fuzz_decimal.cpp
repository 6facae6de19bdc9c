// SPDX-License-Identifier: GPL-3.0-or-later
// The decimal text parser against GMP. Any text either gives the value of
// its digits, as GMP reads them, or the error that the parsing rules give,
// leaving the number as it was; every value it gives prints in the three
// formats and parses back from each.
#include <gmp.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "arith/amv.h"
#include "fuzz/fuzz_check.h"
#include "tests/arith/mpz_util.h"

namespace {

using arith::test::TMpz;

// What the rules say of a text: the kind of error 50, or 0 and the value.
struct TExpected {
    uint16_t Kind = 0;
    std::string Digits;
};

TExpected Expect(const std::string& Text) {
    size_t Characters = 0;
    for (const char C : Text) {
        Characters += (static_cast<unsigned char>(C) & 0xC0) != 0x80 ? 1 : 0;
    }
    if (Characters > AmvMaxTextLength) {
        return {akOverflow, ""};
    }
    std::string Digits;
    for (const char C : Text) {
        if (C != ' ') {
            Digits.push_back(C);
        }
    }
    const size_t First = Digits.find_first_not_of('0');
    if (First == std::string::npos) {
        return {0, "0"};
    }
    Digits.erase(0, First);
    if (Digits.find_first_not_of("0123456789") != std::string::npos) {
        return {akBadCharacter, ""};
    }
    if (Digits.size() > 193) {
        return {akOverflow, ""};
    }
    const TMpz Value(Digits);
    if (mpz_sizeinbase(Value, 2) > AmvMaxBits) {
        return {akOverflow, ""};
    }
    return {0, Digits};
}

std::string Decimal(const TNumber* X) {
    return TMpz(X).str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    AmvInit();
    return 0;
}

// The first byte may put a run of blanks or zeros in front of the rest, so
// that texts at the length limit are reached from short inputs: the two top
// bits set ask for one, bit 5 chooses zeros, and the low five bits add to
// 65504 characters.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0) {
        return 0;
    }
    std::string Text;
    if ((Data[0] & 0xC0) == 0xC0) {
        Text.assign(AmvMaxTextLength - 16 + (Data[0] & 0x1F), (Data[0] & 0x20) != 0 ? '0' : ' ');
    }
    Text.append(reinterpret_cast<const char*>(Data + 1), Size - 1);

    const TExpected Expected = Expect(Text);
    TNumberHolder X;
    NumSetWord(4321, X);
    try {
        NumFromStr(Text, X);
    } catch (const EAmv& E) {
        FUZZ_CHECK(E.Code == 50 && E.Kind == Expected.Kind, "the error that the rules give");
        FUZZ_CHECK(Decimal(X) == "4321", "a refused text leaves the number as it was");
        return 0;
    }
    FUZZ_CHECK(Expected.Kind == 0, "a text that the rules refuse");
    FUZZ_CHECK(Decimal(X) == Expected.Digits, "the value of the digits");

    const int Digits = NumDigitCount(X);
    FUZZ_CHECK(Digits == (Expected.Digits == "0" ? 0 : int(Expected.Digits.size())),
               "the digit count");
    for (const uint8_t Mode : {0, 3, 9}) {
        std::string Printed;
        NumToStr(X, Mode, Printed);
        if (Mode == 0) {
            FUZZ_CHECK(Printed == Expected.Digits, "plain digits");
        }
        TNumberHolder Y;
        NumFromStr(Printed, Y);
        FUZZ_CHECK(NumCompare(X, Y) == 0, "printed and parsed back");
    }
    return 0;
}
