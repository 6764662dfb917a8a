/*
 * Carries out the main window's start-up duties against the data module. It registers the
 * workstation in the store database, finds the shift in force and any session of it left open,
 * purges old start rows and closed sessions, checks the logged user's sectors, and marks untyped
 * fiscal-note cash rows as PIX. It keeps no state beyond the TDM reference: each method asks TDM
 * anew for its connection, clock, settings and user. The purge and the PIX marking each run inside
 * one transaction and write an audit entry only when rows are touched.
 */
#include "mainsession.h"

#include "base/brformat.h"
#include "base/clock.h"
#include "base/tdm.h"
#include "base/terminal.h"
#include "control/approval.h"
#include "control/audittrail.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

const QString MainSession::SqlInsertStart =
    u"insert into numerocaixaloja (data, hora, usuario) values (:data, :hora, :usuario)"_s;
// Any row makes the check true: a session of the given shift opened on or before :Mdata with no
// closing date. The caller binds yesterday, so a session opened today is not found.
const QString MainSession::SqlPending = u"select * from abrefechacaixa where (dataabertura<=:Mdata) and "
                                        "((datafechamento is null) and (turno =:Mturno))"_s;
const QString MainSession::SqlPurgeStarts = u"Delete from numerocaixaLoja Where data < :limite"_s;
const QString MainSession::SqlPurgeSessions =
    u"Delete from abrefechacaixa where dataabertura < :limite and datafechamento is not null"_s;
// Locks, in Controle order, the same rows that SqlPurgeSessions deletes, so that inside the purge
// transaction the records kept in the audit trail match the rows then deleted.
const QString MainSession::SqlPurgedSessions =
    u"select * from abrefechacaixa where dataabertura < :limite and datafechamento is not null order by Controle "
    "for update"_s;
const QString MainSession::SqlUser = u"select * from setup_i where (usuario =:USUARIO)"_s;
// Uses the same conditions on especie, Nfce and :Datapix as SqlPixRows and SqlPixMark.
const QString MainSession::SqlPixCount = u"select count(*) from caixa where ((especie=\"\") or (especie is null)) and "
                                         "((Nfce is not null) or (nfce<>\"\")) and (data>=:Datapix)"_s;
const QString MainSession::SqlPixRows =
    u"select Controle from caixa where ((especie=\"\") or (especie is null)) and ((Nfce is not null) or (nfce<>\"\")) "
    "and (data>=:Datapix) order by Controle for update"_s;
// Shares the where clause of SqlPixRows, so under that query's row locks the rows updated are the
// ones whose keys go into the audit entry.
const QString MainSession::SqlPixMark =
    u"update caixa set especie=\"PIX\" where ((especie=\"\") or (especie is null)) and "
    "((Nfce is not null) or (nfce<>\"\")) and (data>=:Datapix)"_s;

MainSession::MainSession(TDM& dm)
    : m_dm(dm)
{
}

// The hour goes through br::time and the terminal label is cut to 50 characters. The id is read
// from the insert's lastInsertId inside the transaction, and stays 0 if the body never reaches it.
int MainSession::registerStart()
{
    if (!m_dm.lojaAvailable())
        return 0;
    const QDateTime now = m_dm.clock().now();
    int id = 0;
    DbConnection& db = m_dm.MyLoja();
    db.transaction(u"registro do terminal"_s, [&] {
        const QSqlQuery q = db.query(
            u"registro do terminal"_s, SqlInsertStart,
            {{u":data"_s, now.date()}, {u":hora"_s, br::time(now.time())}, {u":usuario"_s, terminalLabel().left(50)}});
        id = q.lastInsertId().toInt();
    });
    return id;
}

Shift MainSession::shiftInForce()
{
    return Shifts(m_dm.MyConnection1()).inForceAt(m_dm.clock().time());
}

bool MainSession::hasPendingSession(int turno)
{
    // Binds yesterday by the data module's clock rather than today, so only sessions opened on an
    // earlier day count as pending.
    QSqlQuery q = m_dm.MyConnection1().query(u"tbAbre"_s, SqlPending,
                                             {{u":Mdata"_s, m_dm.clock().today().addDays(-1)}, {u":Mturno"_s, turno}});
    return q.next();
}

