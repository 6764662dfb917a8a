/*
 * Implements the second-person approval of sensitive acts and the throttling of its tries.
 * ExcludedPeople gathers the setup_i keys and employee codes of the people an act is about.
 * SecondApproval::check finds the named approver in setup_i, compares the password, and refuses
 * excluded or out-of-sector users. AttemptLog stores each try in tentativaautorizacao and derives
 * a wait from the consecutive recent failures. GuardedApproval chains these as throttle, then
 * check, then log and audit in one transaction. The outcome texts written by outcomeText are the
 * ones state() reads back to count failures, so the two must stay in step.
 */
#include "approval.h"

#include "audittrail.h"

#include "base/dbconnection.h"

#include <QJsonObject>
#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

// The server finds the user as it compares names (without regard to case or accents); the
// password is compared here exactly as stored; the sector by the server, as everywhere.
const QString SecondApproval::SqlUser = u"select Codigo, USUARIO, SENHA, CODFUN, (ifnull(setor, '') = :setor) from "
                                        "setup_i where (usuario = :USUARIO) order by Codigo"_s;
// Several setup_i rows may share a name; each one's key and CODFUN is returned.
const QString ExcludedPeople::SqlUsersNamed = u"select Codigo, CODFUN from setup_i where (usuario = :USUARIO)"_s;
const QString ExcludedPeople::SqlEmployeesNamed =
    u"select Codigofuncionario from funcionario where (nomefuncionario = :nome)"_s;
// Counts the rows of the user in either sector; userIn binds the same sector twice when no
// alternative is given.
const QString Sectors::SqlUserIn = u"select count(*) from setup_i where ((setor = :mpermissao01) or "
                                   "(setor = :mpermissao02)) and (usuario = :USUARIO)"_s;
// The two composite indexes serve SqlRecent's two ways of matching a try, by the asking user and
// by the approver named, each within one kind and a time window.
const QString AttemptLog::SqlCreate = u"CREATE TABLE IF NOT EXISTS tentativaautorizacao (\n"
                                      "  Controle INT NOT NULL AUTO_INCREMENT,\n"
                                      "  tipo VARCHAR(20) NOT NULL,\n"
                                      "  usuario VARCHAR(50) NOT NULL DEFAULT '',\n"
                                      "  aprovador VARCHAR(50) NOT NULL DEFAULT '',\n"
                                      "  resultado VARCHAR(20) NOT NULL,\n"
                                      "  mensagem VARCHAR(255) NULL,\n"
                                      "  datahora DATETIME NOT NULL,\n"
                                      "  maquina VARCHAR(255) NULL,\n"
                                      "  PRIMARY KEY (Controle),\n"
                                      "  KEY ix_tentativa_usuario (tipo, usuario, datahora),\n"
                                      "  KEY ix_tentativa_aprovador (tipo, aprovador, datahora)\n"
                                      ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci"_s;
// now() is the server's clock, and SqlRecent measures elapsed seconds against it, so workstation
// clocks play no part in the waits.
const QString AttemptLog::SqlInsert =
    u"insert into tentativaautorizacao (tipo, usuario, aprovador, resultado, mensagem, datahora, maquina) values "
    "(:tipo, ifnull(:usuario, ''), ifnull(:aprovador, ''), :resultado, :mensagem, now(), :maquina)"_s;
// The latest tries of the one asking, or naming the same approver, newest first.
const QString AttemptLog::SqlRecent =
    u"select resultado, timestampdiff(second, datahora, now()) from tentativaautorizacao where tipo = :tipo and "
    "(usuario = :usuario or (aprovador <> '' and aprovador = :aprovador)) and datahora >= now() - interval 1 day "
    "order by Controle desc limit 100"_s;

