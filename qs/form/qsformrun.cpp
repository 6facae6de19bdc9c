// The window's part of one run: the ready state's display, the engine's
// phases with their progress and times, the end state's notice.
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "qsform.h"

bool TQSForm::Accepts(const TNumber* Value) {
    return QSBitsAccepted(NumBitLength(Value));
}

void TQSForm::PrepareRun() {
    ResetDisplay();
    // Every run starts with the automatic size.
    PFBSCheckBox->setChecked(true);
    PFBSCheckBoxClick();
}

bool TQSForm::Compute(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) {
    // The engine calls RunStarted before its first phase, then the phases
    // report through the host methods below. KVT_THREADS may set how many
    // threads sieve; all of the machine's by default.
    const TQSRunResult Result =
        QSRun(*this, Value, FBaseSize, P, Q, Duration, QSEnvironmentThreads());
    FBaseSize = Result.BaseSize;
    return Result.Outcome == TQSOutcome::Completed;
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

void TQSForm::RunStarted() {
    ShowRunButtons();
    LetMessagesThrough();
}

void TQSForm::ShowBaseProgress(uint32_t Value) {
    BaseEdit->setText(QString::number(Value));
    BaseEdit->repaint();
}

void TQSForm::ShowSieveProgress(uint16_t Blocks, int32_t Delta) {
    BlockEdit->setText(QString::number(Blocks));
    LineEdit->setText(QString::number(Delta));
    LetMessagesThrough();
}

void TQSForm::SetProgressMax(int Max) {
    ProgressBar->setMaximum(Max);
}

void TQSForm::StepProgress() {
    ProgressBar->setValue(std::min(ProgressBar->value() + 16, ProgressBar->maximum()));
}

void TQSForm::FillProgress() {
    ProgressBar->setValue(ProgressBar->maximum());
}

void TQSForm::ShowTrial(uint16_t Trial, uint16_t Trials) {
    FactorEdit->setText(QStringLiteral("%1 / %2").arg(Trial).arg(Trials));
    LetMessagesThrough();
}

void TQSForm::PhaseStarted(int Phase) {
    FPhase = static_cast<uint16_t>(Phase);
}

void TQSForm::PhaseStopped(int Phase, int32_t Ms) {
    FPhase = static_cast<uint16_t>(Phase);
    StopTimer(Ms);
}

void TQSForm::StopTimer(int32_t Ms) {
    // The engine measures the phase; the window shows it rounded to the
    // nearest second.
    QLabel* Label = PhaseTimeLabel(FPhase);
    const auto Seconds = static_cast<long long>(std::nearbyint(Ms * 0.001));
    Label->setText(QString::number(Seconds) + QStringLiteral(" s"));
    Label->update();
    LetMessagesThrough();
}
