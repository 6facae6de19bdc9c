// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces the engine windows are made of, in the look of the classic
// dialogs: the fonts, the group boxes, the captions, the figures white on
// their display field, the durations.
#pragma once

#include <QFont>
#include <QString>

class QGroupBox;
class QLabel;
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
