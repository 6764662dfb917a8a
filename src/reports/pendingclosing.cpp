/*
 * Rebuilds and closes a cash session left open from an earlier day. The caller finds the shift in
 * force and its pending session. buildReport then reads that day's caixa lines, keeps and reshapes
 * the ones that count, stores them in the caixalojatmp work table and prints them on the shared
 * ReportPrinter, while add and PendingTotals::put sum them per kind of money. The totals block
 * follows, then the sections enabled in the admin settings, each starting where the previous one
 * ended. closeSession finally writes the totals into the session inside one transaction.
 */
#include "pendingclosing.h"

#include "cashclosing.h"
#include "cashcount.h"
#include "cashreportframe.h"

#include "base/brformat.h"
#include "base/clock.h"
#include "base/moneykinds.h"
#include "base/shift.h"
#include "base/tdm.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// The session the main window found: opened up to yesterday, still open, of the shift in force.
const QString PendingClosing::SqlSession =
    u"SELECT * FROM abrefechacaixa WHERE (DataAbertura<=:Mdata) and ((Datafechamento is null) and "
    "(turno =:Mturno)) order by Controle"_s;
// readCash binds DataI and Dataf to the same day, so this reads one day of the given shift,
// leaving cancelled notes out.
const QString PendingClosing::SqlCash =
    u"SELECT * FROM caixa WHERE ((DATA >=:DataI) AND (DATA <=:Dataf)) and (NfCancelada=\"N\") and "
    "(turno =:Mturno) order by Hora, Controle"_s;
// The column order must match the value lists built in storeWorkRows, which put valorpgsaida into
// valor, valorsaida and valorpgsaida alike.
const QString PendingClosing::SqlInsertWork =
    u"insert into caixalojatmp (codigonota, CodigoCliente, codigofilial, filial, Descricao, Data, especie, Condicao, "
    "es, Hora, Turno, Credito, Debito, valor, valorsaida, valorpgsaida, troco) values "_s;
// discounts binds both dates to the same day, so the pair of tests selects that one day.
const QString PendingClosing::SqlDiscounts =
    u"Select Data,Codigonota,Desconto,turno From Saida\nWhere (data =:Datai) and (data =:DataF) and "
    "(Turno =:Mturno)\nOrder By Data"_s;
// The item's own discount; items in sale order.
const QString PendingClosing::SqlProdutosVendidos =
    u"SELECT Itenssaida.CodigoFuncionario, Itenssaida.Codigonota, Itenssaida.Codigoproduto, Itenssaida.Produto, "
    "Itenssaida.Qt, Itenssaida.Preco, Itenssaida.desconto FROM ItensSaida INNER JOIN saida on "
    "Itenssaida.codigonota = Saida.codigonota WHERE ((saida.NfCancelada=\"N\") and (Itenssaida.turno =:Mturno)) and "
    "(Itenssaida.Data = :data) order by Itenssaida.Data, Itenssaida.Contador"_s;
// An item without a parcel description is no exchange: it counts for its seller.
const QString PendingClosing::SqlVendasVendedor =
    u"SELECT Itenssaida.Codigofuncionario, Funcionario.nomefuncionario, Sum(Preco*Qt) as Total  From Itenssaida  "
    "INNER JOIN Funcionario on Itenssaida.codigofuncionario = funcionario.codigofuncionario  Where "
    "(Itenssaida.turno =:Mturno) and (Itenssaida.data =:Datai) and (Itenssaida.NfCancelada=\"N\") and "
    "(ifnull(Itenssaida.descparcela,'') <> \"TROCA\") %1 group by Itenssaida.CodigoFuncionario, "
    "Funcionario.nomefuncionario  Order By min(Itenssaida.codigoNota)"_s;
// Goods entered on the day and shift, with cancelled notes left out.
const QString PendingClosing::SqlEntradaProdutos =
    u"SELECT usuario, Codigonota, Codigoproduto, Produto, Qt, Preco FROM ItensNota WHERE "
    "(Itensnota.NfCancelada=\"N\") and (turno =:Mturno) and Data =:data Order By CodigoNota, Controle"_s;
