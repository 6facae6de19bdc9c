// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program writes: its log beside itself or in the user's data
// folder, and the first folder of the N file dialogs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <utility>
#include <vector>

#include "app/mainform.h"
#include "app/programfiles.h"
#include "tests/app/scripteddialogs.h"

namespace {

// The user's home, data and documents folders, in a scratch home of the
// test.
class UserFoldersTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Home.isValid());
        for (const auto& [Name, Sub] : Variables) {
            Saved.push_back(qgetenv(Name));
            qputenv(Name, Home.filePath(QString::fromLatin1(Sub)).toUtf8());
        }
    }
    void TearDown() override {
        for (size_t I = 0; I < Saved.size(); ++I) {
            qputenv(Variables[I].first, Saved[I]);
        }
    }

    static constexpr std::pair<const char*, const char*> Variables[] = {
        {"HOME", "."}, {"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "config"}};
    QTemporaryDir Home;
    std::vector<QByteArray> Saved;
};

TEST(ProgramFilesTest, AFolderIsWritableWhenFilesCanBeCreatedInIt) {
    QTemporaryDir Dir;
    QFile File(Dir.filePath("file"));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.close();
    EXPECT_TRUE(IsWritableFolder(Dir.path()));
    EXPECT_FALSE(IsWritableFolder(Dir.filePath("absent")));
    EXPECT_FALSE(IsWritableFolder(Dir.filePath("file")));

    // The permissions bind every user but the administrator.
    if (::geteuid() != 0) {
        ASSERT_TRUE(QFile::setPermissions(Dir.filePath("."), QFile::ReadOwner | QFile::ExeOwner));
        EXPECT_FALSE(IsWritableFolder(Dir.path()));
        QFile::setPermissions(Dir.filePath("."),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// Only a program run from its build folder or from a folder of its own
// keeps its files beside itself; an installed one never does, even in a
// folder that its user (the administrator, say) may write.
TEST(ProgramFilesTest, OnlyAProgramThatIsNotInstalledKeepsItsFilesBesideItself) {
    QTemporaryDir Root;
    const auto Touch = [](const QString& Path) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(Path).absolutePath()));
        QFile File(Path);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    };
    const QString Installed = Root.filePath("usr/bin/FACTO");
    Touch(Installed);
    Touch(QDir::cleanPath(Root.filePath("usr/bin/") + KVT_INSTALLED_HELP_FROM_BINDIR));
    const QString Built = Root.filePath("build/bin/FACTO");
    Touch(Built);
    Touch(Root.filePath("build/bin/FACTO.html"));
    const QString Unpacked = Root.filePath("kvt/FACTO");
    Touch(Unpacked);

    EXPECT_TRUE(IsInstalledProgram(Installed));
    EXPECT_FALSE(KeepsFilesBesideItself(Installed));
    EXPECT_TRUE(LogFileForProgram(Installed, KeepsFilesBesideItself(Installed)).InDataFolder);
    for (const QString& Program : {Built, Unpacked}) {
        EXPECT_FALSE(IsInstalledProgram(Program)) << Program.toStdString();
        EXPECT_TRUE(KeepsFilesBesideItself(Program)) << Program.toStdString();
    }
    if (::geteuid() != 0) {
        ASSERT_TRUE(
            QFile::setPermissions(Root.filePath("kvt"), QFile::ReadOwner | QFile::ExeOwner));
        EXPECT_FALSE(KeepsFilesBesideItself(Unpacked));
        QFile::setPermissions(Root.filePath("kvt"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST(ProgramFilesTest, BesideAWritableProgramTheLogHasTheProgramsName) {
    const TLogFile Log = LogFileForProgram("/opt/kvt/FACTO", true);
    EXPECT_EQ(Log.FileName, "/opt/kvt/FACTO.LOG");
    EXPECT_FALSE(Log.InDataFolder);
    EXPECT_EQ(LogFileShownName(Log), "FACTO.LOG");
    EXPECT_EQ(NFileStartFolder(true), "");
}

TEST_F(UserFoldersTest, AnUnwritableProgramFolderLogsInTheDataFolder) {
    const TLogFile Log = LogFileForProgram("/usr/bin/FACTO", false);
    EXPECT_TRUE(Log.InDataFolder);
    EXPECT_EQ(Log.FileName,
              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/FACTO.LOG");
    EXPECT_TRUE(Log.FileName.startsWith(Home.filePath("data") + "/"));
    EXPECT_EQ(LogFileShownName(Log), Log.FileName);

    // The first save creates the data folder and names the file it wrote.
    TScriptedDialogs Dialogs;
    TMainForm Form;
    Form.SetLogFile(Log);
    Form.Memo()->AddLine(" N = 7");
    Form.SaveEditor();
    QFile Written(Log.FileName);
    ASSERT_TRUE(Written.open(QIODevice::ReadOnly));
    EXPECT_EQ(Written.readAll(), " N = 7\r\n");
    EXPECT_EQ(Dialogs.Texts("Information"),
              QStringList{"Editeur enregistré dans " + Log.FileName + "."});
}

TEST_F(UserFoldersTest, AnUnwritableProgramFolderOpensNFilesInTheDocuments) {
    // Without a documents folder, the home folder.
    EXPECT_EQ(QDir(NFileStartFolder(false)), QDir(Home.path()));
    ASSERT_TRUE(QDir(Home.path()).mkdir("Documents"));
    EXPECT_EQ(QDir(NFileStartFolder(false)), QDir(Home.filePath("Documents")));
}

}  // namespace
