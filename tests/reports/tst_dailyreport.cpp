/*
 * Tests the daily cash results report end to end against a real test database. Each test builds a
 * data module from an ini held in memory, through makeDm or settingsOn. It then runs one of
 * DailyResultsReport's four report kinds, or drives the window or the command-line tool, and
 * compares the text file with hand-worked pages under tests/data/reports. init runs before every
 * test; it clears the recorded messages, the report's text file and the numeronfce table, so tests
 * that add rows to other shared tables delete them again themselves. Several tests use the
 * connection's before-statement hook to kill the connection, or to delete or change a sale from
 * elsewhere, and require a page that is whole and of one moment, or no page. Others compare the
 * report's own sums, digests and work-table rules with what the server computes from the same
 * rows.
 */
#include "base/inifile.h"
#include "base/momentreads.h"
#include "base/tdm.h"
#include "output/reportoutput.h"
#include "output/ui/tfrmpreview.h"
#include "reports/dailyreport.h"
#include "reports/ui/trptfechamentoperiodocaixa01.h"

#include "support/fakes.h"
#include "support/testdatabase.h"
#include "support/testdatamodule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The movement day every report here is asked for. The fixed clock stands on the morning after it,
// and the command-line tests expect the page's second line to end with this day as its movement
// day.
const QDate kDay(2026, 3, 5);

// A file that cannot be opened yields a placeholder naming its path rather than an empty array.
// Two missing files therefore never compare equal, and a failed QCOMPARE shows which file was
// absent.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing " + path.toUtf8() + ">");
}

// Takes the place of the printer's output in the window tests. preview keeps the page's text so it
// can be compared with the file, and print does nothing, so no dialog or printer is involved.
class RecordingOutput final : public ReportOutput {
public:
    void preview(const TextReport& r) override { previews << r.toText(); }
    void print(const TextReport&) override {}
    // One entry per preview call, in call order; the tests check its size to see how many times
    // the window previewed.
    QStringList previews;
};

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data fills rows for the test of
// the same name, which reads them with QFETCH. Every test shares one database, one temporary
// folder used as the report's TEMPCAIXA, a fixed clock and a recording message sink. Tests that
// add rows or users remove them before their checks, or in a scope guard, so later tests see the
// fixture unchanged.
class TestDailyReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void shouldPrintTheDayAsWorkedOutByHand_data();
    void shouldPrintTheDayAsWorkedOutByHand();
    void shouldPrintEveryReportAsWorkedOutByHand_data();
    void shouldPrintEveryReportAsWorkedOutByHand();
    void shouldPrintTheSameWhenTheServerRefusesASecondConnection_data();
    void shouldPrintTheSameWhenTheServerRefusesASecondConnection();
    void shouldStartEachSectionWhereTheLastEnded_data();
    void shouldStartEachSectionWhereTheLastEnded();
    void shouldPrintNothingForAnUnknownForm();
    void shouldAskForAShift();
    void shouldTakeANightShiftIntoTheNextDay();
    void shouldWarnOfPendingFiscalDocumentsAndStillPrint();
    void shouldResolveOneTextPath_data();
    void shouldResolveOneTextPath();
    void shouldPrintFromTheWindow();
    void shouldSayInTheWindowWhyAReportPrintsNothing_data();
    void shouldSayInTheWindowWhyAReportPrintsNothing();
    void shouldWriteTheSameTextFromTheCommandLine();
    void shouldWriteEachRunsOwnReportWhenRunTogether();
    void shouldNeverPrintAReportHalfReadAfterALoss_data();
    void shouldNeverPrintAReportHalfReadAfterALoss();
    void shouldFailWithoutHandingOnAnOldReport();
    void shouldPayEachItemByItsNotesFirstCashRowOfAnyDay();
    void shouldSumGroupsAndSellersAsTheWorkTableStatementsDo();
    void shouldWorkOutTheWorkTablesDigestAsTheServerDoes();
    void shouldFillTheWorkTableAsItsRulesSay_data();
    void shouldFillTheWorkTableAsItsRulesSay();
    void shouldPrintTheRowsItReadWhenOneGoesMeanwhile_data();
    void shouldPrintTheRowsItReadWhenOneGoesMeanwhile();
    void shouldPrintOneMomentWhateverChangesMeanwhile_data();
    void shouldPrintOneMomentWhateverChangesMeanwhile();
    void shouldSayWhyNoReportIsMade_data();
    void shouldSayWhyNoReportIsMade();
    void shouldPrintTheLargestAmountsWhole_data();
    void shouldPrintTheLargestAmountsWhole();
    void shouldAskBeforeTheSummarizedReport();
    void shouldBoundShiftReportsByTheShiftWindow();
    void shouldCreateTheReportIndexesWithTheTables();

private:
    // Builds a data module on the test database whose [GERAL] starts with geral and whose [LOCAL]
    // holds local.
    std::unique_ptr<TDM> makeDm(const QByteArray& geral, const QByteArray& local = {});
    // Admin.ini of the command-line tool on the test database; returns its path.
    QString writeToolIni(const QByteArray& filtro = "N");
    // The tool is looked for in a bin folder beside the test binary's folder; every command-line
    // test depends on that layout.
    static QString tool() { return QCoreApplication::applicationDirPath() + u"/../bin/caixa-relatorio"_s; }

    // Recreated once in initTestCase and shared by all tests, so each test must leave its tables
    // as it found them.
    TestDatabase m_db{u"dailyreport"_s};
    // Stands as TEMPCAIXA in every ini written here, so DailyResultsReport::textPath(m_dir.path())
    // is where in-process reports and the tool write. The tool's Admin.ini and its outputs also go
    // here.
    QTemporaryDir m_dir;
    // Gives in-process reports a fixed current time, the morning after kDay, so the printing time
    // on their pages is the same on every run.
    FixedClock m_clock{QDateTime(QDate(2026, 3, 6), QTime(9, 15))};
    // Collects messages and questions in place of dialogs and hands back scripted answers; init
    // empties all three lists.
    RecordingMessageSink m_messages;
};

// All six section switches default to N, so a test sees only the sections it turns on. TEMPCAIXA
// points at m_dir. For example, makeDm("RELATORIOPRODUTOGRUPO=M\n") puts that line ahead of the
// default RELATORIOPRODUTOGRUPO=N, and M is the value read.
std::unique_ptr<TDM> TestDailyReport::makeDm(const QByteArray& geral, const QByteArray& local)
{
    // The first value of a key is the one read: the test's own settings come before the defaults.
    const QByteArray ini = "[GERAL]\n" + geral +
                           "RELATORIOPRODUTOSVENDIDOS=N\nRELATORIOPRODUTOGRUPO=N\nRELATORIOVENDASVENDEDOR=N\n"
                           "ENTRADAPRODUTOS=N\nRELATORIORECEBERENTRADADIA=N\nRELATORIORECEBERNODIA=N\nTEMPCAIXA=" +
                           m_dir.path().toUtf8() + "\n[LOCAL]\n" + local;
    // The data module shares the test's fixed clock and message sink, so every report made through
    // it prints that time and records its messages there.
    return startDataModule(settingsOn(m_db, ini), m_clock, m_messages);
}

// Runs once before all tests. Every exec helper here returns an empty string on success, so each
// QCOMPARE against QString() fails the run with whatever text it returns instead.
void TestDailyReport::initTestCase()
{
    REQUIRE_TEST_DB();
    QCOMPARE(m_db.recreate(), QString());
    // The fixture scripts run after this statement, on this database.
    QCOMPARE(m_db.exec(u"USE `%1`"_s.arg(m_db.name())), QString());
    // The base fixture loads before the sections' script.
    QCOMPARE(m_db.execScript(QStringLiteral(CAIXA_SOURCE_DIR "/tests/data/reports/dia_fixture.sql")), QString());
    QCOMPARE(m_db.execScript(QStringLiteral(CAIXA_SOURCE_DIR "/tests/data/reports/dia_secoes.sql")), QString());
}

// Runs before every test and every data row. Removing the text file makes the "no file was
// written" checks meaningful. Emptying numeronfce matters because the pending-documents test
// inserts a row there and leaves it, and the report would otherwise warn in every later test.
void TestDailyReport::init()
{
    m_messages.messages.clear();
    m_messages.questions.clear();
    m_messages.answers.clear();
    QFile::remove(DailyResultsReport::textPath(m_dir.path()));
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.numeronfce"_s.arg(m_db.name())), QString());
}

// One row per fiscal filter form; each is compared with diario_<form>.txt.
void TestDailyReport::shouldPrintTheDayAsWorkedOutByHand_data()
{
    QTest::addColumn<QByteArray>("form");
    QTest::newRow("N") << QByteArray("N");
    QTest::newRow("A") << QByteArray("A");
    QTest::newRow("F") << QByteArray("F");
}

void TestDailyReport::shouldPrintTheDayAsWorkedOutByHand()
{
    QFETCH(QByteArray, form);
    // The form goes under [LOCAL]; with no [GERAL] settings every optional section stays off, so
    // only the base page is printed.
    auto dm = makeDm({}, "FILTRORELATORIOFISCAL=" + form + "\n");
    ReportPrinter printer;
    printer.setMessageSink(&m_messages);
    DailyResultsReport report(*dm, printer);
    // Records each call of the onPrinted callback with its date and flag.
    QList<std::pair<QDate, bool>> revealed;
    report.setOnPrinted([&](const QDate& d, bool b) { revealed.append({d, b}); });

    // The detailed general report of kDay for the TARDE shift.
    const DailyReportResult result = report.detailedGeneral(kDay, u"TARDE"_s);

    QVERIFY(result.printed);
    // An empty list means the report raised no message or warning.
    QCOMPARE(m_messages.texts(), QStringList());
    QCOMPARE(result.textFile, DailyResultsReport::textPath(m_dir.path()));
    const QByteArray expected = readFile(QStringLiteral(CAIXA_SOURCE_DIR "/tests/data/reports/diario_") +
                                         QString::fromLatin1(form) + u".txt"_s);
    const QByteArray actual = readFile(result.textFile);
    // On a mismatch, logs each differing line with its 1-based number before the QCOMPARE, since a
    // compare of whole byte arrays shows little of where they part.
    if (actual != expected) {
        const auto a = actual.split('\n');
        const auto e = expected.split('\n');
        // value(i) gives an empty array past the end, so when one file is longer its extra lines
        // are shown against empty ones.
        for (int i = 0; i < std::max(a.size(), e.size()); ++i)
            if (a.value(i) != e.value(i))
                qWarning().noquote() << "line" << i + 1 << "\n  got      " << a.value(i) << "\n  expected "
                                     << e.value(i);
    }
    QCOMPARE(actual, expected);
    // The detailed general report calls onPrinted once, with kDay and true; the summarized
    // report's test expects false.
    QCOMPARE(revealed, (QList<std::pair<QDate, bool>>{{kDay, true}}));
}

