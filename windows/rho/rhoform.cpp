// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/rho/rhoform.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int RhoHelpContext = 30000;

}  // namespace

TRhoForm::TRhoForm(QWidget* MainWindow) : TEngineForm(MainWindow, RhoHelpContext) {
    setObjectName("RhoForm");
    setWindowTitle(QString::fromUtf8("Rho-méthode de Pollard"));
    setFixedSize(256, 135);
    setFont(PixelFont("MS Sans Serif", 11, true));
    setPalette(ClassicFace(palette()));

    CreateButtons(99, 77, 27, 9, 90, 171);

    FactorTimeBox = new QGroupBox(QString::fromUtf8("Durée"), this);
    FactorTimeBox->setGeometry(189, 49, 59, 39);
    FactorTimeBox->setFont(PixelFont("MS Sans Serif", 12, true));
    FactorTimeLabel = new QLabel("...", FactorTimeBox);
    FactorTimeLabel->move(8, 16);
    FactorTimeLabel->setFont(PixelFont("Arial", 13, false));

    FactorBox = new QGroupBox("Factorisation", this);
    FactorBox->setGeometry(9, 49, 174, 39);
    ProgressBar = new QProgressBar(FactorBox);
    ProgressBar->setGeometry(8, 14, 158, 17);
    ProgressBar->setRange(0, 100);
    ProgressBar->setTextVisible(false);
    ResultLabel = new QLabel("Echec de la factorisation", FactorBox);
    ResultLabel->setGeometry(8, 14, 158, 17);
    ResultLabel->setFont(PixelFont("Arial", 13, true));
    ShowAsFigure(ResultLabel, Qt::yellow);

    BoundBox = new QGroupBox(QString::fromUtf8("&Limite supérieure"), this);
    BoundBox->setGeometry(9, 6, 239, 39);
    const QFont RadioFont = PixelFont("Arial", 13, false);
    const auto MakeRadio = [&](const char* Caption, int Left, uint16_t Index) {
        auto* Button = new QRadioButton(Caption, BoundBox);
        Button->setGeometry(Left, 16, 50, 17);
        Button->setFont(RadioFont);
        connect(Button, &QRadioButton::clicked, this, [this, Index] { FBoundIndex = Index; });
        return Button;
    };
    L1024Btn = MakeRadio("1024", 7, 1);
    L2048Btn = MakeRadio("2048", 65, 2);
    L4096Btn = MakeRadio("4096", 123, 3);
    L8192Btn = MakeRadio("8192", 182, 4);
    L2048Btn->setChecked(true);  // as designed; FormCreate selects 1024

    // The factor and duration boxes only show; nothing in them takes input.
    ShowAsDisplay(FactorBox);
    ShowAsDisplay(FactorTimeBox);

    PreviewKeys();
    FormCreate();
}

void TRhoForm::FormCreate() {
    FEngine = TRhoEngine();
    L1024Btn->setChecked(true);
    FBoundIndex = 1;
    ResultLabel->hide();
}

void TRhoForm::EnableBoundBox(bool Value) {
    BoundBox->setEnabled(Value);
    for (QRadioButton* Button : {L1024Btn, L2048Btn, L4096Btn, L8192Btn}) {
        Button->setEnabled(Value);
    }
}

void TRhoForm::ResetDisplay() {
    FEngine.ResetConstant();
    ResultLabel->hide();
    FPosition = 0;
    FPacer.Restart();
    ProgressBar->setValue(0);
    ProgressBar->show();
    FactorTimeLabel->setText("...");
    FactorTimeLabel->adjustSize();
}

void TRhoForm::PrepareRun() {
    ResetDisplay();
}

TEngineOutcome TRhoForm::Compute(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) {
    FEngine.SetBoundIndex(FBoundIndex);
    return FEngine.Run(Value, P, Q, Duration, *this);
}

void TRhoForm::ShowFailure() {
    ProgressBar->hide();
    ResultLabel->show();
    ResultLabel->raise();
}

void TRhoForm::ShowBlockBound(int Bound) {
    ProgressBar->setMaximum(Bound);
}

// The engine reports its count every 8 or 4 blocks, some ten thousand
// times a second; redrawing the bar each time would cost the run a fifth
// of its speed. The messages still go through at each report; only the bar
// waits until it is due.
void TRhoForm::ShowBlockCount(int Counter) {
    FPosition = Counter;
    if (FPacer.Due()) {
        ShowPosition();
    }
}

void TRhoForm::ShowPosition() {
    ProgressBar->setValue(FPosition);
}

void TRhoForm::ShowNewAttempt() {
    FPosition = 0;
    ShowPosition();
    ProgressBar->repaint();
}

void TRhoForm::PhaseStopped(TEnginePhase, int32_t Ms) {
    // The walks are over: the bar shows where they ended, the duration its
    // whole seconds.
    ShowPosition();
    FTicks = Ms;
    FactorTimeLabel->setText(QString::number(FTicks / 1000) + " s");
    FactorTimeLabel->adjustSize();
    FactorTimeLabel->repaint();
}