// Has no binds: minimumLines runs it with neither day nor shift, listing products below their
// minimum or with no quantity.
const QString PendingClosing::SqlMinimo =
    u"select codigogrupo,descricaogrupo,controle,codigoproduto,descricao, quantidade,Estminimo,QtMinima from produto  "
    "Where ((QtMinima > quantidade) or (quantidade is null)) and (descricao <> \"\")Order by Descricao"_s;
namespace {

constexpr int kBold = TextStyle::Bold;
constexpr int kTitle = TextStyle::Bold | TextStyle::Expanded;
// Length of every full-width rule; it is also passed to the header and to the section heads.
constexpr int kRuleLength = 64;
const QString kMoney = u"###,##0.00"_s;
const QString kDashes = u"----------"_s;

using cashreport::AmountLine;

// The totals block over its rule: what came in and what went out.
QList<AmountLine> movementTotals(const PendingTotals& t)
{
    // Entry numbers are placed relative to L by printBlock, and totalsBlock prints its rule at L +
    // 19, between this block's 18 and the balances' 20. The sum under the entries is entradas less
    // troco. The sum under the exits adds descontos and devolucao to pagamentos, because add keeps
    // returns out of pagamentos.
    const int b = kBold;
    return {
        {1, u"ENTRADA DE DINHEIRO............R$"_s, t.dinheiro.value(), b, b},
        {2, u"ENTRADA DO CREDIARIO DINHEIRO .R$"_s, t.crediarioDinheiro, b, b},
        {3, u"ENTRADA DE CARTAO DE DEBITO....R$"_s, t.cartaoDebito, b, b},
        {4, u"ENTRADA DE CARTAO DE.CREDITO...R$"_s, t.cartaoCredito, b, b},
        {5, u"ENTRADA DE CREDIARIO.......... R$"_s, t.crediario, b, b},
        {6, u"ENTRADA DE CHEQUE..............R$"_s, t.cheque.value(), b, b},
        {7, kDashes, {}, b, 0, 54},
        {8, {}, t.entradas.value() - t.troco, b, b},
        {10, u"SAIDA PAGTO. P/BANCO ..........R$"_s, t.banco, b, b},
        {11, u"SAIDA DEVOLUÇÃO DE PRODUTO.....R$"_s, t.devolucao, b, b},
        {12, u"SAIDA DE DINHEIRO..............R$"_s, t.saidaDinheiro, b, b},
        {13, u"SAIDA DE CARTÃO................R$"_s, t.saidaCartao, b, b},
        {14, u"SAIDA DE CHEQUES...............R$"_s, t.saidaCheques, b, b},
        {15, u"SAIDA SANGRIA..................R$"_s, t.sangria, b, b},
        {16, u"SAIDA DESCONTOS................R$"_s, t.descontos, b, b},
        {17, kDashes, {}, b, 0, 54},
        {18, {}, t.pagamentos + t.descontos + t.devolucao, b, b},
    };
}

// The totals block under its rule: the balances.
QList<AmountLine> balances(const PendingTotals& t)
{
    // The day's balance takes pagamentos and troco from entradas. The cash balance takes sangria
    // and devolucao from the cash total.
    const int b = kBold;
    return {
        {20, u"TOTAL COM O TROCO    R$"_s, t.troco + t.entryLines(), b, b},
        {21, u"TROCO                R$"_s, t.troco, b, b},
        {22, u"TOTAL SEM O TROCO    R$"_s, t.entryLines(), b, b},
        {23, u"TOTAL DE DESCONTOS   R$"_s, t.descontos, b, b},
        {24, u"TOTAL DE PAGAMENTOS  R$"_s, t.pagamentos, b, b},
        {25, u"SALDO DO DIA         R$"_s, t.entradas.value() - t.pagamentos - t.troco, b, b},
        {26, u"TOTAL DE DEVOLUÇÃO   R$"_s, t.devolucao, b, b},
        {27, u"SALDO EM DINHEIRO    R$"_s, t.dinheiro.value() - t.sangria - t.devolucao, b, b},
    };
}

} // namespace

PendingClosing::PendingClosing(TDM& dm, ReportPrinter& printer)
    : m_dm(dm)
    , m_printer(printer)
{
}

int PendingClosing::shiftInForce()
{
    // The controle of the shift in force at the clock's current time.
    return Shifts(m_dm.MyConnection1()).inForceAt(m_dm.clock().time()).controle;
}