namespace {

using Run = DailyReportResult (DailyResultsReport::*)(const QDate&, const QString&);

// The indexes of db/indexes.sql: name and table.
QList<std::pair<QString, QString>> reportIndexes(const QString& path)
{
    QFile f(path);
    // A missing file gives an empty list; the index test's size check catches that.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Matches only lines that start exactly with "CREATE INDEX IF NOT EXISTS name ON table
    // (columns);", in multiline mode. A line such as "CREATE INDEX IF NOT EXISTS ix_a ON caixa
    // (Data, Hora);" yields the pair {"ix_a", "caixa"}, and the column list is not kept.
    static const QRegularExpression create(u"^CREATE INDEX IF NOT EXISTS (\\w+) ON (\\w+) \\(([^)]*)\\);"_s,
                                           QRegularExpression::MultilineOption);
    QList<std::pair<QString, QString>> found;
    for (const auto& m : create.globalMatch(QString::fromUtf8(f.readAll())))
        found.append({m.captured(1), m.captured(2)});
    return found;
}

// Only logs the differing lines with their 1-based numbers; callers still QCOMPARE the two arrays
// to fail the test.
void compareLines(const QByteArray& actual, const QByteArray& expected)
{
    if (actual == expected)
        return;
    const auto a = actual.split('\n');
    const auto e = expected.split('\n');
    for (int i = 0; i < std::max(a.size(), e.size()); ++i)
        if (a.value(i) != e.value(i))
            qWarning().noquote() << "line" << i + 1 << "\n  got      " << a.value(i) << "\n  expected " << e.value(i);
}

} // namespace

// Each row names the expected page, the [LOCAL] and [GERAL] settings and the report kind. It can
// also ask for a detailed shift report to be made first, or for the report indexes to be dropped
// before the run.
void TestDailyReport::shouldPrintEveryReportAsWorkedOutByHand_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("local");
    QTest::addColumn<QByteArray>("geral");
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("afterDetailedShift");
    QTest::addColumn<bool>("withoutIndexes");

    // Turns every optional section on, so these pages hold all of them.
    const QByteArray on = "RELATORIOPRODUTOSVENDIDOS=S\nRELATORIOPRODUTOGRUPO=S\nRELATORIOVENDASVENDEDOR=S\n"
                          "ENTRADAPRODUTOS=S\nRELATORIORECEBERENTRADADIA=S\nRELATORIORECEBERNODIA=S\n";
    QTest::newRow("sections N") << u"secoes_N"_s << QByteArray("FILTRORELATORIOFISCAL=N\n") << on << u"detalhado"_s
                                << false << false;
    QTest::newRow("sections A") << u"secoes_A"_s << QByteArray("FILTRORELATORIOFISCAL=A\n") << on << u"detalhado"_s
                                << false << false;
    QTest::newRow("sections F") << u"secoes_F"_s << QByteArray("FILTRORELATORIOFISCAL=F\n") << on << u"detalhado"_s
                                << false << false;
    QTest::newRow("summarized") << u"resumido"_s << QByteArray("FILTRORELATORIOFISCAL=N\n") << on << u"resumido"_s
                                << false << false;
    QTest::newRow("shift detailed") << u"turno_detalhado"_s << QByteArray("FILTRORELATORIOFISCAL=A\n") << on
                                    << u"turno-detalhado"_s << false << false;
    QTest::newRow("shift summarized") << u"turno_resumido"_s << QByteArray("FILTRORELATORIOFISCAL=A\n") << on
                                      << u"turno-resumido"_s << false << false;
    // The comment in the items test says M keeps the items in the work table for the summarized
    // shift report, so this row makes the detailed shift report first and the summarized one
    // follows it.
    QByteArray m = on;
    m.replace("RELATORIOPRODUTOGRUPO=S", "RELATORIOPRODUTOGRUPO=M");
    QTest::newRow("shift summarized with groups") << u"turno_resumido_M"_s << QByteArray("FILTRORELATORIOFISCAL=A\n")
                                                  << m << u"turno-resumido"_s << true << false;
    // the same pages when the store's database lacks the indexes the reports use
    QTest::newRow("sections N without the report indexes")
        << u"secoes_N"_s << QByteArray("FILTRORELATORIOFISCAL=N\n") << on << u"detalhado"_s << false << true;
    // The same expected pages as the rows with indexes: a missing index must not change a report's
    // content.
    QTest::newRow("sections A without the report indexes")
        << u"secoes_A"_s << QByteArray("FILTRORELATORIOFISCAL=A\n") << on << u"detalhado"_s << false << true;
}

void TestDailyReport::shouldPrintEveryReportAsWorkedOutByHand()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, local);
    QFETCH(QByteArray, geral);
    QFETCH(QString, report);
    QFETCH(bool, afterDetailedShift);
    QFETCH(bool, withoutIndexes);
    // The same file supplies the names to drop and, afterwards, the statements that recreate them.
    const QString indexes = QStringLiteral(CAIXA_SOURCE_DIR "/db/indexes.sql");
    // Drops each listed index from its table.
    if (withoutIndexes) {
        for (const auto& [index, table] : reportIndexes(indexes))
            QCOMPARE(m_db.exec(u"DROP INDEX %1 ON `%2`.%3"_s.arg(index, m_db.name(), table)), QString());
    }
    // Recreates the indexes however the test ends, even after a failed QCOMPARE has returned
    // early, so later rows and tests run with them. Rerunning indexes.sql works because each
    // statement carries IF NOT EXISTS.
    const auto restore = qScopeGuard([&] {
        if (withoutIndexes)
            QCOMPARE(m_db.execScript(indexes), QString());
    });
    auto dm = makeDm(geral, local);
    ReportPrinter printer;
    printer.setMessageSink(&m_messages);
    DailyResultsReport daily(*dm, printer);
    // Uses the same DailyResultsReport for both runs, so the second report follows what the first
    // left in the work table.
    if (afterDetailedShift)
        QVERIFY(daily.detailedShift(kDay, u"TARDE"_s).printed);
    // Maps the row's kind to a member pointer; any other value, here "detalhado", runs
    // detailedGeneral.
    const Run run = report == u"resumido"_s          ? &DailyResultsReport::summarizedGeneral
                    : report == u"turno-detalhado"_s ? &DailyResultsReport::detailedShift
                    : report == u"turno-resumido"_s  ? &DailyResultsReport::summarizedShift
                                                     : &DailyResultsReport::detailedGeneral;
    const DailyReportResult result = (daily.*run)(kDay, u"TARDE"_s);
    QVERIFY(result.printed);
    QCOMPARE(m_messages.texts(), QStringList());
    // The summarized report's TamanhoQteLinhas must be 56.
    if (report == u"resumido"_s)
        QCOMPARE(result.report.TamanhoQteLinhas, 56);
    const QByteArray actual = readFile(result.textFile);
    const QByteArray expected = readFile(QStringLiteral(CAIXA_SOURCE_DIR "/tests/data/reports/") + file + u".txt"_s);
    compareLines(actual, expected);
    QCOMPARE(actual, expected);
}

// Rows covering the detailed general report in forms N and A and the detailed shift report; each
// expects the same page as with an unrestricted account.
void TestDailyReport::shouldPrintTheSameWhenTheServerRefusesASecondConnection_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("form");
    QTest::addColumn<QString>("report");
    QTest::newRow("sections N") << u"secoes_N"_s << QByteArray("N") << u"detalhado"_s;
    QTest::newRow("sections A") << u"secoes_A"_s << QByteArray("A") << u"detalhado"_s;
    QTest::newRow("shift detailed") << u"turno_detalhado"_s << QByteArray("A") << u"turno-detalhado"_s;
}

void TestDailyReport::shouldPrintTheSameWhenTheServerRefusesASecondConnection()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, form);
    QFETCH(QString, report);
    // given a store's account that may hold a single connection: the items cannot be read
    // beside the report
    const QString n = m_db.name();
    // Creates an account the server allows one connection at a time. It is dropped first, so a
    // leftover from an interrupted run cannot make CREATE USER fail. Only the grant has a %1 for
    // the database name.
    for (const QString& sql : {u"DROP USER IF EXISTS 'umaconexao'@'127.0.0.1'"_s,
                               u"CREATE USER 'umaconexao'@'127.0.0.1' IDENTIFIED BY 'x1' WITH MAX_USER_CONNECTIONS 1"_s,
                               u"GRANT ALL ON `%1`.* TO 'umaconexao'@'127.0.0.1'"_s})
        QCOMPARE(m_db.exec(sql.arg(n)), QString());
    // Drops the account however the test ends.
    const auto dropUser = qScopeGuard([&] { m_db.exec(u"DROP USER IF EXISTS 'umaconexao'@'127.0.0.1'"_s); });
    // Every optional section is on, so the report reads items and the other sections' rows.
    const QByteArray on = "RELATORIOPRODUTOSVENDIDOS=S\nRELATORIOPRODUTOGRUPO=S\nRELATORIOVENDASVENDEDOR=S\n"
                          "ENTRADAPRODUTOS=S\nRELATORIORECEBERENTRADADIA=S\nRELATORIORECEBERNODIA=S\n";
    AdminSettings settings = settingsOn(m_db, "[GERAL]\n" + on + "TEMPCAIXA=" + m_dir.path().toUtf8() +
                                                  "\n[LOCAL]\nFILTRORELATORIOFISCAL=" + form + "\n");
    // Only the [LOCAL] connection uses the one-connection account.
    settings.local.USUARIO = u"umaconexao"_s;
    settings.local.SENHA = u"x1"_s;
    auto dm = startDataModule(settings, m_clock, m_messages);
    // Checks that the data module could open with the account before any report is made.
    QVERIFY(dm);

    // when the report is made
    ReportPrinter printer;
    printer.setMessageSink(&m_messages);
    DailyResultsReport daily(*dm, printer);
    // The shift row runs detailedShift; the other rows run detailedGeneral.
    const DailyReportResult result = report == u"turno-detalhado"_s ? daily.detailedShift(kDay, u"TARDE"_s)
                                                                    : daily.detailedGeneral(kDay, u"TARDE"_s);

    // then it reads them on its own connection, and the page is the one worked out by hand
    QVERIFY(result.printed);
    QCOMPARE(m_messages.texts(), QStringList());
    const QByteArray actual = readFile(result.textFile);
    const QByteArray expected = readFile(QStringLiteral(CAIXA_SOURCE_DIR "/tests/data/reports/") + file + u".txt"_s);
    compareLines(actual, expected);
    QCOMPARE(actual, expected);
}

