// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainform.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QScrollBar>
#include <QShortcut>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtMath>
#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/errorreport.h"
#include "app/getndlg.h"
#include "app/logfile.h"
#include "app/printeditor.h"
#include "app/speedpanel.h"
#include "app/userdialogs.h"
#include "base/kvtfinally.h"
#include "report/kvtutils.h"
#include "uikit/fonts.h"
#include "uikit/helpviewer.h"
#include "uikit/windowmemory.h"
#include "uikit/windowplacement.h"

namespace {

// The library and the log writer take file names as byte strings, so the name is put in the
// encoding that Qt uses for the file system.
std::string FileNameBytes(const QString& FileName) {
    return QFile::encodeName(FileName).toStdString();
}

// The dynamic property that carries a menu's help context: CreateMenus sets it, and eventFilter
// reads it when F1 is pressed in the menu.
const char* const HelpContextProperty = "KvtHelpContext";

}  // namespace

// The order of the steps matters: the numbers, actions, speed buttons and editor must all exist
// before UpdateCommands reads or enables them at the end. FMemoAdapter is built from *FMemo, so
// the class must declare FMemo first: members are initialised in declaration order, whatever this
// list says.
TMainForm::TMainForm(QWidget* Parent)
    : QMainWindow(Parent),
      FRandom(static_cast<std::mt19937::result_type>(
          std::chrono::system_clock::now().time_since_epoch().count())),
      FMemo(new TEditorPane),
      FMemoAdapter(*FMemo) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral(" KVT 50 - Factorisation d'entiers"));

    // The log file and the help document are found beside the program,
    // under its own base name. An installed program, or one whose folder
    // the user cannot write, keeps its log and N files in the user's own
    // folders; an installed one finds its help among its installed data.
    const QFileInfo Program(QCoreApplication::applicationFilePath());
    // One answer decides both the log file's place and the folder where the N file dialogs start,
    // so the two stay consistent.
    const bool BesideProgram = KeepsFilesBesideItself(Program.absoluteFilePath());
    FLogFile = LogFileForProgram(Program.absoluteFilePath(), BesideProgram);
    SetNFileStartFolder(NFileStartFolder(BesideProgram));
    SetHelpFile(HelpFileForProgram(Program.absoluteFilePath()));

    // Yellow hints.
    QPalette Hints = QToolTip::palette();
    Hints.setColor(QPalette::ToolTipBase, QColor(255, 255, 0));
    Hints.setColor(QPalette::ToolTipText, QColor(0, 0, 0));
    QToolTip::setPalette(Hints);

    // N starts at 1, the value that stands for "no number yet": UpdateCommands keeps the commands
    // on N disabled until N is above 1.
    NumNew(FNValue);
    NumSetWord(1, FNValue);
    NumNew(FWorkValue);
    NumNew(FFactorP);
    NumNew(FFactorQ);

    CreateActions();
    CreateMenus();

    auto* Central = new QWidget(this);
    Central->setFont(SansSerifFont(13, true));
    auto* Layout = new QVBoxLayout(Central);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    CreateSpeedPanel();
    FSpeedPanel->setParent(Central);
    Layout->addWidget(FSpeedPanel);

    FMemo->setObjectName(QStringLiteral("Memo"));
    FMemo->setParent(Central);
    FMemo->setFont(CourierNewFont(13));
    // Lets eventFilter see the editor's ShortcutOverride events before the editor can claim the
    // key.
    FMemo->installEventFilter(this);
    Layout->addWidget(FMemo);
    setCentralWidget(Central);
    // A key or a mouse button, pressed or released, can change the selection, so all four signals
    // refresh the commands that depend on it.
    connect(FMemo, &TEditorPane::KeyDown, this, &TMainForm::MemoSelectionEvent);
    connect(FMemo, &TEditorPane::KeyUp, this, &TMainForm::MemoSelectionEvent);
    connect(FMemo, &TEditorPane::MouseDown, this, &TMainForm::MemoSelectionEvent);
    connect(FMemo, &TEditorPane::MouseUp, this, &TMainForm::MemoSelectionEvent);
    connect(FMemo, &TEditorPane::DoubleClicked, this,
            [this] { Command(&TMainForm::MemoDblClick); });
    CreatePopupMenu();

    auto* Help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(Help, &QShortcut::activated, this, [this] { UserDialogs().Help(this, hcMainWindow); });

    // setChecked does not emit triggered, so BaseItemClick is not run here and BaseCount has to be
    // set by hand to agree with the checked item.
    FB20Item->setChecked(true);
    BaseCount = 20;

    // The computed size comes first, so that a kept geometry can override it. When none is
    // restored, FPlaced stays false and the first showEvent places the window.
    resize(FirstSize());
    FPlaced = RestoreKeptGeometry(*this);
    UpdateCommands();
}

