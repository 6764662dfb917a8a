/*
 * Checks the audit trail against a real server. AuditTrail::check reports the trail's triggers
 * missing or no longer refusing, and record() then writes nothing. record() appends a row within
 * the caller's transaction, its hash chaining it to the row before and starting from GenesisHash,
 * and verify() walks the chain and names the first row that does not hold. TrailWitnesses keeps
 * heads of the chain in a second database, so verify() given them also finds a trail deleted and
 * reinserted with every hash recomputed. The test database is made once, the trail is emptied
 * before each test, and tests that drop a trigger put the script back with restore().
 */
#include "base/dbconnection.h"
#include "control/audittrail.h"
#include "control/witness.h"

#include "support/testdatabase.h"
#include "support/toolrun.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

// The audit trail itself: made by the administrator's script and used by the store's account,
// which can only read and append to it; append-only on the server; one hash chain that finds a
// row changed or removed behind its back, and, checked against the heads witnessed in the head
// office, a chain recomputed with a stolen administrator's account; one line with many writers.
class TestAuditTrail : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Opens the one connection most tests use, with the administrator's settings of the test
    // database.
    void initTestCase();
    void init();
    void shouldStoreNoMoneyWithoutTheProtectionAndSayHowToFixIt();
    void shouldRefuseUpdateAndDeleteOnTheServer_data();
    void shouldRefuseUpdateAndDeleteOnTheServer();
    void shouldChainEachRowToThePreviousOne();
    void shouldNameTheRowChangedWithTheTriggerDropped();
    void shouldNameTheRowAfterOneDeletedWithTheTriggerDropped();
    void shouldWriteInTheTransactionOfTheChange();
    void shouldKeepOneChainWithManyWritersAtOnce();
    void shouldKeepOnlyTheChangedColumns();
    void shouldFilterByPeriodUserActionAndTable();
    void shouldRefuseTheStoreAccountEveryWayToRewriteTheTrail_data();
    void shouldRefuseTheStoreAccountEveryWayToRewriteTheTrail();
    void shouldNameWhatWasRewrittenForgedOrCutBeforeTheLastWitness_data();
    void shouldNameWhatWasRewrittenForgedOrCutBeforeTheLastWitness();

private:
    // A correction of a cash row with fixed values, an approver and a description holding markup,
    // quotes and an accented letter, so tests can check it comes back unchanged from JSON and CSV.
    AuditEntry entry(const QString& action, const QString& key) const;
    // The administrator's script again: the trail and its triggers as they should be.
    void restore() { QCOMPARE(m_db.execScript(QStringLiteral(CAIXA_SOURCE_DIR "/db/auditoria.sql")), QString()); }
    // Creates the store account with exactly the rights of db/contas.sql (README's), through the
    // mariadb client as an administrator would run it.
    void createStoreAccount(const QString& user, const QString& password);
    TestDatabase m_db{u"audittrail"_s};
    // A second database standing for the head office, made only by the witness test.
    TestDatabase m_office{u"audittrailmatriz"_s};
    std::unique_ptr<DbConnection> m_conn;
    // The user and workstation written into every row this class records; checked by the chain
    // test.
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

// Truncating also starts the ids at 1 again, which the tests rely on when they expect record() to
// return 1 and name rows by id.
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

