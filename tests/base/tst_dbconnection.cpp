#include "base/schema.h"
#include "base/tdm.h"

#include "support/fakes.h"
#include "support/testdatabase.h"
#include "support/testdatamodule.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

// Connection losses are real: the test kills the program's session on the server.
class TestDbConnection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void shouldRetryFiveLossesAndRaiseTheSixth();
    void shouldFailAReadOfAWorkTableTheConnectionLost();
    void shouldRunAComputationAgainWhenItsWorkTablesAreLost();
    void shouldRunUnitAgainWhenLostBeforeCommit();
    void shouldRaiseLossDuringCommitWithoutRepeatingIt();
    void shouldRollBackUnitOnStatementError();
    void shouldRunAUnitAgainAfterADeadlock();
    void shouldKeepEachConnectionsWorkRows();
    void shouldRaiseStatementErrorWithItsName();
    void shouldBindValuesSafely();
    void shouldInsertManyRowsInOneUnit();
    void shouldMakeOnlyTheWorkTablesAStatementNames();
    void shouldNameAWorkTableTheDatabaseLacks();

private:
    std::unique_ptr<TDM> makeDm();
    void kill(DbConnection& db);

    TestDatabase m_db{u"dbconnection"_s};
    FixedClock m_clock;
    RecordingMessageSink m_messages;
};

std::unique_ptr<TDM> TestDbConnection::makeDm()
{
    return startDataModule(settingsOn(m_db), m_clock, m_messages, {});
}

void TestDbConnection::kill(DbConnection& db)
{
    const qint64 id = db.serverConnectionId();
    QCOMPARE(m_db.exec(u"KILL %1"_s.arg(id)), QString());
}

void TestDbConnection::initTestCase()
{
    REQUIRE_TEST_DB();
    QCOMPARE(m_db.recreate(), QString());
}

void TestDbConnection::shouldRetryFiveLossesAndRaiseTheSixth()
{
    // given a started data module
    auto dm = makeDm();
    DbConnection& db = dm->MyConnection1();
    QVERIFY(db.isOpen());

    // when its session is killed before each of seven reads
    QList<bool> succeeded;
    QString sixthError;
    for (int i = 1; i <= 7; ++i) {
        kill(db);
        try {
            QCOMPARE(db.scalar(u"leitura"_s, u"SELECT COUNT(*) FROM caixa"_s).toInt(), 0);
            succeeded << true;
        } catch (const DbError& e) {
            succeeded << false;
            QVERIFY(e.connectionLost());
            QVERIFY(DbConnection::isConnectionLoss(e.sqlError()));
            sixthError = e.sqlError().text();
        }
    }

    // then five are re-executed, the sixth fails with the driver's error, the seventh is retried
    QCOMPARE(succeeded, (QList<bool>{true, true, true, true, true, false, true}));
    QVERIFY2(!sixthError.isEmpty(), qPrintable(sixthError));
    QCOMPARE(dm->lossCount(db), 1);
    // and the connection is usable afterwards
    QCOMPARE(db.scalar(u"leitura"_s, u"SELECT 1"_s).toInt(), 1);
}

void TestDbConnection::shouldFailAReadOfAWorkTableTheConnectionLost()
{
    auto dm = makeDm();
    DbConnection& db = dm->MyConnection1();
    db.exec(u"preenche"_s, u"INSERT INTO caixalojatmp (Descricao) VALUES ('antes')"_s);
    kill(db);
    // The read after the loss fails with its reason instead of reading an empty new copy
    try {
        db.scalar(u"leitura"_s, u"SELECT COUNT(*) FROM caixalojatmp"_s);
        QFAIL("an empty copy was read");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(u"a tabela de trabalho caixalojatmp se perdeu"_s), qPrintable(e.message()));
    }
    // and the next computation has its table again, empty, the shared table untouched
    QCOMPARE(db.scalar(u"leitura"_s, u"SELECT COUNT(*) FROM caixalojatmp"_s).toInt(), 0);
    db.exec(u"preenche"_s, u"INSERT INTO caixalojatmp (Descricao) VALUES ('depois')"_s);
    QCOMPARE(db.scalar(u"leitura"_s, u"SELECT COUNT(*) FROM caixalojatmp"_s).toInt(), 1);
    QCOMPARE(m_db.scalar(u"SELECT COUNT(*) FROM `%1`.caixalojatmp"_s.arg(m_db.name())).toInt(), 0);
}

