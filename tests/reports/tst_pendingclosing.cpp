/*
 * Tests closing a cash session left open. PendingClosing finds the open session of the shift in
 * force and builds its closing report. TFechamentoCaixa is the window that shows that session and
 * closes it when "Fechamento" (SpeedButton1) is pressed. The database is recreated and loaded once
 * from pendente_fixture.sql. init resets the clock and reopens every session with Controle above
 * 5, zeroing its totals, so each test starts from the same open sessions. Settings reach the data
 * module as INI text with a GERAL and a LOCAL section.
 */
#include "base/inifile.h"
#include "base/tdm.h"
#include "output/reportoutput.h"
#include "reports/pendingclosing.h"
#include "reports/ui/tfechamentocaixa.h"

#include "support/fakes.h"
#include "support/testdatabase.h"
#include "support/testdatamodule.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The default now: the afternoon of 12/03/2026. A closing made at this time gets HoraFechamento
// 15:30.
const QDateTime kStart(QDate(2026, 3, 12), QTime(15, 30));

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be read yields a marker naming its path, so the comparison fails showing
    // which file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing " + path.toUtf8() + ">");
}

// Keeps every previewed report for inspection. Printed ones are dropped.
class RecordingOutput final : public ReportOutput {
public:
    void preview(const TextReport& r) override { previews << r; }
    void print(const TextReport&) override {}
    QList<TextReport> previews;
};

// Logs each differing line with its 1-based number before the QCOMPARE that fails. value() returns
// empty past the end, so lines that one side lacks show as well.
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

class TestPendingClosing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void shouldShowTheSessionTheMainWindowFound_data();
    void shouldShowTheSessionTheMainWindowFound();
    void shouldPrintTheClosingReportAsWorkedOutByHand_data();
    void shouldPrintTheClosingReportAsWorkedOutByHand();
    void shouldShowTheFiguresOfASaleWithChangeAndOfTheChangeFund();
    void shouldPrintTheLargestAmountsWhole();
    void shouldLeaveItemsWithAFiscalNoteOutOfTheSellersWhenImprimirIsN();
    void shouldCloseTheSessionShownOnItsOpeningDay();
    void shouldTellWhenTheSessionWasClosedMeanwhile();
    void shouldDisableFechamentoWithoutASession();
    void shouldLeaveTheSessionOpenWhenClosedWithX();

private:
    // By default all four report sections are turned off and LOCAL is empty.
    std::unique_ptr<TDM> makeDm(const QByteArray& geral = "RELATORIOPRODUTOSVENDIDOS=N\nRELATORIOVENDASVENDEDOR=N\n"
                                                          "ENTRADAPRODUTOS=N\nRELATORIOMINIMO=N\n",
                                const QByteArray& local = {});
    QVariantMap session(int controle);

    TestDatabase m_db{u"pendingclosing"_s};
    FixedClock m_clock{kStart};
    RecordingMessageSink m_messages;
};

std::unique_ptr<TDM> TestPendingClosing::makeDm(const QByteArray& geral, const QByteArray& local)
{
    return startDataModule(settingsOn(m_db, "[GERAL]\n" + geral + "[LOCAL]\n" + local), m_clock, m_messages);
}

// Reads each closing column of one abrefechacaixa row with a query per column. A NULL stays a null
// QVariant, so tests can check that a session is still open.
QVariantMap TestPendingClosing::session(int controle)
{
    QVariantMap row;
    for (const char* column : {"DataFechamento", "HoraFechamento", "UsuarioFechamento", "TotalDineiro", "TotalCheque",
                               "TotalCartaoCredito", "TotalCartaoDebito", "TotalCreditoLoja"})
        row.insert(QString::fromLatin1(column), m_db.scalar(u"SELECT %1 FROM `%2`.abrefechacaixa WHERE Controle = %3"_s
                                                                .arg(QString::fromLatin1(column), m_db.name())
                                                                .arg(controle)));
    return row;
}

void TestPendingClosing::initTestCase()
{
    REQUIRE_TEST_DB();
    QCOMPARE(m_db.recreate(), QString());
    QCOMPARE(m_db.exec(u"USE `%1`"_s.arg(m_db.name())), QString());
    QCOMPARE(m_db.execScript(QStringLiteral(CAIXA_SOURCE_DIR "/tests/data/reports/pendente_fixture.sql")), QString());
}