namespace {

// These texts are both written by outcomeText and matched by AttemptLog::state; changing one stops
// rows already stored from counting.
const QString Aprovado = u"APROVADO"_s;
const QString Recusado = u"RECUSADO"_s;
const QString SemPermissao = u"SEM PERMISSAO"_s;

// Surrounding spaces are ignored, so " 12" gives 12. An empty or non-numeric text gives no value
// rather than 0, so a blank CODFUN never matches employee 0.
std::optional<int> code(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

void ExcludedPeople::addUser(DbConnection& db, const QString& name)
{
    // A blank name adds nothing instead of querying for an empty usuario.
    if (name.trimmed().isEmpty())
        return;
    QSqlQuery q = db.query(u"usuário (identidade)"_s, SqlUsersNamed, {{u":USUARIO"_s, name.trimmed()}});
    while (q.next()) {
        users << q.value(0).toInt();
        // A row's key is always excluded, but its CODFUN only when it parses as a number.
        if (const auto c = code(q.value(1).toString()))
            employees << *c;
    }
}

void ExcludedPeople::addOperator(DbConnection& db, const QString& name, std::optional<int> employee)
{
    // A known employee code is taken as is and the funcionario lookup by name is skipped. The
    // users of that name are still added below in both cases.
    if (employee) {
        employees << *employee;
    } else if (!name.trimmed().isEmpty()) {
        QSqlQuery q = db.query(u"operador (identidade)"_s, SqlEmployeesNamed, {{u":nome"_s, name.trimmed()}});
        while (q.next())
            employees << q.value(0).toInt();
    }
    addUser(db, name);
}

bool ExcludedPeople::excludes(int user, const QString& codfun) const
{
    // The key test comes first because a row with a blank CODFUN can only be excluded by its key.
    if (users.contains(user))
        return true;
    const auto c = code(codfun);
    return c && employees.contains(*c);
}

QString SecondApproval::Result::outcomeText() const
{
    // Refused breaks out to the return after the switch, which also covers any value not listed.
    switch (outcome) {
    case Outcome::Approved:
        return Aprovado;
    case Outcome::NotAllowed:
        return SemPermissao;
    case Outcome::SamePerson:
        return u"MESMA PESSOA"_s;
    case Outcome::Missing:
        return u"SEM USUARIO"_s;
    case Outcome::Wait:
        return u"AGUARDE"_s;
    case Outcome::Refused:
        break;
    }
    return Recusado;
}

SecondApproval::Result SecondApproval::check(DbConnection& db, const QString& sector, const QString& user,
                                             const QString& password, const ExcludedPeople& excluded)
{
    Result r;
    const QString who = user.trimmed();
    // Missing is returned before any query; GuardedApproval relies on this outcome to skip storing
    // the try.
    if (who.isEmpty()) {
        r.outcome = Outcome::Missing;
        r.message = u"Informe o usuário que autoriza."_s;
        return r;
    }
    struct Row {
        int key;
        QString name;
        bool passwordMatches;
        bool excluded;
        bool inSector;
    };
    QList<Row> rows;
    QSqlQuery q = db.query(u"usuário que autoriza"_s, SqlUser, {{u":setor"_s, sector.trimmed()}, {u":USUARIO"_s, who}});
    // An empty password never matches, even against a row whose stored SENHA is empty; the sector
    // test arrives from the server as 1 or 0.
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString(),
                     !password.isEmpty() && q.value(2).toString() == password,
                     excluded.excludes(q.value(0).toInt(), q.value(3).toString()), q.value(4).toInt() == 1});
    // Shared by both SamePerson exits so their message stays the same.
    const auto samePerson = [&] {
        r.outcome = Outcome::SamePerson;
        r.message = u"A autorização precisa ser de outra pessoa: %1 não pode autorizar."_s.arg(who);
        return r;
    };
    // A name that finds only the people the act is about says so before any password is tried.
    if (!rows.isEmpty() && std::all_of(rows.begin(), rows.end(), [](const Row& x) { return x.excluded; }))
        return samePerson();
    // The first row in Codigo order whose password matches is taken. For example, if the name
    // finds rows 3 and 7 and only row 7 is excluded, the password decides which of the two is
    // approving.
    const auto match = std::find_if(rows.begin(), rows.end(), [](const Row& x) { return x.passwordMatches; });
    // No match leaves the outcome at its default Refused, one of the outcomes the throttle counts.
    if (match == rows.end()) {
        r.message = u"Usuário ou senha de autorização inválidos."_s;
        return r;
    }
    // Checked before the sector, so an excluded person with the right password is told SamePerson
    // rather than NotAllowed.
    if (match->excluded)
        return samePerson();
    if (!match->inSector) {
        r.outcome = Outcome::NotAllowed;
        r.message = u"O usuário %1 não tem permissão para autorizar (setor %2)."_s.arg(match->name, sector);
        return r;
    }
    // The approver is reported as stored in setup_i, not as typed.
    r.outcome = Outcome::Approved;
    r.approver = match->name;
    r.approverKey = match->key;
    return r;
}

bool Sectors::userIn(DbConnection& db, const QString& user, const QString& sector, const QString& orSector)
{
    // Only a null orSector, such as the default argument, falls back to sector; an empty but
    // non-null string is bound as given.
    return db.scalar(u"verificação de permissão"_s, SqlUserIn,
                     {{u":mpermissao01"_s, sector},
                      {u":mpermissao02"_s, orSector.isNull() ? sector : orSector},
                      {u":USUARIO"_s, user}})
               .toInt() > 0;
}

AttemptLog::AttemptLog(DbConnection& db, QString kind, int freeTries, std::function<int(int)> waitAfter)
    : m_db(db)
    , m_kind(std::move(kind))
    , m_freeTries(freeTries)
    , m_waitAfter(std::move(waitAfter))
{
}

AttemptLog AttemptLog::fixedWait(DbConnection& db, const QString& kind, int freeTries, int seconds)
{
    // The failure number is ignored: every failure beyond the free ones waits the same seconds.
    return AttemptLog(db, kind, freeTries, [seconds](int) { return seconds; });
}