// Each expected entry is the 1-based line number on page one followed by the section title found
// there.
void TestDailyReport::shouldStartEachSectionWhereTheLastEnded_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QStringList>("titles"); // "line title", as found in the report
    // Form "N" of the fixture: the sections start at line 57.
    QTest::newRow("sellers alone") << QByteArray("RELATORIOVENDASVENDEDOR=S\n")
                                   << QStringList{u"58 Relatorio Totalizador de Vendas Por Vendedor"_s};
    // RELATORIOPRODUTOGRUPO=S alone adds no section: with RELATORIOPRODUTOSVENDIDOS left N, only
    // the products-entry section shows, at the line where sections start.
    QTest::newRow("groups need products") << QByteArray("RELATORIOPRODUTOGRUPO=S\nENTRADAPRODUTOS=S\n")
                                          << QStringList{u"58 Relatorio Geral de Entrada Produtos"_s};
    QTest::newRow("entries after sellers") << QByteArray("RELATORIOVENDASVENDEDOR=S\nENTRADAPRODUTOS=S\n")
                                           << QStringList{u"58 Relatorio Totalizador de Vendas Por Vendedor"_s,
                                                          u"66 Relatorio Geral de Entrada Produtos"_s};
    // The two crediario sections follow each other, at 58 and 69, even with no rows printed before
    // them.
    QTest::newRow("received crediario without rows before it")
        << QByteArray("RELATORIORECEBERENTRADADIA=S\nRELATORIORECEBERNODIA=S\n")
        << QStringList{u"58 Relatorio de Entrada de Crediario no Dia/Truno"_s,
                       u"69 Relatorio de Recebimento de Crediario no Dia/Truno"_s};
}

// No message sink is set on this printer; the test reads only the page's lines.
void TestDailyReport::shouldStartEachSectionWhereTheLastEnded()
{
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, titles);
    auto dm = makeDm(settings, "FILTRORELATORIOFISCAL=N\n");
    ReportPrinter printer;
    DailyResultsReport daily(*dm, printer);
    const DailyReportResult result = daily.detailedGeneral(kDay, u"TARDE"_s);
    QStringList found;
    // pageLines(1) is the first page. Lines starting with "Relatorio" or "Totais" are taken as
    // section titles, numbered from 1.
    const QStringList lines = result.report.pageLines(1);
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(u"Relatorio"_s) || lines[i].startsWith(u"Totais"_s))
            found << QString::number(i + 1) + u' ' + lines[i];
    QCOMPARE(found, titles);
}

// With an unknown form, nothing is printed and no text file is written. A stale row put into
// caixalojatmp first must be gone afterwards, so the report empties its work table even when it
// prints nothing.
void TestDailyReport::shouldPrintNothingForAnUnknownForm()
{
    auto dm = makeDm({}, "FILTRORELATORIOFISCAL=X\n");
    dm->MyConnection1().exec(u"t"_s, u"insert into caixalojatmp (codigonota) values ('old')"_s);
    ReportPrinter printer;
    DailyResultsReport report(*dm, printer);
    const DailyReportResult result = report.detailedGeneral(kDay, u"TARDE"_s);
    QVERIFY(!result.printed);
    QVERIFY(!QFile::exists(DailyResultsReport::textPath(m_dir.path())));
    QCOMPARE(dm->MyConnection1().scalar(u"t"_s, u"select count(*) from caixalojatmp"_s).toInt(), 0);
}

// An empty shift name stops the report with one message, before any file is written.
void TestDailyReport::shouldAskForAShift()
{
    auto dm = makeDm({});
    ReportPrinter printer;
    DailyResultsReport report(*dm, printer);
    QVERIFY(!report.detailedGeneral(kDay, QString()).printed);
    // The text is compared exactly, so any change to the message's wording must be made here too.
    QCOMPARE(m_messages.texts(), QStringList{u"Turmo Não foi Selecionado, Por Favor Selecione !!!"_s});
    QVERIFY(!QFile::exists(DailyResultsReport::textPath(m_dir.path())));
}

// NOITE runs from 22:00 on kDay to 06:00 the next day, with controle 3. Rows at 21:59:59,
// 22:00:00, 05:59 the next day and 06:01 the next day carry credits 1, 2, 4 and 8. Only the
// 22:00:00 and 05:59 rows may be read, so the start is inclusive and 06:01 falls outside.
void TestDailyReport::shouldTakeANightShiftIntoTheNextDay()
{
    auto dm = makeDm({});
    ReportPrinter printer;
    DailyResultsReport report(*dm, printer);
    const ShiftWindow w = report.shiftWindow(kDay, u"NOITE"_s);
    QCOMPARE(w.controle, 3);
    QCOMPARE(w.start, u"2026-03-05 22:00"_s);
    QCOMPARE(w.end, u"2026-03-06 06:00"_s);

    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.caixa (Controle, Data, Hora, especie, es, Tipo, Credito, NFCancelada) VALUES "
                       "(101, '2026-03-05', '21:59:59', 'DINHEIRO', 'E', 'CREDITO', 1, 'N'), "
                       "(102, '2026-03-05', '22:00:00', 'DINHEIRO', 'E', 'CREDITO', 2, 'N'), "
                       "(103, '2026-03-06', '05:59:00', 'DINHEIRO', 'E', 'CREDITO', 4, 'N'), "
                       "(104, '2026-03-06', '06:01:00', 'DINHEIRO', 'E', 'CREDITO', 8, 'N')"_s.arg(m_db.name())),
             QString());
    // The rows are read before the cleanup, and the cleanup runs before the comparison, so a
    // failed comparison does not leave the four rows in caixa.
    const QList<CashRow> rows = report.readCash(u"t"_s, DailyResultsReport::SqlCashN, w.binds());
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.caixa WHERE Controle > 100"_s.arg(m_db.name())), QString());
    QList<int> taken;
    for (const CashRow& r : rows)
        taken << r.controle;
    QCOMPARE(taken, (QList<int>{102, 103}));
}

// A numeronfce row of kDay with a NULL protocolo stands as a pending fiscal document. init deletes
// it before the next test.
void TestDailyReport::shouldWarnOfPendingFiscalDocumentsAndStillPrint()
{
    QCOMPARE(
        m_db.exec(u"INSERT INTO `%1`.numeronfce (data, hora, codigonota, serie, num_nfce, chave, valor, protocolo) "
                  "VALUES ('2026-03-05', '13:15:00', '1001', 1, 501, 'CHAVE', 50, NULL)"_s.arg(m_db.name())),
        QString());
    const QString path = DailyResultsReport::textPath(m_dir.path());
    {
        // Fills the text file with 100000 bytes beforehand, so the check at the end sees that the
        // new page replaced the old content at the start of the file.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
    }
    auto dm = makeDm({});
    ReportPrinter printer;
    DailyResultsReport report(*dm, printer);
    // The warning does not stop the report: it is still printed.
    QVERIFY(report.detailedGeneral(kDay, u"TARDE"_s).printed);
    QCOMPARE(m_messages.texts(),
             QStringList{u"Existe alguma Pendência nas Notas ou Cupons Fiscais.\n"
                         "Verifique no Modulo Fiscal / Pendências, depois retorne para este Modulo.\n"
                         "Se for Necessário, Ligue para Quilate Sistemas !!!"_s});
    // The title of the first message is checked exactly as well.
    QCOMPARE(m_messages.messages.first().title, u"Quilate Sistemas, Atenção !!!"_s);
    QVERIFY(readFile(path).startsWith("LOJA TESTE - Caixa Diario"));
}

// Each row gives a TEMPCAIXA value and the path it must resolve to. "C:\temp" and an empty value
// both become the system temp folder. A folder below "C:\temp", a relative folder and a folder on
// another drive letter all land below it, while an absolute Unix path is used as it stands.
void TestDailyReport::shouldResolveOneTextPath_data()
{
    QTest::addColumn<QString>("tempcaixa");
    QTest::addColumn<QString>("expected");
    const QString base = QDir::tempPath();
    QTest::newRow("default is the base") << u"C:\\temp"_s << base + u"/relatoriocaixa.txt"_s;
    QTest::newRow("empty is the base") << QString() << base + u"/relatoriocaixa.txt"_s;
    QTest::newRow("below the default") << u"C:\\temp\\caixa"_s << base + u"/caixa/relatoriocaixa.txt"_s;
    QTest::newRow("relative") << u"relatorios"_s << base + u"/relatorios/relatoriocaixa.txt"_s;
    QTest::newRow("absolute") << u"/srv/caixa/"_s << u"/srv/caixa/relatoriocaixa.txt"_s;
    QTest::newRow("other drive") << u"D:\\caixa"_s << base + u"/caixa/relatoriocaixa.txt"_s;
}

void TestDailyReport::shouldResolveOneTextPath()
{
    QFETCH(QString, tempcaixa);
    QFETCH(QString, expected);
    // Both sides are compared cleaned, so the expected path is free of doubled or trailing
    // separators.
    QCOMPARE(DailyResultsReport::textPath(tempcaixa), QDir::cleanPath(expected));
}

