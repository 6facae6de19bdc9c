// The window's controls, its look and its handlers.
#include "qsform.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <optional>

#include "helpviewer.h"

uint16_t TQSForm::LastBaseSize = 0;

namespace {

constexpr int HelpContext = 31000;

// Delphi-era dialogs: a bold 11-pixel sans serif for the captions, the
// figures in a 13-pixel Arial.
QFont FormFont() {
    return PixelFont(QStringLiteral("Arial"), 11, true);
}

QFont FigureFont(bool Bold) {
    return PixelFont(QStringLiteral("Arial"), 13, Bold);
}

// The display boxes are disabled (they take no input), but their contents
// keep their own colours, as a label inside a disabled box does on the
// platform the window comes from: only the box titles turn grey.
void KeepColourWhenDisabled(QWidget* Widget, std::optional<QColor> Text = std::nullopt) {
    QPalette Palette = Widget->palette();
    for (int Role = 0; Role < QPalette::NColorRoles; ++Role) {
        const auto R = static_cast<QPalette::ColorRole>(Role);
        Palette.setColor(QPalette::Disabled, R, Palette.color(QPalette::Active, R));
    }
    if (Text) {
        Palette.setColor(QPalette::WindowText, *Text);
    }
    Widget->setPalette(Palette);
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
    KeepColourWhenDisabled(Label);
    return Label;
}

QLabel* MakeFigure(QWidget* Parent, const QString& Text, int Left, int Top, int Width) {
    auto* Label = new QLabel(Text, Parent);
    Label->setGeometry(Left, Top, Width, 18);
    Label->setFont(FigureFont(false));
    KeepColourWhenDisabled(Label, QColor(Qt::white));
    return Label;
}

QPushButton* MakeButton(QWidget* Parent, TButtonKind Kind, int Left) {
    auto* Button = new QPushButton(Parent);
    SetButtonKind(Button, Kind);
    Button->setGeometry(Left, 237, 85, 27);
    // As on the platform the window comes from, a focused button answers
    // Enter as well as Space.
    Button->setAutoDefault(true);
    return Button;
}

}  // namespace

TQSForm::TQSForm(QWidget* Parent) : QDialog(Parent), FMainWindow(Parent) {
    setObjectName(QStringLiteral("QSForm"));
    setWindowTitle(QStringLiteral("Crible quadratique"));
    // Dialog border, a title and nothing else: no system menu, no close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(280, 271);
    setFont(FormFont());
    // The classic dialog face, on which the white and yellow figures read.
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
    LineEdit = MakeFigure(SieveBox, QStringLiteral("0000"), 138, 19, 48);

    GaussBox = MakeBox(this, QStringLiteral("Elimination gaussienne"), 9, 144, 190, 42);
    ProgressBar = new QProgressBar(GaussBox);
    ProgressBar->setGeometry(10, 20, 170, 14);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    KeepColourWhenDisabled(ProgressBar);

    FactorBox = MakeBox(this, QStringLiteral("Factorisation"), 9, 190, 190, 42);
    FactorLabel = MakeCaption(FactorBox, QStringLiteral("Essai"), 10, 20, 40);
    FactorEdit = MakeFigure(FactorBox, QStringLiteral("20 / 20"), 52, 19, 128);
    ResultLabel = new QLabel(QStringLiteral("Echec de la factorisation"), FactorBox);
    ResultLabel->setGeometry(10, 19, 172, 18);
    ResultLabel->setFont(FigureFont(true));
    KeepColourWhenDisabled(ResultLabel, QColor(Qt::yellow));
    ResultLabel->hide();

    const int TimeLeft = 205;
    const int TimeWidth = 66;
    BaseTimeBox = MakeBox(this, QStringLiteral("Durée"), TimeLeft, 52, TimeWidth, 42);
    BaseTimeLabel = MakeFigure(BaseTimeBox, QStringLiteral("..."), 10, 19, 50);
    SieveTimeBox = MakeBox(this, QStringLiteral("Durée"), TimeLeft, 98, TimeWidth, 42);
    SieveTimeLabel = MakeFigure(SieveTimeBox, QStringLiteral("..."), 10, 19, 50);
    GaussTimeBox = MakeBox(this, QStringLiteral("Durée"), TimeLeft, 144, TimeWidth, 42);
    GaussTimeLabel = MakeFigure(GaussTimeBox, QStringLiteral("..."), 10, 19, 50);
    FactorTimeBox = MakeBox(this, QStringLiteral("Durée"), TimeLeft, 190, TimeWidth, 42);
    FactorTimeLabel = MakeFigure(FactorTimeBox, QStringLiteral("..."), 10, 19, 50);
    // The time labels keep the default (black) text colour of the design.
    for (QLabel* Label : {BaseTimeLabel, SieveTimeLabel, GaussTimeLabel, FactorTimeLabel}) {
        KeepColourWhenDisabled(Label, palette().color(QPalette::Active, QPalette::WindowText));
    }

    for (QGroupBox* Box : {BaseBox, SieveBox, GaussBox, FactorBox, BaseTimeBox, SieveTimeBox,
                           GaussTimeBox, FactorTimeBox}) {
        Box->setEnabled(false);
    }

    OKBtn = MakeButton(this, TButtonKind::OK, 9);
    OKBtn->setDefault(true);
    CancelBtn = MakeButton(this, TButtonKind::Cancel, 98);
    HelpBtn = MakeButton(this, TButtonKind::Help, 187);

    connect(OKBtn, &QPushButton::clicked, this, &TQSForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TQSForm::CancelBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, &TQSForm::HelpBtnClick);
    connect(PFBSCheckBox, &QCheckBox::clicked, this, &TQSForm::PFBSCheckBoxClick);

    // Key preview: the form sees every key before its controls.
    for (QWidget* Child : findChildren<QWidget*>()) {
        Child->installEventFilter(this);
    }

    setTabOrder(PFBSCheckBox, PFBSEdit);
    setTabOrder(PFBSEdit, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, HelpBtn);

    FormCreate();
}

