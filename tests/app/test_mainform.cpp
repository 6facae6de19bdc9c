// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/getndlg.h"
#include "app/mainform.h"
#include "arith/amv.h"
#include "report/kvtutils.h"
#include "tests/app/filesizelimit.h"
#include "tests/app/scripteddialogs.h"
#include "uikit/helpviewer.h"

namespace {

// Gives the digits without the grouping spaces that the editor shows, so results compare with
// plain literals.
std::string ToStr(const TNumber* X) {
    std::string S;
    NumToStr(X, 0, S);
    return S;
}

// Writes into the form's own number behind its back: the commands keep their enabled state and the
// factors keep their values. A test that needs the commands calls UpdateCommands afterwards or
// enables them by hand.
void SetN(TMainForm& Form, const std::string& Decimal) {
    NumFromStr(Decimal, Form.NValue());
}

// Binary mode keeps the CR LF pairs as they are in the file. A file that can't be opened reads as
// an empty string.
std::string ReadBytes(const QString& FileName) {
    std::ifstream In(FileName.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// An N file written byte by byte: signature, count, limbs, checksum.
std::string NFileBytes(const std::vector<uint32_t>& Limbs) {
    std::string Bytes = "Amv ";
    // Low byte first: 3 is written as 03 00 00 00.
    auto Put = [&Bytes](uint32_t V) {
        for (int I = 0; I < 4; ++I) {
            Bytes.push_back(static_cast<char>((V >> (8 * I)) & 0xFF));
        }
    };
    Put(static_cast<uint32_t>(Limbs.size()));
    for (uint32_t Limb : Limbs) {
        Put(Limb);
    }
    uint32_t C = 0;
    // Goes from the last byte back to index 8, the first limb byte, so the signature and the count
    // stay out of the sum. With no limbs the loop doesn't run and the sum is 0.
    for (size_t I = Bytes.size(); I-- > 8;) {
        // The byte is mixed into the low eight bits, then the whole word turns left by one bit.
        // For the single limb 3, the three zero bytes leave C at 0, the 3 makes it 3, and the turn
        // makes it 6.
        C = (C & ~0xFFu) | ((C & 0xFF) ^ static_cast<unsigned char>(Bytes[I]));
        C = (C << 1) | (C >> 31);
    }
    Put(C);
    return Bytes;
}

// Factors a value into two given numbers, or finds nothing.
class TFakeEngine : public TFactorEngine {
public:
    // With an empty PText, P and Q stay as the form handed them over, which the form then reports
    // as a failed factorisation. QText is read only when PText is set.
    void Factorize(const TNumber*, PNumber P, PNumber Q, int32_t& Duration) override {
        ++Calls;
        if (!PText.empty()) {
            NumFromStr(PText, P);
            NumFromStr(QText, Q);
        }
        // A fixed duration, shown in the report as "1 mn 01 s", so it is in milliseconds.
        Duration = 61000;
    }
    std::string PText, QText;
    int Calls = 0;
};

// A shown main window whose dialogs are scripted: a test sets the answers in Dialogs, triggers a
// command by its object name, then reads the recorded messages, the editor lines and the form's
// numbers. Dialogs and Dir are declared before Form, so both outlive it.
class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Sends the log into the temporary folder; the default would be a file beside the test
        // program.
        Form.SetLogFileName(Dir.filePath("KVT.LOG"));
        Form.show();
        // Focus, shortcuts and mouse positions need a window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    }

    // The name is the object name set on the action. A wrong one records a failure that names it,
    // then gives null to the caller.
    QAction* Action(const char* Name) {
        auto* Found = Form.findChild<QAction*>(QString::fromLatin1(Name));
        EXPECT_NE(Found, nullptr) << Name;
        return Found;
    }
    QToolButton* Button(const char* Name) {
        auto* Found = Form.findChild<QToolButton*>(QString::fromLatin1(Name));
        EXPECT_NE(Found, nullptr) << Name;
        return Found;
    }
    TEditorPane& Memo() { return *Form.Memo(); }
    QStringList Lines() { return Memo().Lines(); }
    // Fills the editor through AddLine, mainly to bring it up to the line count where the capacity
    // question starts.
    void AddLines(int Count, const QString& Text = QStringLiteral(" ligne")) {
        for (int I = 0; I < Count; ++I) {
            Memo().AddLine(Text);
        }
    }
    void SelectRange(int Start, int Length) {
        QTextCursor Cursor = Memo().textCursor();
        Cursor.setPosition(Start);
        // Keeping the anchor turns the move into a selection from Start. Setting the cursor on the
        // editor is what makes it the visible one.
        Cursor.setPosition(Start + Length, QTextCursor::KeepAnchor);
        Memo().setTextCursor(Cursor);
    }
    // Selects the first occurrence of Text in the editor.
    void Select(const QString& Text) {
        // A line break counts as one character both in the plain text and in cursor positions, so
        // the index found can be used as a position.
        const int Start = Memo().document()->toPlainText().indexOf(Text);
        // A failed assertion leaves this helper only; the test that called it goes on.
        ASSERT_GE(Start, 0) << Text.toStdString();
        QTextCursor Cursor = Memo().textCursor();
        Cursor.setPosition(Start);
        Cursor.setPosition(Start + Text.size(), QTextCursor::KeepAnchor);
        Memo().setTextCursor(Cursor);
    }

    // The enabled state of each command group.
    void ExpectStates(bool HasN, bool HasSelection, bool HasLines) {
        // These commands need an N above 1. The same condition holds for the menu entries, the
        // pop-up entries and the buttons below.
        for (const char* Name :
             {"SaveNItem", "EditNItem", "RhoItem", "QSItem", "SiqsItem", "CompleteItem",
              "RhoPMItem", "QSPMItem", "SiqsPMItem", "CompletePMItem"}) {
            EXPECT_EQ(Action(Name)->isEnabled(), HasN) << Name;
        }
        for (const char* Name : {"RhoBtn", "QSBtn"}) {
            EXPECT_EQ(Button(Name)->isEnabled(), HasN) << Name;
        }
        EXPECT_EQ(Action("ClearSelMemoItem")->isEnabled(), HasSelection);
        EXPECT_EQ(Action("CopyNPMItem")->isEnabled(), HasSelection);
        EXPECT_EQ(Button("CopyNBtn")->isEnabled(), HasSelection);
        for (const char* Name : {"ClearMemoItem", "SaveMemoItem", "PrintItem"}) {
            EXPECT_EQ(Action(Name)->isEnabled(), HasLines) << Name;
        }
        for (const char* Name : {"ClearMemoBtn", "SaveMemoBtn"}) {
            EXPECT_EQ(Button(Name)->isEnabled(), HasLines) << Name;
        }
        // The commands that must stay available whatever the three conditions are.
        for (const char* Name : {"GetNItem", "LoadNItem", "ExitItem", "B5Item", "IndexItem",
                                 "UseKVTItem", "UseHelpItem", "AboutItem"}) {
            EXPECT_TRUE(Action(Name)->isEnabled()) << Name;
        }
        for (const char* Name : {"ExitBtn", "RandBtn", "UseKVTBtn", "IndexBtn"}) {
            EXPECT_TRUE(Button(Name)->isEnabled()) << Name;
        }
    }

    // Answers the entry dialog with Text and OK, or with Cancel.
    void AnswerEntry(const QString& Text, bool Ok) {
        // Stored now and run later, when the command opens the dialog; Text and Ok are therefore
        // captured by value. The cast is to a reference, so a dialog of another type throws
        // instead of being answered.
        Dialogs.ModalAnswer = [this, Text, Ok](QDialog& Dialog) {
            auto& Entry = dynamic_cast<TGetNDlg&>(Dialog);
            // Taken before the text is replaced: it is what the dialog offered when it opened.
            ShownEntry = Entry.NEdit()->text();
            Entry.NEdit()->setText(Text);
            return Ok ? QDialog::Accepted : QDialog::Rejected;
        };
    }

    QString WriteFile(const QString& Name, const std::string& Bytes) {
        const QString Path = Dir.filePath(Name);
        // The stream is a temporary, so the file is written out and closed by the end of this
        // statement, before its path is used.
        std::ofstream(Path.toStdString(), std::ios::binary) << Bytes;
        return Path;
    }

    TScriptedDialogs Dialogs;
    QTemporaryDir Dir;
    TMainForm Form;
    QString ShownEntry;
};

}  // namespace

// An N of 1 stands for "no N": the factoring and saving commands are disabled for it.
TEST_F(MainFormTest, StartsWithoutNAndWithAnEmptyEditor) {
    EXPECT_TRUE(NumIsOne(Form.NValue()));
    EXPECT_EQ(BaseCount, 20);
    EXPECT_TRUE(Action("B20Item")->isChecked());
    ExpectStates(false, false, false);
}

// Doesn't use the fixture, whose SetUp would replace the default log file name that is checked
// here.
TEST(MainFormFilesTest, LogAndHelpFilesFollowTheProgramsOwnName) {
    TScriptedDialogs Dialogs;
    TMainForm Form;
    // This test program stands for a copy of the program under another name.
    EXPECT_EQ(Form.LogFileName(), QCoreApplication::applicationDirPath() + "/app_tests.LOG");
    EXPECT_EQ(QFileInfo(HelpFile()).completeBaseName(), "app_tests");
    EXPECT_EQ(QFileInfo(HelpFile()).absolutePath(), QCoreApplication::applicationDirPath());
}

// Walks through the commands in one session, since each state depends on what the earlier commands
// left behind.
TEST_F(MainFormTest, EnabledStatesFollowEachCommand) {
    AnswerEntry("123 456 789", true);
    Action("GetNItem")->trigger();
    EXPECT_EQ(ToStr(Form.NValue()), "123456789");
    ExpectStates(true, false, false);

    // Writing N into the editor gives it lines, which enables the clearing, saving and printing
    // commands.
    Action("EditNItem")->trigger();
    ExpectStates(true, false, true);

    // Keyboard selection enables the copy commands when the key is released.
    Memo().setFocus();
    Memo().moveCursor(QTextCursor::Start);
    // The block starts with an empty line, so this selects a single line break; that already
    // counts as a selection. Clearing it leaves the rest of the block, and the line commands stay
    // enabled.
    QTest::keyClick(&Memo(), Qt::Key_Right, Qt::ShiftModifier);
    ExpectStates(true, true, true);

    Action("ClearSelMemoItem")->trigger();
    ExpectStates(true, false, true);

    Action("ClearMemoItem")->trigger();
    ExpectStates(true, false, false);
    EXPECT_EQ(Memo().LineCount(), 0);

    // An empty entry confirmed with OK is not a cancel: it sets N back to 1.
    AnswerEntry("", true);
    Action("GetNItem")->trigger();
    EXPECT_TRUE(NumIsOne(Form.NValue()));
    ExpectStates(false, false, false);
}

TEST_F(MainFormTest, EntryDialogShowsGroupedNAndTakesItsText) {
    SetN(Form, "123456789");
    // A marker value: it survives the cancelled entry and is cleared to zero by the first accepted
    // one, as old factors don't belong to a new N.
    NumSetWord(5, Form.FactorP());
    AnswerEntry("99", false);
    Form.EnterN();
    EXPECT_EQ(ShownEntry, "123 456 789");
    EXPECT_EQ(ToStr(Form.NValue()), "123456789");
    EXPECT_EQ(ToStr(Form.FactorP()), "5");

    struct TCase {
        QString Text;
        std::string N;
    };
    for (const TCase& Case :
         {TCase{"000 00", "1"}, TCase{"2", "2"}, TCase{"1 000 007", "1000007"}}) {
        AnswerEntry(Case.Text, true);
        Form.EnterN();
        EXPECT_EQ(ToStr(Form.NValue()), Case.N) << Case.Text.toStdString();
        EXPECT_TRUE(NumIsZero(Form.FactorP()));
    }
    // Entering N doesn't write it into the editor; that is a separate command.
    EXPECT_EQ(Memo().LineCount(), 0);
}

TEST_F(MainFormTest, CopiesAGroupedSelectionIntoN) {
    Memo().AddLine(" P = 1 000 007");
    Memo().AddLine(" 7 chiffres - Premier");
    NumSetWord(3, Form.FactorP());
    Select("1 000 007");
    // The selection was made by code, without a key or mouse release to enable the button, and
    // click() does nothing on a disabled button.
    Button("CopyNBtn")->setEnabled(true);
    Button("CopyNBtn")->click();
    EXPECT_EQ(ToStr(Form.NValue()), "1000007");
    EXPECT_EQ(Dialogs.Texts("Information"), QStringList{"La sélection a été copiée dans N."});
    // A successful copy also drops the selection, which disables the copy commands again, as the
    // last check expects.
    EXPECT_EQ(Memo().SelectionLength(), 0);
    EXPECT_TRUE(NumIsZero(Form.FactorP()));
    EXPECT_TRUE(NumIsZero(Form.WorkValue()));
    ExpectStates(true, false, true);
}

// Wrong selections give one error and leave N alone, but the factor is cleared all the same: the 5
// set before the loop is zero after the first refusal.
TEST_F(MainFormTest, RefusesSelectionsThatAreNotAValidN) {
    Memo().AddLine(" N = 12 345");
    Memo().AddLine(QStringLiteral(" 5 chiffres - Composé 1"));
    Memo().AddLine(" " + QString(51, QLatin1Char('9')) + " 8");
    const QString Text = Memo().document()->toPlainText();
    struct TCase {
        const char* What;
        int Start;
        int Length;
    };
    // The nine characters of "two lines" are "12 345", the line break, a space and the 5: digits
    // and spaces throughout, so the break alone makes it invalid. "The digit 1" is a number, but 1
    // is no usable N.
    const TCase Cases[] = {
        {"letters", static_cast<int>(Text.indexOf("N = 12")), 6},
        {"a word", static_cast<int>(Text.indexOf("chiffres")), 8},
        {"two lines", static_cast<int>(Text.indexOf("12 345")), 9},
        {"the digit 1", static_cast<int>(Text.indexOf(QStringLiteral("é 1")) + 2), 1},
        {"51 digits", static_cast<int>(Text.indexOf("999")), 51},
    };
    SetN(Form, "77");
    NumSetWord(5, Form.FactorP());
    for (const TCase& Case : Cases) {
        Dialogs.Messages.clear();
        SelectRange(Case.Start, Case.Length);
        // Enabled again for each case, as the selection is made by code and trigger() does nothing
        // on a disabled action.
        Action("CopyNPMItem")->setEnabled(true);
        Action("CopyNPMItem")->trigger();
        EXPECT_EQ(Dialogs.Texts("Error"), QStringList{"La sélection n'est pas un nombre valide."})
            << Case.What;
        EXPECT_EQ(Dialogs.Messages.size(), 1u) << Case.What;
        EXPECT_EQ(ToStr(Form.NValue()), "77") << Case.What;
        EXPECT_TRUE(NumIsZero(Form.FactorP())) << Case.What;
    }
    // Fifty digits are still a valid N.
    Dialogs.Messages.clear();
    // The same run of nines, one digit shorter, is exactly at the limit.
    SelectRange(static_cast<int>(Text.indexOf("999")), 50);
    Form.CopySelectionToN();
    EXPECT_EQ(ToStr(Form.NValue()), std::string(50, '9'));
    EXPECT_TRUE(Dialogs.Texts("Error").isEmpty());
}

// Enabled commands without a selection are out of step with the editor; calling the copy puts them
// right and shows no message.
TEST_F(MainFormTest, CopyWithoutSelectionDisablesTheCopyCommands) {
    Memo().AddLine(" 42");
    Button("CopyNBtn")->setEnabled(true);
    Action("CopyNPMItem")->setEnabled(true);
    Form.CopySelectionToN();
    EXPECT_FALSE(Button("CopyNBtn")->isEnabled());
    EXPECT_FALSE(Action("CopyNPMItem")->isEnabled());
    EXPECT_TRUE(Dialogs.Messages.empty());
}

// The function returns the new end of the selection and leaves the start alone. In Line the first
// digit is at 5, the groups start at 7, 11 and 15, and the line break is at 18, so both 5 to 6 and
// 7 to 10 grow to 18. In Spaced the number ends at 10, and the two spaces carry the end to 12,
// where the x stops it.
TEST(GrowNumberSelectionTest, CoversTheWholeGroupedNumber) {
    struct TCase {
        QString Text;
        int Start, End, Expected;
    };
    const QString Line = " P = 1 000 000 007\n 10 chiffres";
    const QString Spaced = " 1 000 007  x";
    const TCase Cases[] = {
        {Line, 5, 6, 18},    // first group: up to the end of the line
        {Line, 7, 10, 18},   // a later group grows from where it starts
        {Line, 1, 2, 2},     // not a digit: unchanged
        {Spaced, 1, 2, 12},  // the spaces after the number come with it
        {" 12", 1, 3, 3},    // stops at the end of the text
        {Line, 5, 5, 5},     // no selection
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(GrowNumberSelection(Case.Text, Case.Start, Case.End), Case.Expected)
            << Case.Text.toStdString() << " " << Case.Start;
    }
}

// A plain double click would take one group of digits, since spaces separate words; the editor
// must extend it over the whole number.
TEST_F(MainFormTest, DoubleClickSelectsAGroupedNumber) {
    Memo().AddLine(" P = 1 000 000 007");
    Memo().AddLine(" 10 chiffres - Premier");
    QTextCursor At(Memo().document());
    At.setPosition(5);
    // Position 5 is in front of the first digit, after " P = ". The cursor rectangle lies at that
    // digit's left edge, so the point is moved two pixels right to fall inside the digit.
    const QPoint Point = Memo().cursorRect(At).center() + QPoint(2, 0);
    QTest::mouseDClick(Memo().viewport(), Qt::LeftButton, Qt::NoModifier, Point);
    EXPECT_EQ(Memo().textCursor().selectedText(), "1 000 000 007");
    EXPECT_TRUE(Button("CopyNBtn")->isEnabled());
    EXPECT_TRUE(Action("ClearSelMemoItem")->isEnabled());
}

// The X11 primary selection (what a middle click pastes) holds what the
// editor shows selected. Only where the window system has a primary
// selection: under X (QT_QPA_PLATFORM=xcb), not offscreen.
TEST_F(MainFormTest, DoubleClickPutsTheWholeNumberInThePrimarySelection) {
    QClipboard* Clipboard = QGuiApplication::clipboard();
    if (!Clipboard->supportsSelection()) {
        GTEST_SKIP() << "no primary selection on this platform";
    }
    Memo().AddLine(" P = 1 000 000 007");
    QTextCursor At(Memo().document());
    At.setPosition(5);
    const QPoint Point = Memo().cursorRect(At).center() + QPoint(2, 0);
    QTest::mouseClick(Memo().viewport(), Qt::LeftButton, Qt::NoModifier, Point);
    QTest::mouseDClick(Memo().viewport(), Qt::LeftButton, Qt::NoModifier, Point);
    QTest::mouseRelease(Memo().viewport(), Qt::LeftButton, Qt::NoModifier, Point);
    // Fatal, because the clipboard check below has no meaning unless the editor's selection is
    // right first.
    ASSERT_EQ(Memo().textCursor().selectedText(), "1 000 000 007");
    EXPECT_EQ(Clipboard->text(QClipboard::Selection), QString("1 000 000 007"));
}

TEST_F(MainFormTest, LoadsValidNFilesAndRefusesOthers) {
    const QString Range =
        "Le fichier ne contient pas un nombre valide.\nPour être valide, un nombre doit être "
        "plus grand que 2 et doit avoir au maximum 50 chiffres décimaux.";
    // 10^50 has 51 digits: limbs of 10^50 = 0x0000000000000000 ... computed below.
    TNumberHolder Big;
    // The smallest number with 51 digits, one digit more than the form accepts. Its limbs are
    // taken from the parsed number, so the file itself is well formed.
    NumFromStr("1" + std::string(50, '0'), Big);
    std::vector<uint32_t> BigLimbs(Big->Limbs, Big->Limbs + Big->Count);

    struct TCase {
        const char* Name;
        std::string Bytes;
        std::string N;  // N afterwards
        QString Kind;   // message shown, empty for none
        QString Text;
    };
    // The order matters: the first file sets N to 3, and the others must leave that 3 in place. A
    // well-formed file with a number out of range gives an Error box; a malformed one raises the
    // Amv error, which goes to the Report box. The "sum" file keeps signature, count and limb of 5
    // but ends in 1, where the right sum is 10; the "count" file announces 21 limbs and has none.
    const TCase Cases[] = {
        {"three.Amv", NFileBytes({3}), "3", "", ""},
        {"two.Amv", NFileBytes({2}), "3", "Error", Range},
        {"zero.Amv", NFileBytes({}), "3", "Error", Range},
        {"big.Amv", NFileBytes(BigLimbs), "3", "Error", Range},
        {"short.Amv", "Amv", "3", "Report", "Amv  Erreur 24-6"},
        {"sign.Amv", "Abc " + NFileBytes({5}).substr(4), "3", "Report", "Amv  Erreur 24-6"},
        {"sum.Amv", NFileBytes({5}).substr(0, 12) + std::string("\x01\x00\x00\x00", 4), "3",
         "Report", "Amv  Erreur 24-6"},
        {"count.Amv", "Amv " + std::string("\x15\x00\x00\x00", 4), "3", "Report",
         "Amv  Erreur 24-6"},
    };
    for (const TCase& Case : Cases) {
        Dialogs.Messages.clear();
        // The file is written first, and its path is what the scripted open dialog will answer.
        Dialogs.OpenAnswer = WriteFile(Case.Name, Case.Bytes);
        Action("LoadNItem")->trigger();
        EXPECT_EQ(ToStr(Form.NValue()), Case.N) << Case.Name;
        if (Case.Kind.isEmpty()) {
            EXPECT_TRUE(Dialogs.Messages.empty()) << Case.Name;
        } else {
            // Exactly one message: a refused file must not be reported twice. Fatal, since the
            // next lines read the first entry.
            ASSERT_EQ(Dialogs.Messages.size(), 1u) << Case.Name;
            EXPECT_EQ(Dialogs.Messages[0].Kind, Case.Kind) << Case.Name;
            EXPECT_EQ(Dialogs.Messages[0].Text, Case.Text) << Case.Name;
        }
    }
    EXPECT_EQ(Dialogs.DialogTitles.front(), "Chargement de N");
    EXPECT_EQ(Dialogs.DialogContexts.front(), 20000);

    // A missing file reaches the standard error report; N stays.
    Dialogs.Messages.clear();
    Dialogs.OpenAnswer = Dir.filePath("absent.Amv");
    Action("LoadNItem")->trigger();
    ASSERT_EQ(Dialogs.Texts("Report").size(), 1);
    EXPECT_EQ(ToStr(Form.NValue()), "3");
    ExpectStates(true, false, false);
}

TEST_F(MainFormTest, SavesNAndAsksBeforeOverwriting) {
    SetN(Form, "1000000016000000063");
    // SetN doesn't enable the commands, and a disabled action ignores trigger().
    Form.UpdateCommands();
    const QString Path = WriteFile("n.Amv", "old");

    // Refused once, then the dialog is cancelled: the file keeps its content.
    Dialogs.SaveAnswers = {Path};
    Dialogs.AskAnswer = false;
    Action("SaveNItem")->trigger();
    EXPECT_EQ(ReadBytes(Path), "old");
    ASSERT_EQ(Dialogs.Texts("Ask").size(), 1);
    EXPECT_EQ(Dialogs.Messages[0].Caption, "Enregistrement de N");
    EXPECT_EQ(Dialogs.DialogTitles.size(), 2);  // shown again after the refusal

    Dialogs.SaveAnswers = {Path};
    Dialogs.AskAnswer = true;
    Action("SaveNItem")->trigger();
    // Read back with the number library's own loader, which shows that the old content was
    // replaced by a complete N file.
    TNumberHolder Back;
    NumLoadFromFile(Back, Path.toStdString());
    EXPECT_EQ(ToStr(Back), "1000000016000000063");

    // A new name is taken as typed, without an extension and without a question.
    Dialogs.Messages.clear();
    Dialogs.SaveAnswers = {Dir.filePath("plain")};
    Action("SaveNItem")->trigger();
    EXPECT_TRUE(QFile::exists(Dir.filePath("plain")));
    EXPECT_TRUE(Dialogs.Messages.empty());
    EXPECT_EQ(Dialogs.DialogContexts.back(), 21000);
}

// The block opens with an empty line, so N stands at index 2 and its digit count at index 3; other
// tests rely on these positions.
TEST_F(MainFormTest, ShowNWritesTheDescriptionBlock) {
    SetN(Form, "123456789");
    Action("EditNItem")->setEnabled(true);
    Action("EditNItem")->trigger();
    const QStringList Expected = {"", " " + QString(75, QLatin1Char('=')), " N = 123 456 789",
                                  QStringLiteral(" 9 chiffres - Composé"),
                                  " " + QString(75, QLatin1Char('='))};
    EXPECT_EQ(Lines(), Expected);
}

// The limit applies to the lines present before the command. With 384 lines the five-line block
// goes in without a question and makes 389; with 385 the question comes first.
TEST_F(MainFormTest, CapacityRuleAsksFromThe385thLine) {
    SetN(Form, "97");
    AddLines(384);
    Form.ShowN();
    EXPECT_TRUE(Dialogs.Texts("Confirm").isEmpty());
    EXPECT_EQ(Memo().LineCount(), 389);

    Memo().clear();
    AddLines(385);
    Dialogs.ConfirmAnswer = false;
    // A refusal gives up the command: nothing is cleared and nothing is added.
    Form.ShowN();
    EXPECT_EQ(Dialogs.Texts("Confirm"),
              QStringList{"L'éditeur doit être effacé pour que cette opération puisse être "
                          "traitée.\nEffacer l'éditeur ?"});
    EXPECT_EQ(Memo().LineCount(), 385);

    Dialogs.ConfirmAnswer = true;
    // After consent the editor is emptied first, so only the new five-line block remains.
    Form.ShowN();
    EXPECT_EQ(Memo().LineCount(), 5);
    EXPECT_EQ(Lines().at(2), " N = 97");
}

TEST_F(MainFormTest, RandomNHasFortyThreeToFiftyDigitsAndIsOdd) {
    // The number is random, so the rules are checked over 25 draws; a single one could meet them
    // by chance.
    for (int I = 0; I < 25; ++I) {
        // Emptied each time so that the block of five lines stands alone and the digit line is at
        // index 3.
        Memo().clear();
        Button("RandBtn")->click();
        const int Digits = NumDigitCount(Form.NValue());
        EXPECT_GE(Digits, 43);
        EXPECT_LE(Digits, 50);
        EXPECT_TRUE(NumIsOdd(Form.NValue()));
        // A new N clears the work value left from an earlier one.
        EXPECT_TRUE(NumIsZero(Form.WorkValue()));
        ASSERT_EQ(Memo().LineCount(), 5);
        EXPECT_TRUE(Lines().at(3).startsWith(QString(" %1 chiffres - ").arg(Digits)));
    }
    EXPECT_TRUE(Dialogs.Messages.empty());
    ExpectStates(true, false, true);

    // With a full editor and the clearing refused, N changes but is not shown.
    Memo().clear();
    AddLines(385);
    std::string Before = ToStr(Form.NValue());
    Dialogs.ConfirmAnswer = false;
    Button("RandBtn")->click();
    // Relies on two draws being different; with 43 digits or more a repeat is not expected.
    EXPECT_NE(ToStr(Form.NValue()), Before);
    EXPECT_EQ(Memo().LineCount(), 385);
}

// BaseCount is global and outlives the form, so the test ends by choosing 20 again, the value that
// the start-up test expects.
TEST_F(MainFormTest, BaseItemsSetTheBaseCount) {
    struct TCase {
        const char* Item;
        int Count;
    };
    for (const TCase& Case :
         {TCase{"B5Item", 5}, TCase{"B10Item", 10}, TCase{"B50Item", 50}, TCase{"B20Item", 20}}) {
        Action(Case.Item)->trigger();
        EXPECT_EQ(BaseCount, Case.Count);
        EXPECT_TRUE(Action(Case.Item)->isChecked());
    }
    Action("B5Item")->trigger();
    SetN(Form, "17179869209");
    Form.ShowN();
    // The base count shows in the verdict: with 5 chosen, a number that is only probably prime is
    // marked fpp-5.
    EXPECT_EQ(Lines().at(3), " 11 chiffres - Probablement premier (fpp-5)");
    Action("B20Item")->trigger();
}

TEST_F(MainFormTest, LogFileHoldsTheEditorTwiceAsWindows1252) {
    Memo().AddLine("");
    Memo().AddLine(QStringLiteral(" Durée de la factorisation : 0 s"));
    Memo().AddLine(QStringLiteral(" 9 chiffres - Composé"));
    Form.UpdateCommands();
    // The button and the menu entry run the same save. The second must append to the first, so the
    // file holds the block twice.
    Button("SaveMemoBtn")->click();
    Action("SaveMemoItem")->trigger();
    // The escape for the letter e is needed: in "\xE9e" the e would be read as a third hex digit
    // of the same escape. The leading CR LF is the empty first line of the editor.
    const std::string Block =
        "\r\n Dur\xE9\x65 de la factorisation : 0 s\r\n 9 chiffres - Compos\xE9\r\n";
    EXPECT_EQ(ReadBytes(Form.LogFileName()), Block + Block);
    // The message gives the file name without its folder.
    EXPECT_EQ(Dialogs.Texts("Information"), QStringList({"Editeur enregistré dans KVT.LOG.",
                                                         "Editeur enregistré dans KVT.LOG."}));
    EXPECT_EQ(Memo().LineCount(), 3);
}

TEST_F(MainFormTest, LogFileFailuresAreReportedAndLoseNothing) {
    Memo().AddLine(" N = 7");
    // Two ways to fail: a folder that doesn't exist, where the file can't be opened, and a device
    // that opens but refuses what is written to it.
    for (const QString& FileName : {Dir.filePath("absent/KVT.LOG"), QString("/dev/full")}) {
        Dialogs.Messages.clear();
        Form.SetLogFileName(FileName);
        Form.SaveEditor();
        ASSERT_EQ(Dialogs.Messages.size(), 1u) << FileName.toStdString();
        EXPECT_EQ(Dialogs.Messages[0].Kind, "Error");
        EXPECT_TRUE(Dialogs.Messages[0].Text.startsWith(
            "L'éditeur n'a pas été enregistré dans le fichier journal.\n"));
        // The editor still holds the text, so it can be saved again elsewhere.
        EXPECT_EQ(Lines(), QStringList{" N = 7"});
    }
}

TEST_F(MainFormTest, PrintsEveryLineToAPdfFile) {
#ifndef KVT_PDFTOTEXT
    GTEST_SKIP() << "pdftotext is not installed";
#else
    // The lines carry their number, so that a lost or displaced one can be told from its
    // neighbours.
    for (int I = 1; I <= 150; ++I) {
        Memo().AddLine(QStringLiteral(" ligne %1 - Composé").arg(I));
    }
    const QString Pdf = Dir.filePath("editor.pdf");
    // Answers the print dialog by turning the printer into a PDF file; returning true stands for
    // OK.
    Dialogs.PrintAnswer = [&Pdf](QPrinter& Printer) {
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setOutputFileName(Pdf);
        return true;
    };
    // Having no printer gives a warning but doesn't stop the command, as printing to a file is
    // still possible.
    Dialogs.HasPrinter = false;
    Form.UpdateCommands();
    Action("PrintItem")->trigger();
    EXPECT_EQ(Dialogs.Texts("Warning").size(), 1);
    ASSERT_TRUE(QFile::exists(Pdf));

    QProcess Text;
    Text.start(KVT_PDFTOTEXT, {"-layout", Pdf, "-"});
    ASSERT_TRUE(Text.waitForFinished(30000));
    const QString Output = QString::fromUtf8(Text.readAllStandardOutput());
    int From = 0;
    for (int I = 1; I <= 150; ++I) {
        const QString Line = QStringLiteral("ligne %1 - Composé").arg(I);
        // The search starts where the last match ended, so the lines must also come in order. The
        // " - " after the number keeps "ligne 1" from matching inside "ligne 15".
        const int At = Output.indexOf(Line, From);
        ASSERT_GE(At, 0) << Line.toStdString();
        From = At + Line.size();
    }
    EXPECT_GE(Output.count(QChar('\f')), 2) << "150 lines fill more than two pages";

    // Cancelling the print dialog prints nothing.
    QFile::remove(Pdf);
    Dialogs.PrintAnswer = nullptr;
    Action("PrintItem")->trigger();
    EXPECT_FALSE(QFile::exists(Pdf));
#endif
}

// A print to a file that cannot be written whole (a full disk, the file
// size limit) is an error box naming the file and the reason; the program
// goes on, and a file printed before keeps its content.
TEST_F(MainFormTest, APrintToAFileThatCannotBeWrittenIsReported) {
    for (int I = 1; I <= 150; ++I) {
        Memo().AddLine(QStringLiteral(" ligne %1 - Composé").arg(I));
    }
    QString Target;
    // Target is captured by reference: giving it a new value below changes where the next print
    // goes.
    Dialogs.PrintAnswer = [&Target](QPrinter& Printer) {
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setOutputFileName(Target);
        return true;
    };
    Form.UpdateCommands();

    // This device opens normally and reports a full disk when written to.
    Target = "/dev/full";
    Action("PrintItem")->trigger();
    ASSERT_EQ(Dialogs.Texts("Error").size(), 1);
    EXPECT_EQ(Dialogs.Texts("Error").constLast(),
              QStringLiteral("L'éditeur n'a pas été imprimé dans le fichier.\nErreur "
                             "d'entrée/sortie sur le fichier /dev/full : disque plein."));

    Target = Dir.filePath("before.pdf");
    {
        // Closed at the end of its block, so the old content is on disk before the print starts.
        QFile Before(Target);
        ASSERT_TRUE(Before.open(QIODevice::WriteOnly));
        Before.write("%PDF printed before");
    }
    {
        // In force for the print alone; the block ends it before the file is read again. The PDF
        // of 150 lines needs more than 1000 bytes, so the write fails part of the way.
        const TFileSizeLimit Limit(1000);
        ASSERT_TRUE(Limit.IsSet());
        Action("PrintItem")->trigger();
    }
    // Messages are not cleared between the two prints, so the second error makes two.
    ASSERT_EQ(Dialogs.Texts("Error").size(), 2);
    EXPECT_TRUE(
        Dialogs.Texts("Error").constLast().endsWith(QStringLiteral(" : fichier trop volumineux.")))
        << Dialogs.Texts("Error").constLast().toStdString();
    QFile Before(Target);
    ASSERT_TRUE(Before.open(QIODevice::ReadOnly));
    // The failed print must not have touched the earlier file, not even cut it short.
    EXPECT_EQ(Before.readAll(), QByteArray("%PDF printed before"));
    EXPECT_EQ(Lines().size(), 150);
}

TEST_F(MainFormTest, FactorisationCommandsRunTheirEngine) {
    // Two engines with separate counters, so a command wired to the wrong one shows up. Rho is
    // given the larger factor as P, to see whether the form puts them in order; QS has no texts
    // and so finds nothing.
    TFakeEngine Rho, QS;
    Rho.PText = "1000000009";
    Rho.QText = "1000000007";
    Form.SetEngines(&Rho, &QS);
    SetN(Form, "1000000016000000063");
    Form.UpdateCommands();

    struct TCase {
        const char* Name;
        bool IsButton;
        TFakeEngine* Engine;
        QString Title;
    };
    const TCase Cases[] = {
        {"RhoItem", false, &Rho, " FACTORISATION (Rho-méthode de Pollard)"},
        {"RhoBtn", true, &Rho, " FACTORISATION (Rho-méthode de Pollard)"},
        {"RhoPMItem", false, &Rho, " FACTORISATION (Rho-méthode de Pollard)"},
        {"QSItem", false, &QS, " FACTORISATION (Crible quadratique)"},
        {"QSBtn", true, &QS, " FACTORISATION (Crible quadratique)"},
        {"QSPMItem", false, &QS, " FACTORISATION (Crible quadratique)"},
    };
    for (const TCase& Case : Cases) {
        // Emptied for each run so that the title is found at index 2, under the empty line and the
        // rule.
        Memo().clear();
        // The count is compared with its earlier value, because three commands share each engine.
        const int Before = Case.Engine->Calls;
        if (Case.IsButton) {
            Button(Case.Name)->click();
        } else {
            Action(Case.Name)->trigger();
        }
        EXPECT_EQ(Case.Engine->Calls, Before + 1) << Case.Name;
        ASSERT_GE(Memo().LineCount(), 3) << Case.Name;
        EXPECT_EQ(Lines().at(2), Case.Title) << Case.Name;
    }
    // The rho engine's factors come out ordered; the QS one found nothing.
    Memo().clear();
    Action("RhoItem")->trigger();
    // The smaller factor is shown as P although the engine returned it as Q.
    EXPECT_TRUE(Lines().contains(" P = 1 000 000 007"));
    EXPECT_TRUE(Lines().contains(" Durée de la factorisation : 1 mn 01 s"));
    Memo().clear();
    Action("QSItem")->trigger();
    EXPECT_TRUE(Lines().contains(" Echec (ou abandon) de la factorisation"));
    ExpectStates(true, false, true);

    // Without engines the commands do nothing.
    Form.SetEngines(nullptr, nullptr);
    Memo().clear();
    Action("RhoItem")->trigger();
    Action("QSItem")->trigger();
    // Not even the title block is written when there is no engine to run.
    EXPECT_EQ(Memo().LineCount(), 0);
}

TEST_F(MainFormTest, F10AndF11ReachTheEnginesOnlyWhileNIsAboveOne) {
    TFakeEngine Rho, QS;
    Form.SetEngines(&Rho, &QS);
    // Shortcuts work in the active window only, so the window is activated before keys are sent.
    Form.activateWindow();
    Memo().setFocus();
    QTest::keyClick(&Form, Qt::Key_F10);
    QTest::keyClick(&Form, Qt::Key_F11);
    // N is still 1, the actions are disabled, and their shortcuts do nothing.
    EXPECT_EQ(Rho.Calls + QS.Calls, 0);

    SetN(Form, "1000000016000000063");
    Form.UpdateCommands();
    // The keys now go to the editor, which must not keep them from the window's commands.
    QTest::keyClick(&Memo(), Qt::Key_F10);
    EXPECT_EQ(Rho.Calls, 1);
    QTest::keyClick(&Memo(), Qt::Key_F11);
    EXPECT_EQ(QS.Calls, 1);
}

// Qt's text editor has its own meanings for these keys: Ctrl+Delete deletes to the end of a word
// and Shift+Delete cuts. The window's commands must come first, which shows in Shift+Delete
// emptying the editor although nothing is selected.
TEST_F(MainFormTest, EditorShortcutsWinOverTheEditorsOwnKeys) {
    Memo().AddLine(" un");
    Memo().AddLine(" deux");
    Form.UpdateCommands();
    Memo().setFocus();
    // The line break is part of the selection; without it an empty line would be left behind.
    Select(" un\n");
    QTest::keyClick(&Memo(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Lines(), QStringList{" deux"});
    QTest::keyClick(&Memo(), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(Memo().LineCount(), 0);
}

TEST_F(MainFormTest, EditorCountsLinesAsTheReportWritesThem) {
    TEditor& Editor = Form.MemoAdapter();
    EXPECT_EQ(Editor.LineCount(), 0);
    Editor.AddLine("");
    Editor.AddLine("");
    Editor.AddLine(" x");
    EXPECT_EQ(Editor.LineCount(), 3);
    EXPECT_EQ(Lines(), QStringList({"", "", " x"}));
    Editor.DeleteLastLine();
    EXPECT_EQ(Lines(), QStringList({"", ""}));

    // A deleted selection that took the last line break: the next line
    // still starts a line of its own.
    Editor.AddLine(" y");
    // The character count includes Qt's closing paragraph mark. With the text of three lines it is
    // 6, so position 4 is the line break after " y", the last one.
    SelectRange(Memo().document()->characterCount() - 2, 1);
    Form.ClearSelMemoItemClick();
    // Without its final break " y" still counts as a line.
    EXPECT_EQ(Editor.LineCount(), 3);
    Editor.AddLine(" z");
    EXPECT_EQ(Lines(), QStringList({"", "", " y", " z"}));
}

TEST_F(MainFormTest, ErrorsLeavingACommandGoToTheStandardReport) {
    // A file that is a folder cannot be read.
    Dialogs.OpenAnswer = Dir.path();
    Action("LoadNItem")->trigger();
    ASSERT_EQ(Dialogs.Texts("Report").size(), 1);
    EXPECT_TRUE(NumIsOne(Form.NValue()));
    EXPECT_TRUE(Form.isVisible());

    // Nor a FIFO, which is refused at once, whether or not a program would
    // write it some day.
    const QString Fifo = Dir.filePath("pipe.Amv");
    // The path is turned into the bytes that the file system uses, as mkfifo is a plain C call.
    ASSERT_EQ(mkfifo(QFile::encodeName(Fifo).constData(), 0644), 0);
    Dialogs.Messages.clear();
    Dialogs.OpenAnswer = Fifo;
    Action("LoadNItem")->trigger();
    // Opening a FIFO for reading normally waits for a writer and would freeze the window, so the
    // refusal has to come from looking at the kind of file.
    EXPECT_EQ(Dialogs.Texts("Report"), QStringList{"Erreur d'entrée/sortie sur le fichier " + Fifo +
                                                   " : ce n'est pas un fichier ordinaire."});
    EXPECT_TRUE(NumIsOne(Form.NValue()));
}

TEST_F(MainFormTest, HelpOpensAtTheContextOfEachCommandAndMenu) {
    Action("IndexItem")->trigger();
    Button("IndexBtn")->click();
    Action("UseKVTItem")->trigger();
    Button("UseKVTBtn")->click();
    Action("UseHelpItem")->trigger();
    // The menu entry and the button of a topic must agree, hence the pairs; the help on using help
    // has no topic of its own in the list and asks for -1.
    EXPECT_EQ(Dialogs.HelpContexts, (std::vector<int>{10, 10, 20, 20, -1}));

    // F1 in an open menu opens the menu's topic and closes the menu.
    struct TCase {
        const char* Menu;
        int Context;
    };
    for (const TCase& Case :
         {TCase{"FileMenu", 1000}, TCase{"EditMenu", 2000}, TCase{"BaseItem", 2000},
          TCase{"FactorMenu", 3000}, TCase{"HelpMenu", 4000}, TCase{"PopupMenu", 5000}}) {
        // Cleared for each menu, so the comparison also shows that one key press opens help once.
        Dialogs.HelpContexts.clear();
        auto* Menu = Form.findChild<QMenu*>(Case.Menu);
        ASSERT_NE(Menu, nullptr) << Case.Menu;
        // popup() returns at once, where exec() would block the test until the menu closes.
        Menu->popup(Form.geometry().center());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Menu));
        QTest::keyClick(Menu, Qt::Key_F1);
        EXPECT_EQ(Dialogs.HelpContexts, std::vector<int>{Case.Context}) << Case.Menu;
        EXPECT_FALSE(Menu->isVisible()) << Case.Menu;
    }

    Dialogs.HelpContexts.clear();
    Memo().setFocus();
    QTest::keyClick(&Memo(), Qt::Key_F1);
    // In the editor F1 leads to the same context as the index command.
    EXPECT_EQ(Dialogs.HelpContexts, std::vector<int>{10});
}

TEST_F(MainFormTest, AboutBoxIsShownModally) {
    QDialog About;
    Form.SetAboutBox(&About);
    // The scripted dialogs count the modal dialog instead of waiting in it, so the test needs
    // nobody to close it.
    Action("AboutItem")->trigger();
    EXPECT_EQ(Dialogs.ModalDialogs, 1);
}

TEST_F(MainFormTest, MenusAndToolBarCarryTheirExactTexts) {
    EXPECT_EQ(Form.windowTitle(), " KVT 50 - Factorisation d'entiers");

    // Each menu's items in order: caption with its access key, shortcut;
    // an empty caption is a separator.
    struct TItem {
        QString Caption;
        QKeySequence Shortcut;
    };
    struct TMenuCase {
        const char* Name;
        QString Title;
        std::vector<TItem> Items;
    };
    using K = QKeySequence;
    // The captions are compared to the character, including trailing spaces and the access key
    // marks. BaseItem is both the first entry of the edit menu and a menu with entries of its own,
    // so its title appears twice.
    const TMenuCase Menus[] = {
        {"FileMenu",
         "&Fichier",
         {{"&Saisir nouveau N... ", K(Qt::CTRL | Qt::Key_F2)},
          {"&Charger N...", K(Qt::Key_F2)},
          {"&Enregistrer N...", K(Qt::Key_F3)},
          {"", K()},
          {"&Quitter", K(Qt::CTRL | Qt::Key_Q)}}},
        {"EditMenu",
         "&Editeur",
         {{QStringLiteral("&Test de pseudo-primalité forte"), K()},
          {"Editer &N", K(Qt::Key_F5)},
          {"", K()},
          {QStringLiteral("&Effacer l'éditeur"), K(Qt::SHIFT | Qt::Key_Delete)},
          {QStringLiteral("Effacer la &sélection"), K(Qt::CTRL | Qt::Key_Delete)},
          {QStringLiteral("En&registrer l'éditeur"), K()},
          {"", K()},
          {QStringLiteral("&Imprimer l'éditeur"), K(Qt::CTRL | Qt::Key_I)}}},
        {"BaseItem",
         QStringLiteral("&Test de pseudo-primalité forte"),
         {{"  5  bases    ", K(Qt::CTRL | Qt::Key_F5)},
          {"10  bases", K(Qt::CTRL | Qt::Key_F6)},
          {"20  bases", K(Qt::CTRL | Qt::Key_F7)},
          {"50  bases", K(Qt::CTRL | Qt::Key_F8)}}},
        {"FactorMenu",
         "Fa&ctorisation",
         {{QStringLiteral("&Rho-méthode de Pollard "), K(Qt::Key_F10)},
          {"&Crible quadratique", K(Qt::Key_F11)},
          {QStringLiteral("Crible quadratique &multipolynôme"), K(Qt::Key_F12)},
          {"", K()},
          {QStringLiteral("Factorisation &complète"), K(Qt::Key_F9)}}},
        {"HelpMenu",
         "&Aide",
         {{"&Sommaire de l'aide", K(Qt::CTRL | Qt::Key_F1)},
          {"&Mode d'emploi", K(Qt::SHIFT | Qt::Key_F1)},
          {"&Utiliser l'aide", K()},
          {"", K()},
          {"&A propos...", K()}}},
        // The pop-up items show F10, F11, F12 and F9, which the main menu's
        // items own.
        {"PopupMenu",
         "",
         {{QStringLiteral("Copier la sélection dans N"), K()},
          {"", K()},
          {QStringLiteral("Rho-méthode de Pollard\tF10"), K()},
          {"Crible quadratique\tF11", K()},
          {QStringLiteral("Crible quadratique multipolynôme\tF12"), K()},
          {QStringLiteral("Factorisation complète\tF9"), K()}}},
    };
    for (const TMenuCase& Menu : Menus) {
        auto* Found = Form.findChild<QMenu*>(Menu.Name);
        ASSERT_NE(Found, nullptr) << Menu.Name;
        EXPECT_EQ(Found->title(), Menu.Title) << Menu.Name;
        const QList<QAction*> Actions = Found->actions();
        // Fatal, because the loop below indexes the actions by the expected entries.
        ASSERT_EQ(Actions.size(), static_cast<qsizetype>(Menu.Items.size())) << Menu.Name;
        for (size_t I = 0; I < Menu.Items.size(); ++I) {
            EXPECT_EQ(Actions[I]->text(), Menu.Items[I].Caption) << Menu.Name << " " << I;
            EXPECT_EQ(Actions[I]->isSeparator(), Menu.Items[I].Caption.isEmpty())
                << Menu.Name << " " << I;
            // For the pop-up entries the expected shortcut is empty: their key is just text after
            // a tab. Qt treats a key held by two active actions as ambiguous and triggers neither,
            // so a real shortcut here would disable F10 in the main menu too.
            EXPECT_EQ(Actions[I]->shortcut(), Menu.Items[I].Shortcut) << Menu.Name << " " << I;
        }
    }
    // The four base counts are radio items.
    for (const char* Name : {"B5Item", "B10Item", "B20Item", "B50Item"}) {
        ASSERT_NE(Action(Name)->actionGroup(), nullptr) << Name;
        // An exclusive group is what unchecks the former base count when another is chosen.
        EXPECT_TRUE(Action(Name)->actionGroup()->isExclusive()) << Name;
    }

    // The tool bar from left to right, each button with its hint.
    const std::pair<const char*, QString> Buttons[] = {
        {"ExitBtn", "Quitter KVT"},
        {"ClearMemoBtn", QStringLiteral("Effacer l'éditeur")},
        {"SaveMemoBtn", QStringLiteral("Enregistrer l'éditeur")},
        {"CopyNBtn", QStringLiteral("Copier la sélection dans N")},
        {"RandBtn", QStringLiteral("Génération aléatoire de N")},
        {"RhoBtn", QStringLiteral("Factorisation (Rho-méthode)")},
        {"QSBtn", "Factorisation (Crible quadratique)"},
        {"UseKVTBtn", "Mode d'emploi de KVT"},
        {"IndexBtn", "Sommaire de l'aide"},
    };
    // One less than the leftmost possible position, so the first button may start at 0; after that
    // each button must lie to the right of the one before.
    int Left = -1;
    for (const auto& [Name, Hint] : Buttons) {
        QToolButton* Found = Button(Name);
        ASSERT_NE(Found, nullptr);
        EXPECT_EQ(Found->toolTip(), Hint) << Name;
        EXPECT_EQ(Found->size(), QSize(25, 25)) << Name;
        EXPECT_TRUE(Found->autoRaise()) << Name;
        EXPECT_GT(Found->x(), Left) << Name;
        Left = Found->x();
    }
}

TEST_F(MainFormTest, ClosesOnlyWhileEnabled) {
    int Closed = 0;
    // Counts the signal, so that a refused close can be told from one that took effect.
    QObject::connect(&Form, &TMainForm::Closed, [&Closed] { ++Closed; });
    // Disabled, as during a factorisation: the close request is refused.
    Form.setEnabled(false);
    // close() returns false when the window refuses the request; the signal must then stay silent,
    // or whoever listens would treat the window as gone.
    EXPECT_FALSE(Form.close());
    EXPECT_TRUE(Form.isVisible());
    EXPECT_EQ(Closed, 0);

    Form.setEnabled(true);
    // The exit command goes through the same closing path, and the signal comes once.
    Action("ExitItem")->trigger();
    EXPECT_FALSE(Form.isVisible());
    EXPECT_EQ(Closed, 1);
}
