/*
 * Draws a TextReport's placed texts on any QPainter device on a fixed character grid, and uses
 * that one drawing for images, PDF files and printers. The constructor measures the widest text
 * once. pageSizeInches combines that width with the report's columns and line count. paintPage
 * maps the page size onto a target rectangle and draws each text character by character.
 * pageImage, writePdf and print each size their device or target from pageSizeInches and then call
 * paintPage; print also splits long pages into line ranges that fit a sheet. The renderer keeps a
 * reference to the report, so the report must outlive it.
 */
#include "reportrenderer.h"

#include "base/wholefile.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// All coordinates in paintPage are in these units before scaling: at six lines per inch a line is
// 120 units, and a column at 10 characters per inch would be 72.
constexpr double kUnitsPerInch = 720.0; // drawing units: tenths of a point

// Falls back to the system fixed font when DejaVu Sans Mono is not installed. The pixel size is
// 720 / 6 * 0.9 = 108 units, nine tenths of a line, which leaves a gap between lines. Kerning and
// hinting are turned off so glyph advances are not adjusted.
QFont reportFont(int style)
{
    QFont font(u"DejaVu Sans Mono"_s);
    if (!QFontDatabase::families().contains(font.family()))
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPixelSize(int(kUnitsPerInch / ReportRenderer::kLinesPerInch * 0.9));
    font.setBold(style & TextStyle::Bold);
    font.setItalic(style & TextStyle::Italic);
    return font;
}

} // namespace

ReportRenderer::ReportRenderer(const TextReport& report)
    : m_report(report)
{
    // Texts may run past the report's columns (a long store name, a wider pitch): the text
    // file keeps them whole, so the drawn page must too. Every page gets the same width.
    const double defaultCpi = TextReport::cpi(report.FonteTamanhoPadrao);
    // The end is the start column at the default pitch plus the printable length at the text's own
    // style pitch. For example, column 11 at 10 cpi with 20 characters at 20 cpi ends at 1.0 + 1.0
    // = 2 inches.
    for (const PlacedText& t : report.texts()) {
        const double end = (t.column - 1) / defaultCpi +
                           report.printable(t.text).size() / TextReport::styleCpi(t.style, report.FonteTamanhoPadrao);
        m_widest = std::max(m_widest, end);
    }
}

// Width is the larger of the configured columns at the default pitch and the widest text. Height
// uses the largest of the page's actual length and the configured lines, and is never below one
// line. For example, 40 columns at 10 cpi and 66 lines give 4.6 × 11.6 inches with the 0.3-inch
// margins.
QSizeF ReportRenderer::pageSizeInches(int page) const
{
    const double columns = std::max(m_report.TamanhoQteColunas, 1);
    const double lines = std::max({m_report.pageLength(page), m_report.TamanhoQteLinhas, 1});
    const double width = std::max(columns / TextReport::cpi(m_report.FonteTamanhoPadrao), m_widest);
    return {width + 2 * kMarginInches, lines / kLinesPerInch + 2 * kMarginInches};
}

// Leaves the line range open, so every line of the page is drawn.
void ReportRenderer::paintPage(QPainter& painter, int page, const QRectF& target) const
{
    paintPage(painter, page, target, 1, std::numeric_limits<int>::max());
}

void ReportRenderer::paintPage(QPainter& painter, int page, const QRectF& target, int firstLine, int lastLine) const
{
    const QSizeF inches = pageSizeInches(page);
    // One uniform scale fits the whole page inside the target. A target of other proportions
    // leaves space at the right or bottom instead of distorting the grid.
    const double scale = std::min(target.width() / (inches.width() * kUnitsPerInch),
                                  target.height() / (inches.height() * kUnitsPerInch));
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    // Paints the page white over whatever the device already held.
    painter.fillRect(QRectF(0, 0, inches.width() * kUnitsPerInch, inches.height() * kUnitsPerInch), Qt::white);
    painter.setPen(Qt::black);

    const double margin = kMarginInches * kUnitsPerInch;
    const double lineHeight = kUnitsPerInch / kLinesPerInch;
    const double column = kUnitsPerInch / TextReport::cpi(m_report.FonteTamanhoPadrao);
    for (const PlacedText& t : m_report.texts()) {
        // Lines and columns are 1-based. Texts of other pages, or outside the requested lines, are
        // skipped.
        if (t.page != page || t.line < firstLine || t.line > lastLine)
            continue;
        const QString text = m_report.printable(t.text);
        const QFont font = reportFont(t.style);
        const QFontMetricsF metrics(font);
        // The font's own digit width. Scaling the painter horizontally by advance/natural
        // stretches or squeezes each glyph to the style's pitch, so a wider pitch draws wider
        // glyphs rather than spaced-out ones.
        const double natural = metrics.horizontalAdvance(u'0');
        const double advance = kUnitsPerInch / TextReport::styleCpi(t.style, m_report.FonteTamanhoPadrao);
        const double x = margin + (t.column - 1) * column;
        // The baseline sits 80% of a line below the line's top.
        const double baseline = margin + (t.line - 1) * lineHeight + lineHeight * 0.8;
        painter.save();
        painter.setFont(font);
        painter.translate(x, baseline);
        painter.scale(advance / natural, 1.0);
        // Each character is drawn separately at a multiple of the digit width. This puts it
        // exactly in its column whatever the font's real per-glyph advances are.
        for (int i = 0; i < text.size(); ++i)
            painter.drawText(QPointF(i * natural, 0), QString(text.at(i)));
        // The underline is drawn in the scaled space at the font's underline position, so it spans
        // exactly the text's columns.
        if (t.style & TextStyle::Underline) {
            QPen pen(Qt::black, std::max(metrics.lineWidth(), 1.0));
            painter.setPen(pen);
            const double y = metrics.underlinePos();
            painter.drawLine(QPointF(0, y), QPointF(text.size() * natural, y));
        }
        painter.restore();
    }
    painter.restore();
}