QSize TMainForm::FirstSize() const {
    // As high as the classic window; as wide as a whole report line (the
    // separator, 76 characters, and the caret after it) in the editor's
    // font, with the editor's frame, margins and scroll bar.
    constexpr int ClassicHeight = 334;
    constexpr int ReportColumns = 77;
    // Polishing settles the font and style now; otherwise the measures below could be taken before
    // they apply to a widget not yet shown.
    FMemo->ensurePolished();
    const QFontMetrics Metrics(FMemo->font());
    const int Text = Metrics.horizontalAdvance(QString(ReportColumns, QLatin1Char('=')));
    // Margins and frame count twice, for left and right, and the scroll bar once: a document
    // margin of 4 and a frame of 1 give 8 + 2 plus the bar's width. qCeil rounds a fractional
    // margin up, so that the last column is not cut.
    const int Margins = 2 * qCeil(FMemo->document()->documentMargin()) + 2 * FMemo->frameWidth() +
                        FMemo->verticalScrollBar()->sizeHint().width();
    return {Text + Margins, ClassicHeight};
}

// Releases the four numbers made in the constructor. The widgets, menus and actions need nothing
// here, since their Qt parents delete them.
TMainForm::~TMainForm() {
    NumDispose(FFactorQ);
    NumDispose(FFactorP);
    NumDispose(FWorkValue);
    NumDispose(FNValue);
}

// The engines are borrowed: the window stores the pointers and never deletes them, so they must
// outlive any run. A null pointer turns the matching command into a no-op in RunFactorization.
void TMainForm::SetEngines(TFactorEngine* Rho, TFactorEngine* QS) {
    FRhoEngine = Rho;
    FQSEngine = QS;
}

void TMainForm::SetEntryDialog(TGetNDlg* Dialog) {
    FGetNDlg = Dialog;
}

void TMainForm::SetAboutBox(QDialog* Dialog) {
    FAboutBox = Dialog;
}

namespace {

// One command of the menus: where its action is kept, the action's name,
// caption (UTF-8) and shortcut (none for Qt::Key_unknown), and its handler.
struct TCommandItem {
    // The address of the member that receives the new action, which lets one table both describe
    // the commands and fill the window's fields.
    QAction** Field;
    const char* Name;
    const char* Caption;
    QKeyCombination Keys;
    void (TMainForm::*Handler)();
};

}  // namespace

