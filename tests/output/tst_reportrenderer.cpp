/*
 * Tests how a text report is drawn, previewed, written to PDF and printed, keeping each character
 * in its fixed column and each line whole. `barsReport` builds a two-page report in which every
 * line has a bar at column 20. `barX` and `checkBarsAligned` find that bar in a rendered image and
 * require the same x on every line. `pdfLines` and `reportLines` turn a PDF, read through the
 * external pdftotext tool, and a `TextReport` into comparable lists of squeezed, non-empty lines.
 * The PDF and print tests therefore need pdftotext installed.
 */
#include "output/draw/reportrenderer.h"
#include "output/reportprinter.h"
#include "output/ui/tfrmpreview.h"

#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Two pages; every line has a bar at column 20 after texts of different shapes and styles.
TextReport barsReport()
{
    // The page size and default pitch are set before `Abrir`, and text is then placed by line and
    // column.
    ReportPrinter p;
    p.TamanhoQteLinhas = 8;
    p.TamanhoQteColunas = 40;
    p.FonteTamanhoPadrao = FontPitch::S10cpp;
    p.OpcoesPreview.caption = u"Visualização"_s;
    p.Abrir();
    // The first three texts are 19 characters each: narrow, wide and accented glyphs that fill
    // columns 1 to 19. The bar at column 20 only stays aligned if every character takes one
    // column's width, whatever its glyph.
    const QStringList lefts = {u"iiiiiiiiiiiiiiiiiii"_s, u"WWWWWWWWWWWWWWWWWWW"_s, u"ÇÃÕÉÍÓÚçãõéíóú....."_s,
                               u"1.234,50 Dinheiro"_s};
    int line = 1;
    for (const QString& left : lefts) {
        p.ImpF(line, 1, left, line % 2 ? 0 : TextStyle::Bold);
        p.Imp(line, 20, u"|"_s);
        p.ImpNumero(line, 22, 1234.5 * line, u"###,##0.00"_s, 0);
        ++line;
    }
    p.ImpF(6, 1, u"Texto em 20 cpi"_s, TextStyle::Pitch20);
    p.ImpF(6, 20, u"|"_s, TextStyle::Underline);
    p.NovaPagina();
    p.Imp(1, 1, u"Segunda página"_s);
    p.Imp(2, 20, u"|"_s);
    return p.report();
}

// x of the darkest pixel column inside the band of a line, searched around an expected x.
int barX(const QImage& image, double top, double height, double fromX, double toX)
{
    // Each pixel column in the range sums its darkness over the line's band, and the darkest
    // column wins. The strict `>` keeps the leftmost column on ties, and -1 comes back when
    // nothing is darker than white.
    int best = -1;
    int bestDark = 0;
    for (int x = int(fromX); x < int(toX) && x < image.width(); ++x) {
        int dark = 0;
        for (int y = int(top); y < int(top + height) && y < image.height(); ++y)
            dark += 255 - qGray(image.pixel(x, y));
        if (dark > bestDark) {
            bestDark = dark;
            best = x;
        }
    }
    return best;
}

void checkBarsAligned(const QImage& image, double dpi, const QList<int>& lines)
{
    // At 200 dpi one 10 cpi column is 20 px, so the search for column 20 covers margin + 380 to
    // margin + 400 px, one column wide.
    const double margin = ReportRenderer::kMarginInches * dpi;
    const double lineHeight = dpi / ReportRenderer::kLinesPerInch;
    const double column = dpi / 10.0;
    const double cellLeft = margin + 19 * column;
    QList<int> xs;
    for (int line : lines)
        xs << barX(image, margin + (line - 1) * lineHeight, lineHeight, cellLeft, cellLeft + column);
    for (int x : xs) {
        QVERIFY2(x >= 0, "bar not found in its column");
        // Every bar must be within one pixel of the first line's bar; on failure the message lists
        // all the x values found.
        QVERIFY2(qAbs(x - xs.first()) <= 1, qPrintable(u"bars at %1"_s.arg([&] {
                     QStringList s;
                     for (int v : xs)
                         s << QString::number(v);
                     return s.join(u',');
                 }())));
    }
}

QString squeeze(const QString& line)
{
    // Collapsing runs of blanks makes the comparison depend only on characters and word order, not
    // on how pdftotext re-spaces a line.
    return line.simplified();
}

