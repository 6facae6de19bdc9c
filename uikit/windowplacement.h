// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program's windows appear.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Puts the window, frame included, in the middle of its screen (the
// primary screen while it has none yet).
void CentreOnScreen(QWidget* Window);

// Cuts the window's size so that it fits, frame included, on its screen.
void FitOnScreen(QWidget* Window);

// Where a window goes beside the window that asked for it (the frame
// Asker) on the screen area Screen: the frame it gets. Size is the frame
// the window would have, Least the smallest one whose content still reads.
// Beside the asker, level with its top (or its left edge), on the first
// side with room for the whole of Size (right, left, below, above), else
// on the side with the most room for at least Least, cut to that room;
// where no side has room even for Least, at Size in the place that covers
// the least of the asker, keeping its top (title bar, menus) clear where
// it can.
QRect PlaceBeside(const QSize& Size, const QSize& Least, const QRect& Asker, const QRect& Screen);
