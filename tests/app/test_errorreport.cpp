// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "app/errorreport.h"
#include "arith/amv.h"
#include "base/kvterror.h"
#include "tests/app/scripteddialogs.h"

// Sends five kinds of exception through RunCommand, from a program error down to a bare int, and
// checks that none escapes and that each leaves one report text, in the order thrown.
TEST(ErrorReportTest, ShowsEachErrorsOwnTextUnderOneOK) {
    TScriptedDialogs Dialogs;
    const std::function<void()> Commands[] = {
        [] { AmvError(24, akBadFile); },
        [] { throw EInOutError("/tmp/n.Amv", "accès refusé", 13); },
        [] { throw std::bad_alloc(); },
        [] { throw std::runtime_error("Autre erreur."); },
        [] { throw 42; },
    };
    for (const auto& Command : Commands) {
        EXPECT_NO_THROW(RunCommand(nullptr, Command));
    }
    // The thrown 42 is no std::exception and has no text to show, so it ends up as the generic
    // last entry.
    EXPECT_EQ(Dialogs.Texts("Report"),
              QStringList({"Amv  Erreur 24-6",
                           "Erreur d'entrée/sortie sur le fichier /tmp/n.Amv : accès refusé.",
                           "Mémoire insuffisante.", "Autre erreur.", "Erreur inconnue."}));

    // A command that succeeds shows nothing.
    Dialogs.Messages.clear();
    RunCommand(nullptr, [] {});
    EXPECT_TRUE(Dialogs.Messages.empty());
}