// CAIXATURNO=N leaves the two shift buttons, BitBtn4 and BitBtn5, disabled. A click on BitBtn1
// with a date and the TARDE shift chosen must preview once, with exactly the text of the file
// written, call onPrinted with kDay and accept the dialog.
void TestDailyReport::shouldPrintFromTheWindow()
{
    auto dm = makeDm("CAIXATURNO=N\n");
    std::optional<PrintedReport> printed;
    TRptFechamentoPeriodoCaixa01 w(*dm, printed);
    RecordingOutput output;
    // Routes the window's preview to the recording output, so no preview window is shown.
    w.printer().setOutput(&output);
    QList<QDate> revealed;
    w.setOnPrinted([&](const QDate& d, bool) { revealed << d; });
    QVERIFY(!w.findChild<QPushButton*>(u"BitBtn4"_s)->isEnabled());
    QVERIFY(!w.findChild<QPushButton*>(u"BitBtn5"_s)->isEnabled());
    auto* turno = w.findChild<QComboBox*>(u"LookupEdit1"_s);
    QCOMPARE(turno->currentText(), QString());
    // A positive index shows that TARDE is in the list and is not its first entry, so the combo
    // opens with no shift chosen.
    QVERIFY(turno->findText(u"TARDE"_s) > 0);

    w.findChild<QDateEdit*>(u"DTI"_s)->setDate(kDay);
    turno->setCurrentText(u"TARDE"_s);
    w.findChild<QPushButton*>(u"BitBtn1"_s)->click();

    QCOMPARE(output.previews.size(), 1);
    // The previewed text and the file on disk must be the same bytes.
    QCOMPARE(output.previews.first().toUtf8(), readFile(DailyResultsReport::textPath(m_dir.path())));
    QCOMPARE(revealed, QList<QDate>{kDay});
    QCOMPARE(w.result(), int(QDialog::Accepted));

    // When CAIXA_DOCS_DIR is set, screenshots of the window and of a preview of the printed report
    // are also saved into that folder; without it this part is skipped.
    const QString docs = qEnvironmentVariable("CAIXA_DOCS_DIR");
    if (!docs.isEmpty()) {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.grab().save(QDir(docs).filePath(u"resultados-do-caixa.png"_s));
        TFrmPreview preview(w.printer().report(), 100);
        preview.resize(760, 900);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        preview.grab().save(QDir(docs).filePath(u"relatorio-do-caixa.png"_s));
    }
}

// The shift buttons with forms N and F, and the detailed button with an unknown form. The expected
// reasons come from DailyResultsReport's own message functions, so they follow any change to that
// wording.
void TestDailyReport::shouldSayInTheWindowWhyAReportPrintsNothing_data()
{
    QTest::addColumn<QByteArray>("filtro");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("reason");
    QTest::newRow("detailed shift, form N")
        << QByteArray("N") << u"BitBtn4"_s << DailyResultsReport::shiftFormMessage(u"N"_s);
    QTest::newRow("summarized shift, form F")
        << QByteArray("F") << u"BitBtn5"_s << DailyResultsReport::shiftFormMessage(u"F"_s);
    QTest::newRow("detailed, unknown form")
        << QByteArray("X") << u"BitBtn1"_s << DailyResultsReport::unknownFormMessage(u"X"_s);
}

// CAIXATURNO=S enables the shift buttons, so each click reaches the report. The test expects
// nothing printed, exactly the one reason as a message and no text file.
void TestDailyReport::shouldSayInTheWindowWhyAReportPrintsNothing()
{
    QFETCH(QByteArray, filtro);
    QFETCH(QString, button);
    QFETCH(QString, reason);
    auto dm = makeDm("CAIXATURNO=S\n", "FILTRORELATORIOFISCAL=" + filtro + "\n");
    std::optional<PrintedReport> printed;
    TRptFechamentoPeriodoCaixa01 w(*dm, printed);
    w.findChild<QDateEdit*>(u"DTI"_s)->setDate(kDay);
    w.findChild<QComboBox*>(u"LookupEdit1"_s)->setCurrentText(u"TARDE"_s);

    w.findChild<QPushButton*>(button)->click();

    QVERIFY(!printed);
    QCOMPARE(m_messages.texts(), QStringList{reason});
    QVERIFY(!QFile::exists(DailyResultsReport::textPath(m_dir.path())));
}

// Writes the same connection to [LOCAL], [LOJA] and [EMAIL] and points TEMPCAIXA at m_dir. The
// file is closed at the end of its block, before the path is returned for the tool to read. An
// empty path is returned when the file cannot be opened.
QString TestDailyReport::writeToolIni(const QByteArray& filtro)
{
    const ConnectionSettings c = m_db.settings();
    const QByteArray connection = "SERVIDOR=" + c.SERVIDOR.toUtf8() + "\nPORTA=" + QByteArray::number(c.PORTA) +
                                  "\nBANCO=" + c.BANCO.toUtf8() + "\nUSUARIO=" + c.USUARIO.toUtf8() +
                                  "\nSENHA=" + c.SENHA.toUtf8() + "\n";
    const QString ini = m_dir.filePath(u"Admin.ini"_s);
    {
        QFile f(ini);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write("[LOCAL]\n" + connection + "FILTRORELATORIOFISCAL=" + filtro + "\n[LOJA]\n" + connection + "[EMAIL]\n" +
                connection +
                "[GERAL]\nRELATORIOPRODUTOSVENDIDOS=N\nRELATORIOVENDASVENDEDOR=N\nENTRADAPRODUTOS=N\n"
                "RELATORIORECEBERENTRADADIA=N\nRELATORIORECEBERNODIA=N\nTEMPCAIXA=" +
                m_dir.path().toUtf8() + "\n");
    }
    return ini;
}

// The tool run on kDay and TARDE writes the page to --saida and reports the path on standard
// output; the page must match the window's N page line for line.
void TestDailyReport::shouldWriteTheSameTextFromTheCommandLine()
{
    const QString ini = writeToolIni();
    const QString out = m_dir.filePath(u"copia.txt"_s);
    QProcess tool;
    tool.start(QCoreApplication::applicationDirPath() + u"/../bin/caixa-relatorio"_s,
               {u"diario"_s, u"--data"_s, u"2026-03-05"_s, u"--turno"_s, u"TARDE"_s, u"--ini"_s, ini, u"--saida"_s, out,
                u"--usuario"_s, u"GERENTE"_s});
    // Each run may take up to sixty seconds before the test gives up on it.
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()).trimmed(), u"Relatório gravado em "_s + out);
    // the same text as the window's, but for the printing time of the second line
    QList<QByteArray> got = readFile(out).split('\n');
    QList<QByteArray> expected =
        readFile(QStringLiteral(CAIXA_SOURCE_DIR "/tests/data/reports/diario_N.txt")).split('\n');
    QCOMPARE(got.size(), expected.size());
    // Lines are split on '\n' from CRLF text, so each keeps its trailing '\r'. The second line is
    // the only one allowed to differ, since it carries the printing time; it must start with
    // "Data:" and end with kDay as the movement day.
    QVERIFY(got[1].startsWith("Data:") && got[1].endsWith("-Movimento:05/03/2026\r"));
    got.removeAt(1);
    expected.removeAt(1);
    QCOMPARE(got, expected);

    // the summarized report needs no answer from the command line
    tool.start(QCoreApplication::applicationDirPath() + u"/../bin/caixa-relatorio"_s,
               {u"diario"_s, u"--data"_s, u"2026-03-05"_s, u"--turno"_s, u"TARDE"_s, u"--ini"_s, ini, u"--saida"_s, out,
                u"--usuario"_s, u"GERENTE"_s, u"--tipo"_s, u"resumido"_s});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    // The summarized run overwrote the same output file.
    got = readFile(out).split('\n');
    expected = readFile(QStringLiteral(CAIXA_SOURCE_DIR "/tests/data/reports/resumido.txt")).split('\n');
    got.removeAt(1);
    expected.removeAt(1);
    QCOMPARE(got, expected);

    // A date given as day/month/year rather than in ISO format ends the tool with exit code 2 and
    // the error on standard error; a report that cannot be made ends with 1 instead.
    tool.start(QCoreApplication::applicationDirPath() + u"/../bin/caixa-relatorio"_s,
               {u"diario"_s, u"--data"_s, u"05/03/2026"_s, u"--turno"_s, u"TARDE"_s, u"--ini"_s, ini});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 2);
    QVERIFY(QString::fromUtf8(tool.readAllStandardError()).contains(u"Data inválida"_s));

    // --saida may name the report's own text file
    const QString own = DailyResultsReport::textPath(m_dir.path());
    tool.start(QCoreApplication::applicationDirPath() + u"/../bin/caixa-relatorio"_s,
               {u"diario"_s, u"--data"_s, u"2026-03-05"_s, u"--turno"_s, u"TARDE"_s, u"--ini"_s, ini, u"--saida"_s, own,
                u"--usuario"_s, u"GERENTE"_s});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    // Only the number of lines is compared, against the N page.
    QCOMPARE(readFile(own).split('\n').size(),
             readFile(QStringLiteral(CAIXA_SOURCE_DIR "/tests/data/reports/diario_N.txt")).split('\n').size());
}

void TestDailyReport::shouldWriteEachRunsOwnReportWhenRunTogether()
{
    // given four reports of different days run at once, through the one text file, three times
    const QString ini = writeToolIni();
    // Four different days, so each output can be told apart by the movement day on its second
    // line.
    const QStringList days = {u"2026-03-02"_s, u"2026-03-03"_s, u"2026-03-04"_s, u"2026-03-05"_s};
    // Three rounds of four processes started together, all writing through the same report text
    // file in m_dir.
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<QProcess>> runs;
        for (const QString& day : days) {
            auto& run = runs.emplace_back(std::make_unique<QProcess>());
            // Each process writes its copy to a file named after its day.
            run->start(tool(), {u"diario"_s, u"--data"_s, day, u"--turno"_s, u"TARDE"_s, u"--ini"_s, ini, u"--saida"_s,
                                m_dir.filePath(day + u".txt"_s), u"--usuario"_s, u"GERENTE"_s});
        }
        // then each --saida holds the report of its own day
        for (qsizetype i = 0; i < days.size(); ++i) {
            // Processes are waited on in start order, and each copy is checked as soon as its
            // process has ended.
            QVERIFY(runs[i]->waitForFinished(60000));
            QCOMPARE(runs[i]->exitCode(), 0);
            const QList<QByteArray> lines = readFile(m_dir.filePath(days[i] + u".txt"_s)).split('\n');
            QVERIFY(lines.size() > 2);
            const QDate day = QDate::fromString(days[i], Qt::ISODate);
            // On failure, the second line found is shown.
            QVERIFY2(lines[1].endsWith("-Movimento:" + day.toString(u"dd/MM/yyyy"_s).toLatin1() + "\r"),
                     lines[1].constData());
        }
    }
}

