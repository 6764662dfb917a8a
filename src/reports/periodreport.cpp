#include "periodreport.h"

#include "base/brformat.h"
#include "base/clock.h"
#include "base/moneykinds.h"
#include "base/tdm.h"
#include "control/audittrail.h"
#include "output/reportprinter.h"

#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

const QString kMoney = u"###,##0.00"_s;

// "C" for an amount of zero or more, "D" below zero. Judged on the cents shown, so that a
// float residue never prints as "0,00 D".
QString creditOrDebit(double value)
{
    return std::round(value * 100.0) >= 0 ? u"C"_s : u"D"_s;
}

bool isBlankDate(const QString& text)
{
    for (QChar c : text)
        if (c != u' ' && c != u'/' && c != u'_')
            return false;
    return true;
}

// Cash counts in the cash totals and the group subtotals, except crediário receipts paid in
// cash, which have a line of their own in the closing block.
bool isCash(const PeriodRow& r)
{
    return money::isKind(r.condicao, {money::Kind::Cash, money::Kind::CashTitle}) &&
           r.especie != u"Recebimento Crediario Dinheiro"_s;
}

// Places the pages: headers, counter and the page rule.
class PeriodLayout {
public:
    PeriodLayout(ReportPrinter& rd, const PeriodData& data, const QString& store, const QDate& today)
        : m_rd(rd)
        , m_data(data)
        , m_store(store)
        , m_today(today)
    {
    }

    // One row of the listing; `closesGroup` when the next row has another `es` (or none follows).
    void row(const PeriodRow& r, bool closesGroup)
    {
        if (m_line == 0) {
            header(true);
            m_line = PeriodReport::kFirstRowLine;
        }
        if (isCash(r))
            m_subtotal += r.credito - r.debito;

        m_rd.Imp(m_line, 1, br::date(r.data) + u' ' + r.condicao);
        m_rd.Imp(m_line, 35, r.descricao);
        m_rd.ImpNumero(m_line, 59, r.credito, kMoney, 0);
        m_rd.ImpNumero(m_line, 82, r.debito, kMoney, 0);
        if (!r.codigoNota.isEmpty())
            m_rd.Imp(m_line, 93, r.codigoNota);

        if (closesGroup) {
            int at = m_line + 1;
            // The two closing lines stay together on a page: past its end they start the next.
            if (at + 1 > PeriodReport::kPageLines) {
                newPage(true);
                at = PeriodReport::kFirstRowLine;
            }
            m_rd.Imp(at, 59, u"-----------"_s);
            m_rd.Imp(at + 1, 35, u"SUB-TOTAL:"_s);
            m_rd.ImpNumero(at + 1, 59, std::fabs(m_subtotal), kMoney, 0);
            m_rd.Imp(at + 1, 69, creditOrDebit(m_subtotal));
            m_subtotal = 0;
            m_line = at + 3;
        } else {
            m_line += 1;
        }
        if (m_line > PeriodReport::kPageLines) {
            m_rd.NovaPagina();
            m_line = 0;
        }
        m_anyRow = true;
    }

    // The totals after the last row; they read the data's totals, complete by now.
    void finish()
    {
        if (!m_anyRow) {
            header(true);
            m_line = PeriodReport::kFirstRowLine;
        }
        totals(m_line);
    }

private:
    static QString rule(int width) { return QString(width, u'='); }

