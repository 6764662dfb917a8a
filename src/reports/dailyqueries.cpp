#include "dailyqueries.h"

#include "dailyreport.h"

#include "base/messagesink.h"
#include "base/tdm.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace dailysql {

// The columns of a cash row the reports read (CashRow).
// The cash row's columns (CashRow); its numbers as the server's text, read with sentNumber().
const QString kCashColumns =
    u"select Controle, CodigoNota, cast(CodigoCliente as binary) as CodigoCliente, cast(CodigoFuncionario as binary) as "
    "CodigoFuncionario, Descricao, Data, cast(Credito as binary) as Credito, cast(Debito as binary) as Debito, Opcao, "
    "Tipo, Tp, Condicao, Hora, Turno, especie, es, NomeFuncionario, NFCancelada, filial, cast(codigofilial as binary) "
    "as codigofilial, cast(troco as binary) as troco, nfce "_s;

const QString kSqlInsertWork =
    u"insert into caixalojatmp (codigonota, CodigoCliente, CodigoFuncionario, Descricao, Data, Hora, Credito, Debito, "
    "Opcao, Tipo, Usuario, Tp, Condicao, Turno, especie, codigofilial, filial, es, valor, valorsaida, valorpgsaida, "
    "nfce, NomeFuncionario, troco, funcionario) values "_s;
// The work rows copied on the server from their cash rows, taken by Controle: %1 the note
// written, %2 the rows (ranges of Controle), %3 those whose amount is the debit, %4 the change, %5 those written as
// PIX; the others take the credit. The values are those the report reads: a number left empty
// is a zero. The select is also the reference the copy is checked against (kSqlCopyDigest).
const QString kWorkCopyHead =
    u"insert into caixalojatmp (codigonota, CodigoCliente, CodigoFuncionario, Descricao, Data, Hora, Credito, "
    "Debito, Opcao, Tipo, Usuario, Tp, Condicao, Turno, especie, codigofilial, filial, es, valor, valorsaida, "
    "valorpgsaida, nfce, NomeFuncionario, troco, funcionario) "_s;
const QString kWorkCopySelect =
    u"select left(%1, 10) as c1, ifnull(w.CodigoCliente, 0) as c2, ifnull(w.CodigoFuncionario, 0) as c3, w.Descricao "
    "as c4, w.Data as c5, w.Hora as c6, if(w.copia_regra = 'D', 0, w.copia_valor) as c7, if(w.copia_regra = 'D', "
    "w.copia_valor, 0) as c8, w.Opcao as c9, w.Tipo as c10, %6 as c11, w.Tp as c12, w.Condicao as c13, w.Turno as "
    "c14, if(w.copia_regra = 'P', 'PIX', w.especie) as c15, ifnull(w.codigofilial, 0) as c16, w.filial as c17, w.es "
    "as c18, w.copia_valor as c19, w.copia_valor as c20, w.copia_valor as c21, w.nfce as c22, w.NomeFuncionario as "
    "c23, ifnull(w.troco, 0) as c24, w.NomeFuncionario as c25 from (select c.*, case when c.Controle in (%3) then 'D' "
    "when c.Controle in (%4) then 'T' when c.Controle in (%5) then 'P' else 'C' end as copia_regra, case when "
    "c.Controle in (%3) then ifnull(c.Debito, 0) when c.Controle in (%4) then ifnull(c.troco, 0) else "
    "ifnull(c.Credito, 0) end as copia_valor from caixa c where %2) w order by w.Controle"_s;
// The work table's rows, as the digest of kWorkCopySelect sees them.
const QString kSqlWorkDigest =
    u"select count(*), ifnull(sum(crc32(concat_ws(0x1f, quote(codigonota), quote(CodigoCliente), "
    "quote(CodigoFuncionario), quote(Descricao), quote(Data), quote(Hora), quote(Credito), quote(Debito), "
    "quote(Opcao), quote(Tipo), quote(Usuario), quote(Tp), quote(Condicao), quote(Turno), quote(especie), "
    "quote(codigofilial), quote(filial), quote(es), quote(valor), quote(valorsaida), quote(valorpgsaida), "
    "quote(nfce), quote(NomeFuncionario), quote(troco), quote(funcionario)))), 0) from caixalojatmp"_s;
// The note of a work row: the NFC-e number, or "number/note" (%1 of kWorkCopySelect).
const QString kWorkNoteNfce = u"if(w.nfce is null, w.CodigoNota, w.nfce)"_s;
const QString kWorkNoteNumberAndNote =
    u"if(w.nfce is null, w.CodigoNota, concat(w.nfce, '/', ifnull(w.CodigoNota, '')))"_s;
