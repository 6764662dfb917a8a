#include "dbconnection.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlRecord>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Thrown inside a unit when the connection is lost before COMMIT; caught by transaction().
struct UnitLost {
    QString statement;
    QSqlError error;
};

QSqlError notOpenError()
{
    return QSqlError(u"Conexão com o banco de dados fechada"_s, QString(), QSqlError::ConnectionError, u"2006"_s);
}

} // namespace

DbError::DbError(const QString& statement, const QSqlError& error, bool connectionLost)
    : std::runtime_error((statement + u": "_s + error.text()).toStdString())
    , m_statement(statement)
    , m_error(error)
    , m_connectionLost(connectionLost)
{
}

DbError::DbError(const QString& statement, const QString& message)
    : std::runtime_error((statement + u": "_s + message).toStdString())
    , m_statement(statement)
    , m_error(message, QString(), QSqlError::UnknownError)
{
}

QString DbError::message() const
{
    return m_error.text() + u"\n\n("_s + m_statement + u')';
}

DbConnection::DbConnection(const QString& name, int connectTimeoutSeconds)
    : m_name(name)
    , m_qtName(qtConnectionName(name))
    , m_timeout(connectTimeoutSeconds)
{
    QSqlDatabase::addDatabase(u"QMYSQL"_s, m_qtName);
}

DbConnection::~DbConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_qtName);
}

QString DbConnection::qtConnectionName(const QString& name)
{
    static QAtomicInt counter;
    return name + u'#' + QString::number(counter.fetchAndAddRelaxed(1));
}

QSqlDatabase DbConnection::database() const
{
    return QSqlDatabase::database(m_qtName, false);
}

void DbConnection::configure(const ConnectionSettings& settings)
{
    m_settings = settings;
}

bool DbConnection::isOpen() const
{
    return database().isOpen();
}

void DbConnection::close()
{
    QSqlDatabase db = database();
    if (db.isOpen())
        db.close();
}

void DbConnection::open()
{
    QSqlDatabase db = database();
    if (db.isOpen())
        db.close();
    db.setPort(m_settings.PORTA > 0 ? m_settings.PORTA : -1);
    db.setHostName(m_settings.SERVIDOR);
    db.setDatabaseName(m_settings.BANCO);
    db.setUserName(m_settings.USUARIO);
    db.setPassword(m_settings.SENHA);
    // No automatic reconnect in the client library: a silent reconnect would lose the
    // per-connection work tables and an open transaction without anybody noticing.
    db.setConnectOptions(u"MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%2"_s
                             .arg(std::min(m_timeout, m_ioTimeout))
                             .arg(m_ioTimeout));
    m_lostTables.unite(m_madeTables);
    m_madeTables.clear();
    if (!db.open())
        throw DbError(u"conexão %1"_s.arg(m_name), db.lastError());
    QSqlQuery names(db);
    if (!names.exec(u"SET NAMES utf8mb4"_s))
        throw DbError(u"conexão %1 (SET NAMES)"_s.arg(m_name), names.lastError());
}

void DbConnection::reconnect()
{
    const bool wasInUnit = m_inUnit;
    m_inUnit = false;
    try {
        open();
    } catch (...) {
        m_inUnit = wasInUnit;
        throw;
    }
    m_inUnit = wasInUnit;
}

bool DbConnection::isConnectionLoss(const QSqlError& error)
{
    if (error.type() == QSqlError::NoError)
        return false;
    static const QStringList codes = {
        u"2006"_s, // server has gone away
        u"2013"_s, // lost connection during query
        u"2055"_s, // lost connection (extended)
        u"1927"_s, // connection was killed
        u"1053"_s, // server shutdown in progress
        u"4031"_s, // disconnected by the server (inactivity)
        u"2014"_s, // commands out of sync (after an interrupted read)
    };
    return codes.contains(error.nativeErrorCode());
}

bool DbConnection::waitedWholeLimit()
{
    const bool waited = m_statementClock.isValid() && m_statementClock.elapsed() >= qint64(m_ioTimeout) * 1000 - 500;
    m_statementClock.invalidate();
    return waited;
}

