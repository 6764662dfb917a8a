/*
 * Runs a private MariaDB server as a child process inside its own temporary directory.
 * beginInstall() starts the data directory setup without waiting, and finishInstall() waits for
 * it. start() then launches mariadbd on a free loopback port and polls until a named Qt SQL
 * connection over the server's unix socket opens. exec(), execScript() and scalar() use that
 * connection. stop() ends the server with SHUTDOWN or SIGTERM, killing it if it does not exit, and
 * freeze() stops or resumes the process by signal.
 */
#include "privateserver.h"

#include "testdatabase.h"

#include <QAtomicInt>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpServer>

#include <QThread>
#include <csignal>
#include <sys/types.h>

using namespace Qt::StringLiterals;

namespace {

// Debian keeps the server in /usr/sbin, which a plain user's PATH may lack.
QString program(const QString& name)
{
    // PATH is searched first; the listed directories are tried only when that finds nothing.
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(name, {u"/usr/sbin"_s, u"/usr/local/sbin"_s, u"/usr/bin"_s});
    return found;
}

// Binds port 0 on loopback to learn a free port, then releases it; returns 0 when nothing could be
// bound.
int freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const int port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

PrivateServer::PrivateServer(const QString& name, const QStringList& extraArgs)
    : m_name(name)
    , m_extraArgs(extraArgs)
{
    // Qt connection names are shared by the whole process, so the counter keeps two servers of the
    // same name apart, e.g. "private-a-0" and "private-a-1".
    static QAtomicInt counter;
    m_connection = u"private-%1-%2"_s.arg(name).arg(counter.fetchAndAddRelaxed(1));
}

PrivateServer::~PrivateServer()
{
    // An install that is still running is killed too, so no child process outlives the object.
    stop();
    if (m_install.state() != QProcess::NotRunning) {
        m_install.kill();
        m_install.waitForFinished(5000);
    }
}

QString PrivateServer::missingReason()
{
    // Reports only the first missing program; empty when both are found.
    for (const QString& name : {u"mariadbd"_s, u"mariadb-install-db"_s})
        if (program(name).isEmpty())
            return u"%1 não encontrado: instale mariadb-server (./run test instala)"_s.arg(name);
    return {};
}

// A server removes the temporary files it finds in its tmpdir when it starts: each server has
// its own, or starting one would delete the temporary tables of another.
QString PrivateServer::tmpDir() const
{
    const QString dir = m_dir.filePath(u"tmp"_s);
    QDir().mkpath(dir);
    return dir;
}

void PrivateServer::beginInstall()
{
    m_install.setProcessChannelMode(QProcess::MergedChannels);
    // --no-defaults keeps the machine's option files from changing the private server.
    m_install.start(program(u"mariadb-install-db"_s),
                    {u"--no-defaults"_s, u"--user=root"_s, u"--datadir="_s + m_dir.filePath(u"data"_s),
                     u"--tmpdir="_s + tmpDir(), u"--auth-root-authentication-method=normal"_s, u"--skip-test-db"_s});
}

QString PrivateServer::finishInstall()
{
    if (!m_dir.isValid())
        return u"pasta temporária não criada"_s;
    // Waits up to 120 s; on failure the message carries the tool's merged output.
    if (!m_install.waitForFinished(120000) || m_install.exitStatus() != QProcess::NormalExit ||
        m_install.exitCode() != 0)
        return u"mariadb-install-db (%1) falhou: %2"_s.arg(m_name, QString::fromLocal8Bit(m_install.readAll()));
    return {};
}

QString PrivateServer::logTail() const
{
    QFile log(m_dir.filePath(u"error.log"_s));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // Only the last 2000 characters, enough to show why the server stopped.
    return QString::fromLocal8Bit(log.readAll()).right(2000);
}

QString PrivateServer::start()
{
    // A port free a moment ago may be taken by the time the server binds it: try a few.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_port = freePort();
        // A fresh process on each attempt; stop() at the end of a failed attempt has already reset
        // the previous one.
        m_server = std::make_unique<QProcess>();
        m_server->setProcessChannelMode(QProcess::MergedChannels);
        m_server->setStandardOutputFile(QProcess::nullDevice());
        m_server->start(program(u"mariadbd"_s),
                        QStringList{u"--no-defaults"_s, u"--user=root"_s, u"--datadir="_s + m_dir.filePath(u"data"_s),
                                    u"--tmpdir="_s + tmpDir(), u"--socket="_s + m_dir.filePath(u"mysqld.sock"_s),
                                    u"--pid-file="_s + m_dir.filePath(u"mysqld.pid"_s),
                                    u"--log-error="_s + m_dir.filePath(u"error.log"_s), u"--port=%1"_s.arg(m_port),
                                    u"--bind-address=127.0.0.1"_s, u"--skip-name-resolve"_s,
                                    u"--lower-case-table-names=1"_s, u"--character-set-server=utf8mb4"_s,
                                    u"--collation-server=utf8mb4_general_ci"_s, u"--innodb-buffer-pool-size=32M"_s,
                                    u"--innodb-log-file-size=16M"_s, u"--max-connections=50"_s} +
                            m_extraArgs);
        // A program that cannot be started is not retried; only a server that never answers leads
        // to another attempt.
        if (!m_server->waitForStarted(10000))
            return u"mariadbd (%1) não iniciou: %2"_s.arg(m_name, m_server->errorString());

        // A later attempt reuses the connection already registered; false leaves it unopened here.
        QSqlDatabase db = QSqlDatabase::contains(m_connection) ? QSqlDatabase::database(m_connection, false)
                                                               : QSqlDatabase::addDatabase(u"QMYSQL"_s, m_connection);
        db.setUserName(u"root"_s);
        db.setConnectOptions(u"UNIX_SOCKET="_s + m_dir.filePath(u"mysqld.sock"_s));
        const QDeadlineTimer deadline(30000);
        // A server that loses the port race exits, which ends this loop early and moves on to the
        // next attempt.
        while (!deadline.hasExpired() && m_server->state() == QProcess::Running) {
            if (db.open())
                return {};
            QThread::msleep(100);
        }
        // stop() also removes the named connection, so the next attempt registers it again.
        stop();
    }
    return u"mariadbd (%1) não respondeu:\n%2"_s.arg(m_name, logTail());
}