// Non-empty lines of a PDF's text, blanks squeezed; a note of what failed when it cannot be read.
QStringList pdfLines(const QString& pdf)
{
    const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
    // Returning a note instead of failing lets the later `QCOMPARE` against `reportLines` fail and
    // print that note.
    if (pdftotext.isEmpty())
        return {u"pdftotext (poppler-utils) is needed; ./run installs it"_s};
    QProcess proc;
    // -layout keeps each report line on one text line, and "-" sends the text to standard output.
    proc.start(pdftotext, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    if (!proc.waitForFinished(30000) || proc.exitCode() != 0)
        return {u"pdftotext failed: "_s + QString::fromUtf8(proc.readAllStandardError())};
    QStringList lines;
    // pdftotext separates pages with a form feed, so splitting on it as well keeps the last line
    // of one page apart from the first line of the next.
    for (const QString& l : QString::fromUtf8(proc.readAllStandardOutput()).split(QRegularExpression(u"[\n\f]"_s)))
        if (!l.trimmed().isEmpty())
            lines << squeeze(l);
    return lines;
}

// The same blank filter and squeeze as `pdfLines`, applied page by page, so both lists are built
// alike.
QStringList reportLines(const TextReport& report)
{
    QStringList lines;
    for (int page = 1; page <= report.pageCount(); ++page)
        for (const QString& l : report.pageLines(page))
            if (!l.trimmed().isEmpty())
                lines << squeeze(l);
    return lines;
}

} // namespace

class TestReportRenderer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shouldDrawEveryCharacterInItsColumn();
    void shouldShowAlignedColumnsInPreview();
    void shouldWritePdfWithTheSameLines();
    void shouldSizeRollAndPagedReports();
    void shouldKeepEveryCharacterOfALineWiderThanThePage_data();
    void shouldKeepEveryCharacterOfALineWiderThanThePage();
    void shouldPrintALongRollWithoutCuttingALine();
};

void TestReportRenderer::shouldDrawEveryCharacterInItsColumn()
{
    const TextReport report = barsReport();
    const QImage image = ReportRenderer(report).pageImage(1, 200);
    checkBarsAligned(image, 200, {1, 2, 3, 4, 6});
}

void TestReportRenderer::shouldShowAlignedColumnsInPreview()
{
    const TextReport report = barsReport();
    // After `setZoom(200)` the grab is checked at 96 × 2 dpi, so a zoom percentage is expected to
    // scale a 96-dpi base.
    TFrmPreview preview(report, 100);
    preview.resize(1000, 900);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QCOMPARE(preview.findChild<QLabel*>(u"lblPagina"_s)->text(), u"Página 1 de 2"_s);

    preview.setZoom(200);
    QWidget* page = preview.findChild<QScrollArea*>(u"scroll"_s)->widget();
    const QImage image = page->grab().toImage();
    checkBarsAligned(image, 96 * 2, {1, 2, 3, 4, 6});

    // On the last page of the two, the next button must be disabled.
    preview.findChild<QPushButton*>(u"btnProxima"_s)->click();
    QCOMPARE(preview.currentPage(), 2);
    QVERIFY(!preview.findChild<QPushButton*>(u"btnProxima"_s)->isEnabled());
    QCOMPARE(preview.findChild<QLabel*>(u"lblPagina"_s)->text(), u"Página 2 de 2"_s);
}

void TestReportRenderer::shouldWritePdfWithTheSameLines()
{
    const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
    // Unlike `pdfLines`, this test fails outright when the tool is missing.
    if (pdftotext.isEmpty())
        QFAIL("pdftotext (poppler-utils) is needed; ./run installs it");
    const TextReport report = barsReport();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"relatorio.pdf"_s);
    TFrmPreview preview(report, 100);
    // `savePdf` returns an empty string on success; any other text is the error compared here.
    QCOMPARE(preview.savePdf(pdf), QString());

    QProcess proc;
    proc.start(pdftotext, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    QVERIFY(proc.waitForFinished(30000));
    QCOMPARE(proc.exitCode(), 0);
    QStringList pdfLines;
    for (const QString& l : QString::fromUtf8(proc.readAllStandardOutput()).split(QRegularExpression(u"[\n\f]"_s)))
        if (!l.trimmed().isEmpty())
            pdfLines << squeeze(l);

    QStringList expected;
    for (int page = 1; page <= report.pageCount(); ++page)
        for (const QString& l : report.pageLines(page))
            if (!l.trimmed().isEmpty())
                expected << squeeze(l);
    QCOMPARE(pdfLines, expected);
}

