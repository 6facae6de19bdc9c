/*
 * Gives dialogs a common look and takes a row of three buttons through the stages of a run.
 * TButtonRow only points to buttons made elsewhere; its Show methods place, enable, caption and
 * focus them. Attach must come first, while the buttons stand at their designed places, because
 * the other methods rely on the pointers and lefts it records.
 */
#include "classicdialog.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>

QFont PixelFont(const QString& Family, int Pixels, bool Bold) {
    QFont Font(Family);
    Font.setPixelSize(Pixels);
    Font.setBold(Bold);
    return Font;
}

QPalette ClassicFace(QPalette Palette) {
    Palette.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    Palette.setColor(QPalette::Button, QColor(0xc0, 0xc0, 0xc0));
    for (QPalette::ColorRole Role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        // Only the disabled group changes here; the colours of active and inactive text stay as
        // the caller had them.
        Palette.setColor(QPalette::Disabled, Role, QColor(0x80, 0x80, 0x80));
    }
    return Palette;
}

bool IsAltF4(const QKeyEvent* Event) {
    return Event->key() == Qt::Key_F4 && Event->modifiers() == Qt::AltModifier;
}

void SetButtonKind(QPushButton* Button, TButtonKind Kind) {
    QString Caption;
    QStyle::StandardPixmap Glyph = QStyle::SP_DialogOkButton;
    switch (Kind) {
        case TButtonKind::OK:
            Caption = QStringLiteral("OK");
            Glyph = QStyle::SP_DialogOkButton;
            break;
        case TButtonKind::Cancel:
            Caption = QStringLiteral("Annuler");
            Glyph = QStyle::SP_DialogCancelButton;
            break;
        case TButtonKind::Abort:
            Caption = QStringLiteral("Abandon");
            Glyph = QStyle::SP_BrowserStop;
            break;
        case TButtonKind::Help:
            Caption = QStringLiteral("&Aide");
            Glyph = QStyle::SP_DialogHelpButton;
            break;
    }
    Button->setText(Caption);
    Button->setIcon(Button->style()->standardIcon(Glyph));
}

void TButtonRow::Attach(QPushButton* OK, QPushButton* Cancel, QPushButton* Help) {
    OKBtn = OK;
    CancelBtn = Cancel;
    HelpBtn = Help;
    OKLeft = OK->x();
    CancelLeft = Cancel->x();
}

void TButtonRow::SetCancelKind(TButtonKind Kind) {
    CancelKind = Kind;
    SetButtonKind(CancelBtn, Kind);
}

void TButtonRow::ShowStart() {
    // Undoes the move made by ShowEnd, so that a new run starts with OK back in its own place.
    OKBtn->move(OKLeft, OKBtn->y());
    OKBtn->setEnabled(true);
    OKBtn->show();
    CancelBtn->move(CancelLeft, CancelBtn->y());
    SetCancelKind(TButtonKind::Cancel);
    CancelBtn->setEnabled(true);
    CancelBtn->show();
    HelpBtn->setEnabled(true);
    HelpBtn->show();
    OKBtn->setDefault(true);
    OKBtn->setFocus();
}

void TButtonRow::ShowRun() {
    OKBtn->hide();
    // Hiding alone would still let a call of click() through; a disabled button ignores it.
    OKBtn->setEnabled(false);
    CancelBtn->move(CancelLeft, CancelBtn->y());
    SetCancelKind(TButtonKind::Abort);
    CancelBtn->setEnabled(true);
    CancelBtn->show();
    HelpBtn->hide();
    HelpBtn->setEnabled(false);
    // Hiding a button that has the focus makes the toolkit pass it on, so the focus is set last.
    CancelBtn->setFocus();
}

void TButtonRow::ShowEnd() {
    // Cancel makes room for OK, which moves to its left edge. Help is not touched here: it is
    // ShowRun that has hidden it.
    CancelBtn->hide();
    CancelBtn->setEnabled(false);
    OKBtn->move(CancelLeft, OKBtn->y());
    OKBtn->setEnabled(true);
    OKBtn->show();
    OKBtn->setDefault(true);
    OKBtn->setFocus();
}
