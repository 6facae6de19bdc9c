// Unit Amv: the program's own non-negative integers of up to 640 bits.
//
// Every operation works in place on its first number argument, never
// allocates or frees its callers' records, and reports failures with EAmv
// (Code = operation family, Kind = kind of failure). Texts are UTF-8.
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
class EAmv : public EKvt {
public:
    EAmv(uint16_t Code, uint16_t Kind);
    uint16_t Code;
    uint16_t Kind;
};

[[noreturn]] void AmvError(uint16_t Code, uint16_t Kind);

// Beeps, reports "Unité Amv", the message and "Arrêt du programme." through
// the installed handler, then ends the program. Without a handler the text
// goes to standard error.
void AmvFatal(const std::string& Message);
using TAmvFatalHandler = std::function<void(const std::string& Text)>;
void AmvSetFatalHandler(TAmvFatalHandler Handler);

// Start-up and shut-down: work numbers, decimal buffer, random seeding.
// AmvInit registers AmvDone to run at exit; calling AmvInit again is harmless.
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
// Part: record, storage, comparisons (core)

void NumNew(PNumber& X);      // 31-4 when X is not nil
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
uint16_t NumGetHalf(const TNumber* X, uint16_t Index);  // 13-4 when Index >= 40

// ---------------------------------------------------------------------------
// Linear operations

void NumAdd(PNumber X, const TNumber* Y);           // 2-1
void NumSub(PNumber X, const TNumber* Y);           // 51-2
void NumSubFrom(PNumber X, const TNumber* Y);       // X := Y - X; 51-2
void NumAddCard(PNumber X, uint32_t C);             // 3-1
void NumAddWord(PNumber X, uint16_t W);             // 3-1
void NumSubCard(PNumber X, uint32_t C);             // 52-2
void NumMulCard(PNumber X, uint32_t C);             // 30-1
void NumMulWord(PNumber X, uint16_t W);             // 30-1
uint32_t NumDivCard(PNumber X, uint32_t C);         // 11-3
uint16_t NumDivWord(PNumber X, uint16_t W);         // 11-3
uint32_t NumModCard(const TNumber* X, uint32_t C);  // 28-3
uint16_t NumModWord(const TNumber* X, uint16_t W);  // 28-3
void NumInc(PNumber X);                             // 19-1, X zeroed first
void NumDec(PNumber X);                             // 9-2
void NumShl1(PNumber X);                            // 42-1
bool NumShr1(PNumber X);
void NumShl(PNumber X, uint16_t Count);  // 41-1
void NumShr(PNumber X, uint16_t Count);
void NumSetOnes(PNumber X, uint16_t Bits);            // 1-4
bool NumTestBit(const TNumber* X, uint16_t Bit);      // 6-4
void NumSetBit(PNumber X, uint16_t Bit);              // 8-4
void NumClearBit(PNumber X, uint16_t Bit);            // 8-4
void NumPutBit(PNumber X, uint16_t Bit, bool Value);  // 8-4
uint16_t NumLowBit(const TNumber* X);                 // 4-4

// ---------------------------------------------------------------------------
// Products and long division

void NumMul(PNumber X, const TNumber* Y);             // 29-1; X and Y may be one record
void NumSqr(PNumber X);                               // 46-1 above 10 limbs
void NumDivMod(PNumber X, PNumber Y, uint16_t Code);  // X := X mod Y, Y := X div Y
void NumMod(PNumber X, const TNumber* Y);             // 27-3
bool NumDiv(PNumber X, const TNumber* Y);             // 10-3; True when exact

// ---------------------------------------------------------------------------
// Powers and the strong test

void NumPowMod(PNumber X, const TNumber* E, const TNumber* M);  // 37-k
void NumPowModWord(PNumber X, uint16_t E, const TNumber* M);    // 36-k
void NumPowWord(PNumber X, uint16_t E);                         // 35-k
bool NumStrongTest(const TNumber* N, uint16_t Base);            // 45-k

// ---------------------------------------------------------------------------
// Decimal text

// The longest text that NumFromStr takes, in characters, blanks included.
constexpr size_t AmvMaxTextLength = 65520;

void NumFromStr(const std::string& S, PNumber X);               // 50-1, 50-5
void NumToStr(const TNumber* X, uint8_t Mode, std::string& S);  // modes 0, 3, 9; 34-4
int NumDigitCount(const TNumber* X);

// ---------------------------------------------------------------------------
// Random numbers

uint32_t RandomBits(int Count);
void RandResetState();
void RandSeedFromSystem();
void RandStir();
void NumRandom(PNumber X, uint16_t Bits, uint8_t TopBit, uint8_t Parity);  // 40-4
void NumRandomPrime(PNumber X, uint16_t Bits);                             // 26-4

// The generator's four state words S0..S3, for tests and diagnostics.
struct TRandState {
    uint32_t S[4];
};
TRandState RandGetState();
void RandSetState(const TRandState& State);

// ---------------------------------------------------------------------------
// N file

void NumSaveToFile(const TNumber* X, const std::string& FileName);  // EInOutError
void NumLoadFromFile(PNumber X, const std::string& FileName);       // 24-6, EInOutError

// ---------------------------------------------------------------------------
// Number theory

void NumGcd(PNumber X, const TNumber* Y);           // 15-8
int NumJacobi(const TNumber* A, const TNumber* N);  // 22-8, 22-4
int16_t CardJacobi(uint32_t A, uint32_t N);         // 22-4
void NumSqrt(PNumber X);
void NumSqrtMod(PNumber A, const TNumber* P);  // 48-8, 48-4, 48-k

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