QSqlQuery DbConnection::retryOrRaise(const QString& statement, const QSqlError& e,
                                     const std::function<QSqlQuery()>& again)
{
    if (!isConnectionLoss(e))
        throw DbError(statement, e);
    if (waitedWholeLimit()) {
        // The server kept the connection and answered nothing for the whole limit: it does not
        // answer. Waiting for a new connection to it would only double the wait.
        close();
        throw DbError(
            statement,
            QSqlError(u"O servidor do banco de dados %1, porta %2 (banco \"%3\") parou de responder: "
                      "nenhuma resposta em %4 s (TEMPOLIMITEBANCO em [GERAL] do Admin.ini)."_s.arg(m_settings.SERVIDOR)
                          .arg(m_settings.PORTA)
                          .arg(m_settings.BANCO)
                          .arg(m_ioTimeout),
                      e.text(), QSqlError::ConnectionError, e.nativeErrorCode()),
            true);
    }
    if (m_inUnit)
        throw UnitLost{statement, e};
    handleLoss(statement, e);
    return again();
}

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Whether `sql` names the table `name` (a whole word, any letter case).
bool namesTable(const QString& sql, const QString& name)
{
    for (qsizetype at = sql.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
         at = sql.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + name.size();
        if ((at == 0 || !isNameChar(sql.at(at - 1))) && (end == sql.size() || !isNameChar(sql.at(end))))
            return true;
    }
    return false;
}

} // namespace

namespace {

// A statement named a work table the connection lost: what was in it is gone.
class WorkTablesLost : public DbError {
public:
    WorkTablesLost(const QString& statement, const QString& table)
        : DbError(statement,
                  u"A conexão com o banco de dados caiu no meio do cálculo e a tabela de trabalho %1 se perdeu. "
                  "Nada foi mostrado do cálculo incompleto: faça-o de novo."_s.arg(table))
    {
    }
};

} // namespace

void DbConnection::withWorkTables(const QString& name, const std::function<void()>& body,
                                  const std::function<void()>& restart)
{
    constexpr int kRuns = 3;
    for (int run = 1;; ++run) {
        m_lostTables.clear(); // a new computation makes its tables anew
        try {
            body();
            return;
        } catch (const WorkTablesLost& e) {
            if (run == kRuns)
                throw DbError(name, e.sqlError().text());
        }
        if (restart)
            restart();
    }
}

void DbConnection::makeSessionTables(const QString& sql)
{
    for (const QString& name : std::as_const(m_sessionTables)) {
        if (m_madeTables.contains(name) || !namesTable(sql, name))
            continue;
        if (m_lostTables.contains(name)) {
            // Once: the next computation starts with an empty table as usual.
            m_lostTables.clear();
            throw WorkTablesLost(u"tabela de trabalho "_s + name, name);
        }
        // Marked first: the statements below name the table too.
        m_madeTables.insert(name);
        const QString statement = u"tabela de trabalho "_s + name;
        try {
            QString& definition = m_tableDefinitions[name];
            if (definition.isEmpty()) {
                // The shared table's own definition: CREATE TEMPORARY TABLE ... LIKE is refused
                // under the same name, and renaming a temporary table would end an open unit.
                QSqlQuery q = run(statement, u"SHOW CREATE TABLE `%1`"_s.arg(name), {});
                if (!q.next())
                    throw DbError(statement, u"Tabela %1 não encontrada"_s.arg(name));
                static const QRegularExpression autoIncrement(u"\\sAUTO_INCREMENT=\\d+"_s);
                definition = q.value(1).toString().replace(autoIncrement, QString());
                // "CREATE TABLE": a retry after a lost connection may find the copy made already.
                definition.replace(0, 12, u"CREATE TEMPORARY TABLE IF NOT EXISTS"_s);
            }
            run(statement, definition, {});
        } catch (const DbError& e) {
            m_madeTables.remove(name);
            if (e.connectionLost())
                throw;
            if (e.sqlError().nativeErrorCode() == u"1146"_s)
                throw DbError(statement,
                              QSqlError(u"O banco de dados \"%1\" no servidor %2, porta %3 não tem a tabela de "
                                        "trabalho %4: crie-a com db/schema.sql.\n\n%5"_s
                                            .arg(m_settings.BANCO, m_settings.SERVIDOR)
                                            .arg(m_settings.PORTA)
                                            .arg(name, e.sqlError().text()),
                                        QString(), e.sqlError().type(), e.sqlError().nativeErrorCode()));
            throw DbError(
                statement,
                QSqlError(u"O banco de dados \"%1\" no servidor %2, porta %3 não aceitou a tabela de trabalho "
                          "%4 desta estação: a conta usada precisa criar tabelas temporárias nesse "
                          "banco.\n\n%5"_s.arg(m_settings.BANCO, m_settings.SERVIDOR)
                              .arg(m_settings.PORTA)
                              .arg(name, e.sqlError().text()),
                          QString(), e.sqlError().type(), e.sqlError().nativeErrorCode()));
        } catch (...) {
            m_madeTables.remove(name);
            throw;
        }
    }
}

