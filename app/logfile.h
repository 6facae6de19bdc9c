// SPDX-License-Identifier: GPL-3.0-or-later
// The log file: each save appends the editor's lines as Windows-1252 text
// with CR LF line ends. Nothing else is written.
#pragma once

#include <string>
#include <vector>

// UTF-8 to Windows-1252; a character that the code page lacks becomes "?".
std::string ToWindows1252(const std::string& Utf8);

// Appends the lines to FileName, creating it when it does not exist, through
// the file writer of base/: another program's save to the same log waits for
// this one, and a FIFO without a reader is an error at once. Raises
// EInOutError when the file cannot be opened or written; a regular file is
// then left as it was before the call.
void AppendToLogFile(const std::string& FileName, const std::vector<std::string>& Lines);
