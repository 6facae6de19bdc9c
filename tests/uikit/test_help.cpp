// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <set>

#include "tests/test_names.h"
#include "uikit/helpdocument.h"
#include "uikit/helpviewer.h"
#include "uikit/helpwindow.h"
#include "uikit/toolicons.h"
#include "uikit/windowmemory.h"

namespace {

// Points the help at a document and records its error messages instead of
// showing them, so that nothing waits for a click.
class HelpTest : public testing::Test {
protected:
    // The viewer outlives a test: here it is closed, not deleted, so a test may find an existing
    // but hidden window. The chosen file and the reporter are global too, which is why both are
    // set again before every test.
    void SetUp() override {
        SetHelpFile(KVT_HELP_DOCUMENT);
        SetHelpErrorReporter([this](QWidget*, const QString& Text) { Errors.push_back(Text); });
        if (THelpWindow* Window = CurrentHelpWindow()) {
            Window->close();
        }
    }
    // The reporter holds a pointer to this fixture, so it has to be taken away before the fixture
    // is destroyed.
    void TearDown() override { SetHelpErrorReporter(nullptr); }

    // The folder is static and lasts for the whole process, so each call overwrites the same path.
    // ADocumentChangedOnDiskIsReadAgain depends on that. The file is closed when File goes out of
    // scope, so the caller finds the whole text on disk.
    static QString WrittenDocument(const QString& Html) {
        static QTemporaryDir Dir;
        const QString Path = Dir.filePath("KVT.html");
        QFile File(Path);
        EXPECT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(Html.toUtf8());
        return Path;
    }

    // The document's raw source, for searching attributes such as href and src without going
    // through the parser under test.
    static QString DocumentText() {
        QFile File(KVT_HELP_DOCUMENT);
        EXPECT_TRUE(File.open(QIODevice::ReadOnly));
        return QString::fromUtf8(File.readAll());
    }

    // One entry for each report, in order; the tests read both the count and the text.
    std::vector<QString> Errors;
};

struct TProgramCase {
    const char* Program;
    const char* Help;
};

class HelpFileForProgramTest : public testing::TestWithParam<TProgramCase> {};

TEST_P(HelpFileForProgramTest, SameFolderSameBaseNameHelpExtension) {
    EXPECT_EQ(HelpFileForProgram(GetParam().Program), GetParam().Help);
}

// Only the last suffix is replaced: kvt.v2.bin gives kvt.v2.html. A dot in a folder name such as
// kvt.2 does not count, and .kvt, whose only dot comes first, is kept whole. The case names must
// differ within the suite; /x/KVT and /x/.kvt become x_KVT and x_kvt, which differ in case alone.
INSTANTIATE_TEST_SUITE_P(
    Paths, HelpFileForProgramTest,
    testing::Values(TProgramCase{"/x/KVT", "/x/KVT.html"},
                    TProgramCase{"/x/KVT.exe", "/x/KVT.html"},
                    TProgramCase{"/opt/kvt.2/bin/Facteurs", "/opt/kvt.2/bin/Facteurs.html"},
                    TProgramCase{"/x/kvt.v2.bin", "/x/kvt.v2.html"},
                    TProgramCase{"KVT", "KVT.html"}, TProgramCase{"/x/.kvt", "/x/.kvt.html"}),
    NameBy(&TProgramCase::Program));

// An installed program: bin/KVT and, where the install put it, the
// document of the program's data folder; a document beside the program
// still comes first.
TEST(InstalledHelpTest, InstalledProgramFindsTheInstalledDocument) {
    QTemporaryDir Root;
    const QString Program = Root.filePath("usr/bin/KVT");
    // The macro holds a path relative to the program's folder; cleanPath folds its steps upwards,
    // so that the result can be compared as text with the path HelpFileForProgram returns.
    const QString Installed =
        QDir::cleanPath(Root.filePath("usr/bin/") + KVT_INSTALLED_HELP_FROM_BINDIR);
    ASSERT_TRUE(Installed.startsWith(Root.filePath("usr/share/")));
    // An empty file is enough, since the choice between the two places depends on a file being
    // there, not on what it holds. The lambda returns nothing because the ASSERT macros need a
    // void function.
    const auto Touch = [](const QString& Path) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(Path).absolutePath()));
        QFile File(Path);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    };

    ASSERT_TRUE(QDir().mkpath(Root.filePath("usr/bin")));
    // With no document in either place the answer is still the path beside the program, so a
    // message about a missing file can name that one.
    EXPECT_EQ(HelpFileForProgram(Program), Root.filePath("usr/bin/KVT.html"));
    Touch(Installed);
    EXPECT_EQ(HelpFileForProgram(Program), Installed);
    Touch(Root.filePath("usr/bin/KVT.html"));
    EXPECT_EQ(HelpFileForProgram(Program), Root.filePath("usr/bin/KVT.html"));
}

