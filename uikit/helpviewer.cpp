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

// Moves the viewer off the window that asked for it, into the largest free
// part of the screen beside it, as long as the text still reads there;
// otherwise it stays where it is (Fermer or Escape then give the keyboard
// back to that window).
void PlaceBeside(QWidget* Viewer, const QWidget* Asker) {
    const QScreen* Screen = Asker->screen();
    if (Screen == nullptr) {
        return;
    }
    const QRect Free = Screen->availableGeometry();
    const QRect Taken = Asker->frameGeometry();
    const QRect Frame = Viewer->frameGeometry();
    if (!Frame.intersects(Taken)) {
        return;
    }
    // The viewer may not have its frame yet: the asker's tells how large
    // the window manager's frame is.
    const QRect Inside = Asker->geometry();
    const QMargins Decoration(Inside.left() - Taken.left(), Inside.top() - Taken.top(),
                              Taken.right() - Inside.right(), Taken.bottom() - Inside.bottom());
    const QRect Sides[] = {
        QRect(QPoint(Taken.right() + 1, Free.top()), Free.bottomRight()),
        QRect(Free.topLeft(), QPoint(Taken.left() - 1, Free.bottom())),
        QRect(QPoint(Free.left(), Taken.bottom() + 1), Free.bottomRight()),
        QRect(Free.topLeft(), QPoint(Free.right(), Taken.top() - 1)),
    };
    QRect Best;
    for (const QRect& Side : Sides) {
        const QRect Room = Side.marginsRemoved(Decoration);
        const QSize Size = Viewer->size().boundedTo(Room.size());
        if (Size.width() * Size.height() > Best.width() * Best.height()) {
            Best = QRect(Room.topLeft(), Size);
        }
    }
    constexpr int MinWidth = 400;
    constexpr int MinHeight = 240;
    if (Best.width() < MinWidth || Best.height() < MinHeight) {
        return;
    }
    // The client area: the frame comes around it.
    Viewer->setGeometry(Best);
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
    Window->show();
    if (Parent != nullptr && Parent->window()->isVisible()) {
        PlaceBeside(Window, Parent->window());
    }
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
