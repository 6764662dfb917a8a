/*
 * Starts the data module TDM against a recreated test database and checks what DataModuleCreate
 * returns and which messages it leaves in a RecordingMessageSink. Each test builds a fresh TDM
 * from AdminSettings, the fixed clock and its own sink, so only the database carries over between
 * tests; initTestCase fills it once. The tests that break the schema put it back before they
 * assert anything.
 */
#include "base/schema.h"
#include "base/tdm.h"

#include "support/fakes.h"
#include "support/testdatabase.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void shouldOpenSharedTablesOnStart();
    void shouldStopWhenLocalDatabaseIsUnreachable();
    void shouldGoOnWhenStoreAndMailDatabasesAreUnreachable();
    void shouldStopNamingAMissingColumn_data();
    void shouldStopNamingAMissingColumn();
    void shouldStopNamingAMissingTable();
    void shouldReachTablesInAnyLetterCase();

private:
    // Points the local, store and mail connections all at the one test database, so every
    // connection opens unless a test replaces it with an unreachable one.
    AdminSettings settings() const;

    // One database shared by every slot, recreated once in initTestCase.
    TestDatabase m_db{u"startup"_s};
    FixedClock m_clock;
};

AdminSettings TestStartup::settings() const
{
    AdminSettings s;
    s.local = s.loja = s.email = m_db.settings();
    return s;
}

void TestStartup::initTestCase()
{
    REQUIRE_TEST_DB();
    QCOMPARE(m_db.recreate(), QString());
    const QString db = m_db.name();
    QCOMPARE(
        m_db.exec(u"INSERT INTO `%1`.configuracao (Nome, Cnpj) VALUES ('LOJA DO TESTE', '12345678000199')"_s.arg(db)),
        QString());
    // Branch 2 is inserted before branch 1, so the later check that tbFilial is code 1, Matriz,
    // cannot pass by insertion order alone.
    QCOMPARE(
        m_db.exec(u"INSERT INTO `%1`.filial (Codigofilial, Nomefilial) VALUES (2, 'Centro'), (1, 'Matriz')"_s.arg(db)),
        QString());
}

void TestStartup::shouldOpenSharedTablesOnStart()
{
    RecordingMessageSink messages;
    TDM dm(settings(), m_clock, messages);
    QVERIFY(dm.DataModuleCreate());
    QCOMPARE(messages.texts(), QStringList());
    QVERIFY(dm.lojaAvailable());
    QVERIFY(dm.emailAvailable());
    QCOMPARE(dm.storeName(), u"LOJA DO TESTE"_s);
    QCOMPARE(dm.tbFilial().codigo, 1);
    QCOMPARE(dm.tbFilial().nome, u"Matriz"_s);
}

void TestStartup::shouldStopWhenLocalDatabaseIsUnreachable()
{
    AdminSettings s = settings();
    s.local = TestDatabase::unreachable(u"loja_local"_s);
    RecordingMessageSink messages;
    TDM dm(s, m_clock, messages);

    QVERIFY(!dm.DataModuleCreate());

    // Startup fails with exactly one message, which names the database, host and port, says the
    // program is ended, and shows neither the password nor the word SENHA.
    QCOMPARE(messages.messages.size(), 1);
    const QString text = messages.messages.first().text;
    QVERIFY2(text.contains(u"loja_local"_s), qPrintable(text));
    QVERIFY(text.contains(u"127.0.0.1"_s));
    QVERIFY(text.contains(QString::number(s.local.PORTA)));
    QVERIFY(text.contains(u"encerrado"_s));
    QVERIFY(!text.contains(s.local.SENHA + u' ') && !text.contains(u"SENHA"_s));
}