std::optional<PendingSession> PendingClosing::findSession(int turno)
{
    // Mdata is yesterday, so a session opened today is never pending. When several sessions match,
    // only the first by Controle is taken.
    QSqlQuery q = m_dm.MyConnection1().query(u"Abre"_s, SqlSession,
                                             {{u":Mdata"_s, m_dm.clock().today().addDays(-1)}, {u":Mturno"_s, turno}});
    if (!q.next())
        return std::nullopt;
    PendingSession s;
    s.Controle = q.value(u"Controle"_s).toInt();
    s.NumCaixa = q.value(u"NumCaixa"_s).toString();
    s.DataAbertura = q.value(u"DataAbertura"_s).toDate();
    s.HoraAbertura = q.value(u"HoraAbertura"_s).toTime();
    s.UsuarioCaixa = q.value(u"UsuarioCaixa"_s).toString();
    s.turno = q.value(u"turno"_s).toLongLong();
    s.maquina = q.value(u"maquina"_s).toString();
    s.troco = q.value(u"troco"_s).toDouble();
    s.DataFechamento = q.value(u"DataFechamento"_s).toDate();
    s.HoraFechamento = q.value(u"HoraFechamento"_s).toTime();
    return s;
}

std::optional<PendingWorkRow> PendingClosing::workRow(const PendingWorkRow& c)
{
    PendingWorkRow w = c;
    // The copy starts with every amount at zero. Each case below sets only the amounts it uses,
    // and a row matching none of them is dropped.
    w.Credito = w.Debito = w.valorpgsaida = w.troco = 0;
    const bool change = c.especie == u"AD.TROCO"_s;
    // An outgoing debit with no note number that is not change: the debit is paid out.
    if (c.Debito != 0 && !change && c.codigonota.trimmed().isEmpty() && c.es == u"S"_s) {
        w.Debito = w.valorpgsaida = c.Debito;
        return w;
    }
    // A change line (AD.TROCO) counts its troco as received. With troco 0 it matches no case and
    // is dropped.
    if (c.troco != 0 && change) {
        w.Credito = w.valorpgsaida = c.troco;
        return w;
    }
    // An incoming credit counts net of its change: Credito 50 with troco 10 gives Credito and
    // valorpgsaida of 40, with troco 10.
    if (c.Credito != 0 && !change && c.es == u"E"_s) {
        w.Credito = w.valorpgsaida = c.Credito - c.troco;
        w.troco = c.troco;
        return w;
    }
    return std::nullopt;
}

QStringList PendingClosing::labels(const PendingWorkRow& r)
{
    // Labels are cut to 12 characters, and detailLines prints each one at column 28.
    QStringList out = money::labels(money::Form::Pending, money::kindOf(r.especie), money::sideOf(r.es));
    for (QString& l : out)
        l = l.left(12);
    return out;
}

void PendingClosing::add(PendingTotals& t, const PendingWorkRow& r)
{
    const money::Kind kind = money::kindOf(r.especie);
    const money::Side side = money::sideOf(r.es);
    // What came in counts as received; what went out, as paid.
    const double v = side == money::In ? r.vReceb() : r.Debito;
    for (const money::Landing& l : money::landings(money::Form::Pending, kind, side))
        t.put(l.total, v);
    if (side == money::In)
        t.entradas.add(v);
    else if (side == money::Out && kind != money::Kind::Return)
        t.pagamentos += v;
}

void PendingTotals::put(money::Total total, double v)
{
    using T = money::Total;
    // Cash and Cheque are accumulators fed through add(). Every other total is a plain double
    // reached through the member-pointer table, and a total found in neither place adds nothing.
    switch (total) {
    case T::Cash:
        return dinheiro.add(v);
    case T::Cheque:
        return cheque.add(v);
    default:
        break;
    }
    // Built once. Each total appears in it at most once, so v lands in a single field.
    static const std::pair<T, double PendingTotals::*> fields[] = {
        {T::Change, &PendingTotals::troco},        {T::CrediarioCash, &PendingTotals::crediarioDinheiro},
        {T::Debit, &PendingTotals::cartaoDebito},  {T::Credit, &PendingTotals::cartaoCredito},
        {T::Crediario, &PendingTotals::crediario}, {T::Bank, &PendingTotals::banco},
        {T::Returns, &PendingTotals::devolucao},   {T::CashOut, &PendingTotals::saidaDinheiro},
        {T::CardOut, &PendingTotals::saidaCartao}, {T::ChequesOut, &PendingTotals::saidaCheques},
        {T::Withdrawals, &PendingTotals::sangria},
    };
    for (const auto& [t, field] : fields)
        if (t == total)
            this->*field += v;
}