const QString kSqlDayChange = u"select sum(Credito) from caixa where data = :data and binary especie = 'AD.TROCO'"_s;
// The summarized general report: the whole day, every model.
const QString kSqlCashOfTheDay = kCashColumns + u"from caixa where ((data>=:Datai) and (data<=:Dataf)) and "
                                                "(nfcancelada=\"N\") order by Controle"_s;

// The payment of a sold item is the kind of the first cash row of its note, the note numbers
// compared as numbers ("0999" is note 999). For the shift's window it is read for every listed
// note at once: a derived table of the first row per note and day. The general report takes the
// first row of any day: the rows of the window's days (by date) and those of the listed notes as
// the sales programs write them (by the note, an index away), in a few statements, whatever
// indexes the store's database has.
const QString kItemWindow =
    u"(i.data >= :DiaI) and (i.data <= :DiaF) and concat(cast(i.data as char(10)),' ',left(i.hora, 5)) >= "
    ":Datai and concat(cast(i.data as char(10)),' ',left(i.hora, 5)) <= :Dataf"_s;
const QString kPaymentsOfDays =
    u"select CodigoNota + 0, Controle, especie from caixa where (data >= :DiaI) and (data <= :DiaF)"_s;
// %1: the notes, %2 and %3 the window's days (bound in order). The rows of the window's days are
// read already, by date.
const QString kPaymentsOfNotes = u"select CodigoNota + 0, Controle, especie from caixa where CodigoNota in (%1) and "
                                 "(data is null or data < %2 or data > %3)"_s;
// The shift reports and form A: the first cash row per note number and day, the item's own day,
// never the change fund; %1: more conditions on the rows.
const QString kFirstPaymentSameDay =
    u"left join (select cp.especie, f.nota, f.data from caixa cp join (select c.CodigoNota + 0 as nota, c.data, "
    "min(c.Controle) as primeiro from caixa c where (c.especie<>\"AD.TROCO\")%1 and (c.data >= :DiaI) and (c.data <= "
    ":DiaF) group by nota, c.data) f on cp.Controle = f.primeiro) pg on pg.nota = i.Codigonota and pg.data = "
    "i.Data"_s;
const QString kGroupOfItem = u"left join grupo g on g.codigogrupo = i.CodigoGrupo"_s;
// The unit of the first product row of the code. The code is taken from the grouped rows, which
// the server can then look up by key for each item (from the product row it scans them all).
const QString kUnitOfItem =
    u"left join (select f.codigoproduto, p.un from produto p join (select codigoproduto, min(controle) as primeiro "
    "from produto group by codigoproduto) f on p.controle = f.primeiro) pu on pu.codigoproduto = i.Codigoproduto"_s;

// The columns of a sold item the products section reads.
// The numbers come as the server writes them (the shortest text that reads back as the same
// value) and are read with std::from_chars: Qt's own conversion of each one costs more than the
// server's statement (see sentNumber).
const QString kItemColumns =
    u"i.Contador, cast(i.Codigonota as binary) as Codigonota, i.Produto, cast(i.Qt as binary) as Qt, cast(i.Preco as "
    "binary) as Preco, cast(i.precocheio as binary) as precocheio, cast(i.desconto as binary) as desconto, i.Data, "
    "cast(i.Codigoproduto as binary) as Codigoproduto, cast(i.CodigoFuncionario as binary) as CodigoFuncionario, "
    "i.nomefunciionario, cast(i.CodigoGrupo as binary) as CodigoGrupo, i.Grupo"_s;
const QString kSqlItemsN = u"select "_s + kItemColumns + u", g.descricao as grupocadastro from ItensSaida i "_s +
                           kGroupOfItem + u" where (i.nfcancelada=\"N\") and "_s + kItemWindow +
                           u" order by i.Contador"_s;
const QString kSqlItemsShift = u"select "_s + kItemColumns +
                               u", pg.especie as pagamento, g.descricao as grupocadastro from ItensSaida i "_s +
                               kFirstPaymentSameDay.arg(QString()) + u' ' + kGroupOfItem +
                               u" where (i.nfcancelada=\"N\") and "_s + kItemWindow + u" order by i.Contador"_s;
