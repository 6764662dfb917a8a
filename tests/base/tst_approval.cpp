/*
 * Tests SecondApproval::check, which accepts another user of a given sector who confirms with his
 * own password, and AttemptThrottle, which makes later failed tries wait. initTestCase rebuilds a
 * test database with four users in setup_i. It then starts a data module on that database with a
 * fixed clock and a recording message sink, and check runs on the module's first connection. The
 * throttle is driven with explicit times.
 */
#include "base/approval.h"
#include "base/tdm.h"

#include "support/fakes.h"
#include "support/testdatabase.h"
#include "support/testdatamodule.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestApproval : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void shouldApproveOnlyAnotherUserOfTheSectorWithHisPassword_data();
    void shouldApproveOnlyAnotherUserOfTheSectorWithHisPassword();
    void shouldMakeEachTryWaitAfterTheFreeOnes_data();
    void shouldMakeEachTryWaitAfterTheFreeOnes();

private:
    TestDatabase m_db{u"approval"_s};
    FixedClock m_clock;
    RecordingMessageSink m_messages;
    std::unique_ptr<TDM> m_dm;
};

void TestApproval::initTestCase()
{
    REQUIRE_TEST_DB();
    // recreate and exec return an empty string on success, so any error text shows up in the
    // failed comparison.
    QCOMPARE(m_db.recreate(), QString());
    // SUPERVISORA's password holds a quote and a comment marker, JOAO's is empty, and MARIA
    // belongs to another sector; each of them tests one refusal path.
    QCOMPARE(
        m_db.exec(u"INSERT INTO `%1`.setup_i (USUARIO, setor, SENHA) VALUES ('GERENTE', 'GERENCIAL', 'Abc1'), "
                  "('SUPERVISORA', 'GERENCIAL', 'x''; --'), ('MARIA', 'CAIXA', 'm1'), ('JOAO', 'GERENCIAL', '')"_s.arg(
                      m_db.name())),
        QString());
    m_dm = startDataModule(settingsOn(m_db), m_clock, m_messages, {});
    QVERIFY(m_dm);
}

void TestApproval::shouldApproveOnlyAnotherUserOfTheSectorWithHisPassword_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("approver");
    using O = SecondApproval::Outcome;
    // The lower-case "gerente" is accepted, and the approver comes back as the stored upper-case
    // name.
    QTest::newRow("another manager") << u"gerente"_s << u"Abc1"_s << int(O::Approved) << u"GERENTE"_s;
    QTest::newRow("quote in the password") << u"SUPERVISORA"_s << u"x'; --"_s << int(O::Approved) << u"SUPERVISORA"_s;
    QTest::newRow("password case matters") << u"GERENTE"_s << u"abc1"_s << int(O::Refused) << QString();
    QTest::newRow("wrong password") << u"GERENTE"_s << u"nope"_s << int(O::Refused) << QString();
    QTest::newRow("unknown user") << u"NINGUEM"_s << u"Abc1"_s << int(O::Refused) << QString();
    QTest::newRow("empty password never passes") << u"JOAO"_s << QString() << int(O::Refused) << QString();
    QTest::newRow("another sector") << u"MARIA"_s << u"m1"_s << int(O::NotAllowed) << QString();
    // " operador " with spaces and "Caixa1" match the names passed to check, so those names are
    // compared after trimming and without regard to letter case.
    QTest::newRow("the one asking") << u" operador "_s << u"whatever"_s << int(O::SamePerson) << QString();
    QTest::newRow("the session's operator") << u"Caixa1"_s << u"whatever"_s << int(O::SamePerson) << QString();
}

void TestApproval::shouldApproveOnlyAnotherUserOfTheSectorWithHisPassword()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, outcome);
    QFETCH(QString, approver);

    const auto r =
        SecondApproval::check(m_dm->MyConnection1(), u"GERENCIAL"_s, user, password, {u"OPERADOR"_s, u"CAIXA1"_s});

    QCOMPARE(int(r.outcome), outcome);
    QCOMPARE(r.approver, approver);
    // A message is given exactly when the approval does not pass.
    QCOMPARE(r.message.isEmpty(), r.approved());
}

void TestApproval::shouldMakeEachTryWaitAfterTheFreeOnes_data()
{
    QTest::addColumn<bool>("doubling");
    QTest::addColumn<QList<int>>("waits"); // seconds to wait after each failure in a row
    // The first two failures cost nothing. From the third, fixedWait waits 30 s each time, while
    // doublingWait starts at 2 s and doubles up to its cap: 32 would become 64, so it stops at 60.
    QTest::newRow("fixed 30 s") << false << QList<int>{0, 0, 30, 30, 30};
    QTest::newRow("doubling up to 60 s") << true << QList<int>{0, 0, 2, 4, 8, 16, 32, 60, 60};
}

void TestApproval::shouldMakeEachTryWaitAfterTheFreeOnes()
{
    QFETCH(bool, doubling);
    QFETCH(QList<int>, waits);
    AttemptThrottle t = doubling ? AttemptThrottle::doublingWait(3, 60) : AttemptThrottle::fixedWait(3, 30);
    QDateTime now(QDate(2026, 12, 1), QTime(10, 0));

    for (int wait : waits) {
        t.failed(now);
        QCOMPARE(t.secondsToWait(now), wait);
        // Moving the clock forward by exactly the wait must clear it, so the wait ends at that
        // second and not one later.
        now = now.addSecs(wait);
        QCOMPARE(t.secondsToWait(now), 0);
    }
    // A success resets the count, so the next failure is free again.
    t.succeeded();
    t.failed(now);
    QCOMPARE(t.secondsToWait(now), 0);
}

QTEST_GUILESS_MAIN(TestApproval)
#include "tst_approval.moc"
