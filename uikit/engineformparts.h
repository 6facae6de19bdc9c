// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces the engine windows are made of, in the look of the classic
// dialogs: the fonts, the group boxes, the captions, the figures white on
// their display field, the durations, and the sieves' factor base size box
// ("Evaluation automatique" or a value typed in) with its handlers.
#pragma once

#include <QFont>
#include <QString>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

// Delphi-era dialogs: a bold 11-pixel sans serif for the captions, the
// figures in a 13-pixel Arial.
QFont EngineCaptionFont();
QFont EngineFigureFont(bool Bold);

QGroupBox* MakeGroupBox(QWidget* Parent, const QString& Title, int Left, int Top, int Width,
                        int Height);
QLabel* MakeCaptionLabel(QWidget* Parent, const QString& Text, int Left, int Top, int Width);
// A duration, "..." until the phase has one, black on the face of its box.
QLabel* MakeTimeLabel(QWidget* Parent);
// A figure of the engine, white on its display field.
QLabel* MakeFigureLabel(QWidget* Parent, const QString& Text, int Left, int Top, int Width);

// "&Dimension de la base de factorisation": the box checked for the
// automatic size, or a size of at most 4 characters typed in "Valeur".
// The window calls the handlers (the check box's click, the edit losing the
// focus, a double click on the edit) and reads Size.
class TBaseSizeBox {
public:
    // The box at Left, Top in Parent, Width wide and 44 high.
    TBaseSizeBox(QWidget* Parent, int Left, int Top, int Width);

    // The size asked for: 0 (automatic) or the edit's value, a signed
    // decimal integer kept in 16 bits ("-5" asks for 65531, which the run
    // brings to its upper bound); an empty or invalid text is 0 and the
    // edit shows "0".
    uint16_t Size() const { return FSize; }
    // The size the run settled, in place of the one asked for.
    void SetSize(uint16_t Size) { FSize = Size; }

    // Checked: "0", the size 0, the value hidden; unchecked: the edit's
    // value taken, the value shown.
    void CheckBoxClick();
    void EditExit();
    // The edit shows Last (the size of the last run that reached its end);
    // the size changes only when the edit is left.
    void EditDblClick(uint16_t Last);
    // Every run starts with the automatic size.
    void StartAutomatic();
    void Enable(bool Value);

    QGroupBox* Box;
    QCheckBox* CheckBox;
    QLabel* Label;
    QLineEdit* Edit;

private:
    uint16_t FSize = 0;
};
