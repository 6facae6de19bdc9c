// SPDX-License-Identifier: GPL-3.0-or-later
// The N file: exact bytes, round trips, damaged files and file-system
// errors, all in a fresh folder of their own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "arith/amv.h"
#include "tests/arith/amv_test_util.h"

using namespace arith::test;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// These tests write numbers to files with NumSaveToFile, read them back with NumLoadFromFile and
// check both the bytes and what is left in the folder. NumberOf and LimbsOf convert between limb
// lists, lowest limb first and at most 20 long, and records, while the fixture gives each test a
// temporary folder and the helpers to look inside it. Damaged content is expected as EAmv and
// trouble with the file system as EInOutError. Several tests change state of the whole process or
// rights on the folder, and put it back before they check the results.
TNumber NumberOf(std::vector<uint32_t> Limbs) {
    TNumber X{};
    X.Count = uint32_t(Limbs.size());
    std::copy(Limbs.begin(), Limbs.end(), X.Limbs);
    return X;
}

// Only the limbs below Count are taken, so leftovers above it never influence a comparison; zero
// gives an empty list.
std::vector<uint32_t> LimbsOf(const TNumber* X) {
    return std::vector<uint32_t>(X->Limbs, X->Limbs + X->Count);
}

// The folder is made before each test and removed after it, so a listing shows exactly what that
// test left behind.
class NFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        AmvInit();
        std::string Template = (fs::temp_directory_path() / "kvt-nfile-XXXXXX").string();
        // mkdtemp replaces the six X in place, hence the writable buffer; FFolder is set only once
        // the folder exists.
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        FFolder = Template;
    }
    void TearDown() override {
        std::error_code Ignored;
        // Some tests take the write right from the folder, and a test that ends early may not
        // restore it. Without that right the entries could not be removed.
        fs::permissions(FFolder, fs::perms::owner_all, fs::perm_options::add, Ignored);
        fs::remove_all(FFolder, Ignored);
    }

    std::string PathOf(const std::string& Name) const { return (FFolder / Name).string(); }

    // A file that cannot be opened gives an empty result and not an error, so a missing file shows
    // up as a difference in content or size.
    Bytes ReadBytes(const std::string& Name) const {
        std::ifstream In(PathOf(Name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(In), {});
    }
    void WriteBytes(const std::string& Name, const Bytes& Content) const {
        std::ofstream Out(PathOf(Name), std::ios::binary | std::ios::trunc);
        Out.write(reinterpret_cast<const char*>(Content.data()), std::streamsize(Content.size()));
    }
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> Names;
        for (const auto& Entry : fs::directory_iterator(FFolder)) {
            Names.push_back(Entry.path().filename().string());
        }
        // A directory iterator promises no order, and the tests compare whole lists.
        std::sort(Names.begin(), Names.end());
        return Names;
    }

    fs::path FFolder;
};

// The error must carry the file name exactly as expected, and its text must contain both the name
// and the reason. An exception of another type is not caught here and fails the test.
void ExpectInOutError(const std::function<void()>& Action, const std::string& FileName,
                      const std::string& Reason) {
    try {
        Action();
        ADD_FAILURE() << "no error for " << FileName;
    } catch (const EInOutError& E) {
        const std::string Message = E.what();
        EXPECT_EQ(E.FileName(), FileName);
        EXPECT_NE(Message.find(FileName), std::string::npos) << Message;
        EXPECT_NE(Message.find(Reason), std::string::npos) << Message;
    }
}

// ---------------------------------------------------------------------------
// Layout