void PendingClosing::emptyWorkTable()
{
    // Empties the work table outside any transaction; storeWorkRows empties it again inside its
    // own.
    m_dm.MyConnection1().exec(u"esvazia caixalojatmp"_s, u"delete from caixalojatmp"_s);
}

PendingClosingReport PendingClosing::buildReport(const PendingSession& session, int turno)
{
    PendingClosingReport out;
    // Every query below is limited to the session's opening day.
    const QDate day = session.DataAbertura;
    // caixa.Turno and saida.turno hold the shift as text.
    const QString shiftText = QString::number(turno);
    // Made again from the start when the connection is lost on the way (with its work table).
    m_dm.MyConnection1().withWorkTables(
        u"fechamento pendente"_s,
        [&] {
            // Reset so that a run repeated after a lost connection starts from empty rows and
            // totals.
            out = {};
            out.rows = workRows(readCash(day, shiftText));
            storeWorkRows(out.rows);
            cashreport::open(m_printer, {65, FontPitch::S20cpp, Accentuation::Transliterate});
            cashreport::head(m_printer, m_dm, day, kTitle, kRuleLength,
                             u"Cont. Hora  Descricao      Especie  T/P  V.Receb.  Troco  V.Pagto"_s);
            // The totals must be complete before totalsBlock reads them. descontos come from
            // saida, not caixa, so they are set here, after the detail lines.
            const int L = detailLines(out.rows, out.totals); // 6 plus the number of work rows
            out.totals.descontos = discounts(day, shiftText);
            // totalsBlock ends at L + 29, and the first enabled section starts there.
            sections(totalsBlock(L, out.totals), day, shiftText);
            out.report = cashreport::close(m_printer);
        },
        [&] { m_printer.Descartar(); });
    return out;
}

QList<PendingWorkRow> PendingClosing::readCash(const QDate& day, const QString& shift)
{
    QList<PendingWorkRow> cash;
    QSqlQuery q = m_dm.MyConnection1().query(u"Virtual"_s, SqlCash,
                                             {{u":DataI"_s, day}, {u":Dataf"_s, day}, {u":Mturno"_s, shift}});
    while (q.next()) {
        PendingWorkRow c;
        c.codigonota = q.value(u"CodigoNota"_s).toString();
        c.CodigoCliente = q.value(u"CodigoCliente"_s).toDouble();
        c.codigofilial = q.value(u"codigofilial"_s).toDouble();
        c.filial = q.value(u"filial"_s).toString();
        c.Descricao = q.value(u"Descricao"_s).toString();
        c.Data = q.value(u"Data"_s).toDate();
        c.especie = q.value(u"especie"_s).toString();
        c.Condicao = q.value(u"Condicao"_s).toString();
        c.es = q.value(u"es"_s).toString();
        c.Hora = q.value(u"Hora"_s).toString();
        c.Turno = q.value(u"Turno"_s).toString();
        c.Credito = q.value(u"Credito"_s).toDouble();
        c.Debito = q.value(u"Debito"_s).toDouble();
        c.troco = q.value(u"troco"_s).toDouble();
        cash.append(c);
    }
    return cash;
}

// The rows that qualify, in Hora order.
QList<PendingWorkRow> PendingClosing::workRows(const QList<PendingWorkRow>& cash)
{
    QList<PendingWorkRow> rows;
    for (int i = 0; i < cash.size(); ++i) {
        if (const auto w = workRow(cash.at(i)))
            rows.append(*w);
        // Progress counts every caixa row read, dropped ones included: the third of ten rows
        // reports (3, 10).
        if (m_progress)
            m_progress(i + 1, int(cash.size()));
    }
    // Hora is compared as text. The stable sort keeps the query's Controle order among rows with
    // the same Hora.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const PendingWorkRow& a, const PendingWorkRow& b) { return a.Hora < b.Hora; });
    return rows;
}