TEST_F(HelpTest, WithoutAChosenFileTheHelpLiesBesideTheProgram) {
    SetHelpFile("");
    EXPECT_EQ(HelpFile(), HelpFileForProgram(QCoreApplication::applicationFilePath()));
    // No file is created at this path: HelpFile returns the choice as given, and whether it can be
    // read matters only when a topic is shown.
    SetHelpFile("/y/Autre.html");
    EXPECT_EQ(HelpFile(), "/y/Autre.html");
}

struct TContextCase {
    int Context;
    const char* Title;
};

// HelpTest already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class HelpContextTest : public HelpTest, public testing::WithParamInterface<TContextCase> {};

// Checks the same topic from three sides: its anchor, its title and the text the view really
// shows. The text must be more than 100 characters longer than the title, so a heading with
// nothing under it fails: "Saisie de N" has 11 characters and needs at least 112 in all.
TEST_P(HelpContextTest, OpensTheTopicOfTheContext) {
    ShowHelpContext(GetParam().Context);
    THelpWindow* Window = CurrentHelpWindow();
    ASSERT_NE(Window, nullptr);
    EXPECT_TRUE(Window->isVisible());
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(Window->CurrentTopicId(), HelpTopicId(GetParam().Context));
    const QString Title = QString::fromUtf8(GetParam().Title);
    EXPECT_EQ(Window->CurrentTitle(), Title);
    // The view holds that topic alone, its heading first.
    const QString Shown = Window->Browser()->toPlainText().trimmed();
    EXPECT_TRUE(Shown.startsWith(Title)) << Shown.left(80).toStdString();
    EXPECT_GT(Shown.size(), Title.size() + 100) << "topic without text";
}

INSTANTIATE_TEST_SUITE_P(
    Contexts, HelpContextTest,
    testing::Values(
        TContextCase{10, "Sommaire de l'aide"}, TContextCase{20, "Mode d'emploi de KVT 50"},
        TContextCase{1000, "Le menu Fichier"}, TContextCase{2000, "Le menu Editeur"},
        TContextCase{3000, "Le menu Factorisation"}, TContextCase{4000, "Le menu Aide"},
        TContextCase{5000, "Le menu contextuel de l'éditeur"}, TContextCase{10000, "Saisie de N"},
        TContextCase{20000, "Chargement de N"}, TContextCase{21000, "Enregistrement de N"},
        TContextCase{30000, "Rho-méthode de Pollard"}, TContextCase{31000, "Crible quadratique"},
        TContextCase{32000, "Crible quadratique multipolynôme"},
        TContextCase{33000, "Factorisation complète"}),
    [](const testing::TestParamInfo<TContextCase>& Info) {
        // Named by number, since a test name may hold only letters, digits and underscores, and
        // the titles have spaces and accents.
        return "Context" + std::to_string(Info.param.Context);
    });

// This topic is reached by a call of its own instead of a context number. CurrentTitle gives the
// topic's heading, while windowTitle names the help as a whole.
TEST_F(HelpTest, HelpOnHelpHasItsOwnTopic) {
    ShowHelpOnHelp();
    ASSERT_NE(CurrentHelpWindow(), nullptr);
    EXPECT_EQ(CurrentHelpWindow()->CurrentTitle(), "Utiliser l'aide");
    EXPECT_EQ(CurrentHelpWindow()->windowTitle(), "Aide de KVT 50");
}

// No topic carries this number. CurrentTopicId must then report the topic really shown, the
// contents, and not the one asked for.
TEST_F(HelpTest, AnUnknownContextShowsTheContents) {
    ShowHelpContext(12345);
    ASSERT_NE(CurrentHelpWindow(), nullptr);
    EXPECT_EQ(CurrentHelpWindow()->CurrentTopicId(), HelpTopicId(10));
}

