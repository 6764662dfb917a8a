/*
 * Checks a second person's approval against setup_i and throttles repeated failed tries. check()
 * refuses in a fixed order before approving: an empty user name, an excluded person, an unknown
 * user or wrong password, and then a different sector. AttemptThrottle counts consecutive failures
 * and sets the time of the next allowed try. fixedWait and doublingWait supply its wait rule.
 */
#include "approval.h"

#include "dbconnection.h"

using namespace Qt::StringLiterals;

const QString SecondApproval::SqlUser = u"select USUARIO, setor, SENHA from setup_i where (usuario = :USUARIO)"_s;

namespace {

QString normalized(const QString& name)
{
    return name.trimmed().toUpper();
}

} // namespace

SecondApproval::Result SecondApproval::check(DbConnection& db, const QString& sector, const QString& user,
                                             const QString& password, const QStringList& excluded)
{
    Result r;
    const QString who = user.trimmed();
    if (who.isEmpty()) {
        r.message = u"Informe o usuário que autoriza."_s;
        return r;
    }
    for (const QString& e : excluded) {
        // Blank entries in `excluded` are skipped, so an empty operator name excludes nobody. For
        // example, " op1 " and "OP1" match.
        if (!e.trimmed().isEmpty() && normalized(e) == normalized(who)) {
            r.outcome = Outcome::SamePerson;
            r.message = u"A autorização precisa ser de outra pessoa: %1 não pode autorizar."_s.arg(who);
            return r;
        }
    }
    QSqlQuery q = db.query(u"usuário que autoriza"_s, SqlUser, {{u":USUARIO"_s, who}});
    bool found = false;
    bool passwordMatches = false;
    QString stored;
    QString storedSector;
    // The user name column is compared without regard to case by the server; the password
    // is compared here exactly as stored.
    while (q.next()) {
        found = true;
        // When several rows share the name, the first row whose password matches supplies the
        // stored name and sector.
        if (q.value(2).toString() == password) {
            passwordMatches = true;
            stored = q.value(0).toString();
            storedSector = q.value(1).toString();
            break;
        }
    }
    // An empty password is refused even when the stored password is empty too.
    if (!found || !passwordMatches || password.isEmpty()) {
        r.message = u"Usuário ou senha de autorização inválidos."_s;
        return r;
    }
    // Sectors are compared exactly after trimming, so case matters here, unlike for names.
    if (storedSector.trimmed() != sector.trimmed()) {
        r.outcome = Outcome::NotAllowed;
        r.message = u"O usuário %1 não tem permissão para autorizar (setor %2)."_s.arg(stored, sector);
        return r;
    }
    r.outcome = Outcome::Approved;
    r.approver = stored;
    return r;
}

AttemptThrottle::AttemptThrottle(int freeTries, std::function<int(int)> waitAfter)
    : m_freeTries(freeTries)
    , m_waitAfter(std::move(waitAfter))
{
}

int AttemptThrottle::secondsToWait(const QDateTime& now) const
{
    if (!m_nextTry.isValid() || now >= m_nextTry)
        return 0;
    // Partial seconds round up: 1500 ms left gives 2 seconds.
    return int((now.msecsTo(m_nextTry) + 999) / 1000);
}

void AttemptThrottle::failed(const QDateTime& now)
{
    ++m_failures;
    // With freeTries 3, the third failure waits waitAfter(1) and the fourth waits waitAfter(2).
    // The wait is counted from that failure's `now`.
    if (m_failures >= m_freeTries)
        m_nextTry = now.addSecs(m_waitAfter(m_failures - m_freeTries + 1));
}

void AttemptThrottle::succeeded()
{
    m_failures = 0;
    m_nextTry = {};
}

AttemptThrottle AttemptThrottle::fixedWait(int freeTries, int seconds)
{
    return AttemptThrottle(freeTries, [seconds](int) { return seconds; });
}

AttemptThrottle AttemptThrottle::doublingWait(int freeTries, int maxSeconds)
{
    return AttemptThrottle(freeTries, [maxSeconds](int n) {
        long long s = 1;
        // For n = 3 the wait is 8 s. With maxSeconds 60, n = 6 doubles s to 64, and the result is
        // capped at 60.
        for (int i = 0; i < n && s < maxSeconds; ++i)
            s *= 2;
        return int(std::min<long long>(s, maxSeconds));
    });
}