// Must run before CreateMenus, which adds these actions to the menus, and before UpdateCommands,
// which dereferences them. All of them are children of the window, and eventFilter relies on that
// to find their shortcuts.
void TMainForm::CreateActions() {
    // The actions are made in the order of the menus, base choices included.
    auto AddCommands = [this](std::initializer_list<TCommandItem> Items) {
        for (const TCommandItem& Item : Items) {
            auto* Action = new QAction(QString::fromUtf8(Item.Caption), this);
            Action->setObjectName(QString::fromLatin1(Item.Name));
            if (Item.Keys.key() != Qt::Key_unknown) {
                Action->setShortcut(QKeySequence(Item.Keys));
            }
            // Handler is copied into the lambda because Item lives in a temporary list that is
            // gone by the time the action fires.
            connect(Action, &QAction::triggered, this,
                    [this, Handler = Item.Handler] { Command(Handler); });
            *Item.Field = Action;
        }
    };
    constexpr QKeyCombination None(Qt::Key_unknown);

    AddCommands({
        {&FGetNItem, "GetNItem", "&Saisir nouveau N... ", Qt::CTRL | Qt::Key_F2,
         &TMainForm::GetNItemClick},
        {&FLoadNItem, "LoadNItem", "&Charger N...", Qt::Key_F2, &TMainForm::LoadNItemClick},
        {&FSaveNItem, "SaveNItem", "&Enregistrer N...", Qt::Key_F3, &TMainForm::SaveNItemClick},
        {&FExitItem, "ExitItem", "&Quitter", Qt::CTRL | Qt::Key_Q, &TMainForm::ExitItemClick},
    });

    // Being exclusive, the group unchecks the previous choice when another one is checked, so one
    // base count at most shows as chosen.
    FBaseGroup = new QActionGroup(this);
    FBaseGroup->setExclusive(true);
    struct TBaseItem {
        QAction** Field;
        const char* Name;
        const char* Caption;
        Qt::Key Key;
        uint16_t Count;
    };
    const TBaseItem BaseItems[] = {
        {&FB5Item, "B5Item", "  5  bases    ", Qt::Key_F5, 5},
        {&FB10Item, "B10Item", "10  bases", Qt::Key_F6, 10},
        {&FB20Item, "B20Item", "20  bases", Qt::Key_F7, 20},
        {&FB50Item, "B50Item", "50  bases", Qt::Key_F8, 50},
    };
    for (const TBaseItem& Item : BaseItems) {
        auto* Action = new QAction(QString::fromLatin1(Item.Caption), this);
        Action->setObjectName(QString::fromLatin1(Item.Name));
        // Ctrl is added here and not in the table: "5 bases" answers to Ctrl+F5, which leaves
        // plain F5 to EditNItem.
        Action->setShortcut(QKeySequence(Qt::CTRL | Item.Key));
        Action->setCheckable(true);
        FBaseGroup->addAction(Action);
        // A copy, since the lambda outlives the local table. The inner lambda captures by
        // reference, which holds as long as RunCommand calls it before returning.
        const uint16_t Count = Item.Count;
        connect(Action, &QAction::triggered, this,
                [this, Action, Count] { RunCommand(this, [&] { BaseItemClick(Action, Count); }); });
        *Item.Field = Action;
    }

    AddCommands({
        {&FEditNItem, "EditNItem", "Editer &N", Qt::Key_F5, &TMainForm::EditNItemClick},
        {&FClearMemoItem, "ClearMemoItem", "&Effacer l'éditeur", Qt::SHIFT | Qt::Key_Delete,
         &TMainForm::ClearMemoItemClick},
        {&FClearSelMemoItem, "ClearSelMemoItem", "Effacer la &sélection", Qt::CTRL | Qt::Key_Delete,
         &TMainForm::ClearSelMemoItemClick},
        {&FSaveMemoItem, "SaveMemoItem", "En&registrer l'éditeur", None,
         &TMainForm::SaveMemoItemClick},
        {&FPrintItem, "PrintItem", "&Imprimer l'éditeur", Qt::CTRL | Qt::Key_I,
         &TMainForm::PrintItemClick},
        {&FRhoItem, "RhoItem", "&Rho-méthode de Pollard ", Qt::Key_F10, &TMainForm::RhoItemClick},
        {&FQSItem, "QSItem", "&Crible quadratique", Qt::Key_F11, &TMainForm::QSItemClick},
        {&FSiqsItem, "SiqsItem", "Crible quadratique &multipolynôme", Qt::Key_F12,
         &TMainForm::SiqsItemClick},
        {&FCompleteItem, "CompleteItem", "Factorisation &complète", Qt::Key_F9,
         &TMainForm::CompleteItemClick},
        {&FIndexItem, "IndexItem", "&Sommaire de l'aide", Qt::CTRL | Qt::Key_F1,
         &TMainForm::IndexItemClick},
        {&FUseKVTItem, "UseKVTItem", "&Mode d'emploi", Qt::SHIFT | Qt::Key_F1,
         &TMainForm::UseKVTItemClick},
        {&FUseHelpItem, "UseHelpItem", "&Utiliser l'aide", None, &TMainForm::UseHelpItemClick},
        {&FAboutItem, "AboutItem", "&A propos...", None, &TMainForm::AboutItemClick},
        // The pop-up items show the shortcuts of the main menu's items,
        // which carry them; a second owner of F10 or F11 would make both
        // ambiguous.
        {&FCopyNPMItem, "CopyNPMItem", "Copier la sélection dans N", None,
         &TMainForm::CopyNBtnClick},
        {&FRhoPMItem, "RhoPMItem", "Rho-méthode de Pollard\tF10", None, &TMainForm::RhoItemClick},
        {&FQSPMItem, "QSPMItem", "Crible quadratique\tF11", None, &TMainForm::QSItemClick},
        {&FSiqsPMItem, "SiqsPMItem", "Crible quadratique multipolynôme\tF12", None,
         &TMainForm::SiqsItemClick},
        {&FCompletePMItem, "CompletePMItem", "Factorisation complète\tF9", None,
         &TMainForm::CompleteItemClick},
    });
}

