// SPDX-License-Identifier: GPL-3.0-or-later
// The program KVT as it is started from a terminal: without a display it
// says so in French and ends with its own code, --help and --version answer
// without one, an answer that cannot be written is said and fails, and a
// thread count it cannot use is named at the start.
#include <gtest/gtest.h>

#include <string>

#include "tests/shell_run.h"
#include "tests/test_names.h"

namespace {

// Runs Script with $K the program and no display in the environment.
TShellResult RunWithoutDisplay(const std::string& Script) {
    return RunShell(std::string("K='") + KVT_PATH +
                    "'; unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM KVT_THREADS; " + Script);
}

const char* const NoDisplay =
    "KVT : les fenêtres ne peuvent pas s'ouvrir : aucun affichage graphique n'est défini (ni "
    "DISPLAY ni WAYLAND_DISPLAY).\nPour factoriser sans fenêtre : kvt-batch --help.\n";

struct TStartCase {
    const char* Name;
    const char* Script;
    int Code;
    std::string Err;  // the whole of standard error
};

const TStartCase StartCases[] = {
    {"NoDisplay", "\"$K\"", 1, NoDisplay},
    {"NoDisplayWithAnArgument", "\"$K\" foo", 1, NoDisplay},
    {"ADisplayThatDoesNotAnswer", "DISPLAY=:4711 \"$K\"", 1,
     "KVT : les fenêtres ne peuvent pas s'ouvrir : l'affichage « :4711 » ne répond pas.\n"
     "Pour factoriser sans fenêtre : kvt-batch --help.\n"},
    {"APlatformThatDoesNotExist", "QT_QPA_PLATFORM=nulle-part \"$K\"", 1,
     "KVT : les fenêtres ne peuvent pas s'ouvrir : le module d'affichage « nulle-part » "
     "(QT_QPA_PLATFORM) ne peut pas être chargé ou n'a pas d'affichage.\n"
     "Pour factoriser sans fenêtre : kvt-batch --help.\n"},
    {"HelpWithoutDisplay", "\"$K\" --help >/dev/null", 0, ""},
    {"VersionWithoutDisplay", "\"$K\" --version >/dev/null", 0, ""},
    {"HelpToAFullDisk", "\"$K\" --help >/dev/full", 3,
     "KVT : impossible d'écrire sur la sortie standard : disque plein.\n"},
    {"VersionToAClosedOutput", "\"$K\" --version >&-", 3,
     "KVT : impossible d'écrire sur la sortie standard : elle est fermée.\n"},
    {"AThreadCountItCannotUse", "KVT_THREADS=abc \"$K\"", 1,
     "KVT : KVT_THREADS vaut « abc », qui n'est pas un nombre de fils d'exécution de 1 à 1024 : "
     "le crible quadratique en utilise "},
    {"AThreadCountItUses", "KVT_THREADS=3 \"$K\"", 1, NoDisplay},
};

class KvtStartTest : public ::testing::TestWithParam<TStartCase> {};

TEST_P(KvtStartTest, SaysWhatHappensInFrench) {
    const TStartCase& c = GetParam();
    const TShellResult R = RunWithoutDisplay(c.Script);
    EXPECT_EQ(R.Code, c.Code);
    if (c.Err.empty() || c.Err.back() == '\n') {
        EXPECT_EQ(R.Err, c.Err);
    } else {
        // The start of the message; the display's message follows it.
        EXPECT_EQ(R.Err.rfind(c.Err, 0), 0u) << R.Err;
        EXPECT_NE(R.Err.find(NoDisplay), std::string::npos) << R.Err;
    }
    EXPECT_EQ(R.Err.find("qt."), std::string::npos) << R.Err;
}

INSTANTIATE_TEST_SUITE_P(Starts, KvtStartTest, ::testing::ValuesIn(StartCases),
                         NameBy(&TStartCase::Name));

TEST(KvtStartTest, HelpSaysTheExitCodes) {
    const TShellResult R = RunWithoutDisplay("\"$K\" --help");
    EXPECT_EQ(R.Code, 0);
    EXPECT_NE(R.Out.find("Code de sortie : 0 à la fermeture des fenêtres, 1 quand elles ne "
                         "peuvent pas\ns'ouvrir (aucun affichage graphique), 3 quand cette aide "
                         "ou la version ne\npeut pas être écrite sur la sortie standard.\n"),
              std::string::npos)
        << R.Out;
}

}  // namespace
