/*
 * Gives the cash reports a shared frame on a ReportPrinter. open sets up the page and opens it for
 * the preview; head and sectionHead print title lines and rules; printBlock prints amount lines;
 * close takes the report and closes the printer. Calls go in that order: open first, the printing
 * next, close last.
 */
#include "cashreportframe.h"

#include "base/brformat.h"
#include "base/clock.h"
#include "base/tdm.h"

using namespace Qt::StringLiterals;

namespace cashreport {

void open(ReportPrinter& printer, const Page& page)
{
    // The page starts one line long; callers set TamanhoQteLinhas once the length is known, as
    // finish does with last + 10.
    printer.TamanhoQteLinhas = 1;
    printer.TamanhoQteColunas = page.columns;
    printer.FonteTamanhoPadrao = page.pitch;
    printer.Acentuacao = page.accents;
    printer.OpcoesPreview.Preview = true;
    printer.Abrir();
}

void head(ReportPrinter& printer, TDM& dm, const QDate& day, int titleStyle, int ruleLength, const QString& heading)
{
    const QDateTime now = dm.clock().now();
    const QString rule(ruleLength, u'-');
    printer.ImpCentro(1, 1, dm.storeName() + u" - Caixa Diario - Fuc.: "_s + dm.LoggedUser(), titleStyle);
    printer.ImpCentro(
        2, 1, u"Data:"_s + br::date(now.date()) + u"-Hora:"_s + br::time(now.time()) + u"-Movimento:"_s + br::date(day),
        TextStyle::Bold);
    printer.Imp(3, 1, rule);
    if (heading.isEmpty())
        return;
    printer.ImpCentro(4, 1, heading, TextStyle::Bold);
    printer.Imp(5, 1, rule);
}

int sectionHead(ReportPrinter& printer, int line, const QString& title, const QString& heading, int ruleLength)
{
    const QString rule(ruleLength, u'-');
    printer.Imp(line, 1, rule);
    printer.ImpCentro(line + 1, 1, title, TextStyle::Bold);
    printer.ImpCentro(line + 3, 1, heading, TextStyle::Bold);
    printer.Imp(line + 4, 1, rule);
    return line + 5;
}

void printBlock(ReportPrinter& printer, int base, const QList<AmountLine>& lines, int valueColumn, const QString& mask)
{
    for (const AmountLine& l : lines) {
        if (!l.text.isEmpty())
            printer.ImpF(base + l.offset, l.textColumn, l.text, l.textStyle);
        if (l.value)
            printer.ImpNumero(base + l.offset, l.valueColumn ? l.valueColumn : valueColumn, *l.value, mask,
                              l.valueStyle);
    }
}

TextReport close(ReportPrinter& printer)
{
    // The report is taken before Fechar, which opens the preview.
    TextReport report = printer.report();
    printer.Fechar();
    return report;
}

} // namespace cashreport
