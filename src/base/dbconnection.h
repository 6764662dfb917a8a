#pragma once

#include "adminsettings.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>

// Parameters of a statement: named, {":Mdata", date}, ..., or with empty names the values of its
// "?" in order (never both in one statement).
using Binds = QList<QPair<QString, QVariant>>;

// A failed statement: carries the statement's name and the driver's error.
class DbError : public std::runtime_error {
public:
    // The driver's error as it came: the text for the user says in Portuguese what went wrong,
    // the driver's own words go to the details.
    DbError(const QString& statement, const QSqlError& error, bool connectionLost = false);
    // A text of the program's own.
    DbError(const QString& statement, const QString& message);
    // A text of the program's own about the driver's error `cause`, whose words go to the
    // details (sqlError() holds both, with the cause's code).
    DbError(const QString& statement, const QString& message, const QSqlError& cause, bool connectionLost = false);
    // The same about an error of the program's that came from the driver: its details are kept.
    DbError(const QString& statement, const QString& message, const DbError& cause, bool connectionLost = false);

    // The user gave up waiting for the server: the operation was abandoned whole (see
    // DbConnection). Never retried.
    static DbError cancellation(const QString& statement, const QString& message);
    // Another operation on the same connection still waits for the server.
    static DbError busy(const QString& statement, const QString& message);

    const QString& statement() const { return m_statement; }
    const QSqlError& sqlError() const { return m_error; }
    bool connectionLost() const { return m_reason == Reason::Lost; }
    bool cancelled() const { return m_reason == Reason::Cancelled; }
    bool isBusy() const { return m_reason == Reason::Busy; }
    // What went wrong, in Portuguese, without the statement.
    const QString& text() const { return m_text; }
    // The driver's or server's own words and code, or empty.
    const QString& details() const { return m_details; }
    // Text for the user: what went wrong, the driver's words in a details paragraph
    // (MessageSink::withDetails), and the statement that failed.
    QString message() const;

    // Says in Portuguese what a driver's error means ("o usuário ou a senha foram recusados
    // pelo servidor"), from its code.
    static QString explain(const QSqlError& error);
    // The driver's words and code, as details.
    static QString driverDetails(const QSqlError& error);

private:
    enum class Reason { Failure, Lost, Cancelled, Busy };

    QString m_statement;
    QSqlError m_error;
    QString m_text;
    QString m_details;
    Reason m_reason = Reason::Failure;
};

class ServerLine;

// What to do after a lost connection.
enum class RetryMode { Raise, Reconnect, ReconnectExecute };

// One connection to a MySQL/MariaDB database. Reads and write units that fail because the
// connection was lost are handed to the loss handler, which decides whether they are run
// again on a new connection or fail.
//
// Write units are transactions: when the loss comes before COMMIT was sent, the server has
// rolled the unit back and it is run again whole; a loss while COMMIT is on its way is raised,
// never repeated, because the rows may already be stored.
//
// On a thread with a ServerWait (the windows' thread), every call that waits on the server (the
// opening, each statement, COMMIT and ROLLBACK) runs on a thread of the connection's own while
// the calling thread waits through the ServerWait. When the wait is given up, the operation
// fails with a cancellation and the connection is abandoned: its thread finishes the call by
// itself, then closes the session (the server rolls back what was not committed) and forgets it;
// the next operation opens a new session. A cancellation is never run again.
class DbConnection {
public:
    using LossHandler = std::function<RetryMode(DbConnection&, const QSqlError&)>;

    // `name` names the connection in messages (MyConnection1, MyLoja, MyEmailLoja).
    DbConnection(const QString& name, int connectTimeoutSeconds);
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    const QString& name() const { return m_name; }
    // Seconds a read or a write may wait for the server (from the next opening on).
    void setIoTimeout(int seconds) { m_ioTimeout = seconds; }
    int ioTimeout() const { return m_ioTimeout; }
    int connectTimeout() const { return m_timeout; }
    // Whether the last write unit failed while its COMMIT was on the way: its rows may be
    // stored or not, and the caller must not undo what the unit depended on. Cleared when the
    // next unit starts.
    bool commitUncertain() const { return m_commitUncertain; }
    const ConnectionSettings& settings() const { return m_settings; }
    void configure(const ConnectionSettings& settings);

    // Opens (or reopens) the connection; throws DbError on failure.
    void open();
    void close();
    bool isOpen() const;

    void setLossHandler(LossHandler handler) { m_lossHandler = std::move(handler); }

