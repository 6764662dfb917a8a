/*
 * Tests MainSession against a real test database: each test seeds tables with SQL, builds a data
 * module through makeDm over a fixed clock and a recording message sink, then checks one
 * MainSession query or write. initTestCase recreates the schema once, and init resets the clock
 * and empties the five tables these tests write, so rows from one test or data row never reach the
 * next. Each data-driven test pairs a _data method that fills a table with the test method that
 * fetches one row at a time. Every m_db call returns error text, and an empty string means
 * success.
 */
#include "app/mainsession.h"
#include "base/inifile.h"
#include "base/tdm.h"
#include "base/terminal.h"

#include "support/fakes.h"
#include "support/testdatabase.h"
#include "support/testdatamodule.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestMainSession : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void shouldFindTheShiftInForce_data();
    void shouldFindTheShiftInForce();
    void shouldFindPendingSessionOfEarlierDayInCurrentShift_data();
    void shouldFindPendingSessionOfEarlierDayInCurrentShift();
    void shouldRegisterTheWorkstationStart();
    void shouldNameTheTerminal();
    void shouldPurgeOldRowsButNeverAnOpenSession();
    void shouldCheckPermissionsForAnyUserName_data();
    void shouldCheckPermissionsForAnyUserName();
    void shouldMarkPixFromTheConfiguredDate();
    void shouldRefuseAnInvalidPixDate_data();
    void shouldRefuseAnInvalidPixDate();

private:
    // Builds a data module whose settings point at the test database plus the given ini text; the
    // default user GERENTE is only seeded as a manager by the permissions test.
    std::unique_ptr<TDM> makeDm(const QByteArray& ini = {}, const QString& user = u"GERENTE"_s);
    // Fills %1 with the database name; statements with %2 and higher call arg again afterwards,
    // because arg replaces only the lowest-numbered marker.
    QString sql(const QString& text) { return text.arg(m_db.name()); }

    TestDatabase m_db{u"mainsession"_s};
    // The tests derive every expected date and time from this fixed moment, 2026-03-05 12:00:30,
    // not from the real day.
    FixedClock m_clock{QDateTime(QDate(2026, 3, 5), QTime(12, 0, 30))};
    RecordingMessageSink m_messages;
};

std::unique_ptr<TDM> TestMainSession::makeDm(const QByteArray& ini, const QString& user)
{
    return startDataModule(settingsOn(m_db, ini), m_clock, m_messages, user);
}

void TestMainSession::initTestCase()
{
    REQUIRE_TEST_DB();
    QCOMPARE(m_db.recreate(), QString());
}

void TestMainSession::init()
{
    // Reset here because some tests move the clock.
    m_clock.set(QDateTime(QDate(2026, 3, 5), QTime(12, 0, 30)));
    for (const char* t : {"turno", "abrefechacaixa", "numerocaixaloja", "setup_i", "caixa"})
        QCOMPARE(m_db.exec(sql(u"DELETE FROM `%1`."_s + QString::fromLatin1(t))), QString());
}

// Boundaries are inclusive at both ends: 12:00 fits MANHA's end and TARDE's start and the lower
// controle wins, while 08:00 still fits MANHA. A shift that runs past midnight is matched neither
// at 23:00 nor at 01:00, so the check is a plain start-to-end range, and 0 is expected when no
// shift fits.
void TestMainSession::shouldFindTheShiftInForce_data()
{
    QTest::addColumn<QString>("shifts");
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("expected");
    const QString twoShifts = u"(1,'MANHA','08:00','12:00'),(2,'TARDE','12:00','18:00')"_s;
    QTest::newRow("both match: first wins") << twoShifts << u"12:00"_s << 1;
    QTest::newRow("second") << twoShifts << u"12:01"_s << 2;
    QTest::newRow("opening minute") << twoShifts << u"08:00"_s << 1;
    QTest::newRow("before all") << twoShifts << u"07:59"_s << 0;
    QTest::newRow("over midnight never matches") << u"(1,'NOITE','22:00','06:00')"_s << u"23:00"_s << 0;
    QTest::newRow("over midnight after midnight") << u"(1,'NOITE','22:00','06:00')"_s << u"01:00"_s << 0;
}

void TestMainSession::shouldFindTheShiftInForce()
{
    QFETCH(QString, shifts);
    QFETCH(QString, time);
    QFETCH(int, expected);
    QCOMPARE(m_db.exec(sql(u"INSERT INTO `%1`.turno (controle, descricao, horaabertura, horafechamento) VALUES "_s) +
                       shifts),
             QString());
    // Only the time of day changes, with seconds at zero; the date stays 2026-03-05.
    m_clock.set(QDateTime(QDate(2026, 3, 5), QTime::fromString(time, u"HH:mm"_s)));
    auto dm = makeDm();
    QCOMPARE(MainSession(*dm).shiftInForce().controle, expected);
}

