/*
 * Exercises PeriodReport in-process against a test database, with the clock fixed at kNow, a
 * recording message sink, and RecordingOutput capturing previews. print builds a fresh
 * ReportPrinter for each call, configures it with PeriodReport::configure, routes it to m_output,
 * sets the rows per read and returns the TextReport. The tests compare pages with hand-worked
 * expected files and check where the subtotal and totals fall on 50-line pages. They also cover
 * amount formatting, reading rows in pieces, the saldoinicial update, the parsing of typed dates
 * by readPeriod, and the printer's state after a database error. init empties caixa and
 * saldoinicial and clears every recording before each test function, so rows and previews never
 * pass from one test to another.
 */
#include "reports/periodreport.h"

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

// The fixed moment the report runs at. The stored balance row must carry kNow.date().
const QDateTime kNow(QDate(2026, 3, 5), QTime(14, 10));

// A page and line of 0 mean the text was not found, because find returns a default Placement then.
struct Placement {
    int page = 0;
    int line = 0;
};

// Where a text first appears in the report.
Placement find(const TextReport& r, const QString& text)
{
    // Matches whole texts only and returns the first placement in texts() order. An absent text
    // yields {0, 0}, which fails any expected page.
    for (const PlacedText& t : r.texts())
        if (t.text == text)
            return {t.page, t.line};
    return {};
}

} // namespace

// Registers Placement so it can serve as a QTest data column.
Q_DECLARE_METATYPE(Placement)

class TestPeriodReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void shouldPrintThePeriodAsWorkedOut_data();
    void shouldPrintThePeriodAsWorkedOut();
    void shouldPlaceTheTotalsByThePageRule_data();
    void shouldPlaceTheTotalsByThePageRule();
    void shouldNeverPlaceALinePastThePageEnd();
    void shouldPrintLargeAmountsWhole_data();
    void shouldPrintLargeAmountsWhole();
    void shouldPrintAlikeReadInPiecesOfAnySize_data();
    void shouldPrintAlikeReadInPiecesOfAnySize();
    void shouldEditTheFirstBalanceRowOrAddOne();
    void shouldReadTheTypedPeriod_data();
    void shouldReadTheTypedPeriod();
    void shouldLeaveThePrinterClosedWhenTheDatabaseFails();

private:
    void load(const QString& sql) { QCOMPARE(m_db.execScript(path(sql)), QString()); }
    // n cash entries of 10,00 and m cash exits of 1,00 in March.
    void addRows(int entries, int exits);
    // previous defaults to true, and rowsPerRead to the report's own kRowsPerRead.
    TextReport print(const Period& p, bool previous = true, int rowsPerRead = PeriodReport::kRowsPerRead);

    TestDatabase m_db{u"periodreport"_s};
    FixedClock m_clock{kNow};
    RecordingMessageSink m_messages;
    // Built once in initTestCase. makeDm may return null, and that failure is reported with the
    // recorded messages.
    std::unique_ptr<TDM> m_dm;
    // Collects every preview and print made through the printers print configures.
    RecordingOutput m_output;
};

void TestPeriodReport::initTestCase()
{
    REQUIRE_TEST_DB();
    QCOMPARE(prepare(m_db), QString());
    // makeDm wires the test database, fixed clock and message sink into one TDM shared by all
    // tests.
    m_dm = makeDm(m_db, m_clock, m_messages);
    QVERIFY2(m_dm, qPrintable(m_messages.texts().join(u'\n')));
}

void TestPeriodReport::init()
{
    // Both tables are emptied and every recording cleared, so each test starts from a blank cash
    // book and no balance row.
    QCOMPARE(m_db.exec(u"DELETE FROM caixa"_s), QString());
    QCOMPARE(m_db.exec(u"DELETE FROM saldoinicial"_s), QString());
    m_output.previews.clear();
    m_output.prints.clear();
    m_messages.messages.clear();
}

