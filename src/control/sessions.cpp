/*
 * Decides which cash session owns a row of caixa, and reads a session's rows by that rule. A row
 * linked in caixaabertura belongs to its linked session. An unlinked row belongs to a session
 * whose span, built by spanAmong from the shift window and the openings of the same register's
 * sessions that day and shift, encloses the row's "yyyy-MM-dd HH:mm" moment. owned() unions the
 * linked rows with the span's unlinked rows, stamp() reduces that set to a count and a CRC32 sum,
 * and ownersOf() applies the rule to a single row. Moments are compared as strings, so both sides
 * must use the same text form.
 */
#include "sessions.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

// ControleCaixa is the primary key, so a cash row has at most one link, and a second link() for it
// fails on the key.
const QString SessionOwner::SqlCreateLinks = u"CREATE TABLE IF NOT EXISTS caixaabertura (\n"
                                             "  ControleCaixa INT NOT NULL,\n"
                                             "  ControleAbertura INT NOT NULL,\n"
                                             "  PRIMARY KEY (ControleCaixa),\n"
                                             "  KEY ix_caixaabertura_abertura (ControleAbertura)\n"
                                             ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci"_s;
// One operator per session: a second recordOperator for the same session fails on the primary key.
const QString SessionOwner::SqlCreateOperators = u"CREATE TABLE IF NOT EXISTS aberturaoperador (\n"
                                                 "  ControleAbertura INT NOT NULL,\n"
                                                 "  CodigoFuncionario INT NOT NULL,\n"
                                                 "  PRIMARY KEY (ControleAbertura)\n"
                                                 ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci"_s;
const QString SessionOwner::SqlLink =
    u"insert into caixaabertura (ControleCaixa, ControleAbertura) values (:ControleCaixa, :ControleAbertura)"_s;
const QString SessionOwner::SqlUnlink = u"delete from caixaabertura where ControleCaixa = :ControleCaixa"_s;
const QString SessionOwner::SqlLinkOf =
    u"select ControleAbertura from caixaabertura where ControleCaixa = :ControleCaixa"_s;
const QString SessionOwner::SqlRecordOperator =
    u"insert into aberturaoperador (ControleAbertura, CodigoFuncionario) values (:ControleAbertura, "
    ":CodigoFuncionario)"_s;
const QString SessionOwner::SqlOperatorOf =
    u"select CodigoFuncionario from aberturaoperador where ControleAbertura = :ControleAbertura"_s;
const QString SessionOwner::SqlSession =
    u"select Controle, NumCaixa, DataAbertura, HoraAbertura, UsuarioCaixa, turno, descturno, maquina, troco, "
    "DataFechamento, HoraFechamento, UsuarioFechamento from abrefechacaixa where Controle = :Controle"_s;
// The lock only lasts as long as the caller's open transaction.
const QString SessionOwner::SqlSessionForUpdate = SqlSession + u" for update"_s;
// DataAbertura <= :Mdata also finds a session opened on an earlier day and never closed; among
// several, the highest Controle wins.
const QString SessionOwner::SqlOpenOfShift =
    u"select Controle from abrefechacaixa where (NumCaixa = :NumCaixa) and (turno = :Mturno) and "
    "(DataAbertura <= :Mdata) and (DataFechamento is null) order by Controle desc limit 1"_s;
// The sessions of a register in one shift of one day, in the order they were opened.
const QString SessionOwner::SqlSiblings =
    u"select Controle, HoraAbertura from abrefechacaixa where DataAbertura = :Dia and turno = :Turno and "
    "NumCaixa = :NumCaixa order by HoraAbertura, Controle"_s;
// The sessions whose window may enclose a row of a day: opened that day or the day before (a
// shift that crosses midnight).
const QString SessionOwner::SqlAround =
    u"select Controle, NumCaixa, DataAbertura, HoraAbertura, UsuarioCaixa, turno, descturno, maquina, troco, "
    "DataFechamento, HoraFechamento, UsuarioFechamento from abrefechacaixa where DataAbertura >= :De and "
    "DataAbertura <= :Ate order by DataAbertura, HoraAbertura, Controle"_s;
// A row's moment, compared as the reports compare it: "yyyy-MM-dd HH:mm".
#define CAIXA_MOMENT "concat(cast(data as char(10)),' ',left(hora, 5))"
// These fragments start with "from" and end with a space: owned() puts a select list in front of
// them and joins them with union all.
const QString SessionOwner::SqlOwnedLinked =
    u"from caixa join caixaabertura l on l.ControleCaixa = caixa.Controle where l.ControleAbertura = :Sessao "_s;
