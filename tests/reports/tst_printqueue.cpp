#include "base/brformat.h"
#include "base/tdm.h"
#include "output/reportoutput.h"
#include "output/ui/printdialog.h"
#include "output/ui/tfrmpreview.h"
#include "reports/annualtable.h"
#include "reports/dailyreport.h"
#include "reports/ui/tfrmmovimentacaoanualcaixa.h"
#include "reports/ui/trptfechamentoperiodocaixa01.h"
#include "reports/ui/trptmovimentacaoanualcolunaspagar.h"

#include "support/fakes.h"
#include "support/testdatabase.h"
#include "support/testdatamodule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

// Printing on a real queue: the private CUPS server that ./run test starts, with a PDF queue
// (cups-pdf). What the queue writes must read as the report's text.
namespace {

class KeepingOutput final : public ReportOutput {
public:
    void preview(const TextReport& r) override { report = r; }
    void print(const TextReport& r) override { report = r; }
    std::optional<TextReport> report;
};

// Non-empty lines, blanks squeezed: pdftotext places words by their position, not by column.
QStringList squeezed(const QString& text)
{
    QStringList lines;
    for (const QString& l : text.split(QRegularExpression(u"[\\r\\n\\f]+"_s)))
        if (!l.trimmed().isEmpty())
            lines << l.simplified();
    return lines;
}

} // namespace

class TestPrintQueue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void shouldPrintTheDayReportAsItsTextFile();
    void shouldPrintTheAnnualTableWithEveryCell();

private:
    // Presses `button` with the print dialog answered by choosing the queue, and returns the
    // text of the PDF the queue wrote (empty with a failure recorded when none came).
    QString printOnTheQueue(QPushButton* button);

    QString m_queue;
    QString m_pdfDir;
    TestDatabase m_dayDb{u"printqueue_dia"_s};
    TestDatabase m_yearDb{u"printqueue_anual"_s};
    QTemporaryDir m_dir;
    FixedClock m_clock{QDateTime(QDate(2026, 3, 6), QTime(9, 15))};
    RecordingMessageSink m_messages;
};

void TestPrintQueue::initTestCase()
{
    const QString server = qEnvironmentVariable("CAIXA_TEST_CUPS_SERVER");
    if (server.isEmpty()) {
        const QString unavailable = qEnvironmentVariable("CAIXA_TEST_CUPS_UNAVAILABLE");
        if (testServersRequired() && unavailable.isEmpty())
            QFAIL("./run test did not start its private CUPS server (CAIXA_TEST_CUPS_SERVER); see its log");
        QSKIP(
            qPrintable(u"No print queue: "_s +
                       (unavailable.isEmpty() ? u"./run test starts a private CUPS server with one"_s : unavailable)));
    }
    // Before the first use of CUPS in this process: only this test sees the private server.
    qputenv("CUPS_SERVER", server.toUtf8());
    m_queue = qEnvironmentVariable("CAIXA_TEST_PRINTER");
    m_pdfDir = qEnvironmentVariable("CAIXA_TEST_PRINTER_DIR");
    QVERIFY2(!QPrinterInfo::printerInfo(m_queue).isNull(),
             qPrintable(u"queue %1 not seen at %2"_s.arg(m_queue, server)));
    QVERIFY(QDir(m_pdfDir).exists());
    QVERIFY2(!QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty(), "pdftotext (poppler-utils) is needed");

    REQUIRE_TEST_DB();
    QCOMPARE(m_dayDb.recreate(), QString());
    QCOMPARE(m_dayDb.exec(u"USE `%1`"_s.arg(m_dayDb.name())), QString());
    QCOMPARE(m_dayDb.execScript(QStringLiteral(CAIXA_SOURCE_DIR "/tests/data/reports/dia_fixture.sql")), QString());
    QCOMPARE(m_yearDb.recreate(), QString());
    QCOMPARE(m_yearDb.execScript(QStringLiteral(CAIXA_SOURCE_DIR "/tests/data/reports/caixa-anual.sql")), QString());
}