void TestStartup::shouldGoOnWhenStoreAndMailDatabasesAreUnreachable()
{
    AdminSettings s = settings();
    s.loja = TestDatabase::unreachable(u"loja_central"_s);
    s.email = TestDatabase::unreachable(u"loja_email"_s);
    RecordingMessageSink messages;
    TDM dm(s, m_clock, messages);

    QVERIFY(dm.DataModuleCreate());
    QCOMPARE(dm.storeName(), u"LOJA DO TESTE"_s); // shared tables opened all the same
    QCOMPARE(messages.texts(), QStringList());    // nobody waited for them at start

    // They are tried when first used (the main window registers the terminal at start).
    QVERIFY(!dm.lojaAvailable());
    QVERIFY(!dm.emailAvailable());
    QVERIFY(!dm.lojaAvailable()); // told once

    // Two warnings, not three, because the second lojaAvailable call reports nothing new; the
    // first is a Warning naming loja_central, the second names loja_email and says the program
    // goes on.
    QCOMPARE(messages.messages.size(), 2);
    QCOMPARE(messages.messages.at(0).kind, MessageSink::Kind::Warning);
    QVERIFY(messages.messages.at(0).text.contains(u"loja_central"_s));
    QVERIFY(messages.messages.at(1).text.contains(u"loja_email"_s));
    QVERIFY(messages.messages.at(1).text.contains(u"O programa continua sem essa conexão."_s));
}

void TestStartup::shouldStopNamingAMissingColumn_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("definition");
    QTest::newRow("caixa") << u"caixa"_s << u"NFCancelada"_s << u"VARCHAR(1) DEFAULT 'N'"_s;
    QTest::newRow("abrefechacaixa") << u"abrefechacaixa"_s << u"TotalDineiro"_s << u"DOUBLE"_s;
    // A work table is checked too, with a column whose name is digits.
    QTest::newRow("work table") << u"resumoanual"_s << u"07"_s << u"DOUBLE"_s;
}

void TestStartup::shouldStopNamingAMissingColumn()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, definition);
    const QString qualified = u"`%1`.`%2`"_s.arg(m_db.name(), table);
    QCOMPARE(m_db.exec(u"ALTER TABLE %1 DROP COLUMN `%2`"_s.arg(qualified, column)), QString());

    RecordingMessageSink messages;
    TDM dm(settings(), m_clock, messages);
    const bool started = dm.DataModuleCreate();
    // The column is put back, with its type and default, before any check, so a failing check
    // cannot leave the table broken for the tests after it.
    QCOMPARE(m_db.exec(u"ALTER TABLE %1 ADD COLUMN `%2` %3"_s.arg(qualified, column, definition)), QString());

    QVERIFY(!started);
    QCOMPARE(messages.messages.size(), 1);
    const QString text = messages.messages.first().text;
    // The message must quote both the table name and the column name.
    QVERIFY2(text.contains(u"\"%1\""_s.arg(table)) && text.contains(u"\"%1\""_s.arg(column)), qPrintable(text));
}

void TestStartup::shouldStopNamingAMissingTable()
{
    QCOMPARE(m_db.exec(u"RENAME TABLE `%1`.turno TO `%1`.turno_old"_s.arg(m_db.name())), QString());
    RecordingMessageSink messages;
    TDM dm(settings(), m_clock, messages);
    const bool started = dm.DataModuleCreate();
    // Renamed back before the check, for the same reason as the dropped columns.
    QCOMPARE(m_db.exec(u"RENAME TABLE `%1`.turno_old TO `%1`.turno"_s.arg(m_db.name())), QString());
    QVERIFY(!started);
    // value(0) gives an empty text when no message was recorded, so the check fails instead of
    // reading out of range.
    QVERIFY2(messages.texts().value(0).contains(u"\"turno\" não existe"_s), qPrintable(messages.texts().value(0)));
}

void TestStartup::shouldReachTablesInAnyLetterCase()
{
    RecordingMessageSink messages;
    TDM dm(settings(), m_clock, messages);
    QVERIFY(dm.DataModuleCreate());
    DbConnection& db = dm.MyConnection1();
    // Writes with a mixed-case table name, then reads it back all lower case and all upper case;
    // both must reach the same row.
    db.exec(u"grava"_s, u"INSERT INTO FechamentoCaixa (TERMINAL, DINHEIRO_E) VALUES ('T1', 50)"_s);
    QCOMPARE(db.scalar(u"lê"_s, u"select DINHEIRO_E from fechamentocaixa where terminal = 'T1'"_s).toDouble(), 50.0);
    QCOMPARE(db.scalar(u"lê"_s, u"select count(*) from FECHAMENTOCAIXA"_s).toInt(), 1);
    // The store connection also reaches a table under a different letter case; the table is empty.
    QCOMPARE(dm.MyLoja().scalar(u"lê"_s, u"select count(*) from numerocaixaLoja"_s).toInt(), 0);
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
