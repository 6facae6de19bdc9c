// SPDX-License-Identifier: GPL-3.0-or-later
// What the two quadratic sieve windows have in common: the factor base size
// ("Evaluation automatique" or a value), one box per phase with its
// duration (the factor base with its size, the sieve with two figures, the
// elimination with its bar, the factor extraction with its trial), and the
// reports of the pieces both sieves share (sieve::TSieveHost). Each window
// derives from it and from its engine's host, runs its engine in Compute,
// and shows its sieve's own progress through ShowSieveFigures.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "sieve/sievehost.h"
#include "uikit/displaypacer.h"
#include "uikit/engineform.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;

class TSieveForm : public TEngineForm, public virtual sieve::TSieveHost {
    Q_OBJECT
public:
    // The window's own layout: its width, the caption of the sieve's first
    // figure and the widths of that caption and figure, the left of the
    // row of buttons.
    struct TLayout {
        int Width;
        QString FigureCaption;
        int CaptionWidth;
        int FigureWidth;
        int ButtonsLeft;
    };

    // LastBaseSize: the size of the last run that reached its end, kept by
    // the window's class for the length of the program.
    TSieveForm(QWidget* Parent, int HelpContext, const QString& Title, uint16_t& LastBaseSize,
               const TLayout& Layout);

    // The size asked for: 0 (automatic) or the edit's value, until the run
    // settles it.
    uint16_t BaseSize() const { return FBaseSize; }
    // The phase under way.
    TEnginePhase Phase() const { return FPhase; }

    // Replaces the clock that paces the sieve's figures (tests).
    void SetDisplayClock(std::function<uint32_t()> Clock) { FPacer.SetClock(std::move(Clock)); }

    // The sieve's figures change at most this often while the engine runs;
    // those of the end of each round are always shown.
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
    QLabel* FigureLabel;  // the sieve's first figure ("Bloc", "Polynômes")
    QLabel* FigureEdit;
    QLabel* LineLabel;  // the relations still missing ("Delta")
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
    void SetProgressMax(int Max) override;
    void StepProgress() override;
    void FillProgress() override;
    void ShowTrial(uint16_t Trial, uint16_t Trials) override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

    // The sieve's two figures as the engine reports them (its own progress:
    // the blocks or the polynomials, and the relations still missing),
    // shown when the pace allows; those of the end of each round show at
    // PhaseStopped.
    void ShowSieveFigures(uint32_t First, int32_t Missing);
    // The size that the run settled, in place of the one asked for.
    void SetSettledBaseSize(uint16_t Size) { FBaseSize = Size; }

    // The window's part of a run, as both sieves have it.
    void PrepareRun() override;
    void ShowFailure() override;
    void RunAcknowledged() override;
    void EnableSettings(bool Value) override { EnableBaseSizeBox(Value); }
    void OKBtnClick() override;

private:
    void ResetDisplay();
    void EnableBaseSizeBox(bool Value);
    void StopTimer(int32_t Ms);
    QLabel* PhaseTimeLabel(TEnginePhase Phase) const;
    void ShowPendingFigures();

    uint16_t& FLastBaseSize;
    TEnginePhase FPhase = TEnginePhase::FactorBase;
    uint16_t FBaseSize = 0;

    // The sieve's last figures, whether the screen still lacks them, and
    // the pace at which they change there.
    uint32_t FFirst = 0;
    int32_t FMissing = 0;
    bool FFiguresPending = false;
    TDisplayPacer FPacer;
    int FSieveRounds = 0;  // rounds of the sieve begun in this run
};
