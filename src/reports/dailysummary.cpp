/*
 * Builds and stores one day's cash summary. compute refuses a day later than today or earlier than
 * the stored summary. Otherwise, inside one moment of the reading connection, it tallies that
 * day's cash rows by kind through DayTally, copies the listed salespeople's sales into two work
 * tables and turns the tally into a SummaryRow and window figures with summarise. It then replaces
 * the single fechamentocaixa row on the local connection with an audit entry, and reads each
 * salesperson's totals back from the work tables for the two grids.
 */
#include "dailysummary.h"

#include "base/brformat.h"
#include "base/clock.h"
#include "base/dbconnection.h"
#include "base/moneykinds.h"
#include "base/tdm.h"
#include "control/audittrail.h"

#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>

#include <QStringList>
#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Salespeople whose sales go to the grids (8 is not among them).
constexpr auto kListed = "(1,2,3,4,5,6,7,9)";

// The note number as a number; an empty or non-numeric note is carried as null.
constexpr auto kNoteNumber =
    "case when trim(CodigoNota) regexp '^[0-9]+([.][0-9]+)?$' then cast(trim(CodigoNota) as double) else null end";

// The sales of the listed salespeople that go to a grid, as the work table takes them.
QString salesRows(const char* condition)
{
    // The six columns are in the order of the first six insert columns, and fillWorkTables
    // supplies the seventh. A null Credito enters as 0. The condition is spliced in as raw SQL, so
    // only the literal conditions above pass through here.
    return u"select CodigoFuncionario, NomeFuncionario, ifnull(Credito, 0), Descricao, Condicao, %1 from caixa "
           "where (data >= :DataI) and (data <= :Dataf) and CodigoFuncionario in %2 and %3 order by Controle"_s.arg(
               QString::fromLatin1(kNoteNumber), QString::fromLatin1(kListed), QString::fromLatin1(condition));
}

} // namespace

// Sorted ascending by date, so compute's last() reaches the latest stored summary.
const QString DailySummary::SqlLastSummary = u"SELECT * FROM fechamentoCaixa ORDER BY datafecha"_s;
// readDay reads these columns by position, so their order must stay especie, Tipo, Credito,
// Debito, troco.
const QString DailySummary::SqlDayRows =
    u"SELECT especie, Tipo, Credito, Debito, troco FROM caixa WHERE (data >=:DataI) AND (data <=:Dataf)"_s;
// Texts are matched exactly, letter case included, as the summary has always compared them.
const QString DailySummary::SqlCashSales = salesRows("binary Descricao = 'VENDA A VISTA'");
const QString DailySummary::SqlCreditSales = salesRows("binary Condicao = 'Crediario'");
// The statement ends at values; the rows given to insertRows carry seven values in this column
// order.
const QString DailySummary::SqlInsertCashSales =
    u"insert into receberfunctemp (codigofuncionario, nomefuncionario, totalpg, descricao, condicao, codigonota, "
    "data) values "_s;
const QString DailySummary::SqlInsertCreditSales =
    u"insert into receberfunctempprazo (codigofuncionario, nomefuncionario, totalpg, descricao, condicao, "
    "codigonota, data) values "_s;
// Rows are grouped by salesperson; salesLines reads only CodigoFuncionario, NomeFuncionario and
// Total from them.
const QString DailySummary::SqlVendasTemp01 =
    u"Select CodigoFuncionario, NomeFuncionario, Data, Totalpg, "
    "Sum(Totalpg) as Total From ReceberFuncTemp\ngroup by CodigoFuncionario"_s;
const QString DailySummary::SqlVendasTemp02 =
    u"Select CodigoFuncionario, NomeFuncionario, Data, Totalpg, Sum(Totalpg) as Total From ReceberFuncTempPrazo\n"
    "group by CodigoFuncionario"_s;