void TestReportRenderer::shouldSizeRollAndPagedReports()
{
    TextReport roll;
    roll.TamanhoQteLinhas = 1;
    roll.TamanhoQteColunas = 58;
    roll.place({1, 120, 1, 0, u"fim"_s});
    const QSizeF rollSize = ReportRenderer(roll).pageSizeInches(1);
    QCOMPARE(rollSize.width(), 5.8 + 2 * ReportRenderer::kMarginInches);
    QCOMPARE(rollSize.height(), 20.0 + 2 * ReportRenderer::kMarginInches);

    TextReport paged;
    paged.TamanhoQteLinhas = 50;
    paged.TamanhoQteColunas = 95;
    paged.FonteTamanhoPadrao = FontPitch::S12cpp;
    paged.place({1, 3, 1, 0, u"x"_s});
    const QSizeF pagedSize = ReportRenderer(paged).pageSizeInches(1);
    QVERIFY(qAbs(pagedSize.width() - (95.0 / 12 + 0.6)) < 1e-9);
    QVERIFY(qAbs(pagedSize.height() - (50.0 / 6 + 0.6)) < 1e-9);
}

void TestReportRenderer::shouldKeepEveryCharacterOfALineWiderThanThePage_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("printed"); // through the printer, else straight to a PDF

    // Each text is too wide for 30 columns. The title passes column 30 before "Caixa", and at
    // column 25 "Fuc.: GERENTE" needs 24 + 13 = 37 columns.
    const QString title = u"CALÇADOS BOA VISTA LTDA - Caixa Diario - Fuc.: GERENTE"_s;
    for (bool printed : {false, true}) {
        const char* via = printed ? "printer" : "pdf";
        QTest::addRow("bold title, %s", via) << 1 << title << int(TextStyle::Bold) << printed;
        QTest::addRow("expanded, %s", via) << 1 << u"TOTAL GERAL DO CAIXA"_s << int(TextStyle::Expanded) << printed;
        QTest::addRow("at the right edge, %s", via) << 25 << u"Fuc.: GERENTE"_s << 0 << printed;
    }
}

void TestReportRenderer::shouldKeepEveryCharacterOfALineWiderThanThePage()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(int, style);
    QFETCH(bool, printed);

    // given a 30-column roll whose first line runs past its last column
    TextReport report;
    report.TamanhoQteLinhas = 1;
    report.TamanhoQteColunas = 30;
    report.place({1, 1, column, style, text});
    report.place({1, 2, 1, 0, QString(30, u'-')});
    report.place({1, 3, 1, 0, u"fim"_s});
    // This guards the case itself: if a row stopped overflowing, the test would fail here instead
    // of passing without checking anything.
    QVERIFY(column - 1 + TextReport::widthInColumns(text, style, report.FonteTamanhoPadrao) > 30);

    // when it is drawn into a PDF
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"largo.pdf"_s);
    const ReportRenderer renderer(report);
    if (printed) {
        // The printer path goes through `QPrinter`'s own PDF output, unlike `writePdf`.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        renderer.print(printer);
    } else {
        QVERIFY(renderer.writePdf(pdf));
    }

    // then the page is as wide as the line, and the PDF holds every character of the text file
    QVERIFY(renderer.pageSizeInches(1).width() >= renderer.widestLineInches() + 2 * ReportRenderer::kMarginInches);
    QCOMPARE(pdfLines(pdf), reportLines(report));
}

void TestReportRenderer::shouldPrintALongRollWithoutCuttingALine()
{
    // given a roll far longer than a sheet
    TextReport report;
    report.TamanhoQteLinhas = 1;
    report.TamanhoQteColunas = 40;
    // At 6 lines per inch, 150 lines make a 25-inch roll, more than twice the height of an A4
    // sheet.
    for (int line = 1; line <= 150; ++line)
        report.place({1, line, 1, 0, u"Linha %1 do rolo"_s.arg(line)});

    // when it is printed on sheets
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"rolo.pdf"_s);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    ReportRenderer(report).print(printer);

    // then every line is on one sheet, whole, once
    QCOMPARE(pdfLines(pdf), reportLines(report));
}

// `QTEST_MAIN` creates a GUI application, which the preview widget needs.
QTEST_MAIN(TestReportRenderer)
#include "tst_reportrenderer.moc"
