// SPDX-License-Identifier: GPL-3.0-or-later
// kvt-batch's standard input and output: each line factored and its report
// flushed before the next line is read, in bounded memory, and every
// failure to read or write said in French with its own exit code, in the
// program and in RunBatch alike.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "run/fdstream.h"
#include "run/kvtbatch.h"
#include "tests/memory_limit.h"
#include "tests/shell_run.h"
#include "tests/test_names.h"
#include "tests/text_util.h"

namespace {

const char* const Title = " FACTORISATION (Rho-méthode de Pollard)";

// An output that keeps only what was flushed.
class TFlushedOutput : public std::streambuf {
public:
    std::string Flushed;

protected:
    int_type overflow(int_type C) override {
        if (!traits_type::eq_int_type(C, traits_type::eof())) {
            FPending.push_back(traits_type::to_char_type(C));
        }
        return traits_type::not_eof(C);
    }
    int sync() override {
        Flushed += FPending;
        FPending.clear();
        return 0;
    }

private:
    std::string FPending;
};

// An input that hands its lines over one at a time, and notes at each
// line how many reports the output had flushed when the line was asked
// for; after its lines, it fails as Failure says (nothing: the end).
class TLineByLineInput : public std::streambuf {
public:
    enum class TFailure { None, Memory, Read };

    TLineByLineInput(std::vector<std::string> Lines, const TFlushedOutput& Out,
                     TFailure Failure = TFailure::None)
        : FLines(std::move(Lines)), FOut(Out), FFailure(Failure) {}

    std::vector<int> ReportsBeforeLine;

protected:
    int_type underflow() override {
        if (FNext == FLines.size()) {
            if (FFailure == TFailure::Memory) {
                throw std::bad_alloc();
            }
            if (FFailure == TFailure::Read) {
                throw EInOutError("l'entrée standard", EInOutError::ReasonFor(EIO), EIO);
            }
            return traits_type::eof();
        }
        ReportsBeforeLine.push_back(CountOf(FOut.Flushed, Title));
        FCurrent = FLines[FNext++] + "\n";
        setg(FCurrent.data(), FCurrent.data(), FCurrent.data() + FCurrent.size());
        return traits_type::to_int_type(*gptr());
    }

private:
    std::vector<std::string> FLines;
    const TFlushedOutput& FOut;
    TFailure FFailure;
    size_t FNext = 0;
    std::string FCurrent;
};

TEST(BatchStreamTest, EachLineIsReportedAndFlushedBeforeTheNextIsRead) {
    TFlushedOutput OutBuffer;
    TLineByLineInput InBuffer({"15", "", "  1000000016000000063 ", "abc", "21"}, OutBuffer);
    std::istream In(&InBuffer);
    std::ostream Out(&OutBuffer);
    std::ostringstream Err;
    EXPECT_EQ(RunBatch({}, In, Out, Err), BatchBadArgument);
    EXPECT_EQ(InBuffer.ReportsBeforeLine, (std::vector<int>{0, 1, 1, 2, 2}));
    EXPECT_EQ(CountOf(OutBuffer.Flushed, Title), 3);
    EXPECT_NE(Err.str().find("« abc » ignoré"), std::string::npos) << Err.str();
}

TEST(BatchStreamTest, AReadThatFailsStopsTheRunWithItsReason) {
    const struct {
        const char* Name;
        TLineByLineInput::TFailure Failure;
        const char* Message;
    } Cases[] = {
        {"memory", TLineByLineInput::TFailure::Memory,
         "kvt-batch : mémoire insuffisante pour lire l'entrée standard.\n"},
        {"read", TLineByLineInput::TFailure::Read,
         "kvt-batch : impossible de lire l'entrée standard : erreur matérielle de lecture ou "
         "d'écriture.\n"},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Name);
        TFlushedOutput OutBuffer;
        TLineByLineInput InBuffer({"15"}, OutBuffer, c.Failure);
        std::istream In(&InBuffer);
        std::ostream Out(&OutBuffer);
        std::ostringstream Err;
        EXPECT_EQ(RunBatch({}, In, Out, Err), BatchStreamFailed);
        EXPECT_EQ(CountOf(OutBuffer.Flushed, Title), 1);
        EXPECT_EQ(Err.str(), c.Message);
    }
}

