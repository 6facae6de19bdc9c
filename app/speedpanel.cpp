// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/speedpanel.h"

#include <qdrawutil.h>
#include <QPainter>
#include <QToolButton>

#include "uikit/toolicons.h"

// Lays out tool buttons by hand, without a layout: AddButton puts each one at FNextLeft and then
// advances it, so call order is left-to-right order.
TSpeedPanel::TSpeedPanel(QWidget* Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("SpeedPanel"));
    setFixedHeight(PanelHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QToolButton* TSpeedPanel::AddButton(const char* Name, const char* IconName, const QString& Hint) {
    auto* Button = new QToolButton(this);
    Button->setObjectName(QString::fromLatin1(Name));
    Button->setAutoRaise(true);
    // A click leaves the keyboard focus where it was.
    Button->setFocusPolicy(Qt::NoFocus);
    Button->setToolTip(Hint);
    // The left edges run 2, 27, 52 and so on.
    Button->setGeometry(FNextLeft, 0, ButtonSize, ButtonSize);
    Button->setIconSize(QSize(ButtonSize - 7, ButtonSize - 7));
    Button->setIcon(ToolIcon(IconName));
    FNextLeft += ButtonSize;
    return Button;
}

void TSpeedPanel::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    const QRect Outer = rect();
    // Lowered outer bevel, then a raised one just inside it.
    qDrawShadePanel(&Painter, Outer, palette(), true, 1);
    // Inset by one pixel, the line width of the outer bevel, so neither overdraws the other.
    qDrawShadePanel(&Painter, Outer.adjusted(1, 1, -1, -1), palette(), false, 1);
}
