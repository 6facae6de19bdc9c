// The N file: signature "Amv ", a 32-bit limb count, the limbs and a
// checksum, all little-endian.
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "arith/amv_internal.h"
#include "base/kvtfile.h"

namespace {

constexpr uint8_t Signature[4] = {'A', 'm', 'v', ' '};
// The longest valid content: header, 20 limbs and the checksum.
constexpr size_t MaxFileBytes = 8 + 4 * AmvMaxLimbs + 4;

std::string FullPath(const std::string& FileName) {
    if (FileName.empty()) {
        RaiseInOutError(FileName, ENOENT);
    }
    std::error_code Error;
    std::filesystem::path Path = std::filesystem::absolute(FileName, Error);
    if (Error) {
        RaiseInOutError(FileName, Error.value());
    }
    return Path.string();
}

uint32_t ReadLe32(const uint8_t* P) {
    return uint32_t(P[0]) | (uint32_t(P[1]) << 8) | (uint32_t(P[2]) << 16) | (uint32_t(P[3]) << 24);
}

void PutLe32(std::vector<uint8_t>& Out, uint32_t Value) {
    for (int i = 0; i < 4; ++i) {
        Out.push_back(uint8_t(Value >> (8 * i)));
    }
}

// Runs from the last byte to the first: xor into the low byte, then rotate
// the whole word left by one bit.
uint32_t Checksum(const uint8_t* Bytes, size_t Size) {
    uint32_t c = 0;
    for (size_t i = Size; i-- > 0;) {
        c ^= Bytes[i];
        c = (c << 1) | (c >> 31);
    }
    return c;
}

// Creates a new file beside Target for the replacement content.
int CreateTemporary(const std::filesystem::path& Target, std::string& TempName) {
    static unsigned Serial = 0;
    const std::filesystem::path Folder = Target.parent_path();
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

// The file whose content a save replaces: through a symbolic link, the file
// that the link names, so that the link itself stays in place.
std::filesystem::path ReplacedFile(const std::string& Name) {
    std::error_code Error;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(Name, Error))) {
        std::filesystem::path Resolved = std::filesystem::weakly_canonical(Name, Error);
        if (!Error) {
            return Resolved;
        }
    }
    return Name;
}

// Holds back SIGPIPE while a write may meet a pipe whose reader has gone:
// the write then fails with EPIPE instead of ending the program.
class TPipeSignalBlock {
public:
    TPipeSignalBlock() {
        sigemptyset(&FPipe);
        sigaddset(&FPipe, SIGPIPE);
        sigset_t Pending;
        sigpending(&Pending);
        FWasPending = sigismember(&Pending, SIGPIPE) == 1;
        FBlocked = pthread_sigmask(SIG_BLOCK, &FPipe, &FPrevious) == 0;
    }
    ~TPipeSignalBlock() {
        if (!FBlocked) {
            return;
        }
        // A SIGPIPE raised by our own write is taken here, unseen.
        sigset_t Pending;
        sigpending(&Pending);
        if (!FWasPending && sigismember(&Pending, SIGPIPE) == 1) {
            const timespec Now{};
            sigtimedwait(&FPipe, nullptr, &Now);
        }
        pthread_sigmask(SIG_SETMASK, &FPrevious, nullptr);
    }
    TPipeSignalBlock(const TPipeSignalBlock&) = delete;
    TPipeSignalBlock& operator=(const TPipeSignalBlock&) = delete;

private:
    sigset_t FPipe{};
    sigset_t FPrevious{};
    bool FWasPending = false;
    bool FBlocked = false;
};