// The second call comes while the viewer is still open; comparing the pointers proves that the
// same window changed its topic and no second one replaced it.
TEST_F(HelpTest, OneViewerServesEveryCall) {
    ShowHelpContext(1000);
    THelpWindow* First = CurrentHelpWindow();
    ShowHelpContext(31000);
    EXPECT_EQ(CurrentHelpWindow(), First);
    EXPECT_EQ(First->CurrentTopicId(), HelpTopicId(31000));
}

// The path is 10, 1000, 10000, then back to 1000 and forward to 10000. Back again and a click on
// 2000 replace 10000 as the next step, so one more Back lands on 1000, not on 10000.
TEST_F(HelpTest, LinksBackAndForward) {
    ShowHelpContext(10);
    THelpWindow* Window = CurrentHelpWindow();
    ASSERT_NE(Window, nullptr);
    auto* Back = Window->findChild<QAction*>("BackAction");
    auto* Forward = Window->findChild<QAction*>("ForwardAction");
    ASSERT_TRUE(Back && Forward);

    // Emitting the browser's signal takes the place of a click, so the test does not depend on
    // where the link is drawn in the page.
    emit Window->Browser()->anchorClicked(QUrl("#ctx1000"));
    EXPECT_EQ(Window->CurrentTopicId(), "ctx1000");
    emit Window->Browser()->anchorClicked(QUrl("#ctx10000"));
    EXPECT_EQ(Window->CurrentTopicId(), "ctx10000");
    EXPECT_TRUE(Back->isEnabled());
    EXPECT_FALSE(Forward->isEnabled());

    Back->trigger();
    EXPECT_EQ(Window->CurrentTopicId(), "ctx1000");
    EXPECT_TRUE(Forward->isEnabled());
    Forward->trigger();
    EXPECT_EQ(Window->CurrentTopicId(), "ctx10000");

    // A new step after going back drops the steps ahead.
    Back->trigger();
    emit Window->Browser()->anchorClicked(QUrl("#ctx2000"));
    EXPECT_FALSE(Forward->isEnabled());
    Back->trigger();
    EXPECT_EQ(Window->CurrentTopicId(), "ctx1000");

    Window->findChild<QAction*>("ContentsAction")->trigger();
    EXPECT_EQ(Window->CurrentTopicId(), "ctx10");
}

// The dialog is on the screen before the help is asked for, so its modal blocking is already in
// force when the viewer opens. The dialog is passed as the asker; without that, a window opened
// beside it could not take clicks.
TEST_F(HelpTest, ViewerWorksWhileAModalDialogIsOpen) {
    QDialog Modal;
    Modal.setModal(true);
    Modal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Modal));
    ShowHelpContext(10000, &Modal);
    THelpWindow* Window = CurrentHelpWindow();
    ASSERT_NE(Window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    auto* Bar = Window->findChild<QToolBar*>("HelpToolBar");
    QAction* Contents = Window->findChild<QAction*>("ContentsAction");
    // A toolbar makes its own button for each action; the button is needed here for its position,
    // as triggering the action directly would pass even in a blocked window.
    auto* Button = qobject_cast<QToolButton*>(Bar->widgetForAction(Contents));
    ASSERT_NE(Button, nullptr);
    // Clicked through the window system, which applies the modal blocking.
    QTest::mouseClick(Window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      Button->mapTo(Window, Button->rect().center()));
    EXPECT_EQ(Window->CurrentTopicId(), "ctx10") << "the modal dialog blocks the help";
    Modal.hide();
    // Once the dialog has gone, the viewer goes on by itself.
    ShowHelpContext(20);
    EXPECT_EQ(CurrentHelpWindow(), Window);
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(Window->CurrentTopicId(), "ctx20");
}

// The viewer's size and place, each test with a viewer and a settings file
// of its own, as at the program's first start.
class HelpPlaceTest : public HelpTest {
protected:
    // The viewer is deleted before the settings file is removed, so that anything it may write on
    // its way out goes with the file. Deleting null does nothing, which covers a run where no
    // viewer has been made yet.
    void SetUp() override {
        HelpTest::SetUp();
        delete CurrentHelpWindow();
        QFile::remove(WindowMemoryFile());
    }
    // Runs the steps of SetUp in reverse, while Asker, a member of the fixture, still exists.
    void TearDown() override {
        delete CurrentHelpWindow();
        QFile::remove(WindowMemoryFile());
        HelpTest::TearDown();
    }

