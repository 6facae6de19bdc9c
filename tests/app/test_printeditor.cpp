// SPDX-License-Identifier: GPL-3.0-or-later
// Printing the editor: the lines printed to a PDF file and read back with
// pdftotext, for the words and for where each word stands on its page.
#include <gtest/gtest.h>

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <string>
#include <vector>

#include "app/printeditor.h"
#include "app/userdialogs.h"
#include "tests/app/printdialog_options.h"
#include "tests/app/scripteddialogs.h"
#include "tests/test_names.h"
#include "uikit/fonts.h"

namespace {

// A point is 1/72 inch and an inch is 25.4 mm, so a margin of 40 mm is about 113.4 points.
constexpr double PointsPerMm = 72.0 / 25.4;

QFont EditorFont() {
    return CourierNewFont(13);
}

// A report as the editor holds it, with its widest lines: the separator,
// a 50-digit N, and a line of 77 columns.
QStringList ReportLines() {
    // The separator has 76 columns and no space inside its run of signs, while N has 71 columns
    // and a space between its groups. Together they exercise both ways of breaking a line.
    return {
        QString(),
        QStringLiteral(" ") + QString(75, u'='),
        QStringLiteral(" N = 12 578 766 961 902 391 125 787 669 619 023 911 257 876 696 190 239"),
        QStringLiteral(" 50 chiffres - Composé"),
        QStringLiteral(
            " Facteurs premiers < 65537 : aucun ; valeur résiduelle : 50 chiffres - Com"),
        QStringLiteral(" ") + QString(75, u'='),
    };
}

// One word and its box, in points from the top left corner of the page, with Y growing downwards.
// Page counts from 0.
struct TPdfWord {
    QString Text;
    int Page;
    double XMin, YMin, XMax, YMax;
};

// PageWidth and PageHeight are overwritten at each page element and end up as the last page's
// size, which is enough for prints on a single paper size.
struct TPdfText {
    QStringList Pages;  // the text of each page, as pdftotext -layout gives it
    std::vector<TPdfWord> Words;
    double PageWidth = 0, PageHeight = 0;
};

// Returns an empty string when the tool cannot start, takes over 30 seconds or exits with an
// error, and also when the build has no path for it. ReadPdf turns that into no pages and no
// words, which the tests' assertions catch.
QString RunPdfToText(const QStringList& Arguments) {
#ifdef KVT_PDFTOTEXT
    QProcess Process;
    Process.start(KVT_PDFTOTEXT, Arguments);
    if (!Process.waitForFinished(30000) || Process.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(Process.readAllStandardOutput());
#else
    Q_UNUSED(Arguments);
    return {};
#endif
}

TPdfText ReadPdf(const QString& Pdf) {
    TPdfText Result;
    // pdftotext ends a page with a form feed, so two pages split into three parts, the last one
    // empty. Just that last part is dropped below; a blank page in the middle of a print stays in
    // the list and shows up in the comparisons.
    Result.Pages = RunPdfToText({"-layout", Pdf, "-"}).split(u'\f');
    if (!Result.Pages.isEmpty() && Result.Pages.constLast().trimmed().isEmpty()) {
        Result.Pages.removeLast();
    }
    // A second run of the tool, since the layout text has no coordinates and the box output does
    // not keep the lines.
    QXmlStreamReader Xml(RunPdfToText({"-bbox", Pdf, "-"}));
    int Page = -1;
    // atEnd also becomes true on an XML error, so empty or broken output ends the loop instead of
    // spinning.
    while (!Xml.atEnd()) {
        if (Xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const auto Attribute = [&Xml](const char* Name) {
            return Xml.attributes().value(QString::fromLatin1(Name)).toDouble();
        };
        if (Xml.name() == u"page") {
            ++Page;
            Result.PageWidth = Attribute("width");
            Result.PageHeight = Attribute("height");
        } else if (Xml.name() == u"word") {
            // The attributes have to be read while the reader is still on the start element.
            // readElementText moves it to the end element, so the text is filled in afterwards.
            TPdfWord Word{{},
                          Page,
                          Attribute("xMin"),
                          Attribute("yMin"),
                          Attribute("xMax"),
                          Attribute("yMax")};
            Word.Text = Xml.readElementText();
            Result.Words.push_back(Word);
        }
    }
    return Result;
}

// pdftotext pads with spaces to imitate the layout, so the number of spaces in its output proves
// nothing; comparisons of printed text go through here. Text is a copy, as remove edits in place.
QString WithoutSpaces(QString Text) {
    return Text.remove(u' ');
}

// The editor's lines as a page gives them back: a continuation, marked at
// its start, joins the line before it. Empty lines are left out.
QStringList JoinedLines(const QString& PageText, int* Continuations = nullptr) {
    // For a page with the lines A, mark plus B, and C, the result is AB and C, and the counter
    // goes up by one. The counter is added to and never reset here, so a caller can total it over
    // several pages.
    QStringList Lines;
    for (const QString& Raw : PageText.split(u'\n')) {
        const QString Line = Raw.trimmed();
        if (Line.isEmpty()) {
            continue;
        }
        // Line has been trimmed, so the mark must be trimmed too before the two are compared or
        // its length is used.
        if (Line.startsWith(ContinuationMark.trimmed())) {
            if (Continuations != nullptr) {
                ++*Continuations;
            }
            if (Lines.isEmpty()) {
                // A placeholder line keeps the last() below valid on an empty list, and gives the
                // paper test a text by which to recognise a wrapped line split between pages.
                Lines << QStringLiteral("(page begins with a continuation)");
            }
            Lines.last() += Line.mid(ContinuationMark.trimmed().size());
            continue;
        }
        Lines << Line;
    }
    return Lines;
}

class PrintEditorTest : public ::testing::Test {
protected:
    // A skip in SetUp also keeps the test body from running, so no test reads a PDF without the
    // tool.
    void SetUp() override {
#ifndef KVT_PDFTOTEXT
        GTEST_SKIP() << "pdftotext is not installed";
#endif
        ASSERT_TRUE(Dir.isValid());
    }

    // Printer set up as a new print is, printing to a PDF file.
    void UsePdf(QPrinter& Printer) {
        // Tests change paper, margins or copies after this call, so that their values replace
        // those of a new print.
        PreparePrinter(Printer);
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setOutputFileName(Pdf());
    }
    QString Pdf() const {
        return Dir.filePath("print.pdf");
    }

    // The folder and the PDF in it are deleted with the fixture, after the test body has read the
    // file back.
    QTemporaryDir Dir;
};

// --- Every character on the paper ------------------------------------------

struct TPaperCase {
    const char* Name;
    QPageSize::PageSizeId Size;
    QPageLayout::Orientation Orientation;
    // The same margin is used on all four sides.
    double MarginMm;
    // Smaller and Wrapped are expected results, not settings: the test compares them with the font
    // and the continuations it finds.
    bool Smaller;  // the print's font is below the editor's size
    bool Wrapped;  // long lines are wrapped
};

// GoogleTest finds this overload by the argument's type and shows the case's name in messages
// instead of the bytes of the struct.
void PrintTo(const TPaperCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class PrintPaperTest : public PrintEditorTest, public ::testing::WithParamInterface<TPaperCase> {};

TEST_P(PrintPaperTest, EveryCharacterIsPrintedWithinTheMargins) {
    const TPaperCase& Case = GetParam();
    QPrinter Printer(QPrinter::HighResolution);
    UsePdf(Printer);
    Printer.setPageSize(QPageSize(Case.Size));
    Printer.setPageOrientation(Case.Orientation);
    const double M = Case.MarginMm;
    // Margins come after size and orientation because the printer checks them against the page
    // then in force, and returns false if they do not fit.
    ASSERT_TRUE(Printer.setPageMargins(QMarginsF(M, M, M, M), QPageLayout::Millimeter));
    // Enough lines for several pages, so that a page break meets a
    // wrapped line.
    QStringList Lines;
    // Forty reports of six lines make 240 lines. One line in each report is empty, which leaves
    // 200 to be found in the PDF.
    for (int I = 0; I < 40; ++I) {
        Lines << ReportLines();
    }
    ASSERT_TRUE(PrintLines(Printer, Lines, EditorFont()));

    const TPdfText Text = ReadPdf(Pdf());
    ASSERT_FALSE(Text.Pages.isEmpty());
    QStringList Printed;
    int Continuations = 0;
    for (const QString& Page : Text.Pages) {
        const QStringList PageLines = JoinedLines(Page, &Continuations);
        // Stops the test on a blank page, where constFirst below would have no element to return.
        ASSERT_FALSE(PageLines.isEmpty());
        EXPECT_NE(PageLines.constFirst(), "(page begins with a continuation)")
            << "a wrapped line is split by a page break";
        Printed << PageLines;
    }
    QStringList Expected;
    for (const QString& Line : Lines) {
        // Empty lines are left out here because JoinedLines drops them from the printed side.
        if (!Line.isEmpty()) {
            Expected << WithoutSpaces(Line);
        }
    }
    for (QString& Line : Printed) {
        Line = WithoutSpaces(Line);
    }
    EXPECT_EQ(Printed, Expected);
    // Checks both directions: a case that should wrap must show a continuation, and one that
    // should fit must show none.
    EXPECT_EQ(Continuations > 0, Case.Wrapped) << Continuations << " continuations";

    // Each word stands inside the margins (pdftotext gives points).
    const double Margin = M * PointsPerMm;
    // One point, about a third of a millimetre, allows for rounding. With 40 mm margins on A5,
    // words may stand between roughly 112 and 307 points across.
    constexpr double Slack = 1.0;
    ASSERT_FALSE(Text.Words.empty());
    for (const TPdfWord& Word : Text.Words) {
        EXPECT_GE(Word.XMin, Margin - Slack) << Word.Text.toStdString();
        EXPECT_LE(Word.XMax, Text.PageWidth - Margin + Slack) << Word.Text.toStdString();
        EXPECT_GE(Word.YMin, Margin - Slack) << Word.Text.toStdString();
        EXPECT_LE(Word.YMax, Text.PageHeight - Margin + Slack) << Word.Text.toStdString();
    }

    // The PDF words carry no font size, so the layout is computed again from the same lines, font
    // and printer. The size passed is the area inside the margins, in dots at the printer's
    // resolution.
    const TPrintLayout Layout =
        LayOutPrint(Lines, EditorFont(), Printer,
                    Printer.pageLayout().paintRectPixels(Printer.resolution()).size());
    // The yardstick is the editor's font as PrinterFont converts it, so both sizes are in points
    // on the printer.
    const double EditorPoints = PrinterFont(EditorFont()).pointSizeF();
    EXPECT_EQ(Layout.Font.pointSizeF() < EditorPoints, Case.Smaller) << Layout.Font.pointSizeF();
    EXPECT_GE(Layout.Font.pointSizeF(), SmallestPrintPointSize);
}

// The cases go from wide to narrow. A5 with default margins still fits by shrinking the font
// alone; with 40 mm margins only 148 - 80 = 68 mm remain, and long lines must wrap as well.
INSTANTIATE_TEST_SUITE_P(
    Papers, PrintPaperTest,
    ::testing::Values(
        TPaperCase{"A4", QPageSize::A4, QPageLayout::Portrait, DefaultPrintMarginMm, false, false},
        TPaperCase{"A5", QPageSize::A5, QPageLayout::Portrait, DefaultPrintMarginMm, true, false},
        TPaperCase{"A5WideMargins", QPageSize::A5, QPageLayout::Portrait, 40, true, true},
        TPaperCase{"A6Landscape", QPageSize::A6, QPageLayout::Landscape, 30, true, true}),
    NameBy(&TPaperCase::Name));

// A line wrapped at a break between groups keeps every digit; a line
// without spaces is cut where the width ends.
TEST_F(PrintEditorTest, WrapsBetweenGroupsAndMarksEachContinuation) {
    QPrinter Printer(QPrinter::HighResolution);
    UsePdf(Printer);
    Printer.setPageSize(QPageSize(QPageSize::A5));
    // The order is left, top, right, bottom. The side margins leave 148 - 90 = 58 mm, which forces
    // wrapping, while the short top and bottom ones keep the pieces on one page.
    ASSERT_TRUE(Printer.setPageMargins(QMarginsF(45, 15, 45, 15), QPageLayout::Millimeter));
    const QString N =
        QStringLiteral(" N = 12 578 766 961 902 391 125 787 669 619 023 911 257 876 696 190 239");
    const QString Separator = QStringLiteral(" ") + QString(75, u'=');
    const TPrintLayout Layout =
        LayOutPrint({N, Separator}, EditorFont(), Printer,
                    Printer.pageLayout().paintRectPixels(Printer.resolution()).size());
    ASSERT_EQ(Layout.Pages.size(), 1);
    const QStringList& Page = Layout.Pages.constFirst();
    // Two lines went in, so more than two pieces means that at least one was broken.
    ASSERT_GT(Page.size(), 2);
    // Wrapping goes with the smallest size allowed: the font has been shrunk to its limit here.
    EXPECT_EQ(Layout.Font.pointSizeF(), SmallestPrintPointSize);

    QString NBack, SeparatorBack;
    const QString Head = QStringLiteral(" ") + ContinuationMark;
    for (const QString& Piece : Page) {
        const bool Continues = Piece.startsWith(Head);
        // A piece of the separator starts with " =" or is a continuation with an equals sign. The
        // first piece of N also has that sign, after " N", but it is no continuation and so goes
        // to NBack.
        QString& Back = (Piece.startsWith(u" =") || (Continues && Piece.contains(u'=')))
                            ? SeparatorBack
                            : NBack;
        // An empty Back means this is the line's first piece, which must carry no mark. Later
        // pieces must carry it, and lose it before they are joined.
        if (Back.isEmpty()) {
            EXPECT_FALSE(Continues) << Piece.toStdString();
            Back = Piece;
        } else {
            EXPECT_TRUE(Continues) << Piece.toStdString();
            Back += Piece.mid(Head.size());
        }
        // A piece of N ends after a whole group of digits.
        if (!Piece.contains(u'=') && !Piece.endsWith(u"239")) {
            // The space at the break stays at the end of the piece, so joining the pieces restores
            // it. First pieces with "N =" are not checked here, as they contain an equals sign.
            EXPECT_TRUE(Piece.endsWith(u' ')) << Piece.toStdString();
        }
    }
    // Spaces count in this comparison, unlike in the PDF test, because the pieces come straight
    // from the layout.
    EXPECT_EQ(NBack, N);
    EXPECT_EQ(SeparatorBack, Separator);
}

// --- Copies and page order ----------------------------------------------

struct TCopiesCase {
    const char* Name;
    int Copies;
    bool Collate;
    bool Reverse;
    // Indices from 0 into the layout's pages, with one entry for each sheet expected in the PDF.
    // Two copies of three pages give six entries.
    std::vector<int> Pages;  // the laid-out pages in the order printed
};

void PrintTo(const TCopiesCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class PrintCopiesTest : public PrintEditorTest,
                        public ::testing::WithParamInterface<TCopiesCase> {};

TEST_P(PrintCopiesTest, PrintsTheCopiesInTheOrderAsked) {
    const TCopiesCase& Case = GetParam();
    QPrinter Printer(QPrinter::HighResolution);
    UsePdf(Printer);
    Printer.setCopyCount(Case.Copies);
    Printer.setCollateCopies(Case.Collate);
    Printer.setPageOrder(Case.Reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    QStringList Lines;
    // The numbers make the lines distinct, so a page's first line is enough to identify it.
    for (int I = 1; I <= 150; ++I) {
        Lines << QStringLiteral(" ligne %1").arg(I);
    }
    const TPrintLayout Layout =
        LayOutPrint(Lines, EditorFont(), Printer,
                    Printer.pageLayout().paintRectPixels(Printer.resolution()).size());
    // The cases name pages 0 to 2, so another page count has to stop the test before Layout.Pages
    // is indexed.
    ASSERT_EQ(Layout.Pages.size(), 3) << "150 lines fill three pages";
    ASSERT_TRUE(PrintLines(Printer, Lines, EditorFont()));

    std::vector<std::string> Expected, Printed;
    for (const int Page : Case.Pages) {
        Expected.push_back(Layout.Pages[Page].constFirst().trimmed().toStdString());
    }
    for (const QString& Page : ReadPdf(Pdf()).Pages) {
        // Trimming the page first removes blank lines at its top, so that section 0 is the first
        // line with text.
        Printed.push_back(Page.trimmed().section(u'\n', 0, 0).trimmed().toStdString());
    }
    EXPECT_EQ(Printed, Expected);
}

// Collated copies repeat the whole sequence, 0 1 2 0 1 2, and uncollated ones repeat each page in
// place, 0 0 1 1 2 2. Last page first turns these into 2 1 0 2 1 0 and 2 2 1 1 0 0.
INSTANTIATE_TEST_SUITE_P(
    Copies, PrintCopiesTest,
    ::testing::Values(TCopiesCase{"One", 1, true, false, {0, 1, 2}},
                      TCopiesCase{"OneReversed", 1, true, true, {2, 1, 0}},
                      TCopiesCase{"TwoCollated", 2, true, false, {0, 1, 2, 0, 1, 2}},
                      TCopiesCase{"TwoCollatedReversed", 2, true, true, {2, 1, 0, 2, 1, 0}},
                      TCopiesCase{"TwoUncollated", 2, false, false, {0, 0, 1, 1, 2, 2}},
                      TCopiesCase{"TwoUncollatedReversed", 2, false, true, {2, 2, 1, 1, 0, 0}}),
    NameBy(&TCopiesCase::Name));

// The print dialog passes the copies and the order on to the printer.
TEST_F(PrintEditorTest, DialogPassesCopiesAndOrderOn) {
    QPrinter Printer(QPrinter::HighResolution);
    UsePdf(Printer);
    QPrintDialog Dialog(&Printer);
    ShowPrintDialogWithOptions(Dialog);
    // The controls are found by their object names inside Qt's dialog and driven through the
    // meta-object system, so the test does not depend on their concrete classes. The assertions
    // below stop it if a name is not found.
    auto* Copies = Dialog.findChild<QWidget*>(QStringLiteral("copies"));
    auto* Reverse = Dialog.findChild<QWidget*>(QStringLiteral("reverse"));
    auto* Collate = Dialog.findChild<QWidget*>(QStringLiteral("collate"));
    ASSERT_NE(Copies, nullptr);
    ASSERT_NE(Reverse, nullptr);
    ASSERT_NE(Collate, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(Copies, "setValue", Q_ARG(int, 2)));
    Reverse->setProperty("checked", true);
    Collate->setProperty("checked", false);
    EXPECT_TRUE(Collate->isVisibleTo(&Dialog));
    EXPECT_TRUE(Collate->isEnabled());
    // Accepting the dialog is what writes its choices to the printer, so the printer is examined
    // only after this.
    Dialog.accept();
    EXPECT_EQ(Printer.copyCount(), 2);
    EXPECT_FALSE(Printer.collateCopies());
    EXPECT_EQ(Printer.pageOrder(), QPrinter::LastPageFirst);
}

// --- Margins --------------------------------------------------------------

// A new print has margins that printers reach, which the dialog keeps, and
// the text starts at them.
TEST_F(PrintEditorTest, NewPrintHasMarginsPrintersReach) {
    QPrinter Printer(QPrinter::HighResolution);
    UsePdf(Printer);
    const QMarginsF Default(DefaultPrintMarginMm, DefaultPrintMarginMm, DefaultPrintMarginMm,
                            DefaultPrintMarginMm);
    EXPECT_EQ(Printer.pageLayout().margins(QPageLayout::Millimeter), Default);
    // In standard mode the paint area excludes the margins, so text drawn at its origin starts at
    // the margins. In full page mode it would start at the edge of the paper.
    EXPECT_EQ(Printer.pageLayout().mode(), QPageLayout::StandardMode);
    {
        // The dialog is accepted untouched: merely opening and confirming it must leave the
        // margins as they were.
        QPrintDialog Dialog(&Printer);
        ConfigurePrintDialog(Dialog);
        Dialog.show();
        Dialog.accept();
    }
    EXPECT_EQ(Printer.pageLayout().margins(QPageLayout::Millimeter), Default);

    ASSERT_TRUE(PrintLines(Printer, ReportLines(), EditorFont()));
    const TPdfText Text = ReadPdf(Pdf());
    ASSERT_FALSE(Text.Words.empty());
    // The report starts with an empty line, so the first word is the separator's run of signs on
    // the second line.
    const TPdfWord& First = Text.Words.front();
    // The tolerance of 8 points leaves room for the space before the separator. Vertically there
    // is just a lower bound, because the empty line pushes the word down.
    EXPECT_NEAR(First.XMin, DefaultPrintMarginMm * PointsPerMm, 8.0) << First.Text.toStdString();
    EXPECT_GE(First.YMin, DefaultPrintMarginMm * PointsPerMm - 1.0);
}

}  // namespace
