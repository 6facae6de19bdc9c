// SPDX-License-Identifier: GPL-3.0-or-later
// A shell script run for a test of a program as its users start it: its
// standard output, its standard error apart, and its exit code.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

struct TShellResult {
    int Code = -1;  // -1 when the shell did not exit
    std::string Out;
    std::string Err;
};

inline TShellResult RunShell(const std::string& Script) {
    // A file of this run's own: other users and other runs of the suite
    // share the temporary folder.
    std::string ErrFile = ::testing::TempDir() + "kvt-shell-stderr-XXXXXX";
    const int ErrFd = mkstemp(ErrFile.data());
    EXPECT_GE(ErrFd, 0) << ErrFile;
    close(ErrFd);
    const std::string Command = "{ " + Script + "; } 2>'" + ErrFile + "'";
    TShellResult Result;
    FILE* Pipe = popen(Command.c_str(), "r");
    if (Pipe == nullptr) {
        unlink(ErrFile.c_str());
        return Result;
    }
    char Buffer[4096];
    size_t Read;
    while ((Read = fread(Buffer, 1, sizeof Buffer, Pipe)) > 0) {
        Result.Out.append(Buffer, Read);
    }
    const int Status = pclose(Pipe);
    if (FILE* File = fopen(ErrFile.c_str(), "r")) {
        while ((Read = fread(Buffer, 1, sizeof Buffer, File)) > 0) {
            Result.Err.append(Buffer, Read);
        }
        fclose(File);
    }
    unlink(ErrFile.c_str());
    Result.Code = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    return Result;
}
