// SPDX-License-Identifier: GPL-3.0-or-later
// The fonts of the program's windows. "Courier New" is used where it is
// installed, its metric twin "Liberation Mono" otherwise.
#pragma once

#include <QFont>
#include <QString>

QString CourierNewFamily();
// "Courier New" of PixelSize pixels.
QFont CourierNewFont(int PixelSize, bool Bold = false);
// The dialogs' "MS Sans Serif" (or the nearest sans serif) of PixelSize pixels.
QFont SansSerifFont(int PixelSize, bool Bold = false);