void TestAuditTrail::shouldStoreNoMoneyWithoutTheProtectionAndSayHowToFixIt()
{
    // An empty string from check means the protection is in place.
    QCOMPARE(AuditTrail::check(*m_conn), QString());
    QCOMPARE(m_db.exec(u"DROP TRIGGER `%1`.auditoriacaixa_sem_exclusao"_s.arg(m_db.name())), QString());

    const QString problem = AuditTrail::check(*m_conn);
    // The problem names the script to run and says that no money is stored until then.
    QVERIFY2(problem.contains(u"/usr/share/caixa/auditoria.sql"_s), qPrintable(problem));
    QVERIFY(problem.contains(u"não grava dinheiro"_s));
    // With the protection gone, record() throws instead of writing, and nothing reaches the table.
    QVERIFY_THROWS_EXCEPTION(DbError, AuditTrail::record(*m_conn, m_actor, entry(audit::Sangria, u"1"_s)));
    QCOMPARE(AuditTrail::rows(*m_conn, {}).size(), 0);
    // A trigger that no longer refuses counts as missing.
    restore();
    // The no-update trigger is swapped for one that only sets a variable, so it is there but
    // refuses nothing.
    QCOMPARE(m_db.exec(u"CREATE OR REPLACE TRIGGER `%1`.auditoriacaixa_sem_alteracao BEFORE UPDATE ON "
                       "`%1`.auditoriacaixa FOR EACH ROW SET @x = 1"_s.arg(m_db.name())),
             QString());
    QVERIFY(!AuditTrail::check(*m_conn).isEmpty());

    restore();
    QCOMPARE(AuditTrail::check(*m_conn), QString());
    // record() returns the new row's id: 1, as the earlier failed record left no row behind.
    QCOMPARE(AuditTrail::record(*m_conn, m_actor, entry(audit::Sangria, u"1"_s)), qint64(1));
}

void TestAuditTrail::shouldRefuseUpdateAndDeleteOnTheServer_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    // Each row pairs a statement with the text its trigger's refusal has to carry.
    QTest::newRow("update") << u"UPDATE `%1`.auditoriacaixa SET motivo = 'outro' WHERE id = 1"_s
                            << u"não aceita alteração (UPDATE)"_s;
    QTest::newRow("delete") << u"DELETE FROM `%1`.auditoriacaixa WHERE id = 1"_s << u"não aceita exclusão (DELETE)"_s;
}

void TestAuditTrail::shouldRefuseUpdateAndDeleteOnTheServer()
{
    QFETCH(QString, sql);
    QFETCH(QString, message);
    AuditTrail::record(*m_conn, m_actor, entry(audit::Sangria, u"1"_s));
    // exec returns the server's error text, which must be the trigger's refusal; the reason then
    // shows the row untouched.
    const QString error = m_db.exec(sql.arg(m_db.name()));
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(m_db.scalar(u"SELECT motivo FROM `%1`.auditoriacaixa WHERE id = 1"_s.arg(m_db.name())).toString(),
             u"valor digitado errado"_s);
}

void TestAuditTrail::shouldChainEachRowToThePreviousOne()
{
    // Ids come back in the order the rows were written, 1 to 3.
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(AuditTrail::record(*m_conn, m_actor, entry(audit::Sangria, QString::number(i))), qint64(i));
    const QList<AuditRow> rows = AuditTrail::rows(*m_conn, {});
    QCOMPARE(rows.size(), 3);
    // The first row chains to GenesisHash, each later one to the hash of the row before it.
    QCOMPARE(rows.at(0).prevHash, AuditTrail::GenesisHash);
    QCOMPARE(rows.at(1).prevHash, rows.at(0).hash);
    QCOMPARE(rows.at(2).prevHash, rows.at(1).hash);
    // hashOf, given the previous hash and the row as read back, gives the hash that was stored.
    QCOMPARE(rows.at(2).hash, AuditTrail::hashOf(rows.at(1).hash, rows.at(2)));
    QCOMPARE(rows.at(0).user, u"GERENTE"_s);
    QCOMPARE(rows.at(0).workstation, u"LOJA01-caixa"_s);
    QCOMPARE(rows.at(0).approver, u"SUPERVISORA"_s);
    QCOMPARE(rows.at(0).afterJson().value(u"Descricao"_s).toString(), u"SANGRIA <b>\"JOÃO\"</b>"_s);
    QVERIFY(!rows.at(0).when.isEmpty());
    // verify walks the three rows and counts them.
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
    // Row 2's after-values change from 260 to 26 while its hashes stay as they were, so row 2 is
    // the one that no longer holds.
    QCOMPARE(m_db.exec(u"UPDATE `%1`.auditoriacaixa SET depois = REPLACE(depois, '260', '26') WHERE id = 2"_s.arg(n)),
             QString());
    const AuditVerification v = AuditTrail::verify(*m_conn);
    QVERIFY(!v.ok);
    QCOMPARE(v.brokenId, qint64(2));
    QVERIFY2(v.message.contains(u"linha 2"_s), qPrintable(v.message));
    // The triggers are put back, as truncating in init does not make them again.
    restore();
}