void TestPeriodReport::addRows(int entries, int exits)
{
    QStringList values;
    // Entries fall on 2 March with a credit of 10. Descriptions are zero-padded to three digits
    // and CodigoNota is the number. Example: k = 7 gives 'VENDA 007' and '7'.
    for (int k = 1; k <= entries; ++k)
        values << u"('2026-03-02', 'E', 'DINHEIRO', 'DINHEIRO', 'VENDA %1', 10, 0, '%2')"_s.arg(k, 3, 10, QChar(u'0'))
                      .arg(k);
    // Exits fall on 3 March with a debit of 1 and an empty CodigoNota.
    for (int k = 1; k <= exits; ++k)
        values << u"('2026-03-03', 'S', 'DINHEIRO', 'DINHEIRO', 'DESPESA %1', 0, 1, '')"_s.arg(k, 3, 10, QChar(u'0'));
    // With no rows at all, the INSERT would have an empty VALUES list, which is not valid SQL, so
    // nothing is sent.
    if (values.isEmpty())
        return;
    // All rows go in one multi-row INSERT.
    QCOMPARE(m_db.exec(u"INSERT INTO caixa (Data, es, Condicao, especie, Descricao, Credito, Debito, CodigoNota) "
                       "VALUES "_s +
                       values.join(u", "_s)),
             QString());
}

TextReport TestPeriodReport::print(const Period& p, bool previous, int rowsPerRead)
{
    // A new printer for each call carries no state from an earlier print into this one.
    ReportPrinter RD1;
    PeriodReport::configure(RD1);
    RD1.setOutput(&m_output);
    PeriodReport report(*m_dm);
    report.setRowsPerRead(rowsPerRead);
    // Also updates saldoinicial and hands the preview to m_output.
    return report.print(RD1, p, previous);
}

void TestPeriodReport::shouldPrintThePeriodAsWorkedOut_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<bool>("previous");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<double>("grandTotal");

    QTest::newRow("every kind in both spellings, closing block on the next page")
        << u"periodo-tipos.sql"_s << QDate(2026, 3, 2) << QDate(2026, 3, 4) << true << u"periodo-tipos.txt"_s
        << 2412.79;
    // Exits exceed entries, so the grand total is negative.
    QTest::newRow("exits over entries, no previous balance")
        << u"periodo-saidas.sql"_s << QDate(2026, 3, 10) << QDate(2026, 3, 10) << false << u"periodo-saidas.txt"_s
        << -1280.50;
    QTest::newRow("three pages, subtotal moved to the next page")
        << u"periodo-paginas.sql"_s << QDate(2026, 3, 1) << QDate(2026, 3, 31) << true << u"periodo-paginas.txt"_s
        << 380.0;
    // No rows fall in April, yet a balance row is still written, with the grand total 75.
    QTest::newRow("empty period") << u"periodo-vazio.sql"_s << QDate(2026, 4, 1) << QDate(2026, 4, 30) << true
                                  << u"periodo-vazio.txt"_s << 75.0;
}

void TestPeriodReport::shouldPrintThePeriodAsWorkedOut()
{
    QFETCH(QString, rows);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(bool, previous);
    QFETCH(QString, expected);
    QFETCH(double, grandTotal);

    // given the cash book of the fixture
    load(rows);

    // when the period is printed
    const TextReport page = print({start, end}, previous);

    // then the pages are the ones worked out by hand, shown in the preview
    QCOMPARE(lines(page), expectedLines(expected));
    // Exactly one preview is shown, and it holds the same lines as the returned report.
    QCOMPARE(m_output.previews.size(), 1);
    QCOMPARE(lines(m_output.previews.first()), lines(page));
    // The page is 50 lines by 95 columns.
    QCOMPARE(page.TamanhoQteLinhas, 50);
    QCOMPARE(page.TamanhoQteColunas, 95);
    QCOMPARE(page.title, u"Visualizar Relatório"_s);
    // and the grand total is the balance record
    QCOMPARE(m_db.scalar(u"SELECT COUNT(*) FROM saldoinicial"_s).toInt(), 1);
    QCOMPARE(m_db.scalar(u"SELECT data FROM saldoinicial"_s).toDate(), kNow.date());
    QCOMPARE(m_db.scalar(u"SELECT saldoinicial FROM saldoinicial"_s).toDouble(), 20.0);
    QVERIFY(qAbs(m_db.scalar(u"SELECT saldofinal FROM saldoinicial"_s).toDouble() - grandTotal) < 0.005);
}

