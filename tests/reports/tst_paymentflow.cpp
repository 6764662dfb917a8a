/*
 * Tests PaymentFlow, which searches caixa rows between two dates, optionally for one kind, and
 * groups them per description or per day. It copies the listed lines into the resumo work table
 * and prints a result as a text roll through a ReportPrinter. initTestCase loads fluxo.sql and
 * builds one data module that every test shares. init only clears recorded messages, so the tests
 * rely on the fixture staying unchanged; the big-cheque test deletes its own rows right after
 * searching.
 */
#include "reports/paymentflow.h"

#include "base/dbconnection.h"
#include "base/tdm.h"
#include "output/reportprinter.h"

#include "reportfixtures.h"
#include "support/fakes.h"
#include "support/testdatabase.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace reportfixtures;

namespace {

// March 2026, which holds every fixture row listed below.
const QDate kStart(2026, 3, 1);
const QDate kEnd(2026, 3, 31);

// Day as dd/MM, description, kind, and the total with two decimals, so rows compare as text.
QString describe(const FlowRow& r)
{
    return u"%1|%2|%3|%4"_s.arg(r.data.toString(u"dd/MM"_s), r.descricao, r.especie, QString::number(r.total, 'f', 2));
}

} // namespace

class TestPaymentFlow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void shouldGroupByKindAsTheTypeBoxSays_data();
    void shouldGroupByKindAsTheTypeBoxSays();
    void shouldPrintTheRollAsWorkedOut_data();
    void shouldPrintTheRollAsWorkedOut();
    void shouldPrintTheLargestAmountsWhole_data();
    void shouldPrintTheLargestAmountsWhole();
    void shouldSumEachDayOfAllKindsWhenAsked();
    void shouldCopyTheListedLinesIntoResumo();
    void shouldReplaceTheLinesOfTheLastSearch();

private:
    TestDatabase m_db{u"paymentflow"_s};
    FixedClock m_clock{QDateTime(QDate(2026, 3, 5), QTime(14, 10))};
    RecordingMessageSink m_messages;
    std::unique_ptr<TDM> m_dm;
};

void TestPaymentFlow::initTestCase()
{
    REQUIRE_TEST_DB();
    QCOMPARE(prepare(m_db), QString());
    QCOMPARE(m_db.execScript(path(u"fluxo.sql"_s)), QString());
    m_dm = makeDm(m_db, m_clock, m_messages);
    QVERIFY2(m_dm, qPrintable(m_messages.texts().join(u'\n')));
}

void TestPaymentFlow::init()
{
    m_messages.messages.clear();
}

void TestPaymentFlow::shouldGroupByKindAsTheTypeBoxSays_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("byDescription");
    QTest::addColumn<QStringList>("rows");

    // With no kind, every row is listed per description, including the change fund. The PIX kind
    // keeps its full text here, although resumo cuts it.
    QTest::newRow("no kind: per description, change fund included")
        << QString() << true
        << QStringList{u"02/03|TROCO|AD.TROCO|100.00"_s,
                       u"02/03|VENDA A VISTA|DINHEIRO|75.50"_s,
                       u"03/03|REFORCO DE CAIXA PARA TROCO DO DIA|DINHEIRO|200.00"_s,
                       u"03/03|VENDA PIX|Pagamento Instântaneo (PIX) Estático|45.00"_s,
                       u"04/03|SANGRIA COFRE|SANGRIA|450.00"_s,
                       u"04/03|SANGRIA EXTRA|SANGRIA|20.00"_s,
                       u"04/03|VENDA CARTAO|CARTAO CREDITO|1234.56"_s,
                       u"05/03|PAGAMENTO FORNECEDOR DE AGUA|SANGRIA|80.00"_s,
                       u"05/03|VENDA BALCAO|Dinheiro|10.00"_s};
    // SANGRIA is the one named kind grouped per description, so the two 04/03 rows stay apart.
    QTest::newRow("SANGRIA: per description")
        << u"SANGRIA"_s << true
        << QStringList{u"04/03|SANGRIA COFRE|SANGRIA|450.00"_s, u"04/03|SANGRIA EXTRA|SANGRIA|20.00"_s,
                       u"05/03|PAGAMENTO FORNECEDOR DE AGUA|SANGRIA|80.00"_s};
    // Matches both "DINHEIRO" and "Dinheiro" and lists one line per day.
    QTest::newRow("DINHEIRO: per day, both spellings")
        << u"DINHEIRO"_s << false
        << QStringList{u"02/03|VENDA A VISTA|DINHEIRO|75.50"_s,
                       u"03/03|REFORCO DE CAIXA PARA TROCO DO DIA|DINHEIRO|200.00"_s,
                       u"05/03|VENDA BALCAO|Dinheiro|10.00"_s};
    // Lower-case "sangria" still finds the rows but groups per day: 450 + 20 gives one 04/03 line
    // of 470, under the first description.
    QTest::newRow("lower-case sangria matches but goes per day")
        << u"sangria"_s << false
        << QStringList{u"04/03|SANGRIA COFRE|SANGRIA|470.00"_s, u"05/03|PAGAMENTO FORNECEDOR DE AGUA|SANGRIA|80.00"_s};
    QTest::newRow("a kind with no row") << u"CHEQUE"_s << false << QStringList{};
}

