// SPDX-License-Identifier: GPL-3.0-or-later
// Printing of the editor: one printed line per editor line, from the top
// of the page, a new page when one is full. Every character reaches the
// paper: the whole print takes a smaller font when a line is wider than
// the page, and a line still too wide at the smallest size is wrapped, its
// continuations marked.
#pragma once

#include <QFont>
#include <QList>
#include <QSizeF>
#include <QStringList>
#include <vector>

class QPaintDevice;
class QPrinter;

// The printer's font: the editor's size and style, the family "Courier New".
QFont PrinterFont(const QFont& EditorFont);

// The smallest size, in points, to which the print's font is reduced before
// long lines are wrapped instead.
inline constexpr double SmallestPrintPointSize = 7.0;

// What begins each continuation of a wrapped line, after the line's own
// leading spaces.
extern const QString ContinuationMark;

// The margins given to a new print, in millimetres on each side: within
// what printers can print, and changeable in the print dialog.
inline constexpr double DefaultPrintMarginMm = 15.0;

// The printed text: its font and, page by page, the lines printed on it.
struct TPrintLayout {
    QFont Font;
    QList<QStringList> Pages;
};

// Lays Lines out on pages of Area (in Device's pixels), in the printer's
// font scaled down as far as SmallestPrintPointSize so that the widest line
// fits, lines still too wide wrapped. A wrapped line keeps its pieces on
// one page unless it is longer than a page.
TPrintLayout LayOutPrint(const QStringList& Lines, const QFont& EditorFont,
                         const QPaintDevice& Device, const QSizeF& Area);

// The pages to print, in order, as indexes into the laid-out pages: the
// copies one after another (Collate) or each page's copies together, last
// page first when LastPageFirst.
std::vector<int> PrintedPageOrder(int PageCount, int Copies, bool Collate, bool LastPageFirst);

// A new print's settings before the dialog: the document's name and the
// default margins.
void PreparePrinter(QPrinter& Printer);

// Prints Lines on Printer as one job, with the copies and the page order
// that the printer was given where the system leaves them to the program.
// Returns false when the printer could not be opened; a print to a file
// that cannot be written raises EInOutError naming the file.
bool PrintLines(QPrinter& Printer, const QStringList& Lines, const QFont& EditorFont);
