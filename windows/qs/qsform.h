// The quadratic sieve window "Crible quadratique": the size of the factor
// base is chosen here, the run is started, watched, abandoned and
// acknowledged here, and the four phases show their progress and times.
//
// The window is the engine's host: the engine (qsengine.h) reports through
// TQSHost and reads the abort request from it. Factorize (the engine
// windows' common run) drives one run on the single instance that start-up
// creates; the window is hidden between runs.
#pragma once

#include <cstdint>
#include <functional>

#include "qs/qsengine.h"
#include "uikit/displaypacer.h"
#include "uikit/engineform.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;

class TQSForm : public TEngineForm, public TQSHost {
    Q_OBJECT
public:
    // Parent: the main window, disabled during each run (none by default).
    explicit TQSForm(QWidget* Parent = nullptr);

    // The factor base size asked for by the last run that reached its end
    // (0 before the first); lasts until the program ends.
    static uint16_t LastBaseSize;

    // The size asked for: 0 (automatic) or the edit's value, until the run
    // settles it.
    uint16_t BaseSize() const { return FBaseSize; }
    // The phase under way.
    TEnginePhase Phase() const { return FPhase; }

    // Replaces the clock that paces the sieve's figures (tests).
    void SetDisplayClock(std::function<uint32_t()> Clock) { FPacer.SetClock(std::move(Clock)); }

    // The sieve's figures ("Bloc", "Delta") change at most this often while
    // the engine runs; those of the end of each round are always shown.
    static constexpr uint32_t FiguresIntervalMs = TDisplayPacer::IntervalMs;

    // Controls. Their names are the ones the help document and the tests use.
    QGroupBox* PFBSBox;
    QCheckBox* PFBSCheckBox;
    QLabel* PFBSLabel;
    QLineEdit* PFBSEdit;
    QGroupBox* BaseBox;
    QLabel* BaseLabel;
    QLabel* BaseEdit;
    QGroupBox* SieveBox;
    QLabel* BlockLabel;
    QLabel* BlockEdit;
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

    // Handlers of the size controls.
    void PFBSEditExit();
    void PFBSEditDblClick();
    void PFBSCheckBoxClick();

    // What the engine reports while it runs.
    void PhaseStarted(TEnginePhase Phase) override;
    void PhaseStopped(TEnginePhase Phase, int32_t Ms) override;
    void ShowBaseProgress(uint32_t Value) override;
    void ShowSieveProgress(uint16_t Blocks, int32_t Delta) override;
    void SetProgressMax(int Max) override;
    void StepProgress() override;
    void FillProgress() override;
    void ShowTrial(uint16_t Trial, uint16_t Trials) override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FormCreate();
    void ResetDisplay();
    void EnableBaseSizeBox(bool Value);
    void StopTimer(int32_t Ms);
    QLabel* PhaseTimeLabel(TEnginePhase Phase) const;
    void ShowSieveFigures();

    // The window's part of a run.
    bool Accepts(const TNumber* Value) override;
    void PrepareRun() override;
    TEngineOutcome Compute(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) override;
    void ShowFailure() override;
    void RunAcknowledged() override;
    void EnableSettings(bool Value) override { EnableBaseSizeBox(Value); }
    void OKBtnClick() override;

    TQSEngine FEngine;
    TEnginePhase FPhase = TEnginePhase::FactorBase;
    uint16_t FBaseSize = 0;

    // The sieve's last figures, whether the screen still lacks them, and
    // the pace at which they change there.
    uint16_t FBlocks = 0;
    int32_t FDelta = 0;
    bool FFiguresPending = false;
    TDisplayPacer FPacer;
    int FSieveRounds = 0;  // rounds of the sieve begun in this run
};