// Only arranges actions that CreateActions has already made; an action may sit in a menu and keep
// its shortcut and its enabled state from there. The local helper gives each menu its help context
// and installs the window as its event filter, and F1 inside a menu needs both.
void TMainForm::CreateMenus() {
    QMenuBar* Bar = menuBar();
    Bar->setObjectName(QStringLiteral("KVTMenu"));
    auto AddMenu = [this](QWidget* Owner, const char* Name, const QString& Caption,
                          int HelpContext) {
        auto* Menu = new QMenu(Caption, Owner);
        Menu->setObjectName(QString::fromLatin1(Name));
        Menu->setProperty(HelpContextProperty, HelpContext);
        Menu->installEventFilter(this);
        return Menu;
    };

    QMenu* FileMenu = AddMenu(Bar, "FileMenu", QStringLiteral("&Fichier"), hcFileMenu);
    FileMenu->addAction(FGetNItem);
    FileMenu->addAction(FLoadNItem);
    FileMenu->addAction(FSaveNItem);
    FileMenu->addSeparator();
    FileMenu->addAction(FExitItem);
    Bar->addMenu(FileMenu);

    QMenu* EditMenu = AddMenu(Bar, "EditMenu", QStringLiteral("&Editeur"), hcEditMenu);
    // The submenu has its own filter but the same help context as the Edit menu, so F1 opens the
    // same topic from either.
    QMenu* BaseItem = AddMenu(EditMenu, "BaseItem",
                              QStringLiteral("&Test de pseudo-primalité forte"), hcEditMenu);
    BaseItem->addActions({FB5Item, FB10Item, FB20Item, FB50Item});
    EditMenu->addMenu(BaseItem);
    EditMenu->addAction(FEditNItem);
    EditMenu->addSeparator();
    EditMenu->addAction(FClearMemoItem);
    EditMenu->addAction(FClearSelMemoItem);
    EditMenu->addAction(FSaveMemoItem);
    EditMenu->addSeparator();
    EditMenu->addAction(FPrintItem);
    Bar->addMenu(EditMenu);

    QMenu* FactorMenu = AddMenu(Bar, "FactorMenu", QStringLiteral("Fa&ctorisation"), hcFactorMenu);
    FactorMenu->addAction(FRhoItem);
    FactorMenu->addAction(FQSItem);
    FactorMenu->addAction(FSiqsItem);
    FactorMenu->addSeparator();
    FactorMenu->addAction(FCompleteItem);
    Bar->addMenu(FactorMenu);

    QMenu* HelpMenu = AddMenu(Bar, "HelpMenu", QStringLiteral("&Aide"), hcHelpMenu);
    HelpMenu->addAction(FIndexItem);
    HelpMenu->addAction(FUseKVTItem);
    HelpMenu->addAction(FUseHelpItem);
    HelpMenu->addSeparator();
    HelpMenu->addAction(FAboutItem);
    Bar->addMenu(HelpMenu);

    // Owned by the window and absent from the menu bar; PopupMemoMenu shows it on request.
    FPopupMenu = AddMenu(this, "PopupMenu", QString(), hcPopupMenu);
    FPopupMenu->addAction(FCopyNPMItem);
    FPopupMenu->addSeparator();
    FPopupMenu->addAction(FRhoPMItem);
    FPopupMenu->addAction(FQSPMItem);
    FPopupMenu->addAction(FSiqsPMItem);
    FPopupMenu->addAction(FCompletePMItem);
}

// The buttons call the same handlers as the menu items but are not tied to their actions, so
// UpdateCommands and SetSelectionCommandsEnabled must enable or disable them separately. The panel
// is made without a parent; the constructor gives it one.
void TMainForm::CreateSpeedPanel() {
    FSpeedPanel = new TSpeedPanel;
    auto Add = [this](const char* Name, const char* Icon, const QString& Hint,
                      void (TMainForm::*Handler)()) {
        QToolButton* Button = FSpeedPanel->AddButton(Name, Icon, Hint);
        connect(Button, &QToolButton::clicked, this, [this, Handler] { Command(Handler); });
        return Button;
    };
    FExitBtn = Add("ExitBtn", "exit", QStringLiteral("Quitter KVT"), &TMainForm::ExitItemClick);
    FClearMemoBtn = Add("ClearMemoBtn", "clearmemo", QStringLiteral("Effacer l'éditeur"),
                        &TMainForm::ClearMemoItemClick);
    FSaveMemoBtn = Add("SaveMemoBtn", "savememo", QStringLiteral("Enregistrer l'éditeur"),
                       &TMainForm::SaveMemoItemClick);
    FCopyNBtn = Add("CopyNBtn", "copyn", QStringLiteral("Copier la sélection dans N"),
                    &TMainForm::CopyNBtnClick);
    FRandBtn = Add("RandBtn", "rand", QStringLiteral("Génération aléatoire de N"),
                   &TMainForm::RandBtnClick);
    FRhoBtn = Add("RhoBtn", "rho", QStringLiteral("Factorisation (Rho-méthode)"),
                  &TMainForm::RhoItemClick);
    FQSBtn = Add("QSBtn", "qs", QStringLiteral("Factorisation (Crible quadratique)"),
                 &TMainForm::QSItemClick);
    FUseKVTBtn = Add("UseKVTBtn", "usekvt", QStringLiteral("Mode d'emploi de KVT"),
                     &TMainForm::UseKVTItemClick);
    FIndexBtn =
        Add("IndexBtn", "index", QStringLiteral("Sommaire de l'aide"), &TMainForm::IndexItemClick);
}

void TMainForm::CreatePopupMenu() {
    // With this policy Qt emits customContextMenuRequested instead of opening the editor's
    // built-in menu.
    FMemo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FMemo, &QWidget::customContextMenuRequested, this, &TMainForm::PopupMemoMenu);
}

void TMainForm::PopupMemoMenu(const QPoint& Position) {
    // Centred on the pointer.
    const QPoint Global = FMemo->mapToGlobal(Position);
    // The menu's left edge goes half its width to the left: a menu 200 wide asked for at x = 500
    // opens at x = 400. sizeHint serves because the menu may never have been laid out yet.
    FPopupMenu->popup(Global - QPoint(FPopupMenu->sizeHint().width() / 2, 0));
}