// One row per report kind, with the form each kind is made in.
void TestDailyReport::shouldNeverPrintAReportHalfReadAfterALoss_data()
{
    QTest::addColumn<QByteArray>("form");
    QTest::addColumn<QString>("kind");
    QTest::newRow("detailed N") << QByteArray("N") << u"detalhado"_s;
    QTest::newRow("detailed A") << QByteArray("A") << u"detalhado"_s;
    QTest::newRow("summarized") << QByteArray("N") << u"resumido"_s;
    QTest::newRow("shift detailed") << QByteArray("A") << u"turno-detalhado"_s;
}

// First makes the report without a fault and counts its statements. The hook receives each
// statement's number, so the last value seen is the total. Then, for each n, the server connection
// is killed just before the n-th statement. The report must either come out identical to the clean
// text or throw a DbError with a message, never a page read in part.
void TestDailyReport::shouldNeverPrintAReportHalfReadAfterALoss()
{
    QFETCH(QByteArray, form);
    QFETCH(QString, kind);
    const auto make = [&](DailyResultsReport& report) {
        return kind == u"resumido"_s          ? report.summarizedGeneral(kDay, u"TARDE"_s)
               : kind == u"turno-detalhado"_s ? report.detailedShift(kDay, u"TARDE"_s)
                                              : report.detailedGeneral(kDay, u"TARDE"_s);
    };
    // given the report made without a fault, and the statements it runs
    QByteArray clean;
    int statements = 0;
    {
        auto dm = makeDm({}, "FILTRORELATORIOFISCAL=" + form + "\n");
        ReportPrinter printer;
        printer.setMessageSink(&m_messages);
        DailyResultsReport report(*dm, printer);
        dm->MyConnection1().setBeforeStatementHook([&](int n) { statements = n; });
        const DailyReportResult r = make(report);
        QVERIFY(r.printed);
        clean = r.text;
    }
    // A run of more than five statements shows the hook was called and the loop below has real
    // work to do.
    QVERIFY(statements > 5);
    // when the connection is dropped before each statement in turn
    int retried = 0;
    for (int n = 1; n <= statements; ++n) {
        auto dm = makeDm({}, "FILTRORELATORIOFISCAL=" + form + "\n");
        DbConnection& db = dm->MyConnection1();
        ReportPrinter printer;
        printer.setMessageSink(&m_messages);
        DailyResultsReport report(*dm, printer);
        // The KILL goes through the test's own connection, on the report connection's server-side
        // id, when the report reaches statement n.
        db.setBeforeStatementHook([&](int at) {
            if (at == n)
                QCOMPARE(m_db.exec(u"KILL %1"_s.arg(db.serverConnectionId())), QString());
        });
        // then the report comes out whole, as without the fault, or fails with a message
        try {
            const DailyReportResult r = make(report);
            QVERIFY2(r.printed, qPrintable(QString::number(n)));
            // The fixed clock makes a recovered run's text byte-equal to the clean one, printing
            // time included.
            QVERIFY2(r.text == clean, qPrintable(u"queda antes da instrução %1"_s.arg(n)));
            ++retried;
        } catch (const DbError& e) {
            QVERIFY2(!e.message().isEmpty(), qPrintable(QString::number(n)));
        }
        // Empties the sink after each round, so messages from one loss do not carry into the next.
        m_messages.messages.clear();
    }
    // At least one loss must have been recovered into a whole page, not only turned into errors.
    QVERIFY(retried > 0);
}

void TestDailyReport::shouldPayEachItemByItsNotesFirstCashRowOfAnyDay()
{
    // given an item of the day whose note was first paid by cheque the day before, then in cash,
    // and an item whose note's only cash row has no date
    const QString db = m_db.name();
    // Note 9100 has a cheque row on the day before kDay (Controle 9101) and a cash row on kDay
    // (9102). Note 9200 has only a debit-card row, with no date or time.
    QCOMPARE(
        m_db.exec(u"INSERT INTO `%1`.caixa (Controle, Data, Hora, CodigoNota, especie, es, Tipo, Credito, Debito, "
                  "valor, troco, NFCancelada, Descricao) VALUES "
                  "(9101, '2026-03-04', '10:00:00', '9100', 'CHEQUE', 'E', 'CREDITO', 10, 0, 10, 0, 'N', 'VENDA'), "
                  "(9102, '2026-03-05', '14:00:00', '9100', 'DINHEIRO', 'E', 'CREDITO', 10, 0, 10, 0, 'N', 'VENDA'), "
                  "(9103, NULL, NULL, '9200', 'CARTAO DEBITO', 'E', 'CREDITO', 20, 0, 20, 0, 'N', 'VENDA')"_s.arg(db)),
        QString());
    // One item for each note on kDay, both of the same product.
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.itenssaida (Contador, Codigonota, Data, hora, Codigoproduto, Produto, Qt, "
                       "Preco, NFCancelada) VALUES (9100, 9100, '2026-03-05', '14:00', 201, 'MEIA', 1, 10, 'N'), "
                       "(9200, 9200, '2026-03-05', '14:10', 201, 'MEIA', 1, 20, 'N')"_s.arg(db)),
             QString());
    // (setting "M" keeps the items in the work table for the summarized shift report)
    auto dm = makeDm("RELATORIOPRODUTOSVENDIDOS=S\nRELATORIOPRODUTOGRUPO=M\n", "FILTRORELATORIOFISCAL=N\n");
    ReportPrinter printer;
    printer.setMessageSink(&m_messages);

    // when the detailed report is made
    QVERIFY(DailyResultsReport(*dm, printer).detailedGeneral(kDay, u"TARDE"_s).printed);

    // then each item takes the kind of its note's first cash row, whatever its day
    const QString cheque = dm->MyConnection1()
                               .scalar(u"t"_s, u"select especie from itenssaidatempgrupo where codigonota = '9100'"_s)
                               .toString();
    const QString debit = dm->MyConnection1()
                              .scalar(u"t"_s, u"select especie from itenssaidatempgrupo where codigonota = '9200'"_s)
                              .toString();
    // Cleans up the rows before comparing, so a failed comparison leaves caixa and itenssaida as
    // the fixture made them.
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.caixa WHERE Controle IN (9101, 9102, 9103)"_s.arg(db)), QString());
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.itenssaida WHERE Contador IN (9100, 9200)"_s.arg(db)), QString());
    // The earlier cheque row gives CH, not the kDay cash row, and the undated debit-card row gives
    // CD.
    QCOMPARE(cheque, u"CH"_s);
    QCOMPARE(debit, u"CD"_s);
}

void TestDailyReport::shouldSumGroupsAndSellersAsTheWorkTableStatementsDo()
{
    // given items with awkward amounts, kilo sales, groups named differently by their items,
    // sellers without a code and days outside the shift, in the work table as a report keeps them
    using Item = DailyResultsReport::SoldItem;
    // A fixed seed gives the same 2500 items on every run, so a failure can be repeated.
    std::mt19937 random(20261213);
    // Returns a number from 0 to n-1.
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const QStringList names = {u"CALÇADOS"_s, u""_s, u"ACESSÓRIOS"_s, u"SEM GRUPO"_s, u"INFANTIL"_s};
    const QList<QDate> days = {QDate(2026, 3, 4), QDate(2026, 3, 5), QDate(2026, 3, 6), QDate()};
    QList<Item> items;
    for (int i = 0; i < 2500; ++i) {
        Item it;
        // One item in four sells a fraction: pick(2999) returning 499 gives 0.5. The others sell 1
        // to 5 whole units.
        it.qt = pick(4) == 0 ? (1 + pick(2999)) / 1000.0 : 1 + pick(5);
        it.preco = (1 + pick(99999)) / 100.0;
        it.cheio = (1 + pick(99999)) / 100.0;
        it.kg = pick(5) == 0;
        // A kilo item stores cheio as its work price and preco as its total. Any other item stores
        // preco as its price and qt times preco as its total.
        it.workPrice = it.kg ? it.cheio : it.preco;
        it.total = it.kg ? it.preco : it.qt * it.preco;
        const int group = pick(7);
        // Code 0 becomes 99999, always named "SEM GRUPO". Codes 1 to 6 take random names from the
        // list, which includes an empty name and "SEM GRUPO" itself, so one code appears under
        // several names.
        it.grupoCode = group == 0 ? 99999 : group;
        it.grupo = group == 0 ? u"SEM GRUPO"_s : names.at(pick(int(names.size())));
        // A code is null for one seller in six and a name for one in three; a quarter of the dates
        // are null, and the rest fall on kDay, the day before or the day after.
        it.funcionario = pick(6) == 0 ? QVariant() : QVariant(double(1 + pick(8)));
        it.nome = pick(3) == 0 ? QVariant() : QVariant(u"VENDEDOR %1"_s.arg(pick(20)));
        const QDate day = days.at(pick(int(days.size())));
        it.data = day.isValid() ? QVariant(day) : QVariant();
        it.note = QString::number(1000 + i);
        items.append(it);
    }
    auto dm = makeDm({});
    DbConnection& db = dm->MyConnection1();
    QList<QVariantList> values;
    for (const Item& it : std::as_const(items))
        values.append({it.note, it.data, 1, it.produto, it.code, it.grupo, it.grupoCode, it.funcionario, it.workPrice,
                       it.qt, it.total, it.nome});
    // Empties the item work table and inserts all rows in one transaction, so the server's
    // statements see exactly these items.
    db.transaction(u"t"_s, [&] {
        db.query(u"t"_s, u"delete from itenssaidatempgrupo"_s);
        db.insertRows(u"t"_s, dailysql::kSqlInsertItem, values);
    });

    // when the report sums them itself
    const QList<DailyResultsReport::GroupTotal> groups = DailyResultsReport::groupsOf(items);
    const QDate from(2026, 3, 5), to(2026, 3, 5);
    const QList<DailyResultsReport::SellerTotal> sellersN = DailyResultsReport::sellersOf(items, from, to);
    const QList<DailyResultsReport::SellerTotal> sellersA = DailyResultsReport::sellersOf(items, {}, {});

    // then it gives the lines the work table's statements give, in their order, to the last bit
    QSqlQuery g = db.query(u"t"_s, dailysql::kSqlGroups);
    qsizetype i = 0;
    for (; g.next(); ++i) {
        QVERIFY(i < groups.size());
        const QString at = u"grupo %1"_s.arg(g.value(u"codigogrupo"_s).toDouble());
        QVERIFY2(groups.at(i).codigo == g.value(u"codigogrupo"_s).toDouble(), qPrintable(at));
        QVERIFY2(groups.at(i).grupo == g.value(u"grupo"_s).toString(), qPrintable(at));
        QVERIFY2(groups.at(i).qt == g.value(u"totalQ"_s).toDouble(), qPrintable(at));
        QVERIFY2(groups.at(i).total == g.value(u"totalgrupo"_s).toDouble(), qPrintable(at));
    }
    QCOMPARE(i, groups.size());
    // All seven group codes occur in 2500 random items: 1 to 6 and 99999.
    QVERIFY(groups.size() == 7);
    // A seller matches only if a null code on one side is null on the other, and code, name and
    // total are equal. The list must be non-empty and the same length as the query's rows.
    const auto sameSellers = [&](QSqlQuery q, const QList<DailyResultsReport::SellerTotal>& sellers) {
        qsizetype n = 0;
        for (; q.next(); ++n) {
            if (n >= sellers.size())
                return false;
            const DailyResultsReport::SellerTotal& s = sellers.at(n);
            if (s.codigo.isNull() != q.value(u"codigofuncionario"_s).isNull() ||
                s.codigo.toDouble() != q.value(u"codigofuncionario"_s).toDouble() ||
                s.nome.toString() != q.value(u"nomefuncionario"_s).toString() ||
                s.total != q.value(u"total"_s).toDouble())
                return false;
        }
        return n == sellers.size() && n > 0;
    };
    QVERIFY(sameSellers(db.query(u"t"_s, dailysql::kSqlSellersA), sellersA));
    // Form N's statement takes kDay as both bounds.
    QVERIFY(sameSellers(db.query(u"t"_s, dailysql::kSqlSellersN, {{u":Datai"_s, from}, {u":Dataf"_s, to}}), sellersN));
}

