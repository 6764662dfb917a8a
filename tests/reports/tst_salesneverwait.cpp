/*
 * Checks that sales stored while reports run are not held up by those reports. After the database
 * is filled from fixture scripts plus one open register, a writer thread on its own connection
 * stores a sale every 10 ms, alternating between the report's day and another day, and times each
 * transaction. Meanwhile the main thread runs the daily summary, four daily report variants, the
 * period report and the store registers. It does so with hooks that make each in-transaction
 * statement wait 300 ms and each moment read wait 50 ms. The writer is then stopped and joined,
 * and the test requires no errors, over 20 same-day sales and every sale under one second.
 */
#include "base/dbconnection.h"
#include "base/momentreads.h"
#include "base/tdm.h"
#include "output/reportprinter.h"
#include "reports/dailyreport.h"
#include "reports/dailysummary.h"
#include "reports/periodreport.h"
#include "reports/storeregisters.h"
#include "support/fakes.h"
#include "support/testdatabase.h"
#include "support/testdatamodule.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const QDate kDay(2026, 3, 5);
// A day long before the report's: its sales are the measure of a wait that is not the report's.
const QDate kOtherDay(2026, 2, 3);

// Only the writer thread fills these lists, and the main thread reads them only after join(), so
// they need no lock.
struct Waits {
    QList<qint64> sameDay, otherDay; // milliseconds each sale took to be stored
    QStringList errors;
};

// Returns 0 for an empty list, so a writer that never stored a sale still yields a printable
// number.
qint64 largest(const QList<qint64>& waits)
{
    return waits.isEmpty() ? 0 : *std::max_element(waits.cbegin(), waits.cend());
}

// Takes the list by value so sorting does not reorder the caller's list.
qint64 percentile99(QList<qint64> waits)
{
    if (waits.isEmpty())
        return 0;
    std::sort(waits.begin(), waits.end());
    // For 200 waits the index is min(199, 198) = 198, the second-largest; for 50 waits it is
    // min(49, 49) = 49, the largest.
    return waits.at(std::min<qsizetype>(waits.size() - 1, waits.size() * 99 / 100));
}

} // namespace

// The sales programs store a sale every 10 ms while every report runs on a slow server (each
// statement of a unit waits 0.3 s before it runs): no sale waits for a report.
class TestSalesNeverWait : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void shouldNeverMakeASaleWaitForAReport();

private:
    TestDatabase m_db{u"salesneverwait"_s};
    // A fixed moment, so the reports read the same "now" on every run.
    FixedClock m_clock{QDateTime(QDate(2026, 3, 6), QTime(9, 15))};
    RecordingMessageSink m_messages;
};

// Each helper returns an error text that is empty on success, so comparing with QString() stops
// the setup at the first failing step.
void TestSalesNeverWait::initTestCase()
{
    REQUIRE_TEST_DB();
    QCOMPARE(m_db.recreate(), QString());
    QCOMPARE(m_db.exec(u"USE `%1`"_s.arg(m_db.name())), QString());
    QCOMPARE(m_db.execScript(QStringLiteral(CAIXA_SOURCE_DIR "/tests/data/reports/dia_fixture.sql")), QString());
    QCOMPARE(m_db.execScript(QStringLiteral(CAIXA_SOURCE_DIR "/tests/data/reports/dia_secoes.sql")), QString());
    // a register open on the day, for the store view
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.abrefechacaixa (DataAbertura, HoraAbertura, NumCaixa, turno, UsuarioCaixa, "
                       "troco) VALUES ('2026-03-05', '13:00', '001', 2, 'MARIA', 100)"_s.arg(m_db.name())),
             QString());
}