void TestPeriodReport::shouldPlaceTheTotalsByThePageRule_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<Placement>("subtotal");
    QTest::addColumn<Placement>("totals");
    QTest::addColumn<bool>("totalsHeader");
    QTest::addColumn<int>("pages");

    // Entries fill lines 9 on; the subtotal comes two lines below the last one and the totals
    // two lines below the subtotal.
    QTest::newRow("totals fit under the listing") << 32 << Placement{1, 42} << Placement{1, 44} << false << 2;
    QTest::newRow("next free line 45: totals on a new page") << 33 << Placement{1, 43} << Placement{2, 9} << true << 2;
    QTest::newRow("listing ends with a page change") << 39 << Placement{1, 49} << Placement{2, 9} << true << 2;
    // 40 entries end on 48, so the subtotal takes the last line, 50, and the totals go to page 2.
    QTest::newRow("subtotal on line 50, page change") << 40 << Placement{1, 50} << Placement{2, 9} << true << 2;
    QTest::newRow("subtotal would fall on line 51") << 41 << Placement{2, 10} << Placement{2, 12} << false << 2;
    QTest::newRow("last row on line 50") << 42 << Placement{2, 10} << Placement{2, 12} << false << 2;
}

void TestPeriodReport::shouldPlaceTheTotalsByThePageRule()
{
    QFETCH(int, entries);
    QFETCH(Placement, subtotal);
    QFETCH(Placement, totals);
    QFETCH(bool, totalsHeader);
    QFETCH(int, pages);

    // Entries only, so there is one group and one subtotal.
    addRows(entries, 0);
    const TextReport r = print({QDate(2026, 3, 1), QDate(2026, 3, 31)});

    const Placement s = find(r, u"SUB-TOTAL:"_s);
    QCOMPARE(s.page, subtotal.page);
    QCOMPARE(s.line, subtotal.line);
    const Placement t = find(r, u"TOTAL ENTRADAS......:"_s);
    QCOMPARE(t.page, totals.page);
    QCOMPARE(t.line, totals.line);
    // Entry 6 of the totals page's lines tells whether a column caption starting "DATA
    // TIPO" was printed there.
    const QString caption = r.pageLines(totals.page).value(6);
    QCOMPARE(caption.startsWith(u"DATA        TIPO"_s), totalsHeader);
    // Every row of the data table expects two pages.
    QCOMPARE(r.pageCount(), pages);
}

void TestPeriodReport::shouldPrintLargeAmountsWhole_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("printed");
    // Amounts are written with dots between thousands and a comma before the cents, up to nine
    // integer digits.
    QTest::newRow("71 millions") << 71132756.04 << u"71.132.756,04"_s;
    QTest::newRow("123 millions") << 123456789.12 << u"123.456.789,12"_s;
    QTest::newRow("the largest") << 999999999.99 << u"999.999.999,99"_s;
}

