// The look and the button row shared by the engine windows: pixel-sized
// fonts, the classic grey dialog face, the OK / Cancel / Abort / Help
// buttons with their captions and glyphs, and the Alt+F4 key they refuse.
#pragma once

#include <QFont>
#include <QPalette>
#include <QString>

class QKeyEvent;
class QPushButton;

// A font of the given family whose size is in pixels, as the windows were
// designed.
QFont PixelFont(const QString& Family, int Pixels, bool Bold);

// Palette on the classic dialog face (light grey window and buttons), its
// disabled captions in the classic dark grey, readable on that face.
QPalette ClassicFace(QPalette Palette);

// True for Alt+F4 with no other modifier.
bool IsAltF4(const QKeyEvent* Event);

enum class TButtonKind { OK, Cancel, Abort, Help };

// Gives the button the caption and the glyph of its kind.
void SetButtonKind(QPushButton* Button, TButtonKind Kind);

// The row of OK, Cancel (Abort during a run) and Help of an engine window,
// in its three states. The lefts are the buttons' places in the design; at
// the end of a run OK takes Cancel's place.
struct TButtonRow {
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
    int OKLeft = 0;
    int CancelLeft = 0;
    // Cancel before a run, Abort during it.
    TButtonKind CancelKind = TButtonKind::Cancel;

    // Remembers the buttons and their places.
    void Attach(QPushButton* OK, QPushButton* Cancel, QPushButton* Help);
    void SetCancelKind(TButtonKind Kind);
    // Before a run: OK, Cancel and Help; OK is the default and has the focus.
    void ShowStart();
    // During a run: Abort alone, with the focus.
    void ShowRun();
    // After a run: OK alone, in Cancel's place, the default with the focus.
    void ShowEnd();
};
