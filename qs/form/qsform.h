// The quadratic sieve window "Crible quadratique": the size of the factor
// base is chosen here, the run is started, watched, abandoned and
// acknowledged here, and the four phases show their progress and times.
//
// The window is the engine's host: the engine (qsengine.h) reports through
// TQSHost and reads the abort request from it. Factorize drives one run on
// the single instance that start-up creates; the window is hidden between
// runs.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>

#include "classicdialog.h"
#include "factorengine.h"
#include "qsengine.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TQSForm : public QDialog, public TFactorEngine, public TQSHost {
    Q_OBJECT
public:
    explicit TQSForm(QWidget* Parent = nullptr);

    // The window that is disabled for the length of a run; the parent by
    // default, none when the form has no parent.
    void SetMainWindow(QWidget* MainWindow) { FMainWindow = MainWindow; }

    void Factorize(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) override;

    // The factor base size asked for by the last run that reached its end
    // (0 before the first); lasts until the program ends.
    static uint16_t LastBaseSize;

    // Controls. Their names are the ones the help document and the tests use.
    QGroupBox* PFBSBox;
    QCheckBox* PFBSCheckBox;
    QLabel* PFBSLabel;
    QLineEdit* PFBSEdit;
    QGroupBox* BaseBox;
    QLabel* BaseLabel;
    QLabel* BaseEdit;
    QGroupBox* SieveBox;
    QLabel* BlockLabel;
    QLabel* BlockEdit;
    QLabel* LineLabel;
    QLabel* LineEdit;
    QGroupBox* GaussBox;
    QProgressBar* ProgressBar;
    QGroupBox* FactorBox;
    QLabel* FactorLabel;
    QLabel* FactorEdit;
    QLabel* ResultLabel;
    QGroupBox* BaseTimeBox;
    QLabel* BaseTimeLabel;
    QGroupBox* SieveTimeBox;
    QLabel* SieveTimeLabel;
    QGroupBox* GaussTimeBox;
    QLabel* GaussTimeLabel;
    QGroupBox* FactorTimeBox;
    QLabel* FactorTimeLabel;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

    // State of the run, readable by the tests.
    long double FSizeA = 0;
    long double FSizeB = 0;
    long double FSizeC = 0;
    bool FOKClicked = false;
    bool FCancelClicked = false;
    int32_t FTicks = 0;
    uint16_t FPhase = 0;
    uint16_t FMultiplier = 0;
    uint16_t FBaseSize = 0;
    long double FThresholdFactor = 0;

    // Millisecond tick counter of the phase timers (steady clock).

    // The kind of CancelBtn: Cancel before a run (answers Escape), Abort
    // during it (answers neither Escape nor Enter unless focused).
    TButtonKind CancelKind() const { return FButtons.CancelKind; }

    // Handlers.
    void OKBtnClick();
    void CancelBtnClick();
    void HelpBtnClick();
    void PFBSEditExit();
    void PFBSEditDblClick();
    void PFBSCheckBoxClick();

    // TQSHost: what the engine reports while it runs.
    void RunStarted() override;
    void ShowBaseProgress(uint32_t Value) override;
    void ShowSieveProgress(uint16_t Blocks, int32_t Delta) override;
    void SetProgressMax(int Max) override;
    void StepProgress() override;
    void FillProgress() override;
    void ShowTrial(uint16_t Trial, uint16_t Trials) override;
    bool CancelClicked() override { return FCancelClicked; }
    void PhaseStarted(int Phase) override;
    void PhaseStopped(int Phase, int32_t Ms) override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

public slots:
    // The dialog is left only through its buttons, never by the dialog
    // machinery's own Escape or close.
    void reject() override {}
    void accept() override {}

private:
    void FormCreate();
    void FormClose();
    bool FormKeyDown(QKeyEvent* Event);

    void ResetDisplay();
    void ShowStartButtons();
    void ShowRunButtons();
    void ShowEndButtons();
    void EnableBaseSizeBox(bool Value);
    void StartTimer();
    void StopTimer(int32_t Ms);
    QLabel* PhaseTimeLabel(int Phase) const;
    // Lets pending window messages through until Done() holds, sleeping
    // between messages rather than spinning.
    void WaitUntil(const std::function<bool()>& Done);
    static void LetMessagesThrough();

    QWidget* FMainWindow = nullptr;
    TButtonRow FButtons;
};
