/*
 * Drives the annual cash-movement window against a test database loaded from a fixture script,
 * then checks its preview, chart, renderer and save paths. Each test builds a fresh data module in
 * init, with a fixed clock of 15 August 2025 and a message sink that records what the user would
 * be told; cleanup drops both. The window's modal runner is replaced so that the report and chart
 * dialogs run a test lambda instead of blocking. generate must come first, because the view
 * buttons stay disabled until a computation succeeds. The PDF tests read text back through the
 * external pdftotext and pdfinfo tools.
 */
#include "base/adminsettings.h"
#include "base/inifile.h"
#include "base/tdm.h"
#include "output/ui/savedialog.h"
#include "reports/annualtable.h"
#include "reports/draw/annualtablerenderer.h"
#include "reports/ui/tfrmgraficomovimentacaoanualcaixa.h"
#include "reports/ui/tfrmmovimentacaoanualcaixa.h"
#include "reports/ui/trptmovimentacaoanualcolunaspagar.h"

#include "support/fakes.h"
#include "support/testdatabase.h"
#include "support/testdatamodule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtCharts/QChart>

using namespace Qt::StringLiterals;

class TestAnnualReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void shouldOpenOnTheCurrentYearWithTheViewsDisabled();
    void shouldComputeOnceAndShowThePeriodTotal();
    void shouldRefuseAReversedPeriodAndComputeNothing();
    void shouldReportADatabaseFailureAndAllowAnotherTry();
    void shouldPreviewTheTableOfTheComputedPeriod();
    void shouldChartOneBarPerKindAtItsCodePosition();
    void shouldShowAnEmptyTableAndAnEmptyChartForAPeriodWithoutRows();
    void shouldDrawTheTableOnLandscapeLetterExtraPages();
    void shouldCarryALongTableOverSeveralPagesWithTheSummaryLast();
    void shouldWrapALongDescriptionOntoASecondLine();
    void shouldWriteAPdfWhoseTextIsTheTable();
    void shouldDrawTheLargestAmountsWhole();
    void shouldSaveInTheChosenFormat();
    void shouldSaveTheChosenFilterUnderItsExtension_data();
    void shouldSaveTheChosenFilterUnderItsExtension();

private:
    // Looks a widget up by object name. A missing one stops the whole run with qFatal rather than
    // failing one test, so a renamed widget shows at once.
    template <typename T> T* child(QWidget& w, const char* name)
    {
        T* found = w.findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }
    // Computes the fixture year in the window and returns it ready for the views.
    void generate(TFrmMovimentacaoAnualCaixa& w, const QDate& dataI, const QDate& dataF)
    {
        child<QDateEdit>(w, "DataIni")->setDate(dataI);
        child<QDateEdit>(w, "DataFinal")->setDate(dataF);
        // The computation runs inside this click, so callers can assert on the window as soon as
        // generate returns.
        child<QPushButton>(w, "BitBtn3")->click();
    }
    AnnualTableData fixtureData();
    static QString pdfText(const QString& pdf, const QStringList& extra = {});
    static void screenshot(QWidget& w, const QString& name, int settleMs = 300);

    TestDatabase m_db{u"annualreport"_s};
    // Fixed in August 2025, so the window opens on 1 January to 31 December 2025, as the opening
    // test checks.
    FixedClock m_clock{QDateTime(QDate(2025, 8, 15), QTime(10, 0))};
    // Collects every message and question the code shows. cleanup empties it, so each test starts
    // with none.
    RecordingMessageSink m_messages;
    // Rebuilt in init and released in cleanup, giving each test its own module and connection.
    std::unique_ptr<TDM> m_dm;
};

void TestAnnualReport::initTestCase()
{
    REQUIRE_TEST_DB();
    // recreate and execScript return an error text, so comparing with an empty string runs them
    // and also prints any error in the failure.
    QCOMPARE(m_db.recreate(), QString());
    QCOMPARE(m_db.execScript(QStringLiteral(CAIXA_SOURCE_DIR "/tests/data/reports/caixa-anual.sql")), QString());
}

void TestAnnualReport::init()
{
    // ENVIAEMAIL=N keeps mail off for every test in this class.
    m_dm = startDataModule(settingsOn(m_db, "[GERAL]\nENVIAEMAIL=N\n"), m_clock, m_messages, {});
    QVERIFY(m_dm);
}

