// The window's controls, its look and its handlers.
#include "windows/qs/qsform.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

uint16_t TQSForm::LastBaseSize = 0;

namespace {

constexpr int QSHelpContext = 31000;

// Delphi-era dialogs: a bold 11-pixel sans serif for the captions, the
// figures in a 13-pixel Arial.
QFont FormFont() {
    return PixelFont(QStringLiteral("Arial"), 11, true);
}

QFont FigureFont(bool Bold) {
    return PixelFont(QStringLiteral("Arial"), 13, Bold);
}

QGroupBox* MakeBox(QWidget* Parent, const QString& Title, int Left, int Top, int Width,
                   int Height) {
    auto* Box = new QGroupBox(Title, Parent);
    Box->setGeometry(Left, Top, Width, Height);
    return Box;
}

QLabel* MakeCaption(QWidget* Parent, const QString& Text, int Left, int Top, int Width) {
    auto* Label = new QLabel(Text, Parent);
    Label->setGeometry(Left, Top, Width, 16);
    return Label;
}

// A duration, black on the face of its box.
QLabel* MakeTime(QWidget* Parent) {
    auto* Label = new QLabel(QStringLiteral("..."), Parent);
    Label->setGeometry(10, 19, 50, 18);
    Label->setFont(FigureFont(false));
    return Label;
}

// A figure of the engine, white on its display field.
QLabel* MakeFigure(QWidget* Parent, const QString& Text, int Left, int Top, int Width) {
    auto* Label = new QLabel(Text, Parent);
    Label->setGeometry(Left, Top, Width, 18);
    Label->setFont(FigureFont(false));
    ShowAsFigure(Label, Qt::white);
    return Label;
}

}  // namespace

TQSForm::TQSForm(QWidget* Parent) : TEngineForm(Parent, QSHelpContext) {
    setObjectName(QStringLiteral("QSForm"));
    setWindowTitle(QStringLiteral("Crible quadratique"));
    setFixedSize(280, 271);
    setFont(FormFont());
    setPalette(ClassicFace(palette()));

    PFBSBox =
        MakeBox(this, QStringLiteral("&Dimension de la base de factorisation"), 9, 4, 262, 44);
    PFBSCheckBox = new QCheckBox(QStringLiteral("Evaluation automatique"), PFBSBox);
    PFBSCheckBox->setGeometry(10, 19, 160, 18);
    PFBSCheckBox->setChecked(true);
    PFBSLabel = new QLabel(QStringLiteral("Valeur"), PFBSBox);
    PFBSLabel->setGeometry(172, 20, 38, 16);
    PFBSEdit = new QLineEdit(QStringLiteral("0"), PFBSBox);
    PFBSEdit->setGeometry(212, 17, 40, 21);
    PFBSEdit->setMaxLength(4);
    PFBSLabel->setBuddy(PFBSEdit);

    BaseBox = MakeBox(this, QStringLiteral("Base de factorisation"), 9, 52, 190, 42);
    BaseLabel = MakeCaption(BaseBox, QStringLiteral("Dimension"), 10, 20, 70);
    BaseEdit = MakeFigure(BaseBox, QStringLiteral("0"), 84, 19, 96);

    SieveBox = MakeBox(this, QStringLiteral("Crible"), 9, 98, 190, 42);
    BlockLabel = MakeCaption(SieveBox, QStringLiteral("Bloc"), 10, 20, 30);
    BlockEdit = MakeFigure(SieveBox, QStringLiteral("00000"), 42, 19, 52);
    LineLabel = MakeCaption(SieveBox, QStringLiteral("Delta"), 100, 20, 36);
    LineEdit = MakeFigure(SieveBox, QStringLiteral("0000"), 138, 19, 42);

    GaussBox = MakeBox(this, QStringLiteral("Elimination gaussienne"), 9, 144, 190, 42);
    ProgressBar = new QProgressBar(GaussBox);
    ProgressBar->setGeometry(10, 20, 170, 14);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);

    FactorBox = MakeBox(this, QStringLiteral("Factorisation"), 9, 190, 190, 42);
    FactorLabel = MakeCaption(FactorBox, QStringLiteral("Essai"), 10, 20, 40);
    FactorEdit = MakeFigure(FactorBox, QStringLiteral("20 / 20"), 52, 19, 128);
    ResultLabel = new QLabel(QStringLiteral("Echec de la factorisation"), FactorBox);
    ResultLabel->setGeometry(10, 19, 170, 18);
    ResultLabel->setFont(FigureFont(true));
    ShowAsFigure(ResultLabel, Qt::yellow);
    ResultLabel->hide();

    const int TimeLeft = 205;
    const int TimeWidth = 66;
    BaseTimeBox = MakeBox(this, QStringLiteral("Durée"), TimeLeft, 52, TimeWidth, 42);
    BaseTimeLabel = MakeTime(BaseTimeBox);
    SieveTimeBox = MakeBox(this, QStringLiteral("Durée"), TimeLeft, 98, TimeWidth, 42);
    SieveTimeLabel = MakeTime(SieveTimeBox);
    GaussTimeBox = MakeBox(this, QStringLiteral("Durée"), TimeLeft, 144, TimeWidth, 42);
    GaussTimeLabel = MakeTime(GaussTimeBox);
    FactorTimeBox = MakeBox(this, QStringLiteral("Durée"), TimeLeft, 190, TimeWidth, 42);
    FactorTimeLabel = MakeTime(FactorTimeBox);

    // The phase boxes only show: they take no input.
    for (QGroupBox* Box : {BaseBox, SieveBox, GaussBox, FactorBox, BaseTimeBox, SieveTimeBox,
                           GaussTimeBox, FactorTimeBox}) {
        ShowAsDisplay(Box);
    }

    CreateButtons(237, 85, 27, 9, 98, 187);
    connect(PFBSCheckBox, &QCheckBox::clicked, this, &TQSForm::PFBSCheckBoxClick);

    setTabOrder(PFBSCheckBox, PFBSEdit);
    setTabOrder(PFBSEdit, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, HelpBtn);

    PreviewKeys();
    FormCreate();
}

