// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/programfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// A path that does not exist, or that names a plain file, gives false, so callers need no separate
// test for existence.
bool IsWritableFolder(const QString& Folder) {
    const QFileInfo Info(Folder);
    return Info.isDir() && Info.isWritable();
}

bool IsInstalledProgram(const QString& ProgramPath) {
    // The same place where the help viewer finds an installed program's
    // help; a build folder has its help beside the program instead.
    const QString Help = QFileInfo(ProgramPath).absolutePath() + QLatin1Char('/') +
                         QStringLiteral(KVT_INSTALLED_HELP_FROM_BINDIR);
    // cleanPath folds any ".." in the joined path as text, without asking the file system. A
    // folder of that name does not count, since isFile must hold.
    return QFileInfo(QDir::cleanPath(Help)).isFile();
}

bool KeepsFilesBesideItself(const QString& ProgramPath) {
    return !IsInstalledProgram(ProgramPath) &&
           IsWritableFolder(QFileInfo(ProgramPath).absolutePath());
}

TLogFile LogFileForProgram(const QString& ProgramPath, bool BesideProgram) {
    const QFileInfo Program(ProgramPath);
    // completeBaseName drops just the last extension: "kvt.2.exe" gives "kvt.2.LOG", and "kvt"
    // gives "kvt.LOG".
    const QString Name = Program.completeBaseName() + QStringLiteral(".LOG");
    if (BesideProgram) {
        return {Program.absolutePath() + QLatin1Char('/') + Name, false};
    }
    const QString Data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return {Data + QLatin1Char('/') + Name, true};
}

QString LogFileShownName(const TLogFile& Log) {
    return Log.InDataFolder ? QDir::toNativeSeparators(Log.FileName)
                            : QFileInfo(Log.FileName).fileName();
}

QString NFileStartFolder(bool BesideProgram) {
    if (BesideProgram) {
        return {};
    }
    const QString Documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The system may name a documents folder that was never created, or give none at all; isDir is
    // false for both.
    return QFileInfo(Documents).isDir() ? Documents : QDir::homePath();
}
