// SPDX-License-Identifier: GPL-3.0-or-later
#include "uikit/helpwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QListWidget>
#include <QResizeEvent>
#include <QScreen>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <algorithm>

#include "uikit/toolicons.h"
#include "uikit/windowmemory.h"
#include "uikit/windowplacement.h"

namespace {

// Shows the tool button pictures wherever the document asks for an image
// "icon:<name>", so that the help shows the very buttons of the tool bar.
class TTopicBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int Type, const QUrl& Name) override {
        if (Type == QTextDocument::ImageResource && Name.scheme() == "icon") {
            const QIcon Icon = ToolIcon(Name.path().toLatin1().constData());
            if (!Icon.isNull()) {
                return Icon.pixmap(16, 16);
            }
        }
        return QTextBrowser::loadResource(Type, Name);
    }
};

}  // namespace

namespace {

// About 38 lines of 65 characters beside the list of topics, until the user
// gives the viewer a size of his own.
constexpr QSize FirstSize(640, 700);
constexpr int TopicListWidth = 230;
// The smallest viewer that still reads, the list of topics folded away:
// about 25 lines of 50 characters.
constexpr QSize LeastSize(380, 480);
// Narrower than this, the text would have less room than in LeastSize
// beside the list of topics: the list is folded away.
constexpr int NarrowWidth = TopicListWidth + LeastSize.width();

}  // namespace

THelpWindow::THelpWindow(QWidget* Parent) : QMainWindow(Parent, Qt::Window) {
    setObjectName("HelpWindow");
    setWindowTitle("Aide de KVT 50");
    FUserSize = KeptSize(*this).value_or(FirstSize);
    SetSize(FUserSize);

    FTopicList = new QListWidget;
    FTopicList->setObjectName("TopicList");
    FBrowser = new TTopicBrowser;
    FBrowser->setObjectName("HelpBrowser");
    FBrowser->setOpenLinks(false);
    FBrowser->setWordWrapMode(QTextOption::WordWrap);
    FSplitter = new QSplitter;
    FSplitter->addWidget(FTopicList);
    FSplitter->addWidget(FBrowser);
    FSplitter->setStretchFactor(1, 1);
    FSplitter->setSizes({TopicListWidth, FUserSize.width() - TopicListWidth});
    setCentralWidget(FSplitter);
    FoldTopicList(FUserSize.width() < NarrowWidth);

    QToolBar* Bar = addToolBar("Navigation");
    Bar->setObjectName("HelpToolBar");
    Bar->setMovable(false);
    Bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* Contents = Bar->addAction("&Sommaire", this, &THelpWindow::GoToContents);
    Contents->setObjectName("ContentsAction");
    FBackAction = Bar->addAction(QString::fromUtf8("&Précédent"), this, &THelpWindow::GoBack);
    FBackAction->setObjectName("BackAction");
    FBackAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    FForwardAction = Bar->addAction("S&uivant", this, &THelpWindow::GoForward);
    FForwardAction->setObjectName("ForwardAction");
    FForwardAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    QAction* Close = Bar->addAction("&Fermer", this, &QWidget::close);
    Close->setObjectName("CloseAction");
    Close->setShortcut(QKeySequence(Qt::Key_Escape));

    connect(FBrowser, &QTextBrowser::anchorClicked, this, [this](const QUrl& Link) {
        if (FDocument.Find(Link.fragment()) != nullptr) {
            ShowTopic(Link.fragment(), true);
        }
    });
    connect(FTopicList, &QListWidget::itemActivated, this, [this](QListWidgetItem* Item) {
        ShowTopic(Item->data(Qt::UserRole).toString(), true);
    });
    connect(FTopicList, &QListWidget::itemClicked, this, [this](QListWidgetItem* Item) {
        ShowTopic(Item->data(Qt::UserRole).toString(), true);
    });
    UpdateActions();
}

void THelpWindow::Open(const THelpDocument& Document, const QString& Id) {
    FDocument = Document;
    FHistory.erase(std::remove_if(FHistory.begin(), FHistory.end(),
                                  [this](const QString& Old) { return !FDocument.Find(Old); }),
                   FHistory.end());
    FPlace = FHistory.empty() ? 0 : FHistory.size() - 1;
    FTopicList->clear();
    for (const THelpTopic& Topic : FDocument.Topics()) {
        auto* Item = new QListWidgetItem(Topic.Title, FTopicList);
        Item->setData(Qt::UserRole, Topic.Id);
    }
    ShowTopic(Id, true);
}

