/*
 * Gives each test binary its own database, named caixa_t_<name>, on the server set by the
 * CAIXA_TEST_DB_* variables, through an administrative QMYSQL connection registered as
 * admin-<name>; every method looks that connection up by name. recreate drops and creates the
 * database, switches the connection into it, then loads the schema and audit scripts statement by
 * statement through scriptStatements. The destructor drops the database and unregisters the
 * connection. settings hands the same server and credentials, plus the database name, to the code
 * under test. Without CAIXA_TEST_DB_PORT the constructor and destructor do nothing.
 */
#include "testdatabase.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>

using namespace Qt::StringLiterals;

namespace {

QString env(const char* name, const QString& fallback = {})
{
    // An unset variable and an empty one both give the fallback, so an empty CAIXA_TEST_DB_HOST
    // still means 127.0.0.1.
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}

} // namespace

bool TestDatabase::configured()
{
    return !qEnvironmentVariable("CAIXA_TEST_DB_PORT").isEmpty();
}

QString TestDatabase::missingReason()
{
    return u"Servidor MariaDB de teste não configurado (CAIXA_TEST_DB_PORT); rode ./run test"_s;
}

TestDatabase::TestDatabase(const QString& name)
    : m_name(u"caixa_t_"_s + name)
    , m_admin(u"admin-"_s + name)
{
    if (!configured())
        return;
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QMYSQL"_s, m_admin);
    db.setHostName(env("CAIXA_TEST_DB_HOST", u"127.0.0.1"_s));
    db.setPort(env("CAIXA_TEST_DB_PORT").toInt());
    db.setUserName(env("CAIXA_TEST_DB_USER", u"root"_s));
    db.setPassword(env("CAIXA_TEST_DB_PASSWORD"));
    // A failed open is not reported here; exec reports it later, with the driver's error.
    db.open();
}

TestDatabase::~TestDatabase()
{
    if (!configured())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_admin, false);
        if (db.isOpen()) {
            QSqlQuery q(db);
            q.exec(u"DROP DATABASE IF EXISTS `%1`"_s.arg(m_name));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_admin);
}

QString TestDatabase::exec(const QString& sql)
{
    QSqlDatabase db = QSqlDatabase::database(m_admin, false);
    // This is also what happens when the server is not configured, since the connection was never
    // added.
    if (!db.isOpen())
        return u"sem conexão administrativa: "_s + db.lastError().text();
    QSqlQuery q(db);
    if (!q.exec(sql))
        return q.lastError().text() + u" em: "_s + sql.left(200);
    return {};
}

QVariant TestDatabase::scalar(const QString& sql)
{
    QSqlQuery q(QSqlDatabase::database(m_admin, false));
    // Gives an invalid QVariant on a failed query or an empty result; otherwise the first column
    // of the first row.
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

std::optional<QStringList> TestDatabase::scriptStatements(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Statements end with ';' at the end of a line; '--' lines are comments.
    QStringList statements;
    QString statement;
    // Example: the lines "CREATE TABLE a (", "  id INT" and ");" give one statement, "CREATE TABLE
    // a (\n  id INT\n)". Blank lines before a statement are skipped, and a trailing statement
    // without ';' is never returned.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        if (t.startsWith(u"--"_s) || (t.isEmpty() && statement.isEmpty()))
            continue;
        statement += line + u'\n';
        if (t.endsWith(u';')) {
            statements << statement.trimmed().chopped(1);
            statement.clear();
        }
    }
    return statements;
}

QString TestDatabase::execScript(const QString& path)
{
    const auto statements = scriptStatements(path);
    if (!statements)
        return u"não abriu "_s + path;
    // Stops at the first failing statement; the statements before it stay applied.
    for (const QString& statement : *statements)
        if (QString e = exec(statement); !e.isEmpty())
            return e;
    return {};
}

QString TestDatabase::recreate()
{
    if (QString e = exec(u"DROP DATABASE IF EXISTS `%1`"_s.arg(m_name)); !e.isEmpty())
        return e;
    if (QString e = exec(u"CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci"_s.arg(m_name));
        !e.isEmpty())
        return e;
    // The scripts run on this same connection, so USE makes their statements act on the new
    // database.
    if (QString e = exec(u"USE `%1`"_s.arg(m_name)); !e.isEmpty())
        return e;
    if (QString e = execScript(QStringLiteral(CAIXA_SOURCE_DIR "/db/schema.sql")); !e.isEmpty())
        return e;
    // The audit trail, as the store's administrator makes it.
    return execScript(QStringLiteral(CAIXA_SOURCE_DIR "/db/auditoria.sql"));
}

ConnectionSettings TestDatabase::settings() const
{
    ConnectionSettings c;
    c.SERVIDOR = env("CAIXA_TEST_DB_HOST", u"127.0.0.1"_s);
    c.PORTA = env("CAIXA_TEST_DB_PORT").toInt();
    c.BANCO = m_name;
    c.USUARIO = env("CAIXA_TEST_DB_USER", u"root"_s);
    c.SENHA = env("CAIXA_TEST_DB_PASSWORD");
    return c;
}

ConnectionSettings TestDatabase::unreachable(const QString& database)
{
    // A port that was free a moment ago: nothing listens there.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    ConnectionSettings c;
    c.SERVIDOR = u"127.0.0.1"_s;
    c.PORTA = probe.serverPort();
    probe.close();
    c.BANCO = database;
    c.USUARIO = u"root"_s;
    c.SENHA = u"x"_s;
    return c;
}
