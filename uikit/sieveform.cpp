// SPDX-License-Identifier: GPL-3.0-or-later
// The sieve windows' controls, their look, the size box's handlers and the
// reports of the pieces both sieves share.
#include "uikit/sieveform.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "uikit/engineformparts.h"

TSieveForm::TSieveForm(QWidget* Parent, int HelpContext, const QString& Title,
                       uint16_t& LastBaseSize, const TLayout& Layout)
    : TEngineForm(Parent, HelpContext), FLastBaseSize(LastBaseSize) {
    setWindowTitle(Title);
    setFixedSize(Layout.Width, 271);
    setFont(EngineCaptionFont());
    setPalette(ClassicFace(palette()));

    const int BoxWidth = Layout.Width - 18;
    PFBSBox = MakeGroupBox(this, QStringLiteral("&Dimension de la base de factorisation"), 9, 4,
                           BoxWidth, 44);
    PFBSCheckBox = new QCheckBox(QStringLiteral("Evaluation automatique"), PFBSBox);
    PFBSCheckBox->setGeometry(10, 19, 160, 18);
    PFBSCheckBox->setChecked(true);
    PFBSLabel = new QLabel(QStringLiteral("Valeur"), PFBSBox);
    PFBSLabel->setGeometry(BoxWidth - 90, 20, 38, 16);
    PFBSEdit = new QLineEdit(QStringLiteral("0"), PFBSBox);
    PFBSEdit->setGeometry(BoxWidth - 50, 17, 40, 21);
    PFBSEdit->setMaxLength(4);
    PFBSLabel->setBuddy(PFBSEdit);

    // The phases' boxes on the left, each with its duration on the right.
    const int PhaseWidth = Layout.Width - 90;
    BaseBox = MakeGroupBox(this, QStringLiteral("Base de factorisation"), 9, 52, PhaseWidth, 42);
    BaseLabel = MakeCaptionLabel(BaseBox, QStringLiteral("Dimension"), 10, 20, 70);
    BaseEdit = MakeFigureLabel(BaseBox, QStringLiteral("0"), 84, 19, PhaseWidth - 94);

    SieveBox = MakeGroupBox(this, QStringLiteral("Crible"), 9, 98, PhaseWidth, 42);
    FigureLabel = MakeCaptionLabel(SieveBox, Layout.FigureCaption, 10, 20, Layout.CaptionWidth);
    const int FigureLeft = 10 + Layout.CaptionWidth + 2;
    FigureEdit = MakeFigureLabel(SieveBox, QStringLiteral("0"), FigureLeft, 19, Layout.FigureWidth);
    const int LineLeft = FigureLeft + Layout.FigureWidth + 6;
    LineLabel = MakeCaptionLabel(SieveBox, QStringLiteral("Delta"), LineLeft, 20, 36);
    LineEdit = MakeFigureLabel(SieveBox, QStringLiteral("0"), LineLeft + 38, 19,
                               PhaseWidth - 10 - (LineLeft + 38));

    GaussBox = MakeGroupBox(this, QStringLiteral("Elimination gaussienne"), 9, 144, PhaseWidth, 42);
    ProgressBar = new QProgressBar(GaussBox);
    ProgressBar->setGeometry(10, 20, PhaseWidth - 20, 14);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);

    FactorBox = MakeGroupBox(this, QStringLiteral("Factorisation"), 9, 190, PhaseWidth, 42);
    FactorLabel = MakeCaptionLabel(FactorBox, QStringLiteral("Essai"), 10, 20, 40);
    FactorEdit = MakeFigureLabel(FactorBox, QStringLiteral("20 / 20"), 52, 19, PhaseWidth - 62);
    ResultLabel = new QLabel(QStringLiteral("Echec de la factorisation"), FactorBox);
    ResultLabel->setGeometry(10, 19, PhaseWidth - 20, 18);
    ResultLabel->setFont(EngineFigureFont(true));
    ShowAsFigure(ResultLabel, Qt::yellow);
    ResultLabel->hide();

    const int TimeLeft = 9 + PhaseWidth + 6;
    const int TimeWidth = Layout.Width - 9 - TimeLeft;
    BaseTimeBox = MakeGroupBox(this, QStringLiteral("Durée"), TimeLeft, 52, TimeWidth, 42);
    BaseTimeLabel = MakeTimeLabel(BaseTimeBox);
    SieveTimeBox = MakeGroupBox(this, QStringLiteral("Durée"), TimeLeft, 98, TimeWidth, 42);
    SieveTimeLabel = MakeTimeLabel(SieveTimeBox);
    GaussTimeBox = MakeGroupBox(this, QStringLiteral("Durée"), TimeLeft, 144, TimeWidth, 42);
    GaussTimeLabel = MakeTimeLabel(GaussTimeBox);
    FactorTimeBox = MakeGroupBox(this, QStringLiteral("Durée"), TimeLeft, 190, TimeWidth, 42);
    FactorTimeLabel = MakeTimeLabel(FactorTimeBox);

    // The phase boxes only show: they take no input.
    for (QGroupBox* Box : {BaseBox, SieveBox, GaussBox, FactorBox, BaseTimeBox, SieveTimeBox,
                           GaussTimeBox, FactorTimeBox}) {
        ShowAsDisplay(Box);
    }

    const int Left = Layout.ButtonsLeft;
    CreateButtons(237, 85, 27, Left, Left + 89, Left + 178);
    connect(PFBSCheckBox, &QCheckBox::clicked, this, &TSieveForm::PFBSCheckBoxClick);

    setTabOrder(PFBSCheckBox, PFBSEdit);
    setTabOrder(PFBSEdit, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, HelpBtn);

    PreviewKeys();
    ResetDisplay();
    PFBSCheckBoxClick();
}