// TERMINAL and CODFIL are fixed at '1', and the cheque and card outflows are stored as 0 whatever
// the row holds.
const QString DailySummary::SqlInsertSummary =
    u"insert into fechamentocaixa (DATAFECHA, TERMINAL, CODFIL, SALDOINICIAL, DINHEIRO_E, DINHEIRO_S, "
    "calcdinheiro, CHEQUE_E, CHEQUE_S, calccheque, CARTAO_E, CARTAO_S, calccartao, CartaoD_E, CartaoD_S, "
    "calccartaoD, SANGRIA, SALDOFINAL) values (:DATAFECHA, '1', '1', :SALDOINICIAL, :DINHEIRO_E, :DINHEIRO_S, "
    ":calcdinheiro, :CHEQUE_E, 0, :calccheque, :CARTAO_E, 0, :calccartao, :CartaoD_E, 0, :calccartaoD, "
    ":SANGRIA, :SALDOFINAL)"_s;

// Reads and stores then go through the same local connection.
DailySummary::DailySummary(TDM& dm)
    : DailySummary(dm, dm.MyConnection1())
{
}

// reads may be another connection; store and the check against the last summary always use
// MyConnection1.
DailySummary::DailySummary(TDM& dm, DbConnection& reads)
    : m_dm(dm)
    , m_reads(reads)
{
}

namespace {

// The day's cash rows added up by kind.
struct DayTally {
    // Filled by put through money::Total, except sales, which add accumulates itself.
    double cash = 0, cheque = 0, credit = 0, debit = 0, crediario = 0, sales = 0, difference = 0;
    double receiptCash = 0, receiptDebit = 0, receiptCredit = 0, receiptCheque = 0, change = 0;
    // changeGiven comes straight from the troco column, not through a landing.
    double cashPaid = 0, withdrawals = 0, changeGiven = 0;

    void add(const QString& especie, const QString& tipo, double credito, double debito, double troco);
    void put(money::Total total, double amount);
};

// Only a tipo of exactly DEBITO counts as money going out. Each landing the money rules give for
// this kind and side receives the Debito or the Credito amount, and a row whose landings are empty
// adds nothing to the totals.
void DayTally::add(const QString& especie, const QString& tipo, double credito, double debito, double troco)
{
    using money::Kind;
    const Kind kind = money::kindOf(especie);
    const money::Side side = tipo == u"DEBITO"_s ? money::Out : money::Other;
    for (const money::Landing& l : money::landings(money::Form::Summary, kind, side))
        put(l.total, l.column == money::Column::Debito ? debito : credito);
    // Sales are what came in, but sales on credit, exchange differences and bare receipts.
    if (kind != Kind::Crediario && kind != Kind::ExchangeDifference && kind != Kind::CrediarioReceipt)
        sales += credito;
    // Any nonzero troco is added, a negative one included.
    if (troco != 0)
        changeGiven += troco;
}

void DayTally::put(money::Total total, double v)
{
    using T = money::Total;
    // Each Total appears once in the table, so a value lands in at most one field, and a Total
    // missing from the table is dropped.
    static const std::pair<T, double DayTally::*> fields[] = {
        {T::Cash, &DayTally::cash},
        {T::Cheque, &DayTally::cheque},
        {T::Credit, &DayTally::credit},
        {T::Debit, &DayTally::debit},
        {T::Crediario, &DayTally::crediario},
        {T::ExchangeDifference, &DayTally::difference},
        {T::CrediarioCash, &DayTally::receiptCash},
        {T::CrediarioDebit, &DayTally::receiptDebit},
        {T::CrediarioCredit, &DayTally::receiptCredit},
        {T::CrediarioCheque, &DayTally::receiptCheque},
        {T::Change, &DayTally::change},
        {T::CashOut, &DayTally::cashPaid},
        {T::Withdrawals, &DayTally::withdrawals},
    };
    for (const auto& [t, field] : fields)
        if (t == total)
            this->*field += v;
}

// The stored row and the window's figures of a day's tally.
void summarise(DailySummaryResult& r, const QDate& day, const DayTally& t)
{
    SummaryRow& s = r.row;
    s.DATAFECHA = day;
    // The change total is shown as the opening balance.
    s.SALDOINICIAL = t.change;
    s.DINHEIRO_E = t.cash;
    // For example, 50 paid out, 100 withdrawn and 20 given as change make 170 of cash out; with
    // 500 in cash, calcdinheiro is 330.
    s.DINHEIRO_S = t.cashPaid + t.withdrawals + t.changeGiven;
    s.calcdinheiro = s.DINHEIRO_E - s.DINHEIRO_S;
    s.CHEQUE_E = t.cheque;
    // CHEQUE_S and the card outflows are never set here, so they keep the values r held when
    // compute reset it.
    s.calccheque = s.CHEQUE_E - s.CHEQUE_S;
    s.CARTAO_E = t.credit;
    s.calccartao = s.CARTAO_E - s.CARTAO_S;
    s.CartaoD_E = t.debit;
    s.calccartaoD = s.CartaoD_E - s.CartaoD_S;
    s.SANGRIA = t.withdrawals;
    s.SALDOFINAL = s.calcdinheiro + s.calccartao + s.calccartaoD + s.calccheque + s.SALDOINICIAL + t.receiptCash +
                   t.receiptDebit - t.receiptCredit - t.receiptCheque + t.difference + t.crediario;

    r.diferencaTroca = t.difference;
    r.recebidoDinheiro = t.receiptCash;
    r.recebidoDebito = t.receiptDebit;
    r.recebidoCredito = t.receiptCredit;
    r.recebidoCheque = t.receiptCheque;
    // For example, with 1000 of sales, 100 received in cash on credit accounts and 50 of change,
    // the cash sales are 850.
    r.vendaAVista = t.sales - t.receiptCash - t.receiptDebit - t.receiptCredit - t.receiptCheque - t.change;
    r.vendaCrediario = t.crediario;
}

DayTally readDay(DbConnection& db, const QDate& day)
{
    DayTally t;
    // The same day is bound to both bounds of the range.
    QSqlQuery rows =
        db.query(u"lançamentos do dia"_s, DailySummary::SqlDayRows, {{u":DataI"_s, day}, {u":Dataf"_s, day}});
    while (rows.next())
        t.add(rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toDouble(), rows.value(3).toDouble(),
              rows.value(4).toDouble());
    return t;
}

QList<SalesLine> salesLines(DbConnection& db, const QString& name, const QString& sql)
{
    QList<SalesLine> out;
    // Columns are read by name, so they must stay aliased as in the grouped queries.
    QSqlQuery q = db.query(name, sql);
    while (q.next())
        out.append({q.value(u"CodigoFuncionario"_s).toInt(), q.value(u"NomeFuncionario"_s).toString(),
                    q.value(u"Total"_s).toDouble()});
    return out;
}

} // namespace