void TestPeriodReport::shouldPrintLargeAmountsWhole()
{
    // given a day with one very large cash entry
    QFETCH(double, amount);
    QFETCH(QString, printed);
    QCOMPARE(
        m_db.exec(u"INSERT INTO caixa (Data, es, Condicao, especie, Descricao, Credito, Debito, CodigoNota) "
                  "VALUES ('2026-03-02', 'E', 'DINHEIRO', 'DINHEIRO', 'VENDA', %1, 0, '1')"_s.arg(amount, 0, 'f', 2)),
        QString());
    // when the period is printed
    const QString text = print({QDate(2026, 3, 2), QDate(2026, 3, 2)}, false).toText();
    // then the amount shows whole wherever it is printed, its mark after it
    QVERIFY2(text.contains(u"TOTAL ENTRADAS......:"_s), qPrintable(text));
    // Every total line that names the entries or the cash must end with the whole amount followed
    // by 'C'.
    for (const QString& line : text.split(u"\r\n"_s))
        if (line.contains(u"TOTAL ENTRADAS"_s) || line.contains(u"TOTAL DE DINHEIRO"_s))
            QVERIFY2(line.endsWith(printed + u'C'), qPrintable(line));
}

// The outer loop covers 0 to 95 entries with 0 or 3 exits each, which makes 192 prints.
void TestPeriodReport::shouldNeverPlaceALinePastThePageEnd()
{
    // Every length of listing, with one and two groups: each page carries its header and its
    // own number, and no text lies past line 50.
    for (int entries = 0; entries <= 95; ++entries) {
        for (int exits : {0, 3}) {
            // init runs once per test function, so the cash book is emptied here for every
            // combination.
            QCOMPARE(m_db.exec(u"DELETE FROM caixa"_s), QString());
            addRows(entries, exits);
            const TextReport r = print({QDate(2026, 3, 1), QDate(2026, 3, 31)});
            const QString label = u"%1 entradas, %2 saídas"_s.arg(entries).arg(exits);
            for (const PlacedText& t : r.texts())
                QVERIFY2(t.line <= 50, qPrintable(label + u": linha %1 da página %2"_s.arg(t.line).arg(t.page)));
            // The second line of each page must end with its number padded to six digits. Example:
            // page 2 gives "Página: 000002".
            for (int page = 1; page <= r.pageCount(); ++page)
                QVERIFY2(r.pageLines(page).value(1).endsWith(u"Página: %1"_s.arg(page, 6, 10, QChar(u'0'))),
                         qPrintable(label + u": página %1"_s.arg(page)));
            const QStringList all = lines(r);
            // Each inserted row is printed exactly once, counted by lines that begin with a March
            // date and DINHEIRO.
            QCOMPARE(all.filter(QRegularExpression(u"^\\d\\d/03/2026 DINHEIRO"_s)).size(), entries + exits);
            // One subtotal for each non-empty group. The bools add as 0 or 1. Example: 0 entries
            // and 3 exits give 1.
            QCOMPARE(all.filter(u"SUB-TOTAL:"_s).size(), (entries > 0) + (exits > 0));
            // One day total, even when the cash book is empty.
            QCOMPARE(all.filter(u"TOTAL DO DIA........:"_s).size(), 1);
            // The report always ends with a line of '=' signs.
            QVERIFY(all.last().startsWith(u"====="_s));
        }
    }
}

void TestPeriodReport::shouldEditTheFirstBalanceRowOrAddOne()
{
    // given two balance rows
    QCOMPARE(m_db.exec(u"INSERT INTO saldoinicial (id, saldoinicial, data, saldofinal) VALUES "
                       "(4, 1, '2025-01-01', 11), (9, 2, '2025-02-01', 22)"_s),
             QString());
    load(u"periodo-saidas.sql"_s);

    // when a period is printed
    print({QDate(2026, 3, 10), QDate(2026, 3, 10)}, false);

    // then the first row holds today's grand total and the other one is untouched
    QCOMPARE(m_db.scalar(u"SELECT COUNT(*) FROM saldoinicial"_s).toInt(), 2);
    // Row 4 now holds kNow's date, saldoinicial 20 and the -1280.5 total of periodo-saidas.
    QCOMPARE(m_db.scalar(u"SELECT CONCAT(data, ' ', saldoinicial, ' ', saldofinal) FROM saldoinicial WHERE id = 4"_s)
                 .toString(),
             u"2026-03-05 20 -1280.5"_s);
    // Row 9 keeps all of its values.
    QCOMPARE(m_db.scalar(u"SELECT CONCAT(data, ' ', saldoinicial, ' ', saldofinal) FROM saldoinicial WHERE id = 9"_s)
                 .toString(),
             u"2025-02-01 2 22"_s);
}