void TestPendingClosing::init()
{
    m_messages.messages.clear();
    m_clock.set(kStart);
    // Undoes any closing a previous test wrote, leaving every session above 5 open with zero
    // totals.
    QCOMPARE(m_db.exec(u"UPDATE `%1`.abrefechacaixa SET DataFechamento = NULL, HoraFechamento = NULL, "
                       "UsuarioFechamento = NULL, TotalDineiro = 0, TotalCheque = 0, TotalCartaoCredito = 0, "
                       "TotalCartaoDebito = 0, TotalCreditoLoja = 0 WHERE Controle > 5"_s.arg(m_db.name())),
             QString());
}

void TestPendingClosing::shouldShowTheSessionTheMainWindowFound_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("controle");
    QTest::addColumn<QString>("opened");
    // sessions 7 (10/03) and 8 (11/03) of TARDE are open: the first by Controle is shown
    QTest::newRow("afternoon of the 12th") << kStart << 7 << u"10/03/2026"_s;
    QTest::newRow("morning of the 12th") << QDateTime(QDate(2026, 3, 12), QTime(8, 0)) << 6 << u"09/03/2026"_s;
    // today's session (9) is not pending, and on the 11th only the 10th's one is
    QTest::newRow("afternoon of the 11th") << QDateTime(QDate(2026, 3, 11), QTime(14, 0)) << 7 << u"10/03/2026"_s;
    // Controle 0 stands for no session shown, and then the opening date is blank.
    QTest::newRow("no session before the 10th") << QDateTime(QDate(2026, 3, 10), QTime(14, 0)) << 0 << QString();
    QTest::newRow("no shift at night") << QDateTime(QDate(2026, 3, 12), QTime(21, 0)) << 0 << QString();
}

void TestPendingClosing::shouldShowTheSessionTheMainWindowFound()
{
    QFETCH(QDateTime, now);
    QFETCH(int, controle);
    QFETCH(QString, opened);
    // given the program starting at that time
    m_clock.set(now);
    auto dm = makeDm();

    // when the window comes up
    TFechamentoCaixa w(*dm);

    // then it shows that session, and offers "Fechamento" only with one
    QCOMPARE(w.session() ? w.session()->Controle : 0, controle);
    QCOMPARE(w.findChild<QLineEdit*>(u"DataAbertura"_s)->text(), opened);
    // "Fechamento" is enabled exactly when a session was found.
    QCOMPARE(w.findChild<QToolButton*>(u"SpeedButton1"_s)->isEnabled(), controle != 0);
    QCOMPARE(m_messages.texts(), QStringList());
}

void TestPendingClosing::shouldPrintTheClosingReportAsWorkedOutByHand_data()
{
    QTest::addColumn<QByteArray>("sections");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("pageLength");
    // With sections off the page length is 1; with them on it is 92.
    QTest::newRow("sections off") << QByteArray("N") << u"pendente_sem_secoes.txt"_s << 1;
    QTest::newRow("sections on") << QByteArray("S") << u"pendente_com_secoes.txt"_s << 92;
}

void TestPendingClosing::shouldPrintTheClosingReportAsWorkedOutByHand()
{
    QFETCH(QByteArray, sections);
    QFETCH(QString, expected);
    QFETCH(int, pageLength);
    // given the session of the 10th and the four section settings
    auto dm = makeDm("RELATORIOPRODUTOSVENDIDOS=" + sections + "\nRELATORIOVENDASVENDEDOR=" + sections +
                     "\nENTRADAPRODUTOS=" + sections + "\nRELATORIOMINIMO=" + sections + "\n");
    ReportPrinter printer;
    RecordingOutput output;
    printer.setOutput(&output);
    PendingClosing closing(*dm, printer);
    // The session is looked up for the shift the clock falls in.
    const auto s = closing.findSession(closing.shiftInForce());
    QVERIFY(s);

    // when the report is built
    const PendingClosingReport r = closing.buildReport(*s, 2);

    // then it is the page worked out by hand, previewed
    QCOMPARE(output.previews.size(), 1);
    const QByteArray text = output.previews.first().toText().toUtf8();
    const QByteArray want = readFile(QStringLiteral(CAIXA_SOURCE_DIR "/tests/data/reports/") + expected);
    // Runs first so a mismatch is reported line by line, not as one long byte array.
    compareLines(text, want);
    QCOMPARE(text, want);
    QCOMPARE(r.report.TamanhoQteLinhas, pageLength);
    QCOMPARE(r.report.TamanhoQteColunas, 65);
    QVERIFY(r.report.FonteTamanhoPadrao == FontPitch::S20cpp);
    // and the work table holds the 16 qualifying rows
    QCOMPARE(dm->MyConnection1().scalar(u"t"_s, u"select count(*) from caixalojatmp"_s).toInt(), 16);
    QCOMPARE(m_messages.texts(), QStringList());
}

