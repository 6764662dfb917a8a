#include "dbconnection.h"

#include "messagesink.h"
#include "serverwait.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlRecord>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Thrown inside a unit when the connection is lost before COMMIT; caught by transaction().
struct UnitLost {
    QString statement;
    QSqlError error;
};

QString serverName(const ConnectionSettings& s)
{
    return s.SERVIDOR.isEmpty() ? u"localhost"_s : s.SERVIDOR;
}

// The port the client uses: MySQL's own when none is set.
int serverPort(const ConnectionSettings& s)
{
    return s.PORTA > 0 ? s.PORTA : 3306;
}

// Whether a statement outside a unit only reads (its cancellation stored nothing).
bool readsOnly(const QString& sql)
{
    static const QRegularExpression reads(u"^\\s*\\(?\\s*(select|show|set|describe|explain|start)\\b"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    return reads.match(sql).hasMatch();
}

QSqlError notOpenError()
{
    return QSqlError(u"Conexão com o banco de dados fechada"_s, QString(), QSqlError::ConnectionError, u"2006"_s);
}

} // namespace

DbError::DbError(const QString& statement, const QSqlError& error, bool connectionLost)
    : std::runtime_error((statement + u": "_s + error.text()).toStdString())
    , m_statement(statement)
    , m_error(error)
    , m_text(u"A operação no banco de dados falhou: %1."_s.arg(explain(error)))
    , m_details(driverDetails(error))
    , m_reason(connectionLost ? Reason::Lost : Reason::Failure)
{
}

DbError::DbError(const QString& statement, const QString& message)
    : std::runtime_error((statement + u": "_s + message).toStdString())
    , m_statement(statement)
    , m_error(message, QString(), QSqlError::UnknownError)
    , m_text(message)
{
}

DbError::DbError(const QString& statement, const QString& message, const QSqlError& cause, bool connectionLost)
    : std::runtime_error((statement + u": "_s + message).toStdString())
    , m_statement(statement)
    , m_error(message, cause.text(), cause.type(), cause.nativeErrorCode())
    , m_text(message)
    , m_details(driverDetails(cause))
    , m_reason(connectionLost ? Reason::Lost : Reason::Failure)
{
}

DbError::DbError(const QString& statement, const QString& message, const DbError& cause, bool connectionLost)
    : std::runtime_error((statement + u": "_s + message).toStdString())
    , m_statement(statement)
    , m_error(message, cause.sqlError().text(), cause.sqlError().type(), cause.sqlError().nativeErrorCode())
    , m_text(message)
    , m_details(cause.details())
    , m_reason(connectionLost ? Reason::Lost : Reason::Failure)
{
}

DbError DbError::cancellation(const QString& statement, const QString& message)
{
    DbError e(statement, message);
    e.m_reason = Reason::Cancelled;
    return e;
}

DbError DbError::busy(const QString& statement, const QString& message)
{
    DbError e(statement, message);
    e.m_reason = Reason::Busy;
    return e;
}

QString DbError::message() const
{
    // The statement last, as ever: the details paragraph goes between.
    return MessageSink::withDetails(m_text, m_details) + u"\n\n("_s + m_statement + u')';
}

QString DbError::driverDetails(const QSqlError& error)
{
    const QString text = error.text().trimmed();
    if (text.isEmpty())
        return {};
    if (error.nativeErrorCode().isEmpty())
        return text;
    return u"%1 (código %2)"_s.arg(text, error.nativeErrorCode());
}

