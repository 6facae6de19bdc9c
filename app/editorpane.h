// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's editor pane (the memo Memo): a read-only plain-text
// pane that the user can select in, with signals after each key and mouse
// event so that the window can follow the selection.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

#include "report/editor.h"

class TEditorPane : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TEditorPane(QWidget* Parent = nullptr);

    // Lines as the editor counts them: each line the program adds ends
    // with a line break, so the text "a\n" holds one line and "" none.
    int LineCount() const;
    QStringList Lines() const;
    void AddLine(const QString& Line);
    void DeleteLastLine();

    int SelectionLength() const;
    // Selects [Start, End) as a selection of the user's: the primary
    // selection of the window system (what a middle click pastes) receives
    // it, as it does a selection made with the mouse.
    void SelectRange(int Start, int End);
    // Deletes the selected text, lifting the read-only state meanwhile.
    void DeleteSelection();

signals:
    void KeyDown();
    void KeyUp();
    void MouseDown();
    void MouseUp();
    void DoubleClicked();

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
};

// The report's editor interface over the pane (UTF-8 lines).
class TEditorPaneAdapter : public TEditor {
public:
    explicit TEditorPaneAdapter(TEditorPane& Memo) : FMemo(Memo) {}
    void AddLine(const std::string& Line) override;
    int LineCount() const override;
    void DeleteLastLine() override;

private:
    TEditorPane& FMemo;
};

// Grows a selection that starts on a digit over the whole grouped number:
// returns the new end of the selection [Start, End) in Text. The selection
// is lengthened while its last character is a space or a digit, then
// shortened by one when it stopped on another character.
int GrowNumberSelection(const QString& Text, int Start, int End);
