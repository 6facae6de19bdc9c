// SPDX-License-Identifier: GPL-3.0-or-later
// The quadratic sieve window driven as a user drives it: Factorize waits in
// its own loops, and a poll that runs whenever the window lets messages
// through plays the user's part (clicks, keys) according to the state the
// window is in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFocusEvent>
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

#include "arith/amv.h"
#include "tests/engine/engine_print.h"
#include "tests/uikit/engine_window_driver.h"
#include "uikit/helpdocument.h"
#include "uikit/helpviewer.h"
#include "uikit/helpwindow.h"
#include "windows/qs/qsform.h"

namespace {

// Besides the sieves' common values (tests/uikit/engine_window_driver.h),
// a 40-bit semiprime whose automatic size (93) differs from the bounds.
constexpr const char* N40Bits = "1000084000243";

class TNum {
public:
    explicit TNum(const char* Text) { NumFromStr(Text, FValue); }
    operator const TNumber*() const { return FValue.get(); }

private:
    TNumberHolder FValue;
};

// Records the phase times that the engine reports, in order, and lets a
// test act at the points where the run lets messages through: what the
// test posts there is delivered before the engine goes on.
class TRecordingForm : public TQSForm, public TMessagePointHook {
public:
    using TQSForm::TQSForm;
    void PhaseStopped(TEnginePhase Phase, int32_t Ms) override {
        Stopped.emplace_back(int(Phase), Ms);
        Notify();
        TQSForm::PhaseStopped(Phase, Ms);
    }
    void ShowSieveProgress(uint16_t Blocks, int32_t Delta) override {
        Notify();
        TQSForm::ShowSieveProgress(Blocks, Delta);
        Reported.emplace_back(Blocks, Delta);
        Shown.emplace_back(BlockEdit->text(), LineEdit->text());
    }
    void PhaseStarted(TEnginePhase Phase) override {
        TQSForm::PhaseStarted(Phase);
        if (Phase == TEnginePhase::Sieve) {
            SieveStarts.emplace_back(ProgressBar->value(), FactorEdit->text());
        }
    }
    std::vector<std::pair<int, int32_t>> Stopped;
    // The sieve's figures as the engine reports them and as the window
    // shows them after each report; the elimination's bar and the trial
    // field when each round of the sieve begins.
    std::vector<std::pair<uint16_t, int32_t>> Reported;
    std::vector<std::pair<QString, QString>> Shown;
    std::vector<std::pair<int, QString>> SieveStarts;
};

// What a user does at a point where the window lets messages through: the
// click is posted and arrives while the window processes its messages.
void PostClick(QPushButton* Button) {
    QTimer::singleShot(0, Button, [Button] { QTest::mouseClick(Button, Qt::LeftButton); });
}

using TState = TWindowState;

class QSFormTest : public TSieveWindowTest<TRecordingForm> {
protected:
    // Runs Factorize on Value; Step plays the user at every poll. A run
    // that does not end in time is ended through the buttons, so that a
    // fault fails the test instead of hanging the suite.
    void Run(const char* Value, const std::function<void(TState)>& Step) {
        Form.Stopped.clear();
        Form.Reported.clear();
        Form.Shown.clear();
        Form.SieveStarts.clear();
        RunSieve(Value, Step, 20000);
    }
};

TEST_F(QSFormTest, ValuesOutsideTheSieveRangeAreRefusedWithoutAWindow) {
    struct Case {
        const char* Value;
        int Bits;
    };
    const Case Cases[] = {
        {"4294967291", 32},
        // 2^167 + 1: only a caller other than the factorisation run, which
        // gives at most 50 digits, can bring 168 bits.
        {"187072209578355573530071658587684226515959365500929", 168},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Value);
        ASSERT_EQ(NumBitLength(TNum(C.Value)), C.Bits);
        Duration = 777;
        Run(C.Value, [](TState) {});
        EXPECT_FALSE(SawWindow);
        EXPECT_TRUE(NumIsZero(P));
        EXPECT_TRUE(NumIsZero(Q));
        EXPECT_EQ(Duration, 777);
        EXPECT_TRUE(Main.isEnabled());
    }
}