// Pixel size is the page's inches times dotsPerInch, rounded to the nearest pixel; for example,
// 4.6 inches at 100 dpi gives 460 pixels.
QImage ReportRenderer::pageImage(int page, double dotsPerInch) const
{
    const QSizeF inches = pageSizeInches(page);
    QImage image(QSize(int(inches.width() * dotsPerInch + 0.5), int(inches.height() * dotsPerInch + 0.5)),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, QRectF(QPointF(0, 0), image.size()));
    return image;
}

bool ReportRenderer::writePdf(const QString& fileName, QString* error) const
{
    // Drawn in memory, then written whole: a full disk leaves no half PDF.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 600 dpi the target rectangle below is the page's inches times 600, so the drawing fills
    // each PDF page.
    writer.setResolution(600);
    writer.setTitle(m_report.title);
    writer.setCreator(u"Caixa"_s);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // The first page's size must be set before painting begins. Later pages set their own size
    // just before newPage, because page lengths may differ.
    writer.setPageSize(QPageSize(pageSizeInches(1), QPageSize::Inch));
    QPainter painter;
    // When this fails, nothing has been written to fileName yet.
    if (!painter.begin(&writer)) {
        if (error)
            *error = u"Não foi possível gravar o arquivo %1."_s.arg(fileName);
        return false;
    }
    for (int page = 1; page <= pageCount(); ++page) {
        if (page > 1) {
            writer.setPageSize(QPageSize(pageSizeInches(page), QPageSize::Inch));
            writer.newPage();
        }
        const QSizeF inches = pageSizeInches(page);
        paintPage(painter, page, QRectF(0, 0, inches.width() * 600, inches.height() * 600));
    }
    painter.end();
    // An empty string from writeWholeFile is read as success; any other text is the error passed
    // on to the caller.
    const QString failed = writeWholeFile(fileName, buffer.data());
    if (!failed.isEmpty() && error)
        *error = failed;
    return failed.isEmpty();
}

void ReportRenderer::print(QPrinter& printer) const
{
    QPainter painter;
    // Returns without printing when the printer cannot be opened.
    if (!painter.begin(&printer))
        return;
    const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
    bool first = true;
    for (int page = 1; page <= pageCount(); ++page) {
        const QSizeF inches = pageSizeInches(page);
        // Natural size, narrowed to the paper's width; a page longer than the paper (a roll)
        // goes on as many sheets as it needs, broken between lines so that none is cut.
        const double scale = std::min(double(printer.resolution()), area.width() / inches.width());
        const double height = inches.height() * scale;
        // Line height and margin are in device pixels at the chosen scale. For example, at 600 dpi
        // and natural size a line is 100 pixels and the margin 180.
        const double lineHeight = scale / kLinesPerInch;
        const double margin = kMarginInches * scale;
        // Lines that fit on one sheet between both margins, at least one. For example, a printable
        // height of 6000 pixels minus 360 gives 56 lines per sheet.
        const int perSheet = std::max(1, int((area.height() - 2 * margin) / lineHeight));
        const int lines = std::max(m_report.pageLength(page), 1);
        // For each sheet the painter is shifted up by the lines already printed, so firstLine
        // lands at the sheet's top margin. The clip hides anything outside the printable area.
        for (int firstLine = 1; firstLine <= lines; firstLine += perSheet) {
            // A new sheet is started between sheets only, counting across all pages, never before
            // the first.
            if (!first)
                printer.newPage();
            first = false;
            painter.save();
            painter.setClipRect(QRectF(0, 0, area.width(), area.height()));
            painter.translate(0, -(firstLine - 1) * lineHeight);
            paintPage(painter, page, QRectF(0, 0, inches.width() * scale, height), firstLine, firstLine + perSheet - 1);
            painter.restore();
        }
    }
    painter.end();
}
