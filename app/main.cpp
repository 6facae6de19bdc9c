// SPDX-License-Identifier: GPL-3.0-or-later
// The program KVT 50: the library first, then the application object, the
// five windows in their order, and the event loop.
#include <QCursor>
#include <QMessageBox>
#include <QPushButton>
#include <optional>

#include "app/aboutbox.h"
#include "app/commandline.h"
#include "app/errorreport.h"
#include "app/getndlg.h"
#include "app/mainform.h"
#include "app/userdialogs.h"
#include "arith/amv.h"
#include "report/kvtutils.h"
#include "uikit/appicon.h"
#include "windows/complete/completeform.h"
#include "windows/qs/qsform.h"
#include "windows/rho/rhoform.h"
#include "windows/siqs/siqsform.h"

namespace {

// The library's fatal message, shown before it ends the program.
void ShowFatalMessage(const std::string& Text) {
    QString Message = QString::fromStdString(Text);
    Message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QApplication::beep();
    QMessageBox Box(QMessageBox::Warning, ApplicationTitle, Message, QMessageBox::NoButton);
    Box.addButton(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    FitCaption(Box);
    Box.exec();
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> Code = AnswerCommandLine(argc, argv)) {
        return *Code;
    }
    WarnAboutTheEnvironment();
    HoldToolkitMessagesWhileStarting();
    TKvtApplication App(argc, argv);
    ReleaseToolkitMessages();

    AmvSetPointerPositionSource([] {
        const QPoint Position = QCursor::pos();
        return TPointerPosition{Position.x(), Position.y()};
    });
    AmvSetFatalHandler(ShowFatalMessage);
    AmvInit();

    SetCursorHooks([] { QApplication::setOverrideCursor(Qt::WaitCursor); },
                   [] { QApplication::restoreOverrideCursor(); });

    // The desktop knows the program by its package's name; the toolkit's
    // display name is left unset, since it would be appended to every
    // window's caption.
    SetProgramIdentity();
    App.setWindowIcon(ApplicationIcon());
    // The toolkit's own dialogs (files, printing) speak French.
    SpeakFrench(App);

    TMainForm MainForm;
    QObject::connect(&MainForm, &TMainForm::Closed, &App, &QApplication::quit);

    TRhoForm RhoForm(&MainForm);
    TQSForm QSForm(&MainForm);
    MainForm.SetEngines(&RhoForm, &QSForm);
    TSiqsForm SiqsForm(&MainForm);
    MainForm.SetSiqsEngine(&SiqsForm);
    TCompleteForm CompleteForm(&MainForm);
    MainForm.SetCompleteEngine(&CompleteForm);
    TAboutBox AboutBox(&MainForm);
    MainForm.SetAboutBox(&AboutBox);
    TGetNDlg GetNDlg(&MainForm);
    MainForm.SetEntryDialog(&GetNDlg);

    MainForm.show();
    return App.exec();
}
