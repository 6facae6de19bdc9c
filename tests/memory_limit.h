// SPDX-License-Identifier: GPL-3.0-or-later
// A piece of a test run in a child process whose address space is limited
// (setrlimit), so that the program runs short of memory for real: threads
// that cannot start, memory refused to some threads and not to others.
// The sanitizers reserve terabytes of address space for their shadow
// memory, so such tests are left out of their builds.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <string>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KVT_TESTS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define KVT_TESTS_SANITIZED 1
#endif
#endif

// False in the sanitizers' builds, where an address space limit cannot be
// set.
constexpr bool MemoryLimitAvailable() {
#ifdef KVT_TESTS_SANITIZED
    return false;
#else
    return true;
#endif
}

struct TLimitedChild {
    bool Exited = false;  // false: ended by a signal (std::terminate aborts)
    int Code = -1;        // its exit code, or the signal
    std::string Text;     // what Body returned, or the text of the error it raised
};

// The bytes of address space the process uses now.
inline size_t AddressSpaceInUse() {
    size_t Pages = 0;
    if (FILE* Statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(Statm, "%zu", &Pages) != 1) {
            Pages = 0;
        }
        std::fclose(Statm);
    }
    return Pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Runs Body in a child process allowed Headroom bytes of address space
// beyond what it uses when it starts. The child exits with 0 when Body
// returns, with 3 when it raises an error.
inline TLimitedChild RunWithMemoryLimit(size_t Headroom, const std::function<std::string()>& Body) {
    TLimitedChild Result;
    int Pipe[2];
    if (pipe(Pipe) != 0) {
        Result.Text = "pipe";
        return Result;
    }
    std::fflush(nullptr);
    const pid_t Child = fork();
    if (Child == 0) {
        close(Pipe[0]);
        const rlimit Limit{AddressSpaceInUse() + Headroom, RLIM_INFINITY};
        int Code = 0;
        std::string Text;
        if (setrlimit(RLIMIT_AS, &Limit) != 0) {
            Text = "setrlimit";
            Code = 4;
        } else {
            try {
                Text = Body();
            } catch (const std::exception& E) {
                Text = E.what();
                Code = 3;
            }
        }
        for (size_t Done = 0; Done < Text.size();) {
            const ssize_t Written = write(Pipe[1], Text.data() + Done, Text.size() - Done);
            if (Written <= 0) {
                break;
            }
            Done += static_cast<size_t>(Written);
        }
        _exit(Code);
    }
    close(Pipe[1]);
    char Buffer[4096];
    for (ssize_t Read; (Read = read(Pipe[0], Buffer, sizeof Buffer)) > 0;) {
        Result.Text.append(Buffer, static_cast<size_t>(Read));
    }
    close(Pipe[0]);
    int Status = 0;
    if (Child > 0 && waitpid(Child, &Status, 0) == Child) {
        Result.Exited = WIFEXITED(Status);
        Result.Code = Result.Exited ? WEXITSTATUS(Status) : WTERMSIG(Status);
    }
    return Result;
}
