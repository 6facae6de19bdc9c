// SPDX-License-Identifier: GPL-3.0-or-later
// The N file reader on any content. It never crashes, it accepts exactly
// the files of the format (signature, a count of at most 20, the limbs, the
// checksum, a top limb that is not zero) and gives the number they hold,
// a refused file leaves the number as it was, and a number it accepts saves
// back to the bytes it was read from.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "arith/amv.h"
#include "fuzz/fuzz_check.h"

namespace {

namespace fs = std::filesystem;

fs::path Folder;

uint32_t Le32(const uint8_t* P) {
    return uint32_t(P[0]) | (uint32_t(P[1]) << 8) | (uint32_t(P[2]) << 16) | (uint32_t(P[3]) << 24);
}

// The file's number as the format defines it, or false when the format
// refuses the content.
bool Model(const uint8_t* Data, size_t Size, std::vector<uint32_t>& Limbs) {
    if (Size < 8 || std::memcmp(Data, "Amv ", 4) != 0) {
        return false;
    }
    const uint32_t Count = Le32(Data + 4);
    if (Count > 20 || Size < 12 + 4 * size_t(Count)) {
        return false;
    }
    uint32_t Sum = 0;
    for (size_t i = 4 * size_t(Count); i-- > 0;) {
        Sum ^= Data[8 + i];
        Sum = (Sum << 1) | (Sum >> 31);
    }
    if (Sum != Le32(Data + 8 + 4 * Count)) {
        return false;
    }
    Limbs.clear();
    for (uint32_t i = 0; i < Count; ++i) {
        Limbs.push_back(Le32(Data + 8 + 4 * i));
    }
    return Count == 0 || Limbs.back() != 0;
}

std::vector<uint8_t> ReadAll(const fs::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(In), {});
}

void RemoveFolder() {
    std::error_code Ignored;
    fs::remove_all(Folder, Ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    AmvInit();
    // Memory-backed when the system has such a folder: the saves sync.
    const fs::path Base =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string Template = (Base / "kvt-fuzz-nfile-XXXXXX").string();
    if (mkdtemp(Template.data()) == nullptr) {
        std::abort();
    }
    Folder = Template;
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const fs::path Given = Folder / "given.Amv";
    {
        std::ofstream Out(Given, std::ios::binary | std::ios::trunc);
        Out.write(reinterpret_cast<const char*>(Data), std::streamsize(Size));
    }
    std::vector<uint32_t> Expected;
    const bool Valid = Model(Data, Size, Expected);

    TNumberHolder X;
    NumSetWord(4321, X);
    try {
        NumLoadFromFile(X, Given.string());
    } catch (const EAmv& E) {
        FUZZ_CHECK(!Valid, "a valid N file refused");
        FUZZ_CHECK(E.Code == 24 && E.Kind == 6, "error 24-6");
        FUZZ_CHECK(X->Count == 1 && X->Limbs[0] == 4321, "a refused file leaves the number");
        return 0;
    }
    FUZZ_CHECK(Valid, "a damaged N file accepted");
    FUZZ_CHECK(std::vector<uint32_t>(X->Limbs, X->Limbs + X->Count) == Expected, "the number");

    const fs::path Saved = Folder / "saved.Amv";
    NumSaveToFile(X, Saved.string());
    const std::vector<uint8_t> Bytes = ReadAll(Saved);
    FUZZ_CHECK(Bytes.size() == 12 + 4 * Expected.size(), "the saved length");
    FUZZ_CHECK(std::memcmp(Bytes.data(), Data, Bytes.size()) == 0, "saved back to its bytes");
    return 0;
}
