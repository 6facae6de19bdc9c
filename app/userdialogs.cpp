// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/userdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include "uikit/helpviewer.h"

const QString ApplicationTitle = QStringLiteral("KVT 50 - Factorisation d'entiers");
const QString NFileFilter = QStringLiteral("Fichiers (*.Amv);;Tous les fichiers (*.*)");

int ExecWindowModal(QDialog& Dialog) {
    if (Dialog.parentWidget() != nullptr) {
        Dialog.setWindowModality(Qt::WindowModal);
    }
    return Dialog.exec();
}

namespace {

const QString AllFilesEntry = QStringLiteral("Tous les fichiers (*.*)");

QString NFileFolder;

// The file list's size and date columns in the program's French: the file
// system model writes them in the locale of the environment, which is
// often C ("8 bytes", "23 Dec 2026 22:28:38"), whatever the default locale.
class TFrenchFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& Index, int Role) const override {
        enum { SizeColumn = 1, DateColumn = 3 };
        const auto* Files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (Role != Qt::DisplayRole || Files == nullptr ||
            (Index.column() != SizeColumn && Index.column() != DateColumn)) {
            return QIdentityProxyModel::data(Index, Role);
        }
        const QModelIndex Source = mapToSource(Index);
        if (Index.column() == SizeColumn) {
            return Files->isDir(Source) ? QString()
                                        : QLocale().formattedDataSize(Files->size(Source));
        }
        return QLocale().toString(Files->lastModified(Source), QLocale::ShortFormat);
    }
};

}  // namespace

void FitCaption(QMessageBox& Box) {
    // The frame's icon and its title-bar buttons beside the caption.
    constexpr int TitleBarRoom = 120;
    QFont Font = Box.font();
    Font.setBold(true);
    const int Width = QFontMetrics(Font).horizontalAdvance(Box.windowTitle()) + TitleBarRoom;
    // The box sizes itself to its layout's minimum width whenever it is
    // shown; a row of that width takes the caption into it.
    if (auto* Grid = qobject_cast<QGridLayout*>(Box.layout())) {
        Grid->addItem(new QSpacerItem(Width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      Grid->rowCount(), 0, 1, Grid->columnCount());
    }
}

namespace {

// A message box in the program's French form: the buttons carry French
// captions whatever the toolkit's language, and the caption shows whole.
QMessageBox::StandardButton ShowBox(QWidget* Parent, QMessageBox::Icon Icon, const QString& Caption,
                                    const QString& Text, bool YesNo) {
    QMessageBox Box(Icon, Caption, Text, QMessageBox::NoButton, Parent);
    if (YesNo) {
        Box.addButton(QMessageBox::Yes)->setText(QStringLiteral("&Oui"));
        Box.addButton(QMessageBox::No)->setText(QStringLiteral("&Non"));
        Box.setDefaultButton(QMessageBox::Yes);
        Box.setEscapeButton(QMessageBox::No);
    } else {
        Box.addButton(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    }
    FitCaption(Box);
    return static_cast<QMessageBox::StandardButton>(ExecWindowModal(Box));
}

}  // namespace

void ConfigureNFileDialog(QFileDialog& Dialog, const QString& Title, int HelpContext) {
    Dialog.setWindowTitle(Title);
    Dialog.setNameFilter(NFileFilter);
    // Here "*.*" only matches names with a dot, yet the entry for all files
    // must list every file, an N file saved without extension among them.
    // The dialog sets its own patterns first; they are widened afterwards.
    QObject::connect(&Dialog, &QFileDialog::filterSelected, &Dialog, [&Dialog] {
        QTimer::singleShot(0, &Dialog, [&Dialog] {
            if (Dialog.selectedNameFilter() != AllFilesEntry) {
                return;
            }
            for (QFileSystemModel* Model : Dialog.findChildren<QFileSystemModel*>()) {
                Model->setNameFilters({QStringLiteral("*")});
            }
        });
    });
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    Dialog.setProxyModel(new TFrenchFileColumns(&Dialog));
    if (!NFileFolder.isEmpty()) {
        Dialog.setDirectory(NFileFolder);
        QObject::connect(&Dialog, &QDialog::accepted, &Dialog,
                         [&Dialog] { NFileFolder = Dialog.directory().absolutePath(); });
    }
    Dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Rechercher dans :"));
    Dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nom du fichier :"));
    Dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Type :"));
    Dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Annuler"));
    // F1 opens the help topic of the dialog.
    auto* Help = new QShortcut(QKeySequence(Qt::Key_F1), &Dialog);
    QObject::connect(Help, &QShortcut::activated, &Dialog,
                     [&Dialog, HelpContext] { UserDialogs().Help(&Dialog, HelpContext); });
    FitFileDialogTexts(Dialog);
}

void FitFileDialogTexts(QFileDialog& Dialog) {
    // Wide enough for the title and the columns, within the screen.
    QSize Size(760, 460);
    if (const QScreen* Screen = QGuiApplication::primaryScreen()) {
        Size = Size.boundedTo(Screen->availableGeometry().size() * 95 / 100);
    }
    Dialog.resize(Size);
    // The size, type and date columns as wide as their texts, the name
    // taking the rest.
    if (auto* Tree = Dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* Header = Tree->header();
        Header->setStretchLastSection(false);
        Header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int Column = 1; Column < Header->count(); ++Column) {
            Header->setSectionResizeMode(Column, QHeaderView::ResizeToContents);
        }
    }
    // The places on the left ("Ordinateur", the home folder) shown whole.
    auto* Sidebar = Dialog.findChild<QWidget*>(QStringLiteral("sidebar"));
    auto* Splitter = Dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    if (Sidebar != nullptr && Splitter != nullptr) {
        const int Width =
            Sidebar->fontMetrics().horizontalAdvance(QStringLiteral("Ordinateur")) + 80;
        Splitter->setSizes({Width, Size.width() - Width});
    }
}

namespace {

// The dialog shows its page range box again whenever it lays itself out
// for a printer, whatever its options say: the box is hidden each time.
class TNoPageRange : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Show || Event->type() == QEvent::LayoutRequest) {
            HidePageRange(static_cast<QWidget*>(Watched));
        }
        return false;
    }

