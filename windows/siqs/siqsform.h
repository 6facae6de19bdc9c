// SPDX-License-Identifier: GPL-3.0-or-later
// The multiple-polynomial sieve window "Crible quadratique multipolynôme":
// the size of the factor base is chosen here, the run is started, watched,
// abandoned and acknowledged here, and the four phases show their progress
// and times, as in the classic sieve's window.
//
// The window is the engine's host: the engine (siqs/siqsengine.h) reports
// through TSiqsHost and reads the abort request from it. Factorize (the
// engine windows' common run) drives one run on the single instance that
// start-up creates; the window is hidden between runs.
#pragma once

#include <cstdint>
#include <functional>

#include "siqs/siqsengine.h"
#include "uikit/displaypacer.h"
#include "uikit/engineform.h"
#include "uikit/engineformparts.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;

class TSiqsForm : public TEngineForm, public TSiqsHost {
    Q_OBJECT
public:
    // Parent: the main window, disabled during each run (none by default).
    explicit TSiqsForm(QWidget* Parent = nullptr);

    // The factor base size asked for by the last run that reached its end
    // (0 before the first); lasts until the program ends.
    static uint16_t LastBaseSize;

    // The size asked for: 0 (automatic) or the edit's value, until the run
    // settles it.
    uint16_t BaseSize() const { return FSizeBox.Size(); }
    const TSiqsEngine& Engine() const { return FEngine; }

    // Replaces the clock that paces the sieve's figures (tests).
    void SetDisplayClock(std::function<uint32_t()> Clock) { FPacer.SetClock(std::move(Clock)); }

    // Controls. Their names are the ones the help document and the tests use.
    QGroupBox* PFBSBox;
    QCheckBox* PFBSCheckBox;
    QLabel* PFBSLabel;
    QLineEdit* PFBSEdit;
    QGroupBox* BaseBox;
    QLabel* BaseLabel;
    QLabel* BaseEdit;
    QGroupBox* SieveBox;
    QLabel* PolyLabel;
    QLabel* PolyEdit;
    QLabel* LineLabel;
    QLabel* LineEdit;
    QGroupBox* GaussBox;
    QProgressBar* ProgressBar;
    QGroupBox* FactorBox;
    QLabel* FactorLabel;
    QLabel* FactorEdit;
    QLabel* ResultLabel;
    QGroupBox* BaseTimeBox;
    QLabel* BaseTimeLabel;
    QGroupBox* SieveTimeBox;
    QLabel* SieveTimeLabel;
    QGroupBox* GaussTimeBox;
    QLabel* GaussTimeLabel;
    QGroupBox* FactorTimeBox;
    QLabel* FactorTimeLabel;

    // What the engine reports while it runs.
    void PhaseStarted(TEnginePhase Phase) override;
    void PhaseStopped(TEnginePhase Phase, int32_t Ms) override;
    void ShowBaseProgress(uint32_t Value) override;
    void ShowPolynomialProgress(uint32_t Polynomials, int32_t Missing) override;
    void SetProgressMax(int Max) override;
    void StepProgress() override;
    void FillProgress() override;
    void ShowTrial(uint16_t Trial, uint16_t Trials) override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ResetDisplay();
    QLabel* PhaseTimeLabel(TEnginePhase Phase) const;
    void ShowSieveFigures();

    // The window's part of a run.
    bool Accepts(const TNumber* Value) override;
    void PrepareRun() override;
    TEngineOutcome Compute(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) override;
    void ShowFailure() override;
    void RunAcknowledged() override;
    void EnableSettings(bool Value) override { FSizeBox.Enable(Value); }
    void OKBtnClick() override;

    TBaseSizeBox FSizeBox;
    TSiqsEngine FEngine;
    TEnginePhase FPhase = TEnginePhase::FactorBase;

    // The sieve's last figures, whether the screen still lacks them, and
    // the pace at which they change there.
    uint32_t FPolynomials = 0;
    int32_t FMissing = 0;
    bool FFiguresPending = false;
    TDisplayPacer FPacer;
    int FSieveRounds = 0;  // rounds of the sieve begun in this run
};
