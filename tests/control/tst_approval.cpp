/*
 * Exercises the second-person approval against a real database. SecondApproval::check decides
 * whether a named user of the sector, other than the one asking and the session's operator,
 * approves with a password, and Sectors::userIn compares sectors. AttemptLog counts failures per
 * kind of try in tentativaautorizacao and makes later tries wait, either a fixed time or a
 * doubling one. GuardedApproval joins the check, the log and the audit trail. The database and one
 * data module signed in as GERENTE are made once, and init empties the tries and the trail before
 * each test. Waits are run out by age(), which moves the stored times back instead of sleeping.
 */
#include "base/tdm.h"
#include "control/approval.h"
#include "control/audittrail.h"

#include "support/fakes.h"
#include "support/testdatabase.h"
#include "support/testdatamodule.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestApproval : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void shouldApproveOnlyAnotherPersonOfTheSectorByIdentity_data();
    void shouldApproveOnlyAnotherPersonOfTheSectorByIdentity();
    void shouldCompareSectorsAsTheServerDoes_data();
    void shouldCompareSectorsAsTheServerDoes();
    void shouldMakeEachTryWaitAfterTheFreeOnes_data();
    void shouldMakeEachTryWaitAfterTheFreeOnes();
    void shouldKeepTheWaitForANewWindowAndAnotherWorkstation();
    void shouldNeverCountAMissingOrOwnNameAsATry();

private:
    // Time passes for the stored tries: they are dated by the server's clock.
    void age(int seconds)
    {
        // Every stored try is moved back, so a wait of n seconds has ended after age(n) without
        // the test sleeping; age(0) changes nothing.
        QCOMPARE(m_db.exec(
                     u"UPDATE `%1`.tentativaautorizacao SET datahora = datahora - INTERVAL %2 SECOND"_s.arg(m_db.name())
                         .arg(seconds)),
                 QString());
    }
    // The people who may not approve: the one asking by login, and the operator by name and
    // employee 5, the code the MARIA row of setup_i carries in CODFUN.
    ExcludedPeople excluded();

    // One database, named for this class, shared by every test in it.
    TestDatabase m_db{u"approval"_s};
    FixedClock m_clock;
    RecordingMessageSink m_messages;
    // Made in initTestCase; the tests take its connection and audit actor from it.
    std::unique_ptr<TDM> m_dm;
};

void TestApproval::initTestCase()
{
    REQUIRE_TEST_DB();
    // recreate and exec return an empty string when they succeed, and the error text otherwise.
    QCOMPARE(m_db.recreate(), QString());
    // GERENTE is the one asking; MARIA DA SILVA (employee 5) the session's operator, whose own
    // login is MARIA; CARLA's sector is typed in small letters with a blank.
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.funcionario (Codigofuncionario, nomefuncionario, Ativo) VALUES (4, "
                       "'GERENTE', 'S'), (5, 'MARIA DA SILVA', 'S'), (8, 'CARLA', 'S')"_s.arg(m_db.name())),
             QString());
    // SUPERVISORA's password holds a quote and a comment sign, JOAO's is empty, VENDEDOR is in
    // another sector and GERENTE's CODFUN is padded to 004; the data rows below lean on each of
    // these.
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.setup_i (USUARIO, setor, SENHA, CODFUN) VALUES ('GERENTE', 'GERENCIAL', "
                       "'Abc1', '004'), ('SUPERVISORA', 'GERENCIAL', 'x''; --', '9'), ('MARIA', 'GERENCIAL', 'm1', "
                       "'5'), ('VENDEDOR', 'CAIXA', 'v1', NULL), ('JOAO', 'GERENCIAL', '', NULL), ('CARLA', "
                       "'gerencial ', 'c1', '8')"_s.arg(m_db.name())),
             QString());
    // The session user is GERENTE, who is the one asking in every case of this class.
    m_dm = startDataModule(settingsOn(m_db), m_clock, m_messages, u"GERENTE"_s);
    QVERIFY(m_dm);
}