void TestAnnualReport::cleanup()
{
    m_dm.reset();
    // The sink lives in the test object across all tests. Clearing it here stops the empty-message
    // checks from seeing earlier tests' output.
    m_messages.messages.clear();
}

// Pictures for the user guide, taken only when ./run screenshots asks for them.
void TestAnnualReport::screenshot(QWidget& w, const QString& name, int settleMs)
{
    // An unset or empty variable returns at once, so normal runs neither show a window nor wait.
    const QString docs = qEnvironmentVariable("CAIXA_DOCS_DIR");
    if (docs.isEmpty())
        return;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // settleMs gives animations and charts time to paint; the chart test passes 1500 ms.
    QTest::qWait(settleMs);
    QVERIFY(w.grab().save(QDir(docs).filePath(name)));
}

// Computes 2025 in a real window, then presses preview with a modal runner that copies the
// dialog's data instead of showing it. Renderer tests therefore start from the same numbers the
// user sees. The cast assumes the preview button opens the table report.
AnnualTableData TestAnnualReport::fixtureData()
{
    AnnualTableData data;
    TFrmMovimentacaoAnualCaixa w(*m_dm);
    generate(w, QDate(2025, 1, 1), QDate(2025, 12, 31));
    w.setModalRunner([&](QDialog& d) { data = static_cast<TRptMovimentacaoAnualColunasPagar&>(d).data(); });
    child<QPushButton>(w, "TSpeedButton11")->click();
    return data;
}