// ---------------------------------------------------------------------------
// Handlers

void TSieveForm::OKBtnClick() {
    // Clicking OK takes the focus from the size edit, so the edit's value is
    // read first; Enter in the edit reaches OK the same way here.
    if (!PFBSCheckBox->isChecked() && PFBSEdit->isEnabled()) {
        PFBSEditExit();
    }
    TEngineForm::OKBtnClick();
}

void TSieveForm::PFBSCheckBoxClick() {
    if (PFBSCheckBox->isChecked()) {
        PFBSEdit->setText(QStringLiteral("0"));
        FBaseSize = 0;
        PFBSEdit->setEnabled(false);
        PFBSEdit->hide();
        PFBSLabel->setEnabled(false);
        PFBSLabel->hide();
    } else {
        PFBSEditExit();
        PFBSEdit->setEnabled(true);
        PFBSEdit->show();
        PFBSLabel->setEnabled(true);
        PFBSLabel->show();
    }
    PFBSEdit->update();
}

void TSieveForm::PFBSEditExit() {
    // A signed decimal integer, kept in 16 bits: "-5" asks for 65531, which
    // the run later brings down to the upper bound.
    bool Valid = false;
    const int Value = PFBSEdit->text().trimmed().toInt(&Valid, 10);
    if (Valid) {
        FBaseSize = static_cast<uint16_t>(Value);
    } else {
        FBaseSize = 0;
        PFBSEdit->setText(QStringLiteral("0"));
    }
}

void TSieveForm::PFBSEditDblClick() {
    PFBSEdit->setText(QString::number(FLastBaseSize));
    update();
}

bool TSieveForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == PFBSEdit) {
        if (Event->type() == QEvent::FocusOut) {
            PFBSEditExit();
        } else if (Event->type() == QEvent::MouseButtonDblClick) {
            PFBSEditDblClick();
            return true;
        }
    }
    return TEngineForm::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------
// Display

void TSieveForm::ResetDisplay() {
    const QString Dots = QStringLiteral("...");
    for (QLabel* Label : {BaseEdit, BaseTimeLabel, FigureEdit, LineEdit, SieveTimeLabel,
                          GaussTimeLabel, FactorEdit, FactorTimeLabel}) {
        Label->setText(Dots);
    }
    ProgressBar->setMinimum(0);
    ProgressBar->setValue(0);
    ResultLabel->hide();
    FactorLabel->show();
    FactorEdit->show();
}