// Used for the last session of its span, so the window's end is included (<= :Dataf); UntilNext
// instead stops before the next opening (< :Ate). Both take rows with no register or with this
// register, and leave out every linked row, so a linked row is counted only by its own session.
const QString SessionOwner::SqlOwnedUntilEnd =
    u"from caixa where (data >= :DiaI) and (data <= :DiaF) and " CAIXA_MOMENT " >= :De and " CAIXA_MOMENT
    " <= :Dataf and (ifnull(NumCaixa, '') = '' or NumCaixa = :NumCaixa) and not exists (select 1 from "
    "caixaabertura v where v.ControleCaixa = caixa.Controle) "_s;
const QString SessionOwner::SqlOwnedUntilNext =
    u"from caixa where (data >= :DiaI) and (data <= :DiaF) and " CAIXA_MOMENT " >= :De and " CAIXA_MOMENT
    " < :Ate and (ifnull(NumCaixa, '') = '' or NumCaixa = :NumCaixa) and not exists (select 1 from "
    "caixaabertura v where v.ControleCaixa = caixa.Controle) "_s;
// Every column a report or the count reads, in one number per row.
const QString SessionOwner::SqlStamp =
    u"select count(*), cast(ifnull(sum(crc32(concat_ws('|', Controle, CodigoNota, Data, Hora, Credito, Debito, "
    "valor, troco, especie, es, Condicao, Tipo, Opcao, Tp, NFCancelada, NumCaixa, Turno, Descricao, Usuario, "
    "CodigoCliente, CodigoFuncionario, nfce))), 0) as char) from ("_s;
// Counts only rows that name no register, up to the window's end; hasUnownedRows adds the :Ate
// bound when the span ends at a hand-over.
const QString SessionOwner::SqlUnownedRows =
    u"select count(*) from caixa where (data >= :DiaI) and (data <= :DiaF) and " CAIXA_MOMENT
    " >= :De and " CAIXA_MOMENT
    " <= :Dataf and ifnull(NumCaixa, '') = '' and not exists (select 1 from caixaabertura v where v.ControleCaixa = "
    "caixa.Controle)"_s;
#undef CAIXA_MOMENT

namespace {

// Column positions follow SqlSession and SqlAround, which select the same twelve columns in the
// same order; a change to any of the three must be made in all of them.
CashSession sessionFrom(const QSqlQuery& q)
{
    CashSession s;
    s.controle = q.value(0).toInt();
    s.numCaixa = q.value(1).toString();
    s.opened = q.value(2).toDate();
    s.openedAt = q.value(3).toTime();
    s.operador = q.value(4).toString();
    s.turno = q.value(5).toInt();
    s.turnoName = q.value(6).toString();
    s.maquina = q.value(7).toString();
    s.troco = q.value(8).toDouble();
    s.closed = q.value(9).toDate();
    s.closedAt = q.value(10).toTime();
    s.closedBy = q.value(11).toString();
    return s;
}

QString moment(const QDate& day, const QTime& time)
{
    return day.toString(u"yyyy-MM-dd"_s) + u' ' + Shift::hhmm(time);
}

// Uses the first five characters of hora as stored, like left(hora, 5) in the SQL, so this moment
// matches the one the queries compare.
QString momentOf(const RowPlace& row)
{
    return row.data.toString(u"yyyy-MM-dd"_s) + u' ' + row.hora.left(5);
}

// The span of `session` among the sessions of its register in the same shift and day, in the
// order they were opened.
SessionSpan spanAmong(const ShiftWindow& window, const CashSession& session,
                      const QList<std::pair<int, QTime>>& siblings)
{
    // The span starts as the whole window: a session missing from siblings, or alone there, keeps
    // window.start and an empty until.
    SessionSpan span{window, window.start, {}};
    for (qsizetype i = 0; i < siblings.size(); ++i) {
        if (siblings.at(i).first != session.controle)
            continue;
        // Only a later session starts at its own opening. The first session keeps the window's
        // start, so rows before its opening still belong to it. Example: sessions 5 (08:00) and 7
        // (13:00) in a 07:00–18:00 window on day D: session 5 runs from 07:00 up to "D 13:00"
        // excluded, and session 7 runs from "D 13:00" to the window's end.
        if (i > 0)
            span.from = moment(session.opened, siblings.at(i).second);
        if (i + 1 < siblings.size())
            span.until = moment(session.opened, siblings.at(i + 1).second);
        break;
    }
    return span;
}

// In the example above, "D 12:59" falls in session 5 and "D 13:00" in session 7. An empty until
// leaves the window's end itself included.
bool encloses(const SessionSpan& span, const QString& at)
{
    if (at < span.window.start || at > span.window.end || at < span.from)
        return false;
    return span.until.isEmpty() || at < span.until;
}

} // namespace

