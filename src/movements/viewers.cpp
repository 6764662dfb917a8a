/*
 * Reads the cash tables into ViewerRow lists for the grids and stores corrections to a session's
 * closing. Each viewer pairs a fixed column list with a SELECT. readRows copies the key field and
 * then one value per column in list order, so a row's values line up with columns() by index.
 * OpeningViewer also validates a typed closing. Its store() rewrites the three closing fields
 * under a row lock, refuses changes to an already closed session without a reason (and an approver
 * when the policy asks), and audits the before/after difference in the same transaction.
 * viewers::display turns a stored value into the Brazilian-formatted text of its column.
 */
#include "viewers.h"

#include "base/brformat.h"
#include "base/dbconnection.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTime>

using namespace Qt::StringLiterals;

namespace {

using Format = ViewerColumn::Format;

// The maximum length of the closing user, counted after trimming.
constexpr int UsuarioWidth = 50;

QList<ViewerRow> readRows(QSqlQuery& q, const QString& key, const QList<ViewerColumn>& columns)
{
    QList<ViewerRow> out;
    while (q.next()) {
        const QSqlRecord r = q.record();
        ViewerRow row;
        // A key field that is missing or null reads as 0.
        row.key = r.value(key).toInt();
        for (const ViewerColumn& c : columns)
            row.values.append(r.value(c.field));
        out.append(row);
    }
    return out;
}

std::optional<QTime> parseHora(const QString& text)
{
    // Accepts H:MM, HH:MM and HH:MM:SS, and the pattern is compiled once. An absent seconds group
    // reads as 0, so "7:05" gives 07:05:00.
    static const QRegularExpression re(u"^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"_s);
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The pattern allows out-of-range numbers, which QTime rejects here. For example, "25:00"
    // returns nullopt.
    if (!t.isValid())
        return std::nullopt;
    return t;
}

} // namespace

// The order by DataAbertura puts the latest opening last in the grid.
const QString OpeningViewer::SqlVisualizar = u"Select * from abrefechacaixa\nOrder by DataAbertura"_s;
const QString OpeningViewer::SqlSession = u"Select * from abrefechacaixa where Controle = :Controle"_s;
// Only the three closing fields are written, and every other column is left as it was.
const QString OpeningViewer::SqlCorrectClosing =
    u"UPDATE abrefechacaixa SET DataFechamento = :DataFechamento, HoraFechamento = :HoraFechamento, "
    "UsuarioFechamento = :UsuarioFechamento WHERE Controle = :Controle"_s;

OpeningViewer::OpeningViewer(DbConnection& db)
    : m_db(db)
{
}

const QList<ViewerColumn>& OpeningViewer::columns()
{
    // The order matters. Index 0 is DataAbertura, which the window reads as the opening date, and
    // indices 5 to 7 are the only columns flagged true, the closing fields the window edits.
    static const QList<ViewerColumn> list = {
        {u"Dt.Abertura"_s, u"DataAbertura"_s, Format::Date, false},
        {u"H.Abertura"_s, u"HoraAbertura"_s, Format::Time, false},
        {u"Maquina"_s, u"maquina"_s, Format::Text, false},
        {u"Usuario Abertura"_s, u"UsuarioCaixa"_s, Format::Text, false},
        {u"Troco"_s, u"troco"_s, Format::Money, false},
        {u"Dt.Fechamento"_s, u"DataFechamento"_s, Format::Date, true},
        {u"H.Fechamento"_s, u"HoraFechamento"_s, Format::Time, true},
        {u"Usuario Fechamento"_s, u"UsuarioFechamento"_s, Format::Text, true},
        {u"Total Dinheiro"_s, u"TotalDineiro"_s, Format::Money, false},
        {u"Total Cheque"_s, u"TotalCheque"_s, Format::Money, false},
        {u"Total C.Credito"_s, u"TotalCartaoCredito"_s, Format::Money, false},
        {u"Total C.Debito"_s, u"TotalCartaoDebito"_s, Format::Money, false},
        {u"Total Vale Alimentacao"_s, u"TotalTotalValeAlimentacao"_s, Format::Money, false},
        {u"Total Vale Combustivel"_s, u"TotalValeCombustivel"_s, Format::Money, false},
        {u"Total Vale Presente"_s, u"TotalValePresente"_s, Format::Money, false},
        {u"Total Vale Refeicao"_s, u"TotalValeRefeicao"_s, Format::Money, false},
        {u"Total Outros"_s, u"TotalOutros"_s, Format::Money, false},
    };
    return list;
}

