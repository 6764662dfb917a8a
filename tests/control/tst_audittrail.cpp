#include "base/dbconnection.h"
#include "control/audittrail.h"

#include "support/testdatabase.h"

#include <QSet>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

// The audit trail itself: created when missing, append-only on the server, one hash chain that
// finds a row changed or removed behind its back, and one line with many writers at once.
class TestAuditTrail : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void shouldCreateTheTrailWhenMissing();
    void shouldKeepTheStatementsOfTheSchemaFile();
    void shouldRefuseUpdateAndDeleteOnTheServer_data();
    void shouldRefuseUpdateAndDeleteOnTheServer();
    void shouldChainEachRowToThePreviousOne();
    void shouldNameTheRowChangedWithTheTriggerDropped();
    void shouldNameTheRowAfterOneDeletedWithTheTriggerDropped();
    void shouldWriteInTheTransactionOfTheChange();
    void shouldKeepOneChainWithManyWritersAtOnce();
    void shouldKeepOnlyTheChangedColumns();
    void shouldFilterByPeriodUserActionAndTable();
    void shouldTellWhatToDoWhenTheServerRefusesTheTriggers();

private:
    AuditEntry entry(const QString& action, const QString& key) const;
    TestDatabase m_db{u"audittrail"_s};
    std::unique_ptr<DbConnection> m_conn;
    const AuditActor m_actor{u"GERENTE"_s, u"LOJA01-caixa"_s};
};

void TestAuditTrail::initTestCase()
{
    REQUIRE_TEST_DB();
    QCOMPARE(m_db.recreate(), QString());
    m_conn = std::make_unique<DbConnection>(u"auditoria"_s, 30);
    m_conn->configure(m_db.settings());
    m_conn->open();
}

void TestAuditTrail::init()
{
    // TRUNCATE is not a DELETE: the trigger lets the tests start over.
    QCOMPARE(m_db.exec(u"TRUNCATE TABLE `%1`.auditoriacaixa"_s.arg(m_db.name())), QString());
}

AuditEntry TestAuditTrail::entry(const QString& action, const QString& key) const
{
    AuditEntry e;
    e.action = action;
    e.table = u"caixa"_s;
    e.key = key;
    e.before = QJsonObject{{u"valor"_s, 250.0}};
    e.after = QJsonObject{{u"valor"_s, 260.0}, {u"Descricao"_s, u"SANGRIA <b>\"JOÃO\"</b>"_s}};
    e.reason = u"valor digitado errado"_s;
    e.approver = u"SUPERVISORA"_s;
    return e;
}

void TestAuditTrail::shouldCreateTheTrailWhenMissing()
{
    const QString n = m_db.name();
    for (const QString& sql : {u"DROP TABLE `%1`.auditoriacaixa"_s, u"DROP TABLE `%1`.auditoriacaixatrava"_s})
        QCOMPARE(m_db.exec(sql.arg(n)), QString());
    QCOMPARE(AuditTrail::ensure(*m_conn), QString());
    QCOMPARE(m_db.scalar(u"SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = '%1' AND "
                         "EVENT_OBJECT_TABLE = 'auditoriacaixa'"_s.arg(n))
                 .toInt(),
             2);
    QCOMPARE(m_db.scalar(u"SELECT COUNT(*) FROM `%1`.auditoriacaixatrava"_s.arg(n)).toInt(), 1);
    // Again: nothing to do, nothing doubled.
    QCOMPARE(AuditTrail::ensure(*m_conn), QString());
    QCOMPARE(m_db.scalar(u"SELECT COUNT(*) FROM `%1`.auditoriacaixatrava"_s.arg(n)).toInt(), 1);
    QCOMPARE(AuditTrail::record(*m_conn, m_actor, entry(audit::Sangria, u"1"_s)), qint64(1));
}