void PrivateServer::stop()
{
    bool shutdownSent = false;
    if (QSqlDatabase::contains(m_connection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            if (db.isOpen()) {
                // If SHUTDOWN succeeds the server is already exiting, so no signal is sent below.
                shutdownSent = QSqlQuery(db).exec(u"SHUTDOWN"_s);
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
    if (m_server && m_server->state() != QProcess::NotRunning) {
        if (!shutdownSent)
            m_server->terminate(); // the server shuts down cleanly on SIGTERM too
        // Up to 20 s for a clean exit, then the process is killed.
        if (!m_server->waitForFinished(20000)) {
            m_server->kill();
            m_server->waitForFinished(5000);
        }
    }
    m_server.reset();
}

QString PrivateServer::exec(const QString& sql)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // After stop() the connection is gone and the handle is closed, so this reports a stopped
    // server instead of running the query.
    if (!db.isOpen())
        return u"servidor %1 parado"_s.arg(m_name);
    QSqlQuery q(db);
    if (!q.exec(sql))
        return u"%1: %2 em: %3"_s.arg(m_name, q.lastError().text(), sql.left(200));
    return {};
}

QString PrivateServer::execScript(const QString& path)
{
    // An empty result means the file could not be read, which is reported before any statement
    // runs.
    const auto statements = TestDatabase::scriptStatements(path);
    if (!statements)
        return u"não abriu "_s + path;
    for (const QString& statement : *statements)
        if (QString e = exec(statement); !e.isEmpty())
            return e;
    return {};
}

QVariant PrivateServer::scalar(const QString& sql)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // Returns a null QVariant when the query fails or yields no row; otherwise the first column of
    // the first row.
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

namespace {

// The state letter of /proc/<pid>/stat ('T' once stopped).
char processState(qint64 pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray text = stat.readAll();
    // The process name in parentheses may itself contain spaces or ')', so the last ')' is used;
    // in "42 (mariadbd) T …" the state is two characters after it.
    const qsizetype end = text.lastIndexOf(')');
    return end >= 0 && end + 2 < text.size() ? text.at(end + 2) : '?';
}

} // namespace

void PrivateServer::freeze(bool frozen)
{
    // Does nothing when no server process is running.
    if (!m_server || m_server->processId() <= 0)
        return;
    const qint64 pid = m_server->processId();
    ::kill(pid_t(pid), frozen ? SIGSTOP : SIGCONT);
    // The signal is delivered asynchronously: on a busy machine the server could still answer
    // the next statements. Return only once it has stopped.
    QDeadlineTimer deadline(5000);
    // Only freezing waits; resuming returns as soon as SIGCONT is sent.
    while (frozen && processState(pid) != 'T' && !deadline.hasExpired())
        QThread::msleep(5);
}
