// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own dialogs and menus as the program shows them carry no English
// text: every text they ask a translation for is answered in French. A
// translator installed below the program's own ones records what reaches
// it, the texts that nothing translated; none of them may be on screen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <map>
#include <memory>
#include <string>

#include "app/mainform.h"
#include "app/printeditor.h"
#include "app/userdialogs.h"
#include "tests/app/printdialog_options.h"

namespace {

// Every text that reaches it, with its context: the texts left untranslated.
class TUntranslated : public QTranslator {
public:
    // No file is loaded here, so the base class would report an empty translator; for an empty one
    // installTranslator() returns false and sends no language change event.
    bool isEmpty() const override { return false; }
    QString translate(const char* Context, const char* Source, const char* Disambiguation,
                      int Count) const override {
        Q_UNUSED(Disambiguation);
        Q_UNUSED(Count);
        // Texts are filed under their source string, since that is what Qt puts on screen when
        // nothing translates it; the context is kept for the failure message.
        if (Source != nullptr && *Source != '\0') {
            Texts.emplace(QString::fromUtf8(Source), QString::fromUtf8(Context));
        }
        // A null string tells Qt that this translator has no answer. As the last one asked, it
        // leaves the source text to be shown as it is, which is what lets a shown text be matched
        // with a recorded one.
        return {};
    }
    // Mutable because translate() is const in QTranslator. A multimap, because the same source
    // text can be asked for in several contexts.
    mutable std::multimap<QString, QString> Texts;
};

// The texts a person sees in a window: labels, buttons, group titles, tabs,
// list entries and headers, menu entries with their shortcuts, tool tips.
class TShownTexts {
public:
    // Adds to what earlier calls gathered. Hidden widgets are passed over, so the page behind an
    // unselected tab is missed until the tab is selected; actions are taken whether visible or
    // not.
    void Collect(QWidget* Window) {
        Add(Window->windowTitle());
        for (QWidget* Widget : Window->findChildren<QWidget*>()) {
            if (Widget->isVisible()) {
                CollectWidget(Widget);
            }
        }
        CollectActions(Window->actions());
        // Actions owned by the window or its children are also found here when no widget lists
        // them.
        for (QAction* Action : Window->findChildren<QAction*>()) {
            CollectActions({Action});
        }
    }
    // Goes down into submenus by calling itself; the menus need not be open.
    void CollectActions(const QList<QAction*>& Actions) {
        for (QAction* Action : Actions) {
            // A menu entry shows its text, then its shortcut, whose key
            // names are translated one by one ("Shift", "Del").
            const QStringList Parts = Action->text().split(u'\t');
            // Qt's standard edit menus append the shortcut to the caption after a tab. With the
            // tail left on, "&Undo\tCtrl+Z" would never equal the recorded source "&Undo". The
            // access key mark stays, as it is part of the source.
            Add(Parts.value(0));
            Add(Action->toolTip());
            QStringList Keys;
            for (const QKeySequence& Shortcut : Action->shortcuts()) {
                Keys << Shortcut.toString(QKeySequence::NativeText);
            }
            if (Parts.size() > 1) {
                Keys << Parts.mid(1).join(u'\t');
            }
            for (const QString& Key : Keys) {
                // "Ctrl+Shift+Z" gives three names to look up. Empty parts are skipped because a
                // shortcut on the plus key itself, "Ctrl++", splits into "Ctrl" and empty strings.
                for (const QString& Name : Key.split(u'+', Qt::SkipEmptyParts)) {
                    Add(Name);
                }
            }
            if (QMenu* Menu = Action->menu()) {
                CollectActions(Menu->actions());
            }
        }
    }
    const QStringList& Texts() const { return FTexts; }

private:
    // Keeps the order of first sight and drops repeats, so a dialog collected once per tab doesn't
    // list the same text again.
    void Add(const QString& Text) {
        if (!Text.isEmpty() && !FTexts.contains(Text)) {
            FTexts << Text;
        }
    }
    // Takes the texts by kind of widget; the first cast that fits wins.
    void CollectWidget(QWidget* Widget) {
        Add(Widget->toolTip());
        if (auto* Label = qobject_cast<QLabel*>(Widget)) {
            Add(Label->text());
        } else if (auto* Button = qobject_cast<QAbstractButton*>(Widget)) {
            Add(Button->text());
        } else if (auto* Group = qobject_cast<QGroupBox*>(Widget)) {
            Add(Group->title());
        } else if (auto* Tabs = qobject_cast<QTabBar*>(Widget)) {
            for (int I = 0; I < Tabs->count(); ++I) {
                Add(Tabs->tabText(I));
                Add(Tabs->tabToolTip(I));
            }
        } else if (auto* Combo = qobject_cast<QComboBox*>(Widget)) {
            for (int I = 0; I < Combo->count(); ++I) {
                Add(Combo->itemText(I));
            }
        } else if (auto* Edit = qobject_cast<QLineEdit*>(Widget)) {
            // The placeholder comes from the program or Qt, while the field's content is data such
            // as a file name.
            Add(Edit->placeholderText());
        } else if (auto* View = qobject_cast<QAbstractItemView*>(Widget)) {
            const QAbstractItemModel* Model = View->model();
            if (Model == nullptr) {
                return;
            }
            // Rows and columns are counted under the view's root index, because a view may show
            // one branch of a larger model, as a file list shows one folder.
            for (int Column = 0; Column < Model->columnCount(View->rootIndex()); ++Column) {
                Add(Model->headerData(Column, Qt::Horizontal).toString());
            }
            for (int Row = 0; Row < Model->rowCount(View->rootIndex()); ++Row) {
                for (int Column = 0; Column < Model->columnCount(View->rootIndex()); ++Column) {
                    const QModelIndex Index = Model->index(Row, Column, View->rootIndex());
                    Add(Index.data(Qt::DisplayRole).toString());
                    Add(Index.data(Qt::ToolTipRole).toString());
                }
            }
        }
        CollectActions(Widget->actions());
    }