QList<ViewerRow> OpeningViewer::rows()
{
    QSqlQuery q = m_db.query(u"tbVisualizar"_s, SqlVisualizar);
    return readRows(q, u"Controle"_s, columns());
}

std::optional<ViewerRow> OpeningViewer::row(int controle)
{
    QSqlQuery q = m_db.query(u"tbVisualizar (registro)"_s, SqlSession, {{u":Controle"_s, controle}});
    const QList<ViewerRow> found = readRows(q, u"Controle"_s, columns());
    // An unknown key returns nullopt.
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

std::optional<QString> OpeningViewer::validate(const ClosingCorrection& c, const QDate& dataAbertura)
{
    const QString data = c.dataFechamento.trimmed();
    std::optional<QDate> fechamento;
    // An empty date is allowed and means the closing date is cleared.
    if (!data.isEmpty()) {
        fechamento = br::parseDate(data);
        if (!fechamento)
            return u"Data de Fechamento inválida, use DD/MM/AAAA !!!"_s;
        // An invalid opening date skips the order check. Otherwise, a closing one day before the
        // opening is refused.
        if (dataAbertura.isValid() && *fechamento < dataAbertura)
            return u"Data de Fechamento anterior à Data de Abertura !!!"_s;
    }
    if (!c.horaFechamento.trimmed().isEmpty() && !parseHora(c.horaFechamento))
        return u"Hora de Fechamento inválida, use HH:MM:SS !!!"_s;
    // The width is checked after trimming, so surrounding spaces do not count.
    if (c.usuarioFechamento.trimmed().size() > UsuarioWidth)
        return u"Usuario de Fechamento com mais de %1 caracteres !!!"_s.arg(UsuarioWidth);
    return std::nullopt;
}

bool OpeningViewer::isClosed(int controle)
{
    QSqlQuery q = m_db.query(u"tbVisualizar (registro)"_s, SqlSession, {{u":Controle"_s, controle}});
    // The result is true only when the row exists and DataFechamento is not null, so a missing row
    // counts as open.
    return q.next() && !q.value(u"DataFechamento"_s).isNull();
}

bool OpeningViewer::store(const ClosingCorrection& c, const CashBookCorrection& approval)
{
    const QString data = c.dataFechamento.trimmed();
    const QString hora = c.horaFechamento.trimmed();
    const QString usuario = c.usuarioFechamento.trimmed();
    // Empty text becomes a typed null, which writes NULL to the column. store relies on validate
    // having run first, as post() does.
    const QVariant dataValue =
        data.isEmpty() ? QVariant(QMetaType::fromType<QDate>()) : QVariant(br::parseDate(data).value_or(QDate()));
    const QVariant horaValue =
        hora.isEmpty() ? QVariant(QMetaType::fromType<QTime>()) : QVariant(parseHora(hora).value_or(QTime()));
    const QVariant usuarioValue = usuario.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(usuario);
    bool found = false;
    m_db.transaction(u"Corrigir Fechamento"_s, [&] {
        // FOR UPDATE holds the row so that the closed check, the update and the audit see the same
        // state even if another terminal writes at the same time.
        QSqlQuery lock =
            m_db.query(u"tbVisualizar (registro)"_s, SqlSession + u" FOR UPDATE"_s, {{u":Controle"_s, c.controle}});
        found = lock.next();
        // A row deleted meanwhile ends the lambda with nothing written, and store returns false.
        if (!found)
            return;
        // This snapshot, taken under the lock, is the audit's before value.
        const QJsonObject was = AuditTrail::fromRecord(lock.record());
        // Reopening or changing a closed session would open its rows to change: a closed day.
        if (!lock.value(u"DataFechamento"_s).isNull()) {
            // The reason is checked on the locked row's state, not on what the window saw, and its
            // length is counted after trimming.
            if (approval.reason.trimmed().size() < CashBook::MinReasonLength)
                throw CashBookRefused(u"Este caixa já está fechado: informe o motivo da correção (pelo menos %1 "
                                      "caracteres)."_s.arg(CashBook::MinReasonLength));
            if (m_policy.approvalRequired && approval.approver.trimmed().isEmpty())
                throw CashBookRefused(
                    u"Este caixa já está fechado: a correção precisa da autorização de outra pessoa."_s);
        }
        m_db.query(u"tbVisualizar (alteração)"_s, SqlCorrectClosing,
                   {{u":DataFechamento"_s, dataValue},
                    {u":HoraFechamento"_s, horaValue},
                    {u":UsuarioFechamento"_s, usuarioValue},
                    {u":Controle"_s, c.controle}});
        // The row is read again after the update so the audit holds what the database stored. If
        // the row is not found, is equals was and no fields count as changed.
        QSqlQuery now = m_db.query(u"tbVisualizar (registro)"_s, SqlSession, {{u":Controle"_s, c.controle}});
        QJsonObject is = was;
        if (now.next())
            is = AuditTrail::fromRecord(now.record());
        // Only the fields that differ go into before and after.
        const auto [before, after] = AuditTrail::changed(was, is);
        AuditEntry entry;
        entry.action = audit::CorrecaoFechamento;
        entry.table = u"abrefechacaixa"_s;
        entry.key = QString::number(c.controle);
        entry.before = before;
        entry.after = after;
        entry.reason = approval.reason.trimmed();
        // For an open session, approval is the default-built one the window passes in.
        entry.approver = approval.approver;
        AuditTrail::record(m_db, m_policy.actor, entry);
    });
    return found;
}

// The order by Data puts the newest movement last in the grid.
const QString MovementViewer::SqlVisualizar = u"select * from sangriareforco\norder by Data"_s;

MovementViewer::MovementViewer(DbConnection& db)
    : m_db(db)
{
}

const QList<ViewerColumn>& MovementViewer::columns()
{
    static const QList<ViewerColumn> list = {
        {u"Data"_s, u"data"_s, Format::Date, false},
        {u"Hora"_s, u"hora"_s, Format::Text, false},
        {u"Dt.Movimento"_s, u"datamovimento"_s, Format::Date, false},
        {u"Usuario "_s, u"usuario"_s, Format::Text, false},
        {u"Especie"_s, u"especie"_s, Format::Text, false},
        {u"Descrição "_s, u"descricao"_s, Format::Text, false},
        {u"Valor R$"_s, u"valor"_s, Format::Money, false},
    };
    return list;
}

QList<ViewerRow> MovementViewer::rows()
{
    QSqlQuery q = m_db.query(u"tbVisualizar"_s, SqlVisualizar);
    // Movements are keyed by id, while sessions are keyed by Controle.
    return readRows(q, u"id"_s, columns());
}

namespace viewers {

QString display(const QVariant& value, ViewerColumn::Format format)
{
    // A null value shows empty whatever the format, so an open session's closing columns stay
    // blank.
    if (value.isNull())
        return {};
    switch (format) {
    case Format::Date:
        return br::date(value.toDate());
    case Format::Time:
        return br::time(value.toTime());
    case Format::Money:
        return br::money(value.toDouble());
    case Format::Text:
        break;
    }
    // Text values, and the movement Hora column, which is declared as Text, show as stored.
    return value.toString();
}

} // namespace viewers
