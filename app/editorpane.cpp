// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/editorpane.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "app/decimaldigit.h"

// Shows a report as a list of lines that the program can change and the user can only select and
// copy. Each added line ends with a break, which leaves an empty block at the end of the document;
// LineCount leaves it out, and Lines and DeleteLastLine build on that count. The key and mouse
// handlers let the base class act first and then emit their signal, so a listener finds the
// selection already updated.
TEditorPane::TEditorPane(QWidget* Parent) : QPlainTextEdit(Parent) {
    setReadOnly(true);
    // Read-only, yet the keyboard selects as well as the mouse.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUndoRedoEnabled(false);
}

int TEditorPane::LineCount() const {
    const QTextDocument* Doc = document();
    int Count = Doc->blockCount();
    // A block's length includes its separator, so an empty block has length 1. The text "a\n" has
    // two blocks and gives 2 - 1 = 1 line, "" gives 1 - 1 = 0, and "a" without its break still
    // counts as 1.
    if (Doc->lastBlock().length() <= 1) {  // the empty block after the last break
        --Count;
    }
    return Count;
}

QStringList TEditorPane::Lines() const {
    QStringList Result;
    const int Count = LineCount();
    QTextBlock Block = document()->firstBlock();
    for (int I = 0; I < Count && Block.isValid(); ++I, Block = Block.next()) {
        Result << Block.text();
    }
    return Result;
}

void TEditorPane::AddLine(const QString& Line) {
    // Read-only bars the user's input, not edits made through a cursor on the document.
    QTextCursor Cursor(document());
    Cursor.movePosition(QTextCursor::End);
    QString Text = Line;
    // A text that lost its final break (a deleted selection) gets it back
    // before the new line.
    if (document()->lastBlock().length() > 1) {
        Text.prepend(QLatin1Char('\n'));
    }
    Text.append(QLatin1Char('\n'));
    Cursor.insertText(Text);
    // The caret follows the new text, which keeps the end of the report in view.
    moveCursor(QTextCursor::End);
    ensureCursorVisible();
}

void TEditorPane::DeleteLastLine() {
    const int Count = LineCount();
    if (Count == 0) {
        return;
    }
    // Blocks are numbered from 0, so Count - 1 is the last line. Selecting from its start to the
    // end of the document takes its break along: "a\nb\n" becomes "a\n", ready for the next
    // AddLine.
    QTextCursor Cursor(document()->findBlockByNumber(Count - 1));
    Cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    Cursor.removeSelectedText();
}

int TEditorPane::SelectionLength() const {
    const QTextCursor Cursor = textCursor();
    return Cursor.selectionEnd() - Cursor.selectionStart();
}

void TEditorPane::SelectRange(int Start, int End) {
    QTextCursor Cursor = textCursor();
    // The first call sets both anchor and caret, the second moves the caret alone, which leaves
    // the range between them selected.
    Cursor.setPosition(Start);
    Cursor.setPosition(End, QTextCursor::KeepAnchor);
    setTextCursor(Cursor);
    QClipboard* Clipboard = QGuiApplication::clipboard();
    if (Cursor.hasSelection() && Clipboard->supportsSelection()) {
        Clipboard->setMimeData(createMimeDataFromSelection(), QClipboard::Selection);
    }
}

void TEditorPane::DeleteSelection() {
    setReadOnly(false);
    textCursor().removeSelectedText();
    setReadOnly(true);
    // setReadOnly resets the interaction flags to its own defaults, so selection by keyboard has
    // to be asked for again.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TEditorPane::keyPressEvent(QKeyEvent* Event) {
    QPlainTextEdit::keyPressEvent(Event);
    emit KeyDown();
}

void TEditorPane::keyReleaseEvent(QKeyEvent* Event) {
    QPlainTextEdit::keyReleaseEvent(Event);
    emit KeyUp();
}

void TEditorPane::mousePressEvent(QMouseEvent* Event) {
    QPlainTextEdit::mousePressEvent(Event);
    emit MouseDown();
}

void TEditorPane::mouseReleaseEvent(QMouseEvent* Event) {
    QPlainTextEdit::mouseReleaseEvent(Event);
    emit MouseUp();
}

void TEditorPane::mouseDoubleClickEvent(QMouseEvent* Event) {
    // The edit control selects the word under the pointer first.
    QPlainTextEdit::mouseDoubleClickEvent(Event);
    emit DoubleClicked();
}

int GrowNumberSelection(const QString& Text, int Start, int End) {
    if (End <= Start || Start < 0 || Start >= Text.size() || !IsDecimalDigit(Text.at(Start))) {
        return End;
    }
    // Only the character before End is looked at in each round. In "12 345x" with [0, 2), End
    // grows to 7, where the last character is "x", and goes back to 6, which selects "12 345". A
    // space just before the stopping character stays in the selection.
    while (End <= Text.size()) {
        const QChar Last = Text.at(End - 1);
        if (Last == QLatin1Char(' ') || IsDecimalDigit(Last)) {
            if (End == Text.size()) {
                break;
            }
            ++End;
        } else {
            --End;
            break;
        }
    }
    return End;
}

void TEditorPaneAdapter::AddLine(const std::string& Line) {
    // The pane is held by reference, so it must outlive the adapter.
    FMemo.AddLine(QString::fromStdString(Line));
}

int TEditorPaneAdapter::LineCount() const {
    return FMemo.LineCount();
}

void TEditorPaneAdapter::DeleteLastLine() {
    FMemo.DeleteLastLine();
}