void TestSalesNeverWait::shouldNeverMakeASaleWaitForAReport()
{
    auto dm =
        startDataModule(settingsOn(m_db, "[GERAL]\nENVIAEMAIL=N\nRELATORIOPRODUTOSVENDIDOS=S\nRELATORIOPRODUTOGRUPO=S\n"
                                         "RELATORIOVENDASVENDEDOR=S\nENTRADAPRODUTOS=S\nRELATORIORECEBERNODIA=S\n"
                                         "RELATORIORECEBERENTRADADIA=S\n[LOCAL]\nFILTRORELATORIOFISCAL=A\n"),
                        m_clock, m_messages);
    QVERIFY(dm);

    // given a workstation that stores a sale of the report's day, then one of another day, every 10 ms
    Waits waits;
    // Atomic because the main thread sets it while the writer thread reads it on each loop pass.
    std::atomic<bool> stop{false};
    // Copied before the thread starts, so the writer opens its own connection instead of sharing
    // the data module's.
    const ConnectionSettings settings = m_db.settings();
    std::thread writer([&] {
        DbConnection c(u"caixa da loja"_s, 10);
        c.configure(settings);
        try {
            c.open();
            // With a 5 s lock wait limit, a sale blocked by a report's locks fails with an error
            // instead of hanging, and that error lands in waits.errors.
            c.query(u"espera"_s, u"SET SESSION innodb_lock_wait_timeout = 5"_s);
        } catch (const DbError& e) {
            waits.errors << e.message();
            // Without a connection no sale is timed, so the check for more than 20 same-day sales
            // fails too.
            return;
        }
        // Even n stores on the report's day and odd n on the other day, so n = 0 gives note 90000
        // on the report's day and n = 1 gives 90001 on the other.
        for (int n = 0; !stop; ++n) {
            const QDate day = n % 2 == 0 ? kDay : kOtherDay;
            QElapsedTimer clock;
            clock.start();
            try {
                // Both inserts run in one transaction, so the timed span includes the commit and
                // any lock wait on either table.
                c.transaction(u"venda"_s, [&] {
                    c.query(u"venda"_s,
                            u"INSERT INTO caixa (Data, Hora, CodigoNota, especie, es, Tipo, Credito, Debito, "
                            "NFCancelada, Turno) VALUES (:d, '15:00', :nota, 'DINHEIRO', 'E', 'CREDITO', 10, 0, 'N', "
                            "'2')"_s,
                            {{u":d"_s, day}, {u":nota"_s, QString::number(90000 + n)}});
                    c.query(u"venda"_s,
                            u"INSERT INTO itenssaida (Codigonota, Data, Hora, Produto, Qt, Preco, NfCancelada, "
                            "CodigoFuncionario) VALUES (:nota, :d, '15:00', 'CAFE', 1, 10, 'N', 1)"_s,
                            {{u":d"_s, day}, {u":nota"_s, 90000 + n}});
                });
            } catch (const DbError& e) {
                // The elapsed time is still recorded after a failure, so a sale that timed out
                // also counts as a long wait.
                waits.errors << e.message();
            }
            (day == kDay ? waits.sameDay : waits.otherDay) << clock.elapsed();
            QThread::msleep(10);
        }
    });
    // Stops and joins the writer on any early return from a failed check; destroying a
    // still-joinable std::thread calls std::terminate.
    const auto joined = qScopeGuard([&] {
        stop = true;
        if (writer.joinable())
            writer.join();
    });

    // when every report runs, each statement of its units slowed down
    const auto slow = [&](DbConnection& db) {
        // Only statements inside a transaction are delayed, so only the reports' units are slowed
        // and not their single reads.
        db.setBeforeStatementHook([&db](int) {
            if (db.inTransaction())
                QThread::msleep(300);
        });
    };
    slow(dm->MyConnection1());
    slow(dm->reportsConnection());
    MomentReads::setBeforeReadHook([](int) { QThread::msleep(50); });
    // Clears all three hooks on any exit from the test, including an early return from a failed
    // check.
    const auto fast = qScopeGuard([&] {
        MomentReads::setBeforeReadHook({});
        dm->MyConnection1().setBeforeStatementHook({});
        dm->reportsConnection().setBeforeStatementHook({});
    });
    QVERIFY(!DailySummary(*dm).compute(kDay).refused);
    // Pointers to members run each of the four variants with a fresh printer and report object.
    for (const auto run : {&DailyResultsReport::detailedGeneral, &DailyResultsReport::summarizedGeneral,
                           &DailyResultsReport::detailedShift, &DailyResultsReport::summarizedShift}) {
        ReportPrinter printer;
        DailyResultsReport report(*dm, printer);
        QVERIFY((report.*run)(kDay, u"TARDE"_s).printed);
    }
    {
        ReportPrinter printer;
        PeriodReport(*dm).print(printer, {QDate(2026, 3, 1), QDate(2026, 3, 31)}, true);
    }
    // Depends on the register that initTestCase inserted for the day.
    QVERIFY(!StoreRegisters::ofDay(*dm, dm->MyConnection1(), kDay).isEmpty());
    // Joined here, before the lists are read; the scope guard then finds the thread no longer
    // joinable and does nothing.
    stop = true;
    writer.join();

    // then no sale waited for them: a sale of the report's day no longer than one of another day
    qInfo("vendas do dia: %lld, máx. %lld ms, p99 %lld ms; de outro dia: %lld, máx. %lld ms, p99 %lld ms",
          qint64(waits.sameDay.size()), largest(waits.sameDay), percentile99(waits.sameDay),
          qint64(waits.otherDay.size()), largest(waits.otherDay), percentile99(waits.otherDay));
    QCOMPARE(waits.errors, QStringList());
    // Ensures sales were stored throughout the reports, not just at the start.
    QVERIFY(waits.sameDay.size() > 20);
    // Both days get the same one-second bound, and the log line above prints their maxima and p99
    // side by side for comparison.
    QVERIFY2(largest(waits.sameDay) < 1000, "uma venda do dia do relatório esperou um segundo ou mais");
    QVERIFY2(largest(waits.otherDay) < 1000, "uma venda de outro dia esperou um segundo ou mais");
}

QTEST_GUILESS_MAIN(TestSalesNeverWait)
#include "tst_salesneverwait.moc"
