// SPDX-License-Identifier: GPL-3.0-or-later
// Drives an engine window as a user does, for the windows' tests: the run
// waits in the window's own loops, and a poll that runs whenever the window
// lets messages through plays the user's part according to the state the
// window is in.
#pragma once

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "uikit/engineform.h"

enum class TWindowState { Hidden, Ready, Running, End };

inline TWindowState WindowStateOf(const TEngineForm& Form) {
    if (!Form.isVisible()) {
        return TWindowState::Hidden;
    }
    const bool OK = Form.OKBtn->isVisibleTo(&Form);
    const bool Cancel = Form.CancelBtn->isVisibleTo(&Form);
    if (OK && Cancel) {
        return TWindowState::Ready;
    }
    return Cancel ? TWindowState::Running : TWindowState::End;
}

// Calls Run (which shows Form and returns when it has closed) while Step
// plays the user at every poll. A run that does not end in time is ended
// through the buttons, so that a fault fails the test instead of hanging
// the suite.
inline void DriveWindow(TEngineForm& Form, const std::function<void()>& Run,
                        const std::function<void(TWindowState)>& Step, int TimeoutMs = 30000) {
    QElapsedTimer Clock;
    Clock.start();
    QTimer Poll;
    Poll.setInterval(1);
    QObject::connect(&Poll, &QTimer::timeout, [&] {
        const TWindowState State = WindowStateOf(Form);
        if (Clock.elapsed() > TimeoutMs) {
            ADD_FAILURE() << "the run did not end";
            (State == TWindowState::End ? Form.OKBtn : Form.CancelBtn)->click();
            return;
        }
        Step(State);
    });
    Poll.start();
    Run();
    Poll.stop();
}