void TestPeriodReport::shouldReadTheTypedPeriod_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("focusOnEnd");

    // The display text of an empty date mask.
    const QString blank = u"  /  /    "_s;
    QTest::newRow("both filled") << u"02/03/2026"_s << u"04/03/2026"_s << QString() << false;
    QTest::newRow("one day") << u"04/03/2026"_s << u"04/03/2026"_s << QString() << false;
    QTest::newRow("start empty") << blank << u"04/03/2026"_s << u"Selecione o período !"_s << false;
    QTest::newRow("end empty") << u"02/03/2026"_s << blank << u"Selecione o período !"_s << false;
    // Partly typed digits, with blanks still in the mask.
    QTest::newRow("start half typed") << u"2 /3 /    "_s << u"04/03/2026"_s << u"Data inicial inválida !"_s << false;
    // 31 February is not a calendar day, so it is refused as an invalid start.
    QTest::newRow("start not a day") << u"31/02/2026"_s << u"04/03/2026"_s << u"Data inicial inválida !"_s << false;
    // Only this refusal points at the end field.
    QTest::newRow("end not a day") << u"02/03/2026"_s << u"32/03/2026"_s << u"Data final inválida !"_s << true;
    // A reversed period is refused with its field set to the start, not the end.
    QTest::newRow("start after end") << u"05/03/2026"_s << u"04/03/2026"_s
                                     << u"A data inicial é maior que a data final !"_s << false;
}

void TestPeriodReport::shouldReadTheTypedPeriod()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, message);
    QFETCH(bool, focusOnEnd);

    // readPeriod returns either a Period or a PeriodRefusal in one variant.
    const auto read = PeriodReport::readPeriod(start, end);
    if (message.isEmpty()) {
        QVERIFY(std::holds_alternative<Period>(read));
        // Accepted dates equal the typed text read as dd/MM/yyyy.
        QCOMPARE(std::get<Period>(read).start, QDate::fromString(start, u"dd/MM/yyyy"_s));
        QCOMPARE(std::get<Period>(read).end, QDate::fromString(end, u"dd/MM/yyyy"_s));
        return;
    }
    QVERIFY(std::holds_alternative<PeriodRefusal>(read));
    QCOMPARE(std::get<PeriodRefusal>(read).message, message);
    // The refusal's field must be End exactly when the row expects focus on the end date.
    QCOMPARE(std::get<PeriodRefusal>(read).field == PeriodRefusal::Field::End, focusOnEnd);
}

void TestPeriodReport::shouldLeaveThePrinterClosedWhenTheDatabaseFails()
{
    // given a balance record that cannot be written
    load(u"periodo-saidas.sql"_s);
    // With the table renamed, the balance write at the end of print fails.
    QCOMPARE(m_db.exec(u"RENAME TABLE saldoinicial TO saldoinicial_fora"_s), QString());
    ReportPrinter RD1;
    PeriodReport::configure(RD1);
    RD1.setOutput(&m_output);

    // when the period is printed
    bool failed = false;
    try {
        // print is expected to throw DbError. The temporary PeriodReport is destroyed with the
        // statement.
        PeriodReport(*m_dm).print(RD1, {QDate(2026, 3, 10), QDate(2026, 3, 10)}, true);
    } catch (const DbError&) {
        failed = true;
    }
    // The table is renamed back before any check, because a failing QVERIFY returns at once and
    // would leave it renamed for later tests.
    QCOMPARE(m_db.exec(u"RENAME TABLE saldoinicial_fora TO saldoinicial"_s), QString());

    // then nothing is shown and the printer is ready for the next try
    QVERIFY(failed);
    // After the throw, RD1 is closed and nothing reached the preview.
    QVERIFY(!RD1.isOpen());
    QVERIFY(m_output.previews.isEmpty());
    // A second print, with the table restored, must succeed and give the usual text. It is the
    // first preview recorded, since none was made before.
    print({QDate(2026, 3, 10), QDate(2026, 3, 10)}, false);
    QCOMPARE(lines(m_output.previews.value(0)), expectedLines(u"periodo-saidas.txt"_s));
}