// %1: the model-55 condition on the cash rows, %2 on the items.
const QString kSqlItemsA = u"select "_s + kItemColumns +
                           u", pg.especie as pagamento, g.descricao as grupocadastro, pu.un as unidade from "
                           "itenssaida i "_s +
                           kFirstPaymentSameDay + u' ' + kGroupOfItem + u' ' + kUnitOfItem +
                           u" where (i.data =:DiaI) and (i.nfcancelada=\"N\")%2 order by i.Contador"_s;
const QString kSqlItemsF =
    u"select "_s + kItemColumns + u", '' as pagamento, g.descricao as grupocadastro from ItensSaida i "_s +
    kGroupOfItem + u" where ((i.nfce is not null) or (i.nfce <>\"\")) and "_s + kItemWindow + u" order by i.Contador"_s;
const QString kSqlInsertItem =
    u"insert into itenssaidatempgrupo (codigonota, data, codigoproduto, produto, especie, grupo, codigogrupo, "
    "codigofuncionario, preco, qt, total, nomefuncionario) values "_s;
// The sold items copied on the server, taken by Contador, as the products section reads them:
// %1 the items (ranges of Contador), %2 those sold by the kilo (the full price, and the price as their total), %3 to
// %7 those paid in DH, CD, CR, PX and CH, %8 the seller's name.
const QString kItemCopyHead = u"insert into itenssaidatempgrupo (codigonota, data, codigoproduto, produto, especie, "
                              "grupo, codigogrupo, codigofuncionario, preco, qt, total, nomefuncionario) "_s;
const QString kItemCopySelect =
    u"select cast(cast(i.Codigonota as signed) as char) as c1, i.Data as c2, i.Codigoproduto as c3, left(i.Produto, "
    "10) as c4, case when i.Contador in (%3) then 'DH' when i.Contador in (%4) then 'CD' when i.Contador in (%5) then "
    "'CR' when i.Contador in (%6) then 'PX' when i.Contador in (%7) then 'CH' end as c5, case when "
    "ifnull(i.CodigoGrupo, 0) = 0 then 'SEM GRUPO' when char_length(ifnull(i.Grupo, '')) > 0 then i.Grupo else "
    "g.descricao end as c6, case when ifnull(i.CodigoGrupo, 0) = 0 then 99999 else i.CodigoGrupo end as c7, "
    "i.CodigoFuncionario as c8, if(i.Contador in (%2), ifnull(i.precocheio, 0), ifnull(i.Preco, 0)) as c9, "
    "ifnull(i.Qt, 0) as c10, if(i.Contador in (%2), ifnull(i.Preco, 0), ifnull(i.Qt, 0) * ifnull(i.Preco, 0)) as "
    "c11, %8 as c12 from itenssaida i left join grupo g on g.codigogrupo = i.CodigoGrupo where %1 order by "
    "i.Contador"_s;
const QString kSqlItemDigest =
    u"select count(*), ifnull(sum(crc32(concat_ws(0x1f, quote(codigonota), quote(data), quote(codigoproduto), "
    "quote(produto), quote(especie), quote(grupo), quote(codigogrupo), quote(codigofuncionario), quote(preco), "
    "quote(qt), quote(total), quote(nomefuncionario)))), 0) from itenssaidatempgrupo"_s;
// The digest of a copy's select (c1 to c%2 of the select %1), as the moment read it.
const QString kSqlCopyDigest = u"select count(*), ifnull(sum(crc32(concat_ws(0x1f, %2))), 0) from (%1) d"_s;
const QString kSqlGroups =
    u"select *,sum(qt) as totalQ,sum(total) as totalgrupo from itenssaidatempgrupo Group by Codigogrupo"_s;
const QString kSqlSellersN = u"select data, codigofuncionario, nomefuncionario, Sum(preco*qt) as total from "
                             "itenssaidatempgrupo where (data >= :Datai) and (data <= :Dataf) group by "
                             "codigofuncionario"_s;
const QString kSqlSellersA = u"select data, codigofuncionario, nomefuncionario, Sum(preco*qt) as total from "
                             "itenssaidatempgrupo  group by codigofuncionario"_s;
const QString kSqlSellersSales =
    u"SELECT ItensSaida.Turno, ItensSaida.Data, Itenssaida.Codigofuncionario, Funcionario.nomefuncionario, "
    "Sum(Preco*Qt) as Total  From Itenssaida  INNER JOIN Funcionario on Itenssaida.codigofuncionario = "
    "funcionario.codigofuncionario  Where %1(Itenssaida.data >= :DiaI) and (Itenssaida.data <= :DiaF) and concat(cast(data as char(10)),' ',"
    "left(hora, 5)) >= :Datai and concat(cast(data as char(10)),' ',left(hora, 5)) <= :Dataf and  (Itenssaida.NfCancelada=\"N\") and "
    "(ifnull(Itenssaida.descparcela,'') <> \"TROCA\")  group by Itenssaida.CodigoFuncionario  Order By "
    "Itenssaida.codigoNota"_s;
