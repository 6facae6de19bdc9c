// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/kvtfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// A file of a kind that is never read: EISDIR for a folder, EINVAL (with a
// reason of its own) for anything else that is not a regular file.
[[noreturn]] void RaiseNotARegularFile(const std::string& FileName, mode_t Mode) {
    if (S_ISDIR(Mode)) {
        RaiseInOutError(FileName, EISDIR);
    }
    throw EInOutError(FileName, "ce n'est pas un fichier ordinaire", EINVAL);
}

}  // namespace

void RaiseInOutError(const std::string& FileName, int ErrorCode) {
    throw EInOutError(FileName, EInOutError::ReasonFor(ErrorCode), ErrorCode);
}

TFileHandle::~TFileHandle() {
    if (FFd >= 0) {
        ::close(FFd);
    }
}

int TFileHandle::Close() {
    const int Fd = FFd;
    FFd = -1;
    return ::close(Fd) == 0 ? 0 : errno;
}

size_t ReadUpTo(int Fd, void* Buffer, size_t Size, const std::string& FileName) {
    auto* Bytes = static_cast<unsigned char*>(Buffer);
    size_t Done = 0;
    while (Done < Size) {
        const ssize_t Got = ::read(Fd, Bytes + Done, Size - Done);
        if (Got < 0) {
            if (errno == EINTR) {
                continue;
            }
            RaiseInOutError(FileName, errno);
        }
        if (Got == 0) {
            break;
        }
        Done += size_t(Got);
    }
    return Done;
}

int WriteAllCounted(int Fd, const void* Bytes, size_t Size, size_t& Done) {
    const auto* Data = static_cast<const unsigned char*>(Bytes);
    Done = 0;
    while (Done < Size) {
        const ssize_t Put = ::write(Fd, Data + Done, Size - Done);
        if (Put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        Done += size_t(Put);
    }
    return 0;
}

void WriteAll(int Fd, const void* Bytes, size_t Size, const std::string& FileName) {
    size_t Done = 0;
    if (const int Error = WriteAllCounted(Fd, Bytes, Size, Done); Error != 0) {
        RaiseInOutError(FileName, Error);
    }
}

size_t ReadRegularFile(const std::string& FileName, void* Buffer, size_t Size) {
    // Looked at before it is opened: opening a device may act on it.
    struct stat Info {};
    if (::stat(FileName.c_str(), &Info) != 0) {
        RaiseInOutError(FileName, errno);
    }
    if (!S_ISREG(Info.st_mode)) {
        RaiseNotARegularFile(FileName, Info.st_mode);
    }
    // Without waiting, and looked at again, in case a FIFO has taken the
    // file's place in between.
    TFileHandle File(::open(FileName.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (File.get() < 0) {
        RaiseInOutError(FileName, errno);
    }
    if (::fstat(File.get(), &Info) != 0) {
        RaiseInOutError(FileName, errno);
    }
    if (!S_ISREG(Info.st_mode)) {
        RaiseNotARegularFile(FileName, Info.st_mode);
    }
    return ReadUpTo(File.get(), Buffer, Size, FileName);
}