TEST_F(NFileTest, SavedBytesAreExact) {
    // The layout is four signature bytes, the limb count, the limbs and a checksum, each number
    // stored with its low byte first. Zero has no limbs and takes 12 bytes.
    struct Case {
        const char* Name;
        std::vector<uint32_t> Limbs;
        Bytes Expected;
    };
    const Case Cases[] = {
        {"zero", {}, {0x41, 0x6D, 0x76, 0x20, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"one", {1}, {0x41, 0x6D, 0x76, 0x20, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}},
        {"12345678901234567890",
         {0xEB1F0AD2, 0xAB54A98C},
         {0x41, 0x6D, 0x76, 0x20, 0x02, 0x00, 0x00, 0x00, 0xD2, 0x0A,
          0x1F, 0xEB, 0x8C, 0xA9, 0x54, 0xAB, 0x04, 0xB5, 0x00, 0x00}},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Name);
        const TNumber X = NumberOf(c.Limbs);
        NumSaveToFile(&X, PathOf("n.Amv"));
        EXPECT_EQ(ReadBytes("n.Amv"), c.Expected);

        TNumberHolder Y;
        // A nonzero start makes sure that loading zero really clears the record.
        NumSetWord(77, Y);
        NumLoadFromFile(Y, PathOf("n.Amv"));
        EXPECT_EQ(LimbsOf(Y), c.Limbs);
    }
}

TEST_F(NFileTest, EverySizeRoundTrips) {
    TMpzRandom Random(7);
    TNumberHolder X, Y;
    // Steps of 17 bits give partly filled top limbs of many widths. The last size reached is 629,
    // which is why the full 640 bits are checked separately below.
    for (unsigned Bits = 0; Bits <= 640; Bits += 17) {
        SCOPED_TRACE(Bits);
        FromMpz(X, Bits == 0 ? TMpz().get() : Random.OfBits(Bits).get());
        NumSaveToFile(X, PathOf("round.Amv"));
        // Twelve bytes are fixed, for signature, count and checksum; each limb adds four.
        EXPECT_EQ(ReadBytes("round.Amv").size(), 12 + 4 * size_t(X->Count));
        NumLoadFromFile(Y, PathOf("round.Amv"));
        EXPECT_EQ(LimbsOf(Y), LimbsOf(X));
    }
    const TNumber Largest = NumberOf(std::vector<uint32_t>(20, 0xFFFFFFFF));
    NumSaveToFile(&Largest, PathOf("round.Amv"));
    NumLoadFromFile(Y, PathOf("round.Amv"));
    EXPECT_EQ(LimbsOf(Y), LimbsOf(&Largest));
}

TEST_F(NFileTest, SavingReplacesAnOlderFileAndLeavesNothingElse) {
    const TNumber Big = NumberOf({1, 2, 3, 4, 5});
    const TNumber Small = NumberOf({9});
    NumSaveToFile(&Big, PathOf("n.Amv"));
    NumSaveToFile(&Small, PathOf("n.Amv"));
    // The first file had 32 bytes. Exactly 16 now means that no tail of the older content
    // survived, and the listing shows that no helper file did either.
    EXPECT_EQ(ReadBytes("n.Amv").size(), 16u);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"n.Amv"});
}

TEST_F(NFileTest, ANameAtTheSystemsLengthLimitCanBeSaved) {
    const long Limit = pathconf(FFolder.c_str(), _PC_NAME_MAX);
    // pathconf returns -1 when there is no limit or on an error, so an unusable answer falls back
    // to 255.
    const size_t Length = Limit > 4 && Limit < 4096 ? size_t(Limit) : 255;
    // The name fills the limit completely, so a save that built a temporary name by lengthening
    // this one would fail.
    const std::string Long = std::string(Length - 4, 'n') + ".Amv";
    const TNumber X = NumberOf({8});
    NumSaveToFile(&X, PathOf(Long));
    TNumberHolder Y;
    NumLoadFromFile(Y, PathOf(Long));
    EXPECT_EQ(LimbsOf(Y), std::vector<uint32_t>{8});
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{Long});
}

TEST_F(NFileTest, RelativeNamesAreTakenFromTheCurrentFolder) {
    const fs::path Previous = fs::current_path();
    // The current folder belongs to the whole process. It is put back before the checks, and the
    // expected error is caught here so that it cannot skip that step.
    fs::current_path(FFolder);
    const TNumber X = NumberOf({42});
    TNumberHolder Y;
    NumSaveToFile(&X, "relative.Amv");
    NumLoadFromFile(Y, "relative.Amv");
    std::string Message;
    try {
        NumLoadFromFile(Y, "missing.Amv");
    } catch (const EInOutError& E) {
        Message = E.what();
    }
    fs::current_path(Previous);

    EXPECT_EQ(LimbsOf(Y), std::vector<uint32_t>{42});
    EXPECT_TRUE(fs::exists(FFolder / "relative.Amv"));
    // The call was given a bare name, yet the message must show the full path, so that a user can
    // tell which folder was searched.
    EXPECT_NE(Message.find((FFolder / "missing.Amv").string()), std::string::npos) << Message;
}