void TestAuditTrail::shouldKeepTheStatementsOfTheSchemaFile()
{
    const auto statements = TestDatabase::scriptStatements(QStringLiteral(CAIXA_SOURCE_DIR "/db/schema.sql"));
    QVERIFY(statements);
    for (const QString& sql : {AuditTrail::SqlCreateTable, AuditTrail::SqlCreateLockTable, AuditTrail::SqlSeedLock,
                               AuditTrail::SqlCreateUpdateTrigger, AuditTrail::SqlCreateDeleteTrigger}) {
        const QString flat = QString(sql).simplified();
        bool found = false;
        for (const QString& s : *statements)
            found = found || s.simplified() == flat;
        QVERIFY2(found, qPrintable(u"db/schema.sql não tem: "_s + flat));
    }
}

void TestAuditTrail::shouldRefuseUpdateAndDeleteOnTheServer_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    QTest::newRow("update") << u"UPDATE `%1`.auditoriacaixa SET motivo = 'outro' WHERE id = 1"_s
                            << u"não aceita alteração (UPDATE)"_s;
    QTest::newRow("delete") << u"DELETE FROM `%1`.auditoriacaixa WHERE id = 1"_s << u"não aceita exclusão (DELETE)"_s;
}

void TestAuditTrail::shouldRefuseUpdateAndDeleteOnTheServer()
{
    QFETCH(QString, sql);
    QFETCH(QString, message);
    AuditTrail::record(*m_conn, m_actor, entry(audit::Sangria, u"1"_s));
    const QString error = m_db.exec(sql.arg(m_db.name()));
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(m_db.scalar(u"SELECT motivo FROM `%1`.auditoriacaixa WHERE id = 1"_s.arg(m_db.name())).toString(),
             u"valor digitado errado"_s);
}

void TestAuditTrail::shouldChainEachRowToThePreviousOne()
{
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(AuditTrail::record(*m_conn, m_actor, entry(audit::Sangria, QString::number(i))), qint64(i));
    const QList<AuditRow> rows = AuditTrail::rows(*m_conn, {});
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).prevHash, AuditTrail::GenesisHash);
    QCOMPARE(rows.at(1).prevHash, rows.at(0).hash);
    QCOMPARE(rows.at(2).prevHash, rows.at(1).hash);
    QCOMPARE(rows.at(2).hash, AuditTrail::hashOf(rows.at(1).hash, rows.at(2)));
    QCOMPARE(rows.at(0).user, u"GERENTE"_s);
    QCOMPARE(rows.at(0).workstation, u"LOJA01-caixa"_s);
    QCOMPARE(rows.at(0).approver, u"SUPERVISORA"_s);
    QCOMPARE(rows.at(0).afterJson().value(u"Descricao"_s).toString(), u"SANGRIA <b>\"JOÃO\"</b>"_s);
    QVERIFY(!rows.at(0).when.isEmpty());
    const AuditVerification v = AuditTrail::verify(*m_conn);
    QVERIFY2(v.ok, qPrintable(v.message));
    QCOMPARE(v.rows, qint64(3));
}

void TestAuditTrail::shouldNameTheRowChangedWithTheTriggerDropped()
{
    for (int i = 1; i <= 4; ++i)
        AuditTrail::record(*m_conn, m_actor, entry(audit::Sangria, QString::number(i)));
    const QString n = m_db.name();
    QCOMPARE(m_db.exec(u"DROP TRIGGER `%1`.auditoriacaixa_sem_alteracao"_s.arg(n)), QString());
    QCOMPARE(m_db.exec(u"UPDATE `%1`.auditoriacaixa SET depois = REPLACE(depois, '260', '26') WHERE id = 2"_s.arg(n)),
             QString());
    const AuditVerification v = AuditTrail::verify(*m_conn);
    QVERIFY(!v.ok);
    QCOMPARE(v.brokenId, qint64(2));
    QVERIFY2(v.message.contains(u"linha 2"_s), qPrintable(v.message));
    QCOMPARE(AuditTrail::ensure(*m_conn), QString()); // the trigger is back
}

