// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include "app/getndlg.h"
#include "tests/app/scripteddialogs.h"

namespace {

// As many digits as the entry field takes, with no grouping space.
const QString FiftyDigits = QString(50, QLatin1Char('7'));

// Shows the dialog with an empty, focused field, so that key events sent to it act as typing.
// Dialogs is declared before Dialog and so is in place for the dialog's whole life, counting its
// beeps.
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

// Calls the cleaning directly, without a field. In "N = 1 000 007" the letter, the sign and the
// spaces before the first digit go, while the spaces between groups stay. Trailing spaces stay
// too, unless the fiftieth digit has been reached: nothing is kept after it.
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

// The a, the minus sign and the x are refused, hence three beeps. The space is accepted, so the 4
// lands after it.
TEST_F(GetNDlgTest, TypedLettersAreRefusedWithABeep) {
    QTest::keyClicks(Dialog.NEdit(), "12a3 -4x");
    EXPECT_EQ(Dialog.NEdit()->text(), "123 4");
    EXPECT_EQ(Dialogs.Beeps, 3);
}

// A selection of the field: its start and its length.
struct TSelection {
    int Start;
    int Length;
};

// 50 digits as the dialog shows them: "12 345 345 … 345".
QString GroupedFiftyDigits() {
    QString Text = "12";
    // Two digits and 16 groups of three make 50 digits, in a text of 2 + 16 * 4 = 66 characters.
    for (int Group = 0; Group < 16; ++Group) {
        Text += " 345";
    }
    return Text;
}

// The limit is judged on the text as it would be after the selection is replaced. Replacing the
// group at 3 to 5 leaves 47 digits and room for the 9. The space at 2 frees no digit, so the 9
// would be the 51st: it is refused with a beep and the space stays.
TEST_F(GetNDlgTest, TypedDigitReplacesTheSelectionWithinFiftyDigits) {
    const QString Full = GroupedFiftyDigits();
    struct TCase {
        const char* What;
        TSelection Selection;
        QString Expected;
        int Beeps;
    };
    const TCase Cases[] = {
        {"the whole text", {0, static_cast<int>(Full.size())}, "9", 0},
        {"one group", {3, 3}, "12 9" + Full.mid(6), 0},
        {"one digit", {0, 1}, "92" + Full.mid(2), 0},
        {"a space only", {2, 1}, Full, 1},
        {"nothing, at the end", {static_cast<int>(Full.size()), 0}, Full, 1},
    };
    for (const TCase& Case : Cases) {
        // Beeps add up in the scripted dialogs, so each case starts again from zero.
        Dialogs.Beeps = 0;
        Dialog.NEdit()->setText(Full);
        Dialog.NEdit()->setSelection(Case.Selection.Start, Case.Selection.Length);
        QTest::keyClick(Dialog.NEdit(), Qt::Key_9);
        EXPECT_EQ(Dialog.NEdit()->text(), Case.Expected) << Case.What;
        EXPECT_EQ(Dialogs.Beeps, Case.Beeps) << Case.What;
    }
}

TEST_F(GetNDlgTest, NothingFollowsTheFiftiethDigitAndADeletedDigitMakesRoom) {
    Dialog.NEdit()->setText(FiftyDigits);
    Dialog.NEdit()->end(false);
    // Unlike a 51st digit, a space after the fiftieth is dropped without a beep.
    QTest::keyClick(Dialog.NEdit(), Qt::Key_Space);
    EXPECT_EQ(Dialog.NEdit()->text(), FiftyDigits);
    QTest::keyClick(Dialog.NEdit(), Qt::Key_Backspace);
    QTest::keyClick(Dialog.NEdit(), Qt::Key_2);
    // 49 sevens remain after the backspace, which leaves room for the 2.
    EXPECT_EQ(Dialog.NEdit()->text(), FiftyDigits.left(49) + "2");
    EXPECT_EQ(Dialogs.Beeps, 0);
}

// The dialog opens with the whole of N selected: the first digit typed
// starts a new N, even when N has 50 digits.
TEST_F(GetNDlgTest, DigitsTypedOverAFiftyDigitNMakeTheNewN) {
    TNumberHolder Current, Result;
    NumFromStr(GroupedFiftyDigits().toStdString(), Current);
    // SetUp has already shown the dialog; it is hidden so that Execute opens it anew.
    Dialog.hide();
    // Runs in place of the modal loop: it shows the dialog itself, types as a person would, and
    // its return value is the answer that Execute gets.
    Dialogs.ModalAnswer = [](QDialog& Shown) {
        Shown.show();
        auto* Edit = Shown.findChild<TNEdit*>("NEdit");
        // Typing replaces the old N only because the whole text is selected at this point;
        // otherwise the first digit would be the 51st.
        EXPECT_EQ(Edit->selectedText(), Edit->text());
        QTest::keyClicks(Edit, "1 000 007");
        return static_cast<int>(QDialog::Accepted);
    };
    ASSERT_TRUE(Dialog.Execute(Current, Result));
    EXPECT_EQ(NumCompareWord(Result, 0), 1);
    std::string Text;
    NumToStr(Result, 0, Text);
    EXPECT_EQ(Text, "1000007");
    EXPECT_EQ(Dialogs.Beeps, 0);
}

// Delete and Backspace arrive with a control character as their text. A filter that looked at the
// text alone would refuse them as non-digits.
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
        // Built by hand so that the key carries exactly the text of the case.
        QKeyEvent Press(QEvent::KeyPress, Case.Key, Qt::NoModifier, Case.Text);
        QApplication::sendEvent(Dialog.NEdit(), &Press);
        EXPECT_EQ(Dialog.NEdit()->text(), Case.Expected) << Case.Key;
    }
    EXPECT_EQ(Dialogs.Beeps, 0);
}

