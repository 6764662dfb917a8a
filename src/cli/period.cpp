/*
 * Implements the periodo and fluxo commands. Both turn --de and --ate into a checked Period, start
 * the data module and write report pages to standard output. periodo passes its pages through a
 * temporary file, while fluxo writes its printed text directly.
 */
#include "cli.h"

#include "base/tdm.h"
#include "output/reportprinter.h"
#include "reports/paymentflow.h"
#include "reports/periodreport.h"

#include <QFile>
#include <QTemporaryFile>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace cli {

namespace {

Period period(const Context& c)
{
    // Both dates are required, and a refused period becomes a usage error with its message.
    const auto checked = PeriodReport::checkPeriod(c.options.date(u"de"_s), c.options.date(u"ate"_s));
    if (const auto* refusal = std::get_if<PeriodRefusal>(&checked))
        throw UsageError{refusal->message};
    return std::get<Period>(checked);
}

// The pages as the report's text file holds them, with plain line ends.
void write(const TextReport& page)
{
    QString text = page.toText();
    // CRLF line ends in the page text become single newlines.
    text.replace(u"\r\n"_s, u"\n"_s);
    QTextStream(stdout) << text;
}

int periodo(Context& c)
{
    c.options.allow({u"de"_s, u"ate"_s, u"saldo-anterior"_s});
    const Period p = period(c);
    // The previous balance is included unless --saldo-anterior N is given; any value other than S
    // or N is refused.
    const QString saldo = c.options.value(u"saldo-anterior"_s, u"S"_s);
    if (saldo != u"S"_s && saldo != u"N"_s)
        throw UsageError{u"Use --saldo-anterior S ou N"_s};
    if (!startDataModule(c))
        return 1;
    // The pages go to a file of their own as they are made (a long period is never held
    // whole), and to the output only once the whole report has been made.
    QTemporaryFile pages;
    if (!pages.open()) {
        c.messages.show(MessageSink::Kind::Error, QString(),
                        u"Não foi possível criar o arquivo temporário do relatório: %1"_s.arg(pages.errorString()));
        return 1;
    }
    bool written = true;
    ReportPrinter RD1;
    PeriodReport::configure(RD1);
    RD1.setPageSink([&](const QStringList& lines) {
        QByteArray bytes;
        for (const QString& line : lines) {
            bytes += line.toUtf8();
            bytes += '\n';
        }
        // The flag latches: after one short write it stays false, and later pages are no longer
        // written.
        written = written && pages.write(bytes) == bytes.size();
    });
    PeriodReport(*c.dm).print(RD1, p, saldo == u"S"_s);
    // Flushing and rewinding must succeed before the copy. Nothing has reached standard output
    // yet, so a failure here leaves no partial report there.
    if (!written || !pages.flush() || !pages.seek(0)) {
        c.messages.show(MessageSink::Kind::Error, QString(),
                        u"Não foi possível gravar o relatório em %1: %2"_s.arg(pages.fileName(), pages.errorString()));
        return 1;
    }
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 1;
    while (!pages.atEnd()) {
        // Copied in chunks of 1 << 20 = 1048576 bytes, so the whole report is never held in
        // memory.
        const QByteArray chunk = pages.read(1 << 20);
        // A short write to standard output ends the command with 1 and no message.
        if (out.write(chunk) != chunk.size())
            return 1;
    }
    return out.flush() ? 0 : 1;
}

int fluxo(Context& c)
{
    c.options.allow({u"de"_s, u"ate"_s, u"especie"_s, u"agrupar"_s});
    const Period p = period(c);
    const QString especie = c.options.value(u"especie"_s);
    // The grouping first follows the kind given in --especie. --agrupar, when present, overrides
    // it and is checked before the database starts.
    FlowGrouping grouping = PaymentFlow::groupingFor(especie);
    if (c.options.has(u"agrupar"_s)) {
        const QString by = c.options.value(u"agrupar"_s);
        if (by == u"dia"_s)
            grouping = FlowGrouping::ByDay;
        else if (by == u"descricao"_s)
            grouping = FlowGrouping::ByDescription;
        else
            throw UsageError{u"Use --agrupar dia ou descricao"_s};
    }
    if (!startDataModule(c))
        return 1;
    PaymentFlow flow(*c.dm);
    const FlowResult found = flow.search(p.start, p.end, especie, grouping);
    ReportPrinter impressao1;
    PaymentFlow::configure(impressao1);
    write(flow.print(impressao1, found));
    return 0;
}

} // namespace

QList<Command> periodCommands()
{
    return {
        {u"periodo"_s, u"periodo --de AAAA-MM-DD --ate AAAA-MM-DD [--saldo-anterior S|N]"_s,
         u"relatório de caixa do período (grava o saldo em saldoinicial)"_s, periodo},
        {u"fluxo"_s, u"fluxo --de AAAA-MM-DD --ate AAAA-MM-DD [--especie TIPO] [--agrupar dia|descricao]"_s,
         u"fluxo de pagamento do período"_s, fluxo},
    };
}

} // namespace cli
