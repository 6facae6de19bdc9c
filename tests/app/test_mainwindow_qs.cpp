// SPDX-License-Identifier: GPL-3.0-or-later
// The quadratic sieve from the main window: F11 runs the factorisation
// through the sieve window, and the report lands in the editor.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "app/editorpane.h"
#include "app/mainform.h"
#include "arith/amv.h"
#include "tests/app/main_window_run.h"
#include "windows/qs/qsform.h"

namespace {

const QString Separator = QStringLiteral(" ") + QString(75, QLatin1Char('='));
const QString DurationPrefix = QStringLiteral(" Durée de la factorisation : ");

class QSMainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form.SetEngines(nullptr, &QSForm);
        Form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
        Form.activateWindow();
        Form.Memo()->setFocus();
    }

    // Presses F11 with N set to Decimal; the user clicks OK in the sieve
    // window's ready and end states.
    void PressF11(const char* Decimal) {
        const TMainWindowRun Seen = RunFromMainWindow(
            Form, QSForm, Decimal, [this] { QTest::keyClick(Form.Memo(), Qt::Key_F11); });
        SawWindow = Seen.SawWindow;
        MainDisabled = Seen.MainDisabled;
    }

    // The editor's lines with the duration replaced by a mark, once its
    // form has been checked.
    QStringList MaskedLines() {
        QStringList Lines = Form.Memo()->Lines();
        static const QRegularExpression Duration(QStringLiteral("^(\\d+ s|\\d+ mn \\d\\d s)$"));
        for (QString& Line : Lines) {
            if (Line.startsWith(DurationPrefix)) {
                EXPECT_TRUE(Duration.match(Line.mid(DurationPrefix.size())).hasMatch())
                    << Line.toStdString();
                Line = DurationPrefix + QStringLiteral("<durée>");
            }
        }
        return Lines;
    }

    TMainForm Form;
    TQSForm QSForm{&Form};
    bool SawWindow = false;
    bool MainDisabled = true;
};

TEST_F(QSMainWindowTest, F11FactorsA25DigitSemiprimeIntoTheEditor) {
    PressF11("7000000000402000000005031");
    const QStringList Expected = {
        QString(),
        Separator,
        QStringLiteral(" FACTORISATION (Crible quadratique)"),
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
    EXPECT_EQ(MaskedLines(), Expected);
    EXPECT_TRUE(SawWindow);
    EXPECT_TRUE(MainDisabled);
    EXPECT_TRUE(Form.isEnabled());
    EXPECT_FALSE(QSForm.isVisible());
}

TEST_F(QSMainWindowTest, F11FactorsA167BitProductOfTwo25DigitPrimes) {
    // From 2^166 up, the largest 50-digit numbers: the sieve takes them too.
    PressF11("93728750892465231027295956682387174197453141691249");
    const QStringList Lines = MaskedLines();
    const QStringList Tail = {
        QStringLiteral(" N = P x Q"),
        QStringLiteral(" ~~~~~~~~~"),
        QStringLiteral(" P = 9 457 850 501 947 429 873 477 133"),
        QStringLiteral(" 25 chiffres - Probablement premier (fpp-20)"),
        QString(),
        QStringLiteral(" Q = 9 910 153 567 469 257 620 350 453"),
        QStringLiteral(" 25 chiffres - Probablement premier (fpp-20)"),
        QString(),
        DurationPrefix + QStringLiteral("<durée>"),
        Separator,
    };
    ASSERT_GE(Lines.size(), Tail.size());
    EXPECT_EQ(Lines.mid(Lines.size() - Tail.size()), Tail);
    EXPECT_TRUE(SawWindow);
    EXPECT_TRUE(Form.isEnabled());
}

}  // namespace