QString TestAnnualReport::pdfText(const QString& pdf, const QStringList& extra)
{
    // Without pdftotext this returns a notice instead of text, so every comparison fails and
    // prints that notice rather than an empty string.
    const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (pdftotext.isEmpty())
        return u"pdftotext (poppler-utils) não encontrado; ./run o instala"_s;
    QProcess proc;
    // -enc UTF-8 lets fromUtf8 decode the accented headings, and '-' sends the text to standard
    // output. extra carries options such as -layout, which keeps each table row on one line.
    proc.start(pdftotext, extra + QStringList{u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    // Waits up to 30 seconds. The outcome is not checked, so a slow tool yields whatever output
    // was read by then.
    proc.waitForFinished(30000);
    return QString::fromUtf8(proc.readAllStandardOutput());
}

void TestAnnualReport::shouldOpenOnTheCurrentYearWithTheViewsDisabled()
{
    TFrmMovimentacaoAnualCaixa w(*m_dm);

    QCOMPARE(w.windowTitle(), u"Quilate Sistemas"_s);
    QCOMPARE(child<QLabel>(w, "Panel3")->text(), u"Movimentação Anual Caixa"_s);
    // The fixed August 2025 clock gives the whole calendar year as the default period.
    QCOMPARE(child<QDateEdit>(w, "DataIni")->date(), QDate(2025, 1, 1));
    QCOMPARE(child<QDateEdit>(w, "DataFinal")->date(), QDate(2025, 12, 31));
    QVERIFY(child<QPushButton>(w, "BitBtn3")->isEnabled());
    // Chart and preview stay disabled until a computation succeeds.
    QVERIFY(!child<QPushButton>(w, "TSpeedButton")->isEnabled());
    QVERIFY(!child<QPushButton>(w, "TSpeedButton11")->isEnabled());
    QVERIFY(child<QPushButton>(w, "BitBtn4")->isEnabled());
    QVERIFY(child<QLabel>(w, "label2")->isHidden());
    QVERIFY(child<QLabel>(w, "label5")->isHidden());
    QVERIFY(child<QWidget>(w, "GIFAnimator1")->isHidden());
    // The title bar offers no close button.
    QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
}

void TestAnnualReport::shouldComputeOnceAndShowThePeriodTotal()
{
    TFrmMovimentacaoAnualCaixa w(*m_dm);

    generate(w, QDate(2025, 1, 1), QDate(2025, 12, 31));

    QVERIFY(m_messages.messages.isEmpty());
    // Compared in cents to avoid comparing doubles: the fixture's month sums
    // 200+200+300+130+345,25+60+80 give 1315,25, that is 131525.
    QCOMPARE(qRound(w.total() * 100), 131525);
    QCOMPARE(child<QLabel>(w, "label2")->text(), u"Total R$ : "_s);
    // Shown with a thousands dot and a decimal comma.
    QCOMPARE(child<QLabel>(w, "label5")->text(), u"1.315,25"_s);
    QVERIFY(!child<QLabel>(w, "label5")->isHidden());
    QVERIFY(!child<QPushButton>(w, "BitBtn3")->isEnabled()); // a new computation needs a new opening
    QVERIFY(child<QPushButton>(w, "TSpeedButton")->isEnabled());
    QVERIFY(child<QPushButton>(w, "TSpeedButton11")->isEnabled());
    QVERIFY(child<QWidget>(w, "GIFAnimator1")->isHidden());
    screenshot(w, u"movimentacao-anual.png"_s);
}

void TestAnnualReport::shouldRefuseAReversedPeriodAndComputeNothing()
{
    TFrmMovimentacaoAnualCaixa w(*m_dm);

    generate(w, QDate(2025, 12, 31), QDate(2025, 1, 1));

    QCOMPARE(m_messages.texts(), QStringList{u"A Data Inicial não pode ser maior que a Data Final !!!"_s});
    QCOMPARE(m_messages.messages.first().title, u"Quilate Sistemas, Atenção !!!"_s);
    QVERIFY(child<QPushButton>(w, "BitBtn3")->isEnabled());
    QVERIFY(!child<QPushButton>(w, "TSpeedButton")->isEnabled());
    QVERIFY(child<QLabel>(w, "label5")->isHidden());
    // resumo is the work table the computation fills. Zero rows shows the refusal came before any
    // write.
    QCOMPARE(m_dm->MyConnection1().scalar(u"teste"_s, u"select count(*) from resumo"_s).toInt(), 0);
}

void TestAnnualReport::shouldReportADatabaseFailureAndAllowAnotherTry()
{
    // given a work table that has lost a column on this connection
    m_dm->MyConnection1().query(u"teste"_s, u"alter table resumoanual drop column mes"_s);
    TFrmMovimentacaoAnualCaixa w(*m_dm);

    generate(w, QDate(2025, 1, 1), QDate(2025, 12, 31));

    // then the error is shown, nothing of the computation is kept and it can be tried again
    QCOMPARE(m_messages.messages.size(), 1);
    QCOMPARE(m_messages.messages.first().kind, MessageSink::Kind::Error);
    // The message ends with the name of the query that failed.
    QVERIFY(m_messages.messages.first().text.endsWith(u"(tbQIndiv)"_s));
    QCOMPARE(m_dm->MyConnection1().scalar(u"teste"_s, u"select count(*) from resumo"_s).toInt(), 0);
    QVERIFY(child<QPushButton>(w, "BitBtn3")->isEnabled());
    QVERIFY(!child<QPushButton>(w, "TSpeedButton")->isEnabled());
    QVERIFY(!child<QPushButton>(w, "TSpeedButton11")->isEnabled());
    QVERIFY(child<QLabel>(w, "label5")->isHidden());
    QVERIFY(child<QWidget>(w, "GIFAnimator1")->isHidden());
}

void TestAnnualReport::shouldPreviewTheTableOfTheComputedPeriod()
{
    TFrmMovimentacaoAnualCaixa w(*m_dm);
    generate(w, QDate(2025, 1, 1), QDate(2025, 12, 31));
    // the pickers moved after the computation do not change what the views describe
    child<QDateEdit>(w, "DataIni")->setDate(QDate(2025, 5, 1));
    int previews = 0;
    w.setModalRunner([&](QDialog& d) {
        auto* report = qobject_cast<TRptMovimentacaoAnualColunasPagar*>(&d);
        // A failed QVERIFY here only returns from the lambda. The previews counter lets the outer
        // test still fail if no dialog opened.
        QVERIFY(report);
        ++previews;
        QCOMPARE(report->windowTitle(), u"Perc. de Venda"_s);
        QVERIFY(report->windowState() & Qt::WindowMaximized);
        QCOMPARE(report->zoom(), 0); // page width
        QCOMPARE(report->data().storeName, u"CALÇADOS BOA VISTA"_s);
        // The title still reads 01/01/2025 although DataIni was moved to May, so the views use the
        // period that was computed.
        QCOMPARE(report->data().title, u"Relatório de Movimentação Anual no Período: 01/01/2025 à 31/12/2025"_s);
        // One line per payment kind in the fixture: seven.
        QCOMPARE(report->data().lines.size(), 7);
        QCOMPARE(report->renderer().pageCount(), 1);
        QCOMPARE(child<QLabel>(*report, "lblPagina")->text(), u"Página 1 de 1"_s);
        screenshot(*report, u"movimentacao-anual-tabela.png"_s);
    });

    child<QPushButton>(w, "TSpeedButton11")->click();

    QCOMPARE(previews, 1);
    QVERIFY(m_messages.messages.isEmpty());
}

void TestAnnualReport::shouldChartOneBarPerKindAtItsCodePosition()
{
    TFrmMovimentacaoAnualCaixa w(*m_dm);
    generate(w, QDate(2025, 1, 1), QDate(2025, 12, 31));
    int charts = 0;
    w.setModalRunner([&](QDialog& d) {
        auto* chart = qobject_cast<TFrmGraficoMovimentacaoAnualCaixa*>(&d);
        QVERIFY(chart);
        ++charts;
        QCOMPARE(chart->windowTitle(), u"Grafico Movimentação Anual do Caixa"_s);
        QCOMPARE(child<QLabel>(*chart, "lbl1")->text(), u"Total de Credito R$ "_s);
        QCOMPARE(child<QLineEdit>(*chart, "CurrencyEdit1")->text(), u"1.315,25"_s);
        QCOMPARE(child<QLineEdit>(*chart, "edt1")->text(), u"01/01/2025"_s);
        QCOMPARE(child<QLineEdit>(*chart, "edt2")->text(), u"31/12/2025"_s);
        QVERIFY(child<QLineEdit>(*chart, "CurrencyEdit1")->isReadOnly());
        // The chart itself carries no title; the window's labels and fields describe it.
        QCOMPARE(chart->chart()->title(), QString());

        // one bar per kind, in the order of the codes; the kinds without a code at 0
        QList<double> positions;
        QStringList marks;
        QSet<QRgb> colors;
        for (const auto& bar : chart->bars()) {
            positions << bar.position;
            marks << bar.mark;
            colors << bar.color.rgb();
        }
        // Positions follow the kinds' codes. The uncoded kind sits at 0 and the coded ones at 2 to
        // 7, so nothing sits at 1.
        QCOMPARE(positions, (QList<double>{0, 2, 3, 4, 5, 6, 7}));
        // Each mark is the name and its share of 1.315,25. For example, 130,00 gives 9,88 %, and
        // SANGRIA's 100,00 gives 7,60, printed as 7,6 %.
        QCOMPARE(marks,
                 (QStringList{u"Cartão de Credito\n9,88 %"_s, u"CARTAO CREDITO\n22,81 %"_s, u"CARTAO DEBITO\n3,44 %"_s,
                              u"CHEQUE\n4,56 %"_s, u"DINHEIRO\n36,49 %"_s, u"PIX\n15,21 %"_s, u"SANGRIA\n7,6 %"_s}));
        // The bar's value is the amount, SANGRIA's 100,00, not its percentage.
        QCOMPARE(chart->bars().last().value, 100.0);
        // Seven distinct colours, one per bar.
        QCOMPARE(colors.size(), 7);
        // Categories follow bar position, so the uncoded kind comes first, unlike the table, which
        // sorts by description.
        QCOMPARE(chart->categories(), (QStringList{u"Cartão de Credito"_s, u"CARTAO CREDITO"_s, u"CARTAO DEBITO"_s,
                                                   u"CHEQUE"_s, u"DINHEIRO"_s, u"PIX"_s, u"SANGRIA"_s}));
        screenshot(*chart, u"movimentacao-anual-grafico.png"_s, 1500);
    });

    child<QPushButton>(w, "TSpeedButton")->click();

    QCOMPARE(charts, 1);
}

void TestAnnualReport::shouldShowAnEmptyTableAndAnEmptyChartForAPeriodWithoutRows()
{
    TFrmMovimentacaoAnualCaixa w(*m_dm);
    // The fixture has no movement in 2023, yet both views still open.
    generate(w, QDate(2023, 1, 1), QDate(2023, 12, 31));
    QCOMPARE(child<QLabel>(w, "label5")->text(), u"0,00"_s);
    QVERIFY(child<QPushButton>(w, "TSpeedButton11")->isEnabled());

    w.setModalRunner([&](QDialog& d) {
        auto& report = static_cast<TRptMovimentacaoAnualColunasPagar&>(d);
        QVERIFY(report.data().lines.isEmpty());
        QCOMPARE(report.data().totalSum, 0.0);
        QCOMPARE(report.renderer().pageCount(), 1);
        // The single page still holds the summary row.
        QVERIFY(report.renderer().pages().first().summary);
        // the page carries the headers, no line, and the zero summary
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"vazio.pdf"_s);
        QCOMPARE(report.savePdf(pdf), QString());
        QStringList lines;
        // Blank lines are dropped and runs of spaces collapsed, leaving one entry per printed row.
        for (const QString& l : pdfText(pdf, {u"-layout"_s}).split(u'\n'))
            if (!l.simplified().isEmpty())
                lines << l.simplified();
        QCOMPARE(lines, (QStringList{u"CALÇADOS BOA VISTA"_s,
                                     u"Relatório de Movimentação Anual no Período: 01/01/2023 à 31/12/2023"_s,
                                     u"Tipo de Pagamentos Janeiro Fevereiro Março Abril Maio Junho Julho Agosto "
                                     "Setembro Outubro Novembro Dezembro Total R$"_s,
                                     u"Total R$ 0,00 0,00 0,00 0,00 0,00 0,00 0,00 0,00 0,00 0,00 0,00 0,00 0,00"_s}));
    });
    child<QPushButton>(w, "TSpeedButton11")->click();

    // Replaced before the chart click, because the table runner casts every dialog to the report.
    w.setModalRunner([&](QDialog& d) {
        auto& chart = static_cast<TFrmGraficoMovimentacaoAnualCaixa&>(d);
        QVERIFY(chart.bars().isEmpty());
        QVERIFY(chart.categories().isEmpty());
        QCOMPARE(child<QLineEdit>(chart, "CurrencyEdit1")->text(), u"0,00"_s);
    });
    child<QPushButton>(w, "TSpeedButton")->click();
    QVERIFY(m_messages.messages.isEmpty());
}

void TestAnnualReport::shouldDrawTheTableOnLandscapeLetterExtraPages()
{
    // LetterExtra is 9.5 x 12 inches, here lying
    const QSizeF paper = AnnualTableRenderer::paperMm();
    // paperMm() is landscape: 12 in = 304,8 mm wide and 9,5 in = 241,3 mm high, compared in tenths
    // of a millimetre.
    QCOMPARE(qRound(paper.width() * 10), 3048);
    QCOMPARE(qRound(paper.height() * 10), 2413);
    const QList<double> widths = AnnualTableRenderer::columnWidthsMm();
    // Fourteen columns: description, twelve months and total. The description is 2,5 times as wide
    // as a month column, and the others are all equal.
    QCOMPARE(widths.size(), 14);
    QCOMPARE(qRound(widths[0] / widths[1] * 10), 25);
    for (int i = 2; i < widths.size(); ++i)
        QCOMPARE(widths[i], widths[1]);
}

void TestAnnualReport::shouldCarryALongTableOverSeveralPagesWithTheSummaryLast()
{
    AnnualTableData data;
    // Ninety lines, each with one amount, more than one page holds.
    for (int i = 0; i < 90; ++i) {
        AnnualLine line;
        line.descricao = u"TIPO %1"_s.arg(i);
        line.months[i % 12] = i;
        line.totalgeral = i;
        data.lines << line;
    }

    const AnnualTableRenderer renderer(data);

    QVERIFY(renderer.pageCount() >= 2);
    int next = 0;
    // Pages must cover the lines in order with no gap or overlap: each starts where the previous
    // ended, and only the last carries the summary.
    for (int p = 0; p < renderer.pageCount(); ++p) {
        const auto& page = renderer.pages()[p];
        QCOMPARE(page.first, next);
        next += page.count;
        QCOMPARE(page.summary, p == renderer.pageCount() - 1);
    }
    QCOMPARE(next, 90);
}

void TestAnnualReport::shouldWrapALongDescriptionOntoASecondLine()
{
    AnnualTableData data;
    AnnualLine shortLine, longLine;
    shortLine.descricao = u"PIX"_s;
    longLine.descricao = u"Recebimento Crediario Cartao Credito"_s;
    data.lines << shortLine << longLine;

    const AnnualTableRenderer renderer(data);

    // The wrapped second line makes the row more than 1,4 times the one-line height.
    QVERIFY(renderer.rowHeightMm(1) > renderer.rowHeightMm(0) * 1.4);
}

void TestAnnualReport::shouldWriteAPdfWhoseTextIsTheTable()
{
    AnnualTableData data = fixtureData();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"anual.pdf"_s);
    QString error;

    QVERIFY(AnnualTableRenderer(data).writePdf(pdf, &error));

    QCOMPARE(error, QString());
    const QString info = pdfText(pdf, {u"-layout"_s});
    const QStringList lines = info.split(u'\n');
    // Returns the first row whose collapsed text starts with the given words. It returns empty
    // when none does, which makes the comparison fail and show the difference.
    const auto lineWith = [&](const QString& start) {
        for (const QString& l : lines)
            if (l.simplified().startsWith(start))
                return l.simplified();
        return QString();
    };
    QVERIFY2(info.contains(u"CALÇADOS BOA VISTA"_s), qPrintable(info));
    QVERIFY(info.contains(u"Relatório de Movimentação Anual no Período: 01/01/2025 à 31/12/2025"_s));
    QCOMPARE(lineWith(u"Tipo de Pagamentos"_s),
             u"Tipo de Pagamentos Janeiro Fevereiro Março Abril Maio Junho Julho Agosto Setembro Outubro Novembro "
             "Dezembro Total R$"_s);
    QCOMPARE(lineWith(u"SANGRIA"_s), u"SANGRIA 0,00 0,00 100,00 0,00 0,00 0,00 0,00 0,00 0,00 0,00 0,00 0,00 100,00"_s);
    QCOMPARE(lineWith(u"DINHEIRO"_s),
             u"DINHEIRO 200,00 0,00 200,00 0,00 0,00 0,00 0,00 0,00 0,00 0,00 0,00 80,00 480,00"_s);
    // The PDF prints thousands as 1.315,25, unlike the CSV export, which writes 1315,25.
    QCOMPARE(lineWith(u"Total R$ 200"_s),
             u"Total R$ 200,00 200,00 300,00 130,00 0,00 345,25 0,00 0,00 0,00 0,00 60,00 80,00 1.315,25"_s);

    QProcess pdfinfo;
    pdfinfo.start(QStandardPaths::findExecutable(u"pdfinfo"_s), {pdf});
    pdfinfo.waitForFinished(30000);
    const QString meta = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    // 864 x 684 points is 12 x 9,5 inches at 72 points per inch, the landscape page. The fixture
    // year fits on one page.
    QVERIFY2(meta.contains(u"864 x 684 pts"_s), qPrintable(meta));
    QVERIFY(meta.contains(QRegularExpression(u"Pages:\\s+1\\n"_s)));
}