const QString kSqlEntries = u"select * from itensnota where (itensnota.nfCancelada=\"N\") and (turno =:Mturno) and "
                            "data =:data Order by codigoNota"_s;
const QString kSqlReceivedN =
    u"select  codigocliente,nome,nfce,totalpg,codigonota,dataquitacao,turno,especie,opcaovenda from receber  Where "
    "((dataquitacao >=:Datai) and (dataquitacao<=:Datai)) and (turno =:Mturno) and (nfcancelada=\"N\") and  "
    "((opcaovenda=\"CREDIARIO\") or ((opcaovenda=\"CARTÃO DE CREDITO\") or (opcaovenda=\"CARTAO DE CREDITO\")) or  "
    "((opcaovenda=\"CARTÃO DE DEBITO\") or (opcaovenda=\"CARTAO DE DEBITO\")))  Order by Dataquitacao"_s;
const QString kSqlReceivedA =
    u"select  codigocliente,nome,nfce,totalpg,codigonota,dataquitacao,turno,especie,opcaovenda from receber Where "
    "((dataquitacao >=:Datai) and (dataquitacao<=:Datai))%1 and (turno =:Mturno) and (nfcancelada=\"N\") and "
    "(opcaovenda=\"CREDIARIO\") Order by dataquitacao"_s;

// A number sent as the server's text (cast(... as binary)), as Qt would have read it: a double,
// or a null double.
QVariant sentNumber(const QVariant& sent)
{
    if (sent.isNull())
        return QVariant(QMetaType::fromType<double>());
    const QByteArray text = sent.toByteArray();
    double value = 0;
    const char* end = text.constData() + text.size();
    if (const auto [at, error] = std::from_chars(text.constData(), end, value); error != std::errc() || at != end)
        value = QString::fromLatin1(text).toDouble();
    return value;
}

Positional rangesOf(QStringView column, const QList<int>& keys)
{
    Positional p;
    if (keys.isEmpty()) {
        p.text = u"false"_s;
        return p;
    }
    p.text = u"("_s;
    for (qsizetype i = 0; i < keys.size();) {
        qsizetype j = i;
        while (j + 1 < keys.size() && keys.at(j + 1) == keys.at(j) + 1)
            ++j;
        if (i > 0)
            p.text += u" or "_s;
        p.text += column;
        p.text += u" between ? and ?"_s;
        p.values.append(keys.at(i));
        p.values.append(keys.at(j));
        i = j + 1;
    }
    p.text += u')';
    return p;
}

Positional listOf(const QVariantList& values)
{
    Positional p;
    if (values.isEmpty()) {
        p.text = u"null"_s;
        return p;
    }
    p.text.reserve(values.size() * 2);
    for (qsizetype i = 0; i < values.size(); ++i)
        p.text += i > 0 ? u",?"_s : u"?"_s;
    p.values = values;
    return p;
}

Positional valueOf(const QVariant& value)
{
    return {u"?"_s, {value}};
}

QString fillPositional(const QString& pattern, const QList<Positional>& parts, Binds& binds)
{
    QString sql;
    sql.reserve(pattern.size() + 4 * pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'%' && i + 1 < pattern.size() && pattern.at(i + 1).isDigit()) {
            const qsizetype n = pattern.at(i + 1).digitValue();
            if (n >= 1 && n <= parts.size()) {
                const Positional& part = parts.at(n - 1);
                sql += part.text;
                for (const QVariant& v : part.values)
                    binds.append({QString(), v});
                ++i;
                continue;
            }
        }
        sql += c;
    }
    return sql;
}

Digest digestOf(DbConnection& db, const QList<CopyPart>& parts, int columns)
{
    QStringList quoted;
    for (int c = 1; c <= columns; ++c)
        quoted << u"quote(c%1)"_s.arg(c);
    const QString list = quoted.join(u", "_s);
    Digest total{0, 0};
    for (const CopyPart& part : parts) {
        QSqlQuery q = db.query(u"conferência da cópia"_s, kSqlCopyDigest.arg(part.select, list), part.binds);
        if (!q.next())
            return {};
        total.rows += q.value(0).toLongLong();
        total.sum += q.value(1).toLongLong();
    }
    return total;
}

