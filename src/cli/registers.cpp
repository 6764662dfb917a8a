/*
 * Defines two command-line reports, caixas and diferencas, and returns them from registerCommands,
 * each paired with its usage line, description and handler. Each handler declares the options it
 * accepts, reads its dates, starts the data module and fetches rows from the reports connection.
 * It then prints the rows as text to stdout and, when --csv is given, writes the same rows as CSV
 * to that file. The exit code is 1 when the data module fails to start or the CSV cannot be
 * written, and 0 otherwise.
 */
#include "cli.h"

#include "base/wholefile.h"

#include "base/tdm.h"
#include "reports/storeregisters.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

namespace cli {

namespace {

// Writes each line followed by a newline; the stream flushes when it goes out of scope at the end
// of the call.
void print(const QStringList& lines)
{
    QTextStream out(stdout);
    for (const QString& l : lines)
        out << l << '\n';
}

// --csv ARQUIVO: the same table for a spreadsheet.
bool writeCsv(Context& c, const QString& text)
{
    // Without --csv there is nothing to write, and the command still succeeds with only the
    // printed table.
    if (!c.options.has(u"csv"_s))
        return true;
    // An empty error text means the file was written; any other text is shown as an error and
    // turns the command's exit code into 1.
    if (const QString error = writeWholeFile(c.options.value(u"csv"_s), text.toUtf8()); !error.isEmpty()) {
        c.messages.show(MessageSink::Kind::Error, QString(), error);
        return false;
    }
    return true;
}

int caixas(Context& c)
{
    c.options.allow({u"data"_s, u"csv"_s});
    const QDate day = c.options.date(u"data"_s);
    // A failed start ends the command with 1 before anything is printed.
    if (!startDataModule(c))
        return 1;
    DbConnection& db = c.dm->reportsConnection();
    const QList<RegisterRow> rows = StoreRegisters::ofDay(*c.dm, db, day);
    print(StoreRegisters::textLines(rows, day));
    // The table is printed before the CSV is written, so a failed write still leaves the table on
    // stdout.
    return writeCsv(c, StoreRegisters::csv(rows)) ? 0 : 1;
}

int diferencas(Context& c)
{
    c.options.allow({u"de"_s, u"ate"_s, u"csv"_s});
    const QDate from = c.options.date(u"de"_s);
    const QDate to = c.options.date(u"ate"_s);
    // An inverted range is refused as a usage error before the database is touched; equal dates
    // are accepted and cover a single day.
    if (to < from)
        throw UsageError{u"A data final (--ate) é anterior à inicial (--de)."_s};
    if (!startDataModule(c))
        return 1;
    const QList<DifferenceRow> rows = CountDifferences::of(c.dm->reportsConnection(), from, to);
    print(CountDifferences::textLines(rows, from, to));
    return writeCsv(c, CountDifferences::csv(rows)) ? 0 : 1;
}

} // namespace

QList<Command> registerCommands()
{
    return {
        {u"caixas"_s, u"caixas --data AAAA-MM-DD [--csv ARQUIVO]"_s,
         u"mostra os caixas da loja no dia (esperado, contado, diferença)"_s, caixas},
        {u"diferencas"_s, u"diferencas --de AAAA-MM-DD --ate AAAA-MM-DD [--csv ARQUIVO]"_s,
         u"diferenças de caixa por operador e mês"_s, diferencas},
    };
}

} // namespace cli
