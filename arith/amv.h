// SPDX-License-Identifier: GPL-3.0-or-later
// Unit Amv: the program's own non-negative integers of up to 640 bits.
//
// Every operation works in place on its first number argument, never
// allocates or frees its callers' records, and reports failures with EAmv
// (Code = operation family, Kind = kind of failure). Texts are UTF-8.
//
// Each operation keeps its temporaries of its own, on the stack, so that
// any of them may run on any thread beside the others. The one exception
// is the random generator (RandomBits, NumRandom, NumRandomPrime and the
// Rand* calls): its state is the unit's one stream of random numbers, used
// from one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "base/kvterror.h"

// ---------------------------------------------------------------------------
// The number record

constexpr int AmvMaxLimbs = 20;   // limbs of a stored value
constexpr int AmvWorkLimbs = 21;  // one more of working room for products
constexpr int AmvMaxBits = 32 * AmvMaxLimbs;

// Count limbs in use (0 = zero), then the value in base 2^32, least
// significant first: Limbs[0] is limb 1 of the record. Always normalised:
// when Count > 0, Limbs[Count - 1] != 0. Limbs at and above Count are junk.
struct TNumber {
    uint32_t Count;
    uint32_t Limbs[AmvWorkLimbs];
};
static_assert(sizeof(TNumber) == 22 * sizeof(uint32_t));

using PNumber = TNumber*;

// ---------------------------------------------------------------------------
// Errors

// Kinds of failure.
enum : uint16_t {
    akOverflow = 1,      // the result would need more than 20 limbs
    akNegative = 2,      // the result would be negative
    akZeroDivisor = 3,   // division by zero or zero modulus
    akBadArgument = 4,   // argument out of range; NumNew on a non-nil variable
    akBadCharacter = 5,  // invalid character in decimal text
    akBadFile = 6,       // invalid N file
    akSameRecord = 8,    // one record given for two arguments that must differ
};

// Message "Amv  Erreur <Code>-<Kind>".
class EAmv : public ECodedError {
public:
    EAmv(uint16_t Code, uint16_t Kind) : ECodedError("Amv", Code, Kind) {}
};

[[noreturn]] void AmvError(uint16_t Code, uint16_t Kind);

// Beeps, reports "Unité Amv", the message and "Arrêt du programme." through
// the installed handler, then ends the program. Without a handler the text
// goes to standard error.
void AmvFatal(const std::string& Message);
using TAmvFatalHandler = std::function<void(const std::string& Text)>;
void AmvSetFatalHandler(TAmvFatalHandler Handler);

// Start-up and shut-down. AmvInit checks that the heap still has room (when
// it has not, the program ends with "Mémoire insuffisante pour initialiser
// Amv.") and seeds the random generator; it registers AmvDone to run at
// exit, and calling it again is harmless. No operation needs AmvInit.
void AmvInit();
void AmvDone();

// Pointer position in screen pixels for the seeding of the random
// generator; without a source the position reads as 0, 0.
struct TPointerPosition {
    int32_t X = 0;
    int32_t Y = 0;
};
void AmvSetPointerPositionSource(std::function<TPointerPosition()> Source);

// ---------------------------------------------------------------------------
// The operations. The note after each one names its failures as C-K, an
// EAmv with Code C and Kind K, with what causes it; "C-k" is a failure of
// kind k met inside the operation and raised again under its own code C.

// Record, storage, comparisons

void NumNew(PNumber& X);      // 31-4: X is not nil
void NumDispose(PNumber& X);  // nil is accepted
void NumClear(PNumber X);
void NumCopy(const TNumber* Src, PNumber Dst);
void NumSwap(PNumber X, PNumber Y);
void NumSetWord(uint16_t Value, PNumber X);
bool NumIsZero(const TNumber* X);
bool NumIsOne(const TNumber* X);
bool NumIsOdd(const TNumber* X);
int NumCompare(const TNumber* X, const TNumber* Y);  // -1, 0, 1
int NumCompareWord(const TNumber* X, uint16_t W);
int NumCompareCard(const TNumber* X, uint32_t C);
int NumBitLength(const TNumber* X);
int NumHalfCount(const TNumber* X);
uint16_t NumGetHalf(const TNumber* X, uint16_t Index);  // 13-4: Index is 40 or more

// ---------------------------------------------------------------------------
// Linear operations; "too long" is a result of more than 20 limbs

void NumAdd(PNumber X, const TNumber* Y);      // 2-1: the sum is too long
void NumSub(PNumber X, const TNumber* Y);      // 51-2: Y is above X
void NumSubFrom(PNumber X, const TNumber* Y);  // X := Y - X; 51-2: X is above Y
void NumAddCard(PNumber X, uint32_t C);        // 3-1: the sum is too long
void NumAddWord(PNumber X, uint16_t W);        // 3-1: the sum is too long
void NumSubCard(PNumber X, uint32_t C);        // 52-2: C is above X
void NumMulCard(PNumber X, uint32_t C);        // 30-1: the product is too long
void NumMulWord(PNumber X, uint16_t W);        // 30-1: the product is too long
// X := X div C, returning the remainder; 11-3: C is zero.
uint32_t NumDivCard(PNumber X, uint32_t C);
uint16_t NumDivWord(PNumber X, uint16_t W);
// X mod C; 28-3: C is zero.
uint32_t NumModCard(const TNumber* X, uint32_t C);
uint16_t NumModWord(const TNumber* X, uint16_t W);
void NumInc(PNumber X);                  // 19-1: X was 2^640 - 1 (and is left zero)
void NumDec(PNumber X);                  // 9-2: X is zero
void NumShl1(PNumber X);                 // 42-1: the result is too long
bool NumShr1(PNumber X);                 // returns the bit shifted out
void NumShl(PNumber X, uint16_t Count);  // 41-1: the result is too long
void NumShr(PNumber X, uint16_t Count);
void NumSetOnes(PNumber X, uint16_t Bits);  // X := 2^Bits - 1; 1-4: Bits above 640
// Bits are numbered from 0, the lowest; 6-4 and 8-4: Bit is 640 or more.
bool NumTestBit(const TNumber* X, uint16_t Bit);
void NumSetBit(PNumber X, uint16_t Bit);
void NumClearBit(PNumber X, uint16_t Bit);
void NumPutBit(PNumber X, uint16_t Bit, bool Value);
uint16_t NumLowBit(const TNumber* X);  // the lowest bit set; 4-4: X is zero

