/*
 * Tests DailySummary, which turns the caixa rows of one day into that day's cash summary. Each
 * test inserts rows through insertRow, starts a data module over the test database with a clock
 * fixed at 06/03/2026 09:00, and then checks the computed figures, the à vista grid and the row
 * stored in fechamentocaixa. It also checks the work tables and the refusal of an earlier or a
 * future day. initTestCase recreates the database once. init empties caixa, fechamentocaixa and
 * itenssaida before every test, so each case sees only its own rows.
 */
#include "base/tdm.h"
#include "reports/dailysummary.h"

#include "support/fakes.h"
#include "support/testdatabase.h"
#include "support/testdatamodule.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The day most tests summarise. It is one day before the clock's today, so kDay.addDays(1) is
// today itself.
const QDate kDay(2026, 3, 5);

// "especie|Credito|Debito|Tipo|Descricao|Condicao|CodigoFuncionario|troco|CodigoNota"
QString insertRow(const QString& db, const QString& spec, const QDate& day = kDay)
{
    QStringList f = spec.split(u'|');
    // Short specs are padded to all nine fields, so that f[8] and the other indexes below always
    // exist.
    while (f.size() < 9)
        f << QString();
    // Quotes a text value and doubles any single quote inside it, so a quote in a spec cannot end
    // the SQL literal.
    const auto text = [](const QString& v) { return u"'"_s + QString(v).replace(u'\'', u"''"_s) + u"'"_s; };
    // Empty numeric fields become 0, because an empty value would leave a gap in the VALUES list.
    const auto number = [](const QString& v) { return v.isEmpty() ? u"0"_s : v; };
    // valor is computed in SQL as Credito + Debito, reusing %4 and %5. NomeFuncionario is always
    // "VENDEDOR " plus the code, which is why grid lines read "3 VENDEDOR 3 50". The first arg
    // call fills %1 to %8; the second fills the lowest placeholders left, %9 to %12.
    return u"INSERT INTO `%1`.caixa (Data, especie, Credito, Debito, valor, Tipo, Descricao, Condicao, "
           "CodigoFuncionario, NomeFuncionario, troco, CodigoNota) VALUES ('%2', %3, %4, %5, %4 + %5, %6, %7, %8, %9, "
           "%10, %11, %12)"_s
               .arg(db, day.toString(Qt::ISODate), text(f[0]), number(f[1]), number(f[2]),
                    text(f[3].isEmpty() ? u"CREDITO"_s : f[3]), text(f[4]), text(f[5]))
               .arg(number(f[6]), text(u"VENDEDOR "_s + f[6]), number(f[7]), text(f[8]));
}

} // namespace

class TestDailySummary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void shouldClassifyTheDayByKindOfMoney_data();
    void shouldClassifyTheDayByKindOfMoney();
    void shouldReplaceTheStoredRowAndRefuseAnEarlierDay();
    void shouldRefuseADayAfterTodayAndKeepTodayOpen();
    void shouldCarryANoteThatIsNotANumberAsNull();
    void shouldCountTheReceiptsOfTheDayByKind();

private:
    std::unique_ptr<TDM> makeDm();
    void add(const QString& spec, const QDate& day = kDay)
    {
        // exec returns the database error text, which is empty on success.
        QCOMPARE(m_db.exec(insertRow(m_db.name(), spec, day)), QString());
    }
    int count(const QString& table)
    {
        return m_db.scalar(u"SELECT COUNT(*) FROM `%1`.%2"_s.arg(m_db.name(), table)).toInt();
    }

    // The database the data module is pointed at. The name is used in every statement's `%1`
    // prefix.
    TestDatabase m_db{u"dailysummary"_s};
    // Today is 06/03/2026. Later days are refused against this date, and it is the date written
    // into the work tables.
    FixedClock m_clock{QDateTime(QDate(2026, 3, 6), QTime(9, 0))};
    RecordingMessageSink m_messages;
};

std::unique_ptr<TDM> TestDailySummary::makeDm()
{
    // A fresh module per test, built after the rows are inserted.
    return startDataModule(settingsOn(m_db), m_clock, m_messages, {});
}

void TestDailySummary::initTestCase()
{
    REQUIRE_TEST_DB();
    QCOMPARE(m_db.recreate(), QString());
}

void TestDailySummary::init()
{
    for (const char* t : {"caixa", "fechamentocaixa", "itenssaida"})
        QCOMPARE(m_db.exec(u"DELETE FROM `%1`.%2"_s.arg(m_db.name(), QString::fromLatin1(t))), QString());
}

