// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer window behind ShowHelpContext and ShowHelpOnHelp: one
// topic of the help document at a time, the list of topics beside it, and
// the commands Sommaire, Précédent and Suivant.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <vector>

#include "uikit/helpdocument.h"

class QAction;
class QListWidget;
class QSplitter;
class QTextBrowser;

class THelpWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* Parent = nullptr);
    ~THelpWindow() override;

    // Takes a freshly read document and shows the topic Id (the contents
    // when the document has no such topic).
    void Open(const THelpDocument& Document, const QString& Id);

    // The window that asked for the help; it gets the keyboard back when
    // the help window closes.
    void SetAsker(QWidget* Asker) { FAsker = Asker; }
    QWidget* Asker() const { return FAsker; }

    // Moves the viewer beside the window that asked for it (if any) when it opens,
    // and when it covers that window; otherwise a viewer that the user has
    // put elsewhere stays there. Where the screen has room beside the asker
    // only for a smaller viewer that still reads, the viewer shrinks to it
    // for this time; where it has none, the viewer covers as little of the
    // asker as it can (Fermer or Escape then give the keyboard back to it).
    void MoveBeside(const QWidget* Asker, bool Opening);
    // The size the user gave the viewer (at first, one that reads well),
    // as far as the viewer has seen it.
    QSize UserSize() const { return FUserSize; }

    QString CurrentTopicId() const;
    QString CurrentTitle() const;
    QTextBrowser* Browser() const { return FBrowser; }

    void GoBack();
    void GoForward();
    void GoToContents();

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void ShowTopic(const QString& Id, bool Record);
    // A size the program gives the viewer, as opposed to the user.
    void SetSize(const QSize& Size);
    // The user's size, as much of it as the screen holds.
    void TakeUserSize();
    void NoteUserSize();
    // Folds the list of topics away in a narrow viewer, and back.
    void FoldTopicList(bool Fold);
    void UpdateActions();

    THelpDocument FDocument;
    std::vector<QString> FHistory;
    std::size_t FPlace = 0;
    bool FPlaced = false;
    QSize FUserSize;
    QSize FAskedSize;  // the size the program last gave
    bool FListFolded = false;
    QPointer<QWidget> FAsker;
    QTextBrowser* FBrowser;
    QSplitter* FSplitter;
    QListWidget* FTopicList;
    QAction* FBackAction;
    QAction* FForwardAction;
};

// The help viewer if it has been opened, nullptr otherwise.
THelpWindow* CurrentHelpWindow();

// Where the help's error messages go: by default an error box ("Erreur",
// OK). Tests put a recorder here so that nothing waits for a click.
using THelpErrorReporter = std::function<void(QWidget* Parent, const QString& Text)>;
void SetHelpErrorReporter(THelpErrorReporter Reporter);
