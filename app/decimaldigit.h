// SPDX-License-Identifier: GPL-3.0-or-later
// The digits "0" to "9" that a number typed or selected by the user is made
// of (QChar::isDigit would also take the digits of other scripts, which no
// number of the program holds).
#pragma once

#include <QChar>

inline bool IsDecimalDigit(QChar C) {
    return C >= QLatin1Char('0') && C <= QLatin1Char('9');
}
