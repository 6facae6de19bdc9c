// SPDX-License-Identifier: GPL-3.0-or-later
// The rho window offscreen: the look of each state, the buttons and keys,
// the bound kept between runs and the failure notice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "tests/rho/gmpnumbers.h"
#include "windows/rho/rhoform.h"

#include "uikit/helpdocument.h"
#include "uikit/helpviewer.h"
#include "uikit/helpwindow.h"

namespace {

enum class TState { Waiting, Running, Finished };

class RhoFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        AmvInit();
        Main = std::make_unique<QWidget>();
        Main->resize(400, 300);
        Main->show();
        Form = new TRhoForm(Main.get());
        Form->SetBeep([this] { ++Beeps; });
        Ticks = 0;
        Form->SetClock([this] {
            const uint32_t Now = 5000 + Ticks * 1999;
            ++Ticks;
            return Now;
        });
    }

    // The state that the buttons show.
    TState State() const {
        if (Form->HelpBtn->isVisible()) {
            return TState::Waiting;
        }
        return Form->OKBtn->isVisible() ? TState::Finished : TState::Running;
    }

    // Runs Action once, the first time the open window is in the state.
    void When(TState Wanted, std::function<void()> Action) {
        auto* Timer = new QTimer(Form);
        Timer->setInterval(0);
        QObject::connect(Timer, &QTimer::timeout, Form, [this, Timer, Wanted, Action] {
            if (Form->isVisible() && State() == Wanted) {
                Timer->stop();
                Timer->deleteLater();
                Action();
            }
        });
        Timer->start();
    }

    void Factorize(const std::string& Value) {
        NumFromStr(Value, N);
        NumSetWord(0, P);
        NumSetWord(0, Q);
        Form->Factorize(N, P, Q, Duration);
    }

    void ExpectClosed() const {
        EXPECT_FALSE(Form->isVisible());
        EXPECT_TRUE(Main->isEnabled());
        // The keyboard is back with the main window.
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), Main.get());
    }

    std::unique_ptr<QWidget> Main;
    TRhoForm* Form = nullptr;  // owned by Main
    uint32_t Ticks = 0;
    int Beeps = 0;
    TNumberHolder N;
    TNumberHolder P;
    TNumberHolder Q;
    int32_t Duration = 0;
};

const std::string Example = "1000000016000000063";
const std::string Hard =
    Product(NextPrime("1000000000000000000000000"), NextPrime("3000000000000000000000000"));

