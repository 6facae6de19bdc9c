/*
 * Runs the dialog for one rho factorisation: the user picks a bound and presses OK, the engine
 * works while the window shows progress, and a second OK closes it. Factorize drives this as
 * straight-line code and waits for clicks in a nested event loop. The button handlers just set
 * FOKClicked and FCancelClicked, which the waits and the end of the run read. The engine gets the
 * form itself as its host, and its calls back move the bar, show the duration and let messages
 * through, so that clicks arrive during the computation.
 */
#include "rhoform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "kvtclock.h"
#include "kvtfinally.h"
#include "rhoheadless.h"
#include "windowplacement.h"

#include "helpviewer.h"

namespace {

constexpr int RhoHelpContext = 30000;

}  // namespace

TRhoForm::TRhoForm(QWidget* MainWindow)
    : QDialog(MainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      FMainWindow(MainWindow) {
    setObjectName("RhoForm");
    setWindowTitle(QString::fromUtf8("Rho-méthode de Pollard"));
    setFixedSize(256, 135);
    setFont(PixelFont("MS Sans Serif", 11, true));
    // Black text on the classic dialog face, on which the yellow failure
    // notice reads as it does in the quadratic sieve window.
    QPalette Face = palette();
    Face.setColor(QPalette::WindowText, Qt::black);
    setPalette(ClassicFace(Face));
    setModal(false);

    OKBtn = new QPushButton(this);
    SetButtonKind(OKBtn, TButtonKind::OK);
    OKBtn->setGeometry(9, 99, 77, 27);
    CancelBtn = new QPushButton(this);
    CancelBtn->setGeometry(90, 99, 77, 27);
    HelpBtn = new QPushButton(this);
    SetButtonKind(HelpBtn, TButtonKind::Help);
    HelpBtn->setGeometry(171, 99, 77, 27);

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
    ResultLabel->setGeometry(9, 16, 156, 16);
    ResultLabel->setFont(PixelFont("Arial", 13, true));
    QPalette Yellow = ResultLabel->palette();
    Yellow.setColor(QPalette::WindowText, Qt::yellow);
    ResultLabel->setPalette(Yellow);

    BoundBox = new QGroupBox(QString::fromUtf8("&Limite supérieure"), this);
    BoundBox->setGeometry(9, 6, 239, 39);
    const QFont RadioFont = PixelFont("Arial", 13, false);
    const auto MakeRadio = [&](const char* Caption, int Left, uint16_t Index) {
        auto* Button = new QRadioButton(Caption, BoundBox);
        Button->setGeometry(Left, 16, 50, 17);
        Button->setFont(RadioFont);
        // Reacts to clicked, which Qt emits for a user's click but not for setChecked; code that
        // checks a button must therefore set FBoundIndex itself.
        connect(Button, &QRadioButton::clicked, this, [this, Index] { FBoundIndex = Index; });
        return Button;
    };
    L1024Btn = MakeRadio("1024", 7, 1);
    L2048Btn = MakeRadio("2048", 65, 2);
    L4096Btn = MakeRadio("4096", 123, 3);
    L8192Btn = MakeRadio("8192", 182, 4);
    L2048Btn->setChecked(true);  // as designed; FormCreate selects 1024

    // The factor and duration boxes only show; nothing in them takes input.
    for (QWidget* Display :
         {static_cast<QWidget*>(FactorBox), static_cast<QWidget*>(FactorTimeBox)}) {
        Display->setFocusPolicy(Qt::NoFocus);
        Display->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });

    // The form sees the keys before its controls.
    for (QWidget* Child : findChildren<QWidget*>()) {
        // Needs all the controls to exist already: findChildren returns those present at this
        // moment, nested ones included, and a control created later would bypass eventFilter.
        Child->installEventFilter(this);
    }
    FormCreate();
}

void TRhoForm::FormCreate() {
    FButtons.Attach(OKBtn, CancelBtn, HelpBtn);
    FEngine = TRhoEngine();
    // Checking the button emits no clicked signal, so the index on the next line keeps the
    // selection and the bound in step.
    L1024Btn->setChecked(true);
    FBoundIndex = 1;
    FButtons.SetCancelKind(TButtonKind::Cancel);
    ResultLabel->hide();
}

// Serves both waits of Factorize: the first OK starts the run, the second, after ShowEndButtons
// has cleared the flag, closes the window.
void TRhoForm::OKBtnClick() {
    FOKClicked = true;
}

void TRhoForm::CancelBtnClick() {
    FCancelClicked = true;
}

void TRhoForm::HelpBtnClick() {
    ShowHelpContext(RhoHelpContext, this);
}

void TRhoForm::FormClose() {
    if (FMainWindow != nullptr) {
        // Comes before hide(): with its owner still disabled, a hidden dialog would make Windows
        // activate some other program's window.
        FMainWindow->setEnabled(true);
    }
    // Lets closeEvent accept a close that arrives while the form hides itself; at other times it
    // refuses.
    FClosing = true;
    hide();
    FClosing = false;
    // The keyboard goes back to the main window.
    if (FMainWindow != nullptr && FMainWindow->isVisible()) {
        FMainWindow->activateWindow();
    }
}

// Returns true when the key is used up. It is reached from eventFilter for keys sent to a control
// and from keyPressEvent for keys sent to the form; as the filter stops the event, one key press
// beeps once.
bool TRhoForm::FormKeyDown(QKeyEvent* Event) {
    if (IsAltF4(Event)) {
        Beep();
        Event->accept();
        return true;
    }
    return false;
}

