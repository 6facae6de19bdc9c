// SPDX-License-Identifier: GPL-3.0-or-later
// The multiple-polynomial sieve from the main window: F12 (and its menu
// items) enabled with N, the run through its window, the report in the
// editor.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/editorpane.h"
#include "app/mainform.h"
#include "arith/amv.h"
#include "tests/app/main_window_run.h"
#include "windows/siqs/siqsform.h"

namespace {

class SiqsMainWindowTest : public TMainWindowTest {
protected:
    void SetUp() override {
        Form.SetSiqsEngine(&SiqsForm);
        TMainWindowTest::SetUp();
    }

    // Presses F12 with N set to Decimal; the user clicks OK in the sieve
    // window's ready and end states.
    void PressF12(const char* Decimal) {
        RunCommand(SiqsForm, Decimal, [this] { QTest::keyClick(Form.Memo(), Qt::Key_F12); });
    }

    TSiqsForm SiqsForm{&Form};
};

TEST_F(SiqsMainWindowTest, MenuItemsCarryF12AndNeedN) {
    auto* Item = Form.findChild<QAction*>("SiqsItem");
    auto* Popup = Form.findChild<QAction*>("SiqsPMItem");
    ASSERT_NE(Item, nullptr);
    ASSERT_NE(Popup, nullptr);
    EXPECT_EQ(Item->text(), "Crible quadratique &multipolynôme");
    EXPECT_EQ(Item->shortcut(), QKeySequence(Qt::Key_F12));
    EXPECT_EQ(Popup->text(), "Crible quadratique multipolynôme\tF12");
    EXPECT_FALSE(Item->isEnabled());
    NumFromStr("15", Form.NValue());
    Form.UpdateCommands();
    EXPECT_TRUE(Item->isEnabled());
    EXPECT_TRUE(Popup->isEnabled());
}

TEST_F(SiqsMainWindowTest, F12FactorsA25DigitSemiprimeIntoTheEditor) {
    PressF12("7000000000402000000005031");
    const QStringList Lines = MaskDuration(Form.Memo()->Lines());
    const QStringList Expected =
        SemiprimeReport(QStringLiteral("Crible quadratique multipolynôme"));
    EXPECT_EQ(Lines, Expected);
    EXPECT_TRUE(SawWindow);
    EXPECT_TRUE(MainDisabled);
    EXPECT_TRUE(Form.isEnabled());
    EXPECT_FALSE(SiqsForm.isVisible());
}

}  // namespace