private:
    static void HidePageRange(QWidget* Dialog) {
        if (auto* Box = Dialog->findChild<QWidget*>(QStringLiteral("gbPrintRange"))) {
            Box->hide();
        }
        for (const char* Name : {"printRange", "printSelection", "printCurrentPage"}) {
            if (auto* Choice = Dialog->findChild<QWidget*>(QString::fromLatin1(Name))) {
                Choice->setEnabled(false);
            }
        }
    }
};

}  // namespace

void ConfigurePrintDialog(QPrintDialog& Dialog) {
    Dialog.setWindowTitle(QStringLiteral("Impression"));
    // Everything is printed: no page range, no selection, no current page.
    // The copies, together or page by page, and the order are the user's.
    Dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                      QAbstractPrintDialog::PrintCollateCopies);
    Dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    Dialog.installEventFilter(new TNoPageRange(&Dialog));
}

namespace {

// Texts that Qt's French catalogue lacks: those of the printer properties
// window and of the print dialog's options, which this version of Qt
// renamed or added, and the file types of the file list, which the
// catalogue has only under the file dialog's older context. A text without
// a context is a whole sentence of the print dialog's warnings, found under
// whatever context the toolkit asks it.
struct TMissingText {
    const char* Context;
    const char* Source;
    const char* French;
};
constexpr TMissingText MissingTexts[] = {
    {"QPrintPropertiesDialog", "Printer Properties", "Propriétés de l'imprimante"},
    {"QPrintPropertiesWidget", "Advanced", "Avancé"},
    {"QPrintSettingsOutput", "Double Sided Printing", "Impression recto verso"},
    {"QPrintSettingsOutput", "Off", "Désactivée"},
    {"QPrintSettingsOutput", "Long side binding", "Reliure côté long"},
    {"QPrintSettingsOutput", "Short side binding", "Reliure côté court"},
    {"QPrintSettingsOutput", "Pages", "Pages"},
    {nullptr,
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers "
     "separated by a hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Indiquez des pages ou des intervalles séparés par des virgules ; un intervalle s'écrit "
     "avec deux nombres séparés par un tiret. Par exemple, 3,5-7,9 imprime les pages 3, 5, 6, "
     "7 et 9."},
    {nullptr, "There are conflicts in some options. Please fix them.",
     "Certaines options sont incompatibles entre elles. Veuillez les corriger."},
    {nullptr, "Invalid Pages Definition", "Pages mal définies"},
    {nullptr,
     "%1 does not follow the correct syntax. Please use ',' to separate ranges and pages, '-' "
     "to define ranges and make sure ranges do not intersect with each other.",
     "%1 ne suit pas la syntaxe attendue. Séparez les pages et les intervalles par « , », "
     "écrivez un intervalle avec « - » et veillez à ce que les intervalles ne se chevauchent "
     "pas."},
    {nullptr, "Duplex Settings Conflicts", "Conflit des réglages recto verso"},
    {nullptr, "There are conflicts in duplex settings. Do you want to fix them?",
     "Les réglages recto verso sont incompatibles entre eux. Voulez-vous les corriger\u00a0?"},
    {nullptr, "Page Setup Conflicts", "Conflit des options de mise en page"},
    {nullptr, "There are conflicts in page setup options. Do you want to fix them?",
     "Certaines options de mise en page sont incompatibles entre elles. Voulez-vous les "
     "corriger\u00a0?"},
    {nullptr, "Advanced Option Conflicts", "Conflit des options avancées"},
    {nullptr, "There are conflicts in some advanced options. Do you want to fix them?",
     "Certaines options avancées sont incompatibles entre elles. Voulez-vous les "
     "corriger\u00a0?"},
    {"QAbstractFileIconProvider", "Folder", "Dossier"},
    {"QAbstractFileIconProvider", "Drive", "Disque"},
};

// Gives the missing texts, and nothing else.
class TMissingQtFrench : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* Context, const char* Source, const char* Disambiguation,
                      int Count) const override {
        Q_UNUSED(Disambiguation);
        Q_UNUSED(Count);
        for (const TMissingText& Text : MissingTexts) {
            if ((Text.Context == nullptr || qstrcmp(Context, Text.Context) == 0) &&
                qstrcmp(Source, Text.Source) == 0) {
                return QString::fromUtf8(Text.French);
            }
        }
        return QString();
    }
};

}  // namespace