void TestDailySummary::shouldClassifyTheDayByKindOfMoney_data()
{
    QTest::addColumn<QStringList>("rows");
    // Each row of expected lists six numbers in the order shown beside the column.
    QTest::addColumn<QList<double>>(
        "expected"); // SALDOINICIAL, DINHEIRO_E, DINHEIRO_S, calcdinheiro, SALDOFINAL, CurrencyEdit1
    QTest::addColumn<QStringList>("grid"); // left grid: "code name total"

    // The shared start: a change fund of 100 from employee 5, and a 50 cash sale by salesperson 3
    // on note 1001. SALDOFINAL starts at 100 + 50 = 150.
    const QStringList base = {u"AD.TROCO|100||||TROCO|5"_s, u"Dinheiro|50|||VENDA A VISTA|DINHEIRO|3||1001"_s};
    QTest::newRow("change fund and a cash sale")
        << base << QList<double>{100, 50, 0, 50, 150, 50} << QStringList{u"3 VENDEDOR 3 50"_s};
    // Traced: DINHEIRO_S is 30, calcdinheiro is 50 − 30 = 20, and SALDOFINAL is 100 + 50 − 30 =
    // 120.
    QTest::newRow("withdrawal") << base + QStringList{u"SANGRIA||30|DEBITO|SANGRIA|SANGRIA|5"_s}
                                << QList<double>{100, 50, 30, 20, 120, 50} << QStringList{u"3 VENDEDOR 3 50"_s};
    // DINHEIRO_E rises to 70 and SALDOFINAL to 170, yet the grid still lists only salesperson 3.
    QTest::newRow("salesperson 8 counts but is not listed")
        << base + QStringList{u"DINHEIRO|20|||VENDA A VISTA|DINHEIRO|8||1002"_s}
        << QList<double>{100, 70, 0, 70, 170, 70} << QStringList{u"3 VENDEDOR 3 50"_s};
    // Only vendaAVista moves (50 + 40 = 90). The cash figures stay at 50 and 150.
    QTest::newRow("card without tilde only in other entries")
        << base + QStringList{u"Cartao de Credito|40|||VENDA|CARTAO|3||1003"_s}
        << QList<double>{100, 50, 0, 50, 150, 90} << QStringList{u"3 VENDEDOR 3 50"_s};
    // A credit-card instalment of 25 takes SALDOFINAL from 150 to 125. The debit-card case below
    // adds it instead, giving 175.
    QTest::newRow("instalment by credit card lowers the final balance")
        << base + QStringList{u"Recebimento Crediario Cartao Credito|25|||PARCELA||3"_s}
        << QList<double>{100, 50, 0, 50, 125, 50} << QStringList{u"3 VENDEDOR 3 50"_s};
    QTest::newRow("instalment by debit card raises it")
        << base + QStringList{u"Recebimento Crediario Cartao Debito|25|||PARCELA||3"_s}
        << QList<double>{100, 50, 0, 50, 175, 50} << QStringList{u"3 VENDEDOR 3 50"_s};
    // Entries are 50 + 10 = 60. The expected 8 out equals the 12 paid out plus the sale's troco of
    // −4, so calcdinheiro is 60 − 8 = 52 and SALDOFINAL is 152.
    QTest::newRow("change given and cash paid out")
        << base + QStringList{u"DINHEIRO||12|DEBITO|DESPESA|DINHEIRO|5"_s,
                              u"Dinheiro|10|||VENDA A VISTA|DINHEIRO|3|-4|1004"_s}
        << QList<double>{100, 60, 8, 52, 152, 60} << QStringList{u"3 VENDEDOR 3 60"_s};
    // Lower-case "dinheiro" adds 10 to vendaAVista alone (60). The cash figures and the grid stay
    // as in the base case.
    QTest::newRow("lower-case kind counted nowhere but other entries")
        << base + QStringList{u"dinheiro|10|||VENDA|DINHEIRO|3"_s} << QList<double>{100, 50, 0, 50, 150, 60}
        << QStringList{u"3 VENDEDOR 3 50"_s};
}

void TestDailySummary::shouldClassifyTheDayByKindOfMoney()
{
    QFETCH(QStringList, rows);
    QFETCH(QList<double>, expected);
    QFETCH(QStringList, grid);
    for (const QString& r : rows)
        add(r);
    // A 999 sale on the previous day. Any figure that moved because of it would show the query was
    // not bounded to kDay.
    add(u"DINHEIRO|999|||VENDA A VISTA|DINHEIRO|3||1999"_s, kDay.addDays(-1)); // another day

    auto dm = makeDm();
    const DailySummaryResult r = DailySummary(*dm).compute(kDay);

    QVERIFY(!r.refused);
    const QList<double> got = {r.row.SALDOINICIAL, r.row.DINHEIRO_E, r.row.DINHEIRO_S,
                               r.row.calcdinheiro, r.row.SALDOFINAL, r.vendaAVista};
    QCOMPARE(got, expected);
    QStringList lines;
    for (const auto& l : r.aVista)
        lines << u"%1 %2 %3"_s.arg(l.codigo).arg(l.funcionario).arg(l.total);
    QCOMPARE(lines, grid);
    // the stored row is the one shown
    const QString stored =
        m_db.scalar(u"SELECT CONCAT_WS('|', DATAFECHA, TERMINAL, CODFIL, SALDOINICIAL, DINHEIRO_E, "
                    "DINHEIRO_S, calcdinheiro, SALDOFINAL) FROM `%1`.fechamentocaixa"_s.arg(m_db.name()))
            .toString();
    // The stored row carries DATAFECHA kDay, TERMINAL 1, CODFIL 1 and the same five figures that
    // were returned.
    QCOMPARE(stored, u"2026-03-05|1|1|%1|%2|%3|%4|%5"_s.arg(expected[0])
                         .arg(expected[1])
                         .arg(expected[2])
                         .arg(expected[3])
                         .arg(expected[4]));
}