void TestDailyReport::shouldWorkOutTheWorkTablesDigestAsTheServerDoes()
{
    // given work rows with awkward texts and numbers of every size, stored in the work table
    std::mt19937 random(20261213);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // Numbers of every size: negatives, 0.1 + 0.2, values near 1e15, the smallest denormal and
    // 1e308.
    const QList<double> numbers = {0,      1,      -5.25, 0.1 + 0.2, 99999,   1e14,   1e15,   123456789012345.0,
                                   1.5e-5, 1e-15,  1e-16, -1e-16,    2.0 / 3, 1e21,   1e-300, 1234567890123456.0,
                                   0.0001, 123.45, -1e15, 3e19 / 9,  0.00012, 5e-324, 1e308,  12345678901234.5};
    // Texts with an apostrophe, a backslash, accents, an emoji, a control character, double quotes
    // and a ten-character cut.
    const QStringList texts = {u"VENDA"_s, u""_s,         u"D'ÁGUA"_s,    u"C:\\TEMP"_s,
                               u"PÃO 😀"_s, u"a\u001Ab"_s, u"\"aspas\""_s, u"MUITO LONGO PARA DEZ"_s.left(10)};
    QList<QVariantList> rows;
    for (int r = 0; r < 400; ++r) {
        QVariantList row;
        // Each row has 25 columns whose types depend on their index. Column 4 is a date, or an
        // invalid date when none. Column 21 is an integer or null. The listed columns are numbers,
        // and columns 8, 11, 13 and 17 are one letter from "SEN". The rest are texts, or an empty
        // string when none. One value in eight is the 'none' value.
        for (int c = 0; c < 25; ++c) {
            const bool none = pick(8) == 0;
            if (c == 4) // Data
                row << (none ? QVariant(QDate()) : QVariant(QDate(2026, 1, 1).addDays(pick(900))));
            else if (c == 21) // nfce
                row << (none ? QVariant() : QVariant(pick(100000)));
            else if (c == 1 || c == 2 || c == 6 || c == 7 || c == 15 || (c >= 18 && c <= 20) || c == 23)
                row << (none ? QVariant() : QVariant(numbers.at(pick(int(numbers.size())))));
            else if (c == 8 || c == 11 || c == 13 || c == 17) // one letter
                row << (none ? QVariant(QString()) : QVariant(u"SEN"_s.mid(pick(3), 1)));
            else
                row << (none ? QVariant(QString()) : QVariant(texts.at(pick(int(texts.size())))));
        }
        rows.append(row);
    }
    auto dm = makeDm({});
    DbConnection& db = dm->MyConnection1();
    // Replaces the work table's content with exactly these 400 rows.
    db.transaction(u"t"_s, [&] {
        db.query(u"t"_s, u"delete from caixalojatmp"_s);
        db.insertRows(u"t"_s, dailysql::kSqlInsertWork, rows);
    });

    // when the report works out the table's digest from the values
    const std::optional<dailysql::Digest> worked = dailysql::digestOfValues(rows);

    // then it is the server's own, so that a copy holding them stands
    QVERIFY(worked.has_value());
    // digestOfValues counts all 400 rows.
    QCOMPARE(worked->rows, 400);
    const dailysql::Digest server = dailysql::digestOfTable(db, dailysql::kSqlWorkDigest);
    QCOMPARE(worked->sum, server.sum);
    // serverDouble writes into a 48-byte buffer and returns the length used. Each number's text
    // must equal the server's own cast of that double to char.
    for (const double d : numbers) {
        char text[48];
        QCOMPARE(QString::fromLatin1(text, dailysql::serverDouble(d, text)),
                 db.scalar(u"t"_s, u"select cast(cast(? as double) as char)"_s, {{QString(), d}}).toString());
    }
}

// The work table's rules are checked for forms N and A.
void TestDailyReport::shouldFillTheWorkTableAsItsRulesSay_data()
{
    QTest::addColumn<QByteArray>("form");
    QTest::newRow("N") << QByteArray("N");
    QTest::newRow("A") << QByteArray("A");
}

void TestDailyReport::shouldFillTheWorkTableAsItsRulesSay()
{
    QFETCH(QByteArray, form);
    // given the day's detailed report, whose rows hold a withdrawal, a change fund and PIX in two spellings
    auto dm = makeDm({}, "FILTRORELATORIOFISCAL=" + form + "\n");
    ReportPrinter printer;
    printer.setMessageSink(&m_messages);
    DailyResultsReport report(*dm, printer);
    // The report must print before its work table is read back, ordered by Controle.
    QVERIFY(report.detailedGeneral(kDay, u"TARDE"_s).printed);

    // when its work table is read back
    QSqlQuery q = dm->MyConnection1().query(
        u"t"_s,
        u"select codigonota, especie, Credito, Debito, valor, valorsaida, valorpgsaida, troco from caixalojatmp "
        "order by Controle"_s);

    // then it holds the rules' rows of the report's cash rows, in their order, kinds and amounts
    const bool a = form == "A";
    // Form A reads the whole of kDay, bound by the same date twice. Form N reads the TARDE shift
    // window, so the expected rows come from the same cash rows the report used.
    const QList<CashRow> rows =
        a ? report.readCash(u"t"_s, DailyResultsReport::SqlCashA, {{u":Datai"_s, kDay}, {u":Dataf"_s, kDay}})
          : report.readCash(u"t"_s, DailyResultsReport::SqlCashN, report.shiftWindow(kDay, u"TARDE"_s).binds());
    QList<WorkRow> expected;
    for (const CashRow& r : rows)
        DailyResultsReport::appendRules(r, a ? DailyForm::A : DailyForm::N, expected);
    // Checks that the fixture exercises the rules: a row taking its amount from D, one from T, and
    // a PIX row whose source kind is spelled otherwise.
    const auto has = [&](auto rule) { return std::any_of(expected.cbegin(), expected.cend(), rule); };
    QVERIFY(has([](const WorkRow& w) { return w.amountFrom == 'D'; }));
    QVERIFY(has([](const WorkRow& w) { return w.amountFrom == 'T'; }));
    QVERIFY(has([](const WorkRow& w) { return w.especie == u"PIX"_s && w.source.especie != u"PIX"_s; }));
    qsizetype i = 0;
    for (; q.next(); ++i) {
        QVERIFY2(i < expected.size(), "mais linhas que as regras dão");
        const WorkRow& w = expected.at(i);
        const QString at = u"linha %1 (Controle %2)"_s.arg(i + 1).arg(w.source.controle);
        // codigonota is compared only in its first ten characters.
        QVERIFY2(q.value(0).toString() == w.codigonota.left(10), qPrintable(at));
        QVERIFY2(q.value(1).toString() == w.especie, qPrintable(at));
        QVERIFY2(q.value(2).toDouble() == w.Credito && q.value(3).toDouble() == w.Debito, qPrintable(at));
        // valor, valorsaida and valorpgsaida must all hold the rule's valorpgsaida.
        for (int column : {4, 5, 6})
            QVERIFY2(q.value(column).toDouble() == w.valorpgsaida, qPrintable(at));
        QVERIFY2(q.value(7).toDouble() == w.source.troco, qPrintable(at));
    }
    // The work table must hold exactly as many rows as the rules give.
    QCOMPARE(i, expected.size());
}

// Uses the same rows as the connection-loss test: kinds and forms.
void TestDailyReport::shouldPrintTheRowsItReadWhenOneGoesMeanwhile_data()
{
    shouldNeverPrintAReportHalfReadAfterALoss_data();
}

