/*
 * Runs the caixa-relatorio command-line tool, at the path given by CAIXA_RELATORIO, against a test
 * database and checks its standard output, standard error, exit code and the saldoinicial row it
 * stores. initTestCase writes an ini file whose LOCAL, LOJA and EMAIL sections all name the test
 * database, and run hands that file to runTool and splits the output into lines. Most tests reload
 * caixa from an SQL script first, then compare the output with an expected text file. They patch
 * only the parts that carry today's date, because the tool reads the system clock and not a fixed
 * one. Two tests start QProcess directly, to pass another ini file or to run several copies at
 * once.
 */
#include "reportfixtures.h"
#include "support/testdatabase.h"
#include "support/toolrun.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace reportfixtures;

// caixa-relatorio periodo / fluxo run as the scheduled jobs run them, on the system clock.
class TestPeriodCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void shouldWriteThePeriodReport();
    void shouldWriteThePaymentFlow_data();
    void shouldWriteThePaymentFlow();
    void shouldRefuseBadOptions_data();
    void shouldRefuseBadOptions();
    void shouldConnectOnlyTheLocalDatabase();
    void shouldStoreOneBalanceWhenSeveralRunAtOnce();

private:
    // Result of one tool run. exitCode stays -1, with out and err left empty, when runTool reports
    // -1.
    struct Run {
        int exitCode = -1;
        QStringList out;
        QString err;
    };
    Run run(const QStringList& args);

    // Database named "periodcli". Every test here deletes and reloads the tables it reads, so no
    // earlier test leaves rows behind.
    TestDatabase m_db{u"periodcli"_s};
    // Holds the ini files. QTemporaryDir removes the directory when the test object is destroyed.
    QTemporaryDir m_dir;
    // Path of Admin.ini, written in initTestCase and passed by run and by the concurrency test.
    QString m_ini;
};

void TestPeriodCli::initTestCase()
{
    REQUIRE_TEST_DB();
    // prepare reports failure as a non-empty message, so comparing it with an empty string shows
    // that message in the failure.
    QCOMPARE(prepare(m_db), QString());
    QVERIFY(m_dir.isValid());
    const ConnectionSettings c = m_db.settings();
    // The same block serves all three sections, so every connection the tool might open reaches
    // the test database. The last three values are filled in one arg call, as %3, %4 and %5.
    QString section = u"SERVIDOR=%1\nPORTA=%2\nBANCO=%3\nUSUARIO=%4\nSENHA=%5\n"_s.arg(c.SERVIDOR)
                          .arg(c.PORTA)
                          .arg(c.BANCO, c.USUARIO, c.SENHA);
    m_ini = m_dir.filePath(u"Admin.ini"_s);
    QFile ini(m_ini);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Written as UTF-8 and closed when ini goes out of scope, before any test runs the tool.
    ini.write(
        (u"[LOCAL]\n"_s + section + u"[LOJA]\n"_s + section + u"[EMAIL]\n"_s + section + u"[GERAL]\nENVIAEMAIL=N\n"_s)
            .toUtf8());
}

TestPeriodCli::Run TestPeriodCli::run(const QStringList& args)
{
    const ToolRun t = runTool(QStringLiteral(CAIXA_RELATORIO), args, m_ini);
    Run r;
    r.exitCode = t.exitCode;
    // A -1 exit code returns at once, with no output or error text to split.
    if (t.exitCode == -1)
        return r;
    r.out = t.out.split(u'\n');
    // Output that ends in a newline leaves an empty last element after split. Example: "a\nb\n"
    // gives ["a","b",""], trimmed here to ["a","b"], so counts match expectedLines.
    if (!r.out.isEmpty() && r.out.last().isEmpty())
        r.out.removeLast();
    r.err = t.err;
    return r;
}