void TestAuditTrail::shouldNameTheRowAfterOneDeletedWithTheTriggerDropped()
{
    for (int i = 1; i <= 4; ++i)
        AuditTrail::record(*m_conn, m_actor, entry(audit::Sangria, QString::number(i)));
    const QString n = m_db.name();
    QCOMPARE(m_db.exec(u"DROP TRIGGER `%1`.auditoriacaixa_sem_exclusao"_s.arg(n)), QString());
    // With row 3 gone, row 4's previous hash no longer matches the row before it, so row 4 is
    // named and the message says row 3 is missing.
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.auditoriacaixa WHERE id = 3"_s.arg(n)), QString());
    const AuditVerification v = AuditTrail::verify(*m_conn);
    QVERIFY(!v.ok);
    QCOMPARE(v.brokenId, qint64(4));
    QVERIFY2(v.message.contains(u"falta a linha 3"_s), qPrintable(v.message));
    restore();
}

void TestAuditTrail::shouldWriteInTheTransactionOfTheChange()
{
    // A change that fails after its record leaves no record.
    QVERIFY_THROWS_EXCEPTION(DbError, m_conn->transaction(u"teste"_s, [&] {
        // The record is written first, then the failing query makes the whole transaction throw
        // and roll back, record included.
        AuditTrail::record(*m_conn, m_actor, entry(audit::Sangria, u"1"_s));
        m_conn->query(u"falha"_s, u"SELECT * FROM tabela_que_nao_existe"_s);
    }));
    QCOMPARE(AuditTrail::rows(*m_conn, {}).size(), 0);
    // The same record in a transaction that succeeds is kept.
    m_conn->transaction(u"teste"_s, [&] { AuditTrail::record(*m_conn, m_actor, entry(audit::Sangria, u"1"_s)); });
    QCOMPARE(AuditTrail::rows(*m_conn, {}).size(), 1);
}

namespace {

// A workstation of its own (connection and thread) appending rows as fast as it can.
class Writer : public QThread {
public:
    // The failure counter is shared by reference with the test and is atomic, as every writer
    // thread may add to it.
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
        // The connection is made inside run, so it belongs to this thread; each writer's number
        // gives it a name of its own.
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
                    // The read fixes the transaction's view before the record, and the pause lets
                    // the other writers commit meanwhile; a row chained to what this view shows as
                    // last would break the chain, which verify at the end rules out.
                    db.query(u"leitura"_s, u"SELECT COUNT(*), MAX(id) FROM auditoriacaixa"_s);
                    db.query(u"pausa"_s, u"SELECT SLEEP(0.002)"_s);
                    AuditTrail::record(db, {u"ESCRITOR%1"_s.arg(m_number), u"T%1"_s.arg(m_number)}, e);
                });
            }
        } catch (const DbError& e) {
            // Any database error ends this writer's loop and is counted once.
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
    // Four writers of 25 rows each: 100 rows expected in one chain.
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
    // Only valor differs between the two objects, so only valor is kept on each side.
    const QJsonObject was{{u"valor"_s, 250.0}, {u"Descricao"_s, u"SANGRIA"_s}, {u"Data"_s, u"2026-03-05"_s}};
    const QJsonObject is{{u"valor"_s, 260.0}, {u"Descricao"_s, u"SANGRIA"_s}, {u"Data"_s, u"2026-03-05"_s}};
    const auto [before, after] = AuditTrail::changed(was, is);
    QCOMPARE(before, (QJsonObject{{u"valor"_s, 250.0}}));
    QCOMPARE(after, (QJsonObject{{u"valor"_s, 260.0}}));
    // With nothing before, every after column counts as changed.
    const auto [b2, a2] = AuditTrail::changed({}, is);
    QCOMPARE(b2, QJsonObject());
    QCOMPARE(a2, is);
}

