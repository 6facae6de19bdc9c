// SPDX-License-Identifier: GPL-3.0-or-later
// The quadratic sieve from the main window: F11 runs the factorisation
// through the sieve window, and the report lands in the editor.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/editorpane.h"
#include "app/mainform.h"
#include "arith/amv.h"
#include "tests/app/main_window_run.h"
#include "windows/qs/qsform.h"

namespace {

class QSMainWindowTest : public TMainWindowTest {
protected:
    void SetUp() override {
        Form.SetEngines(nullptr, &QSForm);
        TMainWindowTest::SetUp();
    }

    // Presses F11 with N set to Decimal; the user clicks OK in the sieve
    // window's ready and end states.
    void PressF11(const char* Decimal) {
        RunCommand(QSForm, Decimal, [this] { QTest::keyClick(Form.Memo(), Qt::Key_F11); });
    }

    // The editor's lines with the duration replaced by a mark, once its
    // form has been checked.
    QStringList MaskedLines() { return MaskDuration(Form.Memo()->Lines()); }

    TQSForm QSForm{&Form};
};

TEST_F(QSMainWindowTest, F11FactorsA25DigitSemiprimeIntoTheEditor) {
    PressF11("7000000000402000000005031");
    const QStringList Expected = SemiprimeReport(QStringLiteral("Crible quadratique"));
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
        ReportSeparator,
    };
    ASSERT_GE(Lines.size(), Tail.size());
    EXPECT_EQ(Lines.mid(Lines.size() - Tail.size()), Tail);
    EXPECT_TRUE(SawWindow);
    EXPECT_TRUE(Form.isEnabled());
}

}  // namespace
