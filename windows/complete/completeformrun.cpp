// SPDX-License-Identifier: GPL-3.0-or-later
// The window's part of one run: the complete engine on this window, the
// reports of every engine it drives, the end state's notice.
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <algorithm>

#include "report/kvtutils.h"
#include "sieve/sievethreads.h"
#include "windows/complete/completeform.h"

namespace {

QString Grouped(const TNumber* Value) {
    return QString::fromStdString(ReportDigits(Value));
}

QString DigitCount(const TNumber* Value) {
    const int Digits = NumDigitCount(Value);
    return Digits == 1 ? QStringLiteral("1 chiffre") : QStringLiteral("%1 chiffres").arg(Digits);
}

}  // namespace

QString TCompleteForm::FactorText(const TFactorEntry& Entry) {
    QString Text = Grouped(&Entry.Value);
    if (Entry.Exponent > 1) {
        Text += QStringLiteral("^%1").arg(Entry.Exponent);
    }
    switch (Entry.Kind) {
        case TFactorKind::Prime:
            break;
        case TFactorKind::Composite:
            Text += QStringLiteral(" - composé");
            break;
        case TFactorKind::Unsplit:
            Text += QStringLiteral(" - composé, non décomposé");
            break;
    }
    return Text;
}

TEngineOutcome TCompleteForm::FactorizeCompletely(TFactorList& Factors, TSplitJournal& Journal,
                                                  int32_t& Duration) {
    const std::optional<size_t> First = Factors.NextComposite();
    if (!First) {
        return TEngineOutcome::Found;
    }
    FFactors = &Factors;
    NumCopy(&Factors[*First].Value, &FGiven);
    const TEngineOutcome Outcome = RunWindow(
        &Factors[*First].Value,
        [&] {
            // KVT_THREADS may set how many threads sieve, as for the
            // sieve's own window; one a processor that the program may run
            // on by default.
            FEngine.SetThreads(QSEnvironmentThreads());
            const int32_t Before = Duration;
            const TEngineOutcome Done = FEngine.Run(Factors, Journal, Duration, *this);
            if (Done == TEngineOutcome::Found) {
                ShowCompleted();
            }
            // The end state shows the time that the report gives.
            TimeLabel->setText(QString::fromStdString(FormatDuration(Duration - Before)));
            return Done;
        },
        [&] { return !Factors.AllPrime(); });
    FFactors = nullptr;
    return Outcome;
}

TEngineOutcome TCompleteForm::Compute(const TNumber*, PNumber, PNumber, int32_t&) {
    // The window's entry is FactorizeCompletely; one split alone is not
    // its work.
    return TEngineOutcome::Refused;
}

void TCompleteForm::PrepareRun() {
    ResetDisplay();
    FStarted = false;
    if (FFactors != nullptr) {
        ShowFactors(*FFactors);
        if (const std::optional<size_t> First = FFactors->NextComposite()) {
            ShowValue(&(*FFactors)[*First].Value);
        }
    }
    MethodEdit->setText(QStringLiteral("..."));
}

void TCompleteForm::ShowCompleted() {
    ShowValue(&FGiven);
    MethodEdit->setText(QStringLiteral("Tous les facteurs sont premiers"));
    StepLabel->clear();
    FStepPending = false;
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(1);
}

void TCompleteForm::ShowFailure() {
    ShowValue(&FGiven);
    StepLabel->clear();
    MethodEdit->hide();
    ResultLabel->show();
    ResultLabel->raise();
}

void TCompleteForm::RunStarted() {
    // The complete run starts once; the engines it drives report their own
    // starts, which change nothing here.
    if (FStarted) {
        return;
    }
    FStarted = true;
    FStart = TickCount();
    TimeLabel->setText(QString::fromStdString(FormatDuration(0)));
    TEngineForm::RunStarted();
}

void TCompleteForm::ProcessMessages() {
    ShowPacedFigures();
    TEngineForm::ProcessMessages();
}

void TCompleteForm::ShowPacedFigures() {
    // The engines report thousands of times a second; the figures and the
    // time change on the screen at the display's pace.
    if (!FPacer.Due()) {
        return;
    }
    if (FStepPending) {
        StepLabel->setText(FStepText);
        ProgressBar->setValue(std::min(FBarPosition, ProgressBar->maximum()));
        FStepPending = false;
    }
    ShowElapsed();
}

void TCompleteForm::ShowElapsed() {
    if (FStarted) {
        const auto Ms = static_cast<int32_t>(TickCount() - FStart);
        TimeLabel->setText(QString::fromStdString(FormatDuration(Ms)));
    }
}

