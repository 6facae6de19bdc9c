// SPDX-License-Identifier: GPL-3.0-or-later
// The main window "KVT 50 - Factorisation d'entiers": N and the working
// numbers, the tool bar, the menus, the editor and every command.
#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>
#include <random>

#include "app/editorpane.h"
#include "app/programfiles.h"
#include "arith/amv.h"
#include "run/completerun.h"
#include "run/factorizationrun.h"

class QAction;
class QActionGroup;
class QMenu;
class QToolButton;
class TGetNDlg;
class TSpeedPanel;

class TMainForm : public QMainWindow, public TRunHost {
    Q_OBJECT
public:
    // Help contexts of the window, its menus and its file dialogs.
    enum : int {
        hcMainWindow = 10,
        hcUserGuide = 20,
        hcFileMenu = 1000,
        hcEditMenu = 2000,
        hcFactorMenu = 3000,
        hcHelpMenu = 4000,
        hcPopupMenu = 5000,
        hcOpenDialog = 20000,
        hcSaveDialog = 21000,
    };
    explicit TMainForm(QWidget* Parent = nullptr);
    ~TMainForm() override;

    // The engines of the two factorisation methods; a null engine leaves
    // its commands without effect.
    void SetEngines(TFactorEngine* Rho, TFactorEngine* QS);
    // The multiple-polynomial sieve's engine; none leaves its commands
    // without effect.
    void SetSiqsEngine(TFactorEngine* Siqs) { FSiqsEngine = Siqs; }
    // The complete factorisation's window; none leaves its commands without
    // effect.
    void SetCompleteEngine(TCompleteFactorizer* Complete) { FCompleteEngine = Complete; }
    // The single entry dialog and about box of the program.
    void SetEntryDialog(TGetNDlg* Dialog);
    void SetAboutBox(QDialog* Dialog);

    // TRunHost
    bool ConfirmClearEditor() override;
    void UpdateCommands() override;

    PNumber NValue() const { return FNValue; }
    PNumber WorkValue() const { return FWorkValue; }
    PNumber FactorP() const { return FFactorP; }
    PNumber FactorQ() const { return FFactorQ; }
    const QString& LogFileName() const { return FLogFile.FileName; }
    void SetLogFileName(const QString& FileName) { FLogFile = {FileName, false}; }
    const TLogFile& LogFile() const { return FLogFile; }
    void SetLogFile(const TLogFile& Log) { FLogFile = Log; }
    TEditorPane* Memo() const { return FMemo; }
    TEditor& MemoAdapter() { return FMemoAdapter; }

    // The commands, as the menus, buttons and shortcuts call them.
    void GetNItemClick();
    void LoadNItemClick();
    void SaveNItemClick();
    void ExitItemClick();
    void BaseItemClick(QAction* Item, uint16_t Count);
    void EditNItemClick();
    void ClearMemoItemClick();
    void ClearSelMemoItemClick();
    void SaveMemoItemClick();
    void PrintItemClick();
    void RhoItemClick();
    void QSItemClick();
    void CompleteItemClick();
    void SiqsItemClick();
    void IndexItemClick();
    void UseKVTItemClick();
    void UseHelpItemClick();
    void AboutItemClick();
    void CopyNBtnClick();
    void RandBtnClick();

    void EnterN();
    void CopySelectionToN();
    void ShowN();
    void SaveEditor();

signals:
    // The window has closed: the program ends.
    void Closed();

protected:
    bool event(QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The size of the first start, before the user gives one.
    QSize FirstSize() const;
    void CreateActions();
    void CreateMenus();
    void CreateSpeedPanel();
    void CreatePopupMenu();
    // Runs a command under the standard error report.
    void Command(void (TMainForm::*Handler)());
    void RunFactorization(TFactorMethod Method);
    void MemoSelectionEvent();
    void MemoDblClick();
    void PopupMemoMenu(const QPoint& Position);
    void SetSelectionCommandsEnabled(bool Enabled);
    // The main window activated under one of its modal dialogs gives the
    // keyboard back to the dialog.
    void ReturnFocusToModalDialog();
    // N = 0 stands for nothing: it becomes 1.
    void NormaliseN();

    PNumber FNValue = nullptr;
    PNumber FWorkValue = nullptr;
    PNumber FFactorP = nullptr;
    PNumber FFactorQ = nullptr;
    TLogFile FLogFile;
    std::mt19937 FRandom;

    TFactorEngine* FRhoEngine = nullptr;
    TFactorEngine* FQSEngine = nullptr;
    TFactorEngine* FSiqsEngine = nullptr;
    TCompleteFactorizer* FCompleteEngine = nullptr;
    TGetNDlg* FGetNDlg = nullptr;
    QDialog* FAboutBox = nullptr;

    TEditorPane* FMemo;  // before FMemoAdapter, which adapts it to the report
    TEditorPaneAdapter FMemoAdapter;
    TSpeedPanel* FSpeedPanel = nullptr;
    QMenu* FPopupMenu = nullptr;
    QActionGroup* FBaseGroup = nullptr;
    bool FPlaced = false;  // kept from the last run, or centred at the first show

    QToolButton *FExitBtn, *FClearMemoBtn, *FSaveMemoBtn, *FCopyNBtn, *FRandBtn, *FRhoBtn, *FQSBtn,
        *FUseKVTBtn, *FIndexBtn;
    QAction *FGetNItem, *FLoadNItem, *FSaveNItem, *FExitItem, *FB5Item, *FB10Item, *FB20Item,
        *FB50Item, *FEditNItem, *FClearMemoItem, *FClearSelMemoItem, *FSaveMemoItem, *FPrintItem,
        *FRhoItem, *FQSItem, *FSiqsItem, *FCompleteItem, *FIndexItem, *FUseKVTItem, *FUseHelpItem,
        *FAboutItem;
    QAction *FCopyNPMItem, *FRhoPMItem, *FQSPMItem, *FSiqsPMItem, *FCompletePMItem;
};