void TestApproval::init()
{
    // Emptying both tables keeps one test's failure counts and refusals out of the next.
    for (const QString& t : {u"tentativaautorizacao"_s, u"auditoriacaixa"_s})
        QCOMPARE(m_db.exec(u"TRUNCATE TABLE `%1`.`%2`"_s.arg(m_db.name(), t)), QString());
}

ExcludedPeople TestApproval::excluded()
{
    ExcludedPeople people;
    people.addUser(m_dm->MyConnection1(), u"GERENTE"_s);
    people.addOperator(m_dm->MyConnection1(), u"MARIA DA SILVA"_s, 5);
    return people;
}

void TestApproval::shouldApproveOnlyAnotherPersonOfTheSectorByIdentity_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("approver");
    using O = SecondApproval::Outcome;
    // The user is typed in small letters, but the approver comes back as stored, SUPERVISORA.
    QTest::newRow("another manager") << u"supervisora"_s << u"x'; --"_s << int(O::Approved) << u"SUPERVISORA"_s;
    // CARLA's sector is stored as 'gerencial ' and still matches GERENCIAL.
    QTest::newRow("a sector typed otherwise") << u"CARLA"_s << u"c1"_s << int(O::Approved) << u"CARLA"_s;
    // This row and the next two name the one asking with an accent, small letters or blanks
    // around; each is still the same person, so names are compared ignoring these.
    QTest::newRow("the one asking, accented") << u"GÉRENTE"_s << u"Abc1"_s << int(O::SamePerson) << QString();
    QTest::newRow("the one asking, small letters") << u"gerénte"_s << u"Abc1"_s << int(O::SamePerson) << QString();
    QTest::newRow("the one asking, last letter") << u" GERENTÉ "_s << u"Abc1"_s << int(O::SamePerson) << QString();
    // MARIA is not the operator's name but her login, tied to employee 5 through CODFUN.
    QTest::newRow("the operator's own login") << u"MARIA"_s << u"m1"_s << int(O::SamePerson) << QString();
    // Only the case of one letter differs from the stored password, and that is enough to refuse.
    QTest::newRow("password case matters") << u"SUPERVISORA"_s << u"X'; --"_s << int(O::Refused) << QString();
    QTest::newRow("unknown user") << u"NINGUEM"_s << u"Abc1"_s << int(O::Refused) << QString();
    // JOAO's stored password is empty as well, yet typing an empty one is refused.
    QTest::newRow("empty password never passes") << u"JOAO"_s << QString() << int(O::Refused) << QString();
    QTest::newRow("another sector") << u"VENDEDOR"_s << u"v1"_s << int(O::NotAllowed) << QString();
    // A name of blanks only counts as no name at all.
    QTest::newRow("no name") << u"  "_s << u"x"_s << int(O::Missing) << QString();
}

void TestApproval::shouldApproveOnlyAnotherPersonOfTheSectorByIdentity()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, outcome);
    QFETCH(QString, approver);

    // Every row asks for the GERENCIAL sector with the same excluded people.
    const auto r = SecondApproval::check(m_dm->MyConnection1(), u"GERENCIAL"_s, user, password, excluded());

    QCOMPARE(int(r.outcome), outcome);
    QCOMPARE(r.approver, approver);
    // The message is empty exactly when the outcome is an approval.
    QCOMPARE(r.message.isEmpty(), r.approved());
}

void TestApproval::shouldCompareSectorsAsTheServerDoes_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("inSector");
    QTest::newRow("as typed") << u"SUPERVISORA"_s << true;
    QTest::newRow("small letters and a blank") << u"CARLA"_s << true;
    QTest::newRow("the name in small letters") << u"carla"_s << true;
    QTest::newRow("another sector") << u"VENDEDOR"_s << false;
}

void TestApproval::shouldCompareSectorsAsTheServerDoes()
{
    QFETCH(QString, user);
    QFETCH(bool, inSector);
    // The second call lists ESTOQUE first; being in any one of the sectors given is enough, so the
    // answer is the same.
    QCOMPARE(Sectors::userIn(m_dm->MyConnection1(), user, u"GERENCIAL"_s), inSector);
    QCOMPARE(Sectors::userIn(m_dm->MyConnection1(), user, u"ESTOQUE"_s, u"GERENCIAL"_s), inSector);
}

