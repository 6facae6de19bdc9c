// SPDX-License-Identifier: GPL-3.0-or-later
// The editor that the report writes into: whole lines appended at the end.
// The main window adapts its editor pane to this interface
// (TEditorPaneAdapter); TLineBuffer, the lines kept in memory, serves the
// tests and the runs without a window.
#pragma once

#include <string>
#include <vector>

class TEditor {
public:
    virtual ~TEditor() = default;
    // Appends one line (UTF-8, without line end) at the end of the text.
    virtual void AddLine(const std::string& Line) = 0;
    // Number of lines; an empty editor has none.
    virtual int LineCount() const = 0;
    // Removes the last line; nothing when the editor is empty.
    virtual void DeleteLastLine() = 0;
};

// An editor that is only a list of lines in memory.
class TLineBuffer : public TEditor {
public:
    void AddLine(const std::string& Line) override { Lines.push_back(Line); }
    int LineCount() const override { return static_cast<int>(Lines.size()); }
    void DeleteLastLine() override {
        if (!Lines.empty()) {
            Lines.pop_back();
        }
    }

    std::vector<std::string> Lines;
};