QString DailySummary::futureMessage(const QDate& today)
{
    // The message names the given date as the latest one that may be chosen.
    return u"A data do resumo é posterior a hoje. Escolha uma data até %1."_s.arg(br::date(today));
}

QString DailySummaryResult::refusalMessage() const
{
    // On a future refusal, compute put today in DATAFECHA, so the message names today.
    return future ? DailySummary::futureMessage(row.DATAFECHA) : DailySummary::refusedMessage();
}

DailySummaryResult DailySummary::compute(const QDate& day)
{
    DailySummaryResult r;
    // This check needs no database, so it runs before any connection is touched.
    if (day > m_dm.clock().today()) {
        r.refused = r.future = true;
        r.row.DATAFECHA = m_dm.clock().today();
        return r;
    }
    // The work tables are filled and read back as one unit: after a lost connection the whole
    // summary is made again. The day is read in one moment: its totals and its grids are one
    // state of the cash book, and no sale waits for them.
    m_reads.withWorkTables(u"resumo do caixa"_s, [&] {
        m_reads.moment(u"resumo do caixa"_s, [&] {
            // The lambda can run again after a lost connection, so each run starts from an empty
            // result.
            r = {};
            emptyWorkTables();
            // The last stored summary is read on the local connection even when the day comes from
            // another one. A day equal to the stored date is computed again; only an earlier day
            // is refused.
            QSqlQuery last = m_dm.MyConnection1().query(u"fechamentocaixa"_s, SqlLastSummary);
            if (last.last() && day < last.value(u"DATAFECHA"_s).toDate()) {
                r.refused = true;
                return;
            }
            // The tally is read before the work tables are filled, both inside the same moment.
            const DayTally tally = readDay(m_reads, day);
            fillWorkTables(day);
            summarise(r, day, tally);
        });
        // A refusal returns before store, so the stored summary is left as it was.
        if (r.refused)
            return;
        store(r.row);
        // The grids read the work tables filled on m_reads, so they must be read through that same
        // connection.
        r.aVista = salesLines(m_reads, u"VendasTemp01"_s, SqlVendasTemp01);
        r.aPrazo = salesLines(m_reads, u"VendasTemp02"_s, SqlVendasTemp02);
    });
    return r;
}

