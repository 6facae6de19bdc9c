#include "app/printeditor.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <cmath>

#include "uikit/fonts.h"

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

bool PrintLines(QPrinter& Printer, const QStringList& Lines, const QFont& EditorFont) {
    QPainter Painter;
    if (!Painter.begin(&Printer)) {
        return false;
    }
    const QFont Font = PrinterFont(EditorFont);
    Painter.setFont(Font);
    const QFontMetrics Metrics(Font, &Printer);
    const int LineHeight = Metrics.lineSpacing();
    const int PageHeight = Printer.pageLayout().paintRectPixels(Printer.resolution()).height();

    int Top = 0;
    for (const QString& Line : Lines) {
        if (Top > 0 && Top + LineHeight > PageHeight) {
            Printer.newPage();
            Top = 0;
        }
        if (!Line.isEmpty()) {
            Painter.drawText(0, Top + Metrics.ascent(), Line);
        }
        Top += LineHeight;
    }
    return Painter.end();
}