void PendingClosing::storeWorkRows(const QList<PendingWorkRow>& rows)
{
    DbConnection& db = m_dm.MyConnection1();
    QList<QVariantList> values;
    values.reserve(rows.size());
    // Note number and kind are cut to 10 and 45 characters for the work table, while out.rows
    // keeps them whole.
    for (const PendingWorkRow& w : rows)
        values.append({w.codigonota.left(10), w.CodigoCliente, w.codigofilial, w.filial, w.Descricao, w.Data,
                       w.especie.left(45), w.Condicao, w.es, w.Hora, w.Turno, w.Credito, w.Debito, w.valorpgsaida,
                       w.valorpgsaida, w.valorpgsaida, w.troco});
    // Emptying and refilling are run together in one transaction.
    db.transaction(u"caixalojatmp"_s, [&] {
        db.query(u"esvazia caixalojatmp"_s, u"delete from caixalojatmp"_s);
        db.insertRows(u"caixalojatmp"_s, SqlInsertWork, values);
    });
}

// The movement lines, adding the totals as they go; returns the line after the last.
int PendingClosing::detailLines(const QList<PendingWorkRow>& rows, PendingTotals& totals)
{
    int line = 6;
    const QString mask = u"##0.00"_s;
    for (const PendingWorkRow& w : rows) {
        // A row whose credit and debit are both zero still takes a line and still goes into the
        // totals. For example, Credito 10 with troco 10 becomes 0 and leaves a blank line.
        if (w.Credito != 0 || w.Debito != 0) {
            m_printer.ImpF(line, 1, w.codigonota.left(5), kBold);
            m_printer.ImpF(line, 7, w.Hora.left(5), kBold);
            m_printer.ImpF(line, 13, w.Descricao.left(14), kBold);
            for (const QString& label : labels(w))
                m_printer.ImpF(line, 28, label, kBold);
            m_printer.ImpF(line, 39, w.es, kBold);
            m_printer.ImpNumero(line, 41, w.vReceb(), mask, kBold);
            m_printer.ImpNumero(line, 48, w.troco, mask, kBold);
            m_printer.ImpNumero(line, 58, w.vPagto(), mask, kBold);
        }
        add(totals, w);
        ++line;
    }
    return line;
}

double PendingClosing::discounts(const QDate& day, const QString& shift)
{
    double sum = 0;
    QSqlQuery q = m_dm.MyConnection1().query(u"MyDesconto"_s, SqlDiscounts,
                                             {{u":Datai"_s, day}, {u":DataF"_s, day}, {u":Mturno"_s, shift}});
    while (q.next())
        if (const double d = q.value(u"Desconto"_s).toDouble(); d != 0)
            sum += d;
    return sum;
}

int PendingClosing::sections(int N, const QDate& day, const QString& shift)
{
    const AdminSettings& s = m_dm.settings();
    struct Section {
        // A reference into the admin settings; the section prints only when it holds "S".
        const QString& setting;
        QString title;
        QString heading;
        int (PendingClosing::*rows)(int, const QDate&, const QString&);
    };
    const Section list[] = {
        {s.RELATORIOPRODUTOSVENDIDOS, u"Relatorio Geral de Produtos Vendidos"_s,
         u"Func. Cont. Cod. Descricao          Qtd.   Unit.  Total   Desc."_s, &PendingClosing::soldLines},
        {s.RELATORIOVENDASVENDEDOR, u"Relatorio Totalizador de Vendas Por Vendedor"_s,
         u"Codigo Nome do Vendedor                                  Total"_s, &PendingClosing::sellerLines},
        {s.ENTRADAPRODUTOS, u"Relatorio Geral de Entrada Produtos"_s,
         u"Func. Cont. Cod. Descricao                  Qtd.   Unit.  Total"_s, &PendingClosing::receivedLines},
        {s.RELATORIOMINIMO, u"Relatorio de Produtos Dentro do Estoque Minimo"_s,
         u"Codigo Descrição do Produto                Est.Atual    Est.Min."_s, &PendingClosing::minimumLines},
    };
    // Sections go in this fixed order, each starting at the line the previous one returned.
    for (const Section& x : list)
        if (x.setting == u"S"_s)
            N = section(N, x.title, x.heading, [&](int row) { return (this->*x.rows)(row, day, shift); });
    return N;
}