// A session counts as pending only if it opened before today, is in the asked shift and has no
// closing date; opening today, another shift or a closing date each make it not pending.
void TestMainSession::shouldFindPendingSessionOfEarlierDayInCurrentShift_data()
{
    QTest::addColumn<QString>("opened");
    QTest::addColumn<int>("turno");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("pending");
    QTest::newRow("yesterday, same shift, open") << u"2026-03-04"_s << 1 << false << true;
    QTest::newRow("last week, same shift, open") << u"2026-02-26"_s << 1 << false << true;
    QTest::newRow("today, open") << u"2026-03-05"_s << 1 << false << false;
    QTest::newRow("yesterday, other shift") << u"2026-03-04"_s << 2 << false << false;
    QTest::newRow("yesterday, closed") << u"2026-03-04"_s << 1 << true << false;
}

void TestMainSession::shouldFindPendingSessionOfEarlierDayInCurrentShift()
{
    QFETCH(QString, opened);
    QFETCH(int, turno);
    QFETCH(bool, closed);
    QFETCH(bool, pending);
    // Closed rows get a closing date and open rows NULL, so only the closed flag decides
    // DataFechamento.
    QCOMPARE(m_db.exec(sql(u"INSERT INTO `%1`.abrefechacaixa (NumCaixa, DataAbertura, turno, DataFechamento) "
                           "VALUES ('001', '%2', %3, %4)"_s)
                           .arg(opened)
                           .arg(turno)
                           .arg(closed ? u"'2026-03-04'"_s : u"NULL"_s)),
             QString());
    auto dm = makeDm();
    // Asks about shift 1, which matches the turno of every row except the other-shift case.
    QCOMPARE(MainSession(*dm).hasPendingSession(1), pending);
}

void TestMainSession::shouldRegisterTheWorkstationStart()
{
    auto dm = makeDm();
    // registerStart returns the new row's id, which must be positive.
    const int id = MainSession(*dm).registerStart();
    QVERIFY(id > 0);
    // CONCAT joins the stored date, time and user with '|', so the row must hold the clock's date
    // and time and the terminal label as usuario.
    QCOMPARE(m_db.scalar(sql(u"SELECT CONCAT(data, '|', hora, '|', usuario) FROM `%1`.numerocaixaloja WHERE id = "_s) +
                         QString::number(id))
                 .toString(),
             u"2026-03-05|12:00:30|"_s + terminalLabel());
}

void TestMainSession::shouldNameTheTerminal()
{
    // The two parts are joined with '-', and each empty part becomes "(Unknown)"; the no-argument
    // form uses this machine's values, so only the dash can be checked.
    QCOMPARE(terminalLabel(u"LOJA01"_s, u"caixa"_s), u"LOJA01-caixa"_s);
    QCOMPARE(terminalLabel(QString(), u"caixa"_s), u"(Unknown)-caixa"_s);
    QCOMPARE(terminalLabel(u"LOJA01"_s, QString()), u"LOJA01-(Unknown)"_s);
    QVERIFY(terminalLabel().contains(u'-'));
}

void TestMainSession::shouldPurgeOldRowsButNeverAnOpenSession()
{
    // The bounds are the clock's days (2026-03-05), not the server's.
    QCOMPARE(m_db.exec(sql(u"INSERT INTO `%1`.numerocaixaloja (id, data) VALUES (1, '2026-03-02'), "
                           "(2, '2026-03-03'), (3, '2026-03-05'), (5, curdate() - interval 3 day)"_s)),
             QString());
    // Closed sessions opened on 2026-02-02 or 2025-01-29 are removed while one opened on
    // 2026-02-03 stays, so the cut falls between those two days; row 2 is open and stays despite
    // its age.
    QCOMPARE(m_db.exec(sql(u"INSERT INTO `%1`.abrefechacaixa (Controle, DataAbertura, DataFechamento) VALUES "
                           "(1, '2026-02-02', '2026-02-02'), (2, '2026-02-02', NULL), (3, '2026-02-03', '2026-02-03'), "
                           "(4, '2025-01-29', '2025-01-29')"_s)),
             QString());
    auto dm = makeDm();
    MainSession(*dm).purge();
    QCOMPARE(m_db.scalar(sql(u"SELECT GROUP_CONCAT(id ORDER BY id) FROM `%1`.numerocaixaloja"_s)).toString(),
             u"2,3,5"_s);
    QCOMPARE(m_db.scalar(sql(u"SELECT GROUP_CONCAT(Controle ORDER BY Controle) FROM `%1`.abrefechacaixa"_s)).toString(),
             u"2,3"_s);
}