void TestPendingClosing::shouldShowTheFiguresOfASaleWithChangeAndOfTheChangeFund()
{
    auto dm = makeDm();
    ReportPrinter printer;
    PendingClosing closing(*dm, printer);
    // Session lookup by shift 2 here, without going through the clock.
    const PendingClosingReport r = closing.buildReport(*closing.findSession(2), 2);

    QStringList atChangeFund;
    for (const PlacedText& t : r.report.texts())
        if (t.line == 6 && t.column == 28)
            atChangeFund << t.text;
    // the change fund: both labels at column 28, 100.00 received, counted as TROCO
    QCOMPARE(atChangeFund, (QStringList{u"Pagto.Dinhei"_s, u"Troco Caixa"_s}));
    QCOMPARE(r.rows.first().vReceb(), 100.0);
    QCOMPARE(r.totals.troco, 100.0);
    // the 50.00 sale paid with 60.00
    const PendingWorkRow& sale = r.rows.at(1);
    QCOMPARE(sale.vReceb(), 50.0);
    QCOMPARE(sale.troco, 10.0);
    QCOMPARE(sale.vPagto(), 60.0);
    const QStringList lines = r.report.pageLines(1);
    // From column 40 on: received 50, change 10, paid 60 = 50 + 10.
    QCOMPARE(lines.at(6).mid(40), u" 50,00  10,00     60,00"_s);
    QCOMPARE(r.totals.dinheiro.value(), 120.0);            // 50 of the sale and 70 of a BANCO entry
    // The total of entries less the change fund must print as 895,00.
    QCOMPARE(lines.at(22 + 8 - 1).trimmed(), u"895,00"_s); // entries less the change fund
}

void TestPendingClosing::shouldPrintTheLargestAmountsWhole()
{
    // given a cash sale and a cheque of 999.999.999,99 in the session of the 10th
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.caixa (Controle, Data, Hora, Turno, CodigoNota, especie, es, Tipo, Credito, "
                       "Debito, valor, troco, NFCancelada, Descricao) VALUES "
                       "(9001, '2026-03-10', '14:00:00', '2', '9001', 'DINHEIRO', 'E', 'CREDITO', 999999999.99, 0, "
                       "999999999.99, 0, 'N', 'VENDA A VISTA'), "
                       "(9002, '2026-03-10', '14:05:00', '2', '9002', 'CHEQUE', 'E', 'CREDITO', 999999999.99, 0, "
                       "999999999.99, 0, 'N', 'VENDA CHEQUE')"_s.arg(m_db.name())),
             QString());
    auto dm = makeDm();
    ReportPrinter printer;
    RecordingOutput output;
    printer.setOutput(&output);
    PendingClosing closing(*dm, printer);

    // when its report is built
    const PendingClosingReport r = closing.buildReport(*closing.findSession(closing.shiftInForce()), 2);
    // The big rows are deleted once the report is built, so later tests see the fixture unchanged.
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.caixa WHERE Controle IN (9001, 9002)"_s.arg(m_db.name())), QString());

    // then every amount of that size shows whole: no piece of one is left once the whole ones
    // are taken out of each line
    static const QRegularExpression whole(u"(?<![0-9.])[0-9]{1,3}(?:[.]?[0-9]{3}){2,},[0-9]{2}(?![0-9])"_s);
    // Leftovers of a cut amount: four 9s in a row, "999.9", or a comma followed by only one digit.
    static const QRegularExpression piece(u"9999|999[.]9|,[0-9](?![0-9])"_s);
    int amounts = 0;
    // The report's lines are separated by CRLF.
    for (QString line : r.report.toText().split(u"\r\n"_s)) {
        amounts += int(line.count(whole));
        line.remove(whole);
        // After the whole amounts are taken out of a line, nothing resembling part of one may
        // remain.
        QVERIFY2(!line.contains(piece), qPrintable(line));
    }
    // Both 999.999.999,99 entries must appear somewhere in whole form.
    QVERIFY(amounts >= 2);
}