    // Waits until the window is really on the screen, because the tests compare the viewer's place
    // with the asker's frame.
    void ShowAsker(const QRect& Geometry) {
        Asker.setGeometry(Geometry);
        Asker.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Asker));
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The result can
    // therefore be null, and callers check it before using it.
    static THelpWindow* ShownViewer() {
        THelpWindow* Viewer = CurrentHelpWindow();
        EXPECT_NE(Viewer, nullptr);
        EXPECT_TRUE(Viewer != nullptr && QTest::qWaitForWindowExposed(Viewer));
        return Viewer;
    }

    QWidget Asker;
};

// Beside an asker that leaves only a strip of the screen free, the viewer
// keeps a size that reads and covers part of the asker.
TEST_F(HelpPlaceTest, OpensAtAReadableSizeThatNoPlaceShrinks) {
    const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The asker takes the full width and leaves 300 pixels at the bottom, far less than the
    // viewer's 700.
    ShowAsker({Screen.topLeft(), QSize(Screen.width(), Screen.height() - 300)});
    ShowHelpContext(10, &Asker);
    THelpWindow* Viewer = ShownViewer();
    ASSERT_NE(Viewer, nullptr);
    // boundedTo takes the smaller value in each direction, so a screen of 800 by 600 expects 640
    // by 600.
    EXPECT_EQ(Viewer->size(), QSize(640, 700).boundedTo(Screen.size()));
    EXPECT_TRUE(Screen.contains(Viewer->frameGeometry()));
}

// Under a window manager the viewer's frame, title bar included, is where
// the viewer was placed, even the first time it opens, before the window
// manager has framed it: against the top of the screen, its title bar
// stays on the screen. Run under X (HelpPlaceTest...UnderAWindowManager);
// offscreen there is no frame and the test skips itself.
TEST_F(HelpPlaceTest, FirstOpeningKeepsTheWholeFrameOnTheScreen) {
    if (QGuiApplication::platformName() != "xcb") {
        GTEST_SKIP() << "needs an X server with a window manager";
    }
    const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The screen's lower part taken: the viewer covers least of the asker
    // against the top of the screen.
    Asker.move(Screen.left(), Screen.top() + 300);
    // This leaves 300 pixels free above, 60 below and 40 on the right. On a screen 1000 high the
    // asker covers rows 300 to 939: a viewer 700 high hides 400 of them from the top edge, but all
    // 640 from the bottom edge.
    Asker.resize(Screen.width() - 40, Screen.height() - 360);
    Asker.show();
    // A loaded machine may take seconds to map and frame a window.
    constexpr int Patience = 20000;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Asker, Patience));
    // The two rectangles are equal until a window manager adds its frame. If they stay equal for
    // the whole wait, there is none, and the test has nothing to measure.
    if (!QTest::qWaitFor([&] { return Asker.frameGeometry() != Asker.geometry(); }, Patience)) {
        GTEST_SKIP() << "no window manager frames the windows";
    }
    ShowHelpContext(10, &Asker);
    THelpWindow* Viewer = CurrentHelpWindow();
    ASSERT_NE(Viewer, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Viewer, Patience));
    // The viewer gets its frame some time after it is exposed; measured earlier, its top would be
    // that of the bare window without the title bar.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Viewer->frameGeometry() != Viewer->geometry(); }, Patience));
    QTest::qWait(300);  // the window manager's last word on the place
    EXPECT_EQ(Viewer->frameGeometry().top(), Screen.top());
    EXPECT_TRUE(Screen.contains(Viewer->frameGeometry()))
        << Viewer->frameGeometry().x() << "," << Viewer->frameGeometry().y() << " "
        << Viewer->frameGeometry().width() << "x" << Viewer->frameGeometry().height();
}

TEST_F(HelpPlaceTest, KeepsTheSizeTheUserGivesItAndComesBesideItsAsker) {
    ShowHelpContext(10);
    THelpWindow* Viewer = ShownViewer();
    ASSERT_NE(Viewer, nullptr);
    // Smaller than the usual 640 by 700 in both directions, so the size found later cannot be the
    // default one.
    Viewer->resize(420, 380);
    Viewer->close();
    delete Viewer;  // as when the program ends

    const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
    ShowAsker({Screen.topLeft(), QSize(300, 200)});
    ShowHelpContext(20, &Asker);
    Viewer = ShownViewer();
    ASSERT_NE(Viewer, nullptr);
    EXPECT_EQ(Viewer->size(), QSize(420, 380));
    // QRect's right edge is the last column inside it: an asker's frame over columns 0 to 299 has
    // its right at 299, and the viewer starts at 300.
    EXPECT_EQ(Viewer->frameGeometry().topLeft(), Asker.frameGeometry().topRight() + QPoint(1, 0));
}

