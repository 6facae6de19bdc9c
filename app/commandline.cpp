// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/programfiles.h"
#include "base/kvtfile.h"
#include "qs/qsengine.h"
#include "run/batchtext.h"
#include "run/fdstream.h"
#include "run/kvtversion.h"
#include "run/threadsetting.h"
#include "uikit/helpviewer.h"

namespace {

// Handles what the program says on the terminal before its windows open. AnswerCommandLine looks
// for an option that needs no window, writes the answer and hands back an exit code, or an empty
// optional when the start should go on. The Hold and Release functions go around the making of the
// application object: in between, HoldMessage gathers the toolkit's messages in a shared list, and
// a fatal one ends the process. The options are compared as whole words from argument 1 on, since
// argument 0 is the program's name.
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

std::string Usage(int Argc, char** Argv) {
    // A core application needs no display, so the help can be read on a bare terminal. It keeps a
    // reference to Argc, which is this function's own copy and outlives it.
    QCoreApplication Core(Argc, Argv);
    SetProgramIdentity();
    const QFileInfo Program(QCoreApplication::applicationFilePath());
    const TLogFile Log = LogFileForProgram(Program.absoluteFilePath(),
                                           KeepsFilesBesideItself(Program.absoluteFilePath()));
    const QString Help = HelpFileForProgram(Program.absoluteFilePath());
    // Both paths go in through a single call of arg, so a path that happens to contain "%2" is not
    // filled in a second time.
    const QString Text =
        QString::fromUtf8(
            "Usage : KVT [--help | --version]\n"
            "KVT 50 factorise dans ses fenêtres les entiers d'au plus 50 chiffres\n"
            "décimaux, par la rho-méthode de Pollard, par le crible quadratique ou par le\n"
            "crible quadratique multipolynôme, ou jusqu'à leurs facteurs premiers.\n"
            "Pour factoriser sans fenêtre : kvt-batch --help.\n"
            "\n"
            "Options :\n"
            "  --help         affiche cette aide\n"
            "  --version      affiche le nom et la version du programme\n"
            "\n"
            "Environnement :\n"
            "  KVT_THREADS    nombre de fils d'exécution des cribles quadratiques, de 1\n"
            "                 à 1024 (par défaut, un par processeur disponible) ; une\n"
            "                 autre valeur est signalée au lancement\n"
            "\n"
            "Fichiers :\n"
            "  aide           %1\n"
            "  journal        %2\n"
            "\n"
            "Code de sortie : 0 à la fermeture des fenêtres, 1 quand elles ne peuvent pas\n"
            "s'ouvrir (aucun affichage graphique), 3 quand cette aide ou la version ne\n"
            "peut pas être écrite sur la sortie standard.\n")
            .arg(Described(Help, " (introuvable)"), Described(Log.FileName, " (pas encore écrit)"));
    return Text.toStdString();
}

// Writes Text on standard output; a write that fails is said on standard
// error.
int Answer(const std::string& Text) {
    try {
        WriteAll(STDOUT_FILENO, Text.data(), Text.size(), "la sortie standard");
        return 0;
    } catch (const EInOutError& E) {
        // Standard output has just failed, so the reason goes to standard error and the caller
        // gets the exit code 3. An exception of another type is not caught here.
        const std::string Message = "KVT : impossible d'écrire sur la sortie standard : " +
                                    StreamFailureReason(E.ErrorCode(), "erreur d'écriture") + ".\n";
        std::fputs(Message.c_str(), stderr);
        return KvtOutputFailed;
    }
}

// A variable of the environment, empty when it is not set.
std::string Environment(const char* Name) {
    const char* Value = std::getenv(Name);
    // A std::string cannot be built from a null pointer. Callers therefore see a variable that is
    // unset and one that is set to nothing as the same.
    return Value != nullptr ? Value : "";
}

// Why no display could be opened, from what the environment names.
std::string WhyNoWindows() {
    // The platform module is looked at first: when it is named, the message is about it, whatever
    // DISPLAY and WAYLAND_DISPLAY hold.
    const std::string Platform = Environment("QT_QPA_PLATFORM");
    if (!Platform.empty()) {
        return "le module d'affichage " + BatchQuoted(Platform) +
               " (QT_QPA_PLATFORM) ne peut pas être chargé ou n'a pas d'affichage";
    }
    const std::string Display = Environment("DISPLAY");
    const std::string Wayland = Environment("WAYLAND_DISPLAY");
    if (Display.empty() && Wayland.empty()) {
        return "aucun affichage graphique n'est défini (ni DISPLAY ni WAYLAND_DISPLAY)";
    }
    // At least one of the two is set here, and DISPLAY wins: with DISPLAY ":0" and WAYLAND_DISPLAY
    // "wayland-0", the message names ":0".
    return "l'affichage " + BatchQuoted(Display.empty() ? Wayland : Display) + " ne répond pas";
}

// The toolkit's messages while the application object starts. A message
// handler is a plain function, so they are held in the one place it can
// reach.
std::vector<std::string> HeldMessages;
// The handler that was in place before Hold. Null stands for the toolkit's default one, and
// installing null brings that one back.
QtMessageHandler ToolkitHandler = nullptr;

void HoldMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
    if (Type == QtFatalMsg) {
        // The toolkit ends the program after this: with the French message
        // and its own code instead of its English one and an abort.
        const std::string Text = "KVT : les fenêtres ne peuvent pas s'ouvrir : " + WhyNoWindows() +
                                 ".\nPour factoriser sans fenêtre : kvt-batch --help.\n";
        std::fputs(Text.c_str(), stderr);
        // std::_Exit runs no destructors or exit handlers and need not flush the streams, so the
        // message is pushed out by hand first.
        std::fflush(stderr);
        std::_Exit(KvtNoWindows);
    }
    // The category may be null, so it is tested before the comparison. A named one goes in front,
    // as in "qt.qpa.xcb: text"; the default one adds nothing.
    std::string Line = Context.category != nullptr && std::strcmp(Context.category, "default") != 0
                           ? std::string(Context.category) + ": "
                           : std::string();
    HeldMessages.push_back(Line + Message.toStdString() + "\n");
}

}  // namespace

std::optional<int> AnswerCommandLine(int Argc, char** Argv) {
    // Tested before --version, so the help is the answer when both are given, in whatever order.
    if (HasArgument(Argc, Argv, "--help")) {
        return Answer(Usage(Argc, Argv));
    }
    if (HasArgument(Argc, Argv, "--version")) {
        return Answer(std::string("KVT (") + KvtProductName + ") " + KvtVersion + "\n");
    }
    return std::nullopt;
}

void WarnAboutTheEnvironment() {
    const std::string Warning =
        ThreadVariableWarning(std::getenv("KVT_THREADS"), QSDefaultThreads());
    if (!Warning.empty()) {
        std::fputs(("KVT : " + Warning + "\n").c_str(), stderr);
    }
}

void HoldToolkitMessagesWhileStarting() {
    ToolkitHandler = qInstallMessageHandler(HoldMessage);
}

void ReleaseToolkitMessages() {
    // The earlier handler is put back before the held lines are printed, so that new messages
    // reach it directly. Clearing the list afterwards keeps a line from being printed twice.
    qInstallMessageHandler(ToolkitHandler);
    for (const std::string& Message : HeldMessages) {
        std::fputs(Message.c_str(), stderr);
    }
    HeldMessages.clear();
}

// Usage calls this with only a core application alive, so it must keep to static setters that need
// no display.
void SetProgramIdentity() {
    QCoreApplication::setApplicationName(QString::fromLatin1(KvtPackageName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(KvtVersion));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(KvtAppId));
}