// The common route of the menu and button handlers: the method is wrapped in a call without
// arguments and given to RunCommand with this window.
void TMainForm::Command(void (TMainForm::*Handler)()) {
    RunCommand(this, [this, Handler] { (this->*Handler)(); });
}

// Coming back to the window refreshes the commands, then hands the focus on if a modal dialog
// blocks it. The event still goes to the base class, which does its own activation work.
bool TMainForm::event(QEvent* Event) {
    if (Event->type() == QEvent::WindowActivate) {
        UpdateCommands();
        ReturnFocusToModalDialog();
    }
    return QMainWindow::event(Event);
}

void TMainForm::ReturnFocusToModalDialog() {
    // A window manager may activate the window under a modal dialog when it
    // is clicked; the keys would then reach neither. The dialog gets the
    // keyboard back, as a method window does during a run.
    QWidget* Modal = QApplication::activeModalWidget();
    if (Modal == nullptr || !Modal->isVisible()) {
        return;
    }
    // An application-modal dialog blocks every window. Otherwise the walk up the parents looks for
    // one that belongs to this window; a dialog owned by some other window leaves the focus alone.
    bool Blocks = Modal->windowModality() == Qt::ApplicationModal;
    for (QWidget* Owner = Modal->parentWidget(); !Blocks && Owner != nullptr;
         Owner = Owner->parentWidget()) {
        Blocks = Owner->window() == this;
    }
    if (Blocks) {
        // Queued: the activation under way ends first.
        QTimer::singleShot(0, Modal, [Modal] {
            Modal->raise();
            Modal->activateWindow();
        });
    }
}

void TMainForm::showEvent(QShowEvent* Event) {
    QMainWindow::showEvent(Event);
    // Set by the constructor when a kept geometry was restored, and here after the first placing,
    // so that hiding and showing the window again does not move it.
    if (!FPlaced) {
        // The first start: in the middle of the screen, and no larger.
        FPlaced = true;
        FitOnScreen(this);
        CentreOnScreen(this);
    }
}

// The base class decides first, and the geometry is stored and Closed emitted only for an accepted
// close. In main, Closed is what makes the application quit.
void TMainForm::closeEvent(QCloseEvent* Event) {
    // While an engine runs the window is disabled, and a disabled window
    // cannot be closed: the run and its report finish first.
    if (!isEnabled()) {
        Event->ignore();
        return;
    }
    QMainWindow::closeEvent(Event);
    if (Event->isAccepted()) {
        // The next start opens where the user left the window.
        KeepGeometry(*this);
        emit Closed();
    }
}

// Serves two kinds of watched object: the editor, whose keys must yield to the window's shortcuts,
// and the menus, where F1 opens the menu's own topic. Anything else goes to the base class.
bool TMainForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FMemo && Event->type() == QEvent::ShortcutOverride) {
        // The window's shortcuts win over the editor's own keys (Shift+Del,
        // Ctrl+Del); an override left unaccepted goes to the shortcut.
        auto* Key = static_cast<QKeyEvent*>(Event);
        const QKeySequence Pressed(Key->keyCombination());
        // The search covers all actions below the window, including those currently disabled, so a
        // disabled command's key does not fall through to the editor's own binding. Actions
        // without a shortcut are passed over.
        for (const QAction* Action : findChildren<QAction*>()) {
            if (!Action->shortcut().isEmpty() && Action->shortcut() == Pressed) {
                Event->ignore();
                // Returning true keeps the event from the editor, which would otherwise accept it
                // and take the key as ordinary input.
                return true;
            }
        }
        return false;
    }
    if (auto* Menu = qobject_cast<QMenu*>(Watched);
        Menu != nullptr && Event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(Event)->key() == Qt::Key_F1) {
        const int Context = Menu->property(HelpContextProperty).toInt();
        // Close the open menus first: the help viewer takes the keyboard.
        while (QWidget* Popup = QApplication::activePopupWidget()) {
            // One popup closes per turn, so an open submenu and the menu that holds it both go.
            Popup->close();
        }
        UserDialogs().Help(this, Context);
        return true;
    }
    return QMainWindow::eventFilter(Watched, Event);
}

