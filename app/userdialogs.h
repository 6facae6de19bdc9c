// SPDX-License-Identifier: GPL-3.0-or-later
// Every question, message box and file or print dialog that the main
// window shows goes through TUserDialogs, so that the tests can answer in
// place of the user and nothing waits for a click.
#pragma once

#include <QString>

class QCoreApplication;
class QDialog;
class QFileDialog;
class QMessageBox;
class QPrintDialog;
class QPrinter;
class QWidget;

class TUserDialogs {
public:
    virtual ~TUserDialogs() = default;

    // Question icon, caption "Confirmation", buttons "&Oui" and "&Non";
    // true on Yes.
    virtual bool Confirm(QWidget* Parent, const QString& Text) = 0;
    // Question with a caption of its own (the overwrite prompt of a file
    // dialog); true on Yes.
    virtual bool Ask(QWidget* Parent, const QString& Caption, const QString& Text) = 0;
    // Information icon, caption "Information", button "OK".
    virtual void Information(QWidget* Parent, const QString& Text) = 0;
    // Error icon, caption "Erreur", button "OK".
    virtual void Error(QWidget* Parent, const QString& Text) = 0;
    // Warning icon, caption "Avertissement", button "OK".
    virtual void Warning(QWidget* Parent, const QString& Text) = 0;
    // The standard error report: the error's text under the application's
    // title, error icon, button "OK".
    virtual void ReportError(QWidget* Parent, const QString& Text) = 0;

    // File dialogs of N; an empty name when the user cancels.
    virtual QString OpenFileName(QWidget* Parent, const QString& Title, int HelpContext) = 0;
    virtual QString SaveFileName(QWidget* Parent, const QString& Title, int HelpContext,
                                 const QString& Proposed) = 0;

    // Print dialog; false when the user cancels.
    virtual bool PrintSetup(QWidget* Parent, QPrinter& Printer) = 0;
    // True when the system knows at least one printer.
    virtual bool PrinterInstalled() = 0;

    // Shows a dialog modally and returns its result (QDialog::Accepted or
    // QDialog::Rejected).
    virtual int ExecModal(QDialog& Dialog) = 0;

    // Opens the help viewer at the topic of Context, or at its topic on how
    // to use the help.
    virtual void Help(QWidget* Parent, int Context) = 0;
    virtual void HelpOnHelp(QWidget* Parent) = 0;

    // The system's default beep.
    virtual void Beep() = 0;
};

// Shows Dialog modally and returns its result. A dialog with a parent
// blocks its own window hierarchy only (the main window), never the help
// window, which stays usable beside it.
int ExecWindowModal(QDialog& Dialog);

// Widens a message box so that the window frame shows its caption whole:
// Qt leaves room for the caption's text, not for the frame's icon and
// buttons, and cuts a long caption ("KVT 50 - ... d'entiers").
void FitCaption(QMessageBox& Box);

// The application's title, the caption of the standard error report.
extern const QString ApplicationTitle;

// The filter of the two file dialogs of N.
extern const QString NFileFilter;

// Title, filter, French labels, the F1 help topic and the first folder of a
// file dialog of N.
void ConfigureNFileDialog(QFileDialog& Dialog, const QString& Title, int HelpContext);

// The folder in which the file dialogs of N open until the user has chosen
// a file in one of them; from then on they open where that file was. An
// empty name leaves the toolkit's default, the current folder.
void SetNFileStartFolder(const QString& Folder);

// A size at which the file dialog's French texts show whole: its title, the
// names of the places and the columns.
void FitFileDialogTexts(QFileDialog& Dialog);

// The print dialog of the editor: its title, and everything printed (no
// page range, no selection); the copies, collated or not, and the order.
void ConfigurePrintDialog(QPrintDialog& Dialog);

// Qt's own dialogs (files, printing, messages) speak French whatever the
// environment's locale: the French translation of Qt, the French locale
// for dates, sizes and file types.
void SpeakFrench(QCoreApplication& App);

// The dialogs in use: the standard ones unless SetUserDialogs installed
// others. SetUserDialogs(nullptr) goes back to the standard ones.
TUserDialogs& UserDialogs();
void SetUserDialogs(TUserDialogs* Dialogs);