// Where the room beside the asker is narrower than the viewer but still
// reads, the viewer takes it for this time only, its list of topics folded.
TEST_F(HelpPlaceTest, NarrowsIntoTheRoomBesideItsAskerForThisTimeOnly) {
    const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Too little room above and below it, 420 pixels on its right.
    ShowAsker({Screen.left(), Screen.top() + 150, Screen.width() - 420, Screen.height() - 300});
    ShowHelpContext(10, &Asker);
    THelpWindow* Viewer = ShownViewer();
    ASSERT_NE(Viewer, nullptr);
    // The frame has to fill the free room exactly, from the column after the asker to the screen's
    // last one: 420 pixels instead of the usual 640.
    EXPECT_EQ(Viewer->frameGeometry().left(), Asker.frameGeometry().right() + 1);
    EXPECT_EQ(Viewer->frameGeometry().right(), Screen.right());
    EXPECT_EQ(Viewer->height(), 700);
    EXPECT_EQ(Viewer->findChild<QListWidget*>("TopicList")->width(), 0);
    // The size the user chose is kept apart from the size on the screen. If the narrowing were
    // stored as that choice, the next opening would come up 420 wide too.
    EXPECT_EQ(Viewer->UserSize(), QSize(640, 700));

    Viewer->close();
    Asker.hide();
    // Without an asker there is nothing to make room for, so the full width and the list of topics
    // must come back.
    ShowHelpContext(10);
    EXPECT_EQ(Viewer->size(), QSize(640, 700));
    EXPECT_GT(Viewer->findChild<QListWidget*>("TopicList")->width(), 0);
}

TEST_F(HelpTest, MissingFileIsReportedInFrench) {
    SetHelpFile("/nulle/part/KVT.html");
    ShowHelpContext(20);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0],
              QString::fromUtf8("Le fichier d'aide « /nulle/part/KVT.html » est introuvable."));
    // Both states are right: no viewer was ever made, or one from an earlier test is still there,
    // closed by SetUp.
    EXPECT_TRUE(CurrentHelpWindow() == nullptr || !CurrentHelpWindow()->isVisible());
    // A failed load is reported again at the next call, also by the other way into the help, so
    // the count goes from 1 to 2.
    ShowHelpOnHelp();
    EXPECT_EQ(Errors.size(), 2u);
}

TEST_F(HelpTest, UnreadableFileIsReported) {
    const QString Path = WrittenDocument("<html><body><h1 id=\"ctx10\">S</h1></body></html>");
    QFile::setPermissions(Path, QFileDevice::Permissions());
    // Some users, such as root, can read a file without any permission bits. The probe finds that
    // out, and the test is skipped, since no read error could occur.
    QFile Probe(Path);
    if (Probe.open(QIODevice::ReadOnly)) {
        QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        GTEST_SKIP() << "permissions do not bind this user";
    }
    SetHelpFile(Path);
    ShowHelpContext(10);
    // The rights are given back before the first ASSERT that could end the test, because later
    // tests write to this same path.
    QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_TRUE(Errors[0].contains(QString::fromUtf8("ne peut pas être lu")))
        << Errors[0].toStdString();
}

// The file loads well but has no h1 heading with an id, which is what makes a topic, so the
// message differs from those for a missing or unreadable file.
TEST_F(HelpTest, DocumentWithoutTopicsIsReported) {
    SetHelpFile(WrittenDocument("<html><body><p>Rien.</p></body></html>"));
    ShowHelpContext(10);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_TRUE(Errors[0].contains("ne contient aucune rubrique")) << Errors[0].toStdString();
}