void TestApproval::shouldMakeEachTryWaitAfterTheFreeOnes_data()
{
    QTest::addColumn<bool>("doubling");
    QTest::addColumn<QList<int>>("waits"); // seconds to wait after each failure in a row
    // The first two failures are free; from the third on, each failure makes the next try wait 30
    // s.
    QTest::newRow("fixed 30 s") << false << QList<int>{0, 0, 30, 30, 30};
    // From the third failure the wait doubles from 2 s: 2, 4, 8, 16, 32, and the eighth failure's
    // 64 s is held to 60.
    QTest::newRow("doubling up to 60 s") << true << QList<int>{0, 0, 2, 4, 8, 16, 32, 60, 60};
}

void TestApproval::shouldMakeEachTryWaitAfterTheFreeOnes()
{
    QFETCH(bool, doubling);
    QFETCH(QList<int>, waits);
    DbConnection& db = m_dm->MyConnection1();
    // The two kinds of try keep separate counts; both logs work on the module's own connection.
    AttemptLog log = doubling ? AttemptLog::doublingWait(db, AttemptLog::Liberacao, 3, 60)
                              : AttemptLog::fixedWait(db, AttemptLog::Conferencia, 3, 30);

    for (int wait : waits) {
        log.record(u"GERENTE"_s, {}, u"RECUSADO"_s, {}, u"teste"_s);
        const int left = log.secondsToWait(u"gerente"_s); // the same user, however spelt
        // Up to one second may pass on the server between the record and the question, so either
        // wait or wait - 1 is accepted.
        QVERIFY2(left <= wait && left >= wait - 1, qPrintable(u"%1 em vez de %2"_s.arg(left).arg(wait)));
        // Once the wait has run out the next try is free, but the failure stays counted for the
        // next wait.
        age(wait);
        QCOMPARE(log.secondsToWait(u"GERENTE"_s), 0);
    }
    // A wait does not count as a failure; an approval clears the count.
    log.record(u"GERENTE"_s, {}, u"AGUARDE"_s, {}, u"teste"_s);
    // The waits ended by time, not by an approval, so every failure of the loop is still counted
    // and the AGUARDE record adds none.
    QCOMPARE(log.failures(u"GERENTE"_s), waits.size());
    log.record(u"GERENTE"_s, {}, u"APROVADO"_s, {}, u"teste"_s);
    // After the approval a single failure is one of the free ones, so it brings no wait.
    log.record(u"GERENTE"_s, {}, u"RECUSADO"_s, {}, u"teste"_s);
    QCOMPARE(log.failures(u"GERENTE"_s), 1);
    QCOMPARE(log.secondsToWait(u"GERENTE"_s), 0);
}

