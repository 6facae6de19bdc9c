// SPDX-License-Identifier: GPL-3.0-or-later
// The window's controls, its look and its handlers.
#include "windows/siqs/siqsform.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

uint16_t TSiqsForm::LastBaseSize = 0;

namespace {

constexpr int SiqsHelpContext = 32000;
constexpr int FormWidth = 310;

}  // namespace

TSiqsForm::TSiqsForm(QWidget* Parent)
    : TEngineForm(Parent, SiqsHelpContext), FSizeBox(this, 9, 4, FormWidth - 18) {
    setObjectName(QStringLiteral("SiqsForm"));
    setWindowTitle(QStringLiteral("Crible quadratique multipolynôme"));
    setFixedSize(FormWidth, 271);
    setFont(EngineCaptionFont());
    setPalette(ClassicFace(palette()));

    PFBSBox = FSizeBox.Box;
    PFBSCheckBox = FSizeBox.CheckBox;
    PFBSLabel = FSizeBox.Label;
    PFBSEdit = FSizeBox.Edit;

    constexpr int PhaseWidth = 220;
    BaseBox = MakeGroupBox(this, QStringLiteral("Base de factorisation"), 9, 52, PhaseWidth, 42);
    BaseLabel = MakeCaptionLabel(BaseBox, QStringLiteral("Dimension"), 10, 20, 70);
    BaseEdit = MakeFigureLabel(BaseBox, QStringLiteral("0"), 84, 19, 96);

    SieveBox = MakeGroupBox(this, QStringLiteral("Crible"), 9, 98, PhaseWidth, 42);
    PolyLabel = MakeCaptionLabel(SieveBox, QStringLiteral("Polynômes"), 10, 20, 62);
    PolyEdit = MakeFigureLabel(SieveBox, QStringLiteral("000000"), 74, 19, 62);
    LineLabel = MakeCaptionLabel(SieveBox, QStringLiteral("Delta"), 142, 20, 34);
    LineEdit = MakeFigureLabel(SieveBox, QStringLiteral("0000"), 176, 19, 36);

    GaussBox = MakeGroupBox(this, QStringLiteral("Elimination gaussienne"), 9, 144, PhaseWidth, 42);
    ProgressBar = new QProgressBar(GaussBox);
    ProgressBar->setGeometry(10, 20, PhaseWidth - 20, 14);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);

    FactorBox = MakeGroupBox(this, QStringLiteral("Factorisation"), 9, 190, PhaseWidth, 42);
    FactorLabel = MakeCaptionLabel(FactorBox, QStringLiteral("Essai"), 10, 20, 40);
    FactorEdit = MakeFigureLabel(FactorBox, QStringLiteral("20 / 20"), 52, 19, 158);
    ResultLabel = new QLabel(QStringLiteral("Echec de la factorisation"), FactorBox);
    ResultLabel->setGeometry(10, 19, PhaseWidth - 20, 18);
    ResultLabel->setFont(EngineFigureFont(true));
    ShowAsFigure(ResultLabel, Qt::yellow);
    ResultLabel->hide();

    const int TimeLeft = 9 + PhaseWidth + 6;
    const int TimeWidth = FormWidth - 9 - TimeLeft;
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

    // The buttons' row in the middle of the window.
    CreateButtons(237, 85, 27, 24, 113, 202);
    connect(PFBSCheckBox, &QCheckBox::clicked, this, [this] { FSizeBox.CheckBoxClick(); });

    setTabOrder(PFBSCheckBox, PFBSEdit);
    setTabOrder(PFBSEdit, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, HelpBtn);

    PreviewKeys();
    ResetDisplay();
    FSizeBox.CheckBoxClick();
}

void TSiqsForm::OKBtnClick() {
    // Clicking OK takes the focus from the size edit, so the edit's value is
    // read first; Enter in the edit reaches OK the same way here.
    if (!PFBSCheckBox->isChecked() && PFBSEdit->isEnabled()) {
        FSizeBox.EditExit();
    }
    TEngineForm::OKBtnClick();
}

bool TSiqsForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == PFBSEdit) {
        if (Event->type() == QEvent::FocusOut) {
            FSizeBox.EditExit();
        } else if (Event->type() == QEvent::MouseButtonDblClick) {
            FSizeBox.EditDblClick(LastBaseSize);
            return true;
        }
    }
    return TEngineForm::eventFilter(Watched, Event);
}

void TSiqsForm::ResetDisplay() {
    const QString Dots = QStringLiteral("...");
    for (QLabel* Label : {BaseEdit, BaseTimeLabel, PolyEdit, LineEdit, SieveTimeLabel,
                          GaussTimeLabel, FactorEdit, FactorTimeLabel}) {
        Label->setText(Dots);
    }
    ProgressBar->setMinimum(0);
    ProgressBar->setValue(0);
    ResultLabel->hide();
    FactorLabel->show();
    FactorEdit->show();
}

QLabel* TSiqsForm::PhaseTimeLabel(TEnginePhase Phase) const {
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
