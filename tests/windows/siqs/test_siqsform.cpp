// SPDX-License-Identifier: GPL-3.0-or-later
// The multiple-polynomial sieve's window driven as a user drives it:
// Factorize waits in its own loops, and a poll that runs whenever the
// window lets messages through plays the user's part according to the
// state the window is in. Its states (ready, running, end, failure), the
// size box, abort and cancel, the figures, the keys and the help page.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/uikit/engine_window_driver.h"
#include "uikit/helpviewer.h"
#include "uikit/helpwindow.h"
#include "windows/siqs/siqsform.h"

namespace {

// Records the phases' times, and lets a test act where the run lets
// messages through.
class TRecordingForm : public TSiqsForm, public TMessagePointHook {
public:
    using TSiqsForm::TSiqsForm;
    // The base class shows the phase first and the record follows, but both come before Notify, so
    // whatever reacts there finds the window and Started already up to date.
    void PhaseStarted(TEnginePhase Phase) override {
        TSiqsForm::PhaseStarted(Phase);
        Started.push_back(Phase);
        Notify();
    }
    // Ms is kept exactly as the run reported it, before the base class handles it, so a test can
    // add up the times and compare the sum with Duration.
    void PhaseStopped(TEnginePhase Phase, int32_t Ms) override {
        Stopped.emplace_back(Phase, Ms);
        TSiqsForm::PhaseStopped(Phase, Ms);
        Notify();
    }
    // Reported takes every report, even one whose figures the display holds back. Comparing it
    // with the edits tells what was reported from what was shown.
    void ShowPolynomialProgress(uint32_t Polynomials, int32_t Missing) override {
        TSiqsForm::ShowPolynomialProgress(Polynomials, Missing);
        Reported.emplace_back(Polynomials, Missing);
        Notify();
    }
    // These three lists keep the order of the calls and describe one run only, because Run empties
    // them before each start.
    std::vector<TEnginePhase> Started;
    std::vector<std::pair<TEnginePhase, int32_t>> Stopped;
    std::vector<std::pair<uint32_t, int32_t>> Reported;
};

using TState = TWindowState;

// One form serves every run of a test, so whatever a run leaves in it is still there when the next
// one starts. Several tests below rely on that.
class SiqsFormTest : public TSieveWindowTest<TRecordingForm> {
protected:
    // Runs Factorize on Value; Step plays the user at every poll. A run
    // that does not end in time is ended through the buttons.
    void Run(const char* Value, const std::function<void(TState)>& Step) {
        // Cleared here, since a run that is refused or cancelled adds nothing and must be seen to
        // leave zero.
        Duration = 0;
        Form.Started.clear();
        Form.Stopped.clear();
        Form.Reported.clear();
        RunSieve(Value, Step);
    }

