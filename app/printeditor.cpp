// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/printeditor.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

#include "base/kvtfilewriter.h"
#include "uikit/fonts.h"

const QString ContinuationMark = QStringLiteral("→ ");

QFont PrinterFont(const QFont& EditorFont) {
    QFont Font = EditorFont;
    Font.setFamily(CourierNewFamily());
    // The editor's size is given in screen pixels (96 per inch); on paper
    // the same size is kept in points.
    if (EditorFont.pixelSize() > 0) {
        Font.setPointSize(static_cast<int>(std::lround(EditorFont.pixelSize() * 72.0 / 96.0)));
    }
    return Font;
}

namespace {

double WidestLine(const QStringList& Lines, const QFont& Font, const QPaintDevice& Device) {
    const QFontMetricsF Metrics(Font, &Device);
    double Widest = 0;
    for (const QString& Line : Lines) {
        Widest = std::max(Widest, Metrics.horizontalAdvance(Line));
    }
    return Widest;
}

// The printer's font, made smaller for the whole print until the widest
// line fits Width, but not below the smallest readable size (nor below the
// editor's own size when that is smaller still).
QFont FittedFont(const QStringList& Lines, const QFont& Base, const QPaintDevice& Device,
                 double Width) {
    const double Widest = WidestLine(Lines, Base, Device);
    if (Widest <= Width) {
        return Base;
    }
    const double Smallest = std::min(SmallestPrintPointSize, Base.pointSizeF());
    // A tenth of a point below the proportional size, then down by tenths
    // while the font's rounding still leaves the widest line too wide.
    double Size = std::max(Smallest, std::floor(Base.pointSizeF() * Width / Widest * 10) / 10);
    QFont Font = Base;
    Font.setPointSizeF(Size);
    while (Size > Smallest && WidestLine(Lines, Font, Device) > Width) {
        Size = std::max(Smallest, Size - 0.1);
        Font.setPointSizeF(Size);
    }
    return Font;
}

// The number of characters of Line from From on that fit Width after
// Head; at least one, so that every piece moves on.
qsizetype FittingCount(const QString& Head, const QString& Line, qsizetype From,
                       const QFontMetricsF& Metrics, double Width) {
    qsizetype Low = 1;
    qsizetype High = Line.size() - From;
    while (Low < High) {
        const qsizetype Middle = (Low + High + 1) / 2;
        if (Metrics.horizontalAdvance(Head + Line.mid(From, Middle)) <= Width) {
            Low = Middle;
        } else {
            High = Middle - 1;
        }
    }
    return Low;
}

// Line cut into pieces that fit Width: after the last space that fits (a
// number breaks between its groups), or where the width ends when no space
// does. Each continuation starts with the line's indentation and the mark;
// every character of Line is kept, the spaces at the breaks included.
QStringList WrappedLine(const QString& Line, const QFontMetricsF& Metrics, double Width) {
    if (Metrics.horizontalAdvance(Line) <= Width) {
        return {Line};
    }
    qsizetype Indent = 0;
    while (Indent < Line.size() && Line[Indent] == u' ') {
        ++Indent;
    }
    const QString ContinuationHead = Line.left(Indent) + ContinuationMark;
    QStringList Pieces;
    qsizetype From = 0;
    while (From < Line.size()) {
        const QString Head = Pieces.isEmpty() ? QString() : ContinuationHead;
        qsizetype Count = FittingCount(Head, Line, From, Metrics, Width);
        if (From + Count < Line.size()) {
            const qsizetype Space = Line.lastIndexOf(u' ', From + Count - 1);
            if (Space >= std::max(From, Indent)) {
                Count = Space + 1 - From;
            }
        }
        Pieces.append(Head + Line.mid(From, Count));
        From += Count;
    }
    return Pieces;
}

}  // namespace

TPrintLayout LayOutPrint(const QStringList& Lines, const QFont& EditorFont,
                         const QPaintDevice& Device, const QSizeF& Area) {
    TPrintLayout Layout;
    Layout.Font = FittedFont(Lines, PrinterFont(EditorFont), Device, Area.width());
    const QFontMetricsF Metrics(Layout.Font, &Device);
    const auto LinesPerPage =
        std::max<qsizetype>(1, static_cast<qsizetype>(Area.height() / Metrics.lineSpacing()));

    QStringList Page;
    const auto EndPage = [&Layout, &Page] {
        Layout.Pages.append(Page);
        Page.clear();
    };
    for (const QString& Line : Lines) {
        const QStringList Pieces = WrappedLine(Line, Metrics, Area.width());
        // A wrapped line that would be split by the page's end starts the
        // next page, if it fits on one.
        if (!Page.isEmpty() && Pieces.size() <= LinesPerPage &&
            Page.size() + Pieces.size() > LinesPerPage) {
            EndPage();
        }
        for (const QString& Piece : Pieces) {
            if (Page.size() == LinesPerPage) {
                EndPage();
            }
            Page.append(Piece);
        }
    }
    if (!Page.isEmpty()) {
        EndPage();
    }
    return Layout;
}