void MainSession::purge()
{
    const QDate today = m_dm.clock().today();
    // The start register is kept two days and is skipped when the store database is unavailable.
    // The session purge below runs on MyConnection1 either way.
    if (m_dm.lojaAvailable())
        m_dm.MyLoja().exec(u"limpeza do registro dos terminais"_s, SqlPurgeStarts, {{u":limite"_s, today.addDays(-2)}});
    // The sessions go with a record of what they were: the trail keeps every change to the money.
    DbConnection& db = m_dm.MyConnection1();
    // The limit is today minus 30 days with a strict less-than. With today D, a closed session
    // opened on D−30 is kept and one opened on D−31 is deleted.
    const Binds limit{{u":limite"_s, today.addDays(-30)}};
    db.transaction(u"limpeza das aberturas"_s, [&] {
        QJsonArray sessions;
        QSqlQuery old = db.query(u"limpeza das aberturas"_s, SqlPurgedSessions, limit);
        while (old.next())
            sessions.append(AuditTrail::fromRecord(old.record()));
        // When no row is locked, no delete is issued and no audit entry is written.
        if (sessions.isEmpty())
            return;
        // Uses the same bound as the locking select, so the rows deleted are those just gathered
        // into sessions.
        db.exec(u"limpeza das aberturas"_s, SqlPurgeSessions, limit);
        AuditEntry entry;
        entry.action = audit::LimpezaAberturas;
        entry.table = u"abrefechacaixa"_s;
        entry.key = u"%1 sessões"_s.arg(sessions.size());
        entry.before = QJsonObject{{u"sessoes"_s, sessions}};
        entry.reason = u"fechadas há mais de 30 dias"_s;
        AuditTrail::record(db, m_dm.auditActor(), entry);
    });
}

QString MainSession::userSector()
{
    QSqlQuery q = m_dm.MyConnection1().query(u"tbsetup_i"_s, SqlUser, {{u":USUARIO"_s, m_dm.LoggedUser()}});
    // Takes the setor of the first matching row; a user absent from setup_i gives an empty string.
    return q.next() ? q.value(u"setor"_s).toString() : QString();
}

bool MainSession::hasPermission()
{
    const auto& s = m_dm.settings();
    return Sectors::userIn(m_dm.MyConnection1(), m_dm.LoggedUser(), s.PERMISSAOCAIXA01, s.PERMISSAOCAIXA02);
}

bool MainSession::isManager()
{
    return Sectors::userIn(m_dm.MyConnection1(), m_dm.LoggedUser(), u"GERENCIAL"_s);
}

bool MainSession::isSupervisor()
{
    return Sectors::userIn(m_dm.MyConnection1(), m_dm.LoggedUser(), m_dm.settings().PERMISSAOCAIXA01);
}

bool MainSession::voltarDisabled() const
{
    return m_dm.LoggedUser() == m_dm.settings().NAOHABILITADO01;
}

QString MainSession::caption() const
{
    return u"Atualizado 08-04-2025 / 19:30  - Nome do Usuario : "_s + m_dm.LoggedUser() + u" - "_s + m_dm.storeName() +
           u" - "_s + m_dm.settings().local.SERVIDOR;
}

MainSession::PixResult MainSession::markPix()
{
    const auto& s = m_dm.settings();
    // Any value other than exactly "S" turns the marking off: it returns zero rows and no message.
    if (s.DATAPIXCAIXA != u"S"_s)
        return {};
    const auto from = br::parseDate(s.DATAPIX);
    // The date is checked before any transaction opens, so an invalid DATAPIX leaves the database
    // untouched.
    if (!from)
        return {0, u"A data de início da marcação de PIX (DATAPIX = \"%1\" no Admin.ini) não é uma data válida "
                   "(dd/mm/aaaa). Nenhum lançamento foi marcado como PIX."_s.arg(s.DATAPIX)};
    int marked = 0;
    DbConnection& db = m_dm.MyConnection1();
    db.transaction(u"marcação de PIX"_s, [&] {
        QJsonArray keys;
        QSqlQuery rows = db.query(u"marcação de PIX"_s, SqlPixRows, {{u":Datapix"_s, *from}});
        while (rows.next())
            keys.append(rows.value(0).toInt());
        // Set before the early return, so an empty match reports zero marked rows.
        marked = 0;
        if (keys.isEmpty())
            return;
        // The affected-row count of the update is both the result returned and the number written
        // in the audit key.
        marked = db.query(u"marcação de PIX"_s, SqlPixMark, {{u":Datapix"_s, *from}}).numRowsAffected();
        AuditEntry entry;
        entry.action = audit::MarcacaoPix;
        entry.table = u"caixa"_s;
        entry.key = u"%1 lançamentos"_s.arg(marked);
        // The before state is an empty especie, since the update only matches rows whose especie
        // is empty or null.
        entry.before = QJsonObject{{u"especie"_s, QString()}};
        entry.after = QJsonObject{{u"especie"_s, u"PIX"_s}, {u"chaves"_s, keys}};
        AuditTrail::record(db, m_dm.auditActor(), entry);
    });
    return {marked, {}};
}