TEST_F(HelpTest, ADocumentChangedOnDiskIsReadAgain) {
    SetHelpFile(WrittenDocument("<html><body><h1 id=\"ctx10\">Avant</h1><p>a</p></body></html>"));
    ShowHelpContext(10);
    ASSERT_NE(CurrentHelpWindow(), nullptr);
    EXPECT_EQ(CurrentHelpWindow()->CurrentTitle(), "Avant");
    // Same path, and SetHelpFile is not called again, so the next ShowHelpContext has to notice
    // the change by itself. The new text is one byte longer in UTF-8, where è takes two bytes, so
    // the file's size changes even if both writes get the same time.
    WrittenDocument("<html><body><h1 id=\"ctx10\">Après</h1><p>b</p></body></html>");
    ShowHelpContext(10);
    EXPECT_EQ(CurrentHelpWindow()->CurrentTitle(), QString::fromUtf8("Après"));
}

// A topic runs from one h1 with an id up to the next, or to the end of the body. Text before the
// first heading belongs to no topic, markup inside a heading is left out of the title, and the id
// may follow other attributes. Page adds the document's style to the single topic.
TEST(HelpDocument, TopicsRunFromHeadingToHeading) {
    THelpDocument Document;
    Document.Parse(
        "<html><head><style>h1 { color: red; }</style></head><body>"
        "<p>avant</p><h1 id=\"ctx10\">Un <b>titre</b></h1><p>premier</p>"
        "<h1 class=\"x\" id=\"aide\">Deux</h1><p>second</p></body></html>");
    ASSERT_EQ(Document.Topics().size(), 2u);
    EXPECT_EQ(Document.Topics()[0].Id, "ctx10");
    EXPECT_EQ(Document.Topics()[0].Title, "Un titre");
    EXPECT_TRUE(Document.Topics()[0].Html.contains("premier"));
    EXPECT_FALSE(Document.Topics()[0].Html.contains("second"));
    EXPECT_FALSE(Document.Topics()[0].Html.contains("avant"));
    EXPECT_TRUE(Document.Topics()[1].Html.contains("second"));
    EXPECT_FALSE(Document.Topics()[1].Html.contains("</body>"));
    EXPECT_TRUE(Document.Page(Document.Topics()[1]).contains("h1 { color: red; }"));
    // Find returns the address of the entry in Topics, not a copy, and null for an unknown anchor.
    EXPECT_EQ(Document.Find("aide"), &Document.Topics()[1]);
    EXPECT_EQ(Document.Find("ctx20"), nullptr);
}

TEST_F(HelpTest, EveryLinkAndPictureOfTheDocumentLeadsSomewhere) {
    THelpDocument Document;
    QString Error;
    ASSERT_TRUE(Document.Load(KVT_HELP_DOCUMENT, Error)) << Error.toStdString();
    const QString Text = DocumentText();
    int Links = 0;
    for (auto It = QRegularExpression("href=\"#([^\"]*)\"").globalMatch(Text); It.hasNext();) {
        const QString Target = It.next().captured(1);
        EXPECT_NE(Document.Find(Target), nullptr) << "broken link #" << Target.toStdString();
        ++Links;
    }
    // Guards the loop above: if the pattern stopped matching the document's way of writing links,
    // the loop would check nothing and still pass.
    EXPECT_GT(Links, 0);
    for (auto It = QRegularExpression("src=\"icon:([^\"]*)\"").globalMatch(Text); It.hasNext();) {
        const QString Name = It.next().captured(1);
        EXPECT_FALSE(ToolIcon(Name.toLatin1().constData()).isNull()) << Name.toStdString();
    }
    // Topics are reached by their anchors: two topics with one anchor would
    // hide the second.
    std::set<QString> Ids;
    for (const THelpTopic& Topic : Document.Topics()) {
        EXPECT_TRUE(Ids.insert(Topic.Id).second) << "anchor twice: " << Topic.Id.toStdString();
    }
    // Every topic is listed in the contents, so that a new page is found
    // from there too.
    const THelpTopic* Contents = Document.Find("ctx10");
    ASSERT_NE(Contents, nullptr);
    for (const THelpTopic& Topic : Document.Topics()) {
        // Comparing addresses works because Find points into the same list; the contents page need
        // not link to itself.
        if (&Topic != Contents) {
            // The closing quote is part of the search, so that a link to ctx10000 does not pass
            // for one to ctx1000.
            EXPECT_TRUE(Contents->Html.contains("href=\"#" + Topic.Id + "\""))
                << "not in the contents: " << Topic.Id.toStdString();
        }
    }
}

}  // namespace