void TestAnnualReport::shouldDrawTheLargestAmountsWhole()
{
    // given a kind with 999.999.999,99 in every month (a total of almost twelve billion)
    AnnualTableData data;
    data.storeName = u"LOJA"_s;
    data.title = AnnualTable::titleLine(QDate(2025, 1, 1), QDate(2025, 12, 31));
    AnnualLine line;
    line.descricao = u"DINHEIRO"_s;
    line.months.fill(999999999.99);
    line.totalgeral = 12 * 999999999.99;
    data.lines << line;
    data.monthSums = line.months;
    data.totalSum = line.totalgeral;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"anual.pdf"_s);

    // when the table is drawn
    QVERIFY(AnnualTableRenderer(data).writePdf(pdf, nullptr));

    // then every cell holds its amount whole
    const QString info = pdfText(pdf, {u"-layout"_s});
    QString cells = u"999.999.999,99 "_s.repeated(12) + u"11.999.999.999,88"_s;
    // Both the kind's row and the summary row, which copies the same sums, are checked.
    for (const QString& start : {u"DINHEIRO "_s, u"Total R$ "_s}) {
        bool found = false;
        for (const QString& l : info.split(u'\n'))
            found = found || l.simplified() == start + cells;
        QVERIFY2(found, qPrintable(info));
    }
}

