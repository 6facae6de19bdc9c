// SPDX-License-Identifier: GPL-3.0-or-later
// The window of the complete factorisation, "Factorisation complète": the
// value being split, the method at work with its progress, the factors
// found so far and the time elapsed, with OK, Cancel (Abort during the run)
// and Help. The program chooses the method of each value (run/completeengine.h);
// the window hosts every engine that the complete run drives.
//
// FactorizeCompletely (the entry of the complete run) goes through the
// engine windows' common run: it shows the window without making it modal,
// waits for OK, runs the complete engine with this window as its host, and
// waits for OK again at the end. An abort closes the window at once; the
// report then shows what was found and what is left.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "run/completerun.h"
#include "uikit/displaypacer.h"
#include "uikit/engineform.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;

class TCompleteForm : public TEngineForm, public TCompleteHost, public TCompleteFactorizer {
    Q_OBJECT
public:
    // Parent: the main window, disabled during each run (none by default).
    explicit TCompleteForm(QWidget* Parent = nullptr);

    TEngineOutcome FactorizeCompletely(TFactorList& Factors, TSplitJournal& Journal,
                                       int32_t& Duration) override;

    // Replaces the clock that paces the figures (tests).
    void SetDisplayClock(std::function<uint32_t()> Clock) { FPacer.SetClock(std::move(Clock)); }
    TCompleteEngine& Engine() { return FEngine; }

    // The text of a factor in the list: its digits in the report's style,
    // its exponent, and what it still is when not prime.
    static QString FactorText(const TFactorEntry& Entry);

    // Controls. Their names are the ones the help document and the tests use.
    QGroupBox* ValueBox;
    QLabel* ValueEdit;
    QLabel* DigitsLabel;
    QGroupBox* MethodBox;
    QLabel* MethodEdit;
    QLabel* StepLabel;
    QProgressBar* ProgressBar;
    QLabel* ResultLabel;
    QGroupBox* TimeBox;
    QLabel* TimeLabel;
    QGroupBox* FactorsBox;
    QListWidget* FactorsList;

    // What the engines report while they run.
    void RunStarted() override;
    void ProcessMessages() override;
    void PhaseStarted(TEnginePhase Phase) override;
    void PhaseStopped(TEnginePhase Phase, int32_t Ms) override;
    void ShowBlockBound(int Bound) override;
    void ShowBlockCount(int Counter) override;
    void ShowNewAttempt() override;
    void ShowBaseProgress(uint32_t Value) override;
    void ShowSieveProgress(uint16_t Blocks, int32_t Delta) override;
    void SetProgressMax(int Max) override;
    void StepProgress() override;
    void FillProgress() override;
    void ShowTrial(uint16_t Trial, uint16_t Trials) override;
    void ShowPolynomialProgress(uint32_t Polynomials, int32_t Missing) override;
    void ShowValue(const TNumber* Value) override;
    void ShowMethod(TSplitMethod Method) override;
    void ShowFactors(const TFactorList& Factors) override;

private:
    void ResetDisplay();
    // The step's figures and the elapsed time, when the pace allows.
    void ShowPacedFigures();
    void ShowStep(const QString& Text);
    void ShowElapsed();
    // The end of a run that left every factor prime.
    void ShowCompleted();
    // The sieve's bar: the relations found of those it lacked at first.
    void ShowRelationsFound(int32_t Missing);

    // The window's part of a run.
    void PrepareRun() override;
    TEngineOutcome Compute(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) override;
    void ShowFailure() override;
    void EnableSettings(bool) override {}

    TCompleteEngine FEngine;
    TFactorList* FFactors = nullptr;
    // The value the window was given, shown again at the end.
    TNumber FGiven{};
    bool FStarted = false;
    uint32_t FStart = 0;
    TEnginePhase FPhase = TEnginePhase::RhoWalk;
    // The last figures of the step at work, whether the screen lacks them,
    // and the pace at which they change there.
    QString FStepText;
    bool FStepPending = false;
    int FBound = 0;
    int FBarPosition = 0;  // rho's blocks, the relations found, the columns eliminated
    int32_t FRelationsNeeded = -1;
    TDisplayPacer FPacer;
};