int PendingClosing::soldLines(int row, const QDate& day, const QString& shift)
{
    QSqlQuery q = m_dm.MyConnection1().query(u"MyProdutosvendidos"_s, SqlProdutosVendidos,
                                             {{u":Mturno"_s, shift}, {u":data"_s, day}});
    double total = 0, discount = 0;
    while (q.next()) {
        const double qt = q.value(u"Qt"_s).toDouble();
        const double price = q.value(u"Preco"_s).toDouble();
        const double desc = q.value(u"desconto"_s).toDouble();
        m_printer.ImpNumero(row, 1, q.value(u"CodigoFuncionario"_s).toDouble(), u"###"_s, kBold);
        m_printer.ImpF(row, 6, q.value(u"Codigonota"_s).toString().left(5), kBold);
        m_printer.ImpNumero(row, 12, q.value(u"Codigoproduto"_s).toDouble(), u"####"_s, kBold);
        m_printer.ImpF(row, 17, q.value(u"Produto"_s).toString().left(17), kBold);
        m_printer.ImpNumero(row, 36, qt, u"0.00"_s, kBold);
        m_printer.ImpNumero(row, 42, price, u"##0.00"_s, kBold);
        // The line value is quantity times unit price, before the item's own discount, which is
        // summed apart.
        m_printer.ImpNumero(row, 50, qt * price, u"##0.00"_s, kBold);
        m_printer.ImpNumero(row, 58, desc, u"##0.00"_s, kBold);
        total += qt * price;
        discount += desc;
        ++row;
    }
    // The rule goes on the row after the last item, and the value and discount totals go on the
    // row below it. The returned row is the rule's row, and section leaves room for the totals.
    m_printer.ImpF(row, 46, u"-------------------"_s, kBold);
    m_printer.ImpNumero(row + 1, 46, total, kMoney, kBold);
    m_printer.ImpNumero(row + 1, 57, discount, u",##0.00"_s, kBold);
    return row;
}

int PendingClosing::sellerLines(int row, const QDate& day, const QString& shift)
{
    const QString sql =
        SqlVendasVendedor.arg(m_dm.settings().IMPRIMIR == u"N"_s ? u" and (nfce is null) "_s : QString());
    QSqlQuery q = m_dm.MyConnection1().query(u"MyVendedor"_s, sql, {{u":Mturno"_s, shift}, {u":Datai"_s, day}});
    double total = 0;
    while (q.next()) {
        const double v = q.value(u"Total"_s).toDouble();
        m_printer.ImpNumero(row, 1, q.value(u"Codigofuncionario"_s).toDouble(), u"####"_s, kBold);
        m_printer.ImpF(row, 8, q.value(u"nomefuncionario"_s).toString().left(37), kBold);
        m_printer.ImpNumero(row, 54, v, kMoney, kBold);
        total += v;
        ++row;
    }
    // Seller totals end with a rule and their sum, laid out as in soldLines.
    m_printer.ImpF(row, 54, u"----------"_s, kBold);
    m_printer.ImpNumero(row + 1, 54, total, kMoney, kBold);
    return row;
}

int PendingClosing::receivedLines(int row, const QDate& day, const QString& shift)
{
    QSqlQuery q =
        m_dm.MyConnection1().query(u"MyEntrada"_s, SqlEntradaProdutos, {{u":Mturno"_s, shift}, {u":data"_s, day}});
    double total = 0;
    while (q.next()) {
        const double qt = q.value(u"Qt"_s).toDouble();
        const double price = q.value(u"Preco"_s).toDouble();
        m_printer.ImpF(row, 1, q.value(u"usuario"_s).toString().left(3), kBold);
        m_printer.ImpF(row, 6, q.value(u"Codigonota"_s).toString().left(5), kBold);
        m_printer.ImpNumero(row, 12, q.value(u"Codigoproduto"_s).toDouble(), u"####"_s, kBold);
        m_printer.ImpF(row, 17, q.value(u"Produto"_s).toString().left(26), kBold);
        m_printer.ImpNumero(row, 45, qt, u"0.00"_s, kBold);
        m_printer.ImpNumero(row, 50, price, u"##0.00"_s, kBold);
        // The line value is quantity times price; entries have no discount column.
        m_printer.ImpNumero(row, 58, qt * price, u"##0.00"_s, kBold);
        total += qt * price;
        ++row;
    }
    m_printer.ImpF(row, 54, u"----------"_s, kBold);
    m_printer.ImpNumero(row + 1, 54, total, kMoney, kBold);
    return row;
}