// Brings every enabled state in line with N, the selection and the editor's lines. Code that
// changes one of these must call it afterwards, which is why many commands do so through a
// TFinally. N = 1 counts as no number, so N must be at least 2 to enable factoring.
void TMainForm::UpdateCommands() {
    const bool HasN = NumCompareWord(FNValue, 1) > 0;
    for (QAction* Action : {FSaveNItem, FEditNItem, FRhoItem, FQSItem, FSiqsItem, FCompleteItem,
                            FRhoPMItem, FQSPMItem, FSiqsPMItem, FCompletePMItem}) {
        Action->setEnabled(HasN);
    }
    FRhoBtn->setEnabled(HasN);
    FQSBtn->setEnabled(HasN);

    SetSelectionCommandsEnabled(FMemo->SelectionLength() > 0);

    const bool HasLines = FMemo->LineCount() > 0;
    for (QAction* Action : {FClearMemoItem, FSaveMemoItem, FPrintItem}) {
        Action->setEnabled(HasLines);
    }
    FClearMemoBtn->setEnabled(HasLines);
    FSaveMemoBtn->setEnabled(HasLines);

    // repaint draws at once instead of queuing a paint, so the new states show even if long work
    // follows. During construction the window is not visible and this is skipped.
    if (isVisible()) {
        repaint();
    }
}

// Returns false and leaves the text untouched when the user refuses; true means that the editor is
// now empty and the caller may go on.
bool TMainForm::ConfirmClearEditor() {
    if (!UserDialogs().Confirm(
            this, QStringLiteral("L'éditeur doit être effacé pour que cette opération puisse "
                                 "être traitée.\nEffacer l'éditeur ?"))) {
        return false;
    }
    FMemo->clear();
    UpdateCommands();
    return true;
}

void TMainForm::SetSelectionCommandsEnabled(bool Enabled) {
    FCopyNBtn->setEnabled(Enabled);
    // The copy button's state is the reference that the pop-up item and the menu item follow, so
    // the three cannot differ after this call.
    FCopyNPMItem->setEnabled(FCopyNBtn->isEnabled());
    FClearSelMemoItem->setEnabled(FCopyNBtn->isEnabled());
}

void TMainForm::MemoSelectionEvent() {
    SetSelectionCommandsEnabled(FMemo->SelectionLength() > 0);
}

// After the editor has selected a word on a double click, extends the selection to the right to
// take in the rest of the number. The start never moves, and without a selection nothing happens.
void TMainForm::MemoDblClick() {
    QTextCursor Cursor = FMemo->textCursor();
    if (!Cursor.hasSelection()) {
        return;
    }
    const int Start = Cursor.selectionStart();
    const int End = Cursor.selectionEnd();
    // Cursor positions can index the plain text because a paragraph break takes one position in
    // the document and one character, a line feed, in the text.
    const int NewEnd = GrowNumberSelection(FMemo->document()->toPlainText(), Start, End);
    if (NewEnd != End) {
        FMemo->SelectRange(Start, NewEnd);
    }
    MemoSelectionEvent();
}

// Keeps the rule that N is at least 1 between commands: 0 may appear while a command works, or
// come from an empty entry field, and becomes 1 here.
void TMainForm::NormaliseN() {
    if (NumIsZero(FNValue)) {
        NumSetWord(1, FNValue);
    }
}

// --- Commands on N ---------------------------------------------------------

void TMainForm::GetNItemClick() {
    EnterN();
}

// Works with the dialog given to SetEntryDialog, or makes its own, once, if none was given.
void TMainForm::EnterN() {
    if (FGetNDlg == nullptr) {
        FGetNDlg = new TGetNDlg(this);
    }
    // Runs on every way out, an exception included, so N cannot stay at 0 and the commands match
    // it.
    TFinally Done([this] {
        NormaliseN();
        UpdateCommands();
    });
    // The entry goes to a separate number, so Cancel leaves N as it was. On OK the factors of the
    // former N are cleared, since they do not belong to the new one.
    TNumberHolder Entered;
    if (FGetNDlg->Execute(FNValue, Entered)) {
        NumCopy(Entered, FNValue);
        NumSetWord(0, FFactorP);
        NumSetWord(0, FFactorQ);
    }
}

void TMainForm::LoadNItemClick() {
    TNumberHolder Loaded;
    TFinally Done([this] { UpdateCommands(); });
    const QString FileName =
        UserDialogs().OpenFileName(this, QStringLiteral("Chargement de N"), hcOpenDialog);
    if (FileName.isEmpty()) {
        return;
    }
    NumLoadFromFile(Loaded, FileNameBytes(FileName));
    // Checked before N is touched, so a refused file changes nothing. The bound excludes 2 itself:
    // 2 is refused and 3 accepted.
    if (NumCompareWord(Loaded, 2) <= 0 || NumDigitCount(Loaded) > MaxFactorDigits) {
        UserDialogs().Error(
            this, QStringLiteral("Le fichier ne contient pas un nombre valide.\nPour être "
                                 "valide, un nombre doit être plus grand que 2 et doit avoir "
                                 "au maximum 50 chiffres décimaux."));
        return;
    }
    NumCopy(Loaded, FNValue);
}

