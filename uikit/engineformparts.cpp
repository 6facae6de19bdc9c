// SPDX-License-Identifier: GPL-3.0-or-later
#include "uikit/engineformparts.h"

#include <QGroupBox>
#include <QLabel>

#include "uikit/classicdialog.h"

// Builds the fonts, group boxes and labels of the engine windows, at places given in pixels from
// the parent's top left corner. Each widget is created as a child of Parent, which owns it and
// deletes it, so a caller keeps a plain pointer and need not free it.
QFont EngineCaptionFont() {
    return PixelFont(QStringLiteral("Arial"), 11, true);
}

QFont EngineFigureFont(bool Bold) {
    return PixelFont(QStringLiteral("Arial"), 13, Bold);
}

QGroupBox* MakeGroupBox(QWidget* Parent, const QString& Title, int Left, int Top, int Width,
                        int Height) {
    auto* Box = new QGroupBox(Title, Parent);
    Box->setGeometry(Left, Top, Width, Height);
    return Box;
}

QLabel* MakeCaptionLabel(QWidget* Parent, const QString& Text, int Left, int Top, int Width) {
    auto* Label = new QLabel(Text, Parent);
    Label->setGeometry(Left, Top, Width, 16);
    return Label;
}

QLabel* MakeTimeLabel(QWidget* Parent) {
    auto* Label = new QLabel(QStringLiteral("..."), Parent);
    // The place is fixed, so a parent has room for one such label: a second would lie exactly over
    // the first.
    Label->setGeometry(10, 19, 50, 18);
    Label->setFont(EngineFigureFont(false));
    return Label;
}

QLabel* MakeFigureLabel(QWidget* Parent, const QString& Text, int Left, int Top, int Width) {
    auto* Label = new QLabel(Text, Parent);
    Label->setGeometry(Left, Top, Width, 18);
    Label->setFont(EngineFigureFont(false));
    ShowAsFigure(Label, Qt::white);
    return Label;
}
