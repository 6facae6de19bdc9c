// SPDX-License-Identifier: GPL-3.0-or-later
// The complete factorisation's window driven as a user drives it: the run
// waits in its own loops, and a poll that runs whenever the window lets
// messages through plays the user's part according to the state the window
// is in. The window's states (ready, running, end, failure), its figures,
// abort and cancel, the keys and the help page.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "tests/rho/gmpnumbers.h"
#include "tests/run/split_journal.h"
#include "tests/uikit/engine_window_driver.h"
#include "uikit/helpviewer.h"
#include "uikit/helpwindow.h"
#include "windows/complete/completeform.h"

namespace {

// 1 000 003 x 1 000 000 000 039 x 100 000 000 000 000 000 039: the first
// value's rho pass takes 1 000 003, the second value goes to the sieve.
constexpr const char* ThreePrimes = "100000300003900011739000117001521004563";

using TState = TWindowState;

// The window with a hook where the complete run reports: a test sees the
// figures there and may act.
class TWatchedForm : public TCompleteForm {
public:
    using TCompleteForm::TCompleteForm;
    void ShowMethod(TSplitMethod Method) override {
        TCompleteForm::ShowMethod(Method);
        Methods.push_back(MethodEdit->text().toStdString());
        Values.push_back(ValueEdit->text().toStdString());
        if (OnMethod) {
            OnMethod(Method);
        }
    }
    std::vector<std::string> Methods;  // as shown, at each method's start
    std::vector<std::string> Values;   // the value shown then
    std::function<void(TSplitMethod)> OnMethod;
};

class CompleteFormTest : public TEngineWindowTest<TWatchedForm> {
protected:
    // Runs the window on Value (a composite entry, with the entries of
    // Before) while Step plays the user at every poll. A run that does not
    // end in time is ended through the buttons, so that a fault fails the
    // test instead of hanging the suite.
    TEngineOutcome Run(const std::string& Value, const std::function<void(TState)>& Step) {
        Factors.Clear();
        for (const auto& [Text, Kind] : Before) {
            TNumberHolder X;
            NumFromStr(Text, X);
            Factors.Add(X, 1, Kind);
        }
        TNumberHolder X;
        NumFromStr(Value, X);
        Factors.Add(X, 1, TFactorKind::Composite);
        Journal = TRecordingJournal();
        Duration = 0;
        TEngineOutcome Outcome = TEngineOutcome::Refused;
        Drive([&] { Outcome = Form.FactorizeCompletely(Factors, Journal, Duration); }, Step);
        return Outcome;
    }

    std::vector<std::string> ListLines() const {
        std::vector<std::string> Lines;
        for (int I = 0; I < Form.FactorsList->count(); ++I) {
            Lines.push_back(Form.FactorsList->item(I)->text().toStdString());
        }
        return Lines;
    }

