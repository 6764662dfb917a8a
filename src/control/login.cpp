/*
 * Checks one user's start password against setup_i, throttled by an AttemptLog kept under ENTRADA
 * (three tries, then 30 s), and records every try with the workstation, including those refused
 * for waiting.
 */
#include "login.h"

#include "base/dbconnection.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

const QString StartLogin::SqlPassword = u"select SENHA from setup_i where (usuario = :USUARIO)"_s;

StartLogin::StartLogin(DbConnection& db, QString user, QString workstation)
    : m_db(db)
    , m_user(std::move(user))
    , m_workstation(std::move(workstation))
    , m_tries(AttemptLog::fixedWait(db, u"ENTRADA"_s, 3, 30))
{
}

int StartLogin::secondsToWait() const
{
    return m_tries.secondsToWait(m_user);
}

StartLogin::Result StartLogin::attempt(const QString& password)
{
    Result r;
    // A try during the wait is refused without reading the password, yet it is still recorded, as
    // AGUARDE.
    if (const int wait = secondsToWait(); wait > 0) {
        r.message = u"Aguarde %1 s antes de tentar de novo."_s.arg(wait);
        m_tries.record(m_user, {}, u"AGUARDE"_s, r.message, m_workstation);
        return r;
    }
    // The password exactly as stored; an empty one never passes.
    QSqlQuery q = m_db.query(u"senha de entrada"_s, SqlPassword, {{u":USUARIO"_s, m_user.trimmed()}});
    // Every stored row for the trimmed user is compared and any match passes, so with duplicate
    // rows each row's password is accepted.
    while (q.next())
        r.ok = r.ok || (!password.isEmpty() && q.value(0).toString() == password);
    if (!r.ok)
        r.message = u"Senha incorreta para o usuário %1 !!!"_s.arg(m_user);
    m_tries.record(m_user, {}, r.ok ? u"APROVADO"_s : u"RECUSADO"_s, r.message, m_workstation);
    return r;
}