void TestAnnualReport::shouldSaveInTheChosenFormat()
{
    TRptMovimentacaoAnualColunasPagar report(*m_dm);
    report.open();
    report.setTitleLine(AnnualTable::titleLine(QDate(2025, 1, 1), QDate(2025, 12, 31)));
    QTemporaryDir dir;

    QCOMPARE(report.saveAs(dir.filePath(u"a.csv"_s), TRptMovimentacaoAnualColunasPagar::FilterCsv), QString());
    QCOMPARE(report.saveAs(dir.filePath(u"b.pdf"_s), TRptMovimentacaoAnualColunasPagar::FilterPdf), QString());
    // With an empty filter, the .xml name still yields the XML spreadsheet, checked below by its
    // namespace.
    QCOMPARE(report.saveAs(dir.filePath(u"c.xml"_s), QString()), QString());
    // A folder that does not exist comes back as error text naming the file.
    QCOMPARE(report.saveAs(u"/nao/existe/d.csv"_s, TRptMovimentacaoAnualColunasPagar::FilterCsv),
             u"Erro na abertura do arquivo...\n\nArquivo: /nao/existe/d.csv"_s);

    QFile csv(dir.filePath(u"a.csv"_s));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // The first three bytes are the marker written before the text; the rest must equal toCsv of
    // the same data.
    QCOMPARE(QString::fromUtf8(csv.readAll().mid(3)), AnnualTable::toCsv(report.data()));
    QFile pdf(dir.filePath(u"b.pdf"_s));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
    QFile xml(dir.filePath(u"c.xml"_s));
    QVERIFY(xml.open(QIODevice::ReadOnly));
    QVERIFY(xml.readAll().contains("urn:schemas-microsoft-com:office:spreadsheet"));
}