void TMainForm::SaveNItemClick() {
    const QString Title = QStringLiteral("Enregistrement de N");
    QString FileName;
    for (;;) {
        // Passing FileName back in offers the refused name again after a "no" to replacing it. The
        // loop ends with a cancelled dialog, a name not yet in use, or a confirmed replacement.
        FileName = UserDialogs().SaveFileName(this, Title, hcSaveDialog, FileName);
        if (FileName.isEmpty()) {
            return;
        }
        if (!QFileInfo::exists(FileName) ||
            UserDialogs().Ask(this, Title,
                              QStringLiteral("%1 existe déjà.\nVoulez-vous le remplacer ?")
                                  .arg(QFileInfo(FileName).fileName()))) {
            break;
        }
    }
    NumSaveToFile(FNValue, FileNameBytes(FileName));
}

void TMainForm::CopyNBtnClick() {
    CopySelectionToN();
}

void TMainForm::CopySelectionToN() {
    // The state of the commands may lag behind the selection; an empty one just switches them off,
    // without a message.
    if (FMemo->SelectionLength() == 0) {
        FCopyNBtn->setEnabled(false);
        FCopyNPMItem->setEnabled(false);
        return;
    }
    // Clears the work number and the old factors on success and on failure alike. It runs at the
    // end of the scope, after the final NumCopy has read FWorkValue.
    TFinally Done([this] {
        NumSetWord(0, FWorkValue);
        NumSetWord(0, FFactorP);
        NumSetWord(0, FFactorQ);
        NormaliseN();
        UpdateCommands();
    });
    // Line breaks in the selection stay characters that no number holds.
    QString Selected = FMemo->textCursor().selectedText();
    // Qt marks breaks in selectedText with Unicode separators, not line feeds. As CR LF they still
    // make "12" above "34" an invalid number instead of joining it into 1234.
    Selected.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    Selected.replace(QChar::LineSeparator, QStringLiteral("\r\n"));

    bool Valid = false;
    try {
        // Parsed into FWorkValue, not N, so that text which raises EAmv leaves N intact. The value
        // must be at least 2 and within MaxFactorDigits.
        NumFromStr(Selected.toStdString(), FWorkValue);
        Valid = NumCompareWord(FWorkValue, 1) > 0 && NumDigitCount(FWorkValue) <= MaxFactorDigits;
    } catch (const EAmv&) {
        Valid = false;
    }
    if (!Valid) {
        UserDialogs().Error(this, QStringLiteral("La sélection n'est pas un nombre valide."));
        return;
    }
    UserDialogs().Information(this, QStringLiteral("La sélection a été copiée dans N."));
    QTextCursor Cursor = FMemo->textCursor();
    Cursor.clearSelection();
    FMemo->setTextCursor(Cursor);
    FCopyNBtn->setEnabled(false);
    FCopyNPMItem->setEnabled(false);
    NumCopy(FWorkValue, FNValue);
}

void TMainForm::RandBtnClick() {
    {
        // N is never left at 0, whatever happens on the way.
        TFinally Done([this] {
            NumSetWord(0, FWorkValue);
            NormaliseN();
        });
        NumSetWord(0, FNValue);
        NumSetWord(0, FWorkValue);
        RandStir();
        NumRandom(FNValue, 90, 2, 1);  // odd, top bit left to chance
        // The top bit is random, so the real length is measured; the prime's size then makes up
        // for a first factor that came out short.
        const int Bits = NumBitLength(FNValue);
        const int Extra = std::uniform_int_distribution<int>(0, 23)(FRandom);
        // Aims at a product of at most 166 bits, and 2^166 is about 9.35 * 10^49, which has 50
        // digits. With Bits = 90, Extra = 0 asks for 76 bits and Extra = 23 for 53.
        NumRandomPrime(FWorkValue, static_cast<uint16_t>(166 - Bits - Extra));
        NumMul(FNValue, FWorkValue);
    }
    // The block above has ended, so its TFinally has already run and N is settled before the
    // commands and the editor use it.
    UpdateCommands();
    ShowN();
}

void TMainForm::EditNItemClick() {
    ShowN();
}

void TMainForm::ShowN() {
    // Asks to clear the editor only once it holds more than EditorCapacity lines. A refusal leaves
    // both the text and N as they are, and nothing is added.
    if (FMemo->LineCount() > EditorCapacity && !ConfirmClearEditor()) {
        return;
    }
    TFinally Done([this] { UpdateCommands(); });
    // Declared after Done and so destroyed before it: the hourglass ends before UpdateCommands
    // repaints the window.
    THourglass Hourglass;
    FMemoAdapter.AddLine("");
    AddSeparator(FMemoAdapter);
    DescribeNumber(FNValue, "N =", FMemoAdapter);
    AddSeparator(FMemoAdapter);
}

void TMainForm::BaseItemClick(QAction* Item, uint16_t Count) {
    // Sets the check mark even when the item was already chosen; BaseCount must always match the
    // checked item.
    Item->setChecked(true);
    BaseCount = Count;
}

