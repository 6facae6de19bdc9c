// SPDX-License-Identifier: GPL-3.0-or-later
// The window's controls and its look.
#include "windows/complete/completeform.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "uikit/engineformparts.h"

namespace {

// Builds the fixed layout of the complete factorisation window and returns it to its idle state.
// The constructor creates the controls group by group, then the buttons and their tab order, and
// ends with ResetDisplay, which needs the controls to exist. PrepareRun calls ResetDisplay again
// before each run, so whatever a run changes on the screen must be undone there. The run's reports
// then write into these same controls.
constexpr int CompleteHelpContext = 33000;

}  // namespace

TCompleteForm::TCompleteForm(QWidget* Parent) : TEngineForm(Parent, CompleteHelpContext) {
    setObjectName(QStringLiteral("CompleteForm"));
    setWindowTitle(QStringLiteral("Factorisation complète"));
    setFixedSize(540, 306);
    setFont(EngineCaptionFont());
    setPalette(ClassicFace(palette()));

    ValueBox = MakeGroupBox(this, QStringLiteral("Valeur à décomposer"), 9, 4, 522, 62);
    ValueEdit = MakeFigureLabel(ValueBox, QStringLiteral("..."), 10, 19, 502);
    DigitsLabel = MakeCaptionLabel(ValueBox, QString(), 10, 40, 502);

    MethodBox = MakeGroupBox(this, QStringLiteral("Méthode"), 9, 70, 420, 80);
    MethodEdit = MakeFigureLabel(MethodBox, QStringLiteral("..."), 10, 19, 400);
    StepLabel = MakeCaptionLabel(MethodBox, QString(), 10, 40, 400);
    ProgressBar = new QProgressBar(MethodBox);
    ProgressBar->setGeometry(10, 59, 400, 12);
    ProgressBar->setRange(0, 100);
    ProgressBar->setTextVisible(false);
    // This label occupies the same rectangle as MethodEdit, so only one of the two may show.
    // ShowFailure swaps them and ResetDisplay swaps them back.
    ResultLabel = new QLabel(QStringLiteral("Echec de la factorisation"), MethodBox);
    ResultLabel->setGeometry(10, 19, 400, 18);
    ResultLabel->setFont(EngineFigureFont(true));
    ShowAsFigure(ResultLabel, Qt::yellow);
    ResultLabel->hide();

    TimeBox = MakeGroupBox(this, QStringLiteral("Durée"), 435, 70, 96, 80);
    TimeLabel = new QLabel(QStringLiteral("..."), TimeBox);
    TimeLabel->setGeometry(10, 19, 80, 18);
    TimeLabel->setFont(EngineFigureFont(false));

    FactorsBox = MakeGroupBox(this, QStringLiteral("Facteurs trouvés"), 9, 154, 522, 112);
    FactorsList = new QListWidget(FactorsBox);
    FactorsList->setGeometry(10, 19, 502, 84);
    FactorsList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // FactorText puts the exponent and the "composé" note after the digits. Cutting a long line in
    // the middle keeps them visible, which matters as there is no horizontal scroll bar.
    FactorsList->setTextElideMode(Qt::ElideMiddle);
    FactorsList->setFont(EngineFigureFont(false));
    // It only shows; the keyboard stays with the buttons, and the list
    // still scrolls with the mouse when the factors do not all fit.
    FactorsList->setFocusPolicy(Qt::NoFocus);
    FactorsList->setSelectionMode(QAbstractItemView::NoSelection);
    QPalette ListPalette = FactorsList->palette();
    ListPalette.setColor(QPalette::Base, QColor(0x00, 0x00, 0x80));
    ListPalette.setColor(QPalette::Text, Qt::white);
    FactorsList->setPalette(ListPalette);

    // The value, the method and the time only show: they take no input.
    for (QGroupBox* Box : {ValueBox, MethodBox, TimeBox}) {
        ShowAsDisplay(Box);
    }

    CreateButtons(271, 85, 27, 139, 228, 317);
    // The second call continues from the button where the first ended, so the order of these two
    // lines matters.
    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, HelpBtn);

    PreviewKeys();
    ResetDisplay();
}

void TCompleteForm::ResetDisplay() {
    ValueEdit->setText(QStringLiteral("..."));
    DigitsLabel->clear();
    MethodEdit->setText(QStringLiteral("..."));
    MethodEdit->show();
    ResultLabel->hide();
    StepLabel->clear();
    // The last run may have left another range, such as the 0 to 1 of ShowCompleted. The range is
    // set first because QProgressBar ignores a value outside it.
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    TimeLabel->setText(QStringLiteral("..."));
    FactorsList->clear();
    FStepText.clear();
    // A step still waiting from the last run would otherwise be written to StepLabel by the next
    // paced update.
    FStepPending = false;
    FPacer.Restart();
}