TEST_F(QSFormTest, CancelOrEscapeInTheReadyStateRunsNoPhase) {
    TQSForm::LastBaseSize = 4321;
    const std::vector<std::pair<const char*, std::function<void(TQSForm&)>>> Ways = {
        {"Cancel button", [](TQSForm& F) { Click(F.CancelBtn); }},
        {"Escape", [](TQSForm& F) { QTest::keyClick(&F, Qt::Key_Escape); }},
        {"Escape in the size edit",
         [](TQSForm& F) {
             QTest::mouseClick(F.PFBSCheckBox, Qt::LeftButton);
             QTest::keyClick(F.PFBSEdit, Qt::Key_Escape);
         }},
    };
    for (const auto& [Name, Cancel] : Ways) {
        SCOPED_TRACE(Name);
        Duration = 0;
        SawWindow = false;
        Run(N25, [&, Cancel = Cancel](TState State) {
            if (State == TState::Ready && !Form.CancelClicked()) {
                Cancel(Form);
            }
        });
        EXPECT_TRUE(SawWindow);
        EXPECT_TRUE(MainDisabledWhileShown);
        EXPECT_FALSE(SawEnd);
        EXPECT_EQ(Duration, 0);
        EXPECT_TRUE(NumIsZero(P));
        EXPECT_TRUE(Form.Stopped.empty());
        EXPECT_EQ(Form.BaseEdit->text(), "...");
        EXPECT_EQ(Form.BaseTimeLabel->text(), "...");
        EXPECT_FALSE(Form.isVisible());
        EXPECT_TRUE(Main.isEnabled());
        EXPECT_EQ(TQSForm::LastBaseSize, 4321);
    }
}

TEST_F(QSFormTest, AltF4AndOutsideClosesLeaveTheReadyStateAlone) {
    bool StillReady = false;
    Run(N25, TryToCloseTheReadyState(Form, StillReady));
    EXPECT_TRUE(StillReady);
    EXPECT_TRUE(Form.Stopped.empty());
    EXPECT_TRUE(Main.isEnabled());
}

TEST_F(QSFormTest, FullRunFactorsTheSemiprimeAndAddsEveryPhase) {
    struct Seen {
        bool Ready = false;
        bool Running = false;
        bool End = false;
    } Seen;
    Run(N25, [&](TState State) {
        if (State == TState::Ready && !Seen.Ready) {
            Seen.Ready = true;
            EXPECT_TRUE(Form.PFBSBox->isEnabled());
            EXPECT_TRUE(Form.PFBSCheckBox->isChecked());
            EXPECT_FALSE(Form.PFBSEdit->isVisibleTo(&Form));
            EXPECT_FALSE(Form.PFBSLabel->isVisibleTo(&Form));
            EXPECT_TRUE(Form.HelpBtn->isVisibleTo(&Form));
            EXPECT_EQ(Form.OKBtn->x(), 9);
            EXPECT_EQ(Form.CancelBtn->x(), 98);
            EXPECT_EQ(Form.CancelBtn->text(), "Annuler");
            EXPECT_EQ(Form.FactorEdit->text(), "...");
            Click(Form.OKBtn);
        } else if (State == TState::Running && !Seen.Running) {
            Seen.Running = true;
            EXPECT_EQ(Form.CancelBtn->text(), "Abandon");
            EXPECT_EQ(Form.CancelBtn->x(), 98);
            EXPECT_FALSE(Form.HelpBtn->isVisibleTo(&Form));
            EXPECT_FALSE(Form.PFBSBox->isEnabled());
        } else if (State == TState::End && !Seen.End) {
            Seen.End = true;
            EXPECT_EQ(Form.OKBtn->x(), 98);
            EXPECT_FALSE(Form.ResultLabel->isVisibleTo(&Form));
            EXPECT_TRUE(Form.FactorEdit->isVisibleTo(&Form));
            EXPECT_TRUE(Form.FactorEdit->text().contains(" / "))
                << Form.FactorEdit->text().toStdString();
            EXPECT_EQ(Form.ProgressBar->value(), Form.ProgressBar->maximum());
            for (QLabel* Label : {Form.BaseTimeLabel, Form.SieveTimeLabel, Form.GaussTimeLabel,
                                  Form.FactorTimeLabel}) {
                EXPECT_TRUE(Label->text().endsWith(" s")) << Label->text().toStdString();
            }
            Click(Form.OKBtn);
        }
    });
    EXPECT_TRUE(Seen.Ready && Seen.Running && Seen.End);
    EXPECT_TRUE(MainDisabledWhileShown);
    EXPECT_TRUE(Main.isEnabled());
    EXPECT_FALSE(Form.isVisible());

    EXPECT_EQ(SortedFactors(), (std::vector<std::string>{N25P, N25Q}));

    ASSERT_EQ(Form.Stopped.size(), 4u);
    int32_t Sum = 0;
    for (int Phase = 0; Phase < 4; ++Phase) {
        EXPECT_EQ(Form.Stopped[Phase].first, Phase);
        Sum += Form.Stopped[Phase].second;
    }
    EXPECT_EQ(Duration, Sum);
    EXPECT_EQ(TQSForm::LastBaseSize, QSAutoBaseSize(83));
}