QString DbError::explain(const QSqlError& error)
{
    static const QHash<QString, QString> reasons = {
        {u"1040"_s, u"o servidor está com conexões demais"_s},
        {u"1044"_s, u"o usuário não tem acesso a esse banco de dados"_s},
        {u"1045"_s, u"o usuário ou a senha foram recusados pelo servidor"_s},
        {u"1048"_s, u"um campo obrigatório ficou vazio"_s},
        {u"1049"_s, u"o banco de dados não existe no servidor"_s},
        {u"1053"_s, u"o servidor está sendo desligado"_s},
        {u"1054"_s, u"uma coluna que a operação usa não existe no banco de dados"_s},
        {u"1062"_s, u"o registro já existe (chave repetida)"_s},
        {u"1064"_s, u"o servidor não entendeu o comando"_s},
        {u"1129"_s, u"o servidor bloqueou esta estação depois de erros de conexão demais"_s},
        {u"1130"_s, u"o servidor não aceita conexões desta estação"_s},
        {u"1142"_s, u"o usuário não tem permissão para essa operação"_s},
        {u"1143"_s, u"o usuário não tem permissão para essa operação"_s},
        {u"1146"_s, u"uma tabela que a operação usa não existe no banco de dados"_s},
        {u"1205"_s, u"o servidor esperou demais por registros que outra estação mantém bloqueados"_s},
        {u"1213"_s, u"a operação entrou em conflito com a de outra estação e foi desfeita"_s},
        {u"1227"_s, u"o usuário não tem permissão para essa operação"_s},
        {u"1292"_s, u"um valor não é aceito pelo seu campo"_s},
        {u"1366"_s, u"um valor não é aceito pelo seu campo"_s},
        {u"1406"_s, u"um valor é longo demais para o seu campo"_s},
        {u"1451"_s, u"outros registros dependem deste"_s},
        {u"1452"_s, u"o registro aponta para outro que não existe"_s},
        {u"1927"_s, u"o servidor encerrou a conexão"_s},
        {u"2002"_s, u"o servidor não aceitou a conexão (fora do ar, ou endereço ou porta errados)"_s},
        {u"2003"_s, u"o servidor não aceitou a conexão (fora do ar, ou endereço ou porta errados)"_s},
        {u"2005"_s, u"o nome do servidor não foi encontrado na rede"_s},
        {u"2006"_s, u"a conexão com o servidor caiu"_s},
        {u"2013"_s, u"a conexão com o servidor caiu ou o servidor não respondeu a tempo"_s},
        {u"2014"_s, u"a conexão com o servidor ficou num estado inválido"_s},
        {u"2026"_s, u"a conexão segura (SSL) com o servidor falhou"_s},
        {u"2055"_s, u"a conexão com o servidor caiu"_s},
        {u"4031"_s, u"o servidor encerrou a conexão, parada por tempo demais"_s},
    };
    if (const QString reason = reasons.value(error.nativeErrorCode()); !reason.isEmpty())
        return reason;
    if (error.type() == QSqlError::ConnectionError)
        return u"a conexão com o servidor falhou"_s;
    return u"o servidor recusou a operação"_s;
}

namespace {

std::atomic<bool> g_exiting{false};

void markExiting()
{
    g_exiting = true;
}

} // namespace

// The thread that makes one connection's calls to the server, one at a time, while the
// connection's own thread waits for them through its ServerWait. The MySQL client lets a session
// be used from another thread, by one thread at a time.
class ServerLine {
public:
    ServerLine(const QString& qtName, const QSqlDatabase& db)
        : m_state(std::make_shared<State>())
    {
        // A line abandoned on a silent server may still wait when the program ends: it must then
        // leave alone what the program is tearing down.
        static std::once_flag once;
        std::call_once(once, [] { std::atexit(markExiting); });
        m_state->qtName = qtName;
        m_state->db = db;
        m_thread = std::thread(&ServerLine::run, m_state);
    }

    ~ServerLine()
    {
        if (!m_thread.joinable())
            return;
        {
            const std::lock_guard lock(m_state->mutex);
            m_state->quit = true;
        }
        m_state->wake.notify_all();
        m_thread.join();
    }

    ServerLine(const ServerLine&) = delete;
    ServerLine& operator=(const ServerLine&) = delete;

    std::shared_ptr<ServerCall> post(std::function<void()> work)
    {
        auto call = std::make_shared<ServerCall>();
        {
            const std::lock_guard lock(m_state->mutex);
            m_state->work = std::move(work);
            m_state->call = call;
        }
        m_state->wake.notify_all();
        return call;
    }

    // The line finishes its call by itself, then closes the session and forgets its connection.
    void abandon()
    {
        {
            const std::lock_guard lock(m_state->mutex);
            m_state->abandoned = true;
        }
        m_state->wake.notify_all();
        m_thread.detach();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        std::function<void()> work;
        std::shared_ptr<ServerCall> call;
        bool quit = false;
        bool abandoned = false;
        QString qtName;
        QSqlDatabase db; // keeps the session's driver while the line may use it
    };

