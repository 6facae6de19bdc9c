#include "uikit/helpwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QListWidget>
#include <QScreen>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <algorithm>

#include "uikit/toolicons.h"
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

THelpWindow::THelpWindow(QWidget* Parent) : QMainWindow(Parent, Qt::Window) {
    setObjectName("HelpWindow");
    setWindowTitle("Aide de KVT 50");
    resize(780, 560);

    FTopicList = new QListWidget;
    FTopicList->setObjectName("TopicList");
    FBrowser = new TTopicBrowser;
    FBrowser->setObjectName("HelpBrowser");
    FBrowser->setOpenLinks(false);
    FBrowser->setWordWrapMode(QTextOption::WordWrap);
    auto* Splitter = new QSplitter;
    Splitter->addWidget(FTopicList);
    Splitter->addWidget(FBrowser);
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({230, 550});
    setCentralWidget(Splitter);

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

// The first time it appears, the viewer takes the middle of the screen and
// no more of it than fits.
void THelpWindow::showEvent(QShowEvent* Event) {
    QMainWindow::showEvent(Event);
    if (FPlaced || screen() == nullptr) {
        return;
    }
    FPlaced = true;
    resize(size().boundedTo(screen()->availableGeometry().size() * 9 / 10));
    CentreOnScreen(this);
}

void THelpWindow::closeEvent(QCloseEvent* Event) {
    QMainWindow::closeEvent(Event);
    if (Event->isAccepted() && FAsker != nullptr && FAsker->isVisible() && FAsker->isEnabled()) {
        FAsker->raise();
        FAsker->activateWindow();
    }
}