void TQSForm::FormCreate() {
    FButtons.Attach(OKBtn, CancelBtn, HelpBtn);
    const TQSSizeCoefficients Coefficients = QSSizeCoefficients();
    FSizeA = Coefficients.FSizeA;
    FSizeB = Coefficients.FSizeB;
    FSizeC = Coefficients.FSizeC;
    // The engine's state lives only inside a run (QSRun allocates and frees
    // it), so there is nothing of it to clear here.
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
    FOKClicked = true;
}

void TQSForm::CancelBtnClick() {
    FCancelClicked = true;
}

void TQSForm::HelpBtnClick() {
    ShowHelpContext(HelpContext, this);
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
// Keys and closing

bool TQSForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::KeyPress || Event->type() == QEvent::ShortcutOverride) {
        auto* Key = static_cast<QKeyEvent*>(Event);
        if (IsAltF4(Key)) {
            if (Event->type() == QEvent::KeyPress) {
                FormKeyDown(Key);
            }
            Event->accept();
            return true;
        }
    }
    if (Watched == PFBSEdit) {
        if (Event->type() == QEvent::FocusOut) {
            PFBSEditExit();
        } else if (Event->type() == QEvent::MouseButtonDblClick) {
            PFBSEditDblClick();
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

bool TQSForm::FormKeyDown(QKeyEvent* Event) {
    if (IsAltF4(Event)) {
        QApplication::beep();
        return true;
    }
    return false;
}

void TQSForm::keyPressEvent(QKeyEvent* Event) {
    if (FormKeyDown(Event)) {
        return;
    }
    // F1 asks for the window's help topic, as the Help button does.
    if (Event->key() == Qt::Key_F1 && Event->modifiers() == Qt::NoModifier) {
        if (HelpBtn->isVisible() && HelpBtn->isEnabled()) {
            HelpBtnClick();
        }
        return;
    }
    // Escape belongs to the button of kind Cancel, so it cancels in the
    // ready state only; the Abort button does not answer it.
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        if (FButtons.CancelKind == TButtonKind::Cancel && CancelBtn->isVisible() &&
            CancelBtn->isEnabled()) {
            CancelBtn->click();
        }
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TQSForm::closeEvent(QCloseEvent* Event) {
    // A close asked for from outside (the window manager's Alt+F4 or its
    // close button): the dialog is left through its buttons only, and the
    // run closes it itself (FormClose).
    Event->ignore();
    QApplication::beep();
}

void TQSForm::FormClose() {
    if (FMainWindow != nullptr) {
        FMainWindow->setEnabled(true);
    }
    hide();
    // The keyboard goes back to the main window.
    if (FMainWindow != nullptr && FMainWindow->isVisible()) {
        FMainWindow->activateWindow();
    }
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

void TQSForm::ShowStartButtons() {
    FOKClicked = false;
    FCancelClicked = false;
    FButtons.ShowStart();
    EnableBaseSizeBox(true);
}

void TQSForm::ShowRunButtons() {
    FCancelClicked = false;
    FButtons.ShowRun();
    EnableBaseSizeBox(false);
}

void TQSForm::ShowEndButtons() {
    FOKClicked = false;
    FButtons.ShowEnd();
}

QLabel* TQSForm::PhaseTimeLabel(int Phase) const {
    switch (Phase) {
        case 0:
            return BaseTimeLabel;
        case 1:
            return SieveTimeLabel;
        case 2:
            return GaussTimeLabel;
        default:
            return FactorTimeLabel;
    }
}