void TestAuditTrail::shouldNameTheRowAfterOneDeletedWithTheTriggerDropped()
{
    for (int i = 1; i <= 4; ++i)
        AuditTrail::record(*m_conn, m_actor, entry(audit::Sangria, QString::number(i)));
    const QString n = m_db.name();
    QCOMPARE(m_db.exec(u"DROP TRIGGER `%1`.auditoriacaixa_sem_exclusao"_s.arg(n)), QString());
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.auditoriacaixa WHERE id = 3"_s.arg(n)), QString());
    const AuditVerification v = AuditTrail::verify(*m_conn);
    QVERIFY(!v.ok);
    QCOMPARE(v.brokenId, qint64(4));
    QVERIFY2(v.message.contains(u"falta a linha 3"_s), qPrintable(v.message));
    QCOMPARE(AuditTrail::ensure(*m_conn), QString());
}

void TestAuditTrail::shouldWriteInTheTransactionOfTheChange()
{
    // A change that fails after its record leaves no record.
    QVERIFY_THROWS_EXCEPTION(DbError, m_conn->transaction(u"teste"_s, [&] {
        AuditTrail::record(*m_conn, m_actor, entry(audit::Sangria, u"1"_s));
        m_conn->query(u"falha"_s, u"SELECT * FROM tabela_que_nao_existe"_s);
    }));
    QCOMPARE(AuditTrail::rows(*m_conn, {}).size(), 0);
    m_conn->transaction(u"teste"_s, [&] { AuditTrail::record(*m_conn, m_actor, entry(audit::Sangria, u"1"_s)); });
    QCOMPARE(AuditTrail::rows(*m_conn, {}).size(), 1);
}

namespace {

// A workstation of its own (connection and thread) appending rows as fast as it can.
class Writer : public QThread {
public:
    Writer(const ConnectionSettings& settings, int number, int rows, std::atomic<int>& failures)
        : m_settings(settings)
        , m_number(number)
        , m_rows(rows)
        , m_failures(failures)
    {
    }

protected:
    void run() override
    {
        DbConnection db(u"escritor%1"_s.arg(m_number), 30);
        db.configure(m_settings);
        try {
            db.open();
            for (int i = 0; i < m_rows; ++i) {
                AuditEntry e;
                e.action = audit::Reforco;
                e.table = u"caixa"_s;
                e.key = u"%1-%2"_s.arg(m_number).arg(i);
                e.after = QJsonObject{{u"valor"_s, i}};
                // The change reads (its snapshot is taken here) and works a little before its record.
                db.transaction(u"escritor"_s, [&] {
                    db.query(u"leitura"_s, u"SELECT COUNT(*), MAX(id) FROM auditoriacaixa"_s);
                    db.query(u"pausa"_s, u"SELECT SLEEP(0.002)"_s);
                    AuditTrail::record(db, {u"ESCRITOR%1"_s.arg(m_number), u"T%1"_s.arg(m_number)}, e);
                });
            }
        } catch (const DbError& e) {
            qWarning("%s", qPrintable(e.message()));
            ++m_failures;
        }
        db.close();
    }

private:
    ConnectionSettings m_settings;
    int m_number;
    int m_rows;
    std::atomic<int>& m_failures;
};

} // namespace

void TestAuditTrail::shouldKeepOneChainWithManyWritersAtOnce()
{
    constexpr int Writers = 4;
    constexpr int Rows = 25;
    std::atomic<int> failures = 0;
    std::vector<std::unique_ptr<Writer>> writers;
    for (int w = 0; w < Writers; ++w)
        writers.push_back(std::make_unique<Writer>(m_db.settings(), w, Rows, failures));
    for (auto& w : writers)
        w->start();
    for (auto& w : writers)
        QVERIFY(w->wait(120000));
    QCOMPARE(failures.load(), 0);
    const QList<AuditRow> rows = AuditTrail::rows(*m_conn, {});
    QCOMPARE(rows.size(), Writers * Rows);
    QSet<QString> users;
    for (const AuditRow& r : rows)
        users.insert(r.user);
    QCOMPARE(users.size(), Writers); // they did write at the same time, into one chain
    const AuditVerification v = AuditTrail::verify(*m_conn);
    QVERIFY2(v.ok, qPrintable(v.message));
    QCOMPARE(v.rows, qint64(Writers * Rows));
}

