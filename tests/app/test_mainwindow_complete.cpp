// SPDX-License-Identifier: GPL-3.0-or-later
// The complete factorisation from the main window: F9 (and its menu items)
// enabled with N, the run through its window, the report in the editor,
// and an abort that leaves the report whole.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/editorpane.h"
#include "app/mainform.h"
#include "arith/amv.h"
#include "tests/app/main_window_run.h"
#include "windows/complete/completeform.h"

namespace {

class CompleteMainWindowTest : public TMainWindowTest {
protected:
    void SetUp() override {
        Form.SetCompleteEngine(&CompleteForm);
        TMainWindowTest::SetUp();
    }

    // Presses F9 (or chooses Item) with N set to Decimal; the user clicks
    // OK in the window's ready and end states, or Abort once the run is
    // under way when asked.
    void PressF9(const char* Decimal, bool Abort = false, QAction* Item = nullptr) {
        RunCommand(
            CompleteForm, Decimal,
            [&] {
                if (Item != nullptr) {
                    Item->trigger();
                } else {
                    QTest::keyClick(Form.Memo(), Qt::Key_F9);
                }
            },
            Abort);
    }

    QAction* Action(const char* Name) { return Form.findChild<QAction*>(Name); }

    TCompleteForm CompleteForm{&Form};
};

TEST_F(CompleteMainWindowTest, MenuItemsCarryF9AndNeedN) {
    QAction* Item = Action("CompleteItem");
    QAction* Popup = Action("CompletePMItem");
    ASSERT_NE(Item, nullptr);
    ASSERT_NE(Popup, nullptr);
    EXPECT_EQ(Item->text(), "Factorisation &complète");
    EXPECT_EQ(Item->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(Popup->text(), "Factorisation complète\tF9");
    EXPECT_FALSE(Item->isEnabled());
    EXPECT_FALSE(Popup->isEnabled());
    NumFromStr("15", Form.NValue());
    Form.UpdateCommands();
    EXPECT_TRUE(Item->isEnabled());
    EXPECT_TRUE(Popup->isEnabled());
    // In the menu "Factorisation", after the methods of one split.
    const auto* Menu = Form.findChild<QMenu*>("FactorMenu");
    ASSERT_NE(Menu, nullptr);
    EXPECT_EQ(Menu->actions().back(), Item);
}

TEST_F(CompleteMainWindowTest, F9WritesTheWholeFactorisationIntoTheEditor) {
    PressF9("100000300003900011739000117001521004563");
    const QStringList Lines = Form.Memo()->Lines();
    ASSERT_GE(Lines.size(), 8);
    EXPECT_EQ(Lines[2], " FACTORISATION COMPLETE");
    const QStringList Tail = {
        QStringLiteral(" Décomposition en facteurs premiers"),
        QStringLiteral(" ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~"),
        QStringLiteral(" N = 1 000 003 x 1 000 000 000 039 x 100 000 000 000 000 000 039"),
        QString(),
    };
    EXPECT_EQ(Lines.mid(Lines.size() - 6, 4), Tail);
    EXPECT_TRUE(Lines[Lines.size() - 2].startsWith(" Durée de la factorisation : "));
    EXPECT_EQ(Lines.back(), ReportSeparator);
    EXPECT_TRUE(SawWindow);
    EXPECT_TRUE(MainDisabled);
    EXPECT_TRUE(Form.isEnabled());
    EXPECT_FALSE(CompleteForm.isVisible());
    EXPECT_TRUE(NumIsZero(Form.WorkValue()));
}

TEST_F(CompleteMainWindowTest, AbortLeavesTheReportWholeAndTheProgramReady) {
    PressF9("100000300003900011739000117001521004563", true);
    const QStringList Lines = Form.Memo()->Lines();
    EXPECT_TRUE(Lines.contains(" Décomposition incomplète"));
    EXPECT_TRUE(Lines.contains(" Reste à factoriser"));
    EXPECT_EQ(Lines[Lines.size() - 2], " Echec (ou abandon) de la factorisation");
    EXPECT_TRUE(Form.isEnabled());
    EXPECT_FALSE(CompleteForm.isVisible());
    EXPECT_TRUE(Action("CompleteItem")->isEnabled());
    // The next run goes to its end.
    PressF9("1000000016000000063", false, Action("CompleteItem"));
    EXPECT_EQ(Form.Memo()->Lines().last(), ReportSeparator);
    EXPECT_TRUE(Form.Memo()->Lines().contains(" N = 1 000 000 007 x 1 000 000 009"))
        << Form.Memo()->Lines().join("\n").toStdString();
}

}  // namespace