TEST_F(RhoFormTest, AsDesigned) {
    EXPECT_EQ(Form->windowTitle(), QString::fromUtf8("Rho-méthode de Pollard"));
    EXPECT_EQ(Form->size(), QSize(256, 135));
    EXPECT_FALSE(Form->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(Form->windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(Form->isVisible());
    // 1024 at the first run, whatever the design marks.
    EXPECT_TRUE(Form->L1024Btn->isChecked());
    EXPECT_EQ(Form->BoundIndex(), 1);
    EXPECT_EQ(Form->ResultLabel->text(), "Echec de la factorisation");
    EXPECT_EQ(Form->BoundBox->title(), QString::fromUtf8("&Limite supérieure"));
    EXPECT_EQ(Form->FactorTimeBox->title(), QString::fromUtf8("Durée"));
}

// A run to the bound: every state in turn, then the failure notice.
TEST_F(RhoFormTest, StatesOfARunThatReachesTheBound) {
    bool SawWaiting = false;
    bool SawRunning = false;
    bool SawFinished = false;
    When(TState::Waiting, [&] {
        SawWaiting = true;
        EXPECT_FALSE(Main->isEnabled());
        EXPECT_TRUE(Form->isEnabled());
        EXPECT_EQ(Form->OKBtn->x(), 9);
        EXPECT_EQ(Form->CancelBtn->x(), 90);
        EXPECT_EQ(Form->HelpBtn->x(), 171);
        EXPECT_TRUE(Form->OKBtn->isEnabled());
        EXPECT_TRUE(Form->CancelBtn->isVisible());
        EXPECT_EQ(Form->CancelBtn->text(), "Annuler");
        EXPECT_EQ(Form->HelpBtn->text(), "&Aide");
        EXPECT_TRUE(Form->L2048Btn->isEnabled());
        EXPECT_TRUE(Form->ProgressBar->isVisible());
        EXPECT_EQ(Form->ProgressBar->value(), 0);
        EXPECT_FALSE(Form->ResultLabel->isVisible());
        EXPECT_EQ(Form->FactorTimeLabel->text(), "...");
        Form->OKBtn->click();
        When(TState::Running, [&] {
            SawRunning = true;
            EXPECT_EQ(Form->CancelBtn->text(), "Abandon");
            EXPECT_EQ(Form->CancelBtn->x(), 90);
            EXPECT_TRUE(Form->CancelBtn->isEnabled());
            EXPECT_FALSE(Form->HelpBtn->isVisible());
            EXPECT_FALSE(Form->BoundBox->isEnabled());
            EXPECT_FALSE(Form->L1024Btn->isEnabled());
            EXPECT_EQ(Form->ProgressBar->maximum(), 1024);
            EXPECT_GT(Form->ProgressBar->value(), 0);
            EXPECT_EQ(Form->FactorTimeLabel->text(), "...");
            // Neither Escape nor Alt+F4 stops the run.
            QTest::keyClick(Form, Qt::Key_Escape);
            QTest::keyClick(Form->CancelBtn, Qt::Key_F4, Qt::AltModifier);
            EXPECT_EQ(Beeps, 1);  // Alt+F4, once
            When(TState::Finished, [&] {
                SawFinished = true;
                EXPECT_EQ(Beeps, 2);  // the end of the run
                EXPECT_EQ(Form->OKBtn->x(), 90);
                EXPECT_TRUE(Form->OKBtn->isEnabled());
                EXPECT_FALSE(Form->CancelBtn->isVisible());
                EXPECT_FALSE(Form->HelpBtn->isVisible());
                EXPECT_FALSE(Form->BoundBox->isEnabled());
                EXPECT_FALSE(Form->ProgressBar->isVisible());
                EXPECT_TRUE(Form->ResultLabel->isVisible());
                // 1999 ms shows as whole seconds.
                EXPECT_EQ(Form->FactorTimeLabel->text(), "1 s");
                QTest::keyClick(Form, Qt::Key_Escape);  // no Cancel button now
                EXPECT_TRUE(Form->isVisible());
                Form->OKBtn->click();
            });
        });
    });
    Factorize(Hard);
    EXPECT_TRUE(SawWaiting && SawRunning && SawFinished);
    EXPECT_TRUE(NumIsZero(P));
    EXPECT_TRUE(NumIsZero(Q));
    EXPECT_EQ(Duration, 1999);
    ExpectClosed();
}

TEST_F(RhoFormTest, FactorFoundKeepsTheProgressBar) {
    When(TState::Waiting, [&] {
        QTest::keyClick(Form, Qt::Key_Return);  // OK is the default button
        When(TState::Finished, [&] {
            EXPECT_TRUE(Form->ProgressBar->isVisible());
            EXPECT_FALSE(Form->ResultLabel->isVisible());
            EXPECT_EQ(Form->OKBtn->x(), 90);
            EXPECT_EQ(Beeps, 1);
            Form->OKBtn->click();
        });
    });
    Factorize(Example);
    NumMul(P, Q);
    EXPECT_EQ(NumCompare(P, N), 0);
    EXPECT_EQ(Duration, 1999);
    ExpectClosed();
}

// Abort pressed while the elapsed time is shown, after the engine's last
// look at the button: the factor found, the duration, no wait for OK.
TEST_F(RhoFormTest, AbortAfterTheLastCheckKeepsTheFactorAndTheDuration) {
    bool SawFinished = false;
    Form->SetClock([this] {
        const uint32_t Now = 5000 + Ticks * 1999;
        if (++Ticks == 2) {
            // Delivered by the messages let through as the time is shown.
            QMetaObject::invokeMethod(Form->CancelBtn, "click", Qt::QueuedConnection);
        }
        return Now;
    });
    When(TState::Waiting, [&] { Form->OKBtn->click(); });
    When(TState::Finished, [&] {
        SawFinished = true;
        Form->OKBtn->click();
    });
    Factorize(Example);
    EXPECT_FALSE(SawFinished);
    EXPECT_EQ(Beeps, 0);
    EXPECT_EQ(Ticks, 2u);
    EXPECT_EQ(Duration, 1999);
    NumMul(P, Q);
    EXPECT_EQ(NumCompare(P, N), 0);
    ExpectClosed();
}

// The Help button opens the window's topic in the ready state, and F1 in
// every state; the run goes on and ends as it would have.
TEST_F(RhoFormTest, HelpOpensTheTopicOfTheWindowInEveryState) {
    SetHelpFile(KVT_HELP_DOCUMENT);
    const auto CloseHelp = [] {
        if (THelpWindow* Window = CurrentHelpWindow()) {
            Window->close();
        }
    };
    const auto Topic = [] {
        THelpWindow* Window = CurrentHelpWindow();
        return Window != nullptr && Window->isVisible() && Window->isEnabled()
                   ? Window->CurrentTopicId()
                   : QString();
    };
    const auto PressF1 = [this] {
        QTest::keyClick(Form->CancelBtn->isVisible() ? Form->CancelBtn : Form->OKBtn, Qt::Key_F1);
    };
    std::map<std::string, QString> Shown;
    When(TState::Waiting, [&] {
        Form->HelpBtn->click();
        Shown["button"] = Topic();
        CloseHelp();
        PressF1();
        Shown["ready"] = Topic();
        CloseHelp();
        Form->OKBtn->click();
        When(TState::Running, [&] {
            PressF1();
            Shown["running"] = Topic();
            CloseHelp();
            When(TState::Finished, [&] {
                PressF1();
                Shown["end"] = Topic();
                CloseHelp();
                Form->OKBtn->click();
            });
        });
    });
    Factorize(Hard);
    for (const char* State : {"button", "ready", "running", "end"}) {
        EXPECT_EQ(Shown[State], HelpTopicId(30000)) << State;
    }
    // The run went to its end: the bound was reached, its time counted.
    EXPECT_EQ(Duration, 1999);
    EXPECT_EQ(Beeps, 1);
    ExpectClosed();
}

// Cancel, Escape, and the window system's close refused first.
TEST_F(RhoFormTest, CancelBeforeTheStartLeavesEverythingUntouched) {
    const std::function<void()> Cancels[] = {
        [this] { Form->CancelBtn->click(); },
        [this] { QTest::keyClick(Form, Qt::Key_Escape); },
    };
    for (const auto& Cancel : Cancels) {
        When(TState::Waiting, [&] {
            QTest::keyClick(Form->OKBtn, Qt::Key_F4, Qt::AltModifier);
            Form->close();
            EXPECT_TRUE(Form->isVisible());
            EXPECT_EQ(Beeps, 2);  // one for each refusal
            Cancel();
        });
        Beeps = 0;
        Duration = 0;
        Factorize(Example);
        EXPECT_TRUE(NumIsZero(P));
        EXPECT_TRUE(NumIsZero(Q));
        EXPECT_EQ(Duration, 0);
        EXPECT_EQ(Ticks, 0u);  // the timer never started
        ExpectClosed();
    }
}

TEST_F(RhoFormTest, AbortClosesAtOnceWithoutResult) {
    bool SawFinished = false;
    When(TState::Waiting, [&] {
        Form->L8192Btn->click();
        Form->OKBtn->click();
        When(TState::Running, [&] { Form->CancelBtn->click(); });
        When(TState::Finished, [&] { SawFinished = true; });
    });
    Duration = 777;
    Factorize(Hard);
    EXPECT_FALSE(SawFinished);
    EXPECT_EQ(Beeps, 0);
    EXPECT_TRUE(NumIsZero(P));
    EXPECT_TRUE(NumIsZero(Q));
    EXPECT_EQ(Duration, 777);
    ExpectClosed();
}

// The second run offers the bound of the first and shows the progress bar
// again in place of the failure notice.
TEST_F(RhoFormTest, NextRunKeepsTheBoundAndHidesTheFailureNotice) {
    When(TState::Waiting, [&] {
        Form->L2048Btn->click();
        Form->OKBtn->click();
        When(TState::Running, [&] { EXPECT_EQ(Form->ProgressBar->maximum(), 2048); });
        When(TState::Finished, [&] { Form->OKBtn->click(); });
    });
    Factorize(Hard);
    ASSERT_TRUE(NumIsZero(P));

    bool Checked = false;
    When(TState::Waiting, [&] {
        Checked = true;
        EXPECT_TRUE(Form->L2048Btn->isChecked());
        EXPECT_EQ(Form->BoundIndex(), 2);
        EXPECT_TRUE(Form->BoundBox->isEnabled());
        EXPECT_TRUE(Form->ProgressBar->isVisible());
        EXPECT_EQ(Form->ProgressBar->value(), 0);
        EXPECT_FALSE(Form->ResultLabel->isVisible());
        EXPECT_EQ(Form->FactorTimeLabel->text(), "...");
        EXPECT_EQ(Form->OKBtn->x(), 9);
        Form->CancelBtn->click();
    });
    Factorize(Example);
    EXPECT_TRUE(Checked);
}

// The bar changes only once its interval has passed, whatever the engine
// reports, and always ends on the engine's last position.
TEST_F(RhoFormTest, ProgressBarChangesAtMostOncePerIntervalAndEndsExact) {
    struct TCase {
        const char* Name;
        uint32_t MsPerReport;  // the display clock's step at each report
    };
    const TCase Cases[] = {
        {"frozen clock", 0},
        {"just under the interval", TRhoForm::ProgressIntervalMs - 1},
        {"every report due", TRhoForm::ProgressIntervalMs},
    };
    for (const TCase& Case : Cases) {
        uint32_t Clock = 0;
        Form->SetDisplayClock([&] { return Clock += Case.MsPerReport; });
        std::vector<int> Shown;
        const auto Connection = QObject::connect(Form->ProgressBar, &QProgressBar::valueChanged,
                                                 [&](int Value) { Shown.push_back(Value); });
        When(TState::Waiting, [&] {
            Shown.clear();  // the display of the ready state
            Form->OKBtn->click();
        });
        When(TState::Finished, [&] {
            EXPECT_EQ(Form->ProgressBar->value(), Form->Engine().Counter()) << Case.Name;
            Form->OKBtn->click();
        });
        Factorize(Hard);
        QObject::disconnect(Connection);
        ASSERT_TRUE(NumIsZero(P)) << Case.Name;
        ASSERT_GE(Shown.size(), 2u) << Case.Name;
        // The first report shows at once; so does the end of the attempt.
        EXPECT_EQ(Shown.front(), 8) << Case.Name;
        EXPECT_EQ(Shown.back(), 1023) << Case.Name;
        if (Case.MsPerReport == 0) {
            EXPECT_EQ(Shown, (std::vector<int>{8, 1023}));
        } else if (Case.MsPerReport < TRhoForm::ProgressIntervalMs) {
            // Every second report is due.
            EXPECT_EQ(Shown[1], 16) << Case.Name;
        } else {
            EXPECT_EQ(Shown[1], 12) << Case.Name;  // 8 blocks, then 4 in the second phase
        }
    }
}

// 65537 x 65539 usually needs restarts; the next run shows constant 1.
TEST_F(RhoFormTest, NextRunStartsAgainWithConstantOne) {
    for (int Try = 0; Try < 40 && Form->Engine().Restarts() == 0; ++Try) {
        When(TState::Waiting, [&] { Form->OKBtn->click(); });
        When(TState::Finished, [&] { Form->OKBtn->click(); });
        Factorize("4295229443");
    }
    ASSERT_GT(Form->Constant(), 1);
    uint16_t Shown = 0;
    When(TState::Waiting, [&] {
        Shown = Form->Constant();
        Form->CancelBtn->click();
    });
    Factorize("4295229443");
    EXPECT_EQ(Shown, 1);
}

}  // namespace
