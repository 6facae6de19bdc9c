// SPDX-License-Identifier: GPL-3.0-or-later
// The look shared by the engine windows: pixel-sized fonts, the classic
// grey dialog face, the OK / Cancel / Abort / Help buttons with their
// captions and glyphs, and the Alt+F4 key they refuse.
#pragma once

#include <QFont>
#include <QPalette>
#include <QString>

class QKeyEvent;
class QLabel;
class QPushButton;

// A font of the given family whose size is in pixels, as the windows were
// designed, drawn crisp like the bitmap fonts of the classic dialogs:
// every pixel of a letter has the text's own colour. Smoothed at 11 to 13
// pixels, the strokes are mostly edge pixels blended with the face, and a
// grey caption comes out about a third lighter than its colour.
QFont PixelFont(const QString& Family, int Pixels, bool Bold);

// Palette on the classic dialog face (light grey window and buttons), its
// texts black (11.5:1), the disabled ones a grey that still reads on that
// face (4.9:1) and stays apart from the black of the enabled ones.
QPalette ClassicFace(QPalette Palette);

// A box that only shows: disabled, since it takes no input, yet drawn with
// the colours of an enabled one, so that its caption and contents read as
// well as the rest of the window.
void ShowAsDisplay(QWidget* Box);

// A figure in the given colour (white, yellow) on a dark display field, on
// which those colours read (16:1 and 15:1), whether its box is enabled or
// not.
void ShowAsFigure(QLabel* Label, const QColor& Colour);

// True for Alt+F4 with no other modifier.
bool IsAltF4(const QKeyEvent* Event);

enum class TButtonKind { OK, Cancel, Abort, Help };

// Gives the button the caption and the glyph of its kind.
void SetButtonKind(QPushButton* Button, TButtonKind Kind);
