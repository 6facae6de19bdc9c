// The window's part of one run: the ready state's display, the engine's
// phases with their progress and times, the end state's notice.
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "windows/qs/qsform.h"

bool TQSForm::Accepts(const TNumber* Value) {
    return QSBitsAccepted(NumBitLength(Value));
}

void TQSForm::PrepareRun() {
    ResetDisplay();
    FFiguresPending = false;
    FPacer.Restart();
    FSieveRounds = 0;
    // Every run starts with the automatic size.
    PFBSCheckBox->setChecked(true);
    PFBSCheckBoxClick();
}

TEngineOutcome TQSForm::Compute(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) {
    // The engine calls RunStarted before its first phase, then the phases
    // report through the host methods below. KVT_THREADS may set how many
    // threads sieve; all of the machine's by default.
    FEngine.SetBaseSize(FBaseSize);
    FEngine.SetThreads(QSEnvironmentThreads());
    const TEngineOutcome Outcome = FEngine.Run(Value, P, Q, Duration, *this);
    FBaseSize = FEngine.SettledBaseSize();
    return Outcome;
}

void TQSForm::ShowFailure() {
    FactorLabel->hide();
    FactorEdit->hide();
    ResultLabel->show();
}

void TQSForm::RunAcknowledged() {
    LastBaseSize = FBaseSize;
}

// ---------------------------------------------------------------------------
// What the engine reports

void TQSForm::ShowBaseProgress(uint32_t Value) {
    BaseEdit->setText(QString::number(Value));
    BaseEdit->repaint();
}

void TQSForm::ShowSieveProgress(uint16_t Blocks, int32_t Delta) {
    // The engine lets messages through after every call, as the abort
    // request needs; the figures change on the screen only now and then,
    // since painting them at every eighth pair would cost more than the
    // sieve under a real display. The end of the round shows them exactly
    // (PhaseStopped).
    FBlocks = Blocks;
    FDelta = Delta;
    FFiguresPending = true;
    if (FPacer.Due()) {
        ShowSieveFigures();
    }
}

void TQSForm::ShowSieveFigures() {
    if (!FFiguresPending) {
        return;
    }
    BlockEdit->setText(QString::number(FBlocks));
    LineEdit->setText(QString::number(FDelta));
    FFiguresPending = false;
}

void TQSForm::SetProgressMax(int Max) {
    ProgressBar->setMaximum(Max);
    ProgressBar->setValue(0);
}

void TQSForm::StepProgress() {
    ProgressBar->setValue(std::min(ProgressBar->value() + 16, ProgressBar->maximum()));
}

void TQSForm::FillProgress() {
    ProgressBar->setValue(ProgressBar->maximum());
}

void TQSForm::ShowTrial(uint16_t Trial, uint16_t Trials) {
    FactorEdit->setText(QStringLiteral("%1 / %2").arg(Trial).arg(Trials));
}

void TQSForm::PhaseStarted(TEnginePhase Phase) {
    FPhase = Phase;
    if (Phase == TEnginePhase::Sieve && FSieveRounds++ > 0) {
        // A later round: the sieve goes on where it stopped ("Bloc" and the
        // times keep their figures), the elimination and the trials will
        // run again.
        ProgressBar->setValue(0);
        FactorEdit->setText(QStringLiteral("..."));
    }
}

void TQSForm::PhaseStopped(TEnginePhase Phase, int32_t Ms) {
    FPhase = Phase;
    if (Phase == TEnginePhase::Sieve) {
        ShowSieveFigures();
    }
    StopTimer(Ms);
}

void TQSForm::StopTimer(int32_t Ms) {
    // The engine measures the phase (its total over the run's rounds); the
    // window shows it rounded to the nearest second.
    QLabel* Label = PhaseTimeLabel(FPhase);
    const auto Seconds = static_cast<long long>(std::nearbyint(Ms * 0.001));
    Label->setText(QString::number(Seconds) + QStringLiteral(" s"));
    Label->update();
}