TEST_F(QSFormTest, SieveFiguresChangeNowAndThenAndEndExact) {
    // With a clock that stands still, the first figures show at once and the
    // last ones when the sieve ends; with one that moves on by the interval
    // at every report, every report shows.
    for (const uint32_t Step : {0u, TQSForm::FiguresIntervalMs}) {
        SCOPED_TRACE(Step);
        uint32_t Now = 1000;
        Form.SetDisplayClock([&Now, Step] { return Now += Step; });
        QString EndBlocks, EndDelta;
        Run(N30, [&](TState State) {
            if (State == TState::Ready && !Form.OKClicked()) {
                Click(Form.OKBtn);
            } else if (State == TState::End && !Form.OKClicked()) {
                EndBlocks = Form.BlockEdit->text();
                EndDelta = Form.LineEdit->text();
                Click(Form.OKBtn);
            }
        });
        ASSERT_GE(Form.Reported.size(), 3u);
        const auto Figures = [](const std::pair<uint16_t, int32_t>& R) {
            return std::make_pair(QString::number(R.first), QString::number(R.second));
        };
        for (size_t i = 0; i < Form.Reported.size(); ++i) {
            EXPECT_EQ(Form.Shown[i], Figures(Form.Reported[Step != 0 ? i : 0])) << i;
        }
        EXPECT_EQ(std::make_pair(EndBlocks, EndDelta), Figures(Form.Reported.back()));
    }
    Form.SetDisplayClock(nullptr);
}

TEST_F(QSFormTest, AbortDuringTheSieveKeepsOnlyTheFactorBaseTime) {
    // The Abort button answers a click, and Space or Enter while it has the
    // focus; Escape, tried first each time, does nothing during the run.
    const std::vector<std::pair<const char*, std::function<void(QPushButton*)>>> Ways = {
        {"click", [](QPushButton* B) { QTest::mouseClick(B, Qt::LeftButton); }},
        {"Space", [](QPushButton* B) { QTest::keyClick(B, Qt::Key_Space); }},
        {"Enter", [](QPushButton* B) { QTest::keyClick(B, Qt::Key_Return); }},
    };
    for (const auto& [Name, Abort] : Ways) {
        SCOPED_TRACE(Name);
        TQSForm::LastBaseSize = 4321;
        Duration = 0;
        bool EscapeIgnored = false;
        bool Posted = false;
        Form.OnMessagePoint = [&, Abort = Abort] {
            if (Form.Phase() == TEnginePhase::Sieve && Form.Stopped.size() == 1 && !Posted) {
                Posted = true;
                QTimer::singleShot(0, &Form, [&, Abort] {
                    QTest::keyClick(&Form, Qt::Key_Escape);
                    EscapeIgnored = !Form.CancelClicked();
                    EXPECT_TRUE(Form.CancelBtn->hasFocus());
                    Abort(Form.CancelBtn);
                });
            }
        };
        Run(N30, [&](TState State) {
            if (State == TState::Ready && !Form.OKClicked()) {
                Click(Form.OKBtn);
            }
        });
        EXPECT_TRUE(Posted);
        EXPECT_TRUE(EscapeIgnored);
        EXPECT_FALSE(SawEnd);
        EXPECT_TRUE(NumIsZero(P));
        ASSERT_EQ(Form.Stopped.size(), 1u);
        EXPECT_EQ(Form.Stopped[0].first, 0);
        EXPECT_EQ(Duration, Form.Stopped[0].second);
        EXPECT_EQ(Form.SieveTimeLabel->text(), "...");
        EXPECT_FALSE(Form.isVisible());
        EXPECT_TRUE(Main.isEnabled());
        EXPECT_EQ(TQSForm::LastBaseSize, 4321);
    }
}