    QStringList FTexts;
};

// Puts the recording translator under the program's own ones, lets a test fill Shown from live
// windows, then compares the two in English(), which must come out empty.
class FrenchQtTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString Translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        // Without Qt's French file the dialogs would stay English whatever the program does. A
        // fatal failure here keeps the test body from running and names the missing package.
        ASSERT_TRUE(QFile::exists(Translations + QStringLiteral("/qtbase_fr.qm")))
            << "Qt's French translation is missing (scripts/deps.sh installs "
               "qt6-translations-l10n)";
        // Below the program's translators: it hears only what they leave.
        qApp->installTranslator(&Untranslated);
        SpeakFrench(*qApp);
    }
    void TearDown() override { qApp->removeTranslator(&Untranslated); }

    // The shown texts that nothing translated, with their contexts.
    std::string English() const {
        std::string Found;
        for (const QString& Text : Shown.Texts()) {
            // The match is exact: a shown text put together from several pieces doesn't equal any
            // single source and isn't reported.
            const auto [From, To] = Untranslated.Texts.equal_range(Text);
            for (auto It = From; It != To; ++It) {
                Found += "\n  " + It->second.toStdString() + ": \"" + Text.toStdString() + "\"";
            }
        }
        return Found;
    }

    // Runs Look on the modal dialog that Open opens, then closes it.
    void InModalDialog(const std::function<void()>& Open,
                       const std::function<void(QDialog&)>& Look) {
        bool Seen = false;
        // Open blocks in the dialog's own event loop until the dialog closes, so Look has to be
        // run from a timer that this loop serves.
        auto* Timer = new QTimer;
        Timer->setInterval(10);
        QObject::connect(Timer, &QTimer::timeout, [&Seen, Timer, Look] {
            auto* Dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Tries again at the next tick, 10 ms later, while there is no modal dialog or it has
            // no widgets yet.
            if (Dialog == nullptr || Dialog->findChildren<QWidget*>().isEmpty()) {
                return;
            }
            // Stopped before Look runs: Look may process events, as CollectEachTab does, and a
            // further tick would then enter it a second time.
            Timer->stop();
            // The timer is still emitting its signal here, so its deletion waits for the event
            // loop.
            Timer->deleteLater();
            Seen = true;
            Look(*Dialog);
            // Ends the dialog's event loop, which lets Open return.
            Dialog->reject();
        });
        Timer->start();
        Open();
        EXPECT_TRUE(Seen);
    }

    TUntranslated Untranslated;
    TShownTexts Shown;
};

