// SPDX-License-Identifier: GPL-3.0-or-later
#include "uikit/classicdialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

// Sets up fonts, palettes and buttons for the engine windows through plain Qt properties, and
// keeps no state of its own. ClassicFace gives disabled texts their own grey, while ShowAsDisplay
// overwrites the disabled colours of one box with its active ones. That copy is made once, so the
// box needs its final palette before the call; colours changed later do not reach its disabled
// look by themselves.
QFont PixelFont(const QString& Family, int Pixels, bool Bold) {
    QFont Font(Family);
    Font.setPixelSize(Pixels);
    Font.setBold(Bold);
    // Unsmoothed letters need the full hinting, or their spacing goes
    // uneven.
    Font.setStyleStrategy(QFont::NoAntialias);
    Font.setHintingPreference(QFont::PreferFullHinting);
    return Font;
}

namespace {

const QColor FaceColour(0xc0, 0xc0, 0xc0);
const QColor DisabledTextColour(0x4a, 0x4a, 0x4a);
const QColor DisplayFieldColour(0x00, 0x00, 0x80);

}  // namespace

QPalette ClassicFace(QPalette Palette) {
    Palette.setColor(QPalette::Window, FaceColour);
    Palette.setColor(QPalette::Button, FaceColour);
    for (QPalette::ColorRole Role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        Palette.setColor(QPalette::Active, Role, Qt::black);
        Palette.setColor(QPalette::Inactive, Role, Qt::black);
        Palette.setColor(QPalette::Disabled, Role, DisabledTextColour);
    }
    return Palette;
}

void ShowAsDisplay(QWidget* Box) {
    Box->setEnabled(false);
    QPalette Palette = Box->palette();
    // Every role is copied, not only the texts, so that frames and backgrounds look enabled too.
    for (int Role = 0; Role < QPalette::NColorRoles; ++Role) {
        const auto R = static_cast<QPalette::ColorRole>(Role);
        Palette.setColor(QPalette::Disabled, R, Palette.color(QPalette::Active, R));
    }
    Box->setPalette(Palette);
}

void ShowAsFigure(QLabel* Label, const QColor& Colour) {
    QPalette Palette = Label->palette();
    // Without a group, setColor fills the active, inactive and disabled groups alike, which keeps
    // the figure's colours in a disabled box.
    Palette.setColor(QPalette::Window, DisplayFieldColour);
    Palette.setColor(QPalette::WindowText, Colour);
    Label->setPalette(Palette);
    // A label does not paint its Window colour by itself; without this the dark field would not
    // appear.
    Label->setAutoFillBackground(true);
    Label->setIndent(3);
    Label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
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
    // The picture comes from the button's own style, so it follows the style in use.
    Button->setIcon(Button->style()->standardIcon(Glyph));
}