    // Runs a statement and returns the positioned-before-first query. Outside a unit, a
    // statement that loses the connection goes to the loss handler.
    QSqlQuery query(const QString& statement, const QString& sql, const Binds& binds = {});
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& statement, const QString& sql, const Binds& binds = {});
    // A single write outside a unit runs as its own unit. Returns the rows affected.
    int exec(const QString& statement, const QString& sql, const Binds& binds = {});
    // Inserts many rows with few round trips: `head` is "insert into t (a, b) values " and each
    // row holds one value per column, bound in order. Runs inside the caller's unit, or as one.
    void insertRows(const QString& statement, const QString& head, const QList<QVariantList>& rows);

    // Runs `body` as one transaction. The body may run more than once (after a lost
    // connection), so it must only touch the database and its own local state.
    void transaction(const QString& unitName, const std::function<void()>& body);
    // A unit whose reads of shared rows see them as last committed, statement by statement,
    // and lock none of them (READ COMMITTED): a copy into a work table that no sale waits for.
    enum class Isolation { Default, ReadCommitted };
    void transaction(const QString& unitName, const std::function<void()>& body, Isolation isolation);
    bool inTransaction() const { return m_inUnit; }
    // Runs `body` as a read of one moment: every statement of it sees the rows as they were
    // committed when the unit began (a consistent snapshot under REPEATABLE READ), whatever the
    // sales programs store or delete meanwhile, and a plain SELECT takes no lock, so no sale
    // waits for it. The body reads the shared tables with plain SELECTs only and writes nothing
    // but this connection's work tables, with the values it read (an INSERT ... SELECT from a
    // shared table would lock the rows it reads and see rows newer than the moment). After a
    // lost connection the body runs again whole, in a new moment. Inside a unit it is part of it.
    void moment(const QString& unitName, const std::function<void()>& body);

    // "Aguardando o servidor do banco de dados 127.0.0.1, porta 3306…": what a window waits for.
    static QString waitingText(const ConnectionSettings& settings);
    // The cancellation's text: nothing was stored, or (`commitUncertain`) the rows may be.
    static QString cancelledText(const ConnectionSettings& settings, bool nothingWritten, bool commitUncertain = false);

    // Server-side id of the current session (for KILL in tests and diagnostics).
    qint64 serverConnectionId();

    QSqlDatabase database() const;

    // Test seam: runs right before COMMIT is sent.
    void setBeforeCommitHook(std::function<void()> hook) { m_beforeCommit = std::move(hook); }

    // Tables the connection works on as TEMPORARY copies of the shared ones (they hide them on
    // this connection). A copy is made the first time a statement names its table, again after
    // every reconnect, so a command makes only the copies it uses.
    void setSessionTables(const QStringList& names) { m_sessionTables = names; }
    bool hasSessionTable(const QString& name) const { return m_madeTables.contains(name); }

    // Runs a computation that fills work tables and reads them back as one unit. A lost
    // connection takes its work tables with it: when a statement of the computation names a
    // work table the connection lost on the way, the computation runs again from the start,
    // after `restart` (which undoes what it made outside the database), up to three times;
    // then it fails. Outside such a unit, that statement fails with a message: it never reads
    // an empty new table in place of the lost one.
    void withWorkTables(const QString& name, const std::function<void()>& body,
                        const std::function<void()>& restart = {});

    // Tests: called with the statement's number (from 1, counted from the hook's setting)
    // before each statement runs, to drop the connection at a chosen point.
    void setBeforeStatementHook(std::function<void(int)> hook)
    {
        m_beforeStatement = std::move(hook);
        m_statements = 0;
    }

    static const QString SqlMomentIsolation;
    static const QString SqlMomentStart;
    static const QString SqlReadCommitted;

    static bool isConnectionLoss(const QSqlError& error);
    // The server chose this unit's transaction to break a deadlock and rolled it back.
    static bool isDeadlock(const QSqlError& error);
    static QString qtConnectionName(const QString& name);

private:
    // What a call that waits on the server is, for the cancellation's text.
    enum class Call { Open, Read, Write, InUnit, Commit, Rollback };

    QSqlQuery run(const QString& statement, const QString& sql, const Binds& binds);
    // Runs `work`, a call that waits on the server (see the class comment); throws the
    // cancellation when the wait is given up.
    void callServer(const QString& statement, std::function<void()> work, Call call);
    // Runs `step` on `q` as a call to the server; whether it succeeded.
    bool serverStep(const QString& statement, const std::shared_ptr<QSqlQuery>& q, std::function<bool(QSqlQuery&)> step,
                    Call call);
    // Leaves the session to its thread and takes a new, closed one.
    void abandon();
    void refuseWhileWaiting(const QString& statement) const;
    void makeSessionTables(const QString& sql);
    QSqlQuery retryOrRaise(const QString& statement, const QSqlError& error, const std::function<QSqlQuery()>& again);
    void handleLoss(const QString& statement, const QSqlError& error);
    void reconnect();
    void quietRollback();
    // Whether the last statement failed after waiting the whole read/write limit (a server
    // that keeps the connection and answers nothing); forgets that statement's clock.
    bool waitedWholeLimit();

    QString m_name;
    QString m_qtName;
    int m_timeout;
    int m_ioTimeout = 300;
    ConnectionSettings m_settings;
    LossHandler m_lossHandler;
    std::function<void()> m_beforeCommit;
    bool m_inUnit = false;
    bool m_commitUncertain = false;
    QStringList m_sessionTables;
    QSet<QString> m_madeTables;
    QSet<QString> m_lostTables;     // made before the connection was last opened again
    QElapsedTimer m_statementClock; // how long the last statement has been waiting
    std::function<void(int)> m_beforeStatement;
    int m_statements = 0;
    QHash<QString, QString> m_tableDefinitions; // CREATE TEMPORARY TABLE text, per table
    std::unique_ptr<ServerLine> m_line;         // the thread of the calls, with a ServerWait
    bool m_waiting = false;                     // a call of this connection is being waited for
    bool m_abandoned = false;                   // the session was left to its thread: open anew
    bool m_unitAbandoned = false;               // ... inside the unit still running
};
