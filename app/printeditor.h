// Printing of the editor: one printed line per editor line, from the top
// of the page, a new page when one is full.
#pragma once

#include <QFont>
#include <QStringList>

class QPrinter;

// The printer's font: the editor's size and style, the family "Courier New".
QFont PrinterFont(const QFont& EditorFont);

// Prints Lines on Printer as one job. Returns false when the printer could
// not be opened.
bool PrintLines(QPrinter& Printer, const QStringList& Lines, const QFont& EditorFont);