    static void run(std::shared_ptr<State> s)
    {
        std::unique_lock lock(s->mutex);
        for (;;) {
            s->wake.wait(lock, [&] { return s->work || s->quit || s->abandoned; });
            if (s->work) {
                std::function<void()> work = std::move(s->work);
                s->work = nullptr;
                const std::shared_ptr<ServerCall> call = std::move(s->call);
                lock.unlock();
                try {
                    work();
                } catch (...) {
                }
                work = nullptr; // what it holds goes before the waiting thread goes on
                call->finish();
                lock.lock();
                continue;
            }
            if (s->quit)
                return;
            lock.unlock();
            if (g_exiting) {
                // Kept to the end: the program's teardown must not find the session in use.
                [[maybe_unused]] auto* kept = new std::shared_ptr<State>(std::move(s));
                return;
            }
            // The server rolls back whatever the session had not committed.
            s->db.close();
            s->db = QSqlDatabase();
            QSqlDatabase::removeDatabase(s->qtName);
            return;
        }
    }

    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

DbConnection::DbConnection(const QString& name, int connectTimeoutSeconds)
    : m_name(name)
    , m_qtName(qtConnectionName(name))
    , m_timeout(connectTimeoutSeconds)
{
    QSqlDatabase::addDatabase(u"QMYSQL"_s, m_qtName);
}

DbConnection::~DbConnection()
{
    m_line.reset(); // idle: its thread ends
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
    const QString statement = u"conexão %1"_s.arg(m_name);
    refuseWhileWaiting(statement);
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
    struct Opening {
        bool opened = false;
        QSqlError error;
        QSqlError namesError;
    };
    const auto r = std::make_shared<Opening>();
    callServer(
        statement,
        [db, r]() mutable {
            r->opened = db.open();
            if (!r->opened) {
                r->error = db.lastError();
                return;
            }
            QSqlQuery names(db);
            if (!names.exec(u"SET NAMES utf8mb4"_s))
                r->namesError = names.lastError();
        },
        Call::Open);
    if (!r->opened)
        throw DbError(statement,
                      u"Não foi possível conectar ao banco de dados \"%1\" no servidor %2, porta %3: %4."_s.arg(
                          m_settings.BANCO, serverName(m_settings), QString::number(serverPort(m_settings)),
                          DbError::explain(r->error)),
                      r->error);
    if (r->namesError.type() != QSqlError::NoError)
        throw DbError(u"conexão %1 (SET NAMES)"_s.arg(m_name), r->namesError);
    m_abandoned = false;
}

QString DbConnection::waitingText(const ConnectionSettings& settings)
{
    return u"Aguardando o servidor do banco de dados %1, porta %2…"_s.arg(serverName(settings))
        .arg(serverPort(settings));
}

QString DbConnection::cancelledText(const ConnectionSettings& settings, bool nothingWritten, bool commitUncertain)
{
    const QString server =
        u"o servidor do banco de dados %1, porta %2"_s.arg(serverName(settings)).arg(serverPort(settings));
    if (commitUncertain)
        return u"Operação cancelada durante a confirmação da gravação: %1 não respondeu. Os dados podem ter "
               "sido gravados ou não: confira se foram gravados antes de repetir a operação."_s.arg(server);
    if (nothingWritten)
        return u"Operação cancelada: %1 não respondeu. Nada foi gravado."_s.arg(server);
    return u"Operação cancelada: %1 não respondeu. Se a operação gravava dados, confira se foram gravados "
           "antes de repetir."_s.arg(server);
}

void DbConnection::refuseWhileWaiting(const QString& statement) const
{
    if (!m_waiting)
        return;
    throw DbError::busy(statement,
                        u"Outra operação ainda aguarda o servidor do banco de dados %1, porta %2 nesta conexão; "
                        "esta não foi feita. Tente de novo quando aquela terminar."_s.arg(serverName(m_settings))
                            .arg(serverPort(m_settings)));
}

void DbConnection::callServer(const QString& statement, std::function<void()> work, Call call)
{
    ServerWait* wait = ServerWait::current();
    if (!wait) {
        work();
        return;
    }
    refuseWhileWaiting(statement);
    if (!m_line)
        m_line = std::make_unique<ServerLine>(m_qtName, database());
    const std::shared_ptr<ServerCall> pending = m_line->post(std::move(work));
    m_waiting = true;
    bool done = false;
    try {
        done = wait->wait(*pending, waitingText(m_settings) + u"\nOperação: "_s + statement);
    } catch (...) {
        m_waiting = false;
        if (!pending->finished())
            abandon();
        throw;
    }
    m_waiting = false;
    if (done)
        return;
    abandon();
    if (call == Call::Commit)
        m_commitUncertain = true;
    throw DbError::cancellation(
        statement, cancelledText(m_settings, call != Call::Write && call != Call::Commit, call == Call::Commit));
}

bool DbConnection::serverStep(const QString& statement, const std::shared_ptr<QSqlQuery>& q,
                              std::function<bool(QSqlQuery&)> step, Call call)
{
    // Everything the call uses is its own: an abandoned call goes on after this returns.
    const auto ok = std::make_shared<bool>(false);
    callServer(
        statement, [q, ok, step = std::move(step)] { *ok = step(*q); }, call);
    return *ok;
}

void DbConnection::abandon()
{
    if (m_line) {
        m_line->abandon();
        m_line.reset();
    }
    // The old name goes with the line; the next operation opens a session under a new one.
    m_qtName = qtConnectionName(m_name);
    QSqlDatabase::addDatabase(u"QMYSQL"_s, m_qtName);
    m_lostTables.unite(m_madeTables);
    m_madeTables.clear();
    m_statementClock.invalidate();
    m_abandoned = true;
    m_unitAbandoned = m_inUnit;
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
        throw DbError(statement,
                      u"O servidor do banco de dados %1, porta %2 (banco \"%3\") parou de responder: "
                      "nenhuma resposta em %4 s (TEMPOLIMITEBANCO em [GERAL] do Admin.ini)."_s.arg(m_settings.SERVIDOR)
                          .arg(m_settings.PORTA)
                          .arg(m_settings.BANCO)
                          .arg(m_ioTimeout),
                      e, true);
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
            if (e.cancelled() || e.isBusy())
                throw;
            if (e.sqlError().nativeErrorCode() == u"1146"_s)
                throw DbError(statement,
                              u"O banco de dados \"%1\" no servidor %2, porta %3 não tem a tabela de "
                              "trabalho %4: crie-a com db/schema.sql."_s.arg(m_settings.BANCO, m_settings.SERVIDOR)
                                  .arg(m_settings.PORTA)
                                  .arg(name),
                              e);
            throw DbError(statement,
                          u"O banco de dados \"%1\" no servidor %2, porta %3 não aceitou a tabela de trabalho "
                          "%4 desta estação: a conta usada precisa criar tabelas temporárias nesse "
                          "banco."_s.arg(m_settings.BANCO, m_settings.SERVIDOR)
                              .arg(m_settings.PORTA)
                              .arg(name),
                          e);
        } catch (...) {
            m_madeTables.remove(name);
            throw;
        }
    }
}

