/*
 * Collects a character-page report's texts into a TextReport buffer as they are placed by line and
 * column. Abrir starts a report, and Fechar or Descartar ends it. Every placing call and
 * NovaPagina needs the report open, and each error goes through fail. At close, the report is
 * previewed or printed through a ReportOutput. When a page sink is set, each page is passed on as
 * text lines once a later page is written on, and is then dropped from the buffer. The printer's
 * settings reach the buffer only when pages are handed on or a report is taken.
 */
#include "reportprinter.h"

#include "base/wholefile.h"

#include "reportoutput.h"

#include "base/brformat.h"
#include "base/messagesink.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

QString ReportPrinter::invalidPositionMessage()
{
    return u"IMPRESSÃO: Posição de Impressão inválida, Linha/Coluna devem ser > 0"_s;
}

// Returns false only when a sink is set, so callers can return its result. Without a sink the
// message leaves as a ReportPrinterError, and nothing after the call runs.
bool ReportPrinter::fail(const QString& message)
{
    if (!m_sink)
        throw ReportPrinterError(message);
    m_sink->error(message);
    return false;
}

void ReportPrinter::Abrir()
{
    if (m_open) {
        // A second Abrir leaves the texts already placed untouched.
        fail(u"Erro #01 - (ABRIR) Relatório já foi aberto..."_s);
        return;
    }
    // Reopening starts from page 1 with nothing handed on, so a page sink gets the new report's
    // pages from the first one.
    m_buffer.clear();
    m_page = 1;
    m_handedOn = 0;
    m_open = true;
}

void ReportPrinter::place(int line, int column, const QString& text, int style, bool amount)
{
    if (!m_open) {
        fail(u"Erro #06 - (IMP/IMPF) Relatório não foi aberto..."_s);
        return;
    }
    if (line < 1 || column < 1) {
        fail(invalidPositionMessage());
        return;
    }
    PlacedText placed{m_page, line, column, style, text};
    placed.amount = amount;
    m_buffer.place(std::move(placed));
    // Pages before the one written on are finished (a text on the current page tells them
    // apart from the last page, which ends at its last line).
    if (m_pageSink && m_page > m_handedOn + 1)
        handOnPages(m_page);
}

void ReportPrinter::handOnPages(int page)
{
    // The buffer itself with the settings in force: a copy would be copied whole on the drop below.
    m_buffer.TamanhoQteLinhas = TamanhoQteLinhas;
    m_buffer.TamanhoQteColunas = TamanhoQteColunas;
    m_buffer.FonteTamanhoPadrao = FonteTamanhoPadrao;
    m_buffer.Acentuacao = Acentuacao;
    // With 0, every page up to the buffer's last is handed on; otherwise pages up to page - 1.
    // Example: with texts on pages 1 to 3 and nothing handed on, placing on page 3 hands on pages
    // 1 and 2 and leaves m_handedOn at 2.
    const int last = page > 0 ? page - 1 : m_buffer.pageCount();
    for (int p = m_handedOn + 1; p <= last; ++p)
        m_pageSink(m_buffer.pageLines(p));
    // Once earlier drops have emptied the buffer, pageCount is 1, so max keeps the count from
    // falling below the pages already handed on.
    m_handedOn = std::max(m_handedOn, last);
    m_buffer.dropPagesBefore(m_handedOn + 1);
}

void ReportPrinter::Descartar()
{
    // m_page is left as it is; Abrir resets it.
    m_buffer.clear();
    m_open = false;
}

void ReportPrinter::Imp(int line, int column, const QString& text)
{
    place(line, column, text, 0);
}

void ReportPrinter::ImpF(int line, int column, const QString& text, int style)
{
    place(line, column, text, style);
}

int ReportPrinter::centredColumn(int column, const QString& text, int style, FontPitch defaultPitch)
{
    // Example at the default 10 cpi, column 40: "TOTAL" is 5 columns wide, half 2.5 less 0.49 is
    // 2.01, which rounds to 2, so it starts at 38. "AB" gives 0.51, which rounds to 1, so it
    // starts at 39. For whole widths of two or more, this takes the lower half.
    double half = TextReport::widthInColumns(text, style, defaultPitch) / 2.0;
    if (text.size() >= 2)
        half -= 0.49;
    // Halves go to the even neighbour, as the printer component always did.
    const int start = column - int(std::nearbyint(half));
    // The start is clamped to column 1, so a wide text near the left edge still gets a valid
    // position.
    return std::max(start, 1);
}

