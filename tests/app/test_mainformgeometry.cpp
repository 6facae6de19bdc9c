// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's size and place: wide enough for the report at the
// first start, then where the user left it.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include "app/mainform.h"
#include "arith/amv.h"
#include "report/kvtutils.h"
#include "tests/app/scripteddialogs.h"
#include "uikit/windowmemory.h"

namespace {

// Opens the main form, closes it and opens another, checking that size, position and maximised
// state carry over from one to the next. The forms share nothing directly: what links them is the
// file named by WindowMemoryFile(). It is removed before and after each test, so a test begins as
// a first start and leaves no place behind for the next one.
class MainFormGeometryTest : public ::testing::Test {
protected:
    void SetUp() override { QFile::remove(WindowMemoryFile()); }
    void TearDown() override { QFile::remove(WindowMemoryFile()); }

    static void Show(TMainForm& Form) {
        Form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    }
    // A run of the program that leaves its window at Frame.
    static void LeaveAt(const QRect& Window) {
        TMainForm Form;
        Show(Form);
        // The size leaves out the window frame while move() places the frame's top-left corner,
        // which is why callers compare with size() and pos() rather than geometry().
        Form.resize(Window.size());
        Form.move(Window.topLeft());
        // Lets the pending resize and move events arrive before the window closes.
        QCoreApplication::processEvents();
        Form.close();
    }

    TScriptedDialogs Dialogs;
};

}  // namespace

TEST_F(MainFormGeometryTest, FirstStartShowsAWholeReportLineAtTheClassicHeight) {
    TMainForm Form;
    Show(Form);
    TNumberHolder N;
    NumFromStr("36464902876339536752255469845916887147587037605303", N);
    AddSeparator(Form.MemoAdapter());
    DescribeNumber(N, "N =", Form.MemoAdapter());
    AddSeparator(Form.MemoAdapter());
    QCoreApplication::processEvents();
    EXPECT_EQ(Form.height(), 334);
    // A scroll bar maximum of 0 means that no line, the one with this 50-digit N included, is
    // wider than the view.
    EXPECT_EQ(Form.Memo()->horizontalScrollBar()->maximum(), 0) << Form.width();
    const QRect Screen = Form.screen()->availableGeometry();
    EXPECT_EQ(Form.frameGeometry().center(), Screen.center());
}

TEST_F(MainFormGeometryTest, LaterStartsOpenWhereTheUserLeftTheWindow) {
    LeaveAt({30, 40, 700, 420});
    TMainForm Again;
    Show(Again);
    EXPECT_EQ(Again.size(), QSize(700, 420));
    EXPECT_EQ(Again.pos(), QPoint(30, 40));
}

TEST_F(MainFormGeometryTest, APlaceOffTheScreenComesBackOntoIt) {
    const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The top-left corner lies 2000 pixels past the right edge and 1000 below the bottom, so no
    // part of the window touches the primary screen's area.
    LeaveAt({Screen.right() + 2000, Screen.bottom() + 1000, 500, 300});
    TMainForm Again;
    Show(Again);
    EXPECT_EQ(Again.size(), QSize(500, 300));
    EXPECT_TRUE(Screen.contains(Again.frameGeometry()))
        << Again.pos().x() << "," << Again.pos().y();
}

TEST_F(MainFormGeometryTest, AMaximisedWindowComesBackMaximisedOverItsFormerPlace) {
    {
        TMainForm Form;
        Show(Form);
        Form.resize(500, 300);
        // This place must be set before maximising, since it is what showNormal() has to bring
        // back in the second form.
        Form.move(30, 40);
        QCoreApplication::processEvents();
        Form.showMaximized();
        QCoreApplication::processEvents();
        ASSERT_TRUE(Form.isMaximized());
        Form.close();
    }
    TMainForm Again;
    Show(Again);
    EXPECT_TRUE(Again.isMaximized());
    Again.showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(Again.size(), QSize(500, 300));
    EXPECT_EQ(Again.pos(), QPoint(30, 40));
}
