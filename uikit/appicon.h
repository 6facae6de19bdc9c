// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own icon, for the title bars and task bars of its windows:
// the pictures that the build renders from kvt50.svg, one for each size
// that the desktop's icon theme also receives.
#pragma once

#include <QIcon>

QIcon ApplicationIcon();
