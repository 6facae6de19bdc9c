// Helpers shared by the report's tests: numbers built and read through GMP,
// so that the expected values never depend on the code under test, and a
// fixture that starts the arithmetic and keeps the base count as it was.
#pragma once

#include <gmp.h>
#include <gtest/gtest.h>

#include <string>

#include "amv.h"
#include "kvtutils.h"

// Owns one GMP integer for the length of a scope.
class TMpz {
public:
    TMpz() { mpz_init(FValue); }
    explicit TMpz(const char* Decimal) { mpz_init_set_str(FValue, Decimal, 10); }
    ~TMpz() { mpz_clear(FValue); }
    TMpz(const TMpz&) = delete;
    TMpz& operator=(const TMpz&) = delete;

    mpz_ptr get() { return FValue; }
    mpz_srcptr get() const { return FValue; }
    std::string str() const {
        char* text = mpz_get_str(nullptr, 10, FValue);
        std::string result(text);
        void (*release)(void*, size_t);
        mp_get_memory_functions(nullptr, nullptr, &release);
        release(text, result.size() + 1);
        return result;
    }

private:
    mpz_t FValue;
};

// X := Value, limb by limb (32-bit limbs, least significant first).
inline void SetFromMpz(PNumber X, mpz_srcptr Value) {
    size_t count = 0;
    NumClear(X);
    mpz_export(X->Limbs, &count, -1, sizeof(uint32_t), 0, 0, Value);
    X->Count = static_cast<uint32_t>(count);
}

inline void SetFromDecimal(PNumber X, const char* Decimal) {
    TMpz value(Decimal);
    SetFromMpz(X, value.get());
}

inline void GetToMpz(const TNumber* X, mpz_ptr Value) {
    mpz_import(Value, X->Count, -1, sizeof(uint32_t), 0, 0, X->Limbs);
}

inline std::string Decimal(const TNumber* X) {
    TMpz value;
    GetToMpz(X, value.get());
    return value.str();
}

class TReportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AmvInit(); }
    void SetUp() override { FSavedBaseCount = BaseCount; }
    void TearDown() override { BaseCount = FSavedBaseCount; }

private:
    uint16_t FSavedBaseCount = 20;
};