    void header(bool listing)
    {
        m_rd.Imp(1, 1, rule(PeriodReport::kColumns));
        m_rd.Imp(2, 2, m_store);
        m_rd.Imp(2, 81, u"Página: "_s + br::formatFloat(u"000000"_s, m_counter));
        m_rd.Imp(3, 2,
                 u"Relatorio de Caixa - Periodo: "_s + br::date(m_data.period.start) + u" a "_s +
                     br::date(m_data.period.end));
        m_rd.Imp(3, 76, u"Emissao: "_s + br::date(m_today));
        m_rd.Imp(4, 1, rule(PeriodReport::kColumns));
        m_rd.Imp(6, 1, rule(PeriodReport::kColumns));
        if (listing) {
            m_rd.Imp(
                7, 1,
                u"DATA       GRUPO                  DESCRICAO                   CREDITO                 DEBITO     "_s);
            m_rd.Imp(8, 1, rule(PeriodReport::kColumns));
        } else {
            m_rd.Imp(7, 1,
                     u"DATA        TIPO                       DESCRICAO                                    VALOR"_s);
            m_rd.Imp(8, 1, rule(92));
        }
        // Every page carries its own number, continuation pages of the totals included.
        ++m_counter;
    }

    void newPage(bool listing)
    {
        m_rd.NovaPagina();
        header(listing);
    }

    void amountLine(int line, const QString& label, double value, const QString& letter)
    {
        m_rd.Imp(line, 59, label);
        m_rd.ImpNumero(line, 82, value, kMoney, 0);
        if (!letter.isEmpty())
            m_rd.Imp(line, 92, letter);
    }

    void totals(int line)
    {
        const PeriodData& d = m_data;
        int L = line;
        if (L + 6 > PeriodReport::kPageLines || L == 0) {
            if (L != 0)
                m_rd.NovaPagina();
            header(false);
            L = PeriodReport::kFirstRowLine;
        }
        amountLine(L, u"TOTAL ENTRADAS......:"_s, d.cashEntries, u"C"_s);
        amountLine(L + 1, u"TOTAL SAIDAS........:"_s, d.cashExits, u"D"_s);
        amountLine(L + 2, u"TOTAL DIA...........:"_s, d.cashEntries - d.cashExits, u"C"_s);
        int G = L + 3;
        if (d.withPreviousBalance) {
            amountLine(L + 3, u"SALDO CAIXA ANTERIOR:"_s, d.previousBalance, creditOrDebit(d.previousBalance));
            G = L + 4;
        }
        m_rd.Imp(G, 82, u"-----------"_s);
        amountLine(G + 1, u"SALDO EM CAIXA......:"_s, d.runningBalance(), creditOrDebit(d.runningBalance()));

        // The closing block is read as one: when it does not fit, it goes whole to a new page.
        if (G + 22 > PeriodReport::kPageLines) {
            newPage(false);
            G = PeriodReport::kFirstRowLine - 3;
        }
        m_rd.Imp(G + 3, 1, rule(PeriodReport::kColumns));
        m_rd.Imp(G + 4, 59, u"FECHAMENTOS.........."_s);
        amountLine(G + 6, u"TOTAL C.CREDITO.....:"_s, d.creditCard, u"C"_s);
        amountLine(G + 7, u"TOTAL C.DEBITO......:"_s, d.debitCard, u"C"_s);
        amountLine(G + 8, u"TOTAL CHEQUE........:"_s, d.cheque, u"C"_s);
        amountLine(G + 9, u"TOTAL CREDIARIO.....:"_s, d.crediario, u"C"_s);
        amountLine(G + 10, u"TOTAL DE DINHEIRO...:"_s, d.cashEntries, u"C"_s);
        amountLine(G + 11, u"SALDO ANTERIOR.....:"_s, d.previousBalance, u"C"_s);
        amountLine(G + 12, u"TOTAL DA TROCA.....:"_s, d.exchangeDifference, u"C"_s);
        amountLine(G + 13, u"RECEB.DINHEIRO.....:"_s, d.receiptCash, u"C"_s);
        amountLine(G + 14, u"RECEB.C.CREDITO....:"_s, d.receiptCreditCard, u"C"_s);
        amountLine(G + 15, u"RECEB.C.DEBITO.....:"_s, d.receiptDebitCard, u"C"_s);
        amountLine(G + 16, u"RECEB.C.CHEQUE.....:"_s, d.receiptCheque, u"C"_s);
        amountLine(G + 18, u"DESPESAS DO CAIXA...:"_s, d.cashExits, u"D"_s);
        m_rd.Imp(G + 19, 82, u"-----------"_s);
        amountLine(G + 21, u"TOTAL DO DIA........:"_s, d.grandTotal(), QString());
        m_rd.Imp(G + 22, 1, rule(PeriodReport::kColumns));
    }

