// SPDX-License-Identifier: GPL-3.0-or-later
// The windows together, as a person goes from one to the other: the help
// window opened from the entry dialog and from a method window, the greyed
// main window activated during a run, and Qt's own dialogs in French.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "app/getndlg.h"
#include "app/mainform.h"
#include "app/userdialogs.h"
#include "uikit/helpdocument.h"
#include "uikit/helpviewer.h"
#include "uikit/helpwindow.h"
#include "windows/rho/rhoform.h"

namespace {

// Runs Action once, as soon as Ready holds (polled while the program waits
// in a dialog or a method window).
void When(const std::function<bool()>& Ready, std::function<void()> Action) {
    auto* Timer = new QTimer;
    Timer->setInterval(1);
    QObject::connect(Timer, &QTimer::timeout, [Timer, Ready, Action] {
        if (Ready()) {
            Timer->stop();
            Timer->deleteLater();
            Action();
        }
    });
    Timer->start();
}

// The help window can be seen and used: shown, enabled, owned by no window
// that a run or a modal dialog disables.
bool HelpUsable(const QString& Topic) {
    THelpWindow* Help = CurrentHelpWindow();
    return Help != nullptr && Help->isVisible() && Help->isEnabled() &&
           Help->parentWidget() == nullptr && Help->CurrentTopicId() == Topic;
}

class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetHelpFile(KVT_HELP_DOCUMENT);
        Main.SetEngines(&Rho, nullptr);
        Main.SetEntryDialog(&Entry);
        Main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main));
        Main.activateWindow();
    }
    void TearDown() override {
        if (THelpWindow* Help = CurrentHelpWindow()) {
            Help->close();
        }
    }

    bool RhoReady() const { return Rho.isVisible() && Rho.HelpBtn->isVisible(); }

    TMainForm Main;
    TRhoForm Rho{&Main};
    TGetNDlg Entry{&Main};
};

// The sequence of a new user: F1 in the entry dialog, Escape, OK; F10, then
// F1 or the Help button in the rho window.
TEST_F(WindowsTest, HelpStaysUsableFromTheEntryDialogAndTheMethodWindow) {
    bool FromEntry = false;
    When([this] { return Entry.isVisible(); },
         [&] {
             Entry.NEdit()->setText(QStringLiteral("1000000016000000063"));
             QTest::keyClick(Entry.NEdit(), Qt::Key_F1);
             FromEntry = HelpUsable(HelpTopicId(10000));
             CurrentHelpWindow()->close();
             QTest::keyClick(Entry.NEdit(), Qt::Key_Return);
         });
    Main.EnterN();
    ASSERT_TRUE(FromEntry);
    ASSERT_FALSE(Entry.isVisible());

    const std::function<void()> Asks[] = {
        [this] { QTest::keyClick(Rho.OKBtn, Qt::Key_F1); },
        [this] { Rho.HelpBtn->click(); },
    };
    for (const auto& Ask : Asks) {
        bool FromRho = false;
        bool RhoStillUsable = false;
        When([this] { return RhoReady(); },
             [&] {
                 Ask();
                 FromRho = HelpUsable(HelpTopicId(30000));
                 // The help window is not the rho window's child: closing it
                 // gives the keyboard back to the window that asked.
                 CurrentHelpWindow()->close();
                 QCoreApplication::processEvents();
                 RhoStillUsable = Rho.isEnabled() && QApplication::activeWindow() == &Rho;
                 Rho.CancelBtn->click();
             });
        Main.RhoItemClick();
        EXPECT_TRUE(FromRho);
        EXPECT_TRUE(RhoStillUsable);
        EXPECT_TRUE(Main.isEnabled());
    }
}

TEST_F(WindowsTest, HelpLeftOpenFromTheEntryDialogStaysUsableDuringARun) {
    When([this] { return Entry.isVisible(); },
         [&] {
             Entry.NEdit()->setText(QStringLiteral("1000000016000000063"));
             QTest::keyClick(Entry.NEdit(), Qt::Key_F1);
             QTest::keyClick(Entry.NEdit(), Qt::Key_Return);
         });
    Main.EnterN();
    bool DuringRun = false;
    When([this] { return RhoReady(); },
         [&] {
             DuringRun = !Main.isEnabled() && HelpUsable(HelpTopicId(10000));
             Rho.CancelBtn->click();
         });
    Main.RhoItemClick();
    EXPECT_TRUE(DuringRun);
    EXPECT_TRUE(HelpUsable(HelpTopicId(10000)));
}