void TestPaymentFlow::shouldGroupByKindAsTheTypeBoxSays()
{
    QFETCH(QString, tipo);
    QFETCH(bool, byDescription);
    QFETCH(QStringList, rows);

    // The grouping chosen for the kind is checked on its own, apart from the search.
    QCOMPARE(PaymentFlow::groupingFor(tipo) == FlowGrouping::ByDescription, byDescription);
    const FlowResult r = PaymentFlow(*m_dm).search(kStart, kEnd, tipo);

    QStringList found;
    double sum = 0;
    for (const FlowRow& row : r.rows) {
        found << describe(row);
        sum += row.total;
    }
    QCOMPARE(found, rows);
    // The result's sum must equal the sum of its listed rows.
    QCOMPARE(r.sum, sum);
}

void TestPaymentFlow::shouldPrintTheRollAsWorkedOut_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("expected");

    QTest::newRow("withdrawals per description, description cut at 25") << u"SANGRIA"_s << u"fluxo-sangria.txt"_s;
    QTest::newRow("cash per day") << u"DINHEIRO"_s << u"fluxo-dinheiro.txt"_s;
    QTest::newRow("every kind, kind cut at 15") << QString() << u"fluxo-todos.txt"_s;
    QTest::newRow("nothing matching: total 0,00") << u"CHEQUE"_s << u"fluxo-nada.txt"_s;
}

void TestPaymentFlow::shouldPrintTheRollAsWorkedOut()
{
    QFETCH(QString, tipo);
    QFETCH(QString, expected);

    // given a search of March
    PaymentFlow flow(*m_dm);
    const FlowResult found = flow.search(kStart, kEnd, tipo);
    ReportPrinter impressao1;
    // configure sets the printer up for this roll before any printing.
    PaymentFlow::configure(impressao1);
    RecordingOutput output;
    impressao1.setOutput(&output);

    // when it is printed
    const TextReport roll = flow.print(impressao1, found);

    // then the roll is the one worked out by hand, shown in the preview
    QCOMPARE(lines(roll), expectedLines(expected));
    // Printing sends exactly one preview to the output.
    QCOMPARE(output.previews.size(), 1);
    QCOMPARE(roll.TamanhoQteColunas, 58);
    // The roll is always 14 lines longer than the lines of its expected file.
    QCOMPARE(roll.TamanhoQteLinhas, expectedLines(expected).size() + 14);
    QCOMPARE(roll.FonteTamanhoPadrao, FontPitch::S10cpp);
    // The printer is closed again once print returns.
    QVERIFY(!impressao1.isOpen());
}

void TestPaymentFlow::shouldPrintTheLargestAmountsWhole_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::newRow("per day") << u"CHEQUE"_s;
    QTest::newRow("per description") << QString();
}