AttemptLog AttemptLog::doublingWait(DbConnection& db, const QString& kind, int freeTries, int maxSeconds)
{
    // For failure n beyond the free ones the wait is 2^n, capped at maxSeconds; with a cap of 60,
    // n = 1, 2, 3 give 2, 4, 8 and n = 6 gives 64, cut to 60. Doubling stops once the cap is
    // reached, and long long keeps the product from overflowing.
    return AttemptLog(db, kind, freeTries, [maxSeconds](int n) {
        long long s = 1;
        for (int i = 0; i < n && s < maxSeconds; ++i)
            s *= 2;
        return int(std::min<long long>(s, maxSeconds));
    });
}

AttemptLog::State AttemptLog::state(const QString& user, const QString& approver) const
{
    State s;
    // Names are cut to 50 characters, as record stores them, so a lookup matches the rows that
    // were written.
    QSqlQuery q = m_db.query(u"tentativas de autorização"_s, SqlRecent,
                             {{u":tipo"_s, m_kind},
                              {u":usuario"_s, user.trimmed().left(50)},
                              {u":aprovador"_s, approver.trimmed().left(50)}});
    while (q.next()) {
        const QString outcome = q.value(0).toString();
        // Rows come newest first, so the latest approval ends the count and only the failures
        // after it are counted.
        if (outcome == Aprovado)
            break;
        // Other outcomes, such as SamePerson or a Wait, neither count as failures nor break the
        // run of failures.
        if (outcome != Recusado && outcome != SemPermissao)
            continue;
        // The first counted row is the newest failure, and its age gives sinceLast.
        if (s.failures++ == 0)
            s.sinceLast = q.value(1).toLongLong();
    }
    return s;
}

int AttemptLog::failures(const QString& user, const QString& approver) const
{
    return state(user, approver).failures;
}

int AttemptLog::secondsToWait(const QString& user, const QString& approver) const
{
    const State s = state(user, approver);
    if (s.failures < m_freeTries)
        return 0;
    // With 3 free tries and doubling waits, a 4th failure gives n = 2, a wait of 4 s; if that
    // failure was 1 s ago, 3 s remain. A wait already served gives 0.
    const qint64 left = m_waitAfter(s.failures - m_freeTries + 1) - s.sinceLast;
    return left > 0 ? int(left) : 0;
}

void AttemptLog::record(const QString& user, const QString& approver, const QString& outcome, const QString& message,
                        const QString& workstation)
{
    // Each value is cut to its column's width in SqlCreate, so a long message or workstation name
    // does not make the insert fail.
    m_db.exec(u"tentativaautorizacao (inclusão)"_s, SqlInsert,
              {{u":tipo"_s, m_kind},
               {u":usuario"_s, user.trimmed().left(50)},
               {u":aprovador"_s, approver.trimmed().left(50)},
               {u":resultado"_s, outcome.left(20)},
               {u":mensagem"_s, message.left(255)},
               {u":maquina"_s, workstation.left(255)}});
}

GuardedApproval::GuardedApproval(DbConnection& db, AttemptLog log, const AuditActor& actor, QString sector,
                                 ExcludedPeople excluded)
    : m_db(db)
    , m_log(std::move(log))
    , m_user(actor.user)
    , m_workstation(actor.workstation)
    , m_sector(std::move(sector))
    , m_excluded(std::move(excluded))
{
}

int GuardedApproval::secondsToWait(const QString& approver) const
{
    return m_log.secondsToWait(m_user, approver);
}

SecondApproval::Result GuardedApproval::attempt(const QString& user, const QString& password, const QString& about)
{
    SecondApproval::Result r;
    // The throttle is keyed by the program's user and the approver typed. A Wait result skips the
    // check but is still stored below, and state() does not count it.
    if (const int wait = m_log.secondsToWait(m_user, user); wait > 0) {
        r.outcome = SecondApproval::Outcome::Wait;
        r.message = u"Aguarde %1 s antes de tentar de novo."_s.arg(wait);
    } else {
        r = SecondApproval::check(m_db, m_sector, user, password, m_excluded);
    }
    const QString outcome = r.outcomeText();
    // Missing returns here, so nothing is stored and nothing enters the audit trail.
    if (r.outcome == SecondApproval::Outcome::Missing)
        return r; // nothing was tried
    // The try's row and the audit entry of a refusal are written in one transaction.
    m_db.transaction(u"tentativa de autorização"_s, [&] {
        m_log.record(m_user, user, outcome, r.message, m_workstation);
        // An approval is stored in tentativaautorizacao only; refusals also go to the audit trail.
        if (r.approved())
            return;
        AuditEntry entry;
        entry.action = audit::AutorizacaoRecusada;
        entry.table = u"tentativaautorizacao"_s;
        entry.key = about;
        entry.after =
            QJsonObject{{u"aprovador"_s, user.trimmed()}, {u"resultado"_s, outcome}, {u"mensagem"_s, r.message}};
        AuditTrail::record(m_db, {m_user, m_workstation}, entry);
    });
    return r;
}