    ReportPrinter& m_rd;
    const PeriodData& m_data;
    QString m_store;
    QDate m_today;
    int m_counter = 1;
    int m_line = 0; // next free line of the listing, 0 after a page change
    double m_subtotal = 0;
    bool m_anyRow = false;
};

} // namespace

// Ties of the printed order are broken by the row number, so a report reprints alike. A period
// that holds more rows than one read takes is sorted once into a table of this connection and
// read from there in pieces: a period of any length is never held whole in memory.
const QString PeriodReport::SqlPeriodCount = u"select count(*) from caixa where data>=:mdatai and data<=:mdataf"_s;
const QString PeriodReport::SqlPeriodRows =
    u"select Data, Condicao, especie, Descricao, Credito, Debito, CodigoNota, es from caixa\n"
    "where data>=:mdatai and data<=:mdataf\norder by es, condicao, descricao, Controle"_s;
const QString PeriodReport::SqlDropOrdered = u"drop temporary table if exists caixa_periodo_ordem"_s;
const QString PeriodReport::SqlOrderRows =
    u"create temporary table caixa_periodo_ordem (ordem int not null auto_increment primary key)\n"_s + SqlPeriodRows;
const QString PeriodReport::SqlOrderedRows =
    u"select Data, Condicao, especie, Descricao, Credito, Debito, CodigoNota, es from caixa_periodo_ordem\n"
    "where ordem > :ordem order by ordem limit %1"_s;
const QString PeriodReport::SqlPreviousBalance =
    u"select coalesce(sum(coalesce(Credito, 0) - coalesce(Debito, 0)), 0) from caixa\nwhere data<:mdatai"_s;
const QString PeriodReport::SqlFirstBalanceRow = u"select id from saldoinicial order by id limit 1 for update"_s;
const QString PeriodReport::SqlBalanceRow = u"select * from saldoinicial where id = :id"_s;
const QString PeriodReport::SqlUpdateBalance =
    u"update saldoinicial set data = :data, saldoinicial = 20, saldofinal = :saldofinal where id = :id"_s;
const QString PeriodReport::SqlInsertBalance =
    u"insert into saldoinicial (data, saldoinicial, saldofinal) values (:data, 20, :saldofinal)"_s;

double PeriodData::grandTotal() const
{
    return creditCard + debitCard + crediario + cheque + exchangeDifference + receiptCash + receiptCreditCard +
           receiptDebitCard + receiptCheque + previousBalance + cashEntries - cashExits;
}

PeriodReport::PeriodReport(TDM& dm)
    : m_dm(dm)
{
}

std::variant<Period, PeriodRefusal> PeriodReport::readPeriod(const QString& startText, const QString& endText)
{
    if (isBlankDate(startText) || isBlankDate(endText))
        return PeriodRefusal{emptyMessage(), PeriodRefusal::Field::Start};
    const auto start = br::parseDate(startText);
    if (!start)
        return PeriodRefusal{u"Data inicial inválida !"_s, PeriodRefusal::Field::Start};
    const auto end = br::parseDate(endText);
    if (!end)
        return PeriodRefusal{u"Data final inválida !"_s, PeriodRefusal::Field::End};
    return checkPeriod(*start, *end);
}

std::variant<Period, PeriodRefusal> PeriodReport::checkPeriod(const QDate& start, const QDate& end)
{
    if (!start.isValid())
        return PeriodRefusal{u"Data inicial inválida !"_s, PeriodRefusal::Field::Start};
    if (!end.isValid())
        return PeriodRefusal{u"Data final inválida !"_s, PeriodRefusal::Field::End};
    if (start > end)
        return PeriodRefusal{u"A data inicial é maior que a data final !"_s, PeriodRefusal::Field::Start};
    return Period{start, end};
}