TEST_F(NFileTest, SavingThroughALinkReplacesTheFileItNamesAndKeepsItsRights) {
    const TNumber Old = NumberOf({5});
    NumSaveToFile(&Old, PathOf("real.Amv"));
    // Rights of 0600 differ from what a new file commonly gets, so they survive only if the save
    // carries them over.
    chmod(PathOf("real.Amv").c_str(), 0600);
    fs::create_symlink("real.Amv", FFolder / "link.Amv");

    const TNumber New = NumberOf({6, 7});
    NumSaveToFile(&New, PathOf("link.Amv"));

    EXPECT_TRUE(fs::is_symlink(FFolder / "link.Amv"));
    TNumberHolder X;
    NumLoadFromFile(X, PathOf("real.Amv"));
    EXPECT_EQ(LimbsOf(X), (std::vector<uint32_t>{6, 7}));
    struct stat Info {};
    ASSERT_EQ(stat(PathOf("real.Amv").c_str(), &Info), 0);
    // The mask removes the bits for the file type and leaves the permission bits.
    EXPECT_EQ(Info.st_mode & 07777, 0600u);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"link.Amv", "real.Amv"}));
}

// A link whose file does not exist yet is written through like a live one:
// the file appears where the link points and the link stays a link.
TEST_F(NFileTest, SavingThroughADanglingLinkCreatesTheFileItNames) {
    fs::create_directory(FFolder / "sub");
    struct Case {
        const char* Name;
        // A relative target counts from the folder of the link, not from the current one:
        // sub/link.Amv naming ../real.Amv leads to real.Amv in the test folder.
        std::vector<std::pair<std::string, std::string>> Links;  // link, what it names
        std::string Saved;                                       // name given to the save
        std::string Written;                                     // the file that appears
    };
    const Case Cases[] = {
        {"relative", {{"link.Amv", "real.Amv"}}, "link.Amv", "real.Amv"},
        {"into a folder", {{"link.Amv", "sub/real.Amv"}}, "link.Amv", "sub/real.Amv"},
        {"from a folder", {{"sub/link.Amv", "../real.Amv"}}, "sub/link.Amv", "real.Amv"},
        {"absolute", {{"link.Amv", PathOf("sub/real.Amv")}}, "link.Amv", "sub/real.Amv"},
        {"chain",
         {{"first.Amv", "second.Amv"}, {"second.Amv", "sub/real.Amv"}},
         "first.Amv",
         "sub/real.Amv"},
    };
    const TNumber X = NumberOf({6, 7});
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Name);
        for (const auto& [Link, Named] : c.Links) {
            fs::create_symlink(Named, FFolder / Link);
        }
        NumSaveToFile(&X, PathOf(c.Saved));
        for (const auto& [Link, Named] : c.Links) {
            EXPECT_TRUE(fs::is_symlink(FFolder / Link)) << Link;
            // The link must still hold the very text it was made with; a save that replaced or
            // rewrote it would be noticed here.
            EXPECT_EQ(fs::read_symlink(FFolder / Link), Named) << Link;
        }
        TNumberHolder Y;
        NumLoadFromFile(Y, PathOf(c.Written));
        EXPECT_EQ(LimbsOf(Y), (std::vector<uint32_t>{6, 7}));
        for (const auto& [Link, Named] : c.Links) {
            // The cases reuse names such as link.Amv, and create_symlink throws if the name is
            // taken, so each case clears up after itself.
            fs::remove(FFolder / Link);
        }
        fs::remove(FFolder / c.Written);
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"sub"});
        EXPECT_TRUE(fs::is_empty(FFolder / "sub"));
    }

    // Where the link points nowhere that can hold a file, the save fails and
    // the link stays.
    fs::create_symlink("absent/real.Amv", FFolder / "lost.Amv");
    // This link names itself, so following it never ends at a file.
    fs::create_symlink("loop.Amv", FFolder / "loop.Amv");
    // The error must name the link that the caller gave, not the target behind it.
    ExpectInOutError([&] { NumSaveToFile(&X, PathOf("lost.Amv")); }, PathOf("lost.Amv"),
                     "introuvable");
    ExpectInOutError([&] { NumSaveToFile(&X, PathOf("loop.Amv")); }, PathOf("loop.Amv"),
                     "trop de liens symboliques");
    EXPECT_TRUE(fs::is_symlink(FFolder / "lost.Amv"));
    EXPECT_TRUE(fs::is_symlink(FFolder / "loop.Amv"));
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"loop.Amv", "lost.Amv", "sub"}));
}