// ---------------------------------------------------------------------------
// Products and long division

// X := X * Y (X and Y may be one record); 29-1: the product is too long.
void NumMul(PNumber X, const TNumber* Y);
void NumSqr(PNumber X);  // 46-1: X has more than 10 limbs
// X := X mod Y, Y := X div Y; Code-3: Y is zero; Code-8: X and Y are one
// record (Code is the caller's own, 10 or 27); 30-1: Y has 20 limbs and a
// digit of the quotient is 2 or more, whose multiple of Y has no room.
void NumDivMod(PNumber X, PNumber Y, uint16_t Code);
void NumMod(PNumber X, const TNumber* Y);  // 27-3: Y is zero; 30-1 as above
// True when exact; 10-3: Y is zero; 30-1 as above.
bool NumDiv(PNumber X, const TNumber* Y);
// X := X * Y mod M and X := X^2 mod M: the product or the square, then
// NumMod, each step failing under its own code (29-1 or 46-1, then 27-3
// or 30-1).
void NumMulMod(PNumber X, const TNumber* Y, const TNumber* M);
void NumSqrMod(PNumber X, const TNumber* M);

// ---------------------------------------------------------------------------
// Powers and the strong test

// X := X^E mod M; 37-3: M is zero; 37-8: two arguments are one record; 37-k.
void NumPowMod(PNumber X, const TNumber* E, const TNumber* M);
// X := X^E mod M; 36-3: M is zero; 36-8: X and M are one record; 36-k.
void NumPowModWord(PNumber X, uint16_t E, const TNumber* M);
void NumPowWord(PNumber X, uint16_t E);  // X := X^E; 35-k (35-1: too long)
// N is a strong probable prime to Base; 45-4: N below 3 or Base below 2; 45-k.
bool NumStrongTest(const TNumber* N, uint16_t Base);

// ---------------------------------------------------------------------------
// Decimal text

// The longest text that NumFromStr takes, in characters, blanks included.
constexpr size_t AmvMaxTextLength = 65520;

// 50-1: a text longer than AmvMaxTextLength or a value above 640 bits;
// 50-5: a character that is neither a digit nor a space.
void NumFromStr(const std::string& S, PNumber X);
// Mode 0 plain digits, 3 groups of three, 9 groups of nine; 34-4: another mode.
void NumToStr(const TNumber* X, uint8_t Mode, std::string& S);
int NumDigitCount(const TNumber* X);

// ---------------------------------------------------------------------------
// Random numbers

uint32_t RandomBits(int Count);
void RandResetState();
void RandSeedFromSystem();
void RandStir();
// 40-4: Bits above 640, or no number of Bits bits has the top bit and the
// parity asked for.
void NumRandom(PNumber X, uint16_t Bits, uint8_t TopBit, uint8_t Parity);
// 26-4: Bits below 48 (X unchanged); 40-4: Bits above 640, and 3-1: the
// search passed 2^640 (both leave X zero).
void NumRandomPrime(PNumber X, uint16_t Bits);

// The generator's four state words S0..S3, for tests and diagnostics.
struct TRandState {
    uint32_t S[4];
};
TRandState RandGetState();
void RandSetState(const TRandState& State);

// ---------------------------------------------------------------------------
// N file; EInOutError when the file cannot be written or read. A save goes
// through a symbolic link, live or dangling, to the file it names; a load
// reads only a regular file (never a FIFO or a device).

void NumSaveToFile(const TNumber* X, const std::string& FileName);
void NumLoadFromFile(PNumber X, const std::string& FileName);  // 24-6: not an N file

// ---------------------------------------------------------------------------
// Number theory

void NumGcd(PNumber X, const TNumber* Y);  // 15-8: X and Y are one record
// 22-4: N is even or below 3; 22-8: A and N are one record.
int NumJacobi(const TNumber* A, const TNumber* N);
int16_t CardJacobi(uint32_t A, uint32_t N);  // 22-4: N is even or below 3
void NumSqrt(PNumber X);
// A := a square root of A modulo the odd prime P (a zero A is left as it
// is); 48-4: P even or below 3, A not below P, A not a residue modulo P, or
// no root found (P not prime); 48-8: A and P are one record; 48-k.
void NumSqrtMod(PNumber A, const TNumber* P);

// ---------------------------------------------------------------------------
// RAII holder for callers that own a number for the length of a scope.
// It allocates with NumNew and disposes with NumDispose on every way out.
class TNumberHolder {
public:
    TNumberHolder() { NumNew(FNumber); }
    ~TNumberHolder() { NumDispose(FNumber); }
    TNumberHolder(const TNumberHolder&) = delete;
    TNumberHolder& operator=(const TNumberHolder&) = delete;

    PNumber get() const { return FNumber; }
    operator PNumber() const { return FNumber; }
    PNumber operator->() const { return FNumber; }

private:
    PNumber FNumber = nullptr;
};