void PeriodReport::configure(ReportPrinter& RD1)
{
    RD1.TamanhoQteLinhas = kPageLines;
    RD1.TamanhoQteColunas = kColumns;
    RD1.FonteTamanhoPadrao = FontPitch::S12cpp;
    RD1.Acentuacao = Accentuation::Transliterate;
    RD1.OpcoesPreview.Preview = true;
    RD1.OpcoesPreview.caption = u"Visualizar Relatório"_s;
    RD1.OpcoesPreview.zoom = 97;
    RD1.PortaComunicacao = u"LPT1"_s;
    RD1.OnBeforeNewPage = nullptr;
}

void PeriodData::add(const PeriodRow& r)
{
    // Texts are compared exactly, letter case included: "dinheiro" counts nowhere.
    if (isCash(r)) {
        cashEntries += r.credito;
        cashExits += r.debito;
    } else if (money::isKind(r.condicao, {money::Kind::CreditAccented, money::Kind::CreditTitle})) {
        if (r.especie != u"Recebimento Crediario Cartao Credito"_s)
            creditCard += r.credito;
    } else if (money::isKind(r.condicao, {money::Kind::DebitAccented, money::Kind::DebitTitle})) {
        if (r.especie != u"Recebimento Crediario Cartao Debito"_s)
            debitCard += r.credito;
    } else if (money::isKind(r.condicao, {money::Kind::Crediario, money::Kind::CrediarioUpper})) {
        crediario += r.credito;
    } else if (money::isKind(r.condicao, {money::Kind::Cheque})) {
        if (r.especie != u"Recebimento Crediario Cheque"_s)
            cheque += r.credito;
    }

    // Kind totals, whatever the condition.
    if (r.especie == u"Diferença na Troca"_s)
        exchangeDifference += r.credito;
    else if (r.especie == u"Recebimento Crediario Dinheiro"_s)
        receiptCash += r.credito;
    else if (r.especie == u"Recebimento Crediario Cartao Credito"_s)
        receiptCreditCard += r.credito;
    else if (r.especie == u"Recebimento Crediario Cartao Debito"_s)
        receiptDebitCard += r.credito;
    else if (r.especie == u"Recebimento Crediario Cheque"_s)
        receiptCheque += r.credito;
}

double PeriodReport::readRows(const Period& period, bool withBalance, const std::function<void(PeriodRow&&)>& each)
{
    DbConnection& db = m_dm.reportsConnection();
    // Hands over the rows of one read; returns how many there were.
    const auto hand = [&](QSqlQuery& q) {
        int count = 0;
        while (q.next()) {
            PeriodRow r;
            r.data = q.value(0).toDate();
            r.condicao = q.value(1).toString();
            r.especie = q.value(2).toString();
            r.descricao = q.value(3).toString();
            r.credito = q.value(4).toDouble();
            r.debito = q.value(5).toDouble();
            r.codigoNota = q.value(6).toString();
            r.es = q.value(7).toString();
            ++count;
            each(std::move(r));
        }
        return count;
    };
    const Binds range = {{u":mdatai"_s, period.start}, {u":mdataf"_s, period.end}};
    const Binds before = {{u":mdatai"_s, period.start}};
    double balance = 0;
    // A period that fits one read is read with its balance before in one moment; its rows are
    // handed over once the moment is read (the client holds them already).
    std::optional<QSqlQuery> rows;
    db.moment(u"caixa do período"_s, [&] {
        rows.reset();
        balance = 0;
        if (db.scalar(u"caixa do período"_s, SqlPeriodCount, range).toLongLong() > m_rowsPerRead)
            return;
        rows = db.query(u"caixa do período"_s, SqlPeriodRows, range);
        if (withBalance)
            balance = db.scalar(u"saldo anterior"_s, SqlPreviousBalance, before).toDouble();
    });
    if (rows) {
        hand(*rows);
        return balance;
    }
    // A longer one is put in order on the server by one statement that reads the rows as last
    // committed without locking them, its balance before read right after it.
    db.transaction(
        u"caixa do período (ordem)"_s,
        [&] {
            db.query(u"caixa do período (ordem)"_s, SqlDropOrdered);
            db.query(u"caixa do período (ordem)"_s, SqlOrderRows, range);
            if (withBalance)
                balance = db.scalar(u"saldo anterior"_s, SqlPreviousBalance, before).toDouble();
        },
        DbConnection::Isolation::ReadCommitted);
    const QString next = SqlOrderedRows.arg(m_rowsPerRead);
    for (qint64 done = 0;;) {
        QSqlQuery q = db.query(u"caixa do período"_s, next, {{u":ordem"_s, done}});
        const int count = hand(q);
        done += count;
        if (count < m_rowsPerRead)
            break;
    }
    db.query(u"caixa do período (ordem)"_s, SqlDropOrdered);
    return balance;
}