void TestAuditTrail::shouldFilterByPeriodUserActionAndTable()
{
    AuditTrail::record(*m_conn, m_actor, entry(audit::Sangria, u"1"_s));
    // A second actor and a second action, then a third row on another table, so each filter below
    // keeps exactly one row.
    AuditTrail::record(*m_conn, {u"CAIXA1"_s, u"T2"_s}, entry(audit::Despesa, u"2"_s));
    AuditEntry other = entry(audit::SaldoDoPeriodo, u"1"_s);
    other.table = u"saldoinicial"_s;
    AuditTrail::record(*m_conn, m_actor, other);
    // Today is asked of the server, whose clock dates the rows.
    const QDate today = m_conn->scalar(u"hoje"_s, u"SELECT CURDATE()"_s).toDate();
    // The filter's fields are, in order, first day, last day, user, action and table; empty ones
    // do not filter.
    QCOMPARE(AuditTrail::rows(*m_conn, {today, today, {}, {}, {}}).size(), 3);
    QCOMPARE(AuditTrail::rows(*m_conn, {today.addDays(1), today.addDays(2), {}, {}, {}}).size(), 0);
    QCOMPARE(AuditTrail::rows(*m_conn, {{}, {}, u"CAIXA1"_s, {}, {}}).size(), 1);
    QCOMPARE(AuditTrail::rows(*m_conn, {{}, {}, {}, audit::Sangria, {}}).size(), 1);
    QCOMPARE(AuditTrail::rows(*m_conn, {{}, {}, {}, {}, u"saldoinicial"_s}).size(), 1);
    const QString csv = AuditTrail::csv(AuditTrail::rows(*m_conn, {}));
    // Four line ends for the three rows.
    QCOMPARE(csv.count(u"\r\n"_s), 4);
    QVERIFY(csv.contains(u"JOÃO"_s));
}

void TestAuditTrail::createStoreAccount(const QString& user, const QString& password)
{
    // Dropping first lets the account be made again when an earlier run left it behind.
    QCOMPARE(m_db.exec(u"DROP USER IF EXISTS '%1'@'127.0.0.1'"_s.arg(user)), QString());
    QCOMPARE(m_db.exec(u"CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2'"_s.arg(user, password)), QString());
    const ConnectionSettings admin = m_db.settings();
    QProcess client;
    client.setStandardInputFile(QStringLiteral(CAIXA_SOURCE_DIR "/db/contas.sql"));
    // The script comes on standard input; --no-defaults keeps local option files out, the password
    // is glued to -p as the mariadb client requires, and --init-command sets the account and host
    // the script grants to.
    client.start(u"mariadb"_s, {u"--no-defaults"_s, u"-h"_s, admin.SERVIDOR, u"-P"_s, QString::number(admin.PORTA),
                                u"-u"_s, admin.USUARIO, u"-p"_s + admin.SENHA, admin.BANCO,
                                u"--init-command=SET @usuario='%1', @maquina='127.0.0.1'"_s.arg(user)});
    QVERIFY(client.waitForFinished(30000));
    // On failure the client's error output is shown.
    QVERIFY2(client.exitCode() == 0, client.readAllStandardError().constData());
}

void TestAuditTrail::shouldRefuseTheStoreAccountEveryWayToRewriteTheTrail_data()
{
    QTest::addColumn<QString>("sql");
    // Each row is one way to take the protection away or change the trail, every one of which the
    // store account must be refused.
    QTest::newRow("drop a trigger") << u"DROP TRIGGER auditoriacaixa_sem_exclusao"_s;
    QTest::newRow("make a trigger")
        << u"CREATE TRIGGER outra BEFORE INSERT ON auditoriacaixa FOR EACH ROW SET @x = 1"_s;
    QTest::newRow("truncate") << u"TRUNCATE TABLE auditoriacaixa"_s;
    QTest::newRow("update") << u"UPDATE auditoriacaixa SET motivo = 'outro'"_s;
    QTest::newRow("delete") << u"DELETE FROM auditoriacaixa"_s;
    QTest::newRow("alter") << u"ALTER TABLE auditoriacaixa ADD COLUMN x INT"_s;
    QTest::newRow("drop the table") << u"DROP TABLE auditoriacaixa"_s;
    QTest::newRow("rename the table") << u"RENAME TABLE auditoriacaixa TO velha"_s;
    // Replaces the server function of this name with one of the store account's own.
    QTest::newRow("replace the check")
        << u"CREATE OR REPLACE FUNCTION auditoriacaixa_protegida() RETURNS INT RETURN 2"_s;
}