// ---------------------------------------------------------------------------
// Damaged files

Bytes Concat(std::initializer_list<Bytes> Parts) {
    Bytes All;
    for (const Bytes& Part : Parts) {
        All.insert(All.end(), Part.begin(), Part.end());
    }
    return All;
}

const Bytes Sig = {'A', 'm', 'v', ' '};
// 12345678901234567890 in two limbs, and its checksum.
const Bytes TwoLimbs = {0xD2, 0x0A, 0x1F, 0xEB, 0x8C, 0xA9, 0x54, 0xAB};
const Bytes TwoLimbsSum = {0x04, 0xB5, 0x00, 0x00};

// Checksum of limb bytes, from the last byte to the first.
Bytes ChecksumOf(const Bytes& LimbBytes) {
    uint32_t c = 0;
    for (auto it = LimbBytes.rbegin(); it != LimbBytes.rend(); ++it) {
        // For the limb 1, stored as 1, 0, 0, 0, the three zero bytes come first and leave c at 0;
        // the byte 1 then makes it 1, and the rotation makes it 2.
        c ^= *it;
        // The bit pushed out at the top returns at the bottom. Rotating after each byte makes the
        // sum depend on the order of the bytes, not only on their values.
        c = (c << 1) | (c >> 31);
    }
    return {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)};
}

TEST_F(NFileTest, DamagedFilesAreRefusedAndLeaveTheNumberAlone) {
    // Limbs 5 and 0, stored with a correct checksum, so that the zero top limb is the only thing
    // wrong. A count must not include leading zero limbs.
    const Bytes TopZero = {5, 0, 0, 0, 0, 0, 0, 0};
    Bytes ChangedLimb = TwoLimbs;
    ChangedLimb[3] ^= 0x10;
    // One limb more than a record can hold, with a matching checksum, so only the check of the
    // count can refuse it.
    const Bytes TwentyOne(21 * 4, 0x11);
    struct Case {
        const char* Name;
        Bytes Content;
    };
    // Most cases break one rule and keep the rest in order. With the count bytes 1, 0, 0, 1, a
    // reader that looked only at the low byte would find a valid file holding 1.
    const Case Cases[] = {
        {"empty", {}},
        {"7 bytes", {'A', 'm', 'v', ' ', 0, 0, 0}},
        {"8 bytes", Concat({Sig, {0, 0, 0, 0}})},
        {"11 bytes", Concat({Sig, {0, 0, 0, 0}, {0, 0, 0}})},
        {"wrong signature", Concat({{'A', 'm', 'v', 'X'}, {0, 0, 0, 0}, {0, 0, 0, 0}})},
        {"lower-case signature", Concat({{'a', 'm', 'v', ' '}, {0, 0, 0, 0}, {0, 0, 0, 0}})},
        {"count 21", Concat({Sig, {21, 0, 0, 0}, TwentyOne, ChecksumOf(TwentyOne)})},
        {"count in the high bytes", Concat({Sig, {1, 0, 0, 1}, {1, 0, 0, 0}, {2, 0, 0, 0}})},
        {"short limbs", Concat({Sig, {2, 0, 0, 0}, {0xD2, 0x0A, 0x1F, 0xEB, 0x8C}})},
        {"no checksum", Concat({Sig, {2, 0, 0, 0}, TwoLimbs})},
        {"changed limb", Concat({Sig, {2, 0, 0, 0}, ChangedLimb, TwoLimbsSum})},
        {"changed checksum", Concat({Sig, {2, 0, 0, 0}, TwoLimbs, {0x04, 0xB5, 0x00, 0x01}})},
        {"checksum of zero not zero", Concat({Sig, {0, 0, 0, 0}, {1, 0, 0, 0}})},
        {"top limb zero", Concat({Sig, {2, 0, 0, 0}, TopZero, ChecksumOf(TopZero)})},
    };
    TNumberHolder X;
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Name);
        WriteBytes("bad.Amv", c.Content);
        // Set again for each case, so that a file wrongly accepted cannot hide a fault in the next
        // one.
        NumSetWord(4321, X);
        try {
            NumLoadFromFile(X, PathOf("bad.Amv"));
            ADD_FAILURE() << "accepted";
        } catch (const EAmv& E) {
            // All kinds of damage share one error, code 24 with kind 6.
            EXPECT_EQ(E.Code, 24);
            EXPECT_EQ(E.Kind, 6);
            EXPECT_STREQ(E.what(), "Amv  Erreur 24-6");
        }
        EXPECT_EQ(LimbsOf(X), std::vector<uint32_t>{4321});
    }
}