void TestPeriodCli::shouldWriteThePeriodReport()
{
    // given the cash book of the fixture
    QCOMPARE(m_db.exec(u"DELETE FROM caixa"_s), QString());
    // Loads the same rows the in-process report test prints, so the same expected text file serves
    // both.
    QCOMPARE(m_db.execScript(path(u"periodo-tipos.sql"_s)), QString());

    // when the period is asked for
    const QDate today = QDate::currentDate();
    // On the command line, the period is given as ISO dates.
    const Run r = run({u"periodo"_s, u"--de"_s, u"2026-03-02"_s, u"--ate"_s, u"2026-03-04"_s});

    // then the text is the window's report, issued today, and the balance is stored
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    QStringList expected = expectedLines(u"periodo-tipos.txt"_s);
    // The expected file carries the issue date 05/03/2026. The tool stamps the real day, so that
    // text is swapped for today in dd/MM/yyyy form before comparing.
    expected.replaceInStrings(u"Emissao: 05/03/2026"_s, u"Emissao: "_s + today.toString(u"dd/MM/yyyy"_s));
    QCOMPARE(r.out, expected);
    // The balance row is dated by the system clock, so it must be today.
    QCOMPARE(m_db.scalar(u"SELECT data FROM saldoinicial"_s).toDate(), today);
    // Half a cent of tolerance absorbs floating-point error in the stored total.
    QVERIFY(qAbs(m_db.scalar(u"SELECT saldofinal FROM saldoinicial"_s).toDouble() - 2412.79) < 0.005);
}

void TestPeriodCli::shouldWriteThePaymentFlow_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("expected");

    // Each row's options are appended after the fixed March period. The expected text file names
    // what the tool must print.
    QTest::newRow("withdrawals") << QStringList{u"--especie"_s, u"SANGRIA"_s} << u"fluxo-sangria.txt"_s;
    QTest::newRow("cash per day, asked for")
        << QStringList{u"--especie"_s, u"DINHEIRO"_s, u"--agrupar"_s, u"dia"_s} << u"fluxo-dinheiro.txt"_s;
    // Without --especie, every kind is listed.
    QTest::newRow("every kind") << QStringList{} << u"fluxo-todos.txt"_s;
    QTest::newRow("nothing matching") << QStringList{u"--especie"_s, u"CHEQUE"_s} << u"fluxo-nada.txt"_s;
}

void TestPeriodCli::shouldWriteThePaymentFlow()
{
    QFETCH(QStringList, options);
    QFETCH(QString, expected);
    QCOMPARE(m_db.exec(u"DELETE FROM caixa"_s), QString());
    QCOMPARE(m_db.execScript(path(u"fluxo.sql"_s)), QString());

    // The period is always 1 to 31 March 2026. The row's options follow it.
    const Run r = run(QStringList{u"fluxo"_s, u"--de"_s, u"2026-03-01"_s, u"--ate"_s, u"2026-03-31"_s} + options);

    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    // The second line carries the moment of printing.
    const QStringList want = expectedLines(expected);
    QCOMPARE(r.out.size(), want.size());
    // Line index 1 must read "Data :" plus today's date, then "-Hora:" and a time. value(1)
    // returns an empty string when the output is shorter, so the match fails instead of reading
    // out of range.
    QVERIFY2(QRegularExpression(u"^Data :%1-Hora:\\d\\d:\\d\\d:\\d\\d$"_s.arg(
                                    QRegularExpression::escape(QDate::currentDate().toString(u"dd/MM/yyyy"_s))))
                 .match(r.out.value(1))
                 .hasMatch(),
             qPrintable(r.out.value(1)));
    QStringList out = r.out;
    QStringList rest = want;
    out.removeAt(1);
    rest.removeAt(1);
    QCOMPARE(out, rest);
}

void TestPeriodCli::shouldRefuseBadOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    // Each row gives the arguments and a message that standard error must contain.
    QTest::newRow("reversed period") << QStringList{u"periodo"_s, u"--de"_s, u"2026-03-05"_s, u"--ate"_s,
                                                    u"2026-03-04"_s}
                                     << u"A data inicial é maior que a data final !"_s;
    QTest::newRow("reversed flow") << QStringList{u"fluxo"_s, u"--de"_s, u"2026-03-05"_s, u"--ate"_s, u"2026-03-04"_s}
                                   << u"A data inicial é maior que a data final !"_s;
    QTest::newRow("not a day") << QStringList{u"periodo"_s, u"--de"_s, u"2026-02-30"_s, u"--ate"_s, u"2026-03-04"_s}
                               << u"Data inválida em --de"_s;
    // --ate is required for fluxo.
    QTest::newRow("missing end") << QStringList{u"fluxo"_s, u"--de"_s, u"2026-03-01"_s} << u"Informe --ate"_s;
    QTest::newRow("unknown grouping") << QStringList{u"fluxo"_s,      u"--de"_s,      u"2026-03-01"_s, u"--ate"_s,
                                                     u"2026-03-31"_s, u"--agrupar"_s, u"mes"_s}
                                      << u"Use --agrupar dia ou descricao"_s;
    // A lowercase "s" is refused. The flag accepts only S or N as spelled.
    QTest::newRow("previous balance flag")
        << QStringList{u"periodo"_s,          u"--de"_s, u"2026-03-01"_s, u"--ate"_s, u"2026-03-31"_s,
                       u"--saldo-anterior"_s, u"s"_s}
        << u"Use --saldo-anterior S ou N"_s;
}