void THelpWindow::ShowTopic(const QString& Id, bool Record) {
    const THelpTopic* Topic = FDocument.Find(Id);
    if (Topic == nullptr) {
        Topic = FDocument.Find(HelpTopicId(10));
    }
    if (Topic == nullptr) {
        if (FDocument.Topics().empty()) {
            return;
        }
        Topic = &FDocument.Topics().front();
    }
    if (Record && (FHistory.empty() || FHistory[FPlace] != Topic->Id)) {
        if (!FHistory.empty()) {
            FHistory.resize(FPlace + 1);
        }
        FHistory.push_back(Topic->Id);
        FPlace = FHistory.size() - 1;
    }
    FBrowser->setHtml(FDocument.Page(*Topic));
    for (int Row = 0; Row < FTopicList->count(); ++Row) {
        if (FTopicList->item(Row)->data(Qt::UserRole).toString() == Topic->Id) {
            FTopicList->setCurrentRow(Row);
        }
    }
    UpdateActions();
}

QString THelpWindow::CurrentTopicId() const {
    return FHistory.empty() ? QString() : FHistory[FPlace];
}

QString THelpWindow::CurrentTitle() const {
    const THelpTopic* Topic = FDocument.Find(CurrentTopicId());
    return Topic ? Topic->Title : QString();
}

void THelpWindow::GoBack() {
    if (FPlace > 0) {
        --FPlace;
        ShowTopic(FHistory[FPlace], false);
    }
}

void THelpWindow::GoForward() {
    if (FPlace + 1 < FHistory.size()) {
        ++FPlace;
        ShowTopic(FHistory[FPlace], false);
    }
}

void THelpWindow::GoToContents() {
    ShowTopic(HelpTopicId(10), true);
}

void THelpWindow::UpdateActions() {
    FBackAction->setEnabled(FPlace > 0);
    FForwardAction->setEnabled(FPlace + 1 < FHistory.size());
}

THelpWindow::~THelpWindow() {
    if (isVisible()) {
        NoteUserSize();
        KeepSize(*this, FUserSize);
    }
}

void THelpWindow::NoteUserSize() {
    // A size other than the one the program gave last is the user's.
    if (size() != FAskedSize) {
        FUserSize = size();
    }
}

void THelpWindow::SetSize(const QSize& Size) {
    FAskedSize = Size;
    resize(Size);
}

void THelpWindow::TakeUserSize() {
    if (screen() == nullptr) {
        SetSize(FUserSize);
        return;
    }
    const QSize Decoration = frameGeometry().size() - size();
    SetSize(FUserSize.boundedTo(screen()->availableGeometry().size() - Decoration));
}

void THelpWindow::FoldTopicList(bool Fold) {
    if (Fold == FListFolded) {
        return;
    }
    FListFolded = Fold;
    const int Width = std::max(width(), TopicListWidth + 1);
    FSplitter->setSizes({Fold ? 0 : TopicListWidth, Fold ? Width : Width - TopicListWidth});
}

void THelpWindow::MoveBeside(const QWidget* Asker, bool Opening) {
    if (Asker == nullptr) {
        if (Opening) {
            TakeUserSize();
        }
        return;
    }
    const QScreen* Screen = Asker->screen();
    const QRect Taken = Asker->frameGeometry();
    if (Screen == nullptr || (!Opening && !frameGeometry().intersects(Taken))) {
        return;
    }
    NoteUserSize();
    // The viewer has no frame before it first appears: the asker's tells
    // how large the window manager's frame is.
    const QSize Own = frameGeometry().size() - size();
    const QSize Decoration = Own.isNull() ? Taken.size() - Asker->size() : Own;
    const QRect Frame = PlaceBeside(FUserSize + Decoration, LeastSize + Decoration, Taken,
                                    Screen->availableGeometry());
    SetSize(Frame.size() - Decoration);
    // Until the window manager has framed the viewer, Qt takes a move for
    // the place of its content: the frame would stand above and left of
    // its place, its title bar off a screen whose top it touches.
    const QPoint Edges = Own.isNull() ? Asker->geometry().topLeft() - Taken.topLeft() : QPoint();
    move(Frame.topLeft() + Edges);
}

// The first time it appears, the viewer takes the middle of the screen and
// no more of it than fits; beside the window that asked for it, it then
// moves out of that window's way.
void THelpWindow::showEvent(QShowEvent* Event) {
    QMainWindow::showEvent(Event);
    if (FPlaced || screen() == nullptr) {
        return;
    }
    FPlaced = true;
    TakeUserSize();
    CentreOnScreen(this);
}

// The size the user gives the viewer is the size it opens at next time,
// in this run of the program and the next ones.
void THelpWindow::hideEvent(QHideEvent* Event) {
    QMainWindow::hideEvent(Event);
    NoteUserSize();
    KeepSize(*this, FUserSize);
}

void THelpWindow::resizeEvent(QResizeEvent* Event) {
    QMainWindow::resizeEvent(Event);
    FoldTopicList(Event->size().width() < NarrowWidth);
}

void THelpWindow::closeEvent(QCloseEvent* Event) {
    QMainWindow::closeEvent(Event);
    if (Event->isAccepted() && FAsker != nullptr && FAsker->isVisible() && FAsker->isEnabled()) {
        FAsker->raise();
        FAsker->activateWindow();
    }
}
