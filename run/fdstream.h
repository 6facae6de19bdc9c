// SPDX-License-Identifier: GPL-3.0-or-later
// Stream buffers over a file descriptor for kvt-batch's standard input and
// output, which say why they fail: a read or a write that the system
// refuses raises EInOutError with its errno, where the standard streams
// would only set a state.
#pragma once

#include <array>
#include <streambuf>

#include <string>

#include "base/kvterror.h"

// Why a standard stream failed, in French, after "impossible d'écrire sur
// la sortie standard : ": the reason for ErrorCode (an errno), "elle est
// fermée" for a descriptor that is not open, Unknown for 0 (the stream
// only said that it failed).
std::string StreamFailureReason(int ErrorCode, const char* Unknown);

class TFdInputBuffer : public std::streambuf {
public:
    explicit TFdInputBuffer(int Fd) : FFd(Fd) {}

protected:
    int_type underflow() override;

private:
    int FFd;
    std::array<char, 65536> FBuffer{};
};

// Writes when its buffer is full and at each flush, and raises the error
// of the write that failed (ENOSPC on a full disk, EBADF on a closed
// descriptor, EPIPE when a pipe's reader is gone and SIGPIPE is ignored).
class TFdOutputBuffer : public std::streambuf {
public:
    explicit TFdOutputBuffer(int Fd);

protected:
    int_type overflow(int_type C) override;
    int sync() override;

private:
    void WriteOut();

    int FFd;
    std::array<char, 16384> FBuffer{};
};