void TestAuditTrail::shouldRefuseTheStoreAccountEveryWayToRewriteTheTrail()
{
    QFETCH(QString, sql);
    // given the store account with the rights README gives it, and a row it wrote itself
    createStoreAccount(u"caixaloja"_s, u"c4ixa"_s);
    // The same database and server, reached with the store account instead of the administrator.
    ConnectionSettings store = m_db.settings();
    store.USUARIO = u"caixaloja"_s;
    store.SENHA = u"c4ixa"_s;
    DbConnection db(u"caixaloja"_s, 30);
    db.configure(store);
    db.open();
    // Through the store account the protection is found in place and a row can be appended.
    QCOMPARE(AuditTrail::check(db), QString());
    QCOMPARE(AuditTrail::record(db, m_actor, entry(audit::Sangria, u"1"_s)), qint64(1));

    // when it tries to take the trail's protection away or rewrite it
    QVERIFY_THROWS_EXCEPTION(DbError, db.exec(u"tentativa"_s, sql));

    // then the server refused: the row and both triggers are there, and the chain holds
    QCOMPARE(AuditTrail::rows(*m_conn, {}).size(), 1);
    // Read through the administrator's connection: the row, its reason and both triggers are as
    // before.
    QCOMPARE(AuditTrail::rows(*m_conn, {}).first().reason, u"valor digitado errado"_s);
    QCOMPARE(AuditTrail::check(*m_conn), QString());
    // The store account can still verify the chain it cannot change.
    QVERIFY(AuditTrail::verify(db).ok);
    db.close();
    // The account is dropped so the next data row makes it anew.
    QCOMPARE(m_db.exec(u"DROP USER 'caixaloja'@'127.0.0.1'"_s), QString());
}

void TestAuditTrail::shouldNameWhatWasRewrittenForgedOrCutBeforeTheLastWitness_data()
{
    QTest::addColumn<QString>("tamper");
    QTest::addColumn<qint64>("named");
    // Row 3 is changed and every later hash recomputed; the chain holds by itself but no longer
    // ends in the witnessed heads.
    QTest::newRow("row 3 rewritten, every hash after it recomputed") << u"rewrite"_s << qint64(3);
    // A copy of row 4 with another action is put in at 4, so the old rows 4 to 6 become 5 to 7.
    QTest::newRow("a row forged as row 4, the rest moved up") << u"forge"_s << qint64(4);
    // Keeping only four rows loses 5 and 6, which the witness at the sixth still names from 5.
    QTest::newRow("rows 5 and 6 cut from the end") << u"cut"_s << qint64(5);
}