    // Runs Value to its end, Before acting in the ready state.
    void RunToTheEnd(const char* Value, const std::function<void()>& Before = nullptr) {
        // Step comes at every poll, and a poll can find the same state again before the waiting
        // loop has noticed the click. The OKClicked test keeps the click, and Before with it, to
        // one time. It works again in the end state because ShowEndButtons clears the flag.
        Run(Value, [&](TState State) {
            if (State == TState::Ready && !Form.OKClicked()) {
                if (Before) {
                    Before();
                }
                Click(Form.OKBtn);
            } else if (State == TState::End && !Form.OKClicked()) {
                Click(Form.OKBtn);
            }
        });
    }
};

// One value lies just under 2^32 and the other has 51 digits, so the refusal is tried at both
// ends. No step is needed, as no window opens that could wait for a click.
TEST_F(SiqsFormTest, ValuesOutsideTheSieveRangeAreRefusedWithoutAWindow) {
    for (const char* Value :
         {"4294967291", "187072209578355573530071658587684226515959365500929"}) {
        SCOPED_TRACE(Value);
        Run(Value, [](TState) {});
        EXPECT_FALSE(SawWindow);
        EXPECT_TRUE(NumIsZero(P));
        EXPECT_EQ(Duration, 0);
        // RunWindow disables the main window before it asks whether the value is accepted, so this
        // shows that a refusal gives it back too.
        EXPECT_TRUE(Main.isEnabled());
    }
}

// Both ways set the same flag, which RunWindow reads before it starts the work; hence no phase
// starts and no time is added.
TEST_F(SiqsFormTest, CancelOrEscapeInTheReadyStateRunsNoPhase) {
    for (const bool Escape : {false, true}) {
        SCOPED_TRACE(Escape);
        Run(N25, [&](TState State) {
            if (State == TState::Ready && !Form.CancelClicked()) {
                if (Escape) {
                    // Escape takes another path than the button: QDialog turns it into reject,
                    // which acts as a click on Cancel while that button has its Cancel kind.
                    QTest::keyClick(&Form, Qt::Key_Escape);
                } else {
                    Click(Form.CancelBtn);
                }
            }
        });
        EXPECT_TRUE(SawWindow);
        EXPECT_FALSE(SawEnd);
        EXPECT_TRUE(Form.Started.empty());
        EXPECT_EQ(Duration, 0);
        EXPECT_EQ(Form.BaseEdit->text(), "...");
        EXPECT_FALSE(Form.isVisible());
        EXPECT_TRUE(Main.isEnabled());
    }
}

TEST_F(SiqsFormTest, FullRunShowsEachStateAndAddsEveryPhase) {
    // The checks sit inside the polls and would pass unnoticed if a state never came. Each flag
    // lets its block run once and is itself required after the run.
    struct {
        bool Ready = false;
        bool Running = false;
        bool End = false;
    } Seen;
    Run(N25, [&](TState State) {
        if (State == TState::Ready && !Seen.Ready) {
            Seen.Ready = true;
            EXPECT_EQ(Form.windowTitle(), "Crible quadratique multipolynôme");
            EXPECT_TRUE(Form.PFBSBox->isEnabled());
            EXPECT_TRUE(Form.PFBSCheckBox->isChecked());
            EXPECT_FALSE(Form.PFBSEdit->isVisibleTo(&Form));
            EXPECT_EQ(Form.PolyLabel->text(), "Polynômes");
            EXPECT_EQ(Form.LineLabel->text(), "Delta");
            EXPECT_EQ(Form.PolyEdit->text(), "...");
            EXPECT_EQ(Form.CancelBtn->text(), "Annuler");
            EXPECT_TRUE(Form.HelpBtn->isVisibleTo(&Form));
            Click(Form.OKBtn);
        } else if (State == TState::Running && !Seen.Running) {
            Seen.Running = true;
            EXPECT_EQ(Form.CancelBtn->text(), "Abandon");
            // Asked relative to the form, so the answer depends on the button's own hidden state
            // and not on whether the form is on the screen.
            EXPECT_FALSE(Form.HelpBtn->isVisibleTo(&Form));
            EXPECT_FALSE(Form.PFBSBox->isEnabled());
        } else if (State == TState::End && !Seen.End) {
            Seen.End = true;
            // At the end OK moves to the place of Cancel, which is hidden but has kept its
            // position, so the two have the same x.
            EXPECT_EQ(Form.OKBtn->x(), Form.CancelBtn->x());
            EXPECT_FALSE(Form.ResultLabel->isVisibleTo(&Form));
            EXPECT_TRUE(Form.FactorEdit->text().contains(" / "));
            EXPECT_EQ(Form.ProgressBar->value(), Form.ProgressBar->maximum());
            EXPECT_NE(Form.PolyEdit->text(), "...");
            for (QLabel* Label : {Form.BaseTimeLabel, Form.SieveTimeLabel, Form.GaussTimeLabel,
                                  Form.FactorTimeLabel}) {
                EXPECT_TRUE(Label->text().endsWith(" s")) << Label->text().toStdString();
            }
            Click(Form.OKBtn);
        }
    });
    EXPECT_TRUE(Seen.Ready && Seen.Running && Seen.End && MainDisabledWhileShown);
    EXPECT_FALSE(Form.isVisible());
    EXPECT_EQ(SortedFactors(), (std::vector<std::string>{N25P, N25Q}));
    // All four phases must have stopped, or the sum below could match Duration with a phase left
    // out of both.
    ASSERT_EQ(Form.Stopped.size(), 4u);
    int32_t Sum = 0;
    for (const auto& [Phase, Ms] : Form.Stopped) {
        Sum += Ms;
    }
    EXPECT_EQ(Duration, Sum);
    // The figures of the end of the sieve, exactly.
    ASSERT_FALSE(Form.Reported.empty());
    // The last report may fall inside the pacer's interval and be held back, so equality here
    // needs the window to write the final figures itself.
    EXPECT_EQ(Form.PolyEdit->text().toStdString(), std::to_string(Form.Reported.back().first));
    EXPECT_EQ(TSiqsForm::LastBaseSize, Form.Engine().SettledBaseSize());
}

TEST_F(SiqsFormTest, AbortDuringTheSieveClosesAtOnceWithTheFactorBaseTime) {
    bool Posted = false;
    // Waits for the first sieve report, when the factor base is over and its time is known. The
    // click goes through a zero timer, so it arrives as an event when the run lets messages
    // through and not from inside the report itself.
    Form.OnMessagePoint = [&] {
        if (!Posted && !Form.Reported.empty()) {
            Posted = true;
            QTimer::singleShot(0, Form.CancelBtn, [this] { Click(Form.CancelBtn); });
        }
    };
    // A marker no run here has produced; finding it again at the end proves that an aborted run
    // does not replace the last size.
    TSiqsForm::LastBaseSize = 4321;
    Run(N30, [&](TState State) {
        if (State == TState::Ready && !Form.OKClicked()) {
            Click(Form.OKBtn);
        }
    });
    EXPECT_TRUE(Posted);
    EXPECT_FALSE(SawEnd);
    EXPECT_TRUE(NumIsZero(P));
    // Only the factor base came to its end. The interrupted sieve adds nothing to Duration, and
    // its time label keeps the dots.
    ASSERT_EQ(Form.Stopped.size(), 1u);
    EXPECT_EQ(Form.Stopped[0].first, TEnginePhase::FactorBase);
    EXPECT_EQ(Duration, Form.Stopped[0].second);
    EXPECT_EQ(Form.SieveTimeLabel->text(), "...");
    EXPECT_FALSE(Form.isVisible());
    EXPECT_TRUE(Main.isEnabled());
    EXPECT_EQ(TSiqsForm::LastBaseSize, 4321);
}

TEST_F(SiqsFormTest, ManualSizeIsSettledByTheSievesBounds) {
    struct Case {
        const char* Name;
        QString Text;
        bool CheckAgain;
        uint16_t Asked;  // 0: the automatic size
    };
    // The order matters: the last case must be the one that settles at 150, because the double
    // click after the loop expects that size. Of the others, "10" is raised to the smallest size,
    // while "9999" and "-5" both end at SiqsMaxBaseSize.
    const Case Cases[] = {
        {"below the bound", "10", false, SiqsSmallestBaseSize(83)},
        {"above the bound", "9999", false, SiqsMaxBaseSize},
        {"negative", "-5", false, SiqsMaxBaseSize},
        {"empty", "", false, 0},
        {"box checked again", "150", true, 0},
        {"in range", "150", false, 150},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        RunToTheEnd(N25, [&] {
            TypeSize(C.Text);
            // Checking the box again cancels the typed 150, so the expected size is the automatic
            // one.
            if (C.CheckAgain) {
                QTest::mouseClick(Form.PFBSCheckBox, Qt::LeftButton);
            }
        });
        EXPECT_TRUE(SawEnd);
        // An Asked of 0 stands for no manual size, and the expected value then comes from the same
        // settling function with 0 passed in. A typed 150 is expected back as 150.
        const uint16_t Expected = C.Asked != 0 ? C.Asked : SiqsSettleBaseSize(0, 83);
        EXPECT_EQ(TSiqsForm::LastBaseSize, Expected);
    }
    // A double click in the edit shows the last size; the next run starts
    // with the automatic size again.
    QString Shown;
    bool CheckedAtStart = false;
    Run(N25, [&](TState State) {
        if (State == TState::Ready && !Form.CancelClicked()) {
            CheckedAtStart = Form.PFBSCheckBox->isChecked();
            // Another text goes in first, so that the 150 read afterwards can only come from the
            // double click. The run is then cancelled, which leaves LastBaseSize as it was.
            TypeSize("0");
            QTest::mouseDClick(Form.PFBSEdit, Qt::LeftButton);
            Shown = Form.PFBSEdit->text();
            Click(Form.CancelBtn);
        }
    });
    EXPECT_TRUE(CheckedAtStart);
    EXPECT_EQ(Shown, "150");
}

TEST_F(SiqsFormTest, FailureShowsTheNoticeUntilTheNextRun) {
    bool Noticed = false;
    // The sieve finds no factor of this value, so P stays zero, which is what RunWindow takes as a
    // failure. The end state still comes and waits for OK.
    Run(Prime40Bits, [&](TState State) {
        if (State == TState::Ready && !Form.OKClicked()) {
            Click(Form.OKBtn);
        } else if (State == TState::End && !Form.OKClicked()) {
            Noticed = Form.ResultLabel->isVisibleTo(&Form) &&
                      Form.ResultLabel->text() == "Echec de la factorisation" &&
                      !Form.FactorEdit->isVisibleTo(&Form);
            Click(Form.OKBtn);
        }
    });
    EXPECT_TRUE(Noticed);
    EXPECT_TRUE(NumIsZero(P));
    // The second run uses the same form, where the notice was left showing; it must be gone by the
    // ready state, before any work.
    bool Hidden = false;
    Run(N25, [&](TState State) {
        if (State == TState::Ready && !Form.CancelClicked()) {
            Hidden = !Form.ResultLabel->isVisibleTo(&Form) && Form.FactorEdit->isVisibleTo(&Form);
            Click(Form.CancelBtn);
        }
    });
    EXPECT_TRUE(Hidden);
}

TEST_F(SiqsFormTest, AltF4AndOutsideClosesLeaveTheReadyStateAlone) {
    bool StillReady = false;
    // Neither attempt may set the OK or Cancel flag, so the ready state goes on waiting and no
    // phase starts.
    Run(N25, TryToCloseTheReadyState(Form, StillReady));
    EXPECT_TRUE(StillReady);
    EXPECT_TRUE(Form.Started.empty());
}

// The sieve's figures change on the screen at the display's pace: with a
// clock that stands still, only the first report and the end of the round
// show.
TEST_F(SiqsFormTest, SieveFiguresShowAtTheDisplaysPaceAndEndExact) {
    // With the clock fixed at 0 the time since the last showing is always 0, below the 40 ms
    // interval, so after the first report no other is due.
    Form.SetDisplayClock([] { return uint32_t(0); });
    std::vector<QString> Shown;
    Form.OnMessagePoint = [&] {
        // One stopped phase means that the factor base is over and the sieve is not, so only texts
        // seen during the sieve are collected.
        if (!Form.Reported.empty() && Form.Stopped.size() == 1) {
            Shown.push_back(Form.PolyEdit->text());
        }
    };
    RunToTheEnd(N30);
    // An empty clock puts the tick counter back.
    Form.SetDisplayClock(nullptr);
    // With a single report the first and the last would be the same, and the checks below would
    // tell nothing about the pace.
    ASSERT_GE(Form.Reported.size(), 2u);
    EXPECT_EQ(Shown.front().toStdString(), std::to_string(Form.Reported.front().first));
    EXPECT_EQ(Form.PolyEdit->text().toStdString(), std::to_string(Form.Reported.back().first));
    EXPECT_EQ(Form.LineEdit->text().toStdString(), std::to_string(Form.Reported.back().second));
}

// F1 opens the window's own topic in the ready state, during the run and
// at the end, and the run goes on to its end.
TEST_F(SiqsFormTest, F1OpensTheTopicInEveryStateAndTheRunGoesOn) {
    SetHelpFile(KVT_HELP_DOCUMENT);
    std::vector<TState> Asked;
    Run(N30, AskHelpInEachState(Form, 32000, Asked));
    ASSERT_FALSE(Asked.empty());
    EXPECT_EQ(Asked.front(), TState::Ready);
    // Reaching the end state after help was asked for earlier shows that the help window did not
    // stop the run; the factor found confirms it.
    EXPECT_EQ(Asked.back(), TState::End);
    EXPECT_FALSE(NumIsZero(P));
}

}  // namespace
