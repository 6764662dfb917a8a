#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class DbConnection;

// The people an approved act is about, who may not approve it, by identity: the rows of
// setup_i the server finds under their names (its keys) and the employees they are
// (setup_i.CODFUN, funcionario.Codigofuncionario). Never the typed text: another spelling of a
// name ("GÉRENTE", "gerente ") finds the same row.
struct ExcludedPeople {
    QList<int> users;     // setup_i.Codigo
    QList<int> employees; // employee codes

    static const QString SqlUsersNamed;
    static const QString SqlEmployeesNamed;

    // The user the program runs for (every row of setup_i under that name).
    void addUser(DbConnection& db, const QString& name);
    // A session's operator: the employee stored with the opening, or else the employees and
    // users of that name (sessions opened before the operator's code was kept).
    void addOperator(DbConnection& db, const QString& name, std::optional<int> employee);
    bool excludes(int user, const QString& codfun) const;
};

// A second person's approval: a user of the given sector in setup_i, with the password as
// stored, who is none of the people the approved act is about. Used where one person alone
// must not pass money differences or rewrite a day.
class SecondApproval {
public:
    enum class Outcome { Approved, Refused, NotAllowed, SamePerson, Missing, Wait };
    struct Result {
        Outcome outcome = Outcome::Refused;
        QString approver; // as stored in setup_i, when approved
        int approverKey = 0;
        QString message; // for the user, when not approved
        bool approved() const { return outcome == Outcome::Approved; }
        // A try that tells something about a password: the ones a throttle counts.
        bool guessed() const { return outcome == Outcome::Refused || outcome == Outcome::NotAllowed; }
        // "APROVADO", "RECUSADO", "SEM PERMISSAO", "MESMA PESSOA", "SEM USUARIO", "AGUARDE": as stored.
        QString outcomeText() const;
    };

    static const QString SqlUser;

    static Result check(DbConnection& db, const QString& sector, const QString& user, const QString& password,
                        const ExcludedPeople& excluded);
};

// The one rule for a user's sector, everywhere: compared by the server, as the main window
// always did (without regard to case, accents or trailing spaces).
class Sectors {
public:
    static const QString SqlUserIn;
    static bool userIn(DbConnection& db, const QString& user, const QString& sector, const QString& orSector = {});
};

// Consecutive failed tries of one kind (the count's approval, the correction of a closed day,
// the supervisor release), counted from the stored attempts, so that a new window, another
// process or another workstation does not start afresh. The tries of the one asking and those
// naming the same approver count together, by the server's clock. After `freeTries` failures
// in a row, each further try waits what `waitAfter(n)` says for the n-th failure beyond them;
// an approval clears the count.
class AttemptLog {
public:
    static const QString SqlCreate;
    static const QString SqlInsert;
    static const QString SqlRecent;

    static inline const QString Conferencia = QStringLiteral("CONFERENCIA");
    static inline const QString Correcao = QStringLiteral("CORRECAO");
    static inline const QString Liberacao = QStringLiteral("LIBERACAO");

    AttemptLog(DbConnection& db, QString kind, int freeTries, std::function<int(int)> waitAfter);
    // Three free tries, then `seconds` before each further one.
    static AttemptLog fixedWait(DbConnection& db, const QString& kind, int freeTries, int seconds);
    // Three free tries, then 2, 4, 8 ... seconds, at most `maxSeconds`.
    static AttemptLog doublingWait(DbConnection& db, const QString& kind, int freeTries, int maxSeconds);

    // Seconds still to wait before the next try of `user` (naming `approver`, when known).
    int secondsToWait(const QString& user, const QString& approver = {}) const;
    // Failures in a row so far.
    int failures(const QString& user, const QString& approver = {}) const;
    // Stores a try: `outcome` as SecondApproval::Result::outcomeText().
    void record(const QString& user, const QString& approver, const QString& outcome, const QString& message,
                const QString& workstation);

private:
    struct State {
        int failures = 0;
        qint64 sinceLast = 0; // seconds since the last failure
    };
    State state(const QString& user, const QString& approver) const;

    DbConnection& m_db;
    QString m_kind;
    int m_freeTries;
    std::function<int(int)> m_waitAfter;
};

struct AuditActor;

// An approval asked in a window: the throttle first, then the check; every try stored, and each
// refusal recorded in the audit trail with the try's row, in one transaction.
class GuardedApproval {
public:
    GuardedApproval(DbConnection& db, AttemptLog log, const AuditActor& actor, QString sector, ExcludedPeople excluded);

    // `about`: what is approved, for the trail ("sessao 12", "caixa 345").
    SecondApproval::Result attempt(const QString& user, const QString& password, const QString& about);
    int secondsToWait(const QString& approver = {}) const;
    const AttemptLog& log() const { return m_log; }

private:
    DbConnection& m_db;
    AttemptLog m_log;
    QString m_user;
    QString m_workstation;
    QString m_sector;
    ExcludedPeople m_excluded;
};