namespace {

quint32 crc32Of(const QByteArray& bytes)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char b : bytes)
        crc = table[(crc ^ quint8(b)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Appends the text as quote() writes it, in UTF-8.
void appendQuotedText(QByteArray& out, QStringView text)
{
    out += '\'';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x80) {
            // The rest as UTF-8, escaped alike (no byte of a longer character is one of these).
            for (const char b : text.mid(i).toUtf8()) {
                if (b == '\\' || b == '\'')
                    out += '\\';
                if (b == '\0')
                    out += "\\0";
                else if (b == '\x1a')
                    out += "\\Z";
                else
                    out += b;
            }
            break;
        }
        if (c == u'\\' || c == u'\'')
            out += '\\';
        if (c == 0)
            out += "\\0";
        else if (c == 0x1a)
            out += "\\Z";
        else
            out += char(c);
    }
    out += '\'';
}

// The value as quote() writes it; false for a kind not known here.
bool appendQuoted(QByteArray& out, const QVariant& v)
{
    if (v.isNull()) {
        out += "NULL";
        return true;
    }
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        if (s.isNull())
            out += "NULL"; // bound as NULL
        else
            appendQuotedText(out, s);
        return true;
    }
    case QMetaType::Double: {
        const double d = *static_cast<const double*>(v.constData());
        if (!std::isfinite(d))
            return false;
        char text[48];
        out += '\'';
        out.append(text, serverDouble(d, text));
        out += '\'';
        return true;
    }
    case QMetaType::Int:
    case QMetaType::LongLong: {
        char text[24];
        const auto end = std::to_chars(text, text + sizeof text, v.toLongLong()).ptr;
        out += '\'';
        out.append(text, end - text);
        out += '\'';
        return true;
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid())
            out += "NULL"; // bound as NULL
        else
            appendQuotedText(out, d.toString(u"yyyy-MM-dd"_s));
        return true;
    }
    default:
        return false;
    }
}

} // namespace

qsizetype serverDouble(double value, char* out)
{
    char* at = out;
    if (value == 0) {
        *at++ = '0';
        return at - out;
    }
    char sci[40];
    const char* end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
    // [-]d[.ddd]e(+|-)dd
    const char* p = sci;
    if (*p == '-')
        *at++ = *p++;
    char digits[24];
    int count = 0;
    for (; *p != 'e'; ++p)
        if (*p != '.')
            digits[count++] = *p;
    ++p;
    const bool negativeExponent = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    int exponent = 0;
    std::from_chars(p, end, exponent);
    if (negativeExponent)
        exponent = -exponent;
    const int point = exponent + 1; // digits before the decimal point
    if (point < -14 || point > 15) {
        *at++ = digits[0];
        if (count > 1) {
            *at++ = '.';
            at = std::copy(digits + 1, digits + count, at);
        }
        *at++ = 'e';
        at = std::to_chars(at, at + 8, exponent).ptr;
    } else if (point <= 0) {
        *at++ = '0';
        *at++ = '.';
        at = std::fill_n(at, -point, '0');
        at = std::copy(digits, digits + count, at);
    } else if (point >= count) {
        at = std::copy(digits, digits + count, at);
        at = std::fill_n(at, point - count, '0');
    } else {
        at = std::copy(digits, digits + point, at);
        *at++ = '.';
        at = std::copy(digits + point, digits + count, at);
    }
    return at - out;
}

std::optional<Digest> digestOfValues(const QList<QVariantList>& rows)
{
    Digest total{0, 0};
    QByteArray row;
    for (const QVariantList& values : rows) {
        row.clear();
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (i > 0)
                row += '\x1f';
            if (!appendQuoted(row, values.at(i)))
                return std::nullopt;
        }
        ++total.rows;
        total.sum += crc32Of(row);
    }
    return total;
}

Digest digestOfTable(DbConnection& db, const QString& sql)
{
    QSqlQuery q = db.query(u"conferência da cópia"_s, sql);
    return q.next() ? Digest{q.value(0).toLongLong(), q.value(1).toLongLong()} : Digest{};
}

std::optional<Digest> copyUnlocked(DbConnection& db, const QString& table, const QString& head,
                                   const QList<CopyPart>& parts, const QString& digestSql)
{
    try {
        db.transaction(
            table,
            [&] {
                db.query(u"esvazia "_s + table, u"delete from "_s + table);
                for (const CopyPart& part : parts)
                    db.query(table, head + part.select, part.binds);
            },
            DbConnection::Isolation::ReadCommitted);
    } catch (const DbError& e) {
        if (e.connectionLost() || e.sqlError().nativeErrorCode().isEmpty())
            throw;
        return std::nullopt;
    }
    return digestOfTable(db, digestSql);
}

} // namespace dailysql

