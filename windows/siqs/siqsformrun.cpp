// SPDX-License-Identifier: GPL-3.0-or-later
// The window's part of one run: the ready state's display, the engine's
// phases with their progress and times, the end state's notice.
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <cmath>

#include "sieve/sievethreads.h"
#include "windows/siqs/siqsform.h"

bool TSiqsForm::Accepts(const TNumber* Value) {
    return SiqsBitsAccepted(NumBitLength(Value));
}

void TSiqsForm::PrepareRun() {
    ResetDisplay();
    FFiguresPending = false;
    FPacer.Restart();
    FSieveRounds = 0;
    FSizeBox.StartAutomatic();
}

TEngineOutcome TSiqsForm::Compute(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) {
    // KVT_THREADS may set how many threads sieve, as for the classic
    // sieve's window; all of the machine's by default.
    FEngine.SetBaseSize(FSizeBox.Size());
    FEngine.SetThreads(QSEnvironmentThreads());
    const TEngineOutcome Outcome = FEngine.Run(Value, P, Q, Duration, *this);
    FSizeBox.SetSize(FEngine.SettledBaseSize());
    return Outcome;
}

void TSiqsForm::ShowFailure() {
    FactorLabel->hide();
    FactorEdit->hide();
    ResultLabel->show();
}

void TSiqsForm::RunAcknowledged() {
    LastBaseSize = FSizeBox.Size();
}

// ---------------------------------------------------------------------------
// What the engine reports

void TSiqsForm::ShowBaseProgress(uint32_t Value) {
    BaseEdit->setText(QString::number(Value));
    BaseEdit->repaint();
}

void TSiqsForm::ShowPolynomialProgress(uint32_t Polynomials, int32_t Missing) {
    // A report comes every few milliseconds with all threads; the figures
    // change on the screen at the display's pace, and those of the end of
    // each round show exactly (PhaseStopped).
    FPolynomials = Polynomials;
    FMissing = Missing;
    FFiguresPending = true;
    if (FPacer.Due()) {
        ShowSieveFigures();
    }
}

void TSiqsForm::ShowSieveFigures() {
    if (!FFiguresPending) {
        return;
    }
    PolyEdit->setText(QString::number(FPolynomials));
    LineEdit->setText(QString::number(FMissing));
    FFiguresPending = false;
}

void TSiqsForm::SetProgressMax(int Max) {
    ProgressBar->setMaximum(Max);
    ProgressBar->setValue(0);
}

void TSiqsForm::StepProgress() {
    ProgressBar->setValue(std::min(ProgressBar->value() + 16, ProgressBar->maximum()));
}

void TSiqsForm::FillProgress() {
    ProgressBar->setValue(ProgressBar->maximum());
}

void TSiqsForm::ShowTrial(uint16_t Trial, uint16_t Trials) {
    FactorEdit->setText(QStringLiteral("%1 / %2").arg(Trial).arg(Trials));
}

void TSiqsForm::PhaseStarted(TEnginePhase Phase) {
    FPhase = Phase;
    if (Phase == TEnginePhase::Sieve && FSieveRounds++ > 0) {
        // A later round: the sieve goes on where it stopped, the
        // elimination and the trials will run again.
        ProgressBar->setValue(0);
        FactorEdit->setText(QStringLiteral("..."));
    }
}

void TSiqsForm::PhaseStopped(TEnginePhase Phase, int32_t Ms) {
    FPhase = Phase;
    if (Phase == TEnginePhase::Sieve) {
        ShowSieveFigures();
    }
    // The engine measures the phase (its total over the run's rounds); the
    // window shows it rounded to the nearest second.
    QLabel* Label = PhaseTimeLabel(Phase);
    const auto Seconds = static_cast<long long>(std::nearbyint(Ms * 0.001));
    Label->setText(QString::number(Seconds) + QStringLiteral(" s"));
    Label->update();
}