std::vector<int> PrintedPageOrder(int PageCount, int Copies, bool Collate, bool LastPageFirst) {
    const size_t Count = static_cast<size_t>(std::max(PageCount, 0));
    const size_t CopyCount = static_cast<size_t>(std::max(Copies, 1));
    std::vector<int> Pages(Count);
    for (size_t I = 0; I < Count; ++I) {
        Pages[I] = static_cast<int>(LastPageFirst ? Count - 1 - I : I);
    }
    std::vector<int> Order;
    Order.reserve(Count * CopyCount);
    if (Collate) {
        for (size_t Copy = 0; Copy < CopyCount; ++Copy) {
            Order.insert(Order.end(), Pages.begin(), Pages.end());
        }
    } else {
        for (const int Page : Pages) {
            Order.insert(Order.end(), CopyCount, Page);
        }
    }
    return Order;
}

void PreparePrinter(QPrinter& Printer) {
    Printer.setDocName(QStringLiteral("KVT 50"));
    const double M = DefaultPrintMarginMm;
    Printer.setPageMargins(QMarginsF(M, M, M, M), QPageLayout::Millimeter);
}

namespace {

// Paints the laid-out pages on Device, in the order Order gives them.
void PaintPages(QPagedPaintDevice& Device, const TPrintLayout& Layout,
                const std::vector<int>& Order, QPainter& Painter) {
    Painter.setFont(Layout.Font);
    const QFontMetricsF Metrics(Layout.Font, &Device);
    bool FirstPage = true;
    for (const int Index : Order) {
        if (!FirstPage) {
            Device.newPage();
        }
        FirstPage = false;
        double Top = 0;
        for (const QString& Line : Layout.Pages[Index]) {
            if (!Line.isEmpty()) {
                Painter.drawText(QPointF(0, Top + Metrics.ascent()), Line);
            }
            Top += Metrics.lineSpacing();
        }
    }
}

// The pages of Lines laid out on Device as Printer's paper has them, in the
// order of Printer's copies and page order.
std::vector<int> LaidOutPages(const QPrinter& Printer, const QPaintDevice& Device,
                              const QStringList& Lines, const QFont& EditorFont,
                              TPrintLayout& Layout) {
    const QRectF Area = Printer.pageLayout().paintRectPixels(Printer.resolution());
    Layout = LayOutPrint(Lines, EditorFont, Device, Area.size());
    // A printer of the system makes the copies itself; a file (PDF) gets
    // them from the program. The page order is always the program's.
    const int Copies = Printer.supportsMultipleCopies() ? 1 : std::max(1, Printer.copyCount());
    return PrintedPageOrder(static_cast<int>(Layout.Pages.size()), Copies, Printer.collateCopies(),
                            Printer.pageOrder() == QPrinter::LastPageFirst);
}

// A print to a PDF file is made in memory, then written by the program's
// file writer: a full disk or the file size limit is an error that names
// the file, never a file cut short in silence (nor the end of the program
// by SIGXFSZ), and a file printed before stays whole until the new one is.
void PrintToPdfFile(const QPrinter& Printer, const QStringList& Lines, const QFont& EditorFont) {
    QBuffer Pdf;
    Pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter Writer(&Pdf);
        Writer.setResolution(Printer.resolution());
        Writer.setPageLayout(Printer.pageLayout());
        Writer.setTitle(Printer.docName());
        Writer.setCreator(Printer.creator());
        TPrintLayout Layout;
        const std::vector<int> Order = LaidOutPages(Printer, Writer, Lines, EditorFont, Layout);
        QPainter Painter(&Writer);
        PaintPages(Writer, Layout, Order, Painter);
    }
    ReplaceFileContent(QFile::encodeName(Printer.outputFileName()).toStdString(),
                       Pdf.data().constData(), static_cast<size_t>(Pdf.data().size()));
}

}  // namespace

bool PrintLines(QPrinter& Printer, const QStringList& Lines, const QFont& EditorFont) {
    if (Printer.outputFormat() == QPrinter::PdfFormat && !Printer.outputFileName().isEmpty()) {
        PrintToPdfFile(Printer, Lines, EditorFont);
        return true;
    }
    QPainter Painter;
    if (!Painter.begin(&Printer)) {
        return false;
    }
    TPrintLayout Layout;
    const std::vector<int> Order = LaidOutPages(Printer, Printer, Lines, EditorFont, Layout);
    PaintPages(Printer, Layout, Order, Painter);
    return Painter.end();
}