using namespace dailysql;

namespace {

// The distinct note numbers as the server writes a number as text.
QStringList noteNumbers(const QList<QVariant>& notes)
{
    QStringList texts;
    QSet<double> seen;
    for (const QVariant& v : notes) {
        if (v.isNull())
            continue;
        const double n = v.toDouble();
        if (seen.contains(n))
            continue;
        seen.insert(n);
        texts << (n == std::floor(n) && std::fabs(n) < 1e15 ? QString::number(qint64(n)) : QString::number(n, 'g', 17));
    }
    return texts;
}

} // namespace

const QString DailyResultsReport::SqlPending =
    u"select numeronfce.`data`,numeronfce.hora,numeronfce.codigonota,numeronfce.serie,numeronfce.num_nfce,"
    "numeronfce.chave,numeronfce.valor, if(numeronfce.protocolo_cancelamento <> \"\",\"CANCELADA\",\"NORMAL\") AS "
    "Situacao, if((numeronfce.codigonota is null or numeronfce.codigonota = \"\") AND (numeronfce.chave is not null "
    "AND numeronfce.protocolo is not null),\"AUTOMÁTICA\", if(numeronfce.codigonota=\"0000\" and numeronfce.chave is "
    "not null,\"VERIFICAR PROTOCOLO\",\"VERIFICAR NOTA NA SEFAZ/INUTILIZAR\")) As TipoRegularizacao from numeronfce "
    "left join saida on (numeronfce.num_nfce=saida.nfce and numeronfce.serie=saida.serienfce) Where "
    "(numeronfce.`data` between :DataI and :DataF) and( (numeronfce.FormaEmissao IS NULL or "
    "numeronfce.FormaEmissao=\"T\") or ((numeronfce.protocolo is null or numeronfce.protocolo=\"\") OR "
    "(numeronfce.codigonota is null or numeronfce.codigonota = \"\"))) AND (numeronfce.protocolo_cancelamento is "
    "null and numeronfce.protocolo_imutilizacao is null)"_s;

// The window's days (:DiaI, :DiaF) bound `data` itself so that an index on it is used; they
// select no row the date-and-time texts would leave out. The time's first five characters are
// taken with left(): a cast to a shorter text would raise a warning for every row.
const QString DailyResultsReport::SqlCashN =
    dailysql::kCashColumns + u"from caixa where (data >= :DiaI) and (data <= :DiaF) and "
                             "concat(cast(data as char(10)),' ',left(hora, 5)) >= :Datai and "
                             "concat(cast(data as char(10)),' ',left(hora, 5)) <= :Dataf order by Controle"_s;
// The whole day, bound as dates so that every row of the day is taken; rows that carry no
// fiscal model (the register's own movements) are not NF-e and stay in.
const QString DailyResultsReport::SqlCashA =
    dailysql::kCashColumns + u"from caixa where ((data>=:Datai) and (data<=:Dataf)) and "
                             "(nfcancelada=\"N\") and (ifnull(tiponotafiscal,0)<>55) order by Controle"_s;
const QString DailyResultsReport::SqlCashF =
    dailysql::kCashColumns +
    u"from caixa where ((nfce is not null) or (nfce <>\"\")) and (data >= :DiaI) and "
    "(data <= :DiaF) and "
    "concat(cast(data as char(10)),' ',left(hora, 5)) >= :Datai and concat(cast(data as char(10)),' ',"
    "left(hora, 5)) <= :Dataf order by Controle"_s;
const QString DailyResultsReport::SqlDiscounts =
    u"select data,codigonota,desconto,turno,nfce from saida\nwhere ((data =:Datai) and (data =:DataF)) and "
    "(turno =:Mturno) and (desconto <> 0) and (nfce is null)\norder by data"_s;
const QString DailyResultsReport::SqlDiscountsA =
    u"select data,codigonota,desconto,turno,nfce from saida where ((data =:Datai) and (data =:DataF)) and "
    "(turno =:Mturno) and (desconto <> 0) and (nfce is null)order by data"_s;
const QString DailyResultsReport::SqlDiscountsA55 =
    u"select data,codigonota,desconto,turno,nfce from saida where ((data =:Datai) and (data =:DataF)) and "
    "(turno =:Mturno) and (desconto <> 0) and (nfce is null) and (ifnull(tiponotafiscal,0)<>55)order by data"_s;
