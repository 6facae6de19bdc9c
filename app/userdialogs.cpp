#include "userdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeySequence>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include "helpviewer.h"

const QString ApplicationTitle = QStringLiteral("KVT 50 - Factorisation d'entiers");
const QString NFileFilter = QStringLiteral("Fichiers (*.Amv);;Tous les fichiers (*.*)");

namespace {

const QString AllFilesEntry = QStringLiteral("Tous les fichiers (*.*)");

QString NFileFolder;

// A message box in the program's French form: the buttons carry French
// captions whatever the toolkit's language.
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
    return static_cast<QMessageBox::StandardButton>(Box.exec());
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
        if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) {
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
        if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) {
            return {};
        }
        return Dialog.selectedFiles().constFirst();
    }

    bool PrintSetup(QWidget* Parent, QPrinter& Printer) override {
        QPrintDialog Dialog(&Printer, Parent);
        Dialog.setWindowTitle(QStringLiteral("Impression"));
        Dialog.setOptions(QAbstractPrintDialog::PrintToFile |
                          QAbstractPrintDialog::PrintShowPageSize);
        return Dialog.exec() == QDialog::Accepted;
    }

    bool PrinterInstalled() override { return !QPrinterInfo::availablePrinters().isEmpty(); }

    int ExecModal(QDialog& Dialog) override { return Dialog.exec(); }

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
