#include "logfile.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "kvterror.h"

namespace {

class TIconv {
public:
    TIconv() : FHandle(iconv_open("WINDOWS-1252", "UTF-8")) {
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

// Closes the descriptor on every way out.
class TFileDescriptor {
public:
    explicit TFileDescriptor(int Fd) : FFd(Fd) {}
    ~TFileDescriptor() {
        if (FFd >= 0) {
            ::close(FFd);
        }
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int get() const { return FFd; }
    // Closes now and reports whether the close succeeded.
    int Close() {
        const int Result = ::close(FFd);
        FFd = -1;
        return Result;
    }

private:
    int FFd;
};

[[noreturn]] void Fail(const std::string& FileName, int ErrorCode) {
    throw EInOutError(FileName, EInOutError::ReasonFor(ErrorCode), ErrorCode);
}

}  // namespace

std::string ToWindows1252(const std::string& Utf8) {
    TIconv Converter;
    std::string Result;
    Result.reserve(Utf8.size());
    char* In = const_cast<char*>(Utf8.data());
    size_t InLeft = Utf8.size();
    char Buffer[256];
    while (InLeft > 0) {
        char* Out = Buffer;
        size_t OutLeft = sizeof(Buffer);
        const size_t Done = iconv(Converter.get(), &In, &InLeft, &Out, &OutLeft);
        Result.append(Buffer, Out - Buffer);
        if (Done == static_cast<size_t>(-1)) {
            if (errno == E2BIG) {
                continue;
            }
            // A character outside the code page, or broken UTF-8.
            const size_t Skip = std::min(SequenceLength(static_cast<unsigned char>(*In)), InLeft);
            In += Skip;
            InLeft -= Skip;
            Result.push_back('?');
        }
    }
    return Result;
}

void AppendToLogFile(const std::string& FileName, const std::vector<std::string>& Lines) {
    std::string Bytes;
    for (const std::string& Line : Lines) {
        Bytes += ToWindows1252(Line);
        Bytes += "\r\n";
    }

    TFileDescriptor File(::open(FileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    if (File.get() < 0) {
        Fail(FileName, errno);
    }
    struct stat Info {};
    if (::fstat(File.get(), &Info) != 0) {
        Fail(FileName, errno);
    }
    const off_t OldSize = Info.st_size;

    // A save that cannot be completed is taken back, so that the log never
    // keeps half an editor.
    auto TakeBack = [&](int ErrorCode) {
        if (::ftruncate(File.get(), OldSize) != 0) {
            // The error that stopped the save is the one worth reporting.
        }
        Fail(FileName, ErrorCode);
    };

    const char* Data = Bytes.data();
    size_t Left = Bytes.size();
    while (Left > 0) {
        const ssize_t Written = ::write(File.get(), Data, Left);
        if (Written < 0) {
            if (errno == EINTR) {
                continue;
            }
            TakeBack(errno);
        }
        Data += Written;
        Left -= static_cast<size_t>(Written);
    }
    if (::fsync(File.get()) != 0 && errno != EINVAL && errno != EROFS) {
        TakeBack(errno);
    }
    if (File.Close() != 0) {
        Fail(FileName, errno);
    }
}
