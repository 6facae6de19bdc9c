#include "base/kvtfile.h"

#include <unistd.h>

#include <cerrno>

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