void TestDailyReport::shouldPrintTheRowsItReadWhenOneGoesMeanwhile()
{
    QFETCH(QByteArray, form);
    QFETCH(QString, kind);
    // Each run builds a fresh data module, installs the hook on its connection and returns the
    // page, or an empty array when nothing was printed.
    const auto make = [&](std::function<void(int)> hook) {
        auto dm = makeDm({}, "FILTRORELATORIOFISCAL=" + form + "\n");
        ReportPrinter printer;
        printer.setMessageSink(&m_messages);
        DailyResultsReport report(*dm, printer);
        dm->MyConnection1().setBeforeStatementHook(std::move(hook));
        const DailyReportResult r = kind == u"resumido"_s          ? report.summarizedGeneral(kDay, u"TARDE"_s)
                                    : kind == u"turno-detalhado"_s ? report.detailedShift(kDay, u"TARDE"_s)
                                                                   : report.detailedGeneral(kDay, u"TARDE"_s);
        return r.printed ? r.text : QByteArray();
    };
    const QString db = m_db.name();
    // two statements each: the test connection runs one at a time
    const auto run = [&](const QString& a, const QString& b) {
        const QString e = m_db.exec(a.arg(db));
        return e.isEmpty() ? m_db.exec(b.arg(db)) : e;
    };
    // Removes the sale of note 1001, its caixa row with Controle 2 and its items, or puts both
    // back from the saved copies.
    const auto sale = [&](bool present) {
        return present ? run(u"INSERT INTO `%1`.caixa SELECT * FROM `%1`.venda_guardada"_s,
                             u"INSERT INTO `%1`.itenssaida SELECT * FROM `%1`.itens_guardados"_s)
                       : run(u"DELETE FROM `%1`.caixa WHERE Controle = 2"_s,
                             u"DELETE FROM `%1`.itenssaida WHERE Codigonota = 1001"_s);
    };
    // Saves the sale's rows into two tables, so it can be put back after each deletion.
    QCOMPARE(run(u"CREATE TABLE `%1`.venda_guardada AS SELECT * FROM `%1`.caixa WHERE Controle = 2"_s,
                 u"CREATE TABLE `%1`.itens_guardados AS SELECT * FROM `%1`.itenssaida WHERE Codigonota = 1001"_s),
             QString());
    // given the report with the sale of note 1001 and the report without it
    int statements = 0;
    // The first run also counts the report's statements, for the loop below.
    const QByteArray with = make([&](int n) { statements = n; });
    QCOMPARE(sale(false), QString());
    const QByteArray without = make({});
    QCOMPARE(sale(true), QString());
    // The sale must change the page; otherwise the check below could not tell a mix from either
    // page.
    QVERIFY(!with.isEmpty() && with != without);
    // when the sale is deleted by another workstation before each statement in turn
    for (int n = 1; n <= statements; ++n) {
        // Deletes the sale just before statement n, and restores it once the run ends.
        const QByteArray text = make([&](int at) {
            if (at == n)
                QCOMPARE(sale(false), QString());
        });
        QCOMPARE(sale(true), QString());
        // then the report holds the sale as it read it, or not at all: never a mix
        QVERIFY2(text == with || text == without, qPrintable(u"exclusão antes da instrução %1"_s.arg(n)));
    }
    // Drops the saved copies once every n has run.
    QCOMPARE(m_db.exec(u"DROP TABLE `%1`.venda_guardada, `%1`.itens_guardados"_s.arg(db)), QString());
}

void TestDailyReport::shouldPrintOneMomentWhateverChangesMeanwhile_data()
{
    QTest::addColumn<QByteArray>("form");
    QTest::addColumn<QString>("change");
    // Two changes, for each of forms N and A.
    for (const QByteArray& form : {QByteArray("N"), QByteArray("A")}) {
        QTest::addRow("%s, a sale deleted", form.constData()) << form << u"venda"_s;
        QTest::addRow("%s, a price changed", form.constData()) << form << u"preço"_s;
    }
}

// Another workstation deletes a sale, or changes the price of a sold item, before each statement
// of the report in turn, on the connection that fills its work tables and on the one that reads
// beside it (a connection the server makes slowly: 0.2 s). The page is the day before the change
// or after it, never both: its movements, its products and their group and seller totals agree.
void TestDailyReport::shouldPrintOneMomentWhateverChangesMeanwhile()
{
    QFETCH(QByteArray, form);
    QFETCH(QString, change);
    const QString db = m_db.name();
    // Every connection of this account pays the delay set in init_connect.
    QCOMPARE(m_db.exec(u"CREATE USER IF NOT EXISTS 'lento'@'%' IDENTIFIED BY 'lento'"_s), QString());
    QCOMPARE(m_db.exec(u"GRANT ALL ON `%1`.* TO 'lento'@'%'"_s.arg(db)), QString());
    // init_connect is a global server setting, so the guard below empties it however the test
    // ends.
    QCOMPARE(m_db.exec(u"SET GLOBAL init_connect = 'DO IF(CURRENT_USER() LIKE ''lento@%'', SLEEP(0.2), 0)'"_s),
             QString());
    const auto slowOff = qScopeGuard([&] { m_db.exec(u"SET GLOBAL init_connect = ''"_s); });
    // Copies of the sale's rows, so a deleted sale can be put back after each run.
    QCOMPARE(m_db.exec(u"CREATE TABLE `%1`.venda_guardada AS SELECT * FROM `%1`.caixa WHERE Controle = 2"_s.arg(db)),
             QString());
    QCOMPARE(m_db.exec(u"CREATE TABLE `%1`.itens_guardados AS SELECT * FROM `%1`.itenssaida WHERE Codigonota = "
                       "1001"_s.arg(db)),
             QString());
    const auto dropSaved =
        qScopeGuard([&] { m_db.exec(u"DROP TABLE IF EXISTS `%1`.venda_guardada, `%1`.itens_guardados"_s.arg(db)); });
    // Run on a connection of the thread that asks: the reads beside the report run in a thread
    // of their own.
    const auto other = [&](const QStringList& statements) {
        DbConnection c(u"outra estação"_s, 10);
        c.configure(m_db.settings());
        c.open();
        for (const QString& sql : statements)
            c.exec(u"outra estação"_s, sql.arg(db));
    };
    // The change is either deleting the sale of note 1001 or raising its items' price by 7; undoIt
    // reverses it.
    const QStringList changeIt =
        change == u"venda"_s ? QStringList{u"DELETE FROM `%1`.caixa WHERE Controle = 2"_s,
                                           u"DELETE FROM `%1`.itenssaida WHERE Codigonota = 1001"_s}
                             : QStringList{u"UPDATE `%1`.itenssaida SET Preco = Preco + 7 WHERE Codigonota = 1001"_s};
    const QStringList undoIt =
        change == u"venda"_s ? QStringList{u"INSERT INTO `%1`.caixa SELECT * FROM `%1`.venda_guardada"_s,
                                           u"INSERT INTO `%1`.itenssaida SELECT * FROM `%1`.itens_guardados"_s}
                             : QStringList{u"UPDATE `%1`.itenssaida SET Preco = Preco - 7 WHERE Codigonota = 1001"_s};

    // Both the [LOCAL] and [LOJA] connections use the slow account, so every connection the report
    // opens, the filling one and the reading one, is slow.
    AdminSettings settings =
        settingsOn(m_db, "[GERAL]\nRELATORIOPRODUTOSVENDIDOS=S\nRELATORIOPRODUTOGRUPO=S\nRELATORIOVENDASVENDEDOR=S\n"
                         "TEMPCAIXA=" +
                             m_dir.path().toUtf8() + "\n[LOCAL]\nFILTRORELATORIOFISCAL=" + form + "\n");
    settings.local.USUARIO = settings.loja.USUARIO = u"lento"_s;
    settings.local.SENHA = settings.loja.SENHA = u"lento"_s;
    auto dm = startDataModule(settings, m_clock, m_messages);
    QVERIFY(dm);
    enum Where { Filling, Reading };
    // Installs the hook either on the connection that fills the work tables or on MomentReads'
    // read hook, then removes both after the report. The page kept starts at the line end after
    // "Hora:", dropping the printing time. The work table's rows follow the page, so they must
    // agree as well.
    const auto make = [&](Where where, std::function<void(int)> hook) {
        ReportPrinter printer;
        printer.setMessageSink(&m_messages);
        DailyResultsReport report(*dm, printer);
        if (where == Filling)
            dm->MyConnection1().setBeforeStatementHook(hook);
        else
            MomentReads::setBeforeReadHook(hook);
        const DailyReportResult r = report.detailedGeneral(kDay, u"TARDE"_s);
        dm->MyConnection1().setBeforeStatementHook({});
        MomentReads::setBeforeReadHook({});
        // the hour it was printed aside, and the work table it left
        QByteArray page = r.printed ? r.text.mid(r.text.indexOf('\n', r.text.indexOf("Hora:"))) : QByteArray();
        QSqlQuery q = dm->MyConnection1().query(
            u"t"_s, u"select concat_ws('|', codigonota, Descricao, Data, Hora, Credito, Debito, especie, valor, "
                    "valorpgsaida, troco, Usuario) from caixalojatmp order by Controle"_s);
        page += "\n--- caixalojatmp ---\n";
        while (q.next())
            page += q.value(0).toString().toUtf8() + '\n';
        return page;
    };

    // given the page before the change and the page after it
    int filling = 0, reading = 0;
    // The first run gives the page before the change and counts the filling statements. The second
    // run only counts the reads, and its page is ignored.
    const QByteArray before = make(Filling, [&](int n) { filling = n; });
    make(Reading, [&](int n) { reading = n; });
    // Makes the change, takes the page after it, then undoes it.
    other(changeIt);
    const QByteArray after = make(Filling, {});
    other(undoIt);
    QVERIFY(!before.isEmpty() && before != after);
    // Both connections must have run statements, or one side of the loop below would test nothing.
    QVERIFY(filling > 0 && reading > 0);
    // when the change comes before each statement of either connection in turn
    for (const Where where : {Filling, Reading}) {
        for (int n = 1; n <= (where == Filling ? filling : reading); ++n) {
            // The flag makes the change happen once, and tells whether to undo it: when a run
            // never reaches statement n, nothing is changed or undone.
            bool changed = false;
            const QByteArray page = make(where, [&](int at) {
                if (at == n && !changed) {
                    changed = true;
                    other(changeIt);
                }
            });
            if (changed)
                other(undoIt);
            // then the page, and the work table beside it, are one moment of the store
            QVERIFY2(page == before || page == after,
                     qPrintable(u"mudança antes da instrução %1 da conexão %2"_s.arg(n).arg(
                         where == Filling ? u"que preenche"_s : u"que lê"_s)));
        }
    }
}

// Each row gives a filter, a report kind and the reason the tool must give on standard error.
void TestDailyReport::shouldSayWhyNoReportIsMade_data()
{
    QTest::addColumn<QByteArray>("filtro");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unknown filter") << QByteArray("X") << u"detalhado"_s
                                    << u"FILTRORELATORIOFISCAL=\"X\" no Admin.ini não é um filtro conhecido"_s;
    QTest::newRow("shift report without form A") << QByteArray("N") << u"turno-detalhado"_s
                                                 << u"Os relatórios por turno só existem com FILTRORELATORIOFISCAL=A"_s;
}