const QString DailyResultsReport::SqlCrediarioDia =
    u"select * from receber\nwhere ((dataemissao >=:Datai) and (dataemissao <=:DataF)) and (nfcancelada='N') and "
    "(dataquitacao is null)\norder by dataemissao"_s;
const QString DailyResultsReport::SqlCrediarioDiaA =
    u"select * from receber where ((dataemissao >=:Datai) and (dataemissao <=:DataF)) and (nfcancelada=\"N\") and "
    "(dataquitacao is null)order by dataemissao"_s;
const QString DailyResultsReport::SqlCrediarioDiaA55 =
    u"select * from receber where ((dataemissao >=:Datai) and (dataemissao <=:DataF)) and (nfcancelada=\"N\") and "
    "(dataquitacao is null) and (ifnull(tiponotafiscal,0)<>55) order by dataemissao"_s;

QString DailyResultsReport::pendingFiscalMessage()
{
    return u"Existe alguma Pendência nas Notas ou Cupons Fiscais.\n"
           "Verifique no Modulo Fiscal / Pendências, depois retorne para este Modulo.\n"
           "Se for Necessário, Ligue para Quilate Sistemas !!!"_s;
}

bool DailyResultsReport::hasPendingFiscalDocuments(const QDate& day)
{
    QSqlQuery q = m_db.query(u"MyPendencia"_s, SqlPending, {{u":DataI"_s, day}, {u":DataF"_s, day}});
    return q.next();
}

void DailyResultsReport::warnPendingFiscalDocuments(const QDate& day)
{
    if (hasPendingFiscalDocuments(day))
        m_dm.messages().warning(pendingFiscalMessage());
}

ShiftWindow DailyResultsReport::shiftWindow(const QDate& day, const QString& turno)
{
    return Shifts(m_db).byDescription(turno).window(day);
}

QList<CashRow> DailyResultsReport::readCash(const QString& statement, const QString& sql, const Binds& binds)
{
    QList<CashRow> rows = readCashOn(m_db, statement, sql, binds);
    if (m_progress)
        m_progress(int(rows.size()));
    return rows;
}

QList<CashRow> DailyResultsReport::readCashOn(DbConnection& db, const QString& statement, const QString& sql,
                                              const Binds& binds)
{
    QList<CashRow> rows;
    QSqlQuery q = db.query(statement, sql, binds);
    rows.reserve(std::max(0, q.size()));
    const QSqlRecord rec = q.record();
    const auto idx = [&](const char* name) { return rec.indexOf(QString::fromLatin1(name)); };
    const int iControle = idx("Controle"), iNota = idx("CodigoNota"), iCliente = idx("CodigoCliente"),
              iFunc = idx("CodigoFuncionario"), iDesc = idx("Descricao"), iData = idx("Data"), iCred = idx("Credito"),
              iDeb = idx("Debito"), iOpcao = idx("Opcao"), iTipo = idx("Tipo"), iTp = idx("Tp"),
              iCond = idx("Condicao"), iHora = idx("Hora"), iTurno = idx("Turno"), iEsp = idx("especie"),
              iEs = idx("es"), iNome = idx("NomeFuncionario"), iCanc = idx("NFCancelada"), iFilial = idx("filial"),
              iCodFil = idx("codigofilial"), iTroco = idx("troco"), iNfce = idx("nfce");
    while (q.next()) {
        CashRow r;
        r.controle = q.value(iControle).toInt();
        r.CodigoNota = q.value(iNota).toString();
        r.CodigoCliente = sentNumber(q.value(iCliente)).toDouble();
        r.CodigoFuncionario = sentNumber(q.value(iFunc)).toDouble();
        r.Descricao = q.value(iDesc).toString();
        r.Data = q.value(iData).toDate();
        r.Credito = sentNumber(q.value(iCred)).toDouble();
        r.Debito = sentNumber(q.value(iDeb)).toDouble();
        r.Opcao = q.value(iOpcao).toString();
        r.Tipo = q.value(iTipo).toString();
        r.Tp = q.value(iTp).toString();
        r.Condicao = q.value(iCond).toString();
        r.Hora = q.value(iHora).toString();
        r.Turno = q.value(iTurno).toString();
        r.especie = q.value(iEsp).toString();
        r.es = q.value(iEs).toString();
        r.NomeFuncionario = q.value(iNome).toString();
        r.NFCancelada = q.value(iCanc).toString();
        r.filial = q.value(iFilial).toString();
        r.codigofilial = sentNumber(q.value(iCodFil)).toDouble();
        r.troco = sentNumber(q.value(iTroco)).toDouble();
        r.nfce = q.value(iNfce);
        rows.append(std::move(r));
    }
    return rows;
}

