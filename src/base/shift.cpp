/*
 * Reads shift rows from `turno` and turns a shift's stored hour texts into a dated window for
 * queries. Shifts runs its statements on the given connection and maps each row to a Shift.
 * Shift::window joins a day and the hours into the "yyyy-MM-dd HH:mm" texts that
 * ShiftWindow::binds hands to a statement's parameters.
 */
#include "shift.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

const QString Shifts::SqlAll = u"Select * from Turno\nOrder by controle"_s;
const QString Shifts::SqlByDescription = u"select * from turno where descricao=:descricao order by controle"_s;
const QString Shifts::SqlInForce =
    u"select * from turno where (horaabertura <= :hora and horafechamento >= :hora) order by controle"_s;

namespace {

Shift shiftFrom(const QSqlQuery& q)
{
    return {q.value(u"controle"_s).toInt(), q.value(u"descricao"_s).toString(), q.value(u"horaabertura"_s).toString(),
            q.value(u"horafechamento"_s).toString()};
}

QList<Shift> shiftsFrom(QSqlQuery q)
{
    QList<Shift> out;
    while (q.next())
        out << shiftFrom(q);
    return out;
}

} // namespace

ShiftWindow Shift::window(const QDate& day) const
{
    ShiftWindow w;
    w.controle = controle;
    w.descricao = descricao;
    w.horaabertura = horaabertura;
    w.horafechamento = horafechamento;
    // Example: a shift from "22:00" to "06:00" crosses midnight because "06:00" < "22:00" as text;
    // started on day D, it gives start "D 22:00" and end "D+1 06:00".
    const QDate endDay = crossesMidnight() ? day.addDays(1) : day;
    w.start = day.toString(u"yyyy-MM-dd"_s) + u' ' + horaabertura;
    w.end = endDay.toString(u"yyyy-MM-dd"_s) + u' ' + horafechamento;
    w.startDay = day;
    w.endDay = endDay;
    return w;
}

QString Shift::hhmm(const QTime& time)
{
    return time.toString(u"HH:mm"_s);
}

Binds ShiftWindow::binds() const
{
    return {{u":DiaI"_s, startDay}, {u":DiaF"_s, endDay}, {u":Datai"_s, start}, {u":Dataf"_s, end}};
}

Shifts::Shifts(DbConnection& db)
    : m_db(db)
{
}

QList<Shift> Shifts::all()
{
    return shiftsFrom(m_db.query(u"Turno"_s, SqlAll));
}

Shift Shifts::byDescription(const QString& descricao)
{
    QSqlQuery q = m_db.query(u"Turno"_s, SqlByDescription, {{u":descricao"_s, descricao}});
    // The asked description is kept even when no row matched, so the empty result still carries
    // it, with controle 0.
    Shift s = q.next() ? shiftFrom(q) : Shift{};
    s.descricao = descricao;
    return s;
}

Shift Shifts::inForceAt(const QTime& time)
{
    // The time is formatted as "HH:mm" so it compares as text against the stored hours.
    QSqlQuery q = m_db.query(u"tbTurno"_s, SqlInForce, {{u":hora"_s, Shift::hhmm(time)}});
    return q.next() ? shiftFrom(q) : Shift{};
}
