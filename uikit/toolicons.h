// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the main window's tool buttons, each with its disabled look.
#pragma once

#include <QIcon>

// Name is one of: "exit", "clearmemo", "savememo", "copyn", "rand", "rho",
// "qs", "usekvt", "index".
QIcon ToolIcon(const char* Name);