QSqlQuery DbConnection::run(const QString& statement, const QString& sql, const Binds& binds)
{
    refuseWhileWaiting(statement);
    if (m_beforeStatement)
        m_beforeStatement(++m_statements);
    makeSessionTables(sql);
    QSqlDatabase db = database();
    if (!db.isOpen() && m_abandoned) {
        // The session was given up with its unit: a statement of that unit has nowhere to run.
        if (m_unitAbandoned)
            throw DbError::cancellation(statement, cancelledText(m_settings, true));
        // No loss: the session was left on purpose.
        open();
        db = database();
    }
    const auto again = [&] { return run(statement, sql, binds); };
    if (!db.isOpen()) {
        m_statementClock.invalidate();
        return retryOrRaise(statement, notOpenError(), again);
    }
    const auto q = std::make_shared<QSqlQuery>(db);
    m_statementClock.start();
    const Call call = m_inUnit ? Call::InUnit : readsOnly(sql) ? Call::Read : Call::Write;
    const bool ok = serverStep(
        statement, q,
        [sql, binds](QSqlQuery& q) {
            if (binds.isEmpty())
                return q.exec(sql);
            if (!q.prepare(sql))
                return false;
            // A bind without a name takes the next "?" of the statement.
            for (const auto& [name, value] : binds) {
                if (name.isEmpty())
                    q.addBindValue(value);
                else
                    q.bindValue(name, value);
            }
            return q.exec();
        },
        call);
    if (ok)
        return std::move(*q);
    return retryOrRaise(statement, q->lastError(), again);
}