void TCompleteForm::ShowStep(const QString& Text) {
    FStepText = Text;
    FStepPending = true;
}

// ---------------------------------------------------------------------------
// The complete run's own reports

void TCompleteForm::ShowValue(const TNumber* Value) {
    ValueEdit->setText(Grouped(Value));
    DigitsLabel->setText(DigitCount(Value));
}

void TCompleteForm::ShowMethod(TSplitMethod Method) {
    MethodEdit->setText(QString::fromUtf8(SplitMethodName(Method)));
    StepLabel->clear();
    FStepText.clear();
    FStepPending = false;
    FBarPosition = 0;
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
}

void TCompleteForm::ShowFactors(const TFactorList& Factors) {
    FactorsList->clear();
    for (const TFactorEntry* Entry : Factors.Ascending()) {
        FactorsList->addItem(FactorText(*Entry));
    }
    ShowElapsed();
}

// ---------------------------------------------------------------------------
// The phases of the engines

void TCompleteForm::PhaseStarted(TEnginePhase Phase) {
    FPhase = Phase;
    switch (Phase) {
        case TEnginePhase::FactorBase:
            ShowStep(QStringLiteral("Base de factorisation"));
            break;
        case TEnginePhase::Sieve:
            ShowStep(QStringLiteral("Crible"));
            FRelationsNeeded = -1;
            ProgressBar->setRange(0, 100);
            ProgressBar->setValue(0);
            FBarPosition = 0;
            break;
        case TEnginePhase::Elimination:
            ShowStep(QStringLiteral("Elimination gaussienne"));
            break;
        case TEnginePhase::Extraction:
            ShowStep(QStringLiteral("Factorisation"));
            break;
        case TEnginePhase::RhoWalk:
            break;
    }
    // A phase's name shows at once: it changes only a few times a run.
    StepLabel->setText(FStepText);
    FStepPending = false;
}

void TCompleteForm::PhaseStopped(TEnginePhase, int32_t) {
    ShowElapsed();
}

void TCompleteForm::ShowBlockBound(int Bound) {
    FBound = Bound;
    FBarPosition = 0;
    ProgressBar->setRange(0, Bound);
    ProgressBar->setValue(0);
    ShowStep(QStringLiteral("Bloc 0 / %1").arg(Bound));
}

void TCompleteForm::ShowBlockCount(int Counter) {
    FBarPosition = Counter;
    ShowStep(QStringLiteral("Bloc %1 / %2").arg(Counter).arg(FBound));
}

void TCompleteForm::ShowNewAttempt() {
    FBarPosition = 0;
    ShowStep(QStringLiteral("Bloc 0 / %1").arg(FBound));
}

void TCompleteForm::ShowBaseProgress(uint32_t Value) {
    ShowStep(QStringLiteral("Base de factorisation - Dimension %1").arg(Value));
}

void TCompleteForm::ShowSieveProgress(uint16_t Blocks, int32_t Delta) {
    ShowStep(QStringLiteral("Crible - Bloc %1 - Delta %2").arg(Blocks).arg(Delta));
    ShowRelationsFound(Delta);
}

void TCompleteForm::ShowRelationsFound(int32_t Missing) {
    // The bar fills as the relations come: its end is the most that the
    // sieve has said it lacked (the count may grow at first, as the sieve
    // learns how many it needs).
    if (Missing > FRelationsNeeded) {
        FRelationsNeeded = std::max(Missing, 1);
        ProgressBar->setRange(0, FRelationsNeeded);
    }
    FBarPosition = std::clamp(FRelationsNeeded - Missing, 0, FRelationsNeeded);
}

void TCompleteForm::ShowPolynomialProgress(uint32_t Polynomials, int32_t Missing) {
    ShowStep(QStringLiteral("Crible - Polynômes %1 - Delta %2").arg(Polynomials).arg(Missing));
    ShowRelationsFound(Missing);
}

void TCompleteForm::SetProgressMax(int Max) {
    ProgressBar->setRange(0, Max);
    ProgressBar->setValue(0);
    FBarPosition = 0;
}

void TCompleteForm::StepProgress() {
    FBarPosition += 16;
    FStepPending = true;
}

void TCompleteForm::FillProgress() {
    FBarPosition = ProgressBar->maximum();
    ProgressBar->setValue(FBarPosition);
}

void TCompleteForm::ShowTrial(uint16_t Trial, uint16_t Trials) {
    ShowStep(QStringLiteral("Factorisation - Essai %1 / %2").arg(Trial).arg(Trials));
}