QString TestPrintQueue::printOnTheQueue(QPushButton* button)
{
    const QStringList before = QDir(m_pdfDir).entryList({u"*.pdf"_s}, QDir::Files);
    bool asked = false;
    setPrintDialogRunner([&](QPrinter& printer) {
        asked = true;
        if (printer.printerName() != m_queue) // the queue is the server's default already
            printer.setPrinterName(m_queue);
        return true;
    });
    button->click();
    setPrintDialogRunner({});
    if (!asked) {
        QTest::qFail("the print dialog was not shown", __FILE__, __LINE__);
        return {};
    }

    // The job is done when its PDF is there and the queue is empty again.
    QString pdf;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 90000) {
        QTest::qWait(250);
        const QStringList now = QDir(m_pdfDir).entryList({u"*.pdf"_s}, QDir::Files);
        for (const QString& f : now)
            if (!before.contains(f))
                pdf = QDir(m_pdfDir).filePath(f);
        if (pdf.isEmpty())
            continue;
        QProcess lpstat;
        lpstat.start(u"lpstat"_s, {u"-o"_s, m_queue});
        lpstat.waitForFinished(10000);
        if (lpstat.readAllStandardOutput().trimmed().isEmpty())
            break;
    }
    if (pdf.isEmpty()) {
        QTest::qFail(qPrintable(u"the queue wrote no PDF in %1 within 90 s"_s.arg(m_pdfDir)), __FILE__, __LINE__);
        return {};
    }
    QProcess pdftotext;
    pdftotext.start(u"pdftotext"_s, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    pdftotext.waitForFinished(30000);
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

void TestPrintQueue::shouldPrintTheDayReportAsItsTextFile()
{
    // given the day's detailed report made in its window, as the operator does
    const QByteArray ini = "[GERAL]\nRELATORIOPRODUTOSVENDIDOS=N\nRELATORIOPRODUTOGRUPO=N\nRELATORIOVENDASVENDEDOR=N\n"
                           "ENTRADAPRODUTOS=N\nRELATORIORECEBERENTRADADIA=N\nRELATORIORECEBERNODIA=N\nCAIXATURNO=N\n"
                           "TEMPCAIXA=" +
                           m_dir.path().toUtf8() + "\n";
    auto dm = startDataModule(settingsOn(m_dayDb, ini), m_clock, m_messages);
    QVERIFY(dm);
    std::optional<PrintedReport> printed;
    TRptFechamentoPeriodoCaixa01 w(*dm, printed);
    KeepingOutput output;
    w.printer().setOutput(&output);
    w.findChild<QDateEdit*>(u"DTI"_s)->setDate(QDate(2026, 3, 5));
    w.findChild<QComboBox*>(u"LookupEdit1"_s)->setCurrentText(u"TARDE"_s);
    w.findChild<QPushButton*>(u"BitBtn1"_s)->click();
    QVERIFY(output.report);
    QFile file(DailyResultsReport::textPath(m_dir.path()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY(text.contains(u"Fuc.: GERENTE"_s));

    // when its preview's "Imprimir" sends it to the queue
    TFrmPreview preview(*output.report, 100);
    const QString pdfText = printOnTheQueue(preview.findChild<QPushButton*>(u"btnImprimir"_s));

    // then the printed pages hold every line of the text file
    QCOMPARE(squeezed(pdfText), squeezed(text));
}

void TestPrintQueue::shouldPrintTheAnnualTableWithEveryCell()
{
    // given the fixture year computed and its table on screen
    auto dm = startDataModule(settingsOn(m_yearDb, "[GERAL]\nENVIAEMAIL=N\n"), m_clock, m_messages, {});
    QVERIFY(dm);
    {
        TFrmMovimentacaoAnualCaixa movement(*dm);
        movement.findChild<QDateEdit*>(u"DataIni"_s)->setDate(QDate(2025, 1, 1));
        movement.findChild<QDateEdit*>(u"DataFinal"_s)->setDate(QDate(2025, 12, 31));
        movement.findChild<QPushButton*>(u"BitBtn3"_s)->click();
    }
    TRptMovimentacaoAnualColunasPagar table(*dm);
    table.open();
    table.setTitleLine(AnnualTable::titleLine(QDate(2025, 1, 1), QDate(2025, 12, 31)));
    const AnnualTableData& data = table.data();
    QVERIFY(!data.lines.isEmpty());

    // when "Imprimir" sends it to the queue
    const QString pdfText = printOnTheQueue(table.findChild<QPushButton*>(u"btnImprimir"_s));

    // then the printed page holds the headers, every cell of every line and the sums
    const QStringList lines = squeezed(pdfText);
    QVERIFY2(lines.contains(data.storeName.simplified()), qPrintable(pdfText));
    QVERIFY2(lines.contains(data.title.simplified()), qPrintable(pdfText));
    QVERIFY2(lines.contains(AnnualTable::headings().join(u' ')), qPrintable(pdfText));
    QStringList expected;
    for (const AnnualLine& line : data.lines) {
        QStringList cells{line.descricao};
        for (double v : line.months)
            cells << br::formatFloat(AnnualTable::DetailMask, v);
        cells << br::formatFloat(AnnualTable::DetailMask, line.totalgeral);
        expected << cells.join(u' ').simplified();
    }
    QStringList sums{u"Total R$"_s};
    for (double v : data.monthSums)
        sums << br::formatFloat(AnnualTable::SummaryMask, v);
    sums << br::formatFloat(AnnualTable::SummaryMask, data.totalSum);
    expected << sums.join(u' ').simplified();
    for (const QString& e : expected)
        QVERIFY2(lines.contains(e), qPrintable(u"missing \"%1\" in:\n%2"_s.arg(e, pdfText)));
}

QTEST_MAIN(TestPrintQueue)
#include "tst_printqueue.moc"
