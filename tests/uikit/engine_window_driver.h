// SPDX-License-Identifier: GPL-3.0-or-later
// Drives an engine window as a user does, for the windows' tests: the run
// waits in the window's own loops, and a poll that runs whenever the window
// lets messages through plays the user's part according to the state the
// window is in. The fixtures at the end hold what the windows' tests share.
#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "arith/amv.h"
#include "uikit/engineform.h"
#include "uikit/helpdocument.h"
#include "uikit/helpwindow.h"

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

// A step for DriveWindow that asks for help in each state the window comes
// to: presses F1 (to the window's own focus: the first poll may come before
// the window is active), records the state in Asked when the help window
// shows the topic of HelpContext, enabled, and closes it; once the help has
// come in the ready state or at the end, clicks OK there.
inline std::function<void(TWindowState)> AskHelpInEachState(TEngineForm& Form, int HelpContext,
                                                            std::vector<TWindowState>& Asked) {
    return [&Form, HelpContext, &Asked](TWindowState State) {
        if (State == TWindowState::Hidden) {
            return;
        }
        if (Asked.empty() || Asked.back() != State) {
            QTest::keyClick(Form.focusWidget() != nullptr ? Form.focusWidget() : &Form, Qt::Key_F1);
            THelpWindow* Help = CurrentHelpWindow();
            if (Help != nullptr && Help->isVisible() && Help->isEnabled() &&
                Help->CurrentTopicId() == HelpTopicId(HelpContext)) {
                Asked.push_back(State);
            }
            if (Help != nullptr) {
                Help->close();
            }
        }
        if ((State == TWindowState::Ready || State == TWindowState::End) && !Asked.empty() &&
            Asked.back() == State) {
            QTest::mouseClick(Form.OKBtn, Qt::LeftButton);
        }
    };
}

// A step for DriveWindow that tries to close the window in the ready state
// at the first poll there (Alt+F4 to the window and to its OK button, then
// a close from outside), and at the next records in StillReady whether the
// window is still shown and ready, then clicks Cancel.
inline std::function<void(TWindowState)> TryToCloseTheReadyState(TEngineForm& Form,
                                                                 bool& StillReady) {
    return [&Form, &StillReady, Polls = 0](TWindowState State) mutable {
        if (State != TWindowState::Ready) {
            return;
        }
        if (++Polls == 1) {
            QTest::keyClick(&Form, Qt::Key_F4, Qt::AltModifier);
            QTest::keyClick(Form.OKBtn, Qt::Key_F4, Qt::AltModifier);
            Form.close();
        } else if (!Form.CancelClicked()) {
            StillReady = Form.isVisible() && !Form.OKClicked();
            QTest::mouseClick(Form.CancelBtn, Qt::LeftButton);
        }
    };
}

// For a test's own subclass of a window: what the test does at the points
// where the run lets messages through (the subclass calls Notify there);
// what it posts is delivered before the engine goes on.
struct TMessagePointHook {
    std::function<void()> OnMessagePoint;
    void Notify() {
        if (OnMessagePoint) {
            OnMessagePoint();
        }
    }
};

// A fixture for the tests of the engine window TForm: a stand-in for the
// main window on the screen (the form gives it the keyboard back after
// each run), the window as its child, and what the user saw of the runs.
template <class TForm>
class TEngineWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        AmvInit();
        Main.resize(300, 200);
        Main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main));
    }

    // DriveWindow on the form; records whether the window showed and
    // reached its end state in this run, and whether, in every run so far,
    // the main window was disabled and the form enabled while it showed.
    void Drive(const std::function<void()>& RunWindow,
               const std::function<void(TWindowState)>& Step, int TimeoutMs = 30000) {
        SawWindow = false;
        SawEnd = false;
        DriveWindow(
            Form, RunWindow,
            [&](TWindowState State) {
                if (State != TWindowState::Hidden) {
                    SawWindow = true;
                    MainDisabledWhileShown =
                        MainDisabledWhileShown && !Main.isEnabled() && Form.isEnabled();
                }
                SawEnd = SawEnd || State == TWindowState::End;
                Step(State);
            },
            TimeoutMs);
    }

    static void Click(QPushButton* Button) { QTest::mouseClick(Button, Qt::LeftButton); }

    QWidget Main;  // stands in for the main window
    TForm Form{&Main};
    int32_t Duration = 0;
    bool SawWindow = false;
    bool SawEnd = false;
    bool MainDisabledWhileShown = true;
};

// The same for a sieve window (uikit/sieveform.h), TForm deriving from it
// and from TMessagePointHook: its run splits a value into P and Q, and its
// size box takes a typed size.
template <class TForm>
class TSieveWindowTest : public TEngineWindowTest<TForm> {
protected:
    // Values that both sieves split: a 25-digit semiprime and its factors,
    // a 30-digit one; and a 40-bit prime that no trial can split.
    static constexpr const char* N25 = "7000000000402000000005031";
    static constexpr const char* N25P = "1000000000039";
    static constexpr const char* N25Q = "7000000000129";
    static constexpr const char* N30 = "200000000000064100000000000651";
    static constexpr const char* Prime40Bits = "549755826233";

    static std::string ToDecimal(const TNumber* X) {
        std::string S;
        NumToStr(X, 0, S);
        return S;
    }

    // P and Q in decimal, sorted as texts: the order of the factors does
    // not matter.
    std::vector<std::string> SortedFactors() const {
        std::vector<std::string> Factors = {ToDecimal(P), ToDecimal(Q)};
        std::sort(Factors.begin(), Factors.end());
        return Factors;
    }

    // Runs Factorize on Value, given in decimal, into P and Q (cleared
    // first); Duration is the caller's. The form's message point hook
    // (TMessagePointHook) serves this run only.
    void RunSieve(const char* Value, const std::function<void(TWindowState)>& Step,
                  int TimeoutMs = 30000) {
        TNumberHolder V;
        NumFromStr(Value, V);
        NumSetWord(0, P);
        NumSetWord(0, Q);
        this->Drive([&] { this->Form.Factorize(V, P, Q, this->Duration); }, Step, TimeoutMs);
        this->Form.OnMessagePoint = nullptr;
    }

    // Leaves the automatic size for the manual one and types Text.
    void TypeSize(const QString& Text) {
        if (this->Form.PFBSCheckBox->isChecked()) {
            QTest::mouseClick(this->Form.PFBSCheckBox, Qt::LeftButton);
        }
        this->Form.PFBSEdit->setText(Text);
    }

    TNumberHolder P;
    TNumberHolder Q;
};