void TestPaymentFlow::shouldPrintTheLargestAmountsWhole()
{
    // given two cheques of 999.999.999,99 on one day of the month
    QFETCH(QString, tipo);
    QCOMPARE(
        m_db.exec(u"INSERT INTO `%1`.caixa (Data, es, Condicao, especie, Descricao, Credito, Debito, valor) VALUES "
                  "('2026-03-20', 'E', 'CHEQUE', 'CHEQUE', 'CHEQUE GRANDE', 999999999.99, 0, 999999999.99), "
                  "('2026-03-20', 'E', 'CHEQUE', 'CHEQUE', 'CHEQUE GRANDE', 999999999.99, 0, 999999999.99)"_s.arg(
                      m_db.name())),
        QString());
    PaymentFlow flow(*m_dm);
    const FlowResult found = flow.search(kStart, kEnd, tipo);
    // The rows are removed right after the search, so print works only from the result. The shared
    // fixture is left as the other tests expect.
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.caixa WHERE Descricao = 'CHEQUE GRANDE'"_s.arg(m_db.name())), QString());
    ReportPrinter impressao1;
    PaymentFlow::configure(impressao1);
    RecordingOutput output;
    impressao1.setOutput(&output);

    // when it is printed
    const QString text = flow.print(impressao1, found).toText();

    // then the day's line and the total hold their amounts whole
    QVERIFY2(text.contains(u"1.999.999.999,98"_s), qPrintable(text));
    // No amount may end with a single decimal digit, which is what a cut-off amount would show.
    QVERIFY2(!text.contains(QRegularExpression(u"[0-9],[0-9](?![0-9])"_s)), qPrintable(text));
}

void TestPaymentFlow::shouldSumEachDayOfAllKindsWhenAsked()
{
    // ByDay is forced with no kind, so each day's rows of all kinds are summed into one line.
    const FlowResult r = PaymentFlow(*m_dm).search(kStart, kEnd, QString(), FlowGrouping::ByDay);
    QStringList found;
    for (const FlowRow& row : r.rows)
        found << describe(row);
    // For example 02/03: 100 + 75.50 = 175.50. On 04/03: 450 + 20 + 1234.56 = 1704.56.
    QCOMPARE(found, (QStringList{u"02/03|TROCO|AD.TROCO|175.50"_s,
                                 u"03/03|REFORCO DE CAIXA PARA TROCO DO DIA|DINHEIRO|245.00"_s,
                                 u"04/03|SANGRIA COFRE|CARTAO CREDITO|1704.56"_s,
                                 u"05/03|PAGAMENTO FORNECEDOR DE AGUA|Dinheiro|90.00"_s}));
    // Compared within half a cent, because the sum is built from doubles.
    QVERIFY(qAbs(r.sum - 2215.06) < 0.005);
}

void TestPaymentFlow::shouldCopyTheListedLinesIntoResumo()
{
    PaymentFlow(*m_dm).search(kStart, kEnd, QString());

    // resumo is this connection's own work table
    QSqlQuery q = m_dm->MyConnection1().query(
        u"teste"_s, u"select Datai, Descricao, especie, Valor from resumo order by Controle"_s);
    QStringList copied;
    while (q.next())
        copied << u"%1|%2|%3|%4"_s.arg(q.value(0).toDate().toString(u"dd/MM"_s), q.value(1).toString(),
                                       q.value(2).toString(), QString::number(q.value(3).toDouble(), 'f', 2));
    // The nine lines are in the same order as the no-kind search above.
    QCOMPARE(copied.size(), 9);
    QCOMPARE(copied.value(0), u"02/03|TROCO|AD.TROCO|100.00"_s);
    // kinds longer than the column are cut there
    QCOMPARE(copied.value(3), u"03/03|VENDA PIX|Pagamento Instântaneo (PIX) Estátic|45.00"_s);
    QCOMPARE(copied.value(8), u"05/03|VENDA BALCAO|Dinheiro|10.00"_s);
}

void TestPaymentFlow::shouldReplaceTheLinesOfTheLastSearch()
{
    PaymentFlow flow(*m_dm);
    flow.search(kStart, kEnd, QString());
    // The second search finds nothing. Printing its result must give the empty roll, with no line
    // left from the first search.
    const FlowResult last = flow.search(kStart, kEnd, u"CHEQUE"_s);

    ReportPrinter impressao1;
    PaymentFlow::configure(impressao1);
    QCOMPARE(lines(flow.print(impressao1, last)), expectedLines(u"fluxo-nada.txt"_s));
}

QTEST_GUILESS_MAIN(TestPaymentFlow)
#include "tst_paymentflow.moc"