// Day and shift are not used: the minimum-stock list covers all products.
int PendingClosing::minimumLines(int row, const QDate&, const QString&)
{
    QSqlQuery q = m_dm.MyConnection1().query(u"MyMinimo"_s, SqlMinimo);
    while (q.next()) {
        m_printer.ImpNumero(row, 1, q.value(u"codigoproduto"_s).toDouble(), u"####"_s, kBold);
        m_printer.ImpF(row, 8, q.value(u"descricao"_s).toString().left(37), kBold);
        m_printer.ImpNumero(row, 45, q.value(u"quantidade"_s).toDouble(), u"#,##0.00"_s, kBold);
        m_printer.ImpNumero(row, 56, q.value(u"QtMinima"_s).toDouble(), u"#,##0.00"_s, kBold);
        ++row;
    }
    return row;
}

int PendingClosing::totalsBlock(int L, const PendingTotals& t)
{
    using cashreport::printBlock;
    // Both blocks are placed from the same L, and their entry numbers keep them apart.
    printBlock(m_printer, L, movementTotals(t), 54, kMoney);
    m_printer.Imp(L + 19, 1, QString(kRuleLength, u'-'));
    printBlock(m_printer, L, balances(t), 54, kMoney);
    // A blank at L + 29 closes the block, and the sections start there.
    m_printer.Imp(L + 29, 1, u" "_s);
    return L + 29;
}

int PendingClosing::section(int N, const QString& title, const QString& heading, const std::function<int(int)>& rows)
{
    // R is the row where rows() stopped, which holds the rule when the section prints one. R + 3
    // leaves the totals on R + 1 and a gap after them. For example, with R = 40 the blank line and
    // the page length both fall at 43, and the next section starts there.
    const int R = rows(cashreport::sectionHead(m_printer, N, title, heading, kRuleLength));
    m_printer.Imp(R + 3, 1, u" "_s);
    m_printer.TamanhoQteLinhas = R + 3;
    return R + 3;
}

bool PendingClosing::closeSession(const PendingSession& session, const PendingTotals& t, const CashCountRecord* count)
{
    DbConnection& db = m_dm.MyConnection1();
    const QDateTime now = m_dm.clock().now();
    bool closed = false;
    // Closed on its opening day, its cash receipts of crediário as the store credit.
    db.transaction(u"fechamento pendente"_s, [&] {
        // The session is closed with its opening date as the closing date, the current time, and
        // the logged user cut to 50 characters. The cash, cheque, card and crediário cash totals
        // go in as the report summed them.
        CashClosing::SessionClose c{session.Controle,
                                    session.DataAbertura,
                                    now.time(),
                                    m_dm.LoggedUser().left(50),
                                    t.dinheiro.value(),
                                    t.cheque.value(),
                                    t.cartaoCredito,
                                    t.cartaoDebito,
                                    t.crediarioDinheiro,
                                    m_dm.auditActor(),
                                    audit::FechamentoPendente,
                                    {}};
        // closed takes updateSession's answer, and stays false if the lambda never reaches this
        // call.
        closed = CashClosing::updateSession(db, u"Abre"_s, c, count);
    });
    return closed;
}

QString PendingClosing::alreadyClosedMessage()
{
    return CashClosing::alreadyClosedMessage();
}

QString PendingClosing::doneText(const PendingSession& session, const QTime& at)
{
    // For example, a session closed at 14:05 gives "Caixa de", then its opening date, then
    // "fechado às 14:05".
    return u"Caixa de %1 fechado às %2"_s.arg(br::date(session.DataAbertura), at.toString(u"HH:mm"_s));
}
