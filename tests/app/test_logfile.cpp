// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

#include "app/logfile.h"
#include "base/kvterror.h"
#include "tests/app/filesizelimit.h"

namespace {

std::string ReadBytes(const std::string& FileName) {
    std::ifstream In(FileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// The message of the append's error, or "" when it succeeds.
std::string AppendError(const std::string& FileName, const std::vector<std::string>& Lines) {
    try {
        AppendToLogFile(FileName, Lines);
        return "";
    } catch (const EInOutError& Error) {
        return Error.what();
    }
}

}  // namespace

TEST(LogFileTest, ConvertsToWindows1252) {
    struct TCase {
        std::string Utf8;
        std::string Expected;
    };
    const TCase Cases[] = {
        {"Composé", "Compos\xE9"},
        {"Durée de la factorisation : 0 s", "Dur\xE9\x65 de la factorisation : 0 s"},
        {"€ œ", "\x80 \x9C"},
        {"a中b", "a?b"},  // outside the code page
        {"x\xC3", "x?"},  // broken sequence at the end
        {"", ""},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(ToWindows1252(Case.Utf8), Case.Expected) << Case.Utf8;
    }
}

TEST(LogFileTest, AppendsWithCrLfAndKeepsEarlierContent) {
    QTemporaryDir Dir;
    const std::string FileName = Dir.filePath("KVT.LOG").toStdString();
    AppendToLogFile(FileName, {"", " N = 9", " 1 chiffre - Composé"});
    AppendToLogFile(FileName, {" é"});
    EXPECT_EQ(ReadBytes(FileName), "\r\n N = 9\r\n 1 chiffre - Compos\xE9\r\n \xE9\r\n");
}

TEST(LogFileTest, FailureRaisesAndLeavesTheFileAsItWas) {
    QTemporaryDir Dir;
    const std::string Missing = Dir.filePath("absent/KVT.LOG").toStdString();
    EXPECT_THROW(AppendToLogFile(Missing, {"x"}), EInOutError);

    // A device that refuses every write.
    try {
        AppendToLogFile("/dev/full", {"x"});
        FAIL() << "no error for a full device";
    } catch (const EInOutError& Error) {
        EXPECT_NE(std::string(Error.what()).find("disque plein"), std::string::npos)
            << Error.what();
    }
}

// A save that fails in the middle, here at the file size limit after part
// of the editor has gone in, is an error and is taken back to the byte.
TEST(LogFileTest, AFailureHalfWayLeavesTheLogByteForByte) {
    QTemporaryDir Dir;
    const std::string FileName = Dir.filePath("KVT.LOG").toStdString();
    AppendToLogFile(FileName, {" N = 9", " 1 chiffre - Composé"});
    const std::string Before = ReadBytes(FileName);
    std::string Message;
    {
        const TFileSizeLimit Limit(Before.size() + 5);
        ASSERT_TRUE(Limit.IsSet());
        Message = AppendError(FileName, {" N = 15", " 2 chiffres - Composé"});
    }
    EXPECT_NE(Message.find("trop volumineux"), std::string::npos) << Message;
    EXPECT_EQ(ReadBytes(FileName), Before);
}

// A FIFO in the log's place: an error at once when no program reads it,
// never a wait for a reader.
TEST(LogFileTest, AFifoWithoutAReaderIsAnErrorAtOnce) {
    QTemporaryDir Dir;
    const std::string Fifo = Dir.filePath("KVT.LOG").toStdString();
    ASSERT_EQ(mkfifo(Fifo.c_str(), 0644), 0);
    auto Save = std::async(std::launch::async, [&] { return AppendError(Fifo, {" N = 9"}); });
    int Rescue = -1;
    if (Save.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "the save waits for a reader";
        Rescue = open(Fifo.c_str(), O_RDONLY | O_NONBLOCK);  // lets it go on
    }
    const std::string Message = Save.get();
    if (Rescue >= 0) {
        close(Rescue);
    }
    EXPECT_NE(Message.find("aucun programme ne lit ce tube"), std::string::npos) << Message;
}

// The reader of a FIFO log leaves in the middle of a save: an error, and the
// program goes on instead of ending by SIGPIPE.
TEST(LogFileTest, AFifoReaderThatLeavesIsAnErrorNotTheEnd) {
    QTemporaryDir Dir;
    const std::string Fifo = Dir.filePath("KVT.LOG").toStdString();
    ASSERT_EQ(mkfifo(Fifo.c_str(), 0644), 0);
    // The reader waits for the save to open the FIFO, then leaves at once.
    std::atomic<bool> ReaderDone = false;
    std::thread Reader([&] {
        const int Fd = open(Fifo.c_str(), O_RDONLY);
        if (Fd >= 0) {
            close(Fd);
        }
        ReaderDone = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // More than a FIFO holds, so that the save is still writing.
    const std::vector<std::string> Lines(20000, std::string(75, '='));
    const std::string Message = AppendError(Fifo, Lines);
    // A reader that came after the save's open is let go.
    while (!ReaderDone) {
        const int Late = open(Fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (Late >= 0) {
            close(Late);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Reader.join();
    EXPECT_NE(Message, "");
    EXPECT_NE(Message.find(Fifo), std::string::npos) << Message;
}

// Another program in the middle of its own save to the log (it holds the
// lock): this save waits for it, and when this save then fails, it takes
// back its own bytes only, never the other program's confirmed save.
TEST(LogFileTest, ASaveWaitsForAnotherAndTakesBackOnlyItsOwnBytes) {
    QTemporaryDir Dir;
    const std::string FileName = Dir.filePath("KVT.LOG").toStdString();
    AppendToLogFile(FileName, {" first"});
    const int Other = open(FileName.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(Other, 0);
    ASSERT_EQ(flock(Other, LOCK_EX), 0);

    auto Save = std::async(std::launch::async, [&] { return AppendError(FileName, {" mine"}); });
    EXPECT_EQ(Save.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    EXPECT_EQ(ReadBytes(FileName), " first\r\n");

    // The other program's save completes; ours then meets the file size
    // limit two bytes in.
    const std::string OtherSave = " other\r\n";
    ASSERT_EQ(write(Other, OtherSave.data(), OtherSave.size()), ssize_t(OtherSave.size()));
    std::string Message;
    {
        const TFileSizeLimit Limit(ReadBytes(FileName).size() + 2);
        ASSERT_TRUE(Limit.IsSet());
        flock(Other, LOCK_UN);
        Message = Save.get();
    }
    close(Other);
    EXPECT_NE(Message.find("trop volumineux"), std::string::npos) << Message;
    EXPECT_EQ(ReadBytes(FileName), " first\r\n other\r\n");
}
