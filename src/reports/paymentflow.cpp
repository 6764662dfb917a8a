/*
 * Sums the caixa cash book over a date range, for one kind of payment or for all, per day or per
 * description, and prints the result as a 58-column roll. search builds the statement, runs it and
 * rewrites the resumo work table with the lines found. print then reads resumo back and lays the
 * lines out under a header, taking the total from the FlowResult. search must therefore run before
 * print.
 */
#include "paymentflow.h"

#include "base/brformat.h"
#include "base/clock.h"
#include "base/tdm.h"
#include "output/reportprinter.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// resumo keeps kinds of up to 35 characters; longer ones are cut there, never in the grid.
constexpr int kResumoEspecie = 35;

// One line as print reads it back from resumo, so especie is already cut to kResumoEspecie
// characters.
struct PrintedRow {
    QDate data;
    QString descricao;
    QString especie;
    double valor = 0;
};

} // namespace

// print reads these columns by position, 0 to 3, so the select list must keep date, description,
// kind and amount in this order.
const QString PaymentFlow::SqlResumoRows = u"select Datai, Descricao, especie, Valor from resumo order by Controle"_s;

PaymentFlow::PaymentFlow(TDM& dm)
    : m_dm(dm)
{
}

FlowGrouping PaymentFlow::groupingFor(const QString& tipo)
{
    // The comparison is exact: "sangria" or "CARTAO" give ByDay, and only an empty kind or
    // "SANGRIA" gives ByDescription.
    return tipo.isEmpty() || tipo == u"SANGRIA"_s ? FlowGrouping::ByDescription : FlowGrouping::ByDay;
}

QString PaymentFlow::statement(const QString& tipo, FlowGrouping grouping)
{
    // Columns that are not grouped take one value of their group: the earliest date, the
    // first description or kind in the collation's order.
    QString sql =
        grouping == FlowGrouping::ByDay
            ? u"select data, min(descricao) as descricao, min(especie) as especie, sum(valor) as total from caixa\n"_s
            : u"select min(data) as data, descricao, min(especie) as especie, sum(valor) as total from caixa\n"_s;
    // The kind filter is added under the same test that search uses to bind :Mtipo, so the
    // placeholder and its bind come and go together.
    sql += tipo.isEmpty() ? u"where ((data>=:dti) and (data<=:dtf))\n"_s
                          : u"where ((data>=:dti) and (data<=:dtf)) and (especie=:Mtipo)\n"_s;
    sql += grouping == FlowGrouping::ByDay ? u"group by data\n"_s : u"group by descricao\n"_s;
    sql += u"order by data, descricao"_s;
    return sql;
}

FlowResult PaymentFlow::search(const QDate& dti, const QDate& dtf, const QString& tipo, FlowGrouping grouping)
{
    DbConnection& db = m_dm.reportsConnection();
    Binds binds = {{u":dti"_s, dti}, {u":dtf"_s, dtf}};
    if (!tipo.isEmpty())
        binds.append({u":Mtipo"_s, tipo});
    const QString sql = statement(tipo, grouping);

    FlowResult r;
    // The inner search clears r.rows and r.sum before reading, so running this lambda again does
    // not add its lines twice.
    db.withWorkTables(u"fluxo de pagamento"_s, [&] { search(db, sql, binds, r); });
    r.start = dti;
    r.end = dtf;
    r.tipo = tipo;
    r.grouping = grouping;
    return r;
}

void PaymentFlow::search(DbConnection& db, const QString& sql, const Binds& binds, FlowResult& r)
{
    // Read in one moment, without locking the sales; resumo gets the lines read.
    db.moment(u"fluxo de pagamento"_s, [&] {
        r.rows.clear();
        r.sum = 0;
        // resumo is emptied inside the same moment, so it ends up holding only this search's
        // lines.
        db.query(u"esvazia resumo"_s, u"delete from resumo"_s);
        QSqlQuery q = db.query(u"fluxo de pagamento"_s, sql, binds);
        while (q.next()) {
            // Columns are read by the aliases the statement gives them, and total is the group's
            // sum.
            FlowRow row{q.value(u"data"_s).toDate(), q.value(u"descricao"_s).toString(),
                        q.value(u"especie"_s).toString(), q.value(u"total"_s).toDouble()};
            r.sum += row.total;
            r.rows.append(std::move(row));
        }
        // The listed lines go to resumo in their order.
        QList<QVariantList> values;
        values.reserve(r.rows.size());
        for (const FlowRow& row : std::as_const(r.rows))
            values.append({row.total, row.descricao, row.data, row.especie.left(kResumoEspecie)});
        db.insertRows(u"resumo"_s, u"insert into resumo (Valor, Descricao, Datai, especie) values "_s, values);
    });
}

void PaymentFlow::configure(ReportPrinter& impressao1)
{
    // Set to 1 here and again in print, which then grows it to the last printed line plus
    // kBottomMargin.
    impressao1.TamanhoQteLinhas = 1;
    impressao1.TamanhoQteColunas = 58;
    impressao1.FonteTamanhoPadrao = FontPitch::S10cpp;
    impressao1.Acentuacao = Accentuation::Transliterate;
    impressao1.OpcoesPreview.Preview = true;
    impressao1.OpcoesPreview.caption = u"Visualizar Relatório"_s;
    impressao1.OpcoesPreview.zoom = 97;
    impressao1.PortaComunicacao = u"LPT1"_s;
}

TextReport PaymentFlow::print(ReportPrinter& impressao1, const FlowResult& searched)
{
    // Read before the report is opened: a database error leaves the printer closed.
    QList<PrintedRow> rows;
    QSqlQuery q = m_dm.reportsConnection().query(u"resumo"_s, SqlResumoRows);
    while (q.next())
        rows.append({q.value(0).toDate(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble()});

    const QDateTime now = m_dm.clock().now();
    constexpr int bold = TextStyle::Bold;
    impressao1.TamanhoQteLinhas = 1;
    impressao1.Abrir();
    impressao1.ImpCentro(1, 1, u"Loja :"_s + m_dm.storeName(), bold);
    impressao1.ImpCentro(2, 1, u"Data :"_s + br::date(now.date()) + u"-Hora:"_s + br::time(now.time()), bold);
    impressao1.ImpCentro(3, 1, u"Movimento:"_s + br::date(searched.start) + u" a "_s + br::date(searched.end), bold);
    impressao1.ImpCentro(5, 1, u"Data  Descricao                 Especie          Valor R$"_s, bold);
    int line = kFirstRowLine;
    for (const PrintedRow& r : rows) {
        // Each field is cut to fit before the next one: 5, 25 and 15 characters, from columns 1, 8
        // and 33.
        impressao1.ImpF(line, 1, br::date(r.data).left(5), bold);
        impressao1.ImpF(line, 8, r.descricao.left(25), bold);
        impressao1.ImpF(line, 33, r.especie.left(15), bold);
        impressao1.ImpNumeroCentro(line, 55, r.valor, u"#,##0.00"_s, bold);
        ++line;
    }
    const int totalLine = line + 1;
    impressao1.ImpCentro(totalLine, 1, u"Total R$ "_s, bold);
    // The total is the searched sum, not a sum of the rows read back from resumo.
    impressao1.ImpNumeroCentro(totalLine, 55, searched.sum, u"#,##0.00"_s, bold);
    impressao1.TamanhoQteLinhas = totalLine + kBottomMargin;
    TextReport page = impressao1.report();
    impressao1.Fechar();
    return page;
}