// As with a modal window: activating the greyed main window during a run
// gives the keyboard back to the method window, in each of its states.
TEST_F(WindowsTest, ActivatingTheMainWindowDuringARunReturnsToTheMethodWindow) {
    NumFromStr("1000000016000000063", Main.NValue());
    Main.UpdateCommands();
    const auto BackToRho = [this] {
        Main.activateWindow();
        for (int I = 0; I < 5; ++I) {
            QCoreApplication::processEvents();
        }
        return QApplication::activeWindow() == &Rho;
    };
    bool InReady = false;
    bool AtEnd = false;
    When([this] { return RhoReady(); },
         [&] {
             InReady = BackToRho();
             Rho.OKBtn->click();
             When(
                 [this] {
                     return Rho.isVisible() && Rho.OKBtn->isVisible() &&
                            !Rho.CancelBtn->isVisible();
                 },
                 [&] {
                     AtEnd = BackToRho();
                     // Enter now reaches the method window's OK.
                     if (AtEnd && QApplication::focusWidget() != nullptr) {
                         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                     } else {
                         Rho.OKBtn->click();
                     }
                 });
         });
    Main.RhoItemClick();
    EXPECT_TRUE(InReady);
    EXPECT_TRUE(AtEnd);
    EXPECT_FALSE(Rho.isVisible());
    EXPECT_TRUE(Main.isEnabled());
    // After the run the main window keeps its activation.
    Main.activateWindow();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &Main);
}

// The same with the dialogs modal to the main window: activating the main
// window gives the keyboard back to the open dialog, so that typing and
// Enter reach it.
TEST_F(WindowsTest, ActivatingTheMainWindowReturnsToItsModalDialog) {
    const auto BackTo = [this](const QWidget* Dialog) {
        Main.activateWindow();
        for (int I = 0; I < 5; ++I) {
            QCoreApplication::processEvents();
        }
        return QApplication::activeWindow() == Dialog;
    };
    bool EntryBack = false;
    When([this] { return Entry.isVisible() && QApplication::activeWindow() == &Entry; },
         [&] {
             EntryBack = BackTo(&Entry);
             Entry.reject();
         });
    Main.GetNItemClick();
    EXPECT_TRUE(EntryBack);

    bool BoxBack = false;
    When([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
         [&] {
             auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
             BoxBack = BackTo(Box);
             Box->buttons().constFirst()->click();
         });
    UserDialogs().Information(&Main, QString::fromUtf8("La sélection a été copiée dans N."));
    EXPECT_TRUE(BoxBack);

    // Without a dialog the main window keeps its activation.
    EXPECT_TRUE(BackTo(&Main));
}

// Everything is printed: the dialog offers neither a page range nor the
// selection.
TEST(PrintDialogTest, OffersNoPageRangeAndNoSelection) {
    QPrinter Printer;
    QPrintDialog Dialog(&Printer);
    ConfigurePrintDialog(Dialog);
    Dialog.show();
    EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("Impression"));
    EXPECT_FALSE(Dialog.testOption(QAbstractPrintDialog::PrintPageRange));
    EXPECT_FALSE(Dialog.testOption(QAbstractPrintDialog::PrintSelection));
    EXPECT_FALSE(Dialog.testOption(QAbstractPrintDialog::PrintCurrentPage));
    auto* Range = Dialog.findChild<QWidget*>(QStringLiteral("gbPrintRange"));
    ASSERT_NE(Range, nullptr);
    EXPECT_FALSE(Range->isVisible());
    for (const char* Name : {"printRange", "printSelection", "printCurrentPage"}) {
        auto* Choice = Dialog.findChild<QRadioButton*>(QString::fromLatin1(Name));
        ASSERT_NE(Choice, nullptr) << Name;
        EXPECT_FALSE(Choice->isEnabled()) << Name;
    }
    Dialog.reject();
    EXPECT_EQ(Printer.printRange(), QPrinter::AllPages);
}

// Qt's own dialogs speak French whatever the environment's locale.
TEST(FrenchQtTest, DialogsTakeTheFrenchTranslationAndLocale) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    SpeakFrench(*qApp);
    EXPECT_EQ(QLocale().language(), QLocale::French);
    EXPECT_EQ(QLocale().toString(QDate(2023, 12, 23), QStringLiteral("d MMM")),
              QString::fromUtf8("23 déc."));
    const QString Translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(Translations + QStringLiteral("/qtbase_fr.qm"))) {
        GTEST_SKIP() << "Qt's French translation is not installed";
    }
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "%1 bytes"),
              QStringLiteral("%1 octets"));
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Imprimer"));
    // The two texts of the printer properties window that Qt's catalogue
    // leaves in English.
    EXPECT_EQ(QCoreApplication::translate("QPrintPropertiesDialog", "Printer Properties"),
              QString::fromUtf8("Propriétés de l'imprimante"));
    EXPECT_EQ(QCoreApplication::translate("QPrintPropertiesWidget", "Advanced"),
              QString::fromUtf8("Avancé"));

    QFileDialog Dialog;
    ConfigureNFileDialog(Dialog, QStringLiteral("Enregistrement de N"), 21000);
    auto* Tree = Dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(Tree, nullptr);
    const QString DateColumn = Tree->model()->headerData(3, Qt::Horizontal).toString();
    EXPECT_NE(DateColumn, QStringLiteral("Date Modified"));
    EXPECT_EQ(DateColumn, QCoreApplication::translate("QFileSystemModel", "Date Modified"));
}