void TestAuditTrail::shouldNameWhatWasRewrittenForgedOrCutBeforeTheLastWitness()
{
    QFETCH(QString, tamper);
    QFETCH(qint64, named);
    // given six rows, witnessed at the fourth and at the sixth in the head office's database
    QCOMPARE(m_office.recreate(), QString());
    DbConnection office(u"matriz"_s, 30);
    office.configure(m_office.settings());
    office.open();
    // The same number is written into configuracao before the command line runs below.
    const TrailWitnesses::Store store{u"12345678000199"_s, m_db.name()};
    for (int i = 1; i <= 6; ++i) {
        AuditTrail::record(*m_conn, m_actor, entry(audit::Sangria, QString::number(i)));
        // The head of the chain is witnessed after rows 4 and 6.
        if (i == 4 || i == 6)
            TrailWitnesses::witness(office, *m_conn, store, m_actor);
    }
    // Untouched, the trail agrees with both witnesses.
    QVERIFY(AuditTrail::verify(*m_conn, TrailWitnesses::of(office, store)).ok);

    // when someone with the administrator's account takes the triggers away and rewrites the
    // trail, recomputing the chain so that it holds by itself
    const QString n = m_db.name();
    // Both triggers are dropped with the administrator's account, so the rows can be deleted and
    // inserted again.
    for (const QString& t : {u"auditoriacaixa_sem_alteracao"_s, u"auditoriacaixa_sem_exclusao"_s})
        QCOMPARE(m_db.exec(u"DROP TRIGGER `%1`.`%2`"_s.arg(n, t)), QString());
    // rows[2] is row 3; rows.at(3) is row 4.
    QList<AuditRow> rows = AuditTrail::rows(*m_conn, {});
    if (tamper == u"rewrite"_s) {
        rows[2].after = u"{\"valor\":26}"_s;
    } else if (tamper == u"forge"_s) {
        AuditRow forged = rows.at(3);
        forged.action = audit::CorrecaoFechamento;
        forged.approver = u"SUPERVISORA"_s;
        rows.insert(3, forged);
    } else {
        rows.resize(4);
    }
    // Every row goes, and the list below is written back in its place.
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.auditoriacaixa"_s.arg(n)), QString());
    QString prev = AuditTrail::GenesisHash;
    // Ids are renumbered from 1 and each hash computed from the one before, as record() would, and
    // insert writes them as given.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        AuditRow& r = rows[i];
        r.id = i + 1;
        r.prevHash = prev;
        r.hash = AuditTrail::hashOf(prev, r);
        prev = r.hash;
        AuditTrail::insert(*m_conn, r);
    }
    // With the triggers back the trail looks protected again, and verify without witnesses finds
    // nothing wrong.
    restore();
    QVERIFY2(AuditTrail::verify(*m_conn).ok, "the chain holds by itself");

    // then the witnesses name the row
    const AuditVerification v = AuditTrail::verify(*m_conn, TrailWitnesses::of(office, store));
    QVERIFY(!v.ok);
    QCOMPARE(v.brokenId, named);
    QVERIFY2(v.message.contains(u"linha %1"_s.arg(named)), qPrintable(v.message));
    QVERIFY2(v.message.contains(u"testemunhada"_s), qPrintable(v.message));
    office.close();

    // and so does the command line, with the head office in [EMAIL]
    const auto section = [](const ConnectionSettings& c) {
        return u"SERVIDOR=%1\nPORTA=%2\nBANCO=%3\nUSUARIO=%4\nSENHA=%5\n"_s.arg(c.SERVIDOR)
            .arg(c.PORTA)
            .arg(c.BANCO, c.USUARIO, c.SENHA);
    };
    QTemporaryDir dir;
    const QString ini = dir.filePath(u"Admin.ini"_s);
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // LOCAL and LOJA both point to the test database and EMAIL to the head office's.
    f.write((u"[LOCAL]\n"_s + section(m_db.settings()) + u"[LOJA]\n"_s + section(m_db.settings()) + u"[EMAIL]\n"_s +
             section(m_office.settings()) + u"[GERAL]\nENVIAEMAIL=N\n"_s)
                .toUtf8());
    f.close();
    // The store's row in configuracao carries the number its witnesses were stored under.
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.configuracao (Nome, Cnpj) VALUES ('LOJA', '12345678000199')"_s.arg(n)),
             QString());
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // The period is today, the day the rows were written.
    const ToolRun run = runTool(QStringLiteral(CAIXA_RELATORIO),
                                {u"auditoria"_s, u"--de"_s, today, u"--ate"_s, today, u"--verificar"_s}, ini);
    // The tool ends with 1 when the trail does not hold, and names the row in its error output.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(u"linha %1"_s.arg(named)), qPrintable(run.err));
    // The configuracao row is removed again after the run.
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.configuracao"_s.arg(n)), QString());
}

// Runs the tests without a window system.
QTEST_GUILESS_MAIN(TestAuditTrail)
#include "tst_audittrail.moc"