void TestAnnualReport::shouldSaveTheChosenFilterUnderItsExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("start");

    // Each row types a name whose extension disagrees with the chosen filter, or has none, and the
    // filter's extension wins.
    QTest::newRow("csv name, pdf filter")
        << u"anual.csv"_s << TRptMovimentacaoAnualColunasPagar::FilterPdf << u"anual.pdf"_s << QByteArray("%PDF-");
    QTest::newRow("no extension, csv filter") << u"anual"_s << TRptMovimentacaoAnualColunasPagar::FilterCsv
                                              << u"anual.csv"_s << QByteArray("\xEF\xBB\xBFTipo de Pagamentos");
    QTest::newRow("pdf name, xml filter")
        << u"anual.pdf"_s << TRptMovimentacaoAnualColunasPagar::FilterXml << u"anual.xml"_s << QByteArray("<?xml");
}

void TestAnnualReport::shouldSaveTheChosenFilterUnderItsExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);

    // given the table on screen and a user who types a name and picks a filter in the dialog
    TRptMovimentacaoAnualColunasPagar report(*m_dm);
    report.open();
    QTemporaryDir dir;
    QString startPath;
    // Stands in for the save dialog: it records the suggested path, reports the row's filter as
    // chosen, and returns the typed name.
    setSaveDialogRunner([&](const QString& path, const QStringList&, QString* selected) {
        startPath = path;
        *selected = filter;
        return dir.filePath(typed);
    });

    // when "Salvar" is pressed
    child<QPushButton>(report, "btnSalvar")->click();
    // Cleared before the checks, because the lambda holds references to locals of this test that
    // must not be reached by a later save.
    setSaveDialogRunner({});

    // then the file of the filter's format is written under the filter's extension, and only it
    QCOMPARE(startPath, QDir(saveFolder()).filePath(u"movimentacao-anual.pdf"_s));
    QCOMPARE(m_messages.texts(), QStringList());
    // Only one file is in the folder, so the typed name is not also written.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
    QFile f(dir.filePath(written));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray head = f.read(start.size());
    QVERIFY2(head == start, head.constData());
}

QTEST_MAIN(TestAnnualReport)
#include "tst_annualreport.moc"
