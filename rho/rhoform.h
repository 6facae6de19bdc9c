// The Pollard rho window: the bound, the progress, the failure notice and
// the duration of one run, with OK, Cancel (Abort during the run) and Help.
// Its Factorize shows it without making it modal and drives the engine.
#pragma once

#include <QDialog>
#include <functional>

#include "classicdialog.h"
#include "factorengine.h"
#include "rhoengine.h"

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

class TRhoForm : public QDialog, public TFactorEngine, private TRhoHost {
    Q_OBJECT

public:
    // MainWindow is disabled for the length of each run; it is also the
    // dialog's parent.
    explicit TRhoForm(QWidget* MainWindow);

    void Factorize(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) override;

    // Bound chosen with the radio buttons, 1 = 1024 ... 4 = 8192.
    uint16_t BoundIndex() const { return FBoundIndex; }
    uint16_t Constant() const { return FEngine.Constant(); }
    TRhoEngine& Engine() { return FEngine; }
    // Replaces the millisecond tick counter (tests).
    void SetTickSource(std::function<uint32_t()> Source) { FTickSource = std::move(Source); }
    // Replaces the system beep (tests).
    void SetBeep(std::function<void()> Beep) { FBeep = std::move(Beep); }

    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    QGroupBox* FactorTimeBox;
    QLabel* FactorTimeLabel;
    QGroupBox* FactorBox;
    QLabel* ResultLabel;
    QGroupBox* BoundBox;
    QRadioButton* L1024Btn;
    QRadioButton* L2048Btn;
    QRadioButton* L8192Btn;
    QRadioButton* L4096Btn;
    QProgressBar* ProgressBar;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

public slots:
    // Escape: the Cancel button's key, only while it is there.
    void reject() override;

private:
    void FormCreate();
    void FormClose();
    // True when the key is Alt+F4, which is then swallowed with a beep.
    bool FormKeyDown(QKeyEvent* Event);
    void Beep();
    void OKBtnClick();
    void CancelBtnClick();
    void HelpBtnClick();

    void EnableBoundBox(bool Value);
    void ShowStartButtons();
    void ShowRunButtons();
    void ShowEndButtons();
    void ResetDisplay();
    // Lets messages through until Done returns true.
    void WaitUntil(const std::function<bool()>& Done);

    // The engine's host.
    void SetProgressMax(int Max) override;
    void SetProgressPosition(int Position) override;
    void RestartProgress() override;
    void ProcessMessages() override;
    bool AbortRequested() const override { return FCancelClicked; }
    uint32_t TickCount() override;
    void ShowDuration(int32_t Ms) override;

    QWidget* FMainWindow;
    TRhoEngine FEngine;
    std::function<uint32_t()> FTickSource;
    std::function<void()> FBeep;
    bool FOKClicked = false;
    bool FCancelClicked = false;
    int32_t FTicks = 0;
    uint16_t FBoundIndex = 1;
    TButtonRow FButtons;
    // Set while the run itself closes the window; any other close is refused.
    bool FClosing = false;
};
