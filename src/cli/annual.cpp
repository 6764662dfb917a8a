/*
 * Implements the anual command. It checks the period, starts the data module, computes the annual
 * movement and reads the table. It then prints the table aligned on standard output and writes the
 * optional CSV and PDF files.
 */
#include "cli.h"

#include "base/brformat.h"
#include "base/tdm.h"
#include "reports/annualmovement.h"
#include "reports/annualtable.h"
#include "reports/draw/annualtablerenderer.h"

#include <QTextStream>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace cli {

namespace {

// The table on standard output, one line per kind, columns aligned.
void printTable(QTextStream& out, const AnnualTableData& data, double total)
{
    const QStringList& headings = AnnualTable::headings();
    // The first column is as wide as the longest of its heading and the descriptions. With a
    // heading of 9 letters and one description of 12, every label is padded to 12.
    int first = int(headings.first().size());
    for (const AnnualLine& line : data.lines)
        first = std::max(first, int(line.descricao.size()));
    const auto row = [&](const QString& label, const QStringList& values) {
        QString text = label.leftJustified(first);
        for (const QString& v : values)
            text += u' ' + v.rightJustified(12);
        out << text << '\n';
    };
    // One formatted value per month, then the line's total as the last column.
    const auto amounts = [](const auto& months, double last, const QString& mask) {
        QStringList values;
        for (double v : months)
            values << br::formatFloat(mask, v);
        values << br::formatFloat(mask, last);
        return values;
    };
    out << data.storeName << '\n' << data.title << "\n\n";
    row(headings.first(), headings.mid(1));
    for (const AnnualLine& line : data.lines)
        row(line.descricao, amounts(line.months, line.totalgeral, AnnualTable::DetailMask));
    row(u"Total R$"_s, amounts(data.monthSums, data.totalSum, AnnualTable::SummaryMask));
    out << "\nTotal R$ : " << br::money(total) << '\n';
}

int anual(Context& c)
{
    c.options.allow({u"de"_s, u"ate"_s, u"csv"_s, u"pdf"_s});
    const QDate dataI = c.options.date(u"de"_s);
    const QDate dataF = c.options.date(u"ate"_s);
    // A bad period is a usage error, raised before any database is opened.
    if (const auto problem = AnnualMovement::validate(dataI, dataF))
        throw UsageError{*problem};
    if (!startDataModule(c))
        return 1;
    const AnnualMovementResult result = AnnualMovement(*c.dm).compute(dataI, dataF);
    AnnualTableData data = AnnualTable(*c.dm).read();
    data.title = AnnualTable::titleLine(dataI, dataF);

    QTextStream out(stdout);
    printTable(out, data, result.total);
    // The table is flushed before the files are written, so it is on standard output even when a
    // file fails.
    out.flush();

    // Both files are attempted even if the first fails, and either failure makes the exit code 1.
    int rc = 0;
    if (c.options.has(u"csv"_s)) {
        if (const QString error = AnnualTable::writeCsv(data, c.options.value(u"csv"_s)); !error.isEmpty()) {
            c.messages.show(MessageSink::Kind::Error, QString(), error);
            rc = 1;
        }
    }
    if (c.options.has(u"pdf"_s)) {
        QString error;
        if (!AnnualTableRenderer(data).writePdf(c.options.value(u"pdf"_s), &error)) {
            c.messages.show(MessageSink::Kind::Error, QString(), error);
            rc = 1;
        }
    }
    return rc;
}

} // namespace

QList<Command> annualCommands()
{
    return {
        {u"anual"_s, u"anual --de AAAA-MM-DD --ate AAAA-MM-DD [--csv ARQUIVO] [--pdf ARQUIVO]"_s,
         u"calcula a movimentação anual do caixa no período e escreve a tabela"_s, anual, true},
    };
}

} // namespace cli
