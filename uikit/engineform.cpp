// SPDX-License-Identifier: GPL-3.0-or-later
#include "uikit/engineform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "base/kvtfinally.h"
#include "uikit/helpviewer.h"
#include "uikit/windowplacement.h"

// Runs an engine inside a window without a modal dialog: RunWindow disables the main window, opens
// this one and waits in its own event loops for a button. The button handlers only set flags, and
// the loops read them, so control stays in RunWindow from the ready state through the work to the
// end state. The three Show...Buttons methods clear the flags that the next wait depends on. Keys
// reach FormKeyDown through the event filter or keyPressEvent. CreateButtons must come before a
// run, and PreviewKeys after all child widgets exist.
TEngineForm::TEngineForm(QWidget* MainWindow, int HelpContext)
    : QDialog(MainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      FMainWindow(MainWindow),
      FHelpContext(HelpContext) {
    setModal(false);
}

void TEngineForm::CreateButtons(int Top, int Width, int Height, int OKLeft, int CancelLeft,
                                int HelpLeft) {
    const auto Make = [&](TButtonKind Kind, int Left) {
        auto* Button = new QPushButton(this);
        SetButtonKind(Button, Kind);
        Button->setGeometry(Left, Top, Width, Height);
        // A focused button answers Enter as well as Space.
        Button->setAutoDefault(true);
        return Button;
    };
    OKBtn = Make(TButtonKind::OK, OKLeft);
    OKBtn->setDefault(true);
    CancelBtn = Make(TButtonKind::Cancel, CancelLeft);
    HelpBtn = Make(TButtonKind::Help, HelpLeft);
    // Kept because OK moves to the place of Cancel at the end of a run and must return for the
    // next one.
    FOKLeft = OKLeft;
    FCancelLeft = CancelLeft;
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
}

void TEngineForm::PreviewKeys() {
    // Only children that exist now get the filter; a widget added later would handle its keys
    // unseen.
    for (QWidget* Child : findChildren<QWidget*>()) {
        Child->installEventFilter(this);
    }
}

// ---------------------------------------------------------------------------
// One run

void TEngineForm::Factorize(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) {
    // Failure is read from P after the work: a zero P means that no factor was found.
    RunWindow(
        Value, [&] { return Compute(Value, P, Q, Duration); }, [P] { return NumIsZero(P); });
}

TEngineOutcome TEngineForm::RunWindow(const TNumber* Value,
                                      const std::function<TEngineOutcome()>& Work,
                                      const std::function<bool()>& Failed) {
    if (FMainWindow != nullptr) {
        FMainWindow->setEnabled(false);
        FMainWindow->installEventFilter(this);
    }
    // A disabled parent disables its child windows too; this one stays
    // usable.
    setEnabled(true);
    // On every way out, errors included: the window closed, the main window
    // back.
    TFinally CloseOnExit([this] { FormClose(); });

    if (!Accepts(Value)) {
        return TEngineOutcome::Refused;
    }
    FRunning = true;
    PrepareRun();
    ShowStartButtons();
    Open();

    // Cancel is looked at first, so it wins if both buttons were clicked before the loop woke.
    WaitUntil([this] { return FCancelClicked || FOKClicked; });
    if (FCancelClicked) {
        return TEngineOutcome::Aborted;
    }
    const TEngineOutcome Outcome = Work();
    // An aborted or refused run skips the beep and the end state, and the window closes at once.
    if (Outcome == TEngineOutcome::Aborted || Outcome == TEngineOutcome::Refused) {
        return Outcome;
    }
    if (Failed()) {
        ShowFailure();
    }
    Beep();
    ShowEndButtons();
    WaitUntil([this] { return FOKClicked; });
    RunAcknowledged();
    return Outcome;
}

void TEngineForm::Open() {
    CentreOnScreen(this);
    show();
    raise();
    activateWindow();
    OKBtn->setFocus();
}

void TEngineForm::FormClose() {
    // Cleared first, so that a ReturnFocusHere still queued does nothing and cannot take the focus
    // back from the main window.
    FRunning = false;
    if (FMainWindow != nullptr) {
        FMainWindow->removeEventFilter(this);
        // Enabled again before this window hides, so that the main window can take the activation.
        FMainWindow->setEnabled(true);
    }
    hide();
    // The keyboard goes back to the main window.
    if (FMainWindow != nullptr && FMainWindow->isVisible()) {
        FMainWindow->activateWindow();
    }
}

void TEngineForm::WaitUntil(const std::function<bool()>& Done) {
    LetMessagesThrough();
    while (!Done()) {
        // Sleeps until an event comes instead of spinning. Done is asked again only after events
        // were handled, so it must depend on something that an event changes, such as a click.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

void TEngineForm::LetMessagesThrough() {
    QCoreApplication::processEvents();
}

void TEngineForm::ReturnFocusHere() {
    if (FRunning && isVisible()) {
        raise();
        activateWindow();
    }
}

// ---------------------------------------------------------------------------
// Buttons

void TEngineForm::OKBtnClick() {
    // Nothing is closed or started here; the loop in WaitUntil sees the flag once this event is
    // handled.
    FOKClicked = true;
}

void TEngineForm::CancelBtnClick() {
    FCancelClicked = true;
}

void TEngineForm::HelpBtnClick() {
    ShowHelpContext(FHelpContext, this);
}

void TEngineForm::SetCancelKind(TButtonKind Kind) {
    // Remembered because reject must tell Cancel from Abort.
    FCancelKind = Kind;
    SetButtonKind(CancelBtn, Kind);
}

void TEngineForm::ShowStartButtons() {
    // Both flags may still be set from the previous run, and the first wait would then end at
    // once.
    FOKClicked = false;
    FCancelClicked = false;
    OKBtn->move(FOKLeft, OKBtn->y());
    OKBtn->setEnabled(true);
    OKBtn->show();
    CancelBtn->move(FCancelLeft, CancelBtn->y());
    SetCancelKind(TButtonKind::Cancel);
    CancelBtn->setEnabled(true);
    CancelBtn->show();
    HelpBtn->setEnabled(true);
    HelpBtn->show();
    EnableSettings(true);
    OKBtn->setDefault(true);
    OKBtn->setFocus();
}

void TEngineForm::ShowRunButtons() {
    // From here on the flag means an abort of the running work.
    FCancelClicked = false;
    OKBtn->hide();
    OKBtn->setEnabled(false);
    CancelBtn->move(FCancelLeft, CancelBtn->y());
    SetCancelKind(TButtonKind::Abort);
    CancelBtn->setEnabled(true);
    CancelBtn->show();
    HelpBtn->hide();
    HelpBtn->setEnabled(false);
    EnableSettings(false);
    CancelBtn->setFocus();
}

void TEngineForm::ShowEndButtons() {
    // Still true from the click that started the run; if it were kept, the end state would close
    // before the user saw it.
    FOKClicked = false;
    CancelBtn->hide();
    CancelBtn->setEnabled(false);
    OKBtn->move(FCancelLeft, OKBtn->y());
    OKBtn->setEnabled(true);
    OKBtn->show();
    OKBtn->setDefault(true);
    OKBtn->setFocus();
}

void TEngineForm::Beep() {
    if (FBeep) {
        FBeep();
    } else {
        QApplication::beep();
    }
}

// ---------------------------------------------------------------------------
// Keys and closing

bool TEngineForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FMainWindow) {
        if (Event->type() == QEvent::WindowActivate && FRunning) {
            // Queued: the activation under way ends first.
            QTimer::singleShot(0, this, [this] { ReturnFocusHere(); });
        }
        // The main window is only watched; its events go on to it unchanged.
        return false;
    }
    switch (Event->type()) {
        case QEvent::ShortcutOverride:
            // Alt+F4 is kept from the shortcuts and reaches the key handler
            // once, which beeps.
            if (IsAltF4(static_cast<QKeyEvent*>(Event))) {
                Event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress:
            // Caught before the focused child sees the key. Returning true ends its journey, so it
            // does not come again through keyPressEvent and beep twice.
            if (FormKeyDown(static_cast<QKeyEvent*>(Event))) {
                return true;
            }
            break;
        case QEvent::Shortcut:
            if (auto* Box = qobject_cast<QGroupBox*>(Watched)) {
                return FocusIntoBox(Box);
            }
            break;
        default:
            break;
    }
    return QDialog::eventFilter(Watched, Event);
}

bool TEngineForm::FormKeyDown(QKeyEvent* Event) {
    if (IsAltF4(Event)) {
        Beep();
        Event->accept();
        return true;
    }
    if (Event->key() == Qt::Key_F1 && Event->modifiers() == Qt::NoModifier) {
        HelpBtnClick();
        Event->accept();
        return true;
    }
    return false;
}

bool TEngineForm::FocusIntoBox(QGroupBox* Box) {
    // A group box remembers the control that had the focus last, and gives
    // it the focus again even when that control is now hidden, so that the
    // key would reach nothing. The checked radio button comes first, as it
    // does for the box itself.
    QWidget* First = nullptr;
    // Follows the focus chain once round, back to the box. Hidden or disabled controls and those
    // outside the Tab order are passed over. With an edit first and a checked radio button after
    // it, the edit is noted but the radio button gets the focus.
    for (QWidget* W = Box->nextInFocusChain(); W != Box; W = W->nextInFocusChain()) {
        if (!Box->isAncestorOf(W) || !W->isVisibleTo(Box) || !W->isEnabled() ||
            (W->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) {
            continue;
        }
        if (auto* Radio = qobject_cast<QRadioButton*>(W); Radio != nullptr && Radio->isChecked()) {
            First = W;
            break;
        }
        if (First == nullptr) {
            First = W;
        }
    }
    if (First != nullptr) {
        First->setFocus(Qt::ShortcutFocusReason);
    }
    // Handled even when no control qualifies, so that the box does not apply its own choice.
    return true;
}

void TEngineForm::keyPressEvent(QKeyEvent* Event) {
    if (FormKeyDown(Event)) {
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TEngineForm::closeEvent(QCloseEvent* Event) {
    // A close asked for from outside (the window manager's Alt+F4 or its
    // close button) is refused with a beep, as the keyboard's Alt+F4 is:
    // the window is left through its buttons, and the run hides it itself.
    Event->ignore();
    Beep();
}

void TEngineForm::reject() {
    // QDialog calls this for Escape. The base method is not called, as it would hide the window
    // while RunWindow still waits. During the work the kind is Abort, and at the end the button is
    // hidden, so Escape acts in the ready state only.
    if (FCancelKind == TButtonKind::Cancel && CancelBtn->isVisible() && CancelBtn->isEnabled()) {
        CancelBtnClick();
    }
}