// Each tab of a dialog's tab bars, shown in turn.
void CollectEachTab(QWidget& Dialog, TShownTexts& Shown) {
    // The first pass also covers a dialog that has no tab bar at all.
    Shown.Collect(&Dialog);
    for (QTabBar* Tabs : Dialog.findChildren<QTabBar*>()) {
        for (int I = 0; I < Tabs->count(); ++I) {
            if (Tabs->isTabEnabled(I)) {
                Tabs->setCurrentIndex(I);
                // Lets the newly selected page become visible, since Collect skips hidden widgets.
                QApplication::processEvents();
                Shown.Collect(&Dialog);
            }
        }
    }
}

TEST_F(FrenchQtTest, PrintDialogAndPrinterPropertiesSpeakFrench) {
    QPrinter Printer(QPrinter::HighResolution);
    PreparePrinter(Printer);
    QPrintDialog Dialog(&Printer);
    ShowPrintDialogWithOptions(Dialog);
    QApplication::processEvents();
    CollectEachTab(Dialog, Shown);
    // Found by its object name, as its caption is among the texts under test.
    auto* Properties = Dialog.findChild<QPushButton*>(QStringLiteral("properties"));
    ASSERT_NE(Properties, nullptr);
    InModalDialog([Properties] { Properties->click(); },
                  [this](QDialog& PropertiesDialog) { CollectEachTab(PropertiesDialog, Shown); });
    // An empty collection would make English() empty too, so the test first checks that it really
    // gathered texts.
    EXPECT_GT(Shown.Texts().size(), 20);
    EXPECT_EQ(English(), "");
}

TEST_F(FrenchQtTest, FileDialogsSpeakFrench) {
    QTemporaryDir Folder;
    // One file in the folder gives the file list a row to show.
    QFile File(Folder.filePath(QStringLiteral("n.Amv")));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.close();
    // The open and save forms of the dialog have different captions, for instance on the accept
    // button.
    for (const auto Mode : {QFileDialog::AcceptOpen, QFileDialog::AcceptSave}) {
        QFileDialog Dialog;
        ConfigureNFileDialog(Dialog, QStringLiteral("Chargement de N"), 20000);
        Dialog.setAcceptMode(Mode);
        Dialog.setDirectory(Folder.path());
        Dialog.show();
        // Qt's file system model reads folders in a thread of its own, so a single round of events
        // may come before the rows do.
        for (int I = 0; I < 20; ++I) {
            QApplication::processEvents();
        }
        Shown.Collect(&Dialog);
        // The context menus of the file list and of the name field.
        for (auto* Edit : Dialog.findChildren<QLineEdit*>()) {
            // The caller owns this menu. It is read without being opened.
            std::unique_ptr<QMenu> Menu(Edit->createStandardContextMenu());
            Shown.CollectActions(Menu->actions());
        }
    }
    EXPECT_GT(Shown.Texts().size(), 20);
    EXPECT_EQ(English(), "");
}

TEST_F(FrenchQtTest, MainWindowMenusAndEditorSpeakFrench) {
    TMainForm Main;
    Main.show();
    Shown.Collect(&Main);
    for (auto* Edit : Main.findChildren<QPlainTextEdit*>()) {
        std::unique_ptr<QMenu> Menu(Edit->createStandardContextMenu());
        Shown.CollectActions(Menu->actions());
    }
    // The Del and Shift key names of the editor's clearing command; finding them in French shows
    // that shortcuts were collected and translated, not skipped.
    EXPECT_TRUE(Shown.Texts().contains(QStringLiteral("Suppr")));
    EXPECT_TRUE(Shown.Texts().contains(QStringLiteral("Maj")));
    EXPECT_EQ(English(), "");
}

}  // namespace