// The quote row checks that a name with an apostrophe still finds its sector. The setting row
// shows PERMISSAOCAIXA02=CAIXA grants permission to the CAIXA sector without making it a manager.
// An unknown user gets an empty sector and no rights.
void TestMainSession::shouldCheckPermissionsForAnyUserName_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("sector");
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("permitted");
    QTest::addColumn<bool>("manager");
    QTest::newRow("manager") << u"GERENTE"_s << u"GERENCIAL"_s << QByteArray() << true << true;
    QTest::newRow("quote in name") << u"D'ÁVILA"_s << u"GERENCIAL"_s << QByteArray() << true << true;
    QTest::newRow("cashier") << u"CAIXA1"_s << u"CAIXA"_s << QByteArray() << false << false;
    QTest::newRow("cashier allowed by setting")
        << u"CAIXA1"_s << u"CAIXA"_s << QByteArray("[LOCAL]\nPERMISSAOCAIXA02=CAIXA\n") << true << false;
    QTest::newRow("unknown user") << u"NINGUEM"_s << QString() << QByteArray() << false << false;
}

void TestMainSession::shouldCheckPermissionsForAnyUserName()
{
    QFETCH(QString, user);
    QFETCH(QString, sector);
    QFETCH(QByteArray, ini);
    QFETCH(bool, permitted);
    QFETCH(bool, manager);
    // The doubled quote is SQL escaping, so the stored name is D'ÁVILA.
    QCOMPARE(m_db.exec(sql(u"INSERT INTO `%1`.setup_i (USUARIO, setor) VALUES ('GERENTE', 'GERENCIAL'), "
                           "('D''ÁVILA', 'GERENCIAL'), ('CAIXA1', 'CAIXA')"_s)),
             QString());
    auto dm = makeDm(ini, user);
    MainSession session(*dm);
    QCOMPARE(session.userSector(), sector);
    QCOMPARE(session.hasPermission(), permitted);
    QCOMPARE(session.isManager(), manager);
}

void TestMainSession::shouldMarkPixFromTheConfiguredDate()
{
    // From DATAPIX 01/03/2026 only rows 1 and 2 qualify: row 3 is dated earlier, row 4 already has
    // an especie and row 5 has no nfce; an empty especie and a NULL one are both marked.
    QCOMPARE(m_db.exec(sql(u"INSERT INTO `%1`.caixa (Controle, Data, especie, nfce) VALUES "
                           "(1, '2026-03-01', '', 10), (2, '2026-03-02', NULL, 11), (3, '2026-02-28', '', 12), "
                           "(4, '2026-03-02', 'DINHEIRO', 13), (5, '2026-03-02', '', NULL)"_s)),
             QString());
    auto dm = makeDm("[LOCAL]\nDATAPIXCAIXA=S\nDATAPIX=01/03/2026\n");
    const auto result = MainSession(*dm).markPix();
    QCOMPARE(result.error, QString());
    QCOMPARE(result.marked, 2);
    QCOMPARE(m_db.scalar(sql(u"SELECT GROUP_CONCAT(Controle ORDER BY Controle) FROM `%1`.caixa WHERE especie='PIX'"_s))
                 .toString(),
             u"1,2"_s);

    // A lowercase 's' switches marking off: nothing is marked even though row 3 would qualify from
    // 2020.
    auto off = makeDm("[LOCAL]\nDATAPIXCAIXA=s\nDATAPIX=01/01/2020\n");
    QCOMPARE(MainSession(*off).markPix().marked, 0);
}

// Each value must be refused: an empty date, a day that does not exist in DD/MM/YYYY, and plain
// words.
void TestMainSession::shouldRefuseAnInvalidPixDate_data()
{
    QTest::addColumn<QByteArray>("date");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("not a date") << QByteArray("31/02/2026");
    QTest::newRow("words") << QByteArray("ontem");
}

void TestMainSession::shouldRefuseAnInvalidPixDate()
{
    QFETCH(QByteArray, date);
    QCOMPARE(
        m_db.exec(sql(u"INSERT INTO `%1`.caixa (Controle, Data, especie, nfce) VALUES (1, '2026-03-01', '', 10)"_s)),
        QString());
    // The raw bytes are spliced into the ini line, so the empty case writes "DATAPIX=" with
    // nothing after it.
    auto dm = makeDm("[LOCAL]\nDATAPIXCAIXA=S\nDATAPIX=" + date + "\n");
    const auto result = MainSession(*dm).markPix();
    QCOMPARE(result.marked, 0);
    // The refusal comes back as error text with zero marked, and the table must show no PIX row
    // afterwards.
    QVERIFY(result.error.contains(u"não é uma data válida"_s));
    QCOMPARE(m_db.scalar(sql(u"SELECT COUNT(*) FROM `%1`.caixa WHERE especie='PIX'"_s)).toInt(), 0);
}

// No widgets are used, so a non-GUI application is enough.
QTEST_GUILESS_MAIN(TestMainSession)
#include "tst_mainsession.moc"
