// SPDX-License-Identifier: GPL-3.0-or-later
// The N file: signature "Amv ", a 32-bit limb count, the limbs and a
// checksum, all little-endian. The bytes are made and checked here; base/
// writes and reads the file.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "arith/amv_internal.h"
#include "base/kvtfile.h"
#include "base/kvtfilewriter.h"

namespace {

constexpr uint8_t Signature[4] = {'A', 'm', 'v', ' '};
// The longest valid content: header, 20 limbs and the checksum.
constexpr size_t MaxFileBytes = 8 + 4 * AmvMaxLimbs + 4;

std::string FullPath(const std::string& FileName) {
    if (FileName.empty()) {
        RaiseInOutError(FileName, ENOENT);
    }
    std::error_code Error;
    std::filesystem::path Path = std::filesystem::absolute(FileName, Error);
    if (Error) {
        RaiseInOutError(FileName, Error.value());
    }
    return Path.string();
}

uint32_t ReadLe32(const uint8_t* P) {
    return uint32_t(P[0]) | (uint32_t(P[1]) << 8) | (uint32_t(P[2]) << 16) | (uint32_t(P[3]) << 24);
}

void PutLe32(std::vector<uint8_t>& Out, uint32_t Value) {
    for (int i = 0; i < 4; ++i) {
        Out.push_back(uint8_t(Value >> (8 * i)));
    }
}

// Runs from the last byte to the first: xor into the low byte, then rotate
// the whole word left by one bit.
uint32_t Checksum(const uint8_t* Bytes, size_t Size) {
    uint32_t c = 0;
    for (size_t i = Size; i-- > 0;) {
        c ^= Bytes[i];
        c = (c << 1) | (c >> 31);
    }
    return c;
}

}  // namespace

void NumSaveToFile(const TNumber* X, const std::string& FileName) {
    const std::string Name = FullPath(FileName);
    const uint32_t n = X->Count;

    std::vector<uint8_t> Content(std::begin(Signature), std::end(Signature));
    PutLe32(Content, n);
    for (uint32_t i = 0; i < n; ++i) {
        PutLe32(Content, X->Limbs[i]);
    }
    PutLe32(Content, Checksum(Content.data() + 8, 4 * size_t(n)));

    ReplaceFileContent(Name, Content.data(), Content.size());
}

void NumLoadFromFile(PNumber X, const std::string& FileName) {
    const std::string Name = FullPath(FileName);
    uint8_t Buffer[MaxFileBytes];
    const size_t Size = ReadRegularFile(Name, Buffer, sizeof Buffer);

    // Checked in a record of our own: the caller's number stays as it was
    // when the file is not a valid N file.
    if (Size < 8 || std::memcmp(Buffer, Signature, 4) != 0) {
        AmvError(24, akBadFile);
    }
    const uint32_t n = ReadLe32(Buffer + 4);
    if (n > uint32_t(AmvMaxLimbs) || Size < 12 + 4 * size_t(n)) {
        AmvError(24, akBadFile);
    }
    const uint8_t* LimbBytes = Buffer + 8;
    if (ReadLe32(LimbBytes + 4 * n) != Checksum(LimbBytes, 4 * size_t(n))) {
        AmvError(24, akBadFile);
    }
    TNumber Value{};
    Value.Count = n;
    for (uint32_t i = 0; i < n; ++i) {
        Value.Limbs[i] = ReadLe32(LimbBytes + 4 * i);
    }
    // The library relies on normalised numbers: a zero top limb is damage.
    if (n > 0 && Value.Limbs[n - 1] == 0) {
        AmvError(24, akBadFile);
    }
    NumCopy(&Value, X);
}