// --- Commands on the editor ------------------------------------------------

void TMainForm::ClearMemoItemClick() {
    FMemo->clear();
    UpdateCommands();
}

void TMainForm::ClearSelMemoItemClick() {
    FMemo->DeleteSelection();
    UpdateCommands();
}

void TMainForm::SaveMemoItemClick() {
    SaveEditor();
}

// The editor keeps its text after saving, so saving twice appends the same lines twice.
void TMainForm::SaveEditor() {
    if (FMemo->LineCount() == 0) {
        return;
    }
    TFinally Done([this] { UpdateCommands(); });
    std::vector<std::string> Lines;
    for (const QString& Line : FMemo->Lines()) {
        // toStdString gives UTF-8, the encoding that AppendToLogFile converts from.
        Lines.push_back(Line.toStdString());
    }
    // Only a log in the user's data folder may lack its directory; beside the program the folder
    // already exists.
    if (FLogFile.InDataFolder) {
        // A failure shows when the file cannot be opened.
        QDir().mkpath(QFileInfo(FLogFile.FileName).absolutePath());
    }
    try {
        AppendToLogFile(FileNameBytes(FLogFile.FileName), Lines);
    } catch (const EInOutError& Error) {
        UserDialogs().Error(this, QStringLiteral("L'éditeur n'a pas été enregistré dans le "
                                                 "fichier journal.\n") +
                                      QString::fromStdString(Error.what()));
        return;
    }
    UserDialogs().Information(
        this, QStringLiteral("Editeur enregistré dans %1.").arg(LogFileShownName(FLogFile)));
}

void TMainForm::PrintItemClick() {
    if (FMemo->LineCount() == 0) {
        return;
    }
    // A missing printer brings a warning but no return, since the text can still be printed to a
    // file.
    if (!UserDialogs().PrinterInstalled()) {
        UserDialogs().Warning(this, QStringLiteral("Aucune imprimante n'est installée.\nLe "
                                                   "texte peut être imprimé dans un fichier."));
    }
    QPrinter Printer(QPrinter::HighResolution);
    PreparePrinter(Printer);
    if (!UserDialogs().PrintSetup(this, Printer)) {
        return;
    }
    // Two failures are told apart: a false result means that printing did not start, an
    // EInOutError that writing the output file failed.
    try {
        if (!PrintLines(Printer, FMemo->Lines(), FMemo->font())) {
            UserDialogs().Error(this, QStringLiteral("L'impression n'a pas pu être lancée."));
        }
    } catch (const EInOutError& Error) {
        UserDialogs().Error(this,
                            QStringLiteral("L'éditeur n'a pas été imprimé dans le fichier.\n") +
                                QString::fromStdString(Error.what()));
    }
}

// --- Factorisation, help, exit ------------------------------------------------

void TMainForm::RunFactorization(TFactorMethod Method) {
    // Groups the window's own N, work number and factors for the run, which also gets the editor's
    // adapter for its report. The leading :: on the calls below selects the free functions;
    // without it, the lookup would stop at this method's own name.
    const TRunNumbers Numbers{FNValue, FWorkValue, FFactorP, FFactorQ};
    if (Method == fmComplete) {
        if (FCompleteEngine != nullptr) {
            ::RunCompleteFactorization(Numbers, FMemoAdapter, *FCompleteEngine, *this);
        }
        return;
    }
    // fmComplete has returned above, so what is neither fmRho nor fmSIQS goes to the quadratic
    // sieve's engine.
    TFactorEngine* Engine = Method == fmRho    ? FRhoEngine
                            : Method == fmSIQS ? FSiqsEngine
                                               : FQSEngine;
    if (Engine == nullptr) {
        return;
    }
    ::RunFactorization(Method, Numbers, FMemoAdapter, *Engine, *this);
}

void TMainForm::RhoItemClick() {
    RunFactorization(fmRho);
}

void TMainForm::QSItemClick() {
    RunFactorization(fmQS);
}

void TMainForm::SiqsItemClick() {
    RunFactorization(fmSIQS);
}

void TMainForm::CompleteItemClick() {
    RunFactorization(fmComplete);
}

void TMainForm::IndexItemClick() {
    UserDialogs().Help(this, hcMainWindow);
}

void TMainForm::UseKVTItemClick() {
    UserDialogs().Help(this, hcUserGuide);
}

void TMainForm::UseHelpItemClick() {
    UserDialogs().HelpOnHelp(this);
}

void TMainForm::AboutItemClick() {
    // SetAboutBox may not have been called; the command then does nothing.
    if (FAboutBox != nullptr) {
        UserDialogs().ExecModal(*FAboutBox);
    }
}

void TMainForm::ExitItemClick() {
    // Goes through closeEvent, so the command is refused while the window is disabled and the
    // geometry is kept on the way out.
    close();
}
