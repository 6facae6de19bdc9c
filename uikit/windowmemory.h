// SPDX-License-Identifier: GPL-3.0-or-later
// What the program keeps of its windows between two runs: the size and
// place the user gave them, in a small settings file of the user's
// configuration folder. Each window is kept under its object name.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

class QWidget;

// The settings file: KVT.conf in the program's folder of the user's
// configuration folder (~/.config/kvt50/KVT.conf; $XDG_CONFIG_HOME
// stands for ~/.config when set).
QString WindowMemoryFile();

// Keeps the window's place (its frame), size and maximised state; a
// maximised window keeps the place and size it comes back to.
void KeepGeometry(const QWidget& Window);
// Gives a window not yet shown what KeepGeometry kept of it, put back
// onto the screens as PlaceOnScreens says. False when nothing was kept or
// it cannot be read: the window is left as it was.
bool RestoreKeptGeometry(QWidget& Window);

// For a window placed anew each time it opens: its size alone.
void KeepSize(const QWidget& Window, const QSize& Size);
std::optional<QSize> KeptSize(const QWidget& Window);

// Where a window whose frame was kept at Frame comes back, given the
// screens' available areas (the first is the primary screen): where it
// was as long as its title bar can still be reached on a screen;
// otherwise moved, with its size, into the screen nearest to it. Its
// size is cut to the screen it ends on.
QRect PlaceOnScreens(const QRect& Frame, const QList<QRect>& Screens);