void PeriodReport::storeBalance(double grandTotal)
{
    DbConnection& db = m_dm.MyConnection1();
    const QDate today = m_dm.clock().today();
    const AuditActor actor = m_dm.auditActor();
    db.transaction(u"saldoinicial"_s, [&] {
        QVariant id = db.scalar(u"saldoinicial"_s, SqlFirstBalanceRow);
        QJsonObject before;
        if (id.isValid()) {
            QSqlQuery was = db.query(u"saldoinicial"_s, SqlBalanceRow, {{u":id"_s, id}});
            if (was.next())
                before = AuditTrail::fromRecord(was.record());
            db.query(u"saldoinicial"_s, SqlUpdateBalance,
                     {{u":data"_s, today}, {u":saldofinal"_s, grandTotal}, {u":id"_s, id}});
        } else {
            id = db.query(u"saldoinicial"_s, SqlInsertBalance, {{u":data"_s, today}, {u":saldofinal"_s, grandTotal}})
                     .lastInsertId();
        }
        QJsonObject after;
        QSqlQuery is = db.query(u"saldoinicial"_s, SqlBalanceRow, {{u":id"_s, id}});
        if (is.next())
            after = AuditTrail::fromRecord(is.record());
        AuditEntry entry;
        entry.action = audit::SaldoDoPeriodo;
        entry.table = u"saldoinicial"_s;
        entry.key = id.toString();
        std::tie(entry.before, entry.after) = AuditTrail::changed(before, after);
        AuditTrail::record(db, actor, entry);
    });
}

TextReport PeriodReport::print(ReportPrinter& RD1, const Period& period, bool withPreviousBalance)
{
    // The rows are placed as they are read, so the pages of a long period are built (and, on a
    // printer that hands pages on, written) without holding every row.
    PeriodData totals;
    totals.period = period;
    totals.withPreviousBalance = withPreviousBalance;
    RD1.Abrir();
    try {
        PeriodLayout layout(RD1, totals, m_dm.storeName(), m_dm.clock().today());
        std::optional<PeriodRow> pending;
        const double before = readRows(period, withPreviousBalance, [&](PeriodRow&& r) {
            totals.add(r);
            if (pending)
                layout.row(*pending, pending->es != r.es);
            pending = std::move(r);
        });
        if (pending)
            layout.row(*pending, true);
        if (withPreviousBalance)
            totals.previousBalance = before;
        storeBalance(totals.grandTotal());
        layout.finish();
    } catch (...) {
        // Nothing of a failed print is shown; the printer is ready for the next one.
        RD1.Descartar();
        throw;
    }
    TextReport page = RD1.report();
    RD1.Fechar();
    return page;
}