void TRhoForm::Beep() {
    if (FBeep) {
        FBeep();
    } else {
        QApplication::beep();
    }
}

bool TRhoForm::eventFilter(QObject* Watched, QEvent* Event) {
    // Alt+F4 is kept from the shortcuts and reaches the key handler once,
    // which beeps.
    if (Event->type() == QEvent::ShortcutOverride && IsAltF4(static_cast<QKeyEvent*>(Event))) {
        Event->accept();
        return true;
    }
    if (Event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(Event))) {
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

void TRhoForm::keyPressEvent(QKeyEvent* Event) {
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
    QDialog::keyPressEvent(Event);
}

void TRhoForm::closeEvent(QCloseEvent* Event) {
    // Only the run closes the window; the window system's close (its Alt+F4)
    // is refused with a beep, as the keyboard's Alt+F4 is.
    if (FClosing) {
        Event->accept();
    } else {
        Event->ignore();
        Beep();
    }
}

void TRhoForm::showEvent(QShowEvent* Event) {
    CentreOnScreen(this);
    QDialog::showEvent(Event);
}

// QDialog calls this for Escape. The base version is not called, since it would hide the dialog
// while Factorize still waits; Escape acts as a click on Cancel, and does nothing when that button
// is hidden, disabled or of another kind.
void TRhoForm::reject() {
    if (CancelBtn->isVisible() && CancelBtn->isEnabled() &&
        FButtons.CancelKind == TButtonKind::Cancel) {
        CancelBtnClick();
    }
}

void TRhoForm::EnableBoundBox(bool Value) {
    BoundBox->setEnabled(Value);
    for (QRadioButton* Button : {L1024Btn, L2048Btn, L4096Btn, L8192Btn}) {
        Button->setEnabled(Value);
    }
}

void TRhoForm::ShowStartButtons() {
    // Clicks left from an earlier run would end the first wait at once, so both flags are cleared.
    FOKClicked = false;
    FCancelClicked = false;
    FButtons.ShowStart();
    EnableBoundBox(true);
}

void TRhoForm::ShowRunButtons() {
    FCancelClicked = false;
    FButtons.ShowRun();
    EnableBoundBox(false);
}

void TRhoForm::ShowEndButtons() {
    // The OK that started the run is still set here; without this reset the final wait would
    // return immediately and the result would vanish unseen.
    FOKClicked = false;
    FButtons.ShowEnd();
}

void TRhoForm::ResetDisplay() {
    FEngine.ResetConstant();
    ResultLabel->hide();
    ProgressBar->setValue(0);
    ProgressBar->show();
    FactorTimeLabel->setText("...");
    FactorTimeLabel->adjustSize();
}

// Sleeps until events arrive, handles them, then tests Done again. Done must therefore become true
// through an event handler, such as a button click.
void TRhoForm::WaitUntil(const std::function<bool()>& Done) {
    while (!Done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

void TRhoForm::Factorize(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) {
    if (FMainWindow != nullptr) {
        FMainWindow->setEnabled(false);
    }
    // The dialog is a child of the main window: it keeps its own input.
    setEnabled(true);
    // The window's state is restored on every way out of a run.
    TFinally Guard([this] { FormClose(); });

    ShowStartButtons();
    ResetDisplay();
    show();
    raise();
    activateWindow();

    WaitUntil([this] { return FCancelClicked || FOKClicked; });
    if (FCancelClicked) {
        // Cancelled before the start: P, Q and Duration keep the values the caller passed in.
        return;
    }

    ShowRunButtons();
    const TRhoOutcome Outcome = FEngine.Run(Value, FBoundIndex, P, Q, Duration, *this);
    // The flag is tested beside the outcome because Cancel may be clicked after the engine last
    // looked; the window then closes without its end state.
    if (Outcome == TRhoOutcome::Aborted || FCancelClicked) {
        return;
    }
    // A zero P means no factor was found. The notice occupies the same place in the box as the
    // bar, so one is hidden when the other shows.
    if (NumIsZero(P)) {
        ProgressBar->hide();
        ResultLabel->show();
        ResultLabel->raise();
    }
    Beep();
    ShowEndButtons();
    WaitUntil([this] { return FOKClicked; });
}

void TRhoForm::SetProgressMax(int Max) {
    ProgressBar->setMaximum(Max);
}

void TRhoForm::SetProgressPosition(int Position) {
    ProgressBar->setValue(Position);
}

void TRhoForm::RestartProgress() {
    ProgressBar->setValue(0);
    ProgressBar->repaint();
}

void TRhoForm::ProcessMessages() {
    QCoreApplication::processEvents();
}

uint32_t TRhoForm::TickCount() {
    // The leading :: selects the global clock function; the bare name would call this method again
    // without end.
    return FTickSource ? FTickSource() : ::TickCount();
}

void TRhoForm::ShowDuration(int32_t Ms) {
    FTicks = Ms;
    // Integer division drops the fraction: 1999 ms shows as "1 s" and 999 ms as "0 s".
    FactorTimeLabel->setText(QString::number(FTicks / 1000) + " s");
    // No layout manages the label, so it must be resized to its new text or longer times would be
    // cut off.
    FactorTimeLabel->adjustSize();
    FactorTimeLabel->repaint();
    QCoreApplication::processEvents();
}