// Work tables of this connection start empty for every computation.
void DailySummary::emptyWorkTables()
{
    // The table names are fixed literals, so splicing them into the statement takes no outside
    // text.
    for (const char* t : {"receberfunctemp", "receberfunctempprazo"})
        m_reads.query(u"esvazia %1"_s.arg(QString::fromLatin1(t)), u"delete from %1"_s.arg(QString::fromLatin1(t)));
}

// The grids' sales, written with the values read: the table never reads the shared rows
// itself (a copy on the server would lock them and see rows newer than the moment).
void DailySummary::fillWorkTables(const QDate& day)
{
    const Binds range = {{u":DataI"_s, day}, {u":Dataf"_s, day}};
    const QDate today = m_dm.clock().today();
    const auto fill = [&](const QString& name, const QString& select, const QString& insert) {
        QSqlQuery q = m_reads.query(name, select, range);
        QList<QVariantList> rows;
        // size() is -1 when the driver cannot report a count, so the reservation never goes below
        // zero.
        rows.reserve(std::max(0, q.size()));
        while (q.next())
            rows.append({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), today});
        m_reads.insertRows(name, insert, rows);
    };
    fill(u"vendas à vista por vendedor"_s, SqlCashSales, SqlInsertCashSales);
    fill(u"vendas no crediário por vendedor"_s, SqlCreditSales, SqlInsertCreditSales);
}

// The stored row is replaced in one unit, on the local server even when the day was read
// from a replica: a failure leaves the previous one.
void DailySummary::store(const SummaryRow& s)
{
    DbConnection& local = m_dm.MyConnection1();
    // The audit actor is taken before the transaction opens.
    const AuditActor actor = m_dm.auditActor();
    local.transaction(u"fechamentocaixa"_s, [&] {
        // for update locks the stored row until the transaction ends; only the first row returned
        // is kept as the before state.
        QSqlQuery was = local.query(u"fechamentocaixa"_s, u"select * from fechamentocaixa for update"_s);
        const QJsonObject before = was.next() ? AuditTrail::fromRecord(was.record()) : QJsonObject();
        // Deleting every row before the single insert leaves the table with exactly one summary.
        local.query(u"fechamentocaixa"_s, u"delete from fechamentocaixa"_s);
        local.query(u"fechamentocaixa"_s, SqlInsertSummary,
                    {{u":DATAFECHA"_s, s.DATAFECHA},
                     {u":SALDOINICIAL"_s, s.SALDOINICIAL},
                     {u":DINHEIRO_E"_s, s.DINHEIRO_E},
                     {u":DINHEIRO_S"_s, s.DINHEIRO_S},
                     {u":calcdinheiro"_s, s.calcdinheiro},
                     {u":CHEQUE_E"_s, s.CHEQUE_E},
                     {u":calccheque"_s, s.calccheque},
                     {u":CARTAO_E"_s, s.CARTAO_E},
                     {u":calccartao"_s, s.calccartao},
                     {u":CartaoD_E"_s, s.CartaoD_E},
                     {u":calccartaoD"_s, s.calccartaoD},
                     {u":SANGRIA"_s, s.SANGRIA},
                     {u":SALDOFINAL"_s, s.SALDOFINAL}});
        // The row is read back so that the audit holds the values exactly as stored, the fixed '1'
        // and 0 columns included.
        QSqlQuery is = local.query(u"fechamentocaixa"_s, u"select * from fechamentocaixa"_s);
        const QJsonObject after = is.next() ? AuditTrail::fromRecord(is.record()) : QJsonObject();
        AuditEntry entry;
        entry.action = audit::ResumoDoDia;
        entry.table = u"fechamentocaixa"_s;
        // The key is the summary date in ISO form.
        entry.key = s.DATAFECHA.toString(Qt::ISODate);
        std::tie(entry.before, entry.after) = AuditTrail::changed(before, after);
        // The entry is written on the same connection inside the transaction, so the row and its
        // audit stand or fall together.
        AuditTrail::record(local, actor, entry);
    });
}