TEST_F(QSFormTest, AbortAfterTheFactorIsFoundKeepsTheFactors) {
    Form.OnMessagePoint = [&] {
        // The last phase's timer stop, which lets messages through.
        if (Form.Stopped.size() == 4) {
            PostClick(Form.CancelBtn);
        }
    };
    Run(N25, [&](TState State) {
        if (State == TState::Ready && !Form.OKClicked()) {
            Click(Form.OKBtn);
        }
    });
    EXPECT_FALSE(SawEnd);
    EXPECT_FALSE(Form.isVisible());
    EXPECT_FALSE(NumIsZero(P));
    TNumberHolder Product;
    NumCopy(P, Product);
    NumMul(Product, Q);
    EXPECT_EQ(ToDecimal(Product), N25);
}

TEST_F(QSFormTest, SizeEditIsReadAsASigned16BitInteger) {
    struct Case {
        const char* Text;
        uint16_t Size;
        const char* Shown;
    };
    const Case Cases[] = {
        {"50", 50, "50"}, {"9999", 9999, "9999"}, {"-5", 65531, "-5"},     {"", 0, "0"},
        {"abc", 0, "0"},  {"12a", 0, "0"},        {"-999", 64537, "-999"},
    };
    TypeSize("0");
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Text);
        Form.PFBSEdit->setText(C.Text);
        Form.PFBSEditExit();
        EXPECT_EQ(Form.BaseSize(), C.Size);
        EXPECT_EQ(Form.PFBSEdit->text(), C.Shown);
    }
}

TEST_F(QSFormTest, ManualSizeIsSettledWhenTheRunStarts) {
    struct Case {
        const char* Name;
        QString Text;
        bool CheckAgain;
        uint16_t Asked;
    };
    const uint16_t Automatic = QSAutoBaseSize(40);
    ASSERT_EQ(Automatic, 93);
    const Case Cases[] = {
        {"below the bound", "50", false, 70},      {"above the bound", "9999", false, 3400},
        {"negative", "-5", false, 3400},           {"empty", "", false, Automatic},
        {"not a number", "abc", false, Automatic}, {"box checked again", "50", true, Automatic},
        {"in range", "120", false, 120},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Run(N40Bits, [&](TState State) {
            if (State == TState::Ready && !Form.OKClicked()) {
                TypeSize(C.Text);
                if (C.CheckAgain) {
                    QTest::mouseClick(Form.PFBSCheckBox, Qt::LeftButton);
                    EXPECT_FALSE(Form.PFBSEdit->isVisibleTo(&Form));
                }
                Click(Form.OKBtn);
            } else if (State == TState::End) {
                Click(Form.OKBtn);
            }
        });
        EXPECT_TRUE(SawEnd);
        EXPECT_EQ(TQSForm::LastBaseSize, C.Asked);
    }
}

TEST_F(QSFormTest, DoubleClickShowsTheSizeOfTheLastCompletedRun) {
    TQSForm::LastBaseSize = 0;
    QString Before;
    Run(N40Bits, [&](TState State) {
        if (State == TState::Ready && !Form.OKClicked()) {
            TypeSize("7");
            QTest::mouseDClick(Form.PFBSEdit, Qt::LeftButton);
            Before = Form.PFBSEdit->text();
            Form.PFBSEdit->setText("1200");
            Click(Form.OKBtn);
        } else if (State == TState::End) {
            Click(Form.OKBtn);
        }
    });
    EXPECT_EQ(Before, "0");
    EXPECT_EQ(TQSForm::LastBaseSize, 1200);

    QString After;
    uint16_t SizeAfterDoubleClick = 1;
    bool CheckedAtStart = false;
    Run(N40Bits, [&](TState State) {
        if (State == TState::Ready && !Form.CancelClicked()) {
            CheckedAtStart = Form.PFBSCheckBox->isChecked();
            TypeSize("0");
            QTest::mouseDClick(Form.PFBSEdit, Qt::LeftButton);
            After = Form.PFBSEdit->text();
            SizeAfterDoubleClick = Form.BaseSize();
            Click(Form.CancelBtn);
        }
    });
    EXPECT_TRUE(CheckedAtStart);
    EXPECT_EQ(After, "1200");
    EXPECT_EQ(SizeAfterDoubleClick, 0);  // taken only when the edit is left
    EXPECT_EQ(TQSForm::LastBaseSize, 1200);
}

