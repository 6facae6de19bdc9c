// SPDX-License-Identifier: GPL-3.0-or-later
// A run started from the main window as a user starts it, for the tests of
// the factorisation commands: a poll that runs whenever the engine's window
// lets messages through clicks OK in its ready and end states, and Abort
// once the run is under way when asked.
#pragma once

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/mainform.h"
#include "uikit/engineform.h"

// What the poll saw: the engine's window, and the main window disabled
// whenever that window was shown.
struct TMainWindowRun {
    bool SawWindow = false;
    bool MainDisabled = true;
};

// Sets N to Decimal, then calls Start (a key or a menu item) and returns
// once the run it starts is over.
inline TMainWindowRun RunFromMainWindow(TMainForm& Main, TEngineForm& Window, const char* Decimal,
                                        const std::function<void()>& Start, bool Abort = false) {
    NumFromStr(Decimal, Main.NValue());
    Main.UpdateCommands();
    TMainWindowRun Seen;
    QTimer Poll;
    Poll.setInterval(1);
    QObject::connect(&Poll, &QTimer::timeout, [&] {
        if (!Window.isVisible()) {
            return;
        }
        Seen.SawWindow = true;
        Seen.MainDisabled = Seen.MainDisabled && !Main.isEnabled();
        if (Window.OKBtn->isVisible() && !Window.OKClicked()) {
            QTest::mouseClick(Window.OKBtn, Qt::LeftButton);
        } else if (Abort && !Window.OKBtn->isVisible() && Window.CancelBtn->text() == "Abandon") {
            QTest::mouseClick(Window.CancelBtn, Qt::LeftButton);
        }
    });
    Poll.start();
    Start();
    Poll.stop();
    return Seen;
}