TEST_F(NFileTest, BytesAfterTheChecksumAreIgnored) {
    TNumberHolder X;
    // The count of 2 puts the end at byte 20, and the 200 bytes after it play no part.
    WriteBytes("extra.Amv", Concat({Sig, {2, 0, 0, 0}, TwoLimbs, TwoLimbsSum, Bytes(200, 0xEE)}));
    NumLoadFromFile(X, PathOf("extra.Amv"));
    EXPECT_EQ(LimbsOf(X), (std::vector<uint32_t>{0xEB1F0AD2, 0xAB54A98C}));

    WriteBytes("extra.Amv", Concat({Sig, {0, 0, 0, 0}, {0, 0, 0, 0}, {'x'}}));
    NumLoadFromFile(X, PathOf("extra.Amv"));
    EXPECT_TRUE(NumIsZero(X));
}

// ---------------------------------------------------------------------------
// File-system errors

TEST_F(NFileTest, FileSystemErrorsNameTheFileAndTheReason) {
    TNumberHolder X;
    // This value must survive every failed call below, loads and saves alike.
    NumSetWord(99, X);
    const std::string Missing = PathOf("missing.Amv");
    ExpectInOutError([&] { NumLoadFromFile(X, Missing); }, Missing, "introuvable");

    const std::string InMissingFolder = PathOf("no-such-folder/n.Amv");
    // The parent folder is missing, so there is nowhere to create the file, and the error names
    // the whole path.
    ExpectInOutError([&] { NumSaveToFile(X, InMissingFolder); }, InMissingFolder, "introuvable");

    fs::create_directory(FFolder / "folder");
    const std::string Folder = PathOf("folder");
    ExpectInOutError([&] { NumLoadFromFile(X, Folder); }, Folder, "dossier");
    ExpectInOutError([&] { NumSaveToFile(X, Folder); }, Folder, "dossier");
    // A refused save must not have removed or replaced the folder that bears the name.
    EXPECT_TRUE(fs::is_directory(FFolder / "folder"));

    // A failed save leaves no temporary file behind.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"folder"});
    EXPECT_EQ(LimbsOf(X), std::vector<uint32_t>{99});
}

TEST_F(NFileTest, RefusedAccessKeepsTheExistingFile) {
    // The superuser passes over permission bits, so none of the refusals below would happen.
    if (geteuid() == 0) {
        GTEST_SKIP() << "access rights do not bind the superuser";
    }
    const TNumber Old = NumberOf({5});
    NumSaveToFile(&Old, PathOf("kept.Amv"));
    // Read before the rights are taken away, since afterwards this helper would see an empty file.
    const Bytes Before = ReadBytes("kept.Amv");

    chmod(PathOf("kept.Amv").c_str(), 0);
    TNumberHolder X;
    ExpectInOutError([&] { NumLoadFromFile(X, PathOf("kept.Amv")); }, PathOf("kept.Amv"),
                     "accès refusé");

    // A file that this user may not write is not replaced, even in a
    // folder that would take a new file.
    chmod(PathOf("kept.Amv").c_str(), 0444);
    const TNumber New = NumberOf({6, 7});
    ExpectInOutError([&] { NumSaveToFile(&New, PathOf("kept.Amv")); }, PathOf("kept.Amv"),
                     "accès refusé");
    EXPECT_EQ(ReadBytes("kept.Amv"), Before);

    // No new file in a folder that refuses it.
    chmod(FFolder.c_str(), 0555);
    ExpectInOutError([&] { NumSaveToFile(&New, PathOf("new.Amv")); }, PathOf("new.Amv"),
                     "accès refusé");
    // Writing is allowed again so that the fixture can empty the folder.
    chmod(FFolder.c_str(), 0755);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"kept.Amv"});
}