void SessionOwner::link(DbConnection& db, int caixa, int session)
{
    db.exec(u"caixaabertura (inclusão)"_s, SqlLink, {{u":ControleCaixa"_s, caixa}, {u":ControleAbertura"_s, session}});
}

void SessionOwner::unlink(DbConnection& db, int caixa)
{
    db.exec(u"caixaabertura (exclusão)"_s, SqlUnlink, {{u":ControleCaixa"_s, caixa}});
}

void SessionOwner::recordOperator(DbConnection& db, int session, int employee)
{
    db.exec(u"aberturaoperador (inclusão)"_s, SqlRecordOperator,
            {{u":ControleAbertura"_s, session}, {u":CodigoFuncionario"_s, employee}});
}

std::optional<int> SessionOwner::operatorOf(DbConnection& db, int session)
{
    QSqlQuery q = db.query(u"aberturaoperador"_s, SqlOperatorOf, {{u":ControleAbertura"_s, session}});
    // Only the first row is read; the primary key allows no second one.
    if (!q.next())
        return std::nullopt;
    return q.value(0).toInt();
}

std::optional<CashSession> SessionOwner::session(DbConnection& db, int controle, bool lock)
{
    QSqlQuery q = db.query(u"Abre (sessão)"_s, lock ? SqlSessionForUpdate : SqlSession, {{u":Controle"_s, controle}});
    if (!q.next())
        return std::nullopt;
    return sessionFrom(q);
}

std::optional<CashSession> SessionOwner::openOf(DbConnection& db, const QString& numCaixa, int turno, const QDate& day)
{
    const QVariant id =
        db.scalar(u"Abre"_s, SqlOpenOfShift, {{u":NumCaixa"_s, numCaixa}, {u":Mturno"_s, turno}, {u":Mdata"_s, day}});
    // With no open session the scalar is invalid or null; either one means none.
    if (!id.isValid() || id.isNull())
        return std::nullopt;
    // The session is read again by its id, unlocked, so it shows the row as it is now.
    return session(db, id.toInt());
}

SessionStamp SessionOwner::stampOfOpen(DbConnection& db, const QString& numCaixa, int turno, const QDate& day)
{
    const std::optional<CashSession> open = openOf(db, numCaixa, turno, day);
    return open ? stamp(db, *open) : SessionStamp{};
}

ShiftWindow SessionOwner::windowOf(const QList<Shift>& shifts, const CashSession& session)
{
    // The first shift whose controle equals the session's turno gives the window on the opening
    // day. With none, a 00:00–23:59 shift carrying the session's own turno and name is built
    // instead.
    for (const Shift& s : shifts)
        if (s.controle == session.turno)
            return s.window(session.opened);
    const Shift day{session.turno, session.turnoName, u"00:00"_s, u"23:59"_s};
    return day.window(session.opened);
}

ShiftWindow SessionOwner::windowOf(DbConnection& db, const CashSession& session)
{
    return windowOf(Shifts(db).all(), session);
}

SessionSpan SessionOwner::spanOf(DbConnection& db, const CashSession& session)
{
    QList<std::pair<int, QTime>> siblings;
    // The siblings come ordered by opening time, then Controle; spanAmong relies on that order to
    // find the next session.
    QSqlQuery q =
        db.query(u"Abre (sessões do turno)"_s, SqlSiblings,
                 {{u":Dia"_s, session.opened}, {u":Turno"_s, session.turno}, {u":NumCaixa"_s, session.numCaixa}});
    while (q.next())
        siblings.append({q.value(0).toInt(), q.value(1).toTime()});
    return spanAmong(windowOf(db, session), session, siblings);
}

SessionOwner::Statement SessionOwner::owned(DbConnection& db, const CashSession& session, const QString& columns)
{
    // The span decides which unlinked fragment and which end bind are used: an empty until binds
    // the window's end as :Dataf, otherwise the next opening as :Ate. Each statement thus carries
    // exactly the parameters its text names.
    const SessionSpan span = spanOf(db, session);
    Statement s;
    // union all keeps duplicates, but a row can only come from one branch because the second
    // branch leaves out linked rows; the final order by applies to the whole union.
    s.sql = columns + SqlOwnedLinked + u"union all "_s + columns +
            (span.until.isEmpty() ? SqlOwnedUntilEnd : SqlOwnedUntilNext) + u"order by Controle"_s;
    s.binds = {{u":Sessao"_s, session.controle},
               {u":DiaI"_s, span.window.startDay},
               {u":DiaF"_s, span.window.endDay},
               {u":De"_s, span.from},
               {span.until.isEmpty() ? u":Dataf"_s : u":Ate"_s, span.until.isEmpty() ? span.window.end : span.until},
               {u":NumCaixa"_s, session.numCaixa}};
    return s;
}