TEST_F(QSFormTest, FailureShowsTheNoticeUntilTheNextRun) {
    bool NoticeShown = false;
    Run(Prime40Bits, [&](TState State) {
        if (State == TState::Ready && !Form.OKClicked()) {
            Click(Form.OKBtn);
        } else if (State == TState::End && !Form.OKClicked()) {
            NoticeShown = Form.ResultLabel->isVisibleTo(&Form) &&
                          Form.ResultLabel->text() == "Echec de la factorisation" &&
                          !Form.FactorEdit->isVisibleTo(&Form) &&
                          !Form.FactorLabel->isVisibleTo(&Form);
            Click(Form.OKBtn);
        }
    });
    EXPECT_TRUE(NoticeShown);
    EXPECT_TRUE(NumIsZero(P));
    EXPECT_TRUE(NumIsZero(Q));
    // The prime never splits: the run goes on in rounds of sieve,
    // elimination and trials up to its cap, and each phase's time shown is
    // its total so far.
    ASSERT_GE(Form.Stopped.size(), 7u);
    EXPECT_EQ((Form.Stopped.size() - 1) % 3, 0u);
    EXPECT_EQ(Form.Stopped[0].first, 0);
    for (size_t i = 1; i < Form.Stopped.size(); ++i) {
        EXPECT_EQ(Form.Stopped[i].first, int(1 + (i - 1) % 3)) << i;
        if (i > 3) {
            EXPECT_GE(Form.Stopped[i].second, Form.Stopped[i - 3].second) << i;
        }
    }
    // Each later round of the sieve empties the bar and the trial field
    // that the last round filled.
    ASSERT_EQ(Form.SieveStarts.size(), (Form.Stopped.size() - 1) / 3);
    for (const auto& [Bar, Trial] : Form.SieveStarts) {
        EXPECT_EQ(Bar, 0);
        EXPECT_EQ(Trial, "...");
    }

    bool NoticeGone = false;
    Run(N40Bits, [&](TState State) {
        if (State == TState::Ready && !Form.CancelClicked()) {
            NoticeGone = !Form.ResultLabel->isVisibleTo(&Form) &&
                         Form.FactorEdit->isVisibleTo(&Form) && Form.FactorEdit->text() == "...";
            Click(Form.CancelBtn);
        }
    });
    EXPECT_TRUE(NoticeGone);
}

}  // namespace

namespace {

TEST_F(QSFormTest, LeavingTheSizeEditTakesItsValue) {
    uint16_t SizeAfterLeaving = 0;
    Run(N40Bits, [&](TState State) {
        if (State == TState::Ready && !Form.CancelClicked()) {
            TypeSize("-5");
            // The edit loses the keyboard; sent directly, so that the test
            // does not depend on the window manager activating the dialog.
            QFocusEvent Leave(QEvent::FocusOut, Qt::TabFocusReason);
            QCoreApplication::sendEvent(Form.PFBSEdit, &Leave);
            SizeAfterLeaving = Form.BaseSize();
            Click(Form.CancelBtn);
        }
    });
    EXPECT_EQ(SizeAfterLeaving, 65531);
}

TEST_F(QSFormTest, EnterStartsTheRunFromTheSizeEditAndEndsIt) {
    bool Typed = false;
    Run(N40Bits, [&](TState State) {
        if (State == TState::Ready && !Typed) {
            Typed = true;
            TypeSize("120");
            Form.PFBSEdit->setFocus();
            QTest::keyClick(Form.PFBSEdit, Qt::Key_Return);
        } else if (State == TState::End && !Form.OKClicked()) {
            QTest::keyClick(&Form, Qt::Key_Return);
        }
    });
    EXPECT_TRUE(SawEnd);
    EXPECT_FALSE(Form.isVisible());
    EXPECT_EQ(TQSForm::LastBaseSize, 120);
}

TEST_F(QSFormTest, EscapeDoesNotEndTheEndState) {
    int EndPolls = 0;
    Run(N40Bits, [&](TState State) {
        if (State == TState::Ready && !Form.OKClicked()) {
            Click(Form.OKBtn);
        } else if (State == TState::End && !Form.OKClicked()) {
            if (++EndPolls == 1) {
                QTest::keyClick(&Form, Qt::Key_Escape);
            } else {
                Click(Form.OKBtn);
            }
        }
    });
    EXPECT_GE(EndPolls, 2);
}

TEST_F(QSFormTest, AnErrorInAPhaseClosesTheWindowAndReachesTheCaller) {
    Form.OnMessagePoint = [&] {
        if (Form.Phase() == TEnginePhase::Sieve) {
            throw EAmv(52, akNegative);
        }
    };
    EXPECT_THROW(Run(N30,
                     [&](TState State) {
                         if (State == TState::Ready && !Form.OKClicked()) {
                             Click(Form.OKBtn);
                         }
                     }),
                 EAmv);
    Form.OnMessagePoint = nullptr;
    EXPECT_FALSE(Form.isVisible());
    EXPECT_TRUE(Main.isEnabled());

    // The engine's state was given back: the next run goes through.
    Run(N25, [&](TState State) {
        if (State != TState::Hidden && Form.OKBtn->isVisible() && !Form.OKClicked()) {
            Click(Form.OKBtn);
        }
    });
    EXPECT_TRUE(SawEnd);
    EXPECT_FALSE(NumIsZero(P));
}

}  // namespace

