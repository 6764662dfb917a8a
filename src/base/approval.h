#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class DbConnection;

// A second person's approval: a user of the given sector in setup_i, with the password as
// stored, who is none of the people the approved act is about (the one asking, the session's
// operator). Used where one person alone must not pass money differences or rewrite a day.
class SecondApproval {
public:
    enum class Outcome { Approved, Refused, NotAllowed, SamePerson };
    struct Result {
        Outcome outcome = Outcome::Refused;
        QString approver; // as stored in setup_i, when approved
        QString message;  // for the user, when not approved
        bool approved() const { return outcome == Outcome::Approved; }
    };

    static const QString SqlUser;

    // `excluded`: users who may not approve (compared without regard to case or spaces).
    static Result check(DbConnection& db, const QString& sector, const QString& user, const QString& password,
                        const QStringList& excluded);
};

// Consecutive failed tries (passwords, approvals). After `freeTries` failures in a row, each
// further try must wait what `waitAfter(n)` says for the n-th failure beyond them (1, 2, ...).
// A success clears the count.
class AttemptThrottle {
public:
    AttemptThrottle(int freeTries, std::function<int(int)> waitAfter);

    // Seconds still to wait at `now` before the next try (0: may try).
    int secondsToWait(const QDateTime& now) const;
    void failed(const QDateTime& now);
    void succeeded();
    int failures() const { return m_failures; }

    // Three free tries, then 30 s before each further one.
    static AttemptThrottle fixedWait(int freeTries, int seconds);
    // Three free tries, then 2, 4, 8 ... seconds, at most `maxSeconds`.
    static AttemptThrottle doublingWait(int freeTries, int maxSeconds);

private:
    int m_freeTries;
    std::function<int(int)> m_waitAfter;
    int m_failures = 0;
    QDateTime m_nextTry;
};