QSqlQuery DbConnection::run(const QString& statement, const QString& sql, const Binds& binds)
{
    if (m_beforeStatement)
        m_beforeStatement(++m_statements);
    makeSessionTables(sql);
    QSqlDatabase db = database();
    const auto again = [&] { return run(statement, sql, binds); };
    if (!db.isOpen()) {
        m_statementClock.invalidate();
        return retryOrRaise(statement, notOpenError(), again);
    }
    QSqlQuery q(db);
    bool ok = false;
    m_statementClock.start();
    if (binds.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            // A bind without a name takes the next "?" of the statement.
            for (const auto& [name, value] : binds) {
                if (name.isEmpty())
                    q.addBindValue(value);
                else
                    q.bindValue(name, value);
            }
            ok = q.exec();
        }
    }
    if (ok)
        return q;
    return retryOrRaise(statement, q.lastError(), again);
}

void DbConnection::handleLoss(const QString& statement, const QSqlError& error)
{
    const RetryMode mode = m_lossHandler ? m_lossHandler(*this, error) : RetryMode::Raise;
    if (mode == RetryMode::ReconnectExecute) {
        try {
            reconnect();
        } catch (const DbError& e) {
            // The server that stopped answering does not take the connection again either.
            throw DbError(statement,
                          QSqlError(u"O servidor do banco de dados %1, porta %2 (banco \"%3\") parou de responder: "
                                    "a conexão caiu e não pôde ser refeita em %4 s."_s.arg(m_settings.SERVIDOR)
                                        .arg(m_settings.PORTA)
                                        .arg(m_settings.BANCO)
                                        .arg(std::min(m_timeout, m_ioTimeout)),
                                    e.sqlError().text(), QSqlError::ConnectionError, e.sqlError().nativeErrorCode()),
                          true);
        }
        return;
    }
    // The operation fails; the connection is made again so that the next operation
    // starts on a live one (if that fails too, the next operation finds it closed).
    try {
        reconnect();
    } catch (const DbError&) {
    }
    throw DbError(statement, error, true);
}

QSqlQuery DbConnection::query(const QString& statement, const QString& sql, const Binds& binds)
{
    return run(statement, sql, binds);
}

