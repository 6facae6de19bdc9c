// The N file: signature "Amv ", a 32-bit limb count, the limbs and a
// checksum, all little-endian.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "amv_internal.h"
#include "kvtfile.h"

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

    // The new content goes to a file of its own and replaces the old one
    // only once it is safely on disk, so that a failed write (disk full, a
    // removed medium) never destroys an existing N file.
    const std::filesystem::path Target = ReplacedFile(Name);
    std::string TempName;
    TFileHandle File(CreateTemporary(Target, TempName));
    if (File.get() < 0) {
        RaiseInOutError(Name, errno);
    }
    // The replacement keeps the access rights of the file it replaces.
    struct stat Existing {};
    if (::stat(Target.c_str(), &Existing) == 0 && S_ISREG(Existing.st_mode)) {
        ::fchmod(File.get(), Existing.st_mode & 07777);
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
}

void NumLoadFromFile(PNumber X, const std::string& FileName) {
    const std::string Name = FullPath(FileName);
    TFileHandle File(::open(Name.c_str(), O_RDONLY | O_CLOEXEC));
    if (File.get() < 0) {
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