void TestPeriodCli::shouldRefuseBadOptions()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // The balance table is emptied so the final count can show that a refused run stores nothing.
    QCOMPARE(m_db.exec(u"DELETE FROM saldoinicial"_s), QString());

    const Run r = run(args);

    // Exit code 2 marks refused options. err is only searched for the message, so other text may
    // come with it.
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    QCOMPARE(m_db.scalar(u"SELECT COUNT(*) FROM saldoinicial"_s).toInt(), 0);
}

void TestPeriodCli::shouldConnectOnlyTheLocalDatabase()
{
    // given store and mail databases that don't answer
    const ConnectionSettings c = m_db.settings();
    // Builds one ini section from any connection settings, in the same layout as initTestCase.
    const auto section = [](const ConnectionSettings& s) {
        return u"SERVIDOR=%1\nPORTA=%2\nBANCO=%3\nUSUARIO=%4\nSENHA=%5\n"_s.arg(s.SERVIDOR)
            .arg(s.PORTA)
            .arg(s.BANCO, s.USUARIO, s.SENHA);
    };
    const QString ini = m_dir.filePath(u"so-local.ini"_s);
    QFile file(ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // LOJA and EMAIL point at databases that don't answer, and there is no GERAL section.
    file.write((u"[LOCAL]\n"_s + section(c) + u"[LOJA]\n"_s + section(TestDatabase::unreachable(u"loja_central"_s)) +
                u"[EMAIL]\n"_s + section(TestDatabase::unreachable(u"loja_email"_s)))
                   .toUtf8());
    file.close();
    QCOMPARE(m_db.exec(u"DELETE FROM caixa"_s), QString());
    QCOMPARE(m_db.execScript(path(u"fluxo.sql"_s)), QString());

    // when a report is asked for
    QProcess p;
    // Started directly, because run always passes m_ini.
    p.start(QStringLiteral(CAIXA_RELATORIO),
            {u"fluxo"_s, u"--de"_s, u"2026-03-01"_s, u"--ate"_s, u"2026-03-31"_s, u"--ini"_s, ini});
    // waitForFinished returns false if the tool has not ended within 60 seconds.
    QVERIFY(p.waitForFinished(60000));

    // then it is written without trying (and warning about) the other databases
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(!p.readAllStandardOutput().isEmpty());
}

// Generates a main that runs the slots without a GUI application. The slot defined below is
// declared in the class, so it still runs.
QTEST_GUILESS_MAIN(TestPeriodCli)
void TestPeriodCli::shouldStoreOneBalanceWhenSeveralRunAtOnce()
{
    // given no balance row yet, and four period reports started together, several times
    for (int round = 0; round < 10; ++round) {
        // The table is named with the database prefix, so the delete and the count hit the same
        // table the tool writes.
        QCOMPARE(m_db.exec(u"DELETE FROM `%1`.saldoinicial"_s.arg(m_db.name())), QString());
        // Each QProcess stays on the heap at one address while the vector grows, and lives until
        // the round ends.
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int i = 0; i < 4; ++i) {
            auto& p = runs.emplace_back(std::make_unique<QProcess>());
            p->start(QStringLiteral(CAIXA_RELATORIO),
                     {u"periodo"_s, u"--de"_s, u"2026-03-01"_s, u"--ate"_s, u"2026-03-31"_s, u"--ini"_s, m_ini,
                      u"--usuario"_s, u"GERENTE"_s});
        }
        // then each prints, and the balance is stored once
        for (auto& p : runs) {
            QVERIFY(p->waitForFinished(60000));
            // On failure, the tool's error output becomes the message.
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        }
        // After four concurrent runs from an empty table, exactly one balance row must exist.
        QCOMPARE(m_db.scalar(u"SELECT COUNT(*) FROM `%1`.saldoinicial"_s.arg(m_db.name())).toInt(), 1);
    }
}

#include "tst_periodcli.moc"
