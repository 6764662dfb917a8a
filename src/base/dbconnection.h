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
#include <stdexcept>

// Parameters of a statement: named, {":Mdata", date}, ..., or with empty names the values of its
// "?" in order (never both in one statement).
using Binds = QList<QPair<QString, QVariant>>;

// A failed statement: carries the statement's name and the driver's error text.
class DbError : public std::runtime_error {
public:
    DbError(const QString& statement, const QSqlError& error, bool connectionLost = false);
    DbError(const QString& statement, const QString& message);

    const QString& statement() const { return m_statement; }
    const QSqlError& sqlError() const { return m_error; }
    bool connectionLost() const { return m_connectionLost; }
    // Text for the user: the driver's message and the statement that failed.
    QString message() const;

private:
    QString m_statement;
    QSqlError m_error;
    bool m_connectionLost = false;
};

// What to do after a lost connection.
enum class RetryMode { Raise, Reconnect, ReconnectExecute };

// One connection to a MySQL/MariaDB database. Reads and write units that fail because the
// connection was lost are handed to the loss handler, which decides whether they are run
// again on a new connection or fail.
//
// Write units are transactions: when the loss comes before COMMIT was sent, the server has
// rolled the unit back and it is run again whole; a loss while COMMIT is on its way is raised,
// never repeated, because the rows may already be stored.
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
    QSqlQuery run(const QString& statement, const QString& sql, const Binds& binds);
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
};
