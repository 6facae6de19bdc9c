// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/kvtfilewriter.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <thread>

#include "base/kvtfile.h"

namespace {

namespace fs = std::filesystem;

// The signals that TWriteSignalGuard holds back.
constexpr int HeldSignals[] = {SIGPIPE, SIGXFSZ};

// --- Replacing a file's content ----------------------------------------------

// As many links as the system itself follows in one path.
constexpr int MaxLinkHops = 40;

// The file that a save to Name writes: Name itself, or, through a chain of
// symbolic links, the name that the last link gives, whether that file
// exists or not.
fs::path SavedFile(const std::string& Name) {
    fs::path Path = Name;
    for (int Hops = 0;; ++Hops) {
        struct stat Info {};
        if (::lstat(Path.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode)) {
            return Path;
        }
        if (Hops == MaxLinkHops) {
            RaiseInOutError(Name, ELOOP);
        }
        std::error_code Error;
        const fs::path Next = fs::read_symlink(Path, Error);
        if (Error) {
            RaiseInOutError(Name, Error.value());
        }
        // A relative link is taken from the folder that holds the link.
        Path = Next.is_absolute() ? Next : Path.parent_path() / Next;
    }
}

// Creates a new file beside Target for the replacement content.
int CreateTemporary(const fs::path& Target, std::string& TempName) {
    static std::atomic<unsigned> Serial = 0;
    const fs::path Folder = Target.parent_path();
    for (int Attempt = 0;; ++Attempt) {
        // Only the start of the target's name, so that the temporary name
        // stays within the system's limit whenever the target's name does.
        std::string Name(1, '.');
        Name.append(Target.filename().string().substr(0, 64));
        Name.append(1, '.').append(std::to_string(::getpid()));
        Name.append(1, '.').append(std::to_string(++Serial)).append(".tmp");
        TempName = (Folder / Name).string();
        const int Fd = ::open(TempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Fd >= 0 || errno != EEXIST || Attempt >= 100) {
            return Fd;
        }
    }
}

// Puts the bytes in a new file beside Target and renames it over Target
// once it is safely on disk, so that a failed write (disk full, a removed
// medium) never destroys an existing file. Existing is the file replaced,
// or nullptr when there is none yet. Returns false, having changed nothing,
// when the new file cannot stand in for the existing one: the folder takes
// no new file, or the new file cannot get the old one's owner and group.
bool SaveAsNewFile(const fs::path& Target, const struct stat* Existing, const std::string& Name,
                   const void* Bytes, size_t Size) {
    std::string TempName;
    TFileHandle File(CreateTemporary(Target, TempName));
    if (File.get() < 0) {
        if (Existing != nullptr) {
            return false;
        }
        RaiseInOutError(Name, errno);
    }
    if (Existing != nullptr) {
        struct stat Created {};
        const bool SameOwner = ::fstat(File.get(), &Created) == 0 &&
                               Created.st_uid == Existing->st_uid &&
                               Created.st_gid == Existing->st_gid;
        if (!SameOwner && ::fchown(File.get(), Existing->st_uid, Existing->st_gid) != 0) {
            File.Close();
            ::unlink(TempName.c_str());
            return false;
        }
        // After the owner: a change of owner clears the set-id bits.
        ::fchmod(File.get(), Existing->st_mode & 07777);
    }
    size_t Done = 0;
    int Error = WriteAllCounted(File.get(), Bytes, Size, Done);
    if (Error == 0 && ::fsync(File.get()) != 0) {
        Error = errno;
    }
    const int CloseError = File.Close();
    if (Error == 0) {
        Error = CloseError;
    }
    if (Error == 0 && ::rename(TempName.c_str(), Target.c_str()) != 0) {
        Error = errno;
    }
    if (Error != 0) {
        ::unlink(TempName.c_str());
        RaiseInOutError(Name, Error);
    }
    // Make the rename itself durable; the file is already complete, so a
    // failure here is not worth reporting.
    const int Folder = ::open(Target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Folder >= 0) {
        ::fsync(Folder);
        ::close(Folder);
    }
    return true;
}

// Writes the bytes into the existing Target itself: the file keeps its
// other names, its owner and its kind (a FIFO, a device). A regular file
// is cut to the new length after the write rather than emptied before it,
// so that a write that fails leaves as much of the old content as it can.
void SaveInPlace(const fs::path& Target, const std::string& Name, const void* Bytes, size_t Size) {
    // Without blocking: a FIFO that no one reads, or a full one, is an
    // error at once rather than a program that hangs.
    TFileHandle File(::open(Target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (File.get() < 0) {
        RaiseInOutError(Name, errno);
    }
    struct stat Info {};
    const bool Regular = ::fstat(File.get(), &Info) == 0 && S_ISREG(Info.st_mode);
    size_t Done = 0;
    int Error = WriteAllCounted(File.get(), Bytes, Size, Done);
    if (Error == 0 && Regular && ::ftruncate(File.get(), off_t(Size)) != 0) {
        Error = errno;
    }
    if (Error == 0 && Regular && ::fsync(File.get()) != 0) {
        Error = errno;
    }
    const int CloseError = File.Close();
    if (Error == 0) {
        Error = CloseError;
    }
    if (Error != 0) {
        RaiseInOutError(Name, Error);
    }
}

// --- Appending ---------------------------------------------------------------

// Takes the lock that every append through here holds, waiting at most
// LockWait for another program to finish its own. A file system that keeps
// no locks is written without one.
void LockForAppend(int Fd, const std::string& FileName, std::chrono::milliseconds LockWait) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point Deadline = Clock::now() + LockWait;
    for (;;) {
        if (::flock(Fd, LOCK_EX | LOCK_NB) == 0) {
            return;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK) {
            return;
        }
        if (Clock::now() >= Deadline) {
            throw EInOutError(FileName, "fichier en cours d'écriture par un autre programme",
                              EWOULDBLOCK);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Takes back the Done bytes that a failed append wrote at Start, and only
// those: a file that has grown beyond them meanwhile (a program that
// appends without the lock) keeps everything.
void TakeBackAppend(int Fd, off_t Start, size_t Done) {
    struct stat Info {};
    if (Done > 0 && ::fstat(Fd, &Info) == 0 && Info.st_size == Start + off_t(Done)) {
        [[maybe_unused]] const int Ignored = ::ftruncate(Fd, Start);
    }
}

}  // namespace

TWriteSignalGuard::TWriteSignalGuard() {
    sigemptyset(&FHeld);
    for (const int Signal : HeldSignals) {
        sigaddset(&FHeld, Signal);
    }
    sigemptyset(&FWasPending);
    sigpending(&FWasPending);
    FBlocked = pthread_sigmask(SIG_BLOCK, &FHeld, &FPrevious) == 0;
}

TWriteSignalGuard::~TWriteSignalGuard() {
    if (!FBlocked) {
        return;
    }
    // A signal raised by our own writes is taken here, unseen.
    sigset_t Pending;
    sigemptyset(&Pending);
    sigpending(&Pending);
    for (const int Signal : HeldSignals) {
        if (sigismember(&FWasPending, Signal) != 1 && sigismember(&Pending, Signal) == 1) {
            sigset_t One;
            sigemptyset(&One);
            sigaddset(&One, Signal);
            const timespec Now{};
            sigtimedwait(&One, nullptr, &Now);
        }
    }
    pthread_sigmask(SIG_SETMASK, &FPrevious, nullptr);
}

void ReplaceFileContent(const std::string& FileName, const void* Bytes, size_t Size) {
    const TWriteSignalGuard Signals;
    const fs::path Target = SavedFile(FileName);
    struct stat Existing {};
    if (::stat(Target.c_str(), &Existing) != 0) {
        if (errno != ENOENT) {
            RaiseInOutError(FileName, errno);
        }
        SaveAsNewFile(Target, nullptr, FileName, Bytes, Size);
        return;
    }
    if (S_ISDIR(Existing.st_mode)) {
        RaiseInOutError(FileName, EISDIR);
    }
    const bool Replaceable = S_ISREG(Existing.st_mode) && Existing.st_nlink == 1 &&
                             ::faccessat(AT_FDCWD, Target.c_str(), W_OK, AT_EACCESS) == 0;
    if (Replaceable && SaveAsNewFile(Target, &Existing, FileName, Bytes, Size)) {
        return;
    }
    SaveInPlace(Target, FileName, Bytes, Size);
}

void AppendToFile(const std::string& FileName, const void* Bytes, size_t Size,
                  std::chrono::milliseconds LockWait) {
    const TWriteSignalGuard Signals;
    // Without blocking: a FIFO that no one reads, or a full one, is an error
    // at once rather than a window that hangs.
    TFileHandle File(::open(
        FileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0644));
    if (File.get() < 0) {
        RaiseInOutError(FileName, errno);
    }
    struct stat Info {};
    if (::fstat(File.get(), &Info) != 0) {
        RaiseInOutError(FileName, errno);
    }
    const bool Regular = S_ISREG(Info.st_mode);
    if (Regular) {
        LockForAppend(File.get(), FileName, LockWait);
        // Where this save's bytes begin, once no other save can be adding
        // its own.
        if (::fstat(File.get(), &Info) != 0) {
            RaiseInOutError(FileName, errno);
        }
    }
    size_t Done = 0;
    int Error = WriteAllCounted(File.get(), Bytes, Size, Done);
    // Special files (a FIFO, a terminal) and some file systems cannot sync.
    if (Error == 0 && ::fsync(File.get()) != 0 && errno != EINVAL && errno != EROFS) {
        Error = errno;
    }
    if (Error != 0) {
        if (Regular) {
            TakeBackAppend(File.get(), Info.st_size, Done);
        }
        RaiseInOutError(FileName, Error);
    }
    if (const int CloseError = File.Close(); CloseError != 0) {
        RaiseInOutError(FileName, CloseError);
    }
}