SessionStamp SessionOwner::stamp(DbConnection& db, const CashSession& session)
{
    // Every caixa column is selected so that SqlStamp's concat_ws can name them. SqlStamp opens a
    // derived table, which the ") t" closes.
    const Statement rows = owned(db, session, u"select caixa.* "_s);
    QSqlQuery q = db.query(u"caixa (lançamentos da sessão)"_s, SqlStamp + rows.sql + u") t"_s, rows.binds);
    SessionStamp s;
    s.controle = session.controle;
    // An aggregate without GROUP BY returns one row, so a session with no rows gives rows 0 and
    // the digest "0" from the ifnull. The sum does not depend on row order. A change to any listed
    // column changes that row's CRC32 and, in most cases, the sum; columns left out of concat_ws
    // are not covered.
    if (q.next()) {
        s.rows = q.value(0).toLongLong();
        s.digest = q.value(1).toString();
    }
    return s;
}

bool SessionOwner::hasUnownedRows(DbConnection& db, const CashSession& session)
{
    // Works like owned(), but only for rows that name no register. The :Ate clause spells out the
    // moment expression because CAIXA_MOMENT is undefined by this point.
    const SessionSpan span = spanOf(db, session);
    QString sql = SqlUnownedRows;
    Binds binds{{u":DiaI"_s, span.window.startDay},
                {u":DiaF"_s, span.window.endDay},
                {u":De"_s, span.from},
                {u":Dataf"_s, span.window.end}};
    if (!span.until.isEmpty()) {
        sql += u" and concat(cast(data as char(10)),' ',left(hora, 5)) < :Ate"_s;
        binds.append({u":Ate"_s, span.until});
    }
    // Any count above zero means the span's figures may be shared with other sessions of the
    // shift.
    return db.scalar(u"caixa (lançamentos sem vínculo)"_s, sql, binds).toLongLong() > 0;
}

QList<CashSession> SessionOwner::ownersOf(DbConnection& db, const RowPlace& row, bool lock)
{
    // A stored row is looked up by its link first; a row with controle 0 is not stored yet and
    // goes straight to the rule.
    if (row.controle != 0) {
        QSqlQuery link = db.query(u"caixaabertura"_s, SqlLinkOf, {{u":ControleCaixa"_s, row.controle}});
        if (link.next()) {
            const int id = link.value(0).toInt();
            if (auto s = session(db, id, lock))
                return {*s};
            // A link to a session row that no longer exists still decides the owner. The purged
            // session is returned, so isOpen() is false and the rule does not pick another
            // session.
            CashSession gone;
            gone.controle = id;
            gone.purged = true;
            return {gone};
        }
    }
    // Without a valid date no session can be searched, so the row has no owner.
    if (!row.data.isValid())
        return {};
    QList<CashSession> around;
    // Sessions opened on the row's day and the day before are read, the latter for shifts that
    // cross midnight; with lock, all of them are locked.
    QSqlQuery q = db.query(u"Abre (sessões do dia)"_s, lock ? SqlAround + u" for update"_s : SqlAround,
                           {{u":De"_s, row.data.addDays(-1)}, {u":Ate"_s, row.data}});
    while (q.next())
        around << sessionFrom(q);
    const QList<Shift> shifts = Shifts(db).all();
    const QString at = momentOf(row);
    // The parsed time only tells whether the row has a usable HH:mm; the enclosing test compares
    // the text moment.
    const QTime time = QTime::fromString(row.hora.trimmed().left(5), u"HH:mm"_s);
    QList<CashSession> owners;
    for (const CashSession& s : std::as_const(around)) {
        // A row naming a register only looks at that register's sessions, compared trimmed and
        // case-insensitively. A row with no register looks at all of them, so several owners can
        // be returned.
        if (!row.numCaixa.trimmed().isEmpty() && s.numCaixa.compare(row.numCaixa.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        // With no readable time, every session opened on the row's date owns it, whatever its
        // shift.
        if (!time.isValid()) {
            if (s.opened == row.data)
                owners << s;
            continue;
        }
        // Siblings are rebuilt from the sessions already read, with the same day, shift and
        // register, and sorted by opening time and then Controle, the key SqlSiblings orders by.
        QList<std::pair<int, QTime>> siblings;
        for (const CashSession& o : std::as_const(around))
            if (o.opened == s.opened && o.turno == s.turno && o.numCaixa == s.numCaixa)
                siblings.append({o.controle, o.openedAt});
        std::stable_sort(siblings.begin(), siblings.end(), [](const auto& a, const auto& b) {
            return a.second < b.second || (a.second == b.second && a.first < b.first);
        });
        if (encloses(spanAmong(windowOf(shifts, s), s, siblings), at))
            owners << s;
    }
    return owners;
}
