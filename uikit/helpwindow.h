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
class QTextBrowser;

class THelpWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* Parent = nullptr);

    // Takes a freshly read document and shows the topic Id (the contents
    // when the document has no such topic).
    void Open(const THelpDocument& Document, const QString& Id);

    // The window that asked for the help; it gets the keyboard back when
    // the help window closes.
    void SetAsker(QWidget* Asker) { FAsker = Asker; }
    QWidget* Asker() const { return FAsker; }

    QString CurrentTopicId() const;
    QString CurrentTitle() const;
    QTextBrowser* Browser() const { return FBrowser; }

    void GoBack();
    void GoForward();
    void GoToContents();

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void ShowTopic(const QString& Id, bool Record);
    void UpdateActions();

    THelpDocument FDocument;
    std::vector<QString> FHistory;
    std::size_t FPlace = 0;
    bool FPlaced = false;
    QPointer<QWidget> FAsker;
    QTextBrowser* FBrowser;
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
