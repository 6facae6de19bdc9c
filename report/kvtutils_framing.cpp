// SPDX-License-Identifier: GPL-3.0-or-later
// The framing lines of the editor: separator and title block.
#include <string>

#include "report/kvtutils.h"

void AddSeparator(TEditor& Memo) {
    Memo.AddLine(" " + std::string(75, '='));
}

void AddTitle(const std::string& Title, TEditor& Memo) {
    Memo.AddLine("");
    AddSeparator(Memo);
    Memo.AddLine(" " + Title);
    Memo.AddLine("");
}
