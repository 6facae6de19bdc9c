#include "app/getndlg.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <string>

#include "app/decimaldigit.h"
#include "app/userdialogs.h"
#include "run/factorizationrun.h"
#include "uikit/fonts.h"
#include "uikit/windowplacement.h"

namespace {

constexpr int ClientWidth = 580;
constexpr int ClientHeight = 93;

}  // namespace

TNEdit::TNEdit(QWidget* Parent) : QLineEdit(Parent) {}

int TNEdit::DigitCount() const {
    int Count = 0;
    for (QChar C : text()) {
        if (IsDecimalDigit(C)) {
            ++Count;
        }
    }
    return Count;
}

void TNEdit::keyPressEvent(QKeyEvent* Event) {
    const QString Typed = Event->text();
    // Control characters (backspace, Enter, the clipboard keys, and DEL,
    // which the Delete key types here) pass.
    if (!Typed.isEmpty() && Typed.at(0).unicode() >= 32 && Typed.at(0).unicode() != 0x7F &&
        !(Event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        const QChar C = Typed.at(0);
        const bool Refused = (C != QLatin1Char(' ') && !IsDecimalDigit(C)) ||
                             (IsDecimalDigit(C) && DigitCount() >= MaxFactorDigits);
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
    for (QChar C : Text.left(255)) {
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
    const QString Clean = CleanEntry(Text);
    if (Clean != Text) {
        FNEdit->setText(Clean);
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
