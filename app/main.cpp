// The program KVT 50: the library first, then the application object, the
// five windows in their order, and the event loop.
#include <QCursor>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include "amv.h"
#include "errorreport.h"
#include "getndlg.h"
#include "kvtutils.h"
#include "mainform.h"
#include "userdialogs.h"

#ifdef KVT_HAVE_ABOUT
#include "aboutbox.h"
#endif
#ifdef KVT_HAVE_RHO_FORM
#include "rhoform.h"
#endif
#ifdef KVT_HAVE_QS_FORM
#include "qsform.h"
#endif

namespace {

// The library's fatal message, shown before it ends the program.
void ShowFatalMessage(const std::string& Text) {
    QString Message = QString::fromStdString(Text);
    Message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QApplication::beep();
    QMessageBox Box(QMessageBox::Warning, ApplicationTitle, Message, QMessageBox::NoButton);
    Box.addButton(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    Box.exec();
}

}  // namespace

int main(int argc, char** argv) {
    TKvtApplication App(argc, argv);

    AmvSetPointerPositionSource([] {
        const QPoint Position = QCursor::pos();
        return TPointerPosition{Position.x(), Position.y()};
    });
    AmvSetFatalHandler(ShowFatalMessage);
    AmvInit();

    SetCursorHooks([] { QApplication::setOverrideCursor(Qt::WaitCursor); },
                   [] { QApplication::restoreOverrideCursor(); });

    // The title names the program to the desktop; the toolkit's display name
    // is left unset, since it would be appended to every window's caption.
    App.setApplicationName(ApplicationTitle);
    // The toolkit's own dialogs (files, printing) speak French where its
    // translations are installed.
    QTranslator Translator;
    if (Translator.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        App.installTranslator(&Translator);
    }

    TMainForm MainForm;
    QObject::connect(&MainForm, &TMainForm::Closed, &App, &QApplication::quit);

    // ---- The engine windows: TRhoForm, then TQSForm, each with the main
    // ---- window as parent, then MainForm.SetEngines(Rho, QS).
#ifdef KVT_HAVE_RHO_FORM
    TRhoForm RhoForm(&MainForm);
    TFactorEngine* RhoEngine = &RhoForm;
#else
    TFactorEngine* RhoEngine = nullptr;
#endif
#ifdef KVT_HAVE_QS_FORM
    TQSForm QSForm(&MainForm);
    TFactorEngine* QSEngine = &QSForm;
#else
    TFactorEngine* QSEngine = nullptr;
#endif
    MainForm.SetEngines(RhoEngine, QSEngine);
    // ---- End of the engine windows.

#ifdef KVT_HAVE_ABOUT
    TAboutBox AboutBox(&MainForm);
    MainForm.SetAboutBox(&AboutBox);
#endif
    TGetNDlg GetNDlg(&MainForm);
    MainForm.SetEntryDialog(&GetNDlg);

    MainForm.show();
    return App.exec();
}