void SpeakFrench(QCoreApplication& App) {
    // Qt's own dialogs take their words from the translation, their dates,
    // sizes and file types from the default locale.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // Called again, the program's translators come back on top of any
    // installed since, so that theirs is the last word.
    static QTranslator Translator;
    QCoreApplication::removeTranslator(&Translator);
    if (Translator.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        App.installTranslator(&Translator);
    }
    static TMissingQtFrench MissingFrench;
    QCoreApplication::removeTranslator(&MissingFrench);
    App.installTranslator(&MissingFrench);
}

void SetNFileStartFolder(const QString& Folder) {
    NFileFolder = Folder;
}

namespace {

class TStandardDialogs : public TUserDialogs {
public:
    bool Confirm(QWidget* Parent, const QString& Text) override {
        return ShowBox(Parent, QMessageBox::Question, QStringLiteral("Confirmation"), Text, true) ==
               QMessageBox::Yes;
    }
    bool Ask(QWidget* Parent, const QString& Caption, const QString& Text) override {
        return ShowBox(Parent, QMessageBox::Warning, Caption, Text, true) == QMessageBox::Yes;
    }
    void Information(QWidget* Parent, const QString& Text) override {
        ShowBox(Parent, QMessageBox::Information, QStringLiteral("Information"), Text, false);
    }
    void Error(QWidget* Parent, const QString& Text) override {
        ShowBox(Parent, QMessageBox::Critical, QStringLiteral("Erreur"), Text, false);
    }
    void Warning(QWidget* Parent, const QString& Text) override {
        ShowBox(Parent, QMessageBox::Warning, QStringLiteral("Avertissement"), Text, false);
    }
    void ReportError(QWidget* Parent, const QString& Text) override {
        ShowBox(Parent, QMessageBox::Critical, ApplicationTitle, Text, false);
    }

    QString OpenFileName(QWidget* Parent, const QString& Title, int HelpContext) override {
        QFileDialog Dialog(Parent);
        ConfigureNFileDialog(Dialog, Title, HelpContext);
        Dialog.setAcceptMode(QFileDialog::AcceptOpen);
        Dialog.setFileMode(QFileDialog::ExistingFile);
        Dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Ouvrir"));
        if (ExecWindowModal(Dialog) != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) {
            return {};
        }
        return Dialog.selectedFiles().constFirst();
    }

    QString SaveFileName(QWidget* Parent, const QString& Title, int HelpContext,
                         const QString& Proposed) override {
        QFileDialog Dialog(Parent);
        ConfigureNFileDialog(Dialog, Title, HelpContext);
        Dialog.setAcceptMode(QFileDialog::AcceptSave);
        Dialog.setFileMode(QFileDialog::AnyFile);
        // The main window asks before overwriting, in French.
        Dialog.setOption(QFileDialog::DontConfirmOverwrite);
        Dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Enregistrer"));
        if (!Proposed.isEmpty()) {
            Dialog.selectFile(Proposed);
        }
        if (ExecWindowModal(Dialog) != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) {
            return {};
        }
        return Dialog.selectedFiles().constFirst();
    }

    bool PrintSetup(QWidget* Parent, QPrinter& Printer) override {
        Printer.setPrintRange(QPrinter::AllPages);
        QPrintDialog Dialog(&Printer, Parent);
        ConfigurePrintDialog(Dialog);
        return ExecWindowModal(Dialog) == QDialog::Accepted;
    }

    bool PrinterInstalled() override { return !QPrinterInfo::availablePrinters().isEmpty(); }

    int ExecModal(QDialog& Dialog) override { return ExecWindowModal(Dialog); }

    void Help(QWidget* Parent, int Context) override { ShowHelpContext(Context, Parent); }
    void HelpOnHelp(QWidget* Parent) override { ShowHelpOnHelp(Parent); }

    void Beep() override { QApplication::beep(); }
};

TStandardDialogs StandardDialogs;
TUserDialogs* Installed = nullptr;

}  // namespace

TUserDialogs& UserDialogs() {
    return Installed != nullptr ? *Installed : StandardDialogs;
}

void SetUserDialogs(TUserDialogs* Dialogs) {
    Installed = Dialogs;
}
