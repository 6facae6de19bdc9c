// SPDX-License-Identifier: GPL-3.0-or-later
// Low-level file access shared by the N file and the log file: a descriptor
// closed on every way out, complete reads and writes, the reading of a
// regular file, and the French input/output error that names the file.
#pragma once

#include <cstddef>
#include <string>

#include "base/kvterror.h"

// Raises EInOutError for FileName with the reason of ErrorCode (an errno).
[[noreturn]] void RaiseInOutError(const std::string& FileName, int ErrorCode);

// Closes the descriptor on every way out.
class TFileHandle {
public:
    explicit TFileHandle(int Fd) : FFd(Fd) {}
    ~TFileHandle();
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;

    int get() const { return FFd; }
    // Closes now and reports the error of close itself (0 when none).
    int Close();

private:
    int FFd;
};

// Reads up to Size bytes, fewer only at the end of the file.
size_t ReadUpTo(int Fd, void* Buffer, size_t Size, const std::string& FileName);
// Writes all Size bytes. Returns 0, or the errno of the write that stopped
// it; Done is the number of bytes written either way.
int WriteAllCounted(int Fd, const void* Bytes, size_t Size, size_t& Done);
// Writes all Size bytes, or raises the error that stopped it.
void WriteAll(int Fd, const void* Bytes, size_t Size, const std::string& FileName);

// Reads up to Size bytes from the start of FileName, fewer only when the
// file is shorter. Only a regular file is read: a folder, a FIFO, a device
// or a socket raises EInOutError at once, without being opened (a FIFO
// would hold the program until its writer closes it).
size_t ReadRegularFile(const std::string& FileName, void* Buffer, size_t Size);
