#include "app/commandline.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>

#include "app/programfiles.h"
#include "run/kvtversion.h"
#include "uikit/helpviewer.h"

namespace {

bool HasArgument(int Argc, char** Argv, const char* Argument) {
    for (int I = 1; I < Argc; ++I) {
        if (std::strcmp(Argv[I], Argument) == 0) {
            return true;
        }
    }
    return false;
}

// A file of the program, with a word when it is not there yet.
QString Described(const QString& Path, const char* Missing) {
    return QFileInfo::exists(Path) ? Path : Path + QString::fromUtf8(Missing);
}

void PrintUsage(int Argc, char** Argv) {
    QCoreApplication Core(Argc, Argv);
    SetProgramIdentity();
    const QFileInfo Program(QCoreApplication::applicationFilePath());
    const TLogFile Log = LogFileForProgram(Program.absoluteFilePath(),
                                           KeepsFilesBesideItself(Program.absoluteFilePath()));
    const QString Help = HelpFileForProgram(Program.absoluteFilePath());
    const QString Text =
        QString::fromUtf8(
            "Usage : KVT [--help | --version]\n"
            "KVT 50 factorise dans ses fenêtres les entiers d'au plus 50 chiffres\n"
            "décimaux, par la rho-méthode de Pollard ou par le crible quadratique.\n"
            "Pour factoriser sans fenêtre : kvt-batch --help.\n"
            "\n"
            "Options :\n"
            "  --help         affiche cette aide\n"
            "  --version      affiche le nom et la version du programme\n"
            "\n"
            "Environnement :\n"
            "  KVT_THREADS    nombre de fils d'exécution du crible quadratique, de 1\n"
            "                 à 1024 (par défaut, un par processeur disponible)\n"
            "\n"
            "Fichiers :\n"
            "  aide           %1\n"
            "  journal        %2\n")
            .arg(Described(Help, " (introuvable)"), Described(Log.FileName, " (pas encore écrit)"));
    std::fputs(Text.toUtf8().constData(), stdout);
}

}  // namespace

std::optional<int> AnswerCommandLine(int Argc, char** Argv) {
    if (HasArgument(Argc, Argv, "--help")) {
        PrintUsage(Argc, Argv);
        return 0;
    }
    if (HasArgument(Argc, Argv, "--version")) {
        std::printf("KVT (%s) %s\n", KvtProductName, KvtVersion);
        return 0;
    }
    return std::nullopt;
}

void SetProgramIdentity() {
    QCoreApplication::setApplicationName(QString::fromLatin1(KvtPackageName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(KvtVersion));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(KvtAppId));
}