void DbConnection::handleLoss(const QString& statement, const QSqlError& error)
{
    const RetryMode mode = m_lossHandler ? m_lossHandler(*this, error) : RetryMode::Raise;
    if (mode == RetryMode::ReconnectExecute) {
        try {
            reconnect();
        } catch (const DbError& e) {
            if (e.cancelled() || e.isBusy())
                throw;
            // The server that stopped answering does not take the connection again either.
            throw DbError(statement,
                          u"O servidor do banco de dados %1, porta %2 (banco \"%3\") parou de responder: "
                          "a conexão caiu e não pôde ser refeita em %4 s."_s.arg(m_settings.SERVIDOR)
                              .arg(m_settings.PORTA)
                              .arg(m_settings.BANCO)
                              .arg(std::min(m_timeout, m_ioTimeout)),
                          e, true);
        }
        return;
    }
    // The operation fails; the connection is made again so that the next operation
    // starts on a live one (if that fails too, the next operation finds it closed).
    try {
        reconnect();
    } catch (const DbError& e) {
        if (e.cancelled())
            throw;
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
        const auto full = std::make_shared<QSqlQuery>(database());
        qsizetype preparedCount = 0;
        for (qsizetype from = 0; from < rows.size(); from += batch) {
            const qsizetype count = std::min(batch, rows.size() - from);
            const auto rest = std::make_shared<QSqlQuery>(database());
            const std::shared_ptr<QSqlQuery>& q = count == batch ? full : rest;
            if (count != batch || preparedCount != batch) {
                // Inside the unit a failure always throws: a loss runs the whole unit again.
                m_statementClock.start();
                if (!serverStep(
                        statement, q, [sql = sqlFor(count)](QSqlQuery& q) { return q.prepare(sql); }, Call::InUnit))
                    retryOrRaise(statement, q->lastError(), [] { return QSqlQuery(); });
                if (count == batch)
                    preparedCount = batch;
            }
            for (qsizetype r = 0, n = 0; r < count; ++r)
                for (const QVariant& value : rows.at(from + r))
                    q->bindValue(int(n++), value);
            m_statementClock.start();
            if (!serverStep(
                    statement, q, [](QSqlQuery& q) { return q.exec(); }, Call::InUnit))
                retryOrRaise(statement, q->lastError(), [] { return QSqlQuery(); });
        }
    });
}

void DbConnection::quietRollback()
{
    QSqlDatabase db = database();
    if (!db.isOpen() || m_waiting)
        return;
    try {
        serverStep(
            u"desfazer"_s, std::make_shared<QSqlQuery>(db), [](QSqlQuery& q) { return q.exec(u"ROLLBACK"_s); },
            Call::Rollback);
    } catch (const DbError&) {
        // Given up: the abandoned session rolls back as it closes.
    }
}

const QString DbConnection::SqlMomentIsolation = u"SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"_s;
const QString DbConnection::SqlMomentStart = u"START TRANSACTION WITH CONSISTENT SNAPSHOT"_s;

void DbConnection::moment(const QString& unitName, const std::function<void()>& body)
{
    refuseWhileWaiting(unitName);
    if (m_inUnit) { // part of the enclosing unit
        body();
        return;
    }
    m_unitAbandoned = false;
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
            const auto commit = std::make_shared<QSqlQuery>(database());
            m_statementClock.start();
            if (!serverStep(
                    unitName + u" (momento)"_s, commit, [](QSqlQuery& q) { return q.exec(u"COMMIT"_s); }, Call::Read) &&
                !isConnectionLoss(commit->lastError()))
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
    refuseWhileWaiting(unitName);
    if (m_inUnit) { // part of the enclosing unit
        body();
        return;
    }
    m_commitUncertain = false;
    m_unitAbandoned = false;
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
            const auto commit = std::make_shared<QSqlQuery>(database());
            m_statementClock.start();
            if (!serverStep(
                    unitName + u" (confirmação)"_s, commit, [](QSqlQuery& q) { return q.exec(u"COMMIT"_s); },
                    Call::Commit)) {
                const QSqlError e = commit->lastError();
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
                                  u"A conexão com o banco de dados caiu durante a confirmação da gravação. "
                                  "Confira se os dados foram gravados antes de repetir a operação."_s,
                                  e, true);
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
