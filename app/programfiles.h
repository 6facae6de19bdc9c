// Where the program keeps the files that it writes. A program in a folder
// of its own keeps its log beside itself, under its own name; an installed
// program, whose folder the user cannot write, keeps it in the user's data
// folder and opens the N file dialogs in the user's documents folder.
#pragma once

#include <QString>

// True when Folder is a folder in which the user can create files.
bool IsWritableFolder(const QString& Folder);

struct TLogFile {
    QString FileName;           // full path
    bool InDataFolder = false;  // the user's data folder, created by the first save
};

// The log file of the program at ProgramPath: the program's path with the
// extension ".LOG" when its folder is writable, else a file of the same
// name in the user's data folder.
TLogFile LogFileForProgram(const QString& ProgramPath, bool ProgramFolderWritable);

// The name that the confirmation of a save gives the log file: the file's
// own name beside the program, its full path in the data folder, where the
// user would not look for it.
QString LogFileShownName(const TLogFile& Log);

// Where the N file dialogs first open: the toolkit's default (the current
// folder; an empty name) when the program's folder is writable, else the
// user's documents folder, or the home folder when there is none.
QString NFileStartFolder(bool ProgramFolderWritable);
