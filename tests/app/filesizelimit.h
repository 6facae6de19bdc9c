// SPDX-License-Identifier: GPL-3.0-or-later
// The process's file size limit lowered for a test.
#pragma once

#include <sys/resource.h>

#include <csignal>

// Lowers the process's file size limit to Bytes for its lifetime, leaving
// SIGXFSZ as the system has it: a write past the limit would end the
// program unless the writer holds the signal back.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t Bytes) : FHandler(std::signal(SIGXFSZ, SIG_DFL)) {
        getrlimit(RLIMIT_FSIZE, &FSaved);
        rlimit Small = FSaved;
        Small.rlim_cur = Bytes;
        FSet = setrlimit(RLIMIT_FSIZE, &Small) == 0;
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, FHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
    bool IsSet() const { return FSet; }

private:
    void (*FHandler)(int);
    rlimit FSaved{};
    bool FSet = false;
};
