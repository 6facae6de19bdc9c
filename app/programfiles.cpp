#include "app/programfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

bool IsWritableFolder(const QString& Folder) {
    const QFileInfo Info(Folder);
    return Info.isDir() && Info.isWritable();
}

TLogFile LogFileForProgram(const QString& ProgramPath, bool ProgramFolderWritable) {
    const QFileInfo Program(ProgramPath);
    const QString Name = Program.completeBaseName() + QStringLiteral(".LOG");
    if (ProgramFolderWritable) {
        return {Program.absolutePath() + QLatin1Char('/') + Name, false};
    }
    const QString Data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return {Data + QLatin1Char('/') + Name, true};
}

QString LogFileShownName(const TLogFile& Log) {
    return Log.InDataFolder ? QDir::toNativeSeparators(Log.FileName)
                            : QFileInfo(Log.FileName).fileName();
}

QString NFileStartFolder(bool ProgramFolderWritable) {
    if (ProgramFolderWritable) {
        return {};
    }
    const QString Documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(Documents).isDir() ? Documents : QDir::homePath();
}
