// One run from the window: the ready state, the engine's phases with their
// progress and times, the end state, and the way out that always closes
// the window and gives the main window back.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "kvtclock.h"
#include "kvtfinally.h"
#include "qsform.h"
#include "windowplacement.h"

void TQSForm::Factorize(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) {
    if (FMainWindow != nullptr) {
        FMainWindow->setEnabled(false);
        // A disabled parent disables its child windows too; this one stays
        // usable.
        setEnabled(true);
    }
    // On every way out, errors included: the main window back, the window
    // closed.
    TFinally CloseOnExit([this] { FormClose(); });

    const int Bits = NumBitLength(Value);
    if (!QSBitsAccepted(Bits)) {
        return;
    }

    ResetDisplay();
    ShowStartButtons();
    FThresholdFactor = QSThresholdFactor(static_cast<uint16_t>(Bits));

    PFBSCheckBox->setChecked(true);
    CentreOnScreen(this);
    show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        raise();
    }
    activateWindow();
    PFBSCheckBoxClick();
    OKBtn->setFocus();

    // Ready state.
    WaitUntil([this] { return FCancelClicked || FOKClicked; });
    if (FCancelClicked) {
        return;
    }

    // The engine calls RunStarted before its first phase, then the phases
    // report through the host methods below.
    const TQSRunResult Result = QSRun(*this, Value, FBaseSize, P, Q, Duration);
    FBaseSize = Result.BaseSize;
    FMultiplier = Result.Stats.Multiplier;
    if (Result.Outcome != TQSOutcome::Completed) {
        return;
    }

    // End state: only OK, in the middle place, ends it.
    if (NumIsZero(P)) {
        FactorLabel->hide();
        FactorEdit->hide();
        ResultLabel->show();
    }
    QApplication::beep();
    ShowEndButtons();
    WaitUntil([this] { return FOKClicked; });
    LastBaseSize = FBaseSize;
}

void TQSForm::LetMessagesThrough() {
    QCoreApplication::processEvents();
}

void TQSForm::WaitUntil(const std::function<bool()>& Done) {
    LetMessagesThrough();
    while (!Done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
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
    StartTimer();
}

void TQSForm::PhaseStopped(int Phase, int32_t Ms) {
    FPhase = static_cast<uint16_t>(Phase);
    StopTimer(Ms);
}

void TQSForm::StartTimer() {
    FTicks = static_cast<int32_t>(TickCount());
}

void TQSForm::StopTimer(int32_t Ms) {
    // The engine measures the phase on the same tick counter.
    FTicks = Ms;
    QLabel* Label = PhaseTimeLabel(FPhase);
    const auto Seconds = static_cast<long long>(std::nearbyint(FTicks * 0.001));
    Label->setText(QString::number(Seconds) + QStringLiteral(" s"));
    Label->update();
    LetMessagesThrough();
}