// The file list gives sizes, dates and types in French even where the
// environment's locale is C, as in the program's desktop sessions here.
TEST(FrenchQtTest, FileListShowsSizesDatesAndTypesInFrench) {
    SpeakFrench(*qApp);
    QTemporaryDir Folder;
    ASSERT_TRUE(QDir(Folder.path()).mkdir(QStringLiteral("dossier")));
    QFile File(Folder.filePath(QStringLiteral("n.Amv")));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    ASSERT_EQ(File.write("Amv \0\0\0\0\0\0\0\0", 12), 12);
    File.close();
    const QDateTime Modified = QFileInfo(File).lastModified();

    QFileDialog Dialog;
    ConfigureNFileDialog(Dialog, QStringLiteral("Chargement de N"), 20000);
    Dialog.setDirectory(Folder.path());
    Dialog.show();
    auto* Tree = Dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(Tree, nullptr);
    // The cell of the named entry's row, once the list has it.
    const auto Cell = [Tree](const char* Name, int Column) {
        const QAbstractItemModel* Model = Tree->model();
        for (int Row = 0; Row < Model->rowCount(Tree->rootIndex()); ++Row) {
            if (Model->index(Row, 0, Tree->rootIndex()).data().toString() == Name) {
                return Model->index(Row, Column, Tree->rootIndex()).data().toString().toStdString();
            }
        }
        return std::string();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Cell("n.Amv", 3).empty(); }, 5000));
    EXPECT_EQ(Cell("n.Amv", 1), "12 octets");
    EXPECT_EQ(Cell("n.Amv", 3),
              QLocale(QLocale::French).toString(Modified, QLocale::ShortFormat).toStdString());
    EXPECT_EQ(Cell("dossier", 1), "");
    EXPECT_EQ(Cell("dossier", 2), "Dossier");
    Dialog.reject();
}

// A message box leaves room for its caption beside the frame's icon and
// buttons, also when its text is short (the standard error report).
TEST(MessageBoxTest, EachBoxIsWideEnoughForItsCaption) {
    struct TCase {
        QString Caption;
        std::function<void()> Show;
    };
    const TCase Cases[] = {
        {ApplicationTitle, [] { UserDialogs().ReportError(nullptr, "Amv  Erreur 24-6"); }},
        {"Enregistrement de N",
         [] {
             UserDialogs().Ask(nullptr, "Enregistrement de N",
                               QString::fromUtf8("n existe déjà.\nVoulez-vous le remplacer ?"));
         }},
        {"Erreur", [] { UserDialogs().Error(nullptr, "Erreur."); }},
    };
    for (const TCase& Case : Cases) {
        QString Caption;
        int Width = 0;
        int CaptionWidth = 0;
        When(
            [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
            [&] {
                auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QFont Bold = Box->font();
                Bold.setBold(true);
                Caption = Box->windowTitle();
                Width = Box->width();
                CaptionWidth = QFontMetrics(Bold).horizontalAdvance(Caption);
                Box->buttons().constLast()->click();
            });
        Case.Show();
        EXPECT_EQ(Caption, Case.Caption);
        // The frame's icon and three buttons take some 100 pixels.
        EXPECT_GE(Width, CaptionWidth + 100) << Case.Caption.toStdString();
    }
}

// The file dialog is wide enough for its title and its column captions.
TEST(FileDialogSizeTest, FrenchTextsShowWhole) {
    QFileDialog Dialog;
    ConfigureNFileDialog(Dialog, QStringLiteral("Enregistrement de N"), 21000);
    Dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    EXPECT_GE(Dialog.width(), 600);
    auto* Tree = Dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(Tree, nullptr);
    QHeaderView* Header = Tree->header();
    for (int Column = 1; Column < Header->count(); ++Column) {
        const QString Caption = Tree->model()->headerData(Column, Qt::Horizontal).toString();
        EXPECT_GE(Header->sectionSize(Column), Header->fontMetrics().horizontalAdvance(Caption))
            << Caption.toStdString();
    }
    Dialog.reject();
}

}  // namespace