void TestDbConnection::shouldRunAComputationAgainWhenItsWorkTablesAreLost()
{
    // given a computation that fills a work table, loses the connection once, and reads it back
    auto dm = makeDm();
    DbConnection& db = dm->MyConnection1();
    int runs = 0;
    int restarts = 0;
    int read = -1;
    db.withWorkTables(
        u"cálculo"_s,
        [&] {
            ++runs;
            db.exec(u"esvazia"_s, u"DELETE FROM caixalojatmp"_s);
            db.exec(u"preenche"_s, u"INSERT INTO caixalojatmp (Descricao) VALUES ('a'), ('b')"_s);
            if (runs == 1)
                kill(db);
            read = db.scalar(u"leitura"_s, u"SELECT COUNT(*) FROM caixalojatmp"_s).toInt();
        },
        [&] { ++restarts; });
    // then it ran again whole and read what it wrote
    QCOMPARE(runs, 2);
    QCOMPARE(restarts, 1);
    QCOMPARE(read, 2);
}

void TestDbConnection::shouldRunUnitAgainWhenLostBeforeCommit()
{
    auto dm = makeDm();
    DbConnection& db = dm->MyConnection1();
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.sangriareforco"_s.arg(m_db.name())), QString());

    // when the connection dies between the unit's two inserts on the first run
    int runs = 0;
    db.transaction(u"movimento"_s, [&] {
        ++runs;
        db.query(u"linha 1"_s, u"INSERT INTO sangriareforco (tipo, valor) VALUES ('S', 10)"_s);
        if (runs == 1)
            kill(db);
        db.query(u"linha 2"_s, u"INSERT INTO sangriareforco (tipo, valor) VALUES ('R', 20)"_s);
    });

    // then the unit ran twice and each row is stored once
    QCOMPARE(runs, 2);
    QCOMPARE(m_db.scalar(u"SELECT COUNT(*) FROM `%1`.sangriareforco"_s.arg(m_db.name())).toInt(), 2);
    QCOMPARE(m_db.scalar(u"SELECT SUM(valor) FROM `%1`.sangriareforco"_s.arg(m_db.name())).toDouble(), 30.0);
}

void TestDbConnection::shouldRaiseLossDuringCommitWithoutRepeatingIt()
{
    auto dm = makeDm();
    DbConnection& db = dm->MyConnection1();
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.sangriareforco"_s.arg(m_db.name())), QString());
    const qint64 id = db.serverConnectionId();
    db.setBeforeCommitHook([&] { QCOMPARE(m_db.exec(u"KILL %1"_s.arg(id)), QString()); });

    int runs = 0;
    bool raised = false;
    try {
        db.transaction(u"movimento"_s, [&] {
            ++runs;
            db.query(u"linha"_s, u"INSERT INTO sangriareforco (tipo, valor) VALUES ('S', 10)"_s);
        });
    } catch (const DbError& e) {
        raised = true;
        QVERIFY(e.connectionLost());
        QVERIFY(e.sqlError().text().contains(u"confirmação"_s));
    }
    db.setBeforeCommitHook({});

    QVERIFY(raised);
    QVERIFY(db.commitUncertain());
    QCOMPARE(runs, 1);
    QVERIFY(m_db.scalar(u"SELECT COUNT(*) FROM `%1`.sangriareforco"_s.arg(m_db.name())).toInt() <= 1);
    QCOMPARE(db.scalar(u"leitura"_s, u"SELECT 1"_s).toInt(), 1);
    // the next unit starts certain again
    db.transaction(u"outro"_s, [&] { db.query(u"linha"_s, u"SELECT 1"_s); });
    QVERIFY(!db.commitUncertain());
}

void TestDbConnection::shouldRollBackUnitOnStatementError()
{
    auto dm = makeDm();
    DbConnection& db = dm->MyConnection1();
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.sangriareforco"_s.arg(m_db.name())), QString());
    QVERIFY_THROWS_EXCEPTION(DbError, db.transaction(u"movimento"_s, [&] {
        db.query(u"linha"_s, u"INSERT INTO sangriareforco (tipo, valor) VALUES ('S', 10)"_s);
        db.query(u"coluna errada"_s, u"INSERT INTO sangriareforco (naoexiste) VALUES (1)"_s);
    }));
    QCOMPARE(m_db.scalar(u"SELECT COUNT(*) FROM `%1`.sangriareforco"_s.arg(m_db.name())).toInt(), 0);
    QVERIFY(!db.inTransaction());
}

