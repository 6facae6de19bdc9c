// SPDX-License-Identifier: GPL-3.0-or-later
// What the engine windows have in common: the way one run goes through the
// window, the keys, buttons and closes that the window allows in each of
// its states, and the common part of the engines' contract
// (engine/enginehost.h) that every window hosts the same way.
//
// Factorize disables the main window, shows this window without making it
// modal and waits in its own loops: the ready state (OK, Cancel, Help)
// until OK or Cancel, the engine's computation (Abort alone, from the
// engine's RunStarted), the end state (OK alone) until OK. On every way out,
// errors included, the window is hidden and the main window enabled again.
// What a window computes and shows is its own, through the hooks below and
// the reports of its engine's host.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

#include "base/kvtclock.h"
#include "engine/enginehost.h"
#include "engine/factorengine.h"
#include "uikit/classicdialog.h"

class QGroupBox;
class QPushButton;

class TEngineForm : public QDialog, public TFactorEngine, public virtual TEngineHost {
    Q_OBJECT
public:
    // MainWindow is the window disabled during each run and the parent of
    // this one; HelpContext the topic of the Help button and of F1.
    TEngineForm(QWidget* MainWindow, int HelpContext);

    void Factorize(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) final;

    // The window disabled during a run, in place of the parent.
    void SetMainWindow(QWidget* MainWindow) { FMainWindow = MainWindow; }
    // Replaces the system beep (tests).
    void SetBeep(std::function<void()> Beep) { FBeep = std::move(Beep); }
    // Replaces the tick counter on which the engine measures its phases
    // (tests).
    void SetClock(std::function<uint32_t()> Source) { FClock.Set(std::move(Source)); }

    // The engine's host, as every window is: RunStarted shows the run's
    // buttons (Abort alone), messages go through the event loop, the abort
    // request is a press of Abort, the clock is the tick counter (or the
    // test's). Each window adds the phases and its engine's own reports.
    void RunStarted() override { ShowRunButtons(); }
    void ProcessMessages() override { LetMessagesThrough(); }
    bool AbortRequested() override { return FCancelClicked; }
    uint32_t TickCount() override { return FClock.Now(); }

    bool OKClicked() const { return FOKClicked; }
    // Cancel pressed in the ready state, or Abort during the run.
    bool CancelClicked() const { return FCancelClicked; }
    // Cancel before a run (answers Escape), Abort during it (answers neither
    // Escape nor Enter unless it has the focus).
    TButtonKind CancelKind() const { return FCancelKind; }
    int HelpContext() const { return FHelpContext; }

    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

protected:
    // The window's own part of a run.
    //   Accepts: false when the engine does not take Value; the window is
    //     then never shown.
    //   PrepareRun: the display of the ready state, before the window shows.
    //   Compute: the engine's run, after OK, with this window as its host;
    //     its outcome. Aborted (or Refused) closes the window without its
    //     end state.
    //   ShowFailure: the notice of a run that found no factor.
    //   RunAcknowledged: after OK of the end state.
    //   EnableSettings: the choices of the ready state, on or off.
    virtual bool Accepts(const TNumber*) { return true; }
    virtual void PrepareRun() = 0;
    virtual TEngineOutcome Compute(const TNumber* Value, PNumber P, PNumber Q,
                                   int32_t& Duration) = 0;
    virtual void ShowFailure() = 0;
    virtual void RunAcknowledged() {}
    virtual void EnableSettings(bool Value) = 0;

    // One run through the window's states, as Factorize goes: the ready
    // state until OK or Cancel, Work after OK (the computation, with this
    // window as its engines' host), then, unless Work's outcome is Aborted
    // or Refused, the end state, with ShowFailure first when Failed says
    // so. Returns Work's outcome; Refused when Accepts refuses Value,
    // Aborted when the run is cancelled before it starts. For a window that
    // drives something other than Compute (several engines in turn).
    TEngineOutcome RunWindow(const TNumber* Value, const std::function<TEngineOutcome()>& Work,
                             const std::function<bool()>& Failed);

    // Creates the three buttons of the row at their places in the design.
    void CreateButtons(int Top, int Width, int Height, int OKLeft, int CancelLeft, int HelpLeft);
    // Key preview: the window sees the keys of its controls first. Called
    // once every control exists.
    void PreviewKeys();

    virtual void OKBtnClick();
    void CancelBtnClick();
    void HelpBtnClick();

    void ShowStartButtons();
    void ShowRunButtons();
    void ShowEndButtons();
    void Beep();
    static void LetMessagesThrough();

    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

public slots:
    // Escape: the Cancel button's key, only while it is there. Enter and the
    // dialog machinery never close the window by themselves.
    void reject() override;
    void accept() override {}

private:
    void FormClose();
    // True when the key is the form's own: Alt+F4 (refused with a beep) or
    // F1 (the help topic, in every state).
    bool FormKeyDown(QKeyEvent* Event);
    void SetCancelKind(TButtonKind Kind);
    void Open();
    // Lets messages through until Done returns true.
    void WaitUntil(const std::function<bool()>& Done);
    // The access key of a group box: the focus goes to the first of its
    // controls that can take it now.
    bool FocusIntoBox(QGroupBox* Box);
    // The main window activated during a run gives the keyboard back here.
    void ReturnFocusHere();

    QPointer<QWidget> FMainWindow;
    const int FHelpContext;
    std::function<void()> FBeep;
    bool FOKClicked = false;
    bool FCancelClicked = false;
    int FOKLeft = 0;
    int FCancelLeft = 0;
    TButtonKind FCancelKind = TButtonKind::Cancel;
    bool FRunning = false;
    TTickClock FClock;
};