// ---------------------------------------------------------------------------
// Saving over what is not a plain file of its own

ino_t InodeOf(const fs::path& Path) {
    // stat follows links. A failure gives 0, which then differs from the inode of the existing
    // file it is compared with.
    struct stat Info {};
    return stat(Path.c_str(), &Info) == 0 ? Info.st_ino : 0;
}

TEST_F(NFileTest, SavingThroughAHardLinkChangesTheFileOfBothNames) {
    const TNumber Old = NumberOf({1, 2, 3});
    NumSaveToFile(&Old, PathOf("first.Amv"));
    fs::create_hard_link(FFolder / "first.Amv", FFolder / "second.Amv");
    // Putting a new file under one name would give it a new inode and leave the other name with
    // the old number. Both names keep the inode only if the content is rewritten in place.
    const ino_t Inode = InodeOf(FFolder / "first.Amv");

    const TNumber New = NumberOf({9});
    NumSaveToFile(&New, PathOf("second.Amv"));

    for (const char* Name : {"first.Amv", "second.Amv"}) {
        SCOPED_TRACE(Name);
        TNumberHolder X;
        NumLoadFromFile(X, PathOf(Name));
        EXPECT_EQ(LimbsOf(X), std::vector<uint32_t>{9});
        // The old content took 24 bytes, so writing in place also has to cut the file to its new
        // length.
        EXPECT_EQ(ReadBytes(Name).size(), 16u);
        EXPECT_EQ(InodeOf(FFolder / Name), Inode);
    }
    EXPECT_EQ(fs::hard_link_count(FFolder / "first.Amv"), 2u);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"first.Amv", "second.Amv"}));
}

// A FIFO stays a FIFO: its reader gets the file's bytes, and without a
// reader the save fails at once instead of waiting for one.
TEST_F(NFileTest, SavingToAFifoWritesIntoItOrFailsAtOnce) {
    const std::string Fifo = PathOf("pipe.Amv");
    ASSERT_EQ(mkfifo(Fifo.c_str(), 0644), 0);
    const TNumber X = NumberOf({0xEB1F0AD2, 0xAB54A98C});

    ExpectInOutError([&] { NumSaveToFile(&X, Fifo); }, Fifo, "aucun programme ne lit ce tube");

    // Opened without blocking, the read end is ready at once although no writer exists yet.
    const int Reader = open(Fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(Reader, 0);
    // The pipe holds the bytes until they are read, so one thread can save first and read
    // afterwards.
    NumSaveToFile(&X, Fifo);
    uint8_t Buffer[64];
    const ssize_t Got = read(Reader, Buffer, sizeof Buffer);
    close(Reader);
    // 20 bytes are 4 for the signature, 4 for the count, 8 for two limbs and 4 for the checksum.
    // The buffer is larger, so extra bytes would show.
    ASSERT_EQ(Got, 20);
    EXPECT_EQ(Bytes(Buffer, Buffer + Got), Concat({Sig, {2, 0, 0, 0}, TwoLimbs, TwoLimbsSum}));

    struct stat Info {};
    // lstat looks at the name itself, so a link put in place of the pipe would not pass as one.
    ASSERT_EQ(lstat(Fifo.c_str(), &Info), 0);
    EXPECT_TRUE(S_ISFIFO(Info.st_mode));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"pipe.Amv"});
}