void TestDbConnection::shouldKeepEachConnectionsWorkRows()
{
    // given two workstations
    auto a = makeDm();
    auto b = makeDm();

    // when both fill the same work table at the same time
    for (int i = 0; i < 3; ++i) {
        a->MyConnection1().exec(u"preenche"_s, u"INSERT INTO caixalojatmp (Descricao, valor) VALUES ('A', 1)"_s);
        if (i < 2)
            b->MyConnection1().exec(u"preenche"_s, u"INSERT INTO caixalojatmp (Descricao, valor) VALUES ('B', 10)"_s);
    }

    // then each reads back only its own rows
    auto rows = [](TDM& dm) {
        QStringList out;
        QSqlQuery q = dm.MyConnection1().query(u"leitura"_s, u"select Descricao from caixalojatmp order by Controle"_s);
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    QCOMPARE(rows(*a), (QStringList{u"A"_s, u"A"_s, u"A"_s}));
    QCOMPARE(rows(*b), (QStringList{u"B"_s, u"B"_s}));
    a->MyConnection1().query(u"esvazia"_s, u"TRUNCATE TABLE caixalojatmp"_s);
    QCOMPARE(rows(*a), QStringList());
    QCOMPARE(rows(*b).size(), 2);
}

void TestDbConnection::shouldRaiseStatementErrorWithItsName()
{
    auto dm = makeDm();
    try {
        dm->MyConnection1().query(u"consulta dos turnos"_s, u"select naoexiste from turno"_s);
        QFAIL("no error");
    } catch (const DbError& e) {
        QVERIFY(!e.connectionLost());
        QCOMPARE(e.statement(), u"consulta dos turnos"_s);
        QVERIFY2(e.message().contains(u"naoexiste"_s), qPrintable(e.message()));
        QVERIFY(e.message().contains(u"consulta dos turnos"_s));
    }
    QCOMPARE(dm->lossCount(dm->MyConnection1()), 0);
}

void TestDbConnection::shouldBindValuesSafely()
{
    auto dm = makeDm();
    DbConnection& db = dm->MyConnection1();
    const QString name = u"O'Brien \"; DROP TABLE caixa; -- Conceição"_s;
    db.exec(u"funcionario"_s, u"INSERT INTO funcionario (nomefuncionario, Ativo) VALUES (:nome, 'S')"_s,
            {{u":nome"_s, name}});
    // a placeholder used twice is bound in both places
    const QVariant found =
        db.scalar(u"procura"_s, u"select count(*) from funcionario where nomefuncionario = :nome and :nome <> ''"_s,
                  {{u":nome"_s, name}});
    QCOMPARE(found.toInt(), 1);
    QCOMPARE(db.scalar(u"leitura"_s, u"select nomefuncionario from funcionario where nomefuncionario like :n"_s,
                       {{u":n"_s, u"O'Brien%"_s}})
                 .toString(),
             name);
}

void TestDbConnection::shouldInsertManyRowsInOneUnit()
{
    auto dm = makeDm();
    DbConnection& db = dm->MyConnection1();
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.sangriareforco"_s.arg(m_db.name())), QString());
    const QString head = u"INSERT INTO sangriareforco (tipo, data, descricao, valor) VALUES "_s;

    // given more rows than one statement takes, with texts that need quoting, dates and nulls
    QList<QVariantList> rows;
    for (int i = 0; i < 2500; ++i)
        rows.append({u"S"_s, QDate(2026, 3, 1).addDays(i % 30),
                     i % 7 == 0 ? QVariant() : QVariant(u"O'Brien \"%1\" Conceição"_s.arg(i)), i * 0.01});
    db.insertRows(u"linhas"_s, head, rows);

    // then every row is stored as given
    QCOMPARE(m_db.scalar(u"SELECT COUNT(*) FROM `%1`.sangriareforco"_s.arg(m_db.name())).toInt(), 2500);
    QCOMPARE(
        m_db.scalar(u"SELECT COUNT(*) FROM `%1`.sangriareforco WHERE descricao IS NULL"_s.arg(m_db.name())).toInt(),
        358);
    const QString last = u"`%1`.sangriareforco WHERE descricao LIKE '%\"2498\"%'"_s.arg(m_db.name());
    QCOMPARE(m_db.scalar(u"SELECT descricao FROM "_s + last).toString(), u"O'Brien \"2498\" Conceição"_s);
    QCOMPARE(m_db.scalar(u"SELECT data FROM "_s + last).toDate(), QDate(2026, 3, 9));
    QCOMPARE(qRound(m_db.scalar(u"SELECT valor FROM "_s + last).toDouble() * 100), 2498);

    // and inside a unit that fails, none of them is
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.sangriareforco"_s.arg(m_db.name())), QString());
    QVERIFY_THROWS_EXCEPTION(DbError, db.transaction(u"unidade"_s, [&] {
        db.insertRows(u"linhas"_s, head, rows);
        db.query(u"erro"_s, u"select naoexiste from sangriareforco"_s);
    }));
    QCOMPARE(m_db.scalar(u"SELECT COUNT(*) FROM `%1`.sangriareforco"_s.arg(m_db.name())).toInt(), 0);
}

void TestDbConnection::shouldMakeOnlyTheWorkTablesAStatementNames()
{
    // given a started data module: no work table made yet
    auto dm = makeDm();
    DbConnection& db = dm->MyConnection1();
    for (const QString& table : schema::workTables())
        QVERIFY2(!db.hasSessionTable(table), qPrintable(table));

    // when a statement inside a unit names one (and a longer name that starts like it)
    db.transaction(u"preenche"_s, [&] {
        db.query(u"preenche"_s, u"insert into receberfunctempprazo (nomefuncionario) values ('a')"_s);
        db.query(u"preenche"_s, u"insert into caixa (Descricao) values ('dentro da unidade')"_s);
    });

    // then that one is made, on this connection only, and the unit's rows are all stored
    QVERIFY(db.hasSessionTable(u"receberfunctempprazo"_s));
    QVERIFY(!db.hasSessionTable(u"receberfunctemp"_s));
    QCOMPARE(db.scalar(u"leitura"_s, u"select count(*) from receberfunctempprazo"_s).toInt(), 1);
    QCOMPARE(m_db.scalar(u"SELECT COUNT(*) FROM `%1`.receberfunctempprazo"_s.arg(m_db.name())).toInt(), 0);
    QCOMPARE(m_db.scalar(u"SELECT COUNT(*) FROM `%1`.caixa WHERE Descricao = 'dentro da unidade'"_s.arg(m_db.name()))
                 .toInt(),
             1);
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.caixa"_s.arg(m_db.name())), QString());
}

QTEST_GUILESS_MAIN(TestDbConnection)
void TestDbConnection::shouldRunAUnitAgainAfterADeadlock()
{
    // given two balance rows' worth of work: this unit takes row 1 then row 2, another
    // workstation (a heavier transaction) takes rows 2 to 5 then row 1
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.saldoinicial"_s.arg(m_db.name())), QString());
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.saldoinicial (id, saldofinal) VALUES (1,0),(2,0),(3,0),(4,0),(5,0)"_s.arg(
                 m_db.name())),
             QString());
    auto dm = makeDm();
    DbConnection& db = dm->MyConnection1();
    std::atomic<bool> mineTaken = false;
    std::atomic<bool> otherDone = false;
    const ConnectionSettings c = m_db.settings();
    std::thread other([&] {
        {
            QSqlDatabase y = QSqlDatabase::addDatabase(u"QMYSQL"_s, u"outra estação"_s);
            y.setHostName(c.SERVIDOR);
            y.setPort(c.PORTA);
            y.setDatabaseName(c.BANCO);
            y.setUserName(c.USUARIO);
            y.setPassword(c.SENHA);
            if (y.open()) {
                QSqlQuery q(y);
                q.exec(u"START TRANSACTION"_s);
                q.exec(u"UPDATE saldoinicial SET saldofinal = 2 WHERE id BETWEEN 2 AND 5"_s);
                while (!mineTaken)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                q.exec(u"UPDATE saldoinicial SET saldofinal = 2 WHERE id = 1"_s);
                q.exec(u"COMMIT"_s);
            }
        }
        QSqlDatabase::removeDatabase(u"outra estação"_s);
        otherDone = true;
    });
    int runs = 0;
    // when the two meet in a deadlock and the server rolls this unit back
    db.transaction(u"saldo"_s, [&] {
        ++runs;
        db.query(u"linha 1"_s, u"UPDATE saldoinicial SET saldofinal = 1 WHERE id = 1"_s);
        if (runs == 1) {
            mineTaken = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the other now waits for row 1
        }
        db.query(u"linha 2"_s, u"UPDATE saldoinicial SET saldofinal = 1 WHERE id = 2"_s);
    });
    other.join();
    // then the unit ran again after the other finished, and its rows are stored
    QVERIFY(otherDone);
    QCOMPARE(runs, 2);
    QCOMPARE(m_db.scalar(u"SELECT saldofinal FROM `%1`.saldoinicial WHERE id = 2"_s.arg(m_db.name())).toDouble(), 1.0);
}

void TestDbConnection::shouldNameAWorkTableTheDatabaseLacks()
{
    DbConnection db(u"teste"_s, 10);
    db.configure(m_db.settings());
    db.open();
    db.setSessionTables({u"tabelaquefalta"_s});
    try {
        db.scalar(u"leitura"_s, u"SELECT COUNT(*) FROM tabelaquefalta"_s);
        QFAIL("no error");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(u"não tem a tabela de trabalho tabelaquefalta: crie-a com db/schema.sql"_s),
                 qPrintable(e.message()));
    }
}

#include "tst_dbconnection.moc"