double DailyResultsReport::discounts(const QDate& day, int turno, const QString& sql, DbConnection& db)
{
    double sum = 0;
    QSqlQuery q = db.query(u"MyDesconto"_s, sql, {{u":Datai"_s, day}, {u":DataF"_s, day}, {u":Mturno"_s, turno}});
    const QSqlRecord rec = q.record();
    const int cDesconto = rec.indexOf(u"desconto"_s);
    while (q.next())
        if (const double d = q.value(cDesconto).toDouble(); d != 0)
            sum += d;
    return sum;
}

double DailyResultsReport::crediarioOfTheDay(const QDate& day, const QString& sql, QList<ReceivableLine>* lines,
                                             DbConnection& db)
{
    double sum = 0;
    QSqlQuery q = db.query(u"tbreceberdia"_s, sql, {{u":Datai"_s, day}, {u":DataF"_s, day}});
    const QSqlRecord rec = q.record();
    const int cValor = rec.indexOf(u"Valor"_s), cCodigoCliente = rec.indexOf(u"CodigoCliente"_s),
              cNomeCliente = rec.indexOf(u"NomeCliente"_s), cCodigoNota = rec.indexOf(u"CodigoNota"_s);
    while (q.next()) {
        const double v = q.value(cValor).toDouble();
        if (v != 0)
            sum += v;
        if (lines)
            lines->append({q.value(cCodigoCliente).toDouble(), q.value(cNomeCliente).toString(),
                           q.value(cCodigoNota).toString(), v});
    }
    return sum;
}

QStringList DailyResultsReport::shiftNames()
{
    QStringList names;
    for (const Shift& s : Shifts(m_db).all())
        names << s.descricao.toUpper();
    return names;
}

namespace {

// Keeps the first cash row of each note among the rows read (note, Controle, kind).
void takeFirstRows(DailyResultsReport::FirstRows& first, QSqlQuery& q)
{
    while (q.next()) {
        if (q.isNull(0))
            continue;
        const double note = q.value(0).toDouble();
        const int controle = q.value(1).toInt();
        const auto it = first.constFind(note);
        if (it == first.cend() || controle < it->first)
            first.insert(note, {controle, q.value(2).toString()});
    }
}

} // namespace

DailyResultsReport::FirstRows DailyResultsReport::paymentsOfDays(const ShiftWindow& shift, DbConnection& db)
{
    FirstRows first;
    QSqlQuery q = db.query(u"MySaida (pagamentos)"_s, kPaymentsOfDays,
                           {{u":DiaI"_s, shift.startDay}, {u":DiaF"_s, shift.endDay}});
    takeFirstRows(first, q);
    return first;
}

DailyResultsReport::FirstRows DailyResultsReport::paymentsOfNotes(const QList<SoldItem>& items,
                                                                  const ShiftWindow& shift, DbConnection& db)
{
    QList<QVariant> notes;
    notes.reserve(items.size());
    for (const SoldItem& it : items)
        notes.append(it.noteNumber);
    FirstRows first;
    const QStringList texts = noteNumbers(notes);
    for (qsizetype from = 0; from < texts.size(); from += kNotesPerRead) {
        const qsizetype count = std::min<qsizetype>(kNotesPerRead, texts.size() - from);
        QVariantList chunk;
        chunk.reserve(count);
        for (qsizetype k = 0; k < count; ++k)
            chunk.append(texts.at(from + k));
        Binds binds;
        const QString sql =
            fillPositional(kPaymentsOfNotes, {listOf(chunk), valueOf(shift.startDay), valueOf(shift.endDay)}, binds);
        QSqlQuery q = db.query(u"MySaida (pagamentos)"_s, sql, binds);
        takeFirstRows(first, q);
    }
    return first;
}

QHash<double, QString> DailyResultsReport::firstKinds(const FirstRows& days, const FirstRows& notes)
{
    // The rows of the window's days and those of the other days are apart: the earlier of the two wins.
    FirstRows first = days;
    for (auto it = notes.cbegin(); it != notes.cend(); ++it) {
        const auto at = first.constFind(it.key());
        if (at == first.cend() || it->first < at->first)
            first.insert(it.key(), *it);
    }
    QHash<double, QString> kinds;
    for (auto it = first.cbegin(); it != first.cend(); ++it)
        kinds.insert(it.key(), it->second);
    return kinds;
}