void ReportPrinter::ImpCentro(int line, int column, const QString& text, int style)
{
    // Checked before centring because centredColumn clamps to 1. A column below 1 would otherwise
    // reach place as a valid position, with no error.
    if (line < 1 || column < 1) {
        place(line, column, text, style); // reports the error
        return;
    }
    place(line, centredColumn(column, text, style, FonteTamanhoPadrao), text, style);
}

namespace {

// The field of a number mask: the width of its first section.
int fieldWidth(const QString& mask)
{
    // Example: "#,##0.00;-#,##0.00" has a field of 8; a mask without ';' is its own width.
    const qsizetype sections = mask.indexOf(u';');
    return int(sections < 0 ? mask.size() : sections);
}

} // namespace

void ReportPrinter::ImpNumeroCentro(int line, int column, double value, const QString& mask, int style)
{
    // The text is not padded here, so its real width is what gets centred.
    const QString text = br::formatFloat(mask, value);
    if (line < 1 || column < 1) {
        place(line, column, text, style); // reports the error
        return;
    }
    place(line, centredColumn(column, text, style, FonteTamanhoPadrao), text, style, true);
}

QString ReportPrinter::paddedNumber(double value, const QString& mask)
{
    const QString text = br::formatFloat(mask, value);
    const qsizetype width = fieldWidth(mask);
    // Example: mask "#,##0.00" with a formatted text of 4 characters gets four spaces in front. A
    // text longer than the field is left whole.
    return text.size() < width ? QString(width - text.size(), u' ') + text : text;
}

void ReportPrinter::ImpNumero(int line, int column, double value, const QString& mask, int style)
{
    place(line, column, paddedNumber(value, mask), style, true);
}

void ReportPrinter::ImpNumeroFeito(int line, int column, const QString& padded, int style)
{
    place(line, column, padded, style, true);
}

void ReportPrinter::NovaPagina()
{
    if (!m_open) {
        fail(u"Erro #06 - (IMP/IMPF) Relatório não foi aberto..."_s);
        return;
    }
    // Runs while m_page is still the old page, so any texts it places land on the page being
    // ended.
    if (OnBeforeNewPage)
        OnBeforeNewPage();
    ++m_page;
}

TextReport ReportPrinter::report() const
{
    TextReport r = m_buffer;
    r.TamanhoQteLinhas = TamanhoQteLinhas;
    r.TamanhoQteColunas = TamanhoQteColunas;
    r.FonteTamanhoPadrao = FonteTamanhoPadrao;
    r.Acentuacao = Acentuacao;
    r.title = OpcoesPreview.caption;
    return r;
}

bool ReportPrinter::GravarTexto(const QString& fileName)
{
    if (!m_open)
        return fail(u"Erro #06 - (IMP/IMPF) Relatório não foi aberto..."_s);
    return GravarTexto(fileName, report().toText().toUtf8());
}

bool ReportPrinter::GravarTexto(const QString& fileName, const QByteArray& bytes)
{
    if (!m_open)
        return fail(u"Erro #06 - (IMP/IMPF) Relatório não foi aberto..."_s);
    // Missing folders in the path are created first. writeWholeFile signals failure with a
    // non-empty message, which is not part of the error shown.
    const QString folder = QFileInfo(fileName).absolutePath();
    QDir().mkpath(folder);
    if (!writeWholeFile(fileName, bytes).isEmpty())
        return fail(u"Erro na abertura do arquivo...\n\nArquivo: "_s + fileName);
    return true;
}

void ReportPrinter::Fechar()
{
    if (!m_open) {
        fail(u"Erro #02 - (FECHAR) Relatório não foi aberto..."_s);
        return;
    }
    // handOnPages(0) passes every page left, including the last one, which place never hands on
    // because no later page is written on.
    m_open = false;
    if (m_pageSink)
        handOnPages(0);
    if (!m_output)
        return;
    // Taken after the pages are handed on, so with a page sink set the output gets the buffer as
    // that drop left it.
    const TextReport r = report();
    if (OpcoesPreview.Preview)
        m_output->preview(r);
    else
        m_output->print(r);
}