void TQSForm::FormCreate() {
    // The engine's state lives only inside a run (its Run allocates and
    // frees it), so there is nothing of it to clear here.
    ResetDisplay();
    PFBSCheckBoxClick();
}

// ---------------------------------------------------------------------------
// Handlers

void TQSForm::OKBtnClick() {
    // Clicking OK takes the focus from the size edit, so the edit's value is
    // read first; Enter in the edit reaches OK the same way here.
    if (!PFBSCheckBox->isChecked() && PFBSEdit->isEnabled()) {
        PFBSEditExit();
    }
    TEngineForm::OKBtnClick();
}

void TQSForm::PFBSCheckBoxClick() {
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

void TQSForm::PFBSEditExit() {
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

void TQSForm::PFBSEditDblClick() {
    PFBSEdit->setText(QString::number(LastBaseSize));
    update();
}

// ---------------------------------------------------------------------------
// The size edit

bool TQSForm::eventFilter(QObject* Watched, QEvent* Event) {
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

void TQSForm::ResetDisplay() {
    const QString Dots = QStringLiteral("...");
    for (QLabel* Label : {BaseEdit, BaseTimeLabel, BlockEdit, LineEdit, SieveTimeLabel,
                          GaussTimeLabel, FactorEdit, FactorTimeLabel}) {
        Label->setText(Dots);
    }
    ProgressBar->setMinimum(0);
    ProgressBar->setValue(0);
    ResultLabel->hide();
    FactorLabel->show();
    FactorEdit->show();
}

void TQSForm::EnableBaseSizeBox(bool Value) {
    PFBSBox->setEnabled(Value);
    PFBSCheckBox->setEnabled(Value);
    PFBSLabel->setEnabled(Value);
    PFBSEdit->setEnabled(Value);
}

QLabel* TQSForm::PhaseTimeLabel(TEnginePhase Phase) const {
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