// The descriptors themselves: a folder to read, a full device to write.
TEST(BatchStreamTest, TheDescriptorsSayWhyTheyFail) {
    const int Folder = open("/", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(Folder, 0);
    TFdInputBuffer FolderBuffer(Folder);
    std::istream FromFolder(&FolderBuffer);
    std::ostringstream Out, Err;
    EXPECT_EQ(RunBatch({}, FromFolder, Out, Err), BatchStreamFailed);
    EXPECT_EQ(Err.str(), "kvt-batch : impossible de lire l'entrée standard : c'est un dossier.\n");
    close(Folder);

    const int Full = open("/dev/full", O_WRONLY);
    if (Full < 0) {
        GTEST_SKIP() << "no /dev/full";
    }
    for (const std::vector<std::string>& Args :
         {std::vector<std::string>{"1000000016000000063", "15"}, {"--help"}, {"--version"}}) {
        SCOPED_TRACE(Args[0]);
        TFdOutputBuffer FullBuffer(Full);
        std::ostream ToFull(&FullBuffer);
        std::istringstream In;
        std::ostringstream Err2;
        EXPECT_EQ(RunBatch(Args, In, ToFull, Err2), BatchStreamFailed);
        EXPECT_EQ(Err2.str(),
                  "kvt-batch : impossible d'écrire sur la sortie standard : disque plein.\n");
    }
    close(Full);
}

// ---------------------------------------------------------------------------
// The program itself, through the shell

// Runs Script with $B the program.
TShellResult RunBatchShell(const std::string& Script) {
    return RunShell(std::string("B='") + KVT_BATCH_PATH + "'; " + Script);
}

struct TStreamCase {
    const char* Name;
    const char* Script;
    const char* Message;  // the whole of standard error
};

const TStreamCase StreamCases[] = {
    {"FullDisk", "\"$B\" 1000000016000000063 >/dev/full",
     "kvt-batch : impossible d'écrire sur la sortie standard : disque plein.\n"},
    {"ClosedOutput", "\"$B\" 1000000016000000063 >&-",
     "kvt-batch : impossible d'écrire sur la sortie standard : elle est fermée.\n"},
    {"HelpToAFullDisk", "\"$B\" --help >/dev/full",
     "kvt-batch : impossible d'écrire sur la sortie standard : disque plein.\n"},
    {"VersionToAClosedOutput", "\"$B\" --version >&-",
     "kvt-batch : impossible d'écrire sur la sortie standard : elle est fermée.\n"},
    {"InputFromAFolder", "\"$B\" </",
     "kvt-batch : impossible de lire l'entrée standard : c'est un dossier.\n"},
    {"ClosedInput", "\"$B\" <&-",
     "kvt-batch : impossible de lire l'entrée standard : elle est fermée.\n"},
};

class BatchProgramStreamTest : public ::testing::TestWithParam<TStreamCase> {};

TEST_P(BatchProgramStreamTest, FailsWithItsMessageAndCodeThree) {
    const TShellResult R = RunBatchShell(GetParam().Script);
    EXPECT_EQ(R.Code, BatchStreamFailed);
    EXPECT_EQ(R.Err, GetParam().Message);
}

INSTANTIATE_TEST_SUITE_P(Streams, BatchProgramStreamTest, ::testing::ValuesIn(StreamCases),
                         NameBy(&TStreamCase::Name));

// At the end of a pipe whose writer waits for each report before it
// writes the next number: every report comes while the pipe stays open.
TEST(BatchPipeTest, AnswersEachLineOfAPipeAtOnce) {
    int ToChild[2], FromChild[2];
    ASSERT_EQ(pipe(ToChild), 0);
    ASSERT_EQ(pipe(FromChild), 0);
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        dup2(ToChild[0], STDIN_FILENO);
        dup2(FromChild[1], STDOUT_FILENO);
        for (const int Fd : {ToChild[0], ToChild[1], FromChild[0], FromChild[1]}) {
            close(Fd);
        }
        execl(KVT_BATCH_PATH, KVT_BATCH_PATH, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ToChild[0]);
    close(FromChild[1]);
    std::string Out;
    const std::string Separator = " " + std::string(75, '=') + "\n";
    for (const char* N : {"15", "1000000016000000063", "21"}) {
        SCOPED_TRACE(N);
        const std::string Line = std::string(N) + "\n";
        ASSERT_EQ(write(ToChild[1], Line.data(), Line.size()), ssize_t(Line.size()));
        // A report ends with its second separator; ten seconds at most.
        const int Reports = CountOf(Out, Title);
        while (CountOf(Out, Separator) < 2 * (Reports + 1)) {
            pollfd Ready{FromChild[0], POLLIN, 0};
            ASSERT_EQ(poll(&Ready, 1, 10000), 1) << "no report while the input stays open";
            char Buffer[4096];
            const ssize_t Got = read(FromChild[0], Buffer, sizeof Buffer);
            ASSERT_GT(Got, 0);
            Out.append(Buffer, size_t(Got));
        }
    }
    close(ToChild[1]);
    char Buffer[4096];
    while (read(FromChild[0], Buffer, sizeof Buffer) > 0) {
    }
    close(FromChild[0]);
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
    EXPECT_EQ(CountOf(Out, Title), 3);
    EXPECT_NE(Out.find(" P = 1 000 000 007"), std::string::npos);
}

// A line of 20 million digits under an address space of 30 MB: refused
// for what it is, in bounded memory, and the number after it factored.
TEST(BatchPipeTest, ALineOfAnyLengthTakesBoundedMemory) {
    if (!MemoryLimitAvailable()) {
        GTEST_SKIP() << "the sanitizers need more address space than a limit leaves";
    }
    const TShellResult R = RunBatchShell(
        "{ head -c 20000000 /dev/zero | tr '\\0' 7; echo; echo 21; } | "
        "(ulimit -v 30000; \"$B\")");
    EXPECT_EQ(R.Code, BatchBadArgument);
    EXPECT_EQ(R.Err,
              "kvt-batch : « 777777777777777777777777…777777777777777777777777 » "
              "(20000000 caractères) ignoré : le nombre a plus de 50 chiffres.\n");
    EXPECT_NE(R.Out.find(" N = 21"), std::string::npos);
}

// Short of memory even for one thread: the sieve fails with the window's
// French text, whatever the thread count, and the report still closes.
// The limit is 3 MB above what the program needs to start, which a report
// needs but a sieve of 50 digits does not find.
TEST(BatchMemoryTest, LackOfMemoryIsSaidInFrench) {
    if (!MemoryLimitAvailable()) {
        GTEST_SKIP() << "the sanitizers need more address space than a limit leaves";
    }
    const std::string N50 = "36464902876339536752255469845916887147587037605303";
    for (const char* Threads : {"1", "4"}) {
        SCOPED_TRACE(std::string(Threads) + " threads");
        const TShellResult R = RunBatchShell(
            "for v in $(seq 4000 500 40000); do (ulimit -v $v; \"$B\" --version) >/dev/null "
            "2>&1 && break; done; ulimit -v $((v + 3000)); \"$B\" --qs --threads " +
            std::string(Threads) + " " + N50);
        EXPECT_EQ(R.Code, BatchEngineFailed);
        EXPECT_EQ(R.Err, "kvt-batch : « " + N50 + " » : Mémoire insuffisante.\n");
        EXPECT_NE(R.Out.find(" FACTORISATION (Crible quadratique)"), std::string::npos);
        EXPECT_NE(R.Out.find(" " + std::string(75, '=') + "\n", R.Out.find(" N = ")),
                  std::string::npos)
            << R.Out;
    }
}

}  // namespace
