// SPDX-License-Identifier: GPL-3.0-or-later
// The multiple-polynomial sieve from the main window: F12 (and its menu
// items) enabled with N, the run through its window, the report in the
// editor.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "app/editorpane.h"
#include "app/mainform.h"
#include "arith/amv.h"
#include "tests/app/main_window_run.h"
#include "windows/siqs/siqsform.h"

namespace {

const QString Separator = QStringLiteral(" ") + QString(75, QLatin1Char('='));
const QString DurationPrefix = QStringLiteral(" Durée de la factorisation : ");

class SiqsMainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form.SetSiqsEngine(&SiqsForm);
        Form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
        Form.activateWindow();
        Form.Memo()->setFocus();
    }

    // Presses F12 with N set to Decimal; the user clicks OK in the sieve
    // window's ready and end states.
    void PressF12(const char* Decimal) {
        const TMainWindowRun Seen = RunFromMainWindow(
            Form, SiqsForm, Decimal, [this] { QTest::keyClick(Form.Memo(), Qt::Key_F12); });
        SawWindow = Seen.SawWindow;
        MainDisabled = Seen.MainDisabled;
    }

    TMainForm Form;
    TSiqsForm SiqsForm{&Form};
    bool SawWindow = false;
    bool MainDisabled = true;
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
    QStringList Lines = Form.Memo()->Lines();
    static const QRegularExpression Duration(QStringLiteral("^(\\d+ s|\\d+ mn \\d\\d s)$"));
    for (QString& Line : Lines) {
        if (Line.startsWith(DurationPrefix)) {
            EXPECT_TRUE(Duration.match(Line.mid(DurationPrefix.size())).hasMatch());
            Line = DurationPrefix + QStringLiteral("<durée>");
        }
    }
    const QStringList Expected = {
        QString(),
        Separator,
        QStringLiteral(" FACTORISATION (Crible quadratique multipolynôme)"),
        QString(),
        QStringLiteral(" N = 7 000 000 000 402 000 000 005 031"),
        QStringLiteral(" 25 chiffres - Composé"),
        QString(),
        QStringLiteral(" N = P x Q"),
        QStringLiteral(" ~~~~~~~~~"),
        QStringLiteral(" P = 1 000 000 000 039"),
        QStringLiteral(" 13 chiffres - Probablement premier (fpp-20)"),
        QString(),
        QStringLiteral(" Q = 7 000 000 000 129"),
        QStringLiteral(" 13 chiffres - Probablement premier (fpp-20)"),
        QString(),
        DurationPrefix + QStringLiteral("<durée>"),
        Separator,
    };
    EXPECT_EQ(Lines, Expected);
    EXPECT_TRUE(SawWindow);
    EXPECT_TRUE(MainDisabled);
    EXPECT_TRUE(Form.isEnabled());
    EXPECT_FALSE(SiqsForm.isVisible());
}

}  // namespace