void TestDailySummary::shouldReplaceTheStoredRowAndRefuseAnEarlierDay()
{
    add(u"AD.TROCO|100||||TROCO|5"_s);
    add(u"AD.TROCO|70||||TROCO|5"_s, kDay.addDays(-1));
    auto dm = makeDm();
    DailySummary summary(*dm);
    // Computing the same day twice must replace the row, so the count below stays at 1.
    QVERIFY(!summary.compute(kDay).refused);
    QVERIFY(!summary.compute(kDay).refused);
    QCOMPARE(count(u"fechamentocaixa"_s), 1);

    // The day before the stored one is refused. The stored SALDOINICIAL stays 100, not the 70 of
    // that earlier day.
    const DailySummaryResult earlier = summary.compute(kDay.addDays(-1));
    QVERIFY(earlier.refused);
    QCOMPARE(count(u"fechamentocaixa"_s), 1);
    QCOMPARE(m_db.scalar(u"SELECT SALDOINICIAL FROM `%1`.fechamentocaixa"_s.arg(m_db.name())).toDouble(), 100.0);

    // The day after kDay is the clock's today. It is accepted and moves the single stored row to
    // that date.
    QVERIFY(!summary.compute(kDay.addDays(1)).refused);
    QCOMPARE(m_db.scalar(u"SELECT DATAFECHA FROM `%1`.fechamentocaixa"_s.arg(m_db.name())).toDate(), kDay.addDays(1));
}

void TestDailySummary::shouldRefuseADayAfterTodayAndKeepTodayOpen()
{
    // given the clock's today, 06/03/2026
    auto dm = makeDm();
    DailySummary summary(*dm);
    // when a later day is summarised
    const DailySummaryResult future = summary.compute(QDate(2062, 12, 11));
    // then it is refused with its reason, nothing is stored, and today can still be summarised
    QVERIFY(future.refused);
    // The message names the clock's today in dd/MM/yyyy form.
    QCOMPARE(future.refusalMessage(), u"A data do resumo é posterior a hoje. Escolha uma data até 06/03/2026."_s);
    QCOMPARE(count(u"fechamentocaixa"_s), 0);
    QVERIFY(!summary.compute(m_clock.today()).refused);
    QCOMPARE(count(u"fechamentocaixa"_s), 1);
}

void TestDailySummary::shouldCarryANoteThatIsNotANumberAsNull()
{
    // An empty note and the non-numeric "NF-12" both end up as NULL in receberfunctemp. Both sales
    // are by salesperson 3, so aVista has one line of 50 + 30 = 80.
    add(u"Dinheiro|50|||VENDA A VISTA|DINHEIRO|3||"_s);
    add(u"Dinheiro|30|||VENDA A VISTA|DINHEIRO|3||NF-12"_s);
    // A Crediario sale by salesperson 2 goes to aPrazo. Its note "0042" is stored as the number 42
    // in receberfunctempprazo.
    add(u"CREDIARIO|80|||VENDA|Crediario|2||0042"_s);
    auto dm = makeDm();
    const DailySummaryResult r = DailySummary(*dm).compute(kDay);
    QVERIFY(!r.refused);
    QCOMPARE(r.aVista.size(), 1);
    QCOMPARE(r.aVista.first().total, 80.0);
    QCOMPARE(r.aPrazo.size(), 1);
    QCOMPARE(r.aPrazo.first().codigo, 2);
    QVariantList notes;
    // The work tables are read through the data module's own connection.
    QSqlQuery q = dm->MyConnection1().query(u"t"_s, u"select codigonota from receberfunctemp order by id"_s);
    while (q.next())
        notes << q.value(0);
    QCOMPARE(notes.size(), 2);
    QVERIFY(notes.at(0).isNull() && notes.at(1).isNull());
    QCOMPARE(dm->MyConnection1().scalar(u"t"_s, u"select codigonota from receberfunctempprazo"_s).toDouble(), 42.0);
    // The work table is dated with the clock's today, not with the summarised day.
    QCOMPARE(dm->MyConnection1().scalar(u"t"_s, u"select max(data) from receberfunctemp"_s).toDate(), m_clock.today());
}

void TestDailySummary::shouldCountTheReceiptsOfTheDayByKind()
{
    add(u"Recebimento Crediario Dinheiro|85|||MARIA||1"_s);
    add(u"Recebimento Crediario Cheque|40|||JOSE||2"_s);
    // This upper-case kind is not counted, so recebidoDinheiro is 85, not 95.
    add(u"RECEBIMENTO CREDIARIO DINHEIRO|10|||OUTRO||2"_s);
    auto dm = makeDm();
    const DailySummaryResult r = DailySummary(*dm).compute(kDay);
    QCOMPARE(r.recebidoDinheiro, 85.0);
    QCOMPARE(r.recebidoCheque, 40.0);
}

QTEST_GUILESS_MAIN(TestDailySummary)
#include "tst_dailysummary.moc"
