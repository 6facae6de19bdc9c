// SPDX-License-Identifier: GPL-3.0-or-later
#include "uikit/helpviewer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include "uikit/helpdocument.h"
#include "uikit/helpwindow.h"

namespace {

QString GHelpFile;
QPointer<THelpWindow> GHelpWindow;

void ShowErrorBox(QWidget* Parent, const QString& Text) {
    QMessageBox Box(QMessageBox::Critical, "Erreur", Text, QMessageBox::NoButton, Parent);
    Box.addButton("OK", QMessageBox::AcceptRole);
    if (Parent != nullptr) {
        Box.setWindowModality(Qt::WindowModal);
    }
    Box.exec();
}

THelpErrorReporter GReporter = ShowErrorBox;

// The viewer lives once for the program, as a window of its own with no
// owner: the main window disabled during a run, or a modal dialog closed
// or disabled with it, never disables or hides it. The program's modal
// dialogs block their own window hierarchy only, so the viewer stays usable
// beside them. A dialog modal to the whole application would block it, so
// while one is up the viewer becomes that dialog's child window.
THelpWindow* Viewer() {
    QWidget* Modal = QApplication::activeModalWidget();
    QWidget* Owner =
        Modal != nullptr && Modal->windowModality() == Qt::ApplicationModal ? Modal : nullptr;
    if (GHelpWindow.isNull()) {
        GHelpWindow = new THelpWindow(Owner);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, GHelpWindow.data(),
                         &QObject::deleteLater);
    } else if (GHelpWindow->parentWidget() != Owner) {
        GHelpWindow->setParent(Owner, GHelpWindow->windowFlags());
    }
    // A former owner may have been disabled, and the viewer with it.
    GHelpWindow->setEnabled(true);
    return GHelpWindow.data();
}

void OpenTopic(const QString& Id, QWidget* Parent) {
    THelpDocument Document;
    QString Error;
    if (!Document.Load(HelpFile(), Error)) {
        GReporter(Parent, Error);
        return;
    }
    THelpWindow* Window = Viewer();
    Window->SetAsker(Parent != nullptr ? Parent->window() : nullptr);
    Window->Open(Document, Id);
    const bool Opening = !Window->isVisible();
    Window->show();
    const bool AskerShown = Parent != nullptr && Parent->window()->isVisible();
    Window->MoveBeside(AskerShown ? Parent->window() : nullptr, Opening);
    Window->raise();
    Window->activateWindow();
}

}  // namespace

QString HelpFileForProgram(const QString& ProgramPath) {
    const qsizetype NameStart = ProgramPath.lastIndexOf('/') + 1;
    qsizetype Dot = ProgramPath.lastIndexOf('.');
    if (Dot <= NameStart) {
        Dot = ProgramPath.size();  // no extension (a leading dot names a hidden file)
    }
    const QString Beside = ProgramPath.left(Dot) + ".html";
    if (QFileInfo::exists(Beside)) {
        return Beside;
    }
    const QString Installed = QDir::cleanPath(ProgramPath.left(NameStart) +
                                              QStringLiteral(KVT_INSTALLED_HELP_FROM_BINDIR));
    return QFileInfo::exists(Installed) ? Installed : Beside;
}

void SetHelpFile(const QString& Path) {
    GHelpFile = Path;
}

QString HelpFile() {
    if (GHelpFile.isEmpty() && QCoreApplication::instance() != nullptr) {
        return HelpFileForProgram(QCoreApplication::applicationFilePath());
    }
    return GHelpFile;
}

void ShowHelpContext(int Context, QWidget* Parent) {
    OpenTopic(HelpTopicId(Context), Parent);
}

void ShowHelpOnHelp(QWidget* Parent) {
    OpenTopic(HelpOnHelpTopicId, Parent);
}

THelpWindow* CurrentHelpWindow() {
    return GHelpWindow.data();
}

void SetHelpErrorReporter(THelpErrorReporter Reporter) {
    GReporter = Reporter ? std::move(Reporter) : THelpErrorReporter(ShowErrorBox);
}
