// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/getndlg.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <string>

#include "app/decimaldigit.h"
#include "app/userdialogs.h"
#include "run/factorizationrun.h"
#include "uikit/fonts.h"
#include "uikit/windowplacement.h"

namespace {

constexpr int ClientWidth = 580;
constexpr int ClientHeight = 93;
constexpr qsizetype MaxEntryLength = 255;

int CountDigits(QStringView Text) {
    return static_cast<int>(std::count_if(Text.begin(), Text.end(), IsDecimalDigit));
}

// An edit of the field: the text it kept in front and behind, and what it
// put in between.
struct TEdit {
    QStringView Before;
    QStringView Inserted;
    QStringView After;
};

// How an edit turned Old into New, the cursor standing just after what it
// put in: behind is the text after the cursor (typing and pasting leave it
// as it was; for other edits, the longest common end), in front the
// longest common beginning before that.
TEdit SplitEdit(const QString& Old, const QString& New, int Cursor) {
    Cursor = std::clamp(Cursor, 0, static_cast<int>(New.size()));
    qsizetype Tail = New.size() - Cursor;
    if (!Old.endsWith(QStringView(New).mid(Cursor))) {
        Tail = 0;
        while (Tail < Old.size() && Tail < New.size() &&
               Old.at(Old.size() - 1 - Tail) == New.at(New.size() - 1 - Tail)) {
            ++Tail;
        }
    }
    qsizetype Head = 0;
    while (Head < Old.size() - Tail && Head < New.size() - Tail && Old.at(Head) == New.at(Head)) {
        ++Head;
    }
    const QStringView Text(New);
    return {Text.left(Head), Text.mid(Head, New.size() - Tail - Head), Text.right(Tail)};
}

// The spaces and digits of Inserted, at most Room digits and Length
// characters; when a digit does not fit, the text is cut right after the
// last digit that does.
QString FitPutIn(QStringView Inserted, int Room, qsizetype Length) {
    QString Put;
    qsizetype LastDigitEnd = 0;
    for (QChar C : Inserted) {
        if (Put.size() >= Length) {
            break;
        }
        if (IsDecimalDigit(C)) {
            if (Room <= 0) {
                Put.truncate(LastDigitEnd);
                break;
            }
            --Room;
            Put += C;
            LastDigitEnd = Put.size();
        } else if (C == QLatin1Char(' ')) {
            Put += C;
        }
    }
    return Put;
}

}  // namespace

TNEdit::TNEdit(QWidget* Parent) : QLineEdit(Parent) {}

int TNEdit::DigitCount() const {
    return CountDigits(text());
}

int TNEdit::SelectedDigitCount() const {
    return CountDigits(selectedText());
}

void TNEdit::keyPressEvent(QKeyEvent* Event) {
    const QString Typed = Event->text();
    // Control characters (backspace, Enter, the clipboard keys, and DEL,
    // which the Delete key types here) pass.
    if (!Typed.isEmpty() && Typed.at(0).unicode() >= 32 && Typed.at(0).unicode() != 0x7F &&
        !(Event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        const QChar C = Typed.at(0);
        // A typed key replaces the selection: the digits selected are not kept.
        const bool Refused =
            (C != QLatin1Char(' ') && !IsDecimalDigit(C)) ||
            (IsDecimalDigit(C) && DigitCount() - SelectedDigitCount() >= MaxFactorDigits);
        if (Refused) {
            UserDialogs().Beep();
            Event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(Event);
}

TGetNDlg::TGetNDlg(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("GetNDlg"));
    setWindowTitle(QStringLiteral("Saisie de N"));
    setFont(SansSerifFont(11, true));
    setFixedSize(ClientWidth, ClientHeight);
    // Modal to the main window alone: the help window stays usable.
    setWindowModality(Qt::WindowModal);

    FBevel = new QFrame(this);
    FBevel->setObjectName(QStringLiteral("Bevel"));
    FBevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    FBevel->setGeometry(8, 8, 564, 41);

    FNEdit = new TNEdit(this);
    FNEdit->setObjectName(QStringLiteral("NEdit"));
    QFont EditFont = CourierNewFont(13);
    EditFont.setCapitalization(QFont::AllUppercase);
    FNEdit->setFont(EditFont);
    FNEdit->setGeometry(16, 16, 548, 24);
    FNEdit->setText(
        QStringLiteral("00 000 000 000 000 000 000 000 000 000 000 000 000 000 000 000 000"));
    connect(FNEdit, &QLineEdit::textChanged, this, &TGetNDlg::NEditChange);

    FOKBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"),
                             this);
    FOKBtn->setObjectName(QStringLiteral("OKBtn"));
    FOKBtn->setDefault(true);
    FOKBtn->setAutoDefault(true);
    connect(FOKBtn, &QPushButton::clicked, this, &QDialog::accept);

    FCancelBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                 QStringLiteral("Annuler"), this);
    FCancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    FCancelBtn->setAutoDefault(false);
    connect(FCancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    FHelpBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogHelpButton),
                               QStringLiteral("&Aide"), this);
    FHelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    FHelpBtn->setAutoDefault(false);
    connect(FHelpBtn, &QPushButton::clicked, this, &TGetNDlg::HelpBtnClick);

    // Three buttons of 75 by 25 pixels, right-aligned under the bevel.
    constexpr int ButtonWidth = 75;
    constexpr int ButtonHeight = 25;
    constexpr int Gap = 6;
    const int Top = 8 + 41 + 10;
    int Left = 8 + 564 - 3 * ButtonWidth - 2 * Gap;
    for (QPushButton* Button : {FOKBtn, FCancelBtn, FHelpBtn}) {
        Button->setGeometry(Left, Top, ButtonWidth, ButtonHeight);
        Left += ButtonWidth + Gap;
    }
    setTabOrder(FNEdit, FOKBtn);
    setTabOrder(FOKBtn, FCancelBtn);
    setTabOrder(FCancelBtn, FHelpBtn);
}

