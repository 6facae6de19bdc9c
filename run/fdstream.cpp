// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/fdstream.h"

#include <unistd.h>

#include <cerrno>

#include "base/kvtfile.h"

std::string StreamFailureReason(int ErrorCode, const char* Unknown) {
    if (ErrorCode == EBADF) {
        return "elle est fermée";
    }
    return ErrorCode != 0 ? EInOutError::ReasonFor(ErrorCode) : Unknown;
}

TFdInputBuffer::int_type TFdInputBuffer::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    // What is there, without waiting for more: a line typed or written to a
    // pipe is taken as soon as it comes.
    ssize_t Read;
    do {
        Read = ::read(FFd, FBuffer.data(), FBuffer.size());
    } while (Read < 0 && errno == EINTR);
    if (Read < 0) {
        RaiseInOutError("l'entrée standard", errno);
    }
    if (Read == 0) {
        return traits_type::eof();
    }
    setg(FBuffer.data(), FBuffer.data(), FBuffer.data() + Read);
    return traits_type::to_int_type(*gptr());
}

TFdOutputBuffer::TFdOutputBuffer(int Fd) : FFd(Fd) {
    setp(FBuffer.data(), FBuffer.data() + FBuffer.size());
}

void TFdOutputBuffer::WriteOut() {
    const size_t Size = static_cast<size_t>(pptr() - pbase());
    // The buffer is emptied first, so that an error leaves nothing to
    // write again.
    setp(FBuffer.data(), FBuffer.data() + FBuffer.size());
    WriteAll(FFd, FBuffer.data(), Size, "la sortie standard");
}

TFdOutputBuffer::int_type TFdOutputBuffer::overflow(int_type C) {
    WriteOut();
    if (!traits_type::eq_int_type(C, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(C);
        pbump(1);
    }
    return traits_type::not_eof(C);
}

int TFdOutputBuffer::sync() {
    WriteOut();
    return 0;
}