    std::vector<std::pair<std::string, TFactorKind>> Before;
    TFactorList Factors;
    TRecordingJournal Journal;
};

TEST_F(CompleteFormTest, ReadyStateShowsTheValueAndCancelSplitsNothing) {
    bool Checked = false;
    const TEngineOutcome Outcome = Run(ThreePrimes, [&](TState State) {
        if (State != TState::Ready || Form.CancelClicked()) {
            return;
        }
        Checked = true;
        EXPECT_EQ(Form.windowTitle(), "Factorisation complète");
        EXPECT_EQ(Form.ValueEdit->text(), "100 000 300 003 900 011 739 000 117 001 521 004 563");
        EXPECT_EQ(Form.DigitsLabel->text(), "39 chiffres");
        EXPECT_EQ(Form.MethodEdit->text(), "...");
        EXPECT_EQ(Form.TimeLabel->text(), "...");
        EXPECT_EQ(ListLines(),
                  (std::vector<std::string>{
                      "100 000 300 003 900 011 739 000 117 001 521 004 563 - composé"}));
        EXPECT_EQ(Form.CancelBtn->text(), "Annuler");
        EXPECT_TRUE(Form.HelpBtn->isVisibleTo(&Form));
        QTest::keyClick(&Form, Qt::Key_Escape);
    });
    EXPECT_TRUE(Checked);
    EXPECT_EQ(Outcome, TEngineOutcome::Aborted);
    EXPECT_EQ(Journal.Splits, 0);
    EXPECT_EQ(Duration, 0);
    EXPECT_FALSE(Factors.AllPrime());
    EXPECT_FALSE(Form.isVisible());
    EXPECT_TRUE(Main.isEnabled());
}

TEST_F(CompleteFormTest, FullRunShowsEachValueMethodAndFactorThenTheEnd) {
    bool Running = false;
    bool Ended = false;
    const TEngineOutcome Outcome = Run(ThreePrimes, [&](TState State) {
        if (State == TState::Ready && !Form.OKClicked()) {
            Click(Form.OKBtn);
        } else if (State == TState::Running && !Running) {
            Running = true;
            EXPECT_EQ(Form.CancelBtn->text(), "Abandon");
            EXPECT_FALSE(Form.HelpBtn->isVisibleTo(&Form));
        } else if (State == TState::End && !Ended) {
            Ended = true;
            EXPECT_EQ(Form.MethodEdit->text(), "Tous les facteurs sont premiers");
            // The value given to the window again, which the list decomposes.
            EXPECT_EQ(Form.ValueEdit->text(),
                      "100 000 300 003 900 011 739 000 117 001 521 004 563");
            EXPECT_FALSE(Form.ResultLabel->isVisibleTo(&Form));
            EXPECT_TRUE(Form.TimeLabel->text().endsWith(" s"));
            EXPECT_EQ(ListLines(), (std::vector<std::string>{"1 000 003", "1 000 000 000 039",
                                                             "100 000 000 000 000 000 039"}));
            Click(Form.OKBtn);
        }
    });
    EXPECT_EQ(Outcome, TEngineOutcome::Found);
    EXPECT_TRUE(Running && Ended && MainDisabledWhileShown);
    EXPECT_TRUE(Factors.AllPrime());
    EXPECT_EQ(Journal.Splits, 2);
    // The first value to rho, which splits it; the second to rho, then to
    // the sieve.
    EXPECT_EQ(Form.Methods,
              (std::vector<std::string>{"Rho-méthode de Pollard", "Rho-méthode de Pollard",
                                        "Crible quadratique multipolynôme"}));
    EXPECT_EQ(Form.Values.front(), "100 000 300 003 900 011 739 000 117 001 521 004 563");
    EXPECT_EQ(Form.Values.back(), "100 000 000 003 900 000 039 000 000 001 521");
    EXPECT_FALSE(Form.isVisible());
    EXPECT_TRUE(Main.isEnabled());
}

TEST_F(CompleteFormTest, AbortClosesAtOnceAndKeepsTheSplitsMade) {
    Form.OnMethod = [&](TSplitMethod Method) {
        if (Method == TSplitMethod::SIQS) {
            QTimer::singleShot(0, Form.CancelBtn, [this] { Click(Form.CancelBtn); });
        }
    };
    const TEngineOutcome Outcome = Run(ThreePrimes, [&](TState State) {
        if (State == TState::Ready && !Form.OKClicked()) {
            Click(Form.OKBtn);
        }
    });
    Form.OnMethod = nullptr;
    EXPECT_EQ(Outcome, TEngineOutcome::Aborted);
    EXPECT_FALSE(SawEnd);
    EXPECT_EQ(Journal.Splits, 1);
    ASSERT_EQ(Factors.Size(), 2u);
    EXPECT_EQ(Factors.Ascending().front()->Kind, TFactorKind::Prime);
    EXPECT_EQ(Factors.Ascending().back()->Kind, TFactorKind::Composite);
    EXPECT_FALSE(Form.isVisible());
    EXPECT_TRUE(Main.isEnabled());
}

// A value left unsplit (here, one that the caller marked so) ends the run in
// failure: the end state shows the notice, and the next run hides it.
TEST_F(CompleteFormTest, FailureShowsTheNoticeUntilTheNextRun) {
    Before = {{Product(NextPrime("1000000000"), NextPrime("2000000000")), TFactorKind::Unsplit}};
    bool Noticed = false;
    EXPECT_EQ(Run("1000000016000000063",
                  [&](TState State) {
                      if (State == TState::Ready && !Form.OKClicked()) {
                          Click(Form.OKBtn);
                      } else if (State == TState::End && !Noticed) {
                          Noticed = true;
                          EXPECT_TRUE(Form.ResultLabel->isVisibleTo(&Form));
                          EXPECT_FALSE(Form.MethodEdit->isVisibleTo(&Form));
                          EXPECT_EQ(Form.ResultLabel->text(), "Echec de la factorisation");
                          EXPECT_EQ(ListLines().back(),
                                    "2 000 000 025 000 000 077 - composé, non décomposé");
                          Click(Form.OKBtn);
                      }
                  }),
              TEngineOutcome::Failed);
    EXPECT_TRUE(Noticed);
    Before.clear();
    bool Hidden = false;
    Run("1000000016000000063", [&](TState State) {
        if (State == TState::Ready && !Form.CancelClicked()) {
            Hidden = !Form.ResultLabel->isVisibleTo(&Form) && Form.MethodEdit->isVisibleTo(&Form);
            Click(Form.CancelBtn);
        }
    });
    EXPECT_TRUE(Hidden);
}

TEST_F(CompleteFormTest, AltF4AndOutsideClosesLeaveTheReadyStateAlone) {
    bool StillReady = false;
    Run(ThreePrimes, TryToCloseTheReadyState(Form, StillReady));
    EXPECT_TRUE(StillReady);
    EXPECT_EQ(Journal.Splits, 0);
}

// F1 opens the window's own topic in the ready state, during the run and
// at the end, and the run goes on to its end.
TEST_F(CompleteFormTest, F1OpensTheTopicInEveryStateAndTheRunGoesOn) {
    SetHelpFile(KVT_HELP_DOCUMENT);
    std::vector<TState> Asked;
    Run(ThreePrimes, AskHelpInEachState(Form, 33000, Asked));
    ASSERT_FALSE(Asked.empty());
    EXPECT_EQ(Asked.front(), TState::Ready);
    EXPECT_EQ(Asked.back(), TState::End);
    EXPECT_TRUE(Factors.AllPrime());
}

TEST(CompleteFormText, FactorsReadAsInTheReport) {
    AmvInit();
    TFactorEntry Entry{};
    NumFromStr("1000003", &Entry.Value);
    Entry.Exponent = 2;
    Entry.Kind = TFactorKind::Prime;
    EXPECT_EQ(TCompleteForm::FactorText(Entry), "1 000 003^2");
    NumFromStr("65521", &Entry.Value);
    Entry.Exponent = 1;
    EXPECT_EQ(TCompleteForm::FactorText(Entry), "65521");
    Entry.Kind = TFactorKind::Composite;
    EXPECT_EQ(TCompleteForm::FactorText(Entry), "65521 - composé");
}

}  // namespace