QString TGetNDlg::CleanEntry(const QString& Text) {
    QString Result;
    int Digits = 0;
    for (QChar C : Text.left(MaxEntryLength)) {
        if (IsDecimalDigit(C)) {
            Result += C;
            if (++Digits == MaxFactorDigits) {
                break;
            }
        } else if (C == QLatin1Char(' ') && !Result.isEmpty()) {
            Result += C;
        }
    }
    return Result;
}

TGetNDlg::TEntry TGetNDlg::CleanEdit(const QString& Old, const QString& New, int Cursor) {
    const TEdit Edit = SplitEdit(Old, New, Cursor);
    const QString Put = FitPutIn(
        Edit.Inserted, MaxFactorDigits - CountDigits(Edit.Before) - CountDigits(Edit.After),
        MaxEntryLength - Edit.Before.size() - Edit.After.size());
    const QString Joined = Edit.Before.toString() + Put + Edit.After.toString();
    TEntry Result{CleanEntry(Joined), 0};
    // The kept text is clean already: what the rules still take off are
    // the spaces in front.
    const qsizetype Dropped = Joined.size() - Result.Text.size();
    Result.Cursor = static_cast<int>(
        std::clamp<qsizetype>(Edit.Before.size() + Put.size() - Dropped, 0, Result.Text.size()));
    return Result;
}

bool TGetNDlg::Execute(const TNumber* Current, PNumber Result) {
    std::string Text;
    NumToStr(Current, 3, Text);
    FNEdit->setText(QString::fromStdString(Text));
    if (UserDialogs().ExecModal(*this) != QDialog::Accepted) {
        return false;
    }
    NumFromStr(FNEdit->text().toStdString(), Result);
    return true;
}

void TGetNDlg::NEditChange() {
    const QString Text = FNEdit->text();
    if (Text == FCleanText) {
        return;  // the text put back below
    }
    const TEntry Entry = CleanEdit(FCleanText, Text, FNEdit->cursorPosition());
    FCleanText = Entry.Text;
    if (Entry.Text != Text) {
        FNEdit->setText(Entry.Text);
        FNEdit->setCursorPosition(Entry.Cursor);
    }
}

void TGetNDlg::HelpBtnClick() {
    UserDialogs().Help(this, HelpContext);
}

void TGetNDlg::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    // Centred on the screen, not on the main window.
    CentreOnScreen(this);
    // On activation the field takes the focus and selects its whole text.
    FNEdit->setFocus(Qt::ActiveWindowFocusReason);
    FNEdit->selectAll();
}

void TGetNDlg::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_F1 && Event->modifiers() == Qt::NoModifier) {
        HelpBtnClick();
        return;
    }
    QDialog::keyPressEvent(Event);
}