// Loading reads only a regular file: a FIFO, even one that a program holds
// open without writing, a device and a socket are refused at once with
// their reason, and the number stays.
TEST_F(NFileTest, LoadingReadsOnlyRegularFiles) {
    const std::string Fifo = PathOf("pipe.Amv");
    ASSERT_EQ(mkfifo(Fifo.c_str(), 0644), 0);
    const std::string Socket = PathOf("socket.Amv");
    const int Listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(Listener, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    // Strictly smaller, which leaves one byte of the zeroed address as the terminator of the path.
    ASSERT_LT(Socket.size(), sizeof Address.sun_path);
    std::copy(Socket.begin(), Socket.end(), Address.sun_path);
    // Binding is what creates the socket file in the folder; nothing ever connects to it.
    ASSERT_EQ(bind(Listener, reinterpret_cast<const sockaddr*>(&Address), sizeof Address), 0);

    struct Case {
        const char* Name;
        std::string File;
        bool SilentWriter;  // a program holds the FIFO open and writes nothing
    };
    const Case Cases[] = {
        {"FIFO without a writer", Fifo, false},
        {"FIFO with a silent writer", Fifo, true},
        {"device", "/dev/zero", false},
        {"socket", Socket, false},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Name);
        // Read and written at once, so that its open waits for no reader.
        const int Writer = c.SilentWriter ? open(Fifo.c_str(), O_RDWR | O_NONBLOCK) : -1;
        TNumber X = NumberOf({5});
        // The load runs on its own thread, so that one which blocks becomes a reported failure and
        // does not hang the whole test program.
        auto Load = std::async(std::launch::async, [&]() -> std::string {
            try {
                NumLoadFromFile(&X, c.File);
                return "accepted";
            } catch (const std::exception& E) {
                return E.what();
            }
        });
        if (Load.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "the load waits for the writer";
        }
        // This has to come before Load.get, which would otherwise wait without end for a load
        // stuck on the silent writer.
        if (Writer >= 0) {
            close(Writer);  // a load still waiting then reads the end of the file
        }
        const std::string Message = Load.get();
        // The whole message is compared, so each kind of file must give the same reason under its
        // own name.
        EXPECT_EQ(Message, "Erreur d'entrée/sortie sur le fichier " + c.File +
                               " : ce n'est pas un fichier ordinaire.");
        EXPECT_EQ(LimbsOf(&X), std::vector<uint32_t>{5});
    }
    close(Listener);
}

// A FIFO that is full: the save fails at once with its reason instead of
// waiting for the reader.
TEST_F(NFileTest, AFullFifoGivesAnErrorAtOnce) {
    const std::string Fifo = PathOf("pipe.Amv");
    ASSERT_EQ(mkfifo(Fifo.c_str(), 0644), 0);
    // The read end comes first, because opening a pipe for writing without blocking fails while
    // nobody reads it.
    const int Reader = open(Fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(Reader, 0);
    // Fill the pipe so that the save's write cannot go through at once.
    const int Writer = open(Fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(Writer, 0);
    const std::vector<char> Chunk(4096, 'x');
    // Without blocking, write returns -1 once a chunk no longer fits. On Linux a pipe usually
    // holds 65536 bytes, so 16 chunks fill it to the last byte and leave no room for the 16 bytes
    // of the save.
    while (write(Writer, Chunk.data(), Chunk.size()) > 0) {
    }
    const TNumber X = NumberOf({7});
    ExpectInOutError([&] { NumSaveToFile(&X, Fifo); }, Fifo, "n'accepte rien pour l'instant");
    close(Writer);
    close(Reader);
}

// A device is written, never replaced by a file: the full device refuses
// the bytes and says so.
TEST_F(NFileTest, SavingToADeviceWritesIntoIt) {
    // As the superuser a fault here would replace the system's own
    // device, so the test makes one of its own.
    std::string Device = "/dev/full";
    if (geteuid() == 0) {
        Device = PathOf("full");
        // The node gets the numbers that Linux gives to /dev/full. Some systems forbid making
        // nodes even to the superuser, and then the test cannot run.
        if (mknod(Device.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
            GTEST_SKIP() << "no device node can be made here";
        }
        // A file system may allow the node to exist and still refuse to open it, so this is tried
        // before the save is judged.
        const int Probe = open(Device.c_str(), O_WRONLY);
        if (Probe < 0) {
            GTEST_SKIP() << "devices cannot be opened in " << FFolder;
        }
        close(Probe);
    }
    const TNumber X = NumberOf({7});
    ExpectInOutError([&] { NumSaveToFile(&X, Device); }, Device, "disque plein");
    struct stat Info {};
    ASSERT_EQ(lstat(Device.c_str(), &Info), 0);
    // Still a character device: the save wrote to it and put no regular file under its name.
    EXPECT_TRUE(S_ISCHR(Info.st_mode));
}

TEST_F(NFileTest, AWritableFileInAFolderThatTakesNoNewFileIsSavedInPlace) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "access rights do not bind the superuser";
    }
    const TNumber Old = NumberOf({1, 2, 3, 4, 5});
    NumSaveToFile(&Old, PathOf("n.Amv"));
    // With a folder of mode 0555 no second file can be created beside this one, so only writing
    // into the file itself can work, and the inode shows that it did.
    const ino_t Inode = InodeOf(FFolder / "n.Amv");
    chmod(FFolder.c_str(), 0555);

    const TNumber New = NumberOf({6, 7});
    NumSaveToFile(&New, PathOf("n.Amv"));
    chmod(FFolder.c_str(), 0755);

    TNumberHolder X;
    NumLoadFromFile(X, PathOf("n.Amv"));
    EXPECT_EQ(LimbsOf(X), (std::vector<uint32_t>{6, 7}));
    // The file shrinks from 32 to 20 bytes, so the rest of the longer number has to be cut off.
    EXPECT_EQ(ReadBytes("n.Amv").size(), 20u);
    EXPECT_EQ(InodeOf(FFolder / "n.Amv"), Inode);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"n.Amv"});
}