void TestPendingClosing::shouldLeaveItemsWithAFiscalNoteOutOfTheSellersWhenImprimirIsN()
{
    auto dm = makeDm("RELATORIOPRODUTOSVENDIDOS=N\nRELATORIOVENDASVENDEDOR=S\nENTRADAPRODUTOS=N\nRELATORIOMINIMO=N\n",
                     "IMPRIMIR=N\n");
    ReportPrinter printer;
    PendingClosing closing(*dm, printer);
    const QStringList lines = closing.buildReport(*closing.findSession(2), 2).report.pageLines(1);
    // the sellers section alone starts on line 51, its rows on 56: ANA's 120.00 item carries NFC-e 502
    QCOMPARE(lines.at(55).simplified(), u"3 JOAO 50,00"_s);
    QCOMPARE(lines.at(56).simplified(), u"2 ANA 80,00"_s);
    QCOMPARE(lines.at(58).trimmed(), u"130,00"_s);
}

void TestPendingClosing::shouldCloseTheSessionShownOnItsOpeningDay()
{
    // given the window showing the session opened on the 10th, two days ago
    auto dm = makeDm();
    TFechamentoCaixa w(*dm);
    RecordingOutput output;
    w.printer().setOutput(&output);
    QCOMPARE(w.findChild<QLineEdit*>(u"NumCaixa"_s)->text(), u"001"_s);
    QCOMPARE(w.findChild<QLineEdit*>(u"HoraAbertura"_s)->text(), u"13:05:10"_s);
    QCOMPARE(w.findChild<QLineEdit*>(u"turno"_s)->text(), u"2"_s);
    QCOMPARE(w.findChild<QLineEdit*>(u"maquina"_s)->text(), u"LOJA01-caixa"_s);
    QCOMPARE(w.findChild<QLineEdit*>(u"UsuarioCaixa"_s)->text(), u"CAIXA1"_s);
    QCOMPARE(w.findChild<QLineEdit*>(u"troco"_s)->text(), u"100,00"_s);
    // The closing date starts blank because session 7 is still open.
    QCOMPARE(w.findChild<QLineEdit*>(u"DataFechamento"_s)->text(), QString());

    // when "Fechamento" is pressed
    w.findChild<QToolButton*>(u"SpeedButton1"_s)->click();

    // then the report was previewed and that session alone is closed, dated on its own day
    QCOMPARE(output.previews.size(), 1);
    // The window accepts after closing.
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(m_messages.texts(), QStringList());
    const QVariantMap closed = session(7);
    // Closed on its own opening day, 10/03, with the clock's time and the user GERENTE.
    QCOMPARE(closed.value(u"DataFechamento"_s).toDate(), QDate(2026, 3, 10));
    QCOMPARE(closed.value(u"HoraFechamento"_s).toTime(), QTime(15, 30));
    QCOMPARE(closed.value(u"UsuarioFechamento"_s).toString(), u"GERENTE"_s);
    // The totals written by the closing.
    QCOMPARE(closed.value(u"TotalDineiro"_s).toDouble(), 120.0);
    QCOMPARE(closed.value(u"TotalCheque"_s).toDouble(), 200.0);
    QCOMPARE(closed.value(u"TotalCartaoCredito"_s).toDouble(), 120.0);
    QCOMPARE(closed.value(u"TotalCartaoDebito"_s).toDouble(), 80.0);
    QCOMPARE(closed.value(u"TotalCreditoLoja"_s).toDouble(), 45.0);
    // Only session 7 is closed; sessions 6 and 8 stay open.
    QVERIFY(session(8).value(u"DataFechamento"_s).isNull());
    QVERIFY(session(6).value(u"DataFechamento"_s).isNull());
    // The work table is empty again after the closing.
    QCOMPARE(dm->MyConnection1().scalar(u"t"_s, u"select count(*) from caixalojatmp"_s).toInt(), 0);
    QVERIFY(w.findChild<QProgressBar*>(u"PB1"_s)->isVisibleTo(&w));

    // When CAIXA_DOCS_DIR is set, session 7 is reopened so a fresh window shows it, and a
    // screenshot of that window is saved there.
    const QString docs = qEnvironmentVariable("CAIXA_DOCS_DIR");
    if (!docs.isEmpty()) {
        QCOMPARE(m_db.exec(u"UPDATE `%1`.abrefechacaixa SET DataFechamento = NULL, HoraFechamento = NULL "
                           "WHERE Controle = 7"_s.arg(m_db.name())),
                 QString());
        TFechamentoCaixa shown(*dm);
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        shown.grab().save(QDir(docs).filePath(u"fechamento-pendente.png"_s));
    }
}