void TSieveForm::EnableBaseSizeBox(bool Value) {
    PFBSBox->setEnabled(Value);
    PFBSCheckBox->setEnabled(Value);
    PFBSLabel->setEnabled(Value);
    PFBSEdit->setEnabled(Value);
}

QLabel* TSieveForm::PhaseTimeLabel(TEnginePhase Phase) const {
    switch (Phase) {
        case TEnginePhase::FactorBase:
            return BaseTimeLabel;
        case TEnginePhase::Sieve:
            return SieveTimeLabel;
        case TEnginePhase::Elimination:
            return GaussTimeLabel;
        default:
            return FactorTimeLabel;
    }
}

// ---------------------------------------------------------------------------
// The window's part of a run

void TSieveForm::PrepareRun() {
    ResetDisplay();
    FFiguresPending = false;
    FPacer.Restart();
    FSieveRounds = 0;
    // Every run starts with the automatic size.
    PFBSCheckBox->setChecked(true);
    PFBSCheckBoxClick();
}

void TSieveForm::ShowFailure() {
    FactorLabel->hide();
    FactorEdit->hide();
    ResultLabel->show();
}

void TSieveForm::RunAcknowledged() {
    FLastBaseSize = FBaseSize;
}

// ---------------------------------------------------------------------------
// What the engine reports

void TSieveForm::ShowBaseProgress(uint32_t Value) {
    BaseEdit->setText(QString::number(Value));
    BaseEdit->repaint();
}

void TSieveForm::ShowSieveFigures(uint32_t First, int32_t Missing) {
    // The engine lets messages through after every report, as the abort
    // request needs; the figures change on the screen only now and then,
    // since painting each report would cost more than the sieve under a
    // real display. The end of the round shows them exactly
    // (PhaseStopped).
    FFirst = First;
    FMissing = Missing;
    FFiguresPending = true;
    if (FPacer.Due()) {
        ShowPendingFigures();
    }
}

void TSieveForm::ShowPendingFigures() {
    if (!FFiguresPending) {
        return;
    }
    FigureEdit->setText(QString::number(FFirst));
    LineEdit->setText(QString::number(FMissing));
    FFiguresPending = false;
}

void TSieveForm::SetProgressMax(int Max) {
    ProgressBar->setMaximum(Max);
    ProgressBar->setValue(0);
}

void TSieveForm::StepProgress() {
    ProgressBar->setValue(std::min(ProgressBar->value() + 16, ProgressBar->maximum()));
}

void TSieveForm::FillProgress() {
    ProgressBar->setValue(ProgressBar->maximum());
}

void TSieveForm::ShowTrial(uint16_t Trial, uint16_t Trials) {
    FactorEdit->setText(QStringLiteral("%1 / %2").arg(Trial).arg(Trials));
}

void TSieveForm::PhaseStarted(TEnginePhase Phase) {
    FPhase = Phase;
    if (Phase == TEnginePhase::Sieve && FSieveRounds++ > 0) {
        // A later round: the sieve goes on where it stopped (its figures
        // and the times keep theirs), the elimination and the trials will
        // run again.
        ProgressBar->setValue(0);
        FactorEdit->setText(QStringLiteral("..."));
    }
}

void TSieveForm::PhaseStopped(TEnginePhase Phase, int32_t Ms) {
    FPhase = Phase;
    if (Phase == TEnginePhase::Sieve) {
        ShowPendingFigures();
    }
    StopTimer(Ms);
}

void TSieveForm::StopTimer(int32_t Ms) {
    // The engine measures the phase (its total over the run's rounds); the
    // window shows it rounded to the nearest second.
    QLabel* Label = PhaseTimeLabel(FPhase);
    const auto Seconds = static_cast<long long>(std::nearbyint(Ms * 0.001));
    Label->setText(QString::number(Seconds) + QStringLiteral(" s"));
    Label->update();
}