void TestApproval::shouldKeepTheWaitForANewWindowAndAnotherWorkstation()
{
    // given three wrong approvals asked by GERENTE in one window
    {
        // The window lives only in this block, so nothing it holds in memory can carry the count
        // over to the next one.
        GuardedApproval window(m_dm->MyConnection1(),
                               AttemptLog::fixedWait(m_dm->MyConnection1(), AttemptLog::Correcao, 3, 30),
                               m_dm->auditActor(), u"GERENCIAL"_s, excluded());
        // Each wrong password is a Refused; the third starts the 30 s wait.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(int(window.attempt(u"SUPERVISORA"_s, u"errada"_s, u"caixa 1"_s).outcome),
                     int(SecondApproval::Outcome::Refused));
    }

    // when another workstation (another connection and process) tries, even with the right password
    RecordingMessageSink otherMessages;
    // A second data module opens its own connection, signed in with the name in small letters.
    auto other = startDataModule(settingsOn(m_db), m_clock, otherMessages, u"gerente"_s);
    QVERIFY(other);
    GuardedApproval next(other->MyConnection1(),
                         AttemptLog::fixedWait(other->MyConnection1(), AttemptLog::Correcao, 3, 30),
                         other->auditActor(), u"GERENCIAL"_s, excluded());
    // The password is right, but the wait stored by the first window comes first.
    const SecondApproval::Result waiting = next.attempt(u"SUPERVISORA"_s, u"x'; --"_s, u"caixa 1"_s);

    // then it waits; the same approver named by someone else waits too; after 30 s it passes
    QCOMPARE(int(waiting.outcome), int(SecondApproval::Outcome::Wait));
    QVERIFY2(waiting.message.startsWith(u"Aguarde "_s), qPrintable(waiting.message));
    // The count is kept for the approver named as well: CARLA asking for SUPERVISORA also waits.
    QVERIFY(AttemptLog::fixedWait(other->MyConnection1(), AttemptLog::Correcao, 3, 30)
                .secondsToWait(u"CARLA"_s, u"supervisora"_s) > 0);
    QCOMPARE(AttemptLog::fixedWait(other->MyConnection1(), AttemptLog::Conferencia, 3, 30).secondsToWait(u"GERENTE"_s),
             0); // another kind of try keeps its own count
    // One second past the 30 s wait, so the right password now approves.
    age(31);
    QVERIFY(next.attempt(u"SUPERVISORA"_s, u"x'; --"_s, u"caixa 1"_s).approved());

    // and every refusal is in the trail, with the one asking and the approver named
    const QList<AuditRow> refusals =
        AuditTrail::rows(m_dm->MyConnection1(), {{}, {}, {}, audit::AutorizacaoRecusada, {}});
    // Three refusals and the wait make four; the approval is not among them.
    QCOMPARE(refusals.size(), 4);
    QCOMPARE(refusals.first().user, u"GERENTE"_s);
    QCOMPARE(refusals.first().afterJson().value(u"aprovador"_s).toString(), u"SUPERVISORA"_s);
    QCOMPARE(refusals.last().afterJson().value(u"resultado"_s).toString(), u"AGUARDE"_s);
    // Five tries are stored: three refused, one wait and one approval.
    QCOMPARE(m_db.scalar(u"SELECT COUNT(*) FROM `%1`.tentativaautorizacao"_s.arg(m_db.name())).toInt(), 5);
}

void TestApproval::shouldNeverCountAMissingOrOwnNameAsATry()
{
    GuardedApproval window(m_dm->MyConnection1(),
                           AttemptLog::fixedWait(m_dm->MyConnection1(), AttemptLog::Conferencia, 3, 30),
                           m_dm->auditActor(), u"GERENCIAL"_s, excluded());
    // given a forgotten name, and the one asking naming himself, with and without his password
    const QList<QPair<QString, QString>> slips{{QString(), u"Abc1"_s},      {u"  "_s, QString()},
                                               {u"GERENTE"_s, u"errada"_s}, {u"gerente"_s, u"Abc1"_s},
                                               {QString(), QString()},      {u"MARIA"_s, u"m1"_s}};
    // Each slip is no name, blanks only, or one of the excluded people however spelt, with or
    // without the right password.
    for (const auto& [user, password] : slips) {
        const SecondApproval::Result r = window.attempt(user, password, u"sessao 1"_s);
        QVERIFY2(r.outcome == SecondApproval::Outcome::Missing || r.outcome == SecondApproval::Outcome::SamePerson,
                 qPrintable(r.message));
    }

    // then none of them made anybody wait: a wrong password is still a free try, the right one passes
    QCOMPARE(window.secondsToWait(u"SUPERVISORA"_s), 0);
    // With three failures allowed before a wait, a Refused rather than a Wait here shows that none
    // of the six slips was counted.
    QCOMPARE(int(window.attempt(u"SUPERVISORA"_s, u"errada"_s, u"sessao 1"_s).outcome),
             int(SecondApproval::Outcome::Refused));
    QVERIFY(window.attempt(u"SUPERVISORA"_s, u"x'; --"_s, u"sessao 1"_s).approved());
}

// Runs the tests without a window system.
QTEST_GUILESS_MAIN(TestApproval)
#include "tst_approval.moc"
