// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program keeps the files that it writes. A program run from its
// build folder or from a folder of its own that the user can write keeps its
// log beside itself, under its own name; an installed program (in the bin/
// folder of a tree whose data folder holds its help), and any program whose
// folder the user cannot write, keeps it in the user's data folder and opens
// the N file dialogs in the user's documents folder.
#pragma once

#include <QString>

// True when Folder is a folder in which the user can create files.
bool IsWritableFolder(const QString& Folder);

// True when the program at ProgramPath is an installed one: the folder of
// installed data beside its bin/ folder holds the help document.
bool IsInstalledProgram(const QString& ProgramPath);

// True when the program at ProgramPath keeps its files beside itself: it is
// not installed and its folder is writable.
bool KeepsFilesBesideItself(const QString& ProgramPath);

struct TLogFile {
    QString FileName;           // full path
    bool InDataFolder = false;  // the user's data folder, created by the first save
};

// The log file of the program at ProgramPath: the program's path with the
// extension ".LOG" when it keeps its files beside itself, else a file of
// the same name in the user's data folder.
TLogFile LogFileForProgram(const QString& ProgramPath, bool BesideProgram);

// The name that the confirmation of a save gives the log file: the file's
// own name beside the program, its full path in the data folder, where the
// user would not look for it.
QString LogFileShownName(const TLogFile& Log);

// Where the N file dialogs first open: the toolkit's default (the current
// folder; an empty name) when the program keeps its files beside itself,
// else the user's documents folder, or the home folder when there is none.
QString NFileStartFolder(bool BesideProgram);