void TestPendingClosing::shouldTellWhenTheSessionWasClosedMeanwhile()
{
    // given the window up, and another workstation closing the session meanwhile
    auto dm = makeDm();
    TFechamentoCaixa w(*dm);
    RecordingOutput output;
    w.printer().setOutput(&output);
    // Simulates another workstation closing session 7 after this window loaded it.
    QCOMPARE(m_db.exec(u"UPDATE `%1`.abrefechacaixa SET DataFechamento = '2026-03-10', HoraFechamento = '19:00:00', "
                       "UsuarioFechamento = 'CAIXA1' WHERE Controle = 7"_s.arg(m_db.name())),
             QString());

    // when "Fechamento" is pressed here
    w.findChild<QToolButton*>(u"SpeedButton1"_s)->click();

    // then the report is shown, the user is told, and nothing is written over
    QCOMPARE(output.previews.size(), 1);
    // A warning with this exact text and title tells the user the session was already closed.
    QCOMPARE(m_messages.texts(), QStringList{u"Este Data o Caixa já foi Fechado  !!!"_s});
    QCOMPARE(m_messages.messages.first().title, u"Quilate Sistemas, Atenção !!!"_s);
    QVERIFY(m_messages.messages.first().kind == MessageSink::Kind::Warning);
    // The other station's time and user are kept, and the totals stay at the 0 set by init.
    QCOMPARE(session(7).value(u"HoraFechamento"_s).toTime(), QTime(19, 0));
    QCOMPARE(session(7).value(u"UsuarioFechamento"_s).toString(), u"CAIXA1"_s);
    QCOMPARE(session(7).value(u"TotalDineiro"_s).toDouble(), 0.0);
    QVERIFY(session(8).value(u"DataFechamento"_s).isNull());
    // The window still accepts, even though nothing was written.
    QCOMPARE(w.result(), int(QDialog::Accepted));
}

void TestPendingClosing::shouldDisableFechamentoWithoutASession()
{
    // On the 10th no session is pending.
    m_clock.set(QDateTime(QDate(2026, 3, 10), QTime(14, 0)));
    auto dm = makeDm();
    TFechamentoCaixa w(*dm);
    RecordingOutput output;
    w.printer().setOutput(&output);
    QVERIFY(!w.findChild<QToolButton*>(u"SpeedButton1"_s)->isEnabled());
    // Calling the slot directly, bypassing the disabled button, still previews nothing and closes
    // nothing.
    w.SpeedButton1Click();
    QVERIFY(output.previews.isEmpty());
    QVERIFY(session(7).value(u"DataFechamento"_s).isNull());
    QCOMPARE(w.findChild<QLineEdit*>(u"NumCaixa"_s)->text(), QString());
}

void TestPendingClosing::shouldLeaveTheSessionOpenWhenClosedWithX()
{
    auto dm = makeDm();
    TFechamentoCaixa w(*dm);
    // Panel3 closes the window as rejected, leaving session 7 open and showing no message.
    w.findChild<QPushButton*>(u"Panel3"_s)->click();
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(session(7).value(u"DataFechamento"_s).isNull());
    QCOMPARE(m_messages.texts(), QStringList());
}

// QTEST_MAIN, not the GUI-less variant, because these tests create widgets.
QTEST_MAIN(TestPendingClosing)
#include "tst_pendingclosing.moc"
