#include "annualmovement.h"

#include "base/tdm.h"

#include <QSqlQuery>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString monthName(int month)
{
    return u"%1"_s.arg(month, 2, 10, QChar(u'0'));
}

// One column per month, "sep"-joined: `pattern` with %1 as the two-digit month.
QString perMonth(const QString& pattern, const QString& sep = u", "_s)
{
    QStringList parts;
    for (int m = 1; m <= 12; ++m)
        parts << pattern.arg(monthName(m));
    return parts.join(sep);
}

} // namespace

const QString AnnualMovement::SqlEmptyResumo = u"delete from resumo"_s;
const QString AnnualMovement::SqlEmptyResumoAnual = u"delete from resumoanual"_s;
const QString AnnualMovement::SqlEmptyResumoAnualCaixa = u"delete from resumoanualcaixa"_s;

// The period's cash rows but the change fund, summed on the server into one row per kind (as
// written, letter case included), year and month: the year is never copied row by row. A row
// without a kind is money of the period too. Exits are added as entries are: the table shows
// what went through the register. The kind code is given by exact comparison, letter case
// included.
const QString AnnualMovement::SqlInsertResumo =
    u"insert into resumo (Data, mes, ano, Descricao, especie, CodigoCliente, Credito, tabela, codigoFilial, filial) "
    "values "_s;
// Read in the report's moment and written to resumo with the values read: the sums are never
// a copy the server makes from the shared rows (it would lock them).
const QString AnnualMovement::SqlResumo =
    u"select g.dia, date_format(g.dia, '%m'), date_format(g.dia, '%Y'), left(g.especie, 50), left(g.especie, 35),\n"
    "  case when binary g.especie = 'AD.TROCO' then 1 when binary g.especie = 'CARTAO CREDITO' then 2\n"
    "       when binary g.especie = 'CARTAO DEBITO' then 3 when binary g.especie = 'CHEQUE' then 4\n"
    "       when binary g.especie = 'DINHEIRO' then 5 when binary g.especie = 'PIX' then 6\n"
    "       when binary g.especie = 'SANGRIA' then 7 end,\n"
    "  g.valor, 'PAGAMENTOS NO PERIODO'\n"
    "from (select min(data) as dia, min(especie) as especie, sum(ifnull(valor, 0)) as valor from caixa\n"
    "      where (data >=:DataI) AND (data <=:DataF) and ((especie<>'AD.TROCO') or (especie is null))\n"
    "      group by binary especie, extract(year_month from data)) g\n"
    "order by g.dia, binary g.especie"_s;

const QString AnnualMovement::SqlTotal = u"select count(*), ifnull(sum(Credito), 0) from resumo"_s;

// One row per kind and month, the month's sum in its own column. A kind written in two letter
// cases is one group (the server compares without case); it takes the code of its coded rows.
const QString AnnualMovement::SqlResumoAnual = u"insert into resumoanual (codigocliente, descricao, mes, "_s +
                                               perMonth(u"`%1`"_s) +
                                               u")\n"
                                               "select max(CodigoCliente), min(Descricao), mes, "_s +
                                               perMonth(u"if(mes = '%1', sum(Credito), 0)"_s) +
                                               u"\n"
                                               "from resumo\n"
                                               "group by especie, mes\n"
                                               "order by min(Descricao), mes"_s;

// One row per kind code with its twelve monthly totals; the kinds without a code make one
// row together, labelled with one of their descriptions that is not empty.
const QString AnnualMovement::SqlResumoAnualCaixa = u"insert into resumoanualcaixa (codigocliente, descricao, "_s +
                                                    perMonth(u"total%1"_s) +
                                                    u")\n"
                                                    "select codigocliente, ifnull(min(nullif(descricao, '')), ''), "_s +
                                                    perMonth(u"sum(`%1`)"_s) +
                                                    u"\n"
                                                    "from resumoanual\n"
                                                    "group by codigocliente\n"
                                                    "order by 2"_s;

AnnualMovement::AnnualMovement(TDM& dm)
    : m_dm(dm)
{
}

std::optional<QString> AnnualMovement::validate(const QDate& dataI, const QDate& dataF)
{
    if (!dataI.isValid() || !dataF.isValid())
        return u"Informe a Data Inicial e a Data Final !!!"_s;
    if (dataI > dataF)
        return u"A Data Inicial não pode ser maior que a Data Final !!!"_s;
    return std::nullopt;
}

AnnualMovementResult AnnualMovement::compute(const QDate& dataI, const QDate& dataF)
{
    m_dm.openSharedTables(); // the branch written on the rows, as it stands now
    const Filial filial = m_dm.tbFilial();
    DbConnection& db = m_dm.reportsConnection();
    AnnualMovementResult r;
    // Emptied inside the unit: a failure leaves the previous result whole. The work tables are
    // read by the annual table afterwards: a loss before that fails it with a message.
    db.withWorkTables(u"movimentação anual"_s, [&] {
        // The period's sums are read in one moment, without locking the sales.
        db.moment(u"movimentação anual"_s, [&] {
            r = {};
            db.query(u"resumo"_s, SqlEmptyResumo);
            db.query(u"resumoanual"_s, SqlEmptyResumoAnual);
            db.query(u"resumoanualcaixa"_s, SqlEmptyResumoAnualCaixa);
            QSqlQuery sums = db.query(u"MyReceber"_s, SqlResumo, {{u":DataI"_s, dataI}, {u":DataF"_s, dataF}});
            QList<QVariantList> rows;
            while (sums.next()) {
                QVariantList row;
                for (int c = 0; c < 8; ++c)
                    row.append(sums.value(c));
                row << filial.codigo << filial.nome;
                rows.append(std::move(row));
            }
            db.insertRows(u"resumo"_s, SqlInsertResumo, rows);
            QSqlQuery total = db.query(u"total do período"_s, SqlTotal);
            if (total.next()) {
                r.rows = total.value(0).toInt();
                r.total = total.value(1).toDouble();
            }
            db.query(u"tbQIndiv"_s, SqlResumoAnual);
            db.query(u"MyResumoAnual"_s, SqlResumoAnualCaixa);
        });
    });
    return r;
}