TEST_F(NFileTest, TheReplacedFileKeepsItsOwnerAndGroup) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only the superuser can give a file to another user";
    }
    const TNumber Old = NumberOf({5});
    NumSaveToFile(&Old, PathOf("n.Amv"));
    // A file newly made by the superuser would normally belong to the superuser, so the foreign
    // owner and group survive only if the save passes them on.
    ASSERT_EQ(chown(PathOf("n.Amv").c_str(), 65534, 65534), 0);
    // Set after chown, which may itself clear some mode bits.
    chmod(PathOf("n.Amv").c_str(), 0640);

    const TNumber New = NumberOf({6, 7});
    NumSaveToFile(&New, PathOf("n.Amv"));

    struct stat Info {};
    ASSERT_EQ(stat(PathOf("n.Amv").c_str(), &Info), 0);
    EXPECT_EQ(Info.st_uid, 65534u);
    EXPECT_EQ(Info.st_gid, 65534u);
    EXPECT_EQ(Info.st_mode & 07777, 0640u);
    TNumberHolder X;
    NumLoadFromFile(X, PathOf("n.Amv"));
    EXPECT_EQ(LimbsOf(X), (std::vector<uint32_t>{6, 7}));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"n.Amv"});
}

TEST_F(NFileTest, AWriteFailingHalfWayKeepsTheExistingFile) {
    const TNumber Old = NumberOf({5});
    NumSaveToFile(&Old, PathOf("kept.Amv"));
    const Bytes Before = ReadBytes("kept.Amv");

    // A file-size limit of 10 bytes lets the first write through in part
    // and refuses the rest, as a full disk would.
    struct rlimit Saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Saved), 0);
    // By default this signal ends the process when the limit is passed. Ignored, it lets the write
    // return an error that the save can report.
    const auto PreviousHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit Small = Saved;
    // Only the soft limit is lowered; with the hard one untouched, the old value can be set again
    // afterwards.
    Small.rlim_cur = 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
    const TNumber New = NumberOf({1, 2, 3, 4, 5});
    ExpectInOutError([&] { NumSaveToFile(&New, PathOf("kept.Amv")); }, PathOf("kept.Amv"),
                     "trop volumineux");
    // The limit holds for every file the process writes, so it is lifted as soon as the save has
    // failed.
    setrlimit(RLIMIT_FSIZE, &Saved);
    signal(SIGXFSZ, PreviousHandler);

    // The new number needs 32 bytes and broke off after at most 10. The old content is whole, so
    // the save did not write over it, and the listing shows that the partial file was removed.
    EXPECT_EQ(ReadBytes("kept.Amv"), Before);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"kept.Amv"});
}

}  // namespace