void TestAuditTrail::shouldKeepOnlyTheChangedColumns()
{
    const QJsonObject was{{u"valor"_s, 250.0}, {u"Descricao"_s, u"SANGRIA"_s}, {u"Data"_s, u"2026-03-05"_s}};
    const QJsonObject is{{u"valor"_s, 260.0}, {u"Descricao"_s, u"SANGRIA"_s}, {u"Data"_s, u"2026-03-05"_s}};
    const auto [before, after] = AuditTrail::changed(was, is);
    QCOMPARE(before, (QJsonObject{{u"valor"_s, 250.0}}));
    QCOMPARE(after, (QJsonObject{{u"valor"_s, 260.0}}));
    const auto [b2, a2] = AuditTrail::changed({}, is);
    QCOMPARE(b2, QJsonObject());
    QCOMPARE(a2, is);
}

void TestAuditTrail::shouldFilterByPeriodUserActionAndTable()
{
    AuditTrail::record(*m_conn, m_actor, entry(audit::Sangria, u"1"_s));
    AuditTrail::record(*m_conn, {u"CAIXA1"_s, u"T2"_s}, entry(audit::Despesa, u"2"_s));
    AuditEntry other = entry(audit::SaldoDoPeriodo, u"1"_s);
    other.table = u"saldoinicial"_s;
    AuditTrail::record(*m_conn, m_actor, other);
    const QDate today = m_conn->scalar(u"hoje"_s, u"SELECT CURDATE()"_s).toDate();
    QCOMPARE(AuditTrail::rows(*m_conn, {today, today, {}, {}, {}}).size(), 3);
    QCOMPARE(AuditTrail::rows(*m_conn, {today.addDays(1), today.addDays(2), {}, {}, {}}).size(), 0);
    QCOMPARE(AuditTrail::rows(*m_conn, {{}, {}, u"CAIXA1"_s, {}, {}}).size(), 1);
    QCOMPARE(AuditTrail::rows(*m_conn, {{}, {}, {}, audit::Sangria, {}}).size(), 1);
    QCOMPARE(AuditTrail::rows(*m_conn, {{}, {}, {}, {}, u"saldoinicial"_s}).size(), 1);
    const QString csv = AuditTrail::csv(AuditTrail::rows(*m_conn, {}));
    QCOMPARE(csv.count(u"\r\n"_s), 4);
    QVERIFY(csv.contains(u"JOÃO"_s));
}

void TestAuditTrail::shouldTellWhatToDoWhenTheServerRefusesTheTriggers()
{
    // A store's account that may create tables but not triggers.
    const QString n = m_db.name();
    for (const QString& sql :
         {u"DROP USER IF EXISTS 'semgatilho'@'127.0.0.1'"_s,
          u"CREATE USER 'semgatilho'@'127.0.0.1' IDENTIFIED BY 'x1'"_s,
          u"GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, INDEX, ALTER ON `%1`.* TO 'semgatilho'@'127.0.0.1'"_s,
          u"DROP TRIGGER `%1`.auditoriacaixa_sem_alteracao"_s, u"DROP TRIGGER `%1`.auditoriacaixa_sem_exclusao"_s,
          u"DROP TABLE `%1`.auditoriacaixa"_s})
        QCOMPARE(m_db.exec(sql.arg(n)), QString());
    ConnectionSettings store = m_db.settings();
    store.USUARIO = u"semgatilho"_s;
    store.SENHA = u"x1"_s;
    DbConnection db(u"semgatilho"_s, 30);
    db.configure(store);
    db.open();
    const QString message = AuditTrail::ensure(db);
    QVERIFY2(message.contains(u"privilégio TRIGGER"_s), qPrintable(message));
    QVERIFY(message.contains(u"log_bin_trust_function_creators"_s));
    // The trail is there and works; the triggers come with an account that may make them.
    QCOMPARE(AuditTrail::record(db, m_actor, entry(audit::Sangria, u"1"_s)), qint64(1));
    QVERIFY(AuditTrail::verify(db).ok);
    db.close();
    QCOMPARE(AuditTrail::ensure(*m_conn), QString());
    QCOMPARE(m_db.exec(u"DROP USER 'semgatilho'@'127.0.0.1'"_s), QString());
}

QTEST_GUILESS_MAIN(TestAuditTrail)
#include "tst_audittrail.moc"
