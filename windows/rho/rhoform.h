// SPDX-License-Identifier: GPL-3.0-or-later
// The Pollard rho window: the bound, the progress, the failure notice and
// the duration of one run, with OK, Cancel (Abort during the run) and Help.
// Its Factorize (the engine windows' common run) shows it without making it
// modal and drives the engine, whose host it is.
#pragma once

#include <functional>

#include "rho/rhoengine.h"
#include "uikit/displaypacer.h"
#include "uikit/engineform.h"

class QGroupBox;
class QLabel;
class QProgressBar;
class QRadioButton;

class TRhoForm : public TEngineForm, private TRhoHost {
    Q_OBJECT

public:
    // MainWindow is disabled for the length of each run; it is also the
    // dialog's parent.
    explicit TRhoForm(QWidget* MainWindow);

    // Bound chosen with the radio buttons, 1 = 1024 ... 4 = 8192.
    uint16_t BoundIndex() const { return FBoundIndex; }
    uint16_t Constant() const { return FEngine.Constant(); }
    TRhoEngine& Engine() { return FEngine; }
    // Replaces the clock that paces the progress bar (tests).
    void SetDisplayClock(std::function<uint32_t()> Clock) { FPacer.SetClock(std::move(Clock)); }

    // The progress bar changes at most this often while the engine runs;
    // its last position is always shown exactly.
    static constexpr uint32_t ProgressIntervalMs = TDisplayPacer::IntervalMs;

    QGroupBox* FactorTimeBox;
    QLabel* FactorTimeLabel;
    QGroupBox* FactorBox;
    QLabel* ResultLabel;
    QGroupBox* BoundBox;
    QRadioButton* L1024Btn;
    QRadioButton* L2048Btn;
    QRadioButton* L8192Btn;
    QRadioButton* L4096Btn;
    QProgressBar* ProgressBar;

private:
    void FormCreate();
    void EnableBoundBox(bool Value);
    void ResetDisplay();
    // Puts the engine's last position on the bar.
    void ShowPosition();

    // The window's part of a run.
    void PrepareRun() override;
    TEngineOutcome Compute(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) override;
    void ShowFailure() override;
    void EnableSettings(bool Value) override { EnableBoundBox(Value); }

    // What the engine reports.
    void PhaseStarted(TEnginePhase) override {}
    void PhaseStopped(TEnginePhase Phase, int32_t Ms) override;
    void ShowBlockBound(int Bound) override;
    void ShowBlockCount(int Counter) override;
    void ShowNewAttempt() override;

    TRhoEngine FEngine;
    // The engine's last position, and the pace of the bar.
    int FPosition = 0;
    TDisplayPacer FPacer;
    int32_t FTicks = 0;
    uint16_t FBoundIndex = 1;
};