void TestPeriodReport::shouldPrintAlikeReadInPiecesOfAnySize_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("rowsPerRead");

    const QDate march1(2026, 3, 1), march31(2026, 3, 31);
    QTest::newRow("every kind, one row a read")
        << u"periodo-tipos.sql"_s << QDate(2026, 3, 2) << QDate(2026, 3, 4) << u"periodo-tipos.txt"_s << 1;
    // Reads of 7 and 80 rows fall at different points against page breaks and group changes.
    QTest::newRow("three pages, 7 rows a read")
        << u"periodo-paginas.sql"_s << march1 << march31 << u"periodo-paginas.txt"_s << 7;
    QTest::newRow("three pages, a read ends on the last row")
        << u"periodo-paginas.sql"_s << march1 << march31 << u"periodo-paginas.txt"_s << 80;
    // kinds, conditions and descriptions that are null, or equal but for letter case or a
    // trailing blank, in every order
    QTest::newRow("null and look-alike keys, one row a read") << QString() << march1 << march31 << QString() << 1;
    QTest::newRow("null and look-alike keys, 4 rows a read") << QString() << march1 << march31 << QString() << 4;
}

void TestPeriodReport::shouldPrintAlikeReadInPiecesOfAnySize()
{
    QFETCH(QString, rows);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QString, expected);
    QFETCH(int, rowsPerRead);

    // given a cash book
    if (!rows.isEmpty()) {
        load(rows);
    } else {
        // 4 es values × 4 conditions × 5 descriptions, over two rounds, make 160 rows. Each is
        // credited n and dated on day 1 + n % 28. Example: n = 27 gives day 28, and n = 28 gives
        // day 01.
        const QStringList es = {u"NULL"_s, u"'E'"_s, u"'S'"_s, u"'e'"_s};
        const QStringList condicao = {u"NULL"_s, u"'DINHEIRO'"_s, u"'dinheiro'"_s, u"'CHEQUE'"_s};
        const QStringList descricao = {u"NULL"_s, u"'A'"_s, u"'a'"_s, u"'A '"_s, u"''"_s};
        QStringList values;
        int n = 0;
        for (int round = 0; round < 2; ++round)
            for (const QString& e : es)
                for (const QString& c : condicao)
                    for (const QString& d : descricao) {
                        ++n;
                        // "NULL" values go into the SQL unquoted as real nulls. The last two arg
                        // calls fill %5 and %6 with n.
                        values << u"('2026-03-%1', %2, %3, 'DINHEIRO', %4, %5, 0, '%6')"_s
                                      .arg(1 + n % 28, 2, 10, QChar(u'0'))
                                      .arg(e, c, d)
                                      .arg(n)
                                      .arg(n);
                    }
        QCOMPARE(m_db.exec(u"INSERT INTO caixa (Data, es, Condicao, especie, Descricao, Credito, Debito, CodigoNota) "
                           "VALUES "_s +
                           values.join(u", "_s)),
                 QString());
    }
    const Period period{start, end};
    // The baseline print uses the default rows per read and the previous balance.
    const QStringList inOneRead = lines(print(period));

    // when it is read in pieces
    const QStringList inPieces = lines(print(period, true, rowsPerRead));

    // then the pages are the same
    QCOMPARE(inPieces, inOneRead);
    // Expected text exists only for the rows loaded from fixture scripts.
    if (!expected.isEmpty())
        QCOMPARE(inPieces, expectedLines(expected));
}

// Generates a main that runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestPeriodReport)
#include "tst_periodreport.moc"
