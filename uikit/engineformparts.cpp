// SPDX-License-Identifier: GPL-3.0-or-later
#include "uikit/engineformparts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "uikit/classicdialog.h"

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

TBaseSizeBox::TBaseSizeBox(QWidget* Parent, int Left, int Top, int Width) {
    Box = MakeGroupBox(Parent, QStringLiteral("&Dimension de la base de factorisation"), Left, Top,
                       Width, 44);
    CheckBox = new QCheckBox(QStringLiteral("Evaluation automatique"), Box);
    CheckBox->setGeometry(10, 19, 160, 18);
    CheckBox->setChecked(true);
    Label = new QLabel(QStringLiteral("Valeur"), Box);
    Label->setGeometry(Width - 90, 20, 38, 16);
    Edit = new QLineEdit(QStringLiteral("0"), Box);
    Edit->setGeometry(Width - 50, 17, 40, 21);
    Edit->setMaxLength(4);
    Label->setBuddy(Edit);
}

void TBaseSizeBox::CheckBoxClick() {
    if (CheckBox->isChecked()) {
        Edit->setText(QStringLiteral("0"));
        FSize = 0;
        Edit->setEnabled(false);
        Edit->hide();
        Label->setEnabled(false);
        Label->hide();
    } else {
        EditExit();
        Edit->setEnabled(true);
        Edit->show();
        Label->setEnabled(true);
        Label->show();
    }
    Edit->update();
}

void TBaseSizeBox::EditExit() {
    bool Valid = false;
    const int Value = Edit->text().trimmed().toInt(&Valid, 10);
    if (Valid) {
        FSize = static_cast<uint16_t>(Value);
    } else {
        FSize = 0;
        Edit->setText(QStringLiteral("0"));
    }
}

void TBaseSizeBox::EditDblClick(uint16_t Last) {
    Edit->setText(QString::number(Last));
    Box->window()->update();
}

void TBaseSizeBox::StartAutomatic() {
    CheckBox->setChecked(true);
    CheckBoxClick();
}

void TBaseSizeBox::Enable(bool Value) {
    Box->setEnabled(Value);
    CheckBox->setEnabled(Value);
    Label->setEnabled(Value);
    Edit->setEnabled(Value);
}