QVariant DbConnection::scalar(const QString& statement, const QString& sql, const Binds& binds)
{
    QSqlQuery q = run(statement, sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

int DbConnection::exec(const QString& statement, const QString& sql, const Binds& binds)
{
    int rows = 0;
    transaction(statement, [&] { rows = run(statement, sql, binds).numRowsAffected(); });
    return rows;
}

namespace {

// Values bound in one multi-row insert: well under the server's packet and placeholder limits.
constexpr qsizetype kValuesPerInsert = 4000;

} // namespace

void DbConnection::insertRows(const QString& statement, const QString& head, const QList<QVariantList>& rows)
{
    if (rows.isEmpty())
        return;
    const qsizetype columns = std::max<qsizetype>(1, rows.first().size());
    // Rows per statement: few round trips. The values are bound in order ("?"): Qt spends more
    // time naming a placeholder than the server spends storing its value.
    const qsizetype batch = std::max<qsizetype>(1, kValuesPerInsert / columns);
    const auto sqlFor = [&](qsizetype count) {
        QString row = u"(?"_s;
        for (qsizetype c = 1; c < columns; ++c)
            row += u",?"_s;
        row += u')';
        QString sql = head;
        for (qsizetype r = 0; r < count; ++r) {
            if (r > 0)
                sql += u',';
            sql += row;
        }
        return sql;
    };
    transaction(statement, [&] {
        makeSessionTables(head);
        // One statement prepared for the full batches, another for the rest.
        QSqlQuery full(database());
        qsizetype preparedCount = 0;
        for (qsizetype from = 0; from < rows.size(); from += batch) {
            const qsizetype count = std::min(batch, rows.size() - from);
            QSqlQuery rest(database());
            QSqlQuery& q = count == batch ? full : rest;
            if (count != batch || preparedCount != batch) {
                // Inside the unit a failure always throws: a loss runs the whole unit again.
                m_statementClock.start();
                if (!q.prepare(sqlFor(count)))
                    retryOrRaise(statement, q.lastError(), [] { return QSqlQuery(); });
                if (count == batch)
                    preparedCount = batch;
            }
            for (qsizetype r = 0, n = 0; r < count; ++r)
                for (const QVariant& value : rows.at(from + r))
                    q.bindValue(int(n++), value);
            m_statementClock.start();
            if (!q.exec())
                retryOrRaise(statement, q.lastError(), [] { return QSqlQuery(); });
        }
    });
}

void DbConnection::quietRollback()
{
    QSqlDatabase db = database();
    if (!db.isOpen())
        return;
    QSqlQuery q(db);
    q.exec(u"ROLLBACK"_s);
}

const QString DbConnection::SqlMomentIsolation = u"SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"_s;
const QString DbConnection::SqlMomentStart = u"START TRANSACTION WITH CONSISTENT SNAPSHOT"_s;

void DbConnection::moment(const QString& unitName, const std::function<void()>& body)
{
    if (m_inUnit) { // part of the enclosing unit
        body();
        return;
    }
    for (;;) {
        m_inUnit = true;
        try {
            // The level of the next transaction only: a store whose server reads committed
            // rows by default still gets one moment here.
            run(unitName + u" (momento)"_s, SqlMomentIsolation, {});
            run(unitName + u" (momento)"_s, SqlMomentStart, {});
            body();
            m_inUnit = false;
            // Nothing of the unit outlives it but the work tables: a connection lost now loses
            // nothing that was read, and the next statement finds it closed or made again.
            QSqlQuery commit(database());
            m_statementClock.start();
            if (!commit.exec(u"COMMIT"_s) && !isConnectionLoss(commit.lastError()))
                quietRollback();
            return;
        } catch (const UnitLost& lost) {
            m_inUnit = false;
            handleLoss(lost.statement, lost.error); // throws, or reconnected: read again
        } catch (...) {
            m_inUnit = false;
            quietRollback();
            throw;
        }
    }
}

const QString DbConnection::SqlReadCommitted = u"SET TRANSACTION ISOLATION LEVEL READ COMMITTED"_s;

void DbConnection::transaction(const QString& unitName, const std::function<void()>& body)
{
    transaction(unitName, body, Isolation::Default);
}

void DbConnection::transaction(const QString& unitName, const std::function<void()>& body, Isolation isolation)
{
    if (m_inUnit) { // part of the enclosing unit
        body();
        return;
    }
    m_commitUncertain = false;
    constexpr int kDeadlockRetries = 3;
    int deadlocks = 0;
    for (;;) {
        m_inUnit = true;
        try {
            if (isolation == Isolation::ReadCommitted)
                run(unitName + u" (início)"_s, SqlReadCommitted, {});
            run(unitName + u" (início)"_s, u"START TRANSACTION"_s, {});
            body();
            if (m_beforeCommit)
                m_beforeCommit();
            QSqlQuery commit(database());
            m_statementClock.start();
            if (!commit.exec(u"COMMIT"_s)) {
                const QSqlError e = commit.lastError();
                m_inUnit = false;
                if (isConnectionLoss(e)) {
                    // The rows may be stored or not: never run the unit again by itself.
                    m_commitUncertain = true;
                    if (m_lossHandler)
                        m_lossHandler(*this, e);
                    try {
                        if (waitedWholeLimit())
                            close(); // a server silent for the whole limit: no new wait for it
                        else
                            reconnect();
                    } catch (const DbError&) {
                    }
                    throw DbError(unitName + u" (confirmação)"_s,
                                  QSqlError(u"A conexão com o banco de dados caiu durante a confirmação da gravação. "
                                            "Confira se os dados foram gravados antes de repetir a operação."_s,
                                            e.text(), QSqlError::ConnectionError, e.nativeErrorCode()),
                                  true);
                }
                quietRollback();
                throw DbError(unitName + u" (confirmação)"_s, e);
            }
            m_inUnit = false;
            return;
        } catch (const UnitLost& lost) {
            m_inUnit = false;
            handleLoss(lost.statement, lost.error); // throws, or reconnected: run the unit again
        } catch (const DbError& e) {
            m_inUnit = false;
            quietRollback();
            // A deadlock rolled the unit back on the server: run it again, as after a loss.
            if (!isDeadlock(e.sqlError()) || ++deadlocks > kDeadlockRetries)
                throw;
        } catch (...) {
            m_inUnit = false;
            quietRollback();
            throw;
        }
    }
}

bool DbConnection::isDeadlock(const QSqlError& error)
{
    return error.nativeErrorCode() == u"1213"_s;
}

qint64 DbConnection::serverConnectionId()
{
    return scalar(u"identificação da conexão"_s, u"SELECT CONNECTION_ID()"_s).toLongLong();
}