// A paste drops foreign characters silently, where typing them beeps.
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

// Five digits are there, so 45 of the 48 nines fit. The last three, the space and the 1 are
// dropped, while the space in front of the nines stays.
TEST_F(GetNDlgTest, PastingAfterExistingDigitsCutsAtTheFiftiethDigit) {
    Dialog.NEdit()->setText("12 345");
    Dialog.NEdit()->end(false);
    Dialog.NEdit()->insert(" " + QString(48, QLatin1Char('9')) + " 1");
    EXPECT_EQ(Dialog.NEdit()->text(), "12 345 " + QString(45, QLatin1Char('9')));
    EXPECT_EQ(Dialog.DigitCount(), 50);
}

// A paste replaces the selection; the text around it stays whole, and the
// pasted text brings only the digits that the 50 leave room for.
TEST_F(GetNDlgTest, PasteReplacesTheSelectionAndKeepsTheTextAroundIt) {
    const QString Full = GroupedFiftyDigits();
    struct TCase {
        const char* What;
        QString Start;
        TSelection Selection;
        QString Pasted;
        QString Expected;
        int Cursor;
    };
    // Spaces at the front of the field are dropped, but inside the text they stay: "N = 1 000"
    // pasted after "12 " brings "  1 000", three spaces in a row, and puts the cursor at 3 + 7 =
    // 10. For "9999 99" over one group, the three freed places take 999 and the rest is lost.
    const TCase Cases[] = {
        {"60 digits over the whole text",
         Full,
         {0, static_cast<int>(Full.size())},
         QString(60, QLatin1Char('3')),
         QString(50, QLatin1Char('3')),
         50},
        {"as many digits as selected", Full, {3, 3}, "999", "12 999" + Full.mid(6), 6},
        {"more digits than selected", Full, {3, 3}, "9999 99", "12 999" + Full.mid(6), 6},
        {"digits with no room", Full, {2, 0}, "99", Full, 2},
        {"text and spaces", "12 345", {3, 3}, "N = 1 000", "12   1 000", 10},
        {"in front", "12 345", {0, 0}, "  7 ", "7 12 345", 2},
    };
    for (const TCase& Case : Cases) {
        Dialog.NEdit()->setText(Case.Start);
        Dialog.NEdit()->setSelection(Case.Selection.Start, Case.Selection.Length);
        QApplication::clipboard()->setText(Case.Pasted);
        QTest::keyClick(Dialog.NEdit(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Dialog.NEdit()->text(), Case.Expected) << Case.What;
        // The cursor ends just after what was really inserted, not after the length of the
        // clipboard text.
        EXPECT_EQ(Dialog.NEdit()->cursorPosition(), Case.Cursor) << Case.What;
    }
    EXPECT_EQ(Dialogs.Beeps, 0);
}

// The button and the key must reach the same help context, so the same number is expected twice.
TEST_F(GetNDlgTest, HelpButtonAndF1OpenTheDialogsTopic) {
    Dialog.findChild<QPushButton*>("HelpBtn")->click();
    QTest::keyClick(Dialog.NEdit(), Qt::Key_F1);
    EXPECT_EQ(Dialogs.HelpContexts, (std::vector<int>{10000, 10000}));
}
