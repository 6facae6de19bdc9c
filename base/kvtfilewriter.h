// SPDX-License-Identifier: GPL-3.0-or-later
// The one writer of the files that the user keeps: the N file, whose
// content a save replaces, and the log, to which a save appends. A save
// either completes or leaves the file as it was (a FIFO or a device, which
// cannot take bytes back, excepted); it never waits for the reader of a FIFO,
// and no signal of a write (a reader gone, the file size limit) ends the
// program: each is an EInOutError with its French reason.
#pragma once

#include <signal.h>

#include <chrono>
#include <cstddef>
#include <string>

// Holds back, on the calling thread and for its lifetime, the signals by
// which a write can end the program: SIGPIPE (the reader of a pipe has gone)
// and SIGXFSZ (the process's file size limit). The write then fails with
// EPIPE or EFBIG like any other, and a signal that it raised meanwhile is
// taken, unseen, when the guard ends; one that was already waiting stays.
class TWriteSignalGuard {
public:
    TWriteSignalGuard();
    ~TWriteSignalGuard();
    TWriteSignalGuard(const TWriteSignalGuard&) = delete;
    TWriteSignalGuard& operator=(const TWriteSignalGuard&) = delete;

private:
    sigset_t FHeld{};
    sigset_t FPrevious{};
    sigset_t FWasPending{};
    bool FBlocked = false;
};

// Replaces the content of FileName, a full path, by the Size bytes at Bytes,
// creating the file when there is none. Through a symbolic link, live or
// dangling, the file that the link names is written and the link stays. An
// ordinary file of one name that this user may write is replaced whole by a
// new file, renamed over it once the new file is on disk, so that a failed
// save keeps the old content. Anything else is written in place: a second
// name of the file sees the new content, a FIFO or a device stays what it
// is, and a writable file in a folder that takes no new file can still be
// saved. Raises EInOutError naming FileName.
void ReplaceFileContent(const std::string& FileName, const void* Bytes, size_t Size);

// How long an append waits for another program's append to the same file.
inline constexpr std::chrono::milliseconds AppendLockWait{5000};

// Appends the Size bytes at Bytes to FileName, creating it when it does not
// exist. A regular file is locked for the append (every program that
// appends through here takes the same lock, so that two saves never
// interleave), and a save that fails is taken back: its own bytes only, never
// those that another program appended before it. Raises EInOutError naming
// FileName, also when the lock is not free within LockWait.
void AppendToFile(const std::string& FileName, const void* Bytes, size_t Size,
                  std::chrono::milliseconds LockWait = AppendLockWait);
