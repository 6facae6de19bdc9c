// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/logfile.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "base/kvtfilewriter.h"

namespace {

// Owns one iconv descriptor; copying is deleted because two owners would close the same handle
// twice.
class TIconv {
public:
    TIconv() : FHandle(iconv_open("WINDOWS-1252", "UTF-8")) {
        // iconv_open reports failure as -1, not null. The throw leaves the object unbuilt, so the
        // destructor never closes that bad handle.
        if (FHandle == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error("Conversion vers Windows-1252 indisponible.");
        }
    }
    ~TIconv() { iconv_close(FHandle); }
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;
    iconv_t get() const { return FHandle; }

private:
    iconv_t FHandle;
};

// Length of the UTF-8 sequence that starts with Lead (1 for a stray byte).
size_t SequenceLength(unsigned char Lead) {
    if (Lead >= 0xF0 && Lead < 0xF8) {
        return 4;
    }
    if (Lead >= 0xE0) {
        return Lead < 0xF0 ? 3 : 1;
    }
    if (Lead >= 0xC0) {
        return 2;
    }
    return 1;
}

}  // namespace

std::string ToWindows1252(const std::string& Utf8) {
    TIconv Converter;
    std::string Result;
    Result.reserve(Utf8.size());
    char* In = const_cast<char*>(Utf8.data());
    size_t InLeft = Utf8.size();
    char Buffer[256];
    // Each pass yields at most 256 bytes of output. iconv moves In and InLeft itself, so E2BIG, a
    // full buffer, needs just another pass.
    while (InLeft > 0) {
        char* Out = Buffer;
        size_t OutLeft = sizeof(Buffer);
        const size_t Done = iconv(Converter.get(), &In, &InLeft, &Out, &OutLeft);
        // Appended before the error check, since iconv may have converted good characters before
        // it stopped.
        Result.append(Buffer, Out - Buffer);
        if (Done == static_cast<size_t>(-1)) {
            if (errno == E2BIG) {
                continue;
            }
            // A character outside the code page, or broken UTF-8.
            const size_t Skip = std::min(SequenceLength(static_cast<unsigned char>(*In)), InLeft);
            // Skip is capped at InLeft: a text ending in 0xE2 0x82 asks for 3 bytes but moves by
            // 2, so InLeft cannot wrap below zero.
            In += Skip;
            InLeft -= Skip;
            Result.push_back('?');
        }
    }
    return Result;
}

void AppendToLogFile(const std::string& FileName, const std::vector<std::string>& Lines) {
    // Line ends are plain ASCII, so the whole text converts in one pass.
    std::string Text;
    for (const std::string& Line : Lines) {
        Text.append(Line).append("\r\n");
    }
    const std::string Bytes = ToWindows1252(Text);

    AppendToFile(FileName, Bytes.data(), Bytes.size());
}
