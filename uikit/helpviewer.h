// SPDX-License-Identifier: GPL-3.0-or-later
// The program's help: a French help document beside the program, under
// the program's base name, shown in a help viewer window at the topic of a
// context number (10 contents, 20 user guide, 1000..5000 the menus, 10000
// the entry dialog, 20000/21000 the file dialogs, 30000 the rho window,
// 31000 the quadratic sieve window).
#pragma once

#include <QString>

class QWidget;

// The help document that belongs to a program file: same folder, same base
// name, the help document's extension; when there is none, the document
// installed with the program (KVT_INSTALLED_HELP_FROM_BINDIR, relative to
// the program's folder), if it exists.
QString HelpFileForProgram(const QString& ProgramPath);

// Where the help viewer looks for the document.
void SetHelpFile(const QString& Path);
QString HelpFile();

// Opens (or raises) the help viewer at the topic of Context. A missing or
// unreadable help document is reported in French in a message box.
void ShowHelpContext(int Context, QWidget* Parent = nullptr);

// Opens the help viewer at its topic on how to use the help.
void ShowHelpOnHelp(QWidget* Parent = nullptr);
