// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>

#include "app/userdialogs.h"
#include "tests/app/scripteddialogs.h"

namespace {

// The names the dialog lists in its folder, sorted.
QStringList Listed(QFileDialog& Dialog, const QString& Folder) {
    // The file model belongs to Qt's own widget dialog. A dialog without one gives an empty list,
    // which differs from the names the tests wait for.
    auto* Model = Dialog.findChild<QFileSystemModel*>();
    if (Model == nullptr) {
        return {};
    }
    QStringList Names;
    // The model reads a folder in the background, so rows can be missing just after the folder or
    // the filter changes. Callers therefore poll this function.
    const QModelIndex Root = Model->index(Folder);
    for (int Row = 0; Row < Model->rowCount(Root); ++Row) {
        Names << Model->index(Row, 0, Root).data().toString();
    }
    // The sort goes by character code: "n.Amv" comes before "notes.txt" because the dot is below
    // the letter o.
    Names.sort();
    return Names;
}

}  // namespace

TEST(NFileDialogTest, EachFilterEntryListsTheFilesItNames) {
    QTemporaryDir Dir;
    // Two names differ in the case of their extension, and both must pass "*.Amv"; "plain" has no
    // dot and must still pass "*.*".
    for (const char* Name : {"n.Amv", "small.amv", "plain", "notes.txt"}) {
        QFile File(Dir.filePath(QString::fromLatin1(Name)));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    }
    QFileDialog Dialog;
    ConfigureNFileDialog(Dialog, QStringLiteral("Chargement de N"), 20000);
    Dialog.setFileMode(QFileDialog::ExistingFile);
    Dialog.setDirectory(Dir.path());
    EXPECT_EQ(Dialog.windowTitle(), "Chargement de N");
    EXPECT_EQ(Dialog.nameFilters(), QStringList({"Fichiers (*.Amv)", "Tous les fichiers (*.*)"}));
    EXPECT_EQ(Dialog.selectedNameFilter(), "Fichiers (*.Amv)");
    Dialog.show();

    const QStringList NFiles = {"n.Amv", "small.amv"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return Listed(Dialog, Dir.path()) == NFiles; }, 5000))
        << Listed(Dialog, Dir.path()).join(' ').toStdString();

    // The user picks the second entry: every file, with or without a dot.
    auto* Types = Dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(Types, nullptr);
    Types->setFocus();
    // A key press counts as the user's choice, for which the combo box emits activated; setting
    // its index in code would not.
    QTest::keyClick(Types, Qt::Key_Down);
    ASSERT_EQ(Dialog.selectedNameFilter(), "Tous les fichiers (*.*)");
    const QStringList All = {"n.Amv", "notes.txt", "plain", "small.amv"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return Listed(Dialog, Dir.path()) == All; }, 5000))
        << Listed(Dialog, Dir.path()).join(' ').toStdString();

    // And back to the N files.
    QTest::keyClick(Types, Qt::Key_Up);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Listed(Dialog, Dir.path()) == NFiles; }, 5000))
        << Listed(Dialog, Dir.path()).join(' ').toStdString();
}

TEST(NFileDialogTest, F1OpensTheDialogsHelpTopic) {
    TScriptedDialogs Dialogs;
    for (const int Context : {20000, 21000}) {
        // Dialogs serves both turns, so the list is emptied to let the comparison below prove
        // exactly one request.
        Dialogs.HelpContexts.clear();
        QFileDialog Dialog;
        ConfigureNFileDialog(Dialog, QStringLiteral("Enregistrement de N"), Context);
        Dialog.show();
        // Until the window is active the application has no focus widget to receive F1.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Dialog));
        QWidget* Focused = QApplication::focusWidget();
        QTest::keyClick(Focused != nullptr ? Focused : &Dialog, Qt::Key_F1);
        EXPECT_EQ(Dialogs.HelpContexts, std::vector<int>{Context});
    }
}

TEST(NFileDialogTest, OpensInTheStartFolderThenWhereAFileWasChosen) {
    QTemporaryDir Start;
    QTemporaryDir Other;
    const QString Chosen = Other.filePath("n.Amv");
    QFile File(Chosen);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.close();
    SetNFileStartFolder(Start.path());
    {
        // This dialog is destroyed before Next is configured, so the chosen folder has to be
        // remembered outside it.
        QFileDialog Dialog;
        ConfigureNFileDialog(Dialog, QStringLiteral("Chargement de N"), 20000);
        Dialog.setFileMode(QFileDialog::ExistingFile);
        EXPECT_EQ(QDir(Dialog.directory()), QDir(Start.path()));
        Dialog.setDirectory(Other.path());
        Dialog.selectFile(Chosen);
        // accept is protected in QFileDialog but public in QDialog; through the cast the virtual
        // call still runs QFileDialog's version.
        static_cast<QDialog&>(Dialog).accept();  // the Open button
        ASSERT_EQ(Dialog.result(), QDialog::Accepted);
    }
    QFileDialog Next;
    ConfigureNFileDialog(Next, QStringLiteral("Enregistrement de N"), 21000);
    EXPECT_EQ(QDir(Next.directory()), QDir(Other.path()));
    // The start folder outlives the dialogs, so it is reset before Start is deleted and other
    // tests run.
    SetNFileStartFolder({});
}