namespace {

TEST_F(QSFormTest, PhaseTimesShowRoundedSecondsInTheirOwnLabel) {
    struct Case {
        TEnginePhase Phase;
        int32_t Ms;
        const char* Shown;
    };
    const Case Cases[] = {
        {TEnginePhase::FactorBase, 499, "0 s"},
        {TEnginePhase::Sieve, 1499, "1 s"},
        {TEnginePhase::Elimination, 1999, "2 s"},
        {TEnginePhase::Extraction, 120400, "120 s"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Ms);
        Form.PhaseStarted(C.Phase);
        EXPECT_EQ(Form.Phase(), C.Phase);
        Form.PhaseStopped(C.Phase, C.Ms);
    }
    EXPECT_EQ(Form.BaseTimeLabel->text(), "0 s");
    EXPECT_EQ(Form.SieveTimeLabel->text(), "1 s");
    EXPECT_EQ(Form.GaussTimeLabel->text(), "2 s");
    EXPECT_EQ(Form.FactorTimeLabel->text(), "120 s");
}

}  // namespace

namespace {

// Alt+D reaches "Evaluation automatique" in every run, also after a run in
// which the size was typed into the (now hidden) size edit.
TEST_F(QSFormTest, AccessKeyReachesTheCheckBoxAfterAManualRun) {
    Run(N40Bits, [&](TState State) {
        if (State == TState::Ready && !Form.OKClicked()) {
            TypeSize(QString());
            Form.PFBSEdit->setFocus();
            QTest::keyClicks(Form.PFBSEdit, "120");
            Click(Form.OKBtn);
        } else if (State == TState::End && !Form.OKClicked()) {
            Click(Form.OKBtn);
        }
    });
    ASSERT_EQ(TQSForm::LastBaseSize, 120);

    bool Focused = false;
    bool Unchecked = false;
    Run(N40Bits, [&](TState State) {
        if (State == TState::Ready && !Form.CancelClicked()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
            Focused = Form.PFBSCheckBox->hasFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            Unchecked = !Form.PFBSCheckBox->isChecked() && !Form.OKClicked();
            Click(Form.CancelBtn);
        }
    });
    EXPECT_TRUE(Focused);
    EXPECT_TRUE(Unchecked);
    EXPECT_TRUE(Form.Stopped.empty());
}

}  // namespace

namespace {

// F1 opens the window's topic in the ready state, during the phases and at
// the end, and the run goes on to its end.
TEST_F(QSFormTest, F1OpensTheTopicInEveryStateAndTheRunGoesOn) {
    SetHelpFile(KVT_HELP_DOCUMENT);
    std::vector<TState> Asked;
    Run(N25, AskHelpInEachState(Form, 31000, Asked));
    EXPECT_EQ(Asked.front(), TState::Ready);
    EXPECT_EQ(Asked.back(), TState::End);
    EXPECT_TRUE(SawEnd);
    EXPECT_FALSE(NumIsZero(P));
    EXPECT_EQ(Form.Stopped.size(), 4u);
}

}  // namespace