// Without --saida, the tool ends with exit code 1 and standard error must contain the row's
// reason.
void TestDailyReport::shouldSayWhyNoReportIsMade()
{
    QFETCH(QByteArray, filtro);
    QFETCH(QString, tipo);
    QFETCH(QString, reason);
    QProcess run;
    run.start(tool(), {u"diario"_s, u"--data"_s, u"2026-03-05"_s, u"--turno"_s, u"TARDE"_s, u"--tipo"_s, tipo,
                       u"--ini"_s, writeToolIni(filtro), u"--usuario"_s, u"GERENTE"_s});
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 1);
    const QString error = QString::fromUtf8(run.readAllStandardError());
    QVERIFY2(error.contains(reason), qPrintable(error));
}

// Each row pairs a form with the report method to run through the member pointer.
void TestDailyReport::shouldPrintTheLargestAmountsWhole_data()
{
    QTest::addColumn<QByteArray>("form");
    QTest::addColumn<Run>("run");
    QTest::newRow("N") << QByteArray("N") << Run(&DailyResultsReport::detailedGeneral);
    QTest::newRow("A") << QByteArray("A") << Run(&DailyResultsReport::detailedGeneral);
    QTest::newRow("F") << QByteArray("F") << Run(&DailyResultsReport::detailedGeneral);
    QTest::newRow("resumido") << QByteArray("N") << Run(&DailyResultsReport::summarizedGeneral);
    QTest::newRow("turno detalhado") << QByteArray("A") << Run(&DailyResultsReport::detailedShift);
    QTest::newRow("turno resumido") << QByteArray("A") << Run(&DailyResultsReport::summarizedShift);
}

void TestDailyReport::shouldPrintTheLargestAmountsWhole()
{
    // given a cash sale and a withdrawal of 999.999.999,99 in the shift
    QFETCH(QByteArray, form);
    QFETCH(Run, run);
    // Inserts a cash sale and a withdrawal, each of 999999999.99, in shift 2 on kDay, and deletes
    // them right after the report, before any check.
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.caixa (Controle, Data, Hora, CodigoNota, especie, es, Tipo, Credito, Debito, "
                       "valor, troco, NFCancelada, nfce, Descricao, Condicao, Turno) VALUES "
                       "(9001, '2026-03-05', '14:00:00', '9001', 'DINHEIRO', 'E', 'CREDITO', 999999999.99, 0, "
                       "999999999.99, 0, 'N', 9001, 'VENDA', 'DINHEIRO', '2'), "
                       "(9002, '2026-03-05', '14:05:00', '', 'SANGRIA', 'S', 'DEBITO', 0, 999999999.99, "
                       "999999999.99, 0, 'N', NULL, 'SANGRIA', 'SANGRIA', '2')"_s.arg(m_db.name())),
             QString());
    auto dm = makeDm({}, "FILTRORELATORIOFISCAL=" + form + "\n");
    ReportPrinter printer;
    printer.setMessageSink(&m_messages);
    DailyResultsReport report(*dm, printer);
    const DailyReportResult r = (report.*run)(kDay, u"TARDE"_s);
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.caixa WHERE Controle IN (9001, 9002)"_s.arg(m_db.name())), QString());
    // then every amount of that size shows whole: no piece of one is left once the whole ones
    // are taken out of each line
    QVERIFY(r.printed);
    // an amount of millions or more, with or without the thousands dots
    static const QRegularExpression whole(u"(?<![0-9.])[0-9]{1,3}(?:[.]?[0-9]{3}){2,},[0-9]{2}(?![0-9])"_s);
    static const QRegularExpression piece(u"9999|999[.]9|,[0-9](?![0-9])"_s); // an amount has two decimals
    int amounts = 0;
    // Removes the whole amounts from each line and counts them. A cut amount such as "9.999.999,9"
    // is left behind, and its "999.9" matches a piece, so the line is shown in the failure.
    for (QString line : QString::fromUtf8(r.text).split(u"\r\n"_s)) {
        amounts += int(line.count(whole));
        line.remove(whole);
        QVERIFY2(!line.contains(piece), qPrintable(line));
    }
    // At least one whole amount of that size must appear on the page.
    QVERIFY(amounts >= 1);
}

void TestDailyReport::shouldFailWithoutHandingOnAnOldReport()
{
    // given a text file that cannot be replaced (a folder stands in its place)
    const QString ini = writeToolIni();
    const QString own = DailyResultsReport::textPath(m_dir.path());
    QFile::remove(own);
    // A folder at the text file's path makes opening that file fail.
    QVERIFY(QDir().mkpath(own));
    const QString out = m_dir.filePath(u"nao-gravado.txt"_s);
    // when the report is asked for
    QProcess run;
    run.start(tool(), {u"diario"_s, u"--data"_s, u"2026-03-05"_s, u"--turno"_s, u"TARDE"_s, u"--ini"_s, ini,
                       u"--saida"_s, out, u"--usuario"_s, u"GERENTE"_s});
    QVERIFY(run.waitForFinished(60000));
    // Removes the folder as soon as the tool ends, before any check, so later tests can write the
    // text file.
    QDir(own).removeRecursively();
    // then it says so and ends in failure, with nothing written
    const QString error = QString::fromUtf8(run.readAllStandardError());
    QCOMPARE(run.exitCode(), 1);
    // Standard error must name both the failed opening and that no report was written.
    QVERIFY2(error.contains(u"Erro na abertura do arquivo"_s), qPrintable(error));
    QVERIFY2(error.contains(u"Nenhum relatório foi gravado."_s), qPrintable(error));
    QVERIFY(!QString::fromUtf8(run.readAllStandardOutput()).contains(u"Relatório gravado"_s));
    // The --saida file is not created: no earlier or partial report is handed on.
    QVERIFY(!QFile::exists(out));
}

// The summarized button btn1 asks a question first. A no stops it with no preview; a yes previews
// once and accepts the dialog. Questions are recorded as "title|text".
void TestDailyReport::shouldAskBeforeTheSummarizedReport()
{
    auto dm = makeDm({});
    std::optional<PrintedReport> printed;
    TRptFechamentoPeriodoCaixa01 w(*dm, printed);
    RecordingOutput output;
    w.printer().setOutput(&output);
    QList<std::pair<QDate, bool>> revealed;
    w.setOnPrinted([&](const QDate& d, bool b) { revealed.append({d, b}); });
    w.findChild<QDateEdit*>(u"DTI"_s)->setDate(kDay);
    w.findChild<QComboBox*>(u"LookupEdit1"_s)->setCurrentText(u"TARDE"_s);

    // Each click takes one answer from the sink's scripted list.
    m_messages.answers = {false};
    w.findChild<QPushButton*>(u"btn1"_s)->click();
    QCOMPARE(m_messages.questions,
             QStringList{u"Atenção|Deseja Imprimir o Relatorio Resumido para o Caixa Interno?"_s});
    QVERIFY(output.previews.isEmpty());

    m_messages.answers = {true};
    w.findChild<QPushButton*>(u"btn1"_s)->click();
    QCOMPARE(output.previews.size(), 1);
    // the summarized report leaves the main window's button alone
    QCOMPARE(revealed, (QList<std::pair<QDate, bool>>{{kDay, false}}));
    QCOMPARE(w.result(), int(QDialog::Accepted));
}

void TestDailyReport::shouldBoundShiftReportsByTheShiftWindow()
{
    // a sale of the next day within the shift's hours, and a shift with a name of its own
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.caixa (Controle, Data, Hora, CodigoNota, especie, es, Tipo, Credito, "
                       "NFCancelada, Turno, Descricao) VALUES (201, '2026-03-06', '14:00:00', '2001', 'DINHEIRO', 'E', "
                       "'CREDITO', 777, 'N', '2', 'AMANHA')"_s.arg(m_db.name())),
             QString());
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.turno (controle, descricao, horaabertura, horafechamento) VALUES "
                       "(9, 'EXTRA', '13:00', '19:00')"_s.arg(m_db.name())),
             QString());
    auto dm = makeDm({}, "FILTRORELATORIOFISCAL=A\n");
    ReportPrinter printer;
    DailyResultsReport daily(*dm, printer);
    const DailyReportResult tarde = daily.detailedShift(kDay, u"TARDE"_s);
    const DailyReportResult extra = daily.detailedShift(kDay, u"EXTRA"_s);
    // Removes both rows before the checks, so a failure leaves the fixture unchanged.
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.caixa WHERE Controle = 201"_s.arg(m_db.name())), QString());
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.turno WHERE controle = 9"_s.arg(m_db.name())), QString());

    QVERIFY(tarde.printed);
    // The next day's sale must not reach the TARDE shift's page.
    QVERIFY(!tarde.report.toText().contains(u"AMANHA"_s));
    // The TARDE shift's cash comes to 550.0 without the extra sale; counting it would have added
    // its 777.
    QCOMPARE(tarde.totals.cash.value(), 550.0);
    // a shift numbered 9 has no rows of its own, but its report is printed
    QVERIFY(extra.printed);
    QCOMPARE(extra.totals.entries.value(), 0.0);
}

void TestDailyReport::shouldCreateTheReportIndexesWithTheTables()
{
    // db/schema.sql makes every index of db/indexes.sql, which a store's database can take again
    const QString indexes = QStringLiteral(CAIXA_SOURCE_DIR "/db/indexes.sql");
    // At least four indexes found shows the file was read and its lines matched the pattern.
    const auto listed = reportIndexes(indexes);
    QVERIFY(listed.size() >= 4);
    // Looks each listed index up on its table in information_schema for the test database.
    for (const auto& [index, table] : listed)
        QVERIFY2(m_db.scalar(u"SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = '%1' "
                             "AND TABLE_NAME = '%2' AND INDEX_NAME = '%3'"_s.arg(m_db.name(), table, index))
                         .toInt() > 0,
                 qPrintable(index));
    // Running indexes.sql again over a database that already has the indexes must succeed.
    QCOMPARE(m_db.execScript(indexes), QString());
}

QTEST_MAIN(TestDailyReport)
#include "tst_dailyreport.moc"
