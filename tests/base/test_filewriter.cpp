// SPDX-License-Identifier: GPL-3.0-or-later
// The file writer's own guards: the signals of a write held back, and the
// wait for another program's append bounded. What it writes is checked
// through the N file (tests/arith/test_nfile.cpp) and the log
// (tests/app/test_logfile.cpp).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/kvterror.h"
#include "base/kvtfilewriter.h"

namespace {

namespace fs = std::filesystem;

bool IsPending(int Signal) {
    sigset_t Pending;
    sigemptyset(&Pending);
    sigpending(&Pending);
    return sigismember(&Pending, Signal) == 1;
}

bool IsBlocked(int Signal) {
    sigset_t Mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &Mask);
    return sigismember(&Mask, Signal) == 1;
}

// Takes a pending Signal, if any.
void Consume(int Signal) {
    sigset_t One;
    sigemptyset(&One);
    sigaddset(&One, Signal);
    const timespec Now{};
    sigtimedwait(&One, nullptr, &Now);
}

// A write to a pipe whose reader has gone: EPIPE, and SIGPIPE, whose default
// action ends the program, is taken unseen.
TEST(WriteSignalGuardTest, APipeWithoutReaderFailsWithEpipe) {
    std::signal(SIGPIPE, SIG_DFL);
    int Ends[2];
    ASSERT_EQ(pipe(Ends), 0);
    close(Ends[0]);
    ssize_t Put = 0;
    int Error = 0;
    {
        const TWriteSignalGuard Guard;
        Put = write(Ends[1], "x", 1);
        Error = errno;
        EXPECT_TRUE(IsPending(SIGPIPE));
    }
    close(Ends[1]);
    EXPECT_EQ(Put, -1);
    EXPECT_EQ(Error, EPIPE);
    EXPECT_FALSE(IsPending(SIGPIPE));
    EXPECT_FALSE(IsBlocked(SIGPIPE));
}

// A write past the file size limit: EFBIG, and SIGXFSZ, whose default action
// ends the program, is taken unseen.
TEST(WriteSignalGuardTest, AWritePastTheSizeLimitFailsWithEfbig) {
    std::signal(SIGXFSZ, SIG_DFL);
    char Template[] = "/tmp/kvt-guard-XXXXXX";
    const int Fd = mkstemp(Template);
    ASSERT_GE(Fd, 0);
    rlimit Saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Saved), 0);
    rlimit Small = Saved;
    Small.rlim_cur = 4;
    ssize_t Put = 0;
    int Error = 0;
    {
        const TWriteSignalGuard Guard;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
        Put = write(Fd, "12345678", 8);
        Put = write(Fd, "5678", 4);
        Error = errno;
        setrlimit(RLIMIT_FSIZE, &Saved);
    }
    close(Fd);
    unlink(Template);
    EXPECT_EQ(Put, -1);
    EXPECT_EQ(Error, EFBIG);
    EXPECT_FALSE(IsPending(SIGXFSZ));
}

// A signal that was already waiting before the guard is not the guard's to
// take.
TEST(WriteSignalGuardTest, ASignalWaitingBeforeStays) {
    sigset_t Pipe;
    sigemptyset(&Pipe);
    sigaddset(&Pipe, SIGPIPE);
    sigset_t Previous;
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &Pipe, &Previous), 0);
    pthread_kill(pthread_self(), SIGPIPE);
    ASSERT_TRUE(IsPending(SIGPIPE));
    { const TWriteSignalGuard Guard; }
    EXPECT_TRUE(IsPending(SIGPIPE));
    EXPECT_TRUE(IsBlocked(SIGPIPE));
    Consume(SIGPIPE);
    pthread_sigmask(SIG_SETMASK, &Previous, nullptr);
}

// Another program that keeps the lock: the append gives up after its wait,
// names the file and the reason, and writes nothing.
TEST(AppendToFileTest, GivesUpWhenAnotherProgramKeepsTheLock) {
    const fs::path Folder = fs::temp_directory_path() / ("kvt-append-" + std::to_string(getpid()));
    fs::create_directory(Folder);
    const std::string FileName = (Folder / "KVT.LOG").string();
    AppendToFile(FileName, "first\n", 6);
    const int Other = open(FileName.c_str(), O_WRONLY);
    ASSERT_GE(Other, 0);
    ASSERT_EQ(flock(Other, LOCK_EX), 0);
    try {
        AppendToFile(FileName, "mine\n", 5, std::chrono::milliseconds(100));
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& Error) {
        EXPECT_EQ(Error.FileName(), FileName);
        EXPECT_STREQ(Error.what(), ("Erreur d'entrée/sortie sur le fichier " + FileName +
                                    " : fichier en cours d'écriture par un autre programme.")
                                       .c_str());
    }
    close(Other);
    // Once the lock is free, the next append goes through.
    AppendToFile(FileName, "mine\n", 5, std::chrono::milliseconds(100));
    std::ifstream In(FileName, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(In), {}), "first\nmine\n");
    fs::remove_all(Folder);
}

}  // namespace