// Puts Content in a new file beside Target and renames it over Target once
// it is safely on disk, so that a failed write (disk full, a removed medium)
// never destroys an existing N file. Existing is the file replaced, or
// nullptr when there is none yet. Returns false, having changed nothing,
// when the new file cannot stand in for the existing one: the folder takes
// no new file, or the new file cannot get the old one's owner and group.
bool SaveAsNewFile(const std::filesystem::path& Target, const struct stat* Existing,
                   const std::string& Name, const std::vector<uint8_t>& Content) {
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
    int Error = 0;
    try {
        WriteAll(File.get(), Content.data(), Content.size(), Name);
    } catch (const EInOutError& E) {
        Error = E.ErrorCode();
    }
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

// Writes Content into the existing Target itself: the file keeps its
// other names, its owner and its kind (a FIFO, a device). A regular file
// is cut to the new length after the write rather than emptied before it,
// so that a write that fails leaves as much of the old content as it can.
void SaveInPlace(const std::filesystem::path& Target, const std::string& Name,
                 const std::vector<uint8_t>& Content) {
    // Without blocking: a FIFO that no one reads, or a full one, is an
    // error at once rather than a program that hangs.
    TFileHandle File(::open(Target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (File.get() < 0) {
        RaiseInOutError(Name, errno);
    }
    struct stat Info {};
    const bool Regular = ::fstat(File.get(), &Info) == 0 && S_ISREG(Info.st_mode);
    int Error = 0;
    try {
        const TPipeSignalBlock PipeSignal;
        WriteAll(File.get(), Content.data(), Content.size(), Name);
    } catch (const EInOutError& E) {
        Error = E.ErrorCode();
    }
    if (Error == 0 && Regular && ::ftruncate(File.get(), off_t(Content.size())) != 0) {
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

}  // namespace

void NumSaveToFile(const TNumber* X, const std::string& FileName) {
    const std::string Name = FullPath(FileName);
    const uint32_t n = X->Count;

    std::vector<uint8_t> Content(std::begin(Signature), std::end(Signature));
    PutLe32(Content, n);
    for (uint32_t i = 0; i < n; ++i) {
        PutLe32(Content, X->Limbs[i]);
    }
    PutLe32(Content, Checksum(Content.data() + 8, 4 * size_t(n)));

    // A new file, and an ordinary file that this user may write and that has
    // no other name, are replaced whole by a new file. Anything else is
    // written in place: a second name of the file must see the new number,
    // a FIFO or a device must stay what it is, and a writable file in a
    // folder that takes no new file can still be saved.
    const std::filesystem::path Target = ReplacedFile(Name);
    struct stat Existing {};
    if (::stat(Target.c_str(), &Existing) != 0) {
        if (errno != ENOENT) {
            RaiseInOutError(Name, errno);
        }
        SaveAsNewFile(Target, nullptr, Name, Content);
        return;
    }
    if (S_ISDIR(Existing.st_mode)) {
        RaiseInOutError(Name, EISDIR);
    }
    const bool Replaceable = S_ISREG(Existing.st_mode) && Existing.st_nlink == 1 &&
                             ::faccessat(AT_FDCWD, Target.c_str(), W_OK, AT_EACCESS) == 0;
    if (Replaceable && SaveAsNewFile(Target, &Existing, Name, Content)) {
        return;
    }
    SaveInPlace(Target, Name, Content);
}

void NumLoadFromFile(PNumber X, const std::string& FileName) {
    const std::string Name = FullPath(FileName);
    // Opened without waiting for a writer: a FIFO that no program writes
    // then reads as empty, a bad N file, instead of holding the program
    // until some program opens it. The reads themselves wait as usual.
    TFileHandle File(::open(Name.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (File.get() < 0) {
        RaiseInOutError(Name, errno);
    }
    const int Flags = ::fcntl(File.get(), F_GETFL);
    if (Flags < 0 || ::fcntl(File.get(), F_SETFL, Flags & ~O_NONBLOCK) != 0) {
        RaiseInOutError(Name, errno);
    }
    uint8_t Buffer[MaxFileBytes];
    const size_t Size = ReadUpTo(File.get(), Buffer, sizeof Buffer, Name);

    // Checked in a record of our own: the caller's number stays as it was
    // when the file is not a valid N file.
    if (Size < 8 || std::memcmp(Buffer, Signature, 4) != 0) {
        AmvError(24, akBadFile);
    }
    const uint32_t n = ReadLe32(Buffer + 4);
    if (n > uint32_t(AmvMaxLimbs) || Size < 12 + 4 * size_t(n)) {
        AmvError(24, akBadFile);
    }
    const uint8_t* LimbBytes = Buffer + 8;
    if (ReadLe32(LimbBytes + 4 * n) != Checksum(LimbBytes, 4 * size_t(n))) {
        AmvError(24, akBadFile);
    }
    TNumber Value{};
    Value.Count = n;
    for (uint32_t i = 0; i < n; ++i) {
        Value.Limbs[i] = ReadLe32(LimbBytes + 4 * i);
    }
    // The library relies on normalised numbers: a zero top limb is damage.
    if (n > 0 && Value.Limbs[n - 1] == 0) {
        AmvError(24, akBadFile);
    }
    NumCopy(&Value, X);
}
