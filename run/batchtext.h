// SPDX-License-Identifier: GPL-3.0-or-later
// kvt-batch's texts about what it is given: the check of a number as
// written, the quoting of any text in a message, and one line of standard
// input read in bounded memory, however long the line is.
#pragma once

#include <cstddef>
#include <string>

// Checks one number as given (blanks allowed between digits): decimal
// digits only, at most 50 significant digits, at least 3, and a text that
// NumFromStr takes. Returns an empty text when it is valid, else the
// French reason.
std::string CheckBatchNumber(const std::string& Text);

// Text in French quotation marks for a message, « like this », with what
// could drive the terminal shown as escapes: the control characters (\t,
// \n, \r, \x1B), the C1 controls and the bidirectional embeddings,
// overrides and isolates (\u009B, \u202E), and the bytes that are not
// UTF-8 (\xE9). A text of more than 64 bytes shows only its two ends and
// its length.
std::string BatchQuoted(const std::string& Text);

// The check of a number as its characters come, for a text too long to
// keep: the reason CheckBatchNumber gives.
class TNumberCheck {
public:
    void Add(char C);
    // Count characters that are all blanks; OnlySpaces false when a tab or
    // a carriage return is among them.
    void AddBlanks(size_t Count, bool OnlySpaces);
    // The reason for the whole text of Bytes bytes, or an empty text.
    std::string Reason(size_t Bytes) const;

private:
    bool FNotDigits = false;  // a character other than a digit or a space
    bool FAnyDigit = false;
    size_t FSignificant = 0;  // digits from the first that is not 0
    char FLeading = '0';      // the first of them
};

// One line of standard input, byte by byte, its blanks (spaces, tabs,
// carriage returns) at both ends left out. A line that may be a number is
// kept whole; of a longer one, only what its message needs: its first
// bytes, its last ones, its length and its check. So a line takes at most
// about twice the longest number text, whatever its length.
class TBatchInputLine {
public:
    void Clear();
    void Add(char C);
    // Nothing but blanks: the line is skipped.
    bool Blank() const { return FBytes == 0; }
    // The reason CheckBatchNumber gives for the line, or an empty text
    // when it is a number; then Text() is the line.
    std::string Reason() const;
    const std::string& Text() const { return FText; }
    // The line as BatchQuoted shows it.
    std::string Quoted() const;

private:
    void Commit(char C);
    void CommitBlanks();

    std::string FText;  // the first bytes, up to the longest number text
    std::string FTail;  // the last bytes, once the line is longer
    size_t FBytes = 0;  // of the line up to its last byte that is not blank
    size_t FCharacters = 0;
    TNumberCheck FCheck;
    // Blanks after the last byte that is not blank: the line's if another
    // such byte follows. Kept up to the longest number text, counted beyond.
    std::string FBlanks;
    std::string FBlanksTail;
    size_t FBlankCount = 0;
    bool FBlanksOnlySpaces = true;
};
