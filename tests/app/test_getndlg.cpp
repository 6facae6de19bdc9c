#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include "app/getndlg.h"
#include "tests/app/scripteddialogs.h"

namespace {

const QString FiftyDigits = QString(50, QLatin1Char('7'));

class GetNDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dialog.show();
        Dialog.NEdit()->setFocus();
        Dialog.NEdit()->clear();
    }

    TScriptedDialogs Dialogs;
    TGetNDlg Dialog;
};

}  // namespace

TEST(GetNDlgCleanEntryTest, KeepsSpacesAndAtMostFiftyDigits) {
    struct TCase {
        QString Text;
        QString Expected;
    };
    const TCase Cases[] = {
        {"N = 1 000 007", "1 000 007"},
        {"   12 34  ", "12 34  "},
        {"12a3", "123"},
        {"1\t2\n3", "123"},
        {"abc", ""},
        {FiftyDigits + "8 9", FiftyDigits},
        {QString(60, QLatin1Char('1')), QString(50, QLatin1Char('1'))},
        // The 255-character cut comes first: digits beyond it are lost.
        {QString(254, QLatin1Char(' ')) + "12", "1"},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(TGetNDlg::CleanEntry(Case.Text), Case.Expected) << Case.Text.toStdString();
    }
}

TEST_F(GetNDlgTest, TypedLettersAreRefusedWithABeep) {
    QTest::keyClicks(Dialog.NEdit(), "12a3 -4x");
    EXPECT_EQ(Dialog.NEdit()->text(), "123 4");
    EXPECT_EQ(Dialogs.Beeps, 3);
}

TEST_F(GetNDlgTest, TypedFiftyFirstDigitIsRefusedEvenOverASelection) {
    Dialog.NEdit()->setText(FiftyDigits);
    Dialog.NEdit()->setSelection(0, 5);
    QTest::keyClick(Dialog.NEdit(), Qt::Key_1);
    EXPECT_EQ(Dialog.NEdit()->text(), FiftyDigits);
    EXPECT_EQ(Dialogs.Beeps, 1);

    // Nothing may follow the 50th digit, not even a space; after deleting a
    // digit one digit goes in again.
    Dialog.NEdit()->end(false);
    QTest::keyClick(Dialog.NEdit(), Qt::Key_Space);
    EXPECT_EQ(Dialog.NEdit()->text(), FiftyDigits);
    QTest::keyClick(Dialog.NEdit(), Qt::Key_Backspace);
    QTest::keyClick(Dialog.NEdit(), Qt::Key_2);
    EXPECT_EQ(Dialog.NEdit()->text(), FiftyDigits.left(49) + "2");
    EXPECT_EQ(Dialogs.Beeps, 1);
}

TEST_F(GetNDlgTest, EditingKeysPassWithoutABeep) {
    // The keys with the texts that the window system gives them.
    struct TCase {
        Qt::Key Key;
        QString Text;
        int Cursor;
        QString Expected;
    };
    const TCase Cases[] = {
        {Qt::Key_Delete, QStringLiteral("\x7f"), 0, "2 345"},
        {Qt::Key_Backspace, QStringLiteral("\b"), 6, "12 34"},
        {Qt::Key_Left, QString(), 6, "12 345"},
    };
    for (const TCase& Case : Cases) {
        Dialog.NEdit()->setText("12 345");
        Dialog.NEdit()->setCursorPosition(Case.Cursor);
        QKeyEvent Press(QEvent::KeyPress, Case.Key, Qt::NoModifier, Case.Text);
        QApplication::sendEvent(Dialog.NEdit(), &Press);
        EXPECT_EQ(Dialog.NEdit()->text(), Case.Expected) << Case.Key;
    }
    EXPECT_EQ(Dialogs.Beeps, 0);
}

TEST_F(GetNDlgTest, PastedTextIsCleaned) {
    struct TCase {
        QString Pasted;
        QString Expected;
    };
    const TCase Cases[] = {
        {"N = 1 000 007", "1 000 007"},
        {QString(60, QLatin1Char('3')), QString(50, QLatin1Char('3'))},
        {"  x", ""},
    };
    for (const TCase& Case : Cases) {
        Dialog.NEdit()->clear();
        QApplication::clipboard()->setText(Case.Pasted);
        QTest::keyClick(Dialog.NEdit(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Dialog.NEdit()->text(), Case.Expected) << Case.Pasted.toStdString();
    }
    EXPECT_EQ(Dialogs.Beeps, 0);
}

TEST_F(GetNDlgTest, PastingAfterExistingDigitsCutsAtTheFiftiethDigit) {
    Dialog.NEdit()->setText("12 345");
    Dialog.NEdit()->end(false);
    Dialog.NEdit()->insert(" " + QString(48, QLatin1Char('9')) + " 1");
    EXPECT_EQ(Dialog.NEdit()->text(), "12 345 " + QString(45, QLatin1Char('9')));
    EXPECT_EQ(Dialog.DigitCount(), 50);
}

TEST_F(GetNDlgTest, HelpButtonAndF1OpenTheDialogsTopic) {
    Dialog.findChild<QPushButton*>("HelpBtn")->click();
    QTest::keyClick(Dialog.NEdit(), Qt::Key_F1);
    EXPECT_EQ(Dialogs.HelpContexts, (std::vector<int>{10000, 10000}));
}
