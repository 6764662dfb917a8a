/*
 * Qt Test checks for ReportPrinter, which builds a paged text report from texts placed at a line
 * and column. Abrir opens the report; Imp, ImpF, ImpCentro and ImpNumero place text; NovaPagina
 * starts a page; Fechar closes it. GravarTexto writes the report as a text file, compared here
 * byte for byte with hand-made fixtures. On Fechar the report goes to a ReportOutput, and finished
 * pages can also be handed to a page sink. Misuse is reported to a message sink when one is set
 * and thrown as ReportPrinterError otherwise. A TextReport also orders the texts, cuts or moves
 * them on a line and names the print job.
 */
#include "output/reportoutput.h"
#include "output/reportprinter.h"

#include "support/fakes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A missing file yields a marker holding its path instead of empty bytes, so a missing fixture
// shows up plainly in the QCOMPARE output.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing " + path.toUtf8() + ">");
}

QString fixture(const QString& name)
{
    // CAIXA_SOURCE_DIR is joined to the literal at compile time, so fixtures are found from the
    // source tree whatever the working directory.
    return QStringLiteral(CAIXA_SOURCE_DIR "/tests/data/output/") + name;
}

// Records which of preview or print the printer chose on Fechar, together with the page count it
// passed.
class RecordingOutput final : public ReportOutput {
public:
    void preview(const TextReport& r) override { calls << u"preview:"_s + QString::number(r.pageCount()); }
    void print(const TextReport& r) override { calls << u"print:"_s + QString::number(r.pageCount()); }
    QStringList calls;
};

} // namespace

class TestReportPrinter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shouldWriteRollReportWithoutAccents();
    void shouldWritePagedReportKeepingEveryLine();
    void shouldCentreOnColumn_data();
    void shouldCentreOnColumn();
    void shouldPadNumbersToMaskWidth_data();
    void shouldPadNumbersToMaskWidth();
    void shouldOrderTextsByPositionStyleAndText();
    void shouldNeverCutAnAmount_data();
    void shouldNeverCutAnAmount();
    void shouldReportMisuseWithExactTexts_data();
    void shouldReportMisuseWithExactTexts();
    void shouldThrowWithoutMessageSink();
    void shouldPreviewOrPrintOnClose();
    void shouldReplaceAnEarlierFile();
    void shouldNameThePrintJobAfterTheReport_data();
    void shouldNameThePrintJobAfterTheReport();
    void shouldHandOnEachFinishedPageAsTheTextFileHasIt();
};

void TestReportPrinter::shouldWriteRollReportWithoutAccents()
{
    // given a roll report built with page length 1, as the daily reports do
    ReportPrinter p;
    // Page length 1 makes every line fit on a single roll page. It is raised to 12 only after
    // everything is placed, and the file must still match the fixture.
    p.TamanhoQteLinhas = 1;
    p.TamanhoQteColunas = 30;
    p.FonteTamanhoPadrao = FontPitch::S10cpp;
    p.Acentuacao = Accentuation::SemAcento;
    p.Abrir();
    p.ImpCentro(1, 1, u"Relatório do Caixa"_s, TextStyle::Bold);
    p.Imp(2, 1, u"Emissão: 05/03/2026"_s);
    p.Imp(3, 1, QString(30, u'-'));
    p.ImpF(4, 1, u"Descrição"_s, 0);
    p.ImpNumero(4, 20, 1234.5, u"###,##0.00"_s, 0);
    p.ImpF(5, 1, u"Nº do cupom ª"_s, TextStyle::Bold);
    p.ImpNumero(5, 20, -3.5, u"0.00;-0.00"_s, 0);
    p.Imp(6, 1, u"Texto longo que passa da coluna dez"_s);
    p.Imp(6, 10, u"CORTE"_s);
    p.ImpCentro(8, 15, u"Ação"_s, 0);
    p.ImpCentro(9, 15, u"X"_s, 0);
    p.ImpCentro(10, 15, u"Total"_s, TextStyle::Pitch20);
    p.TamanhoQteLinhas = 12;

    // when it is saved
    QTemporaryDir dir;
    const QString file = dir.filePath(u"relatoriocaixa.txt"_s);
    QVERIFY(p.GravarTexto(file));

    // then the file matches the one worked out by hand, byte for byte
    QCOMPARE(readFile(file), readFile(fixture(u"roll.txt"_s)));
    // Saving to a file leaves the report open.
    QVERIFY(p.isOpen());
}

void TestReportPrinter::shouldWritePagedReportKeepingEveryLine()
{
    ReportPrinter p;
    p.TamanhoQteLinhas = 4;
    p.TamanhoQteColunas = 40;
    QList<int> beforeNewPage;
    p.OnBeforeNewPage = [&] { beforeNewPage << p.currentPage(); };
    p.Abrir();
    p.Imp(1, 1, u"Página 1 – ação"_s);
    p.Imp(3, 5, u"fim da página"_s);
    p.NovaPagina();
    p.Imp(2, 1, u"Página 2"_s);
    p.Imp(6, 1, u"linha 6 além do tamanho"_s);
    p.NovaPagina();
    p.Imp(1, 3, u"Página 3"_s);
    p.Imp(2, 1, u"última"_s);

    QTemporaryDir dir;
    const QString file = dir.filePath(u"paginas.txt"_s);
    QVERIFY(p.GravarTexto(file));

    QCOMPARE(readFile(file), readFile(fixture(u"paged.txt"_s)));
    QCOMPARE(beforeNewPage, (QList<int>{1, 2}));
    QCOMPARE(p.report().pageCount(), 3);
}

void TestReportPrinter::shouldCentreOnColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("expected");

    // Start column = column - floor(width / 2), never below 1. Width is the character count scaled
    // by the style's pitch against the default pitch: Expanded doubles it, and 20 cpi on 10 cpi
    // halves it. For example, "50,00" at 55 gives 55 - 2 = 53; "Total" at 20 cpi on 10 cpi has
    // width 2.5, so 15 - 1 = 14; "ABCDEFGHIJ" at 17 cpi has width about 5.9, so 30 - 2 = 28; and 3
    // - 5 is raised to 1.
    const int s10 = int(FontPitch::S10cpp);
    QTest::newRow("column 1 never before it") << 1 << u"Loja : CALÇADOS"_s << 1 << s10 << 1;
    QTest::newRow("even width") << 55 << u"1.234,50"_s << 1 << s10 << 51;
    QTest::newRow("odd width") << 55 << u"123,50"_s << 0 << s10 << 52;
    QTest::newRow("odd width 5") << 55 << u"50,00"_s << 0 << s10 << 53;
    QTest::newRow("one character") << 15 << u"X"_s << 0 << s10 << 15;
    QTest::newRow("two characters") << 15 << u"AB"_s << 0 << s10 << 14;
    QTest::newRow("20 cpi on 10 cpi") << 15 << u"Total"_s << int(TextStyle::Pitch20) << s10 << 14;
    QTest::newRow("expanded doubles") << 20 << u"ABCD"_s << int(TextStyle::Expanded) << s10 << 16;
    QTest::newRow("12 cpi on 12 cpi") << 30 << u"ABCDEFGH"_s << int(TextStyle::Pitch12) << int(FontPitch::S12cpp) << 26;
    QTest::newRow("17 cpi on 10 cpi") << 30 << u"ABCDEFGHIJ"_s << int(TextStyle::Pitch17) << s10 << 28;
    QTest::newRow("would start before 1") << 3 << u"ABCDEFGHIJ"_s << 0 << s10 << 1;
}

void TestReportPrinter::shouldCentreOnColumn()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(int, style);
    QFETCH(int, pitch);
    QFETCH(int, expected);
    QCOMPARE(ReportPrinter::centredColumn(column, text, style, FontPitch(pitch)), expected);

    // Placing through ImpCentro must give the same column as the static calculation.
    ReportPrinter p;
    p.FonteTamanhoPadrao = FontPitch(pitch);
    p.Abrir();
    p.ImpCentro(1, column, text, style);
    QCOMPARE(p.report().texts().first().column, expected);
}

void TestReportPrinter::shouldPadNumbersToMaskWidth_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");

    // Output uses '.' for thousands and ',' for decimals and is right-aligned with spaces to the
    // mask's length, for example 8 characters for "#,##0.00". A longer value is never cut. With
    // ';' sections only the first section's length counts, and a mask of only '#' prints zero as
    // blanks.
    QTest::newRow("#,##0.00") << 50.0 << u"#,##0.00"_s << u"   50,00"_s;
    QTest::newRow("###,##0.00") << 1234.5 << u"###,##0.00"_s << u"  1.234,50"_s;
    QTest::newRow("wider than mask") << 1234567.0 << u"#,##0.00"_s << u"1.234.567,00"_s;
    QTest::newRow("##0.00") << 3.5 << u"##0.00"_s << u"  3,50"_s;
    QTest::newRow("#0.00") << 10.0 << u"#0.00"_s << u"10,00"_s;
    QTest::newRow("sections count to first ;") << -3.5 << u"0.00;-0.00"_s << u"-3,50"_s;
    QTest::newRow("sections positive") << 3.5 << u"0.00;-0.00"_s << u"3,50"_s;
    QTest::newRow("counter") << 7.0 << u"000000"_s << u"000007"_s;
    QTest::newRow("code") << 8.0 << u"###"_s << u"  8"_s;
    QTest::newRow("code zero is blank") << 0.0 << u"####"_s << u"    "_s;
    QTest::newRow("negative money") << -30.0 << u"###,##0.00"_s << u"    -30,00"_s;
}

void TestReportPrinter::shouldPadNumbersToMaskWidth()
{
    QFETCH(double, value);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    QCOMPARE(ReportPrinter::paddedNumber(value, mask), expected);
}

void TestReportPrinter::shouldOrderTextsByPositionStyleAndText()
{
    ReportPrinter p;
    p.Abrir();
    p.ImpF(2, 1, u"segunda"_s, 0);
    p.ImpF(1, 5, u"B"_s, 1);
    p.ImpF(1, 5, u"A"_s, 1);
    p.ImpF(1, 5, u"Z"_s, 0);
    p.ImpF(1, 1, u"inicio"_s, 0);
    QStringList order;
    const TextReport report = p.report();
    for (const auto& t : report.texts())
        order << t.text;
    QCOMPARE(order, (QStringList{u"inicio"_s, u"Z"_s, u"A"_s, u"B"_s, u"segunda"_s}));
    // the last text placed at a column cuts off what an earlier one wrote there
    QCOMPARE(p.report().pageLines(1).first(), u"inicB"_s);
}

// The amount's field spans columns 3 to 12. When the formatted amount is wider, for example 13
// characters for 71.132.756,04, the texts and amounts after it on the line move right by the
// overflow. A text starting before it is still cut where the amount begins, as TOTAL: becomes TO.
void TestReportPrinter::shouldNeverCutAnAmount_data()
{
    // Each case places, in order, texts ("T column text") and amounts ("N column value") on
    // line 1 of a period-report-like line: the amount's field is "###,##0.00" (10 columns).
    QTest::addColumn<QStringList>("placed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fits its field") << QStringList{u"N 3 1234.56"_s, u"T 13 C"_s} << u"    1.234,56C"_s;
    QTest::newRow("wider than its field: the mark moves")
        << QStringList{u"N 3 71132756.04"_s, u"T 13 C"_s} << u"  71.132.756,04C"_s;
    QTest::newRow("mark placed first") << QStringList{u"T 13 C"_s, u"N 3 123456789.12"_s} << u"  123.456.789,12C"_s;
    QTest::newRow("the texts after it move too")
        << QStringList{u"N 3 999999999.99"_s, u"T 13 C"_s, u"T 15 nota"_s} << u"  999.999.999,99C nota"_s;
    QTest::newRow("a text before it stays")
        << QStringList{u"T 1 TOTAL:"_s, u"N 3 999999999.99"_s} << u"TO999.999.999,99"_s;
    QTest::newRow("two wide amounts") << QStringList{u"N 1 999999999.99"_s, u"N 11 999999999.99"_s, u"T 21 C"_s}
                                      << u"999.999.999,99999.999.999,99C"_s;
}

void TestReportPrinter::shouldNeverCutAnAmount()
{
    QFETCH(QStringList, placed);
    QFETCH(QString, expected);
    ReportPrinter p;
    p.TamanhoQteLinhas = 1;
    p.TamanhoQteColunas = 40;
    p.Abrir();
    for (const QString& item : placed) {
        // Each item splits on single spaces into kind, column and value; no value in these rows
        // contains a space.
        const QStringList f = item.split(u' ');
        if (f.at(0) == u"N"_s)
            p.ImpNumero(1, f.at(1).toInt(), f.at(2).toDouble(), u"###,##0.00"_s, 0);
        else
            p.Imp(1, f.at(1).toInt(), f.at(2));
    }
    QCOMPARE(p.report().pageLines(1).first(), expected);
}

void TestReportPrinter::shouldReportMisuseWithExactTexts_data()
{
    QTest::addColumn<QString>("misuse");
    QTest::addColumn<QString>("message");
    QTest::newRow("line 0") << u"line0"_s << u"IMPRESSÃO: Posição de Impressão inválida, Linha/Coluna devem ser > 0"_s;
    QTest::newRow("column 0") << u"column0"_s
                              << u"IMPRESSÃO: Posição de Impressão inválida, Linha/Coluna devem ser > 0"_s;
    QTest::newRow("centred column 0") << u"centre0"_s
                                      << u"IMPRESSÃO: Posição de Impressão inválida, Linha/Coluna devem ser > 0"_s;
    QTest::newRow("open twice") << u"open"_s << u"Erro #01 - (ABRIR) Relatório já foi aberto..."_s;
    QTest::newRow("close closed") << u"close"_s << u"Erro #02 - (FECHAR) Relatório não foi aberto..."_s;
    QTest::newRow("place on closed") << u"imp"_s << u"Erro #06 - (IMP/IMPF) Relatório não foi aberto..."_s;
    QTest::newRow("file") << u"file"_s << u"Erro na abertura do arquivo...\n\nArquivo: /proc/nao/existe.txt"_s;
}

// Abrir is skipped for the close and imp cases, because those misuses need a report that was never
// opened. The sink must receive exactly one message, and the misuse must place nothing. The file
// case uses a path under /proc, which cannot be created.
void TestReportPrinter::shouldReportMisuseWithExactTexts()
{
    QFETCH(QString, misuse);
    QFETCH(QString, message);
    RecordingMessageSink sink;
    ReportPrinter p;
    p.setMessageSink(&sink);
    if (misuse != u"close"_s && misuse != u"imp"_s)
        p.Abrir();
    if (misuse == u"line0"_s)
        p.Imp(0, 5, u"x"_s);
    else if (misuse == u"column0"_s)
        p.ImpNumero(3, 0, 1.0, u"0.00"_s, 0);
    else if (misuse == u"centre0"_s)
        p.ImpCentro(-1, 10, u"x"_s, 0);
    else if (misuse == u"open"_s)
        p.Abrir();
    else if (misuse == u"close"_s)
        p.Fechar();
    else if (misuse == u"imp"_s)
        p.Imp(1, 1, u"x"_s);
    else if (misuse == u"file"_s)
        QVERIFY(!p.GravarTexto(u"/proc/nao/existe.txt"_s));
    QCOMPARE(sink.texts(), QStringList{message});
    QVERIFY(p.report().texts().isEmpty());
}

void TestReportPrinter::shouldThrowWithoutMessageSink()
{
    ReportPrinter p;
    QVERIFY_THROWS_EXCEPTION(ReportPrinterError, p.Imp(1, 1, u"x"_s));
    p.Abrir();
    try {
        p.Imp(0, 1, u"x"_s);
        QFAIL("no error");
    } catch (const ReportPrinterError& e) {
        QCOMPARE(e.message(), ReportPrinter::invalidPositionMessage());
    }
}

// The first close goes to preview with one page. After OpcoesPreview.Preview is set to false, the
// next close prints, and NovaPagina has made two pages.
void TestReportPrinter::shouldPreviewOrPrintOnClose()
{
    RecordingOutput out;
    ReportPrinter p;
    p.setOutput(&out);
    p.Abrir();
    p.Imp(1, 1, u"a"_s);
    p.Fechar();
    p.OpcoesPreview.Preview = false;
    p.Abrir();
    p.Imp(1, 1, u"b"_s);
    p.NovaPagina();
    p.Imp(1, 1, u"c"_s);
    p.Fechar();
    QCOMPARE(out.calls, (QStringList{u"preview:1"_s, u"print:2"_s}));
    QVERIFY(!p.isOpen());
}

// GravarTexto creates the missing sub/pasta directories. The second save replaces the whole file
// with its CRLF-ended line, leaving nothing of the longer first text.
void TestReportPrinter::shouldReplaceAnEarlierFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"sub/pasta/relatoriocaixa.txt"_s);
    ReportPrinter p;
    p.Abrir();
    p.Imp(1, 1, u"primeiro relatório, mais comprido"_s);
    QVERIFY(p.GravarTexto(file));
    p.Fechar();
    p.Abrir();
    p.Imp(1, 1, u"segundo"_s);
    QVERIFY(p.GravarTexto(file));
    QCOMPARE(readFile(file), QByteArray("segundo\r\n"));
}

void TestReportPrinter::shouldHandOnEachFinishedPageAsTheTextFileHasIt()
{
    // given the same report written whole and handed on page by page: a short first page, an
    // empty second page, a page longer than the page length and a last page
    const auto write = [](ReportPrinter& p) {
        p.TamanhoQteLinhas = 5;
        p.TamanhoQteColunas = 20;
        p.Abrir();
        p.Imp(2, 3, u"um"_s);
        p.Imp(2, 1, u"X"_s);
        p.NovaPagina();
        p.NovaPagina();
        p.Imp(7, 1, u"três, além"_s);
        p.ImpNumero(1, 5, 1234.5, u"#,##0.00"_s, TextStyle::Bold);
        p.NovaPagina();
        p.Imp(2, 2, u"fim"_s);
    };
    ReportPrinter whole;
    write(whole);
    const QString expected = whole.report().toText();
    whole.Fechar();

    QString handedOn;
    QList<int> pageLengths;
    ReportPrinter paged;
    paged.setPageSink([&](const QStringList& lines) {
        pageLengths << int(lines.size());
        for (const QString& line : lines)
            handedOn += line + u"\r\n"_s;
    });
    write(paged);
    // pages already finished are handed on before the report ends
    QCOMPARE(pageLengths, (QList<int>{5, 5, 7}));
    paged.Fechar();

    // then the lines are those of the text file, page after page
    QCOMPARE(pageLengths, (QList<int>{5, 5, 7, 2}));
    QCOMPARE(handedOn, expected);
}

void TestReportPrinter::shouldNameThePrintJobAfterTheReport_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("job");
    QTest::newRow("the preview's caption")
        << u"Visualização"_s << u"  RESULTADO   DO CAIXA  "_s << u"RESULTADO DO CAIXA"_s;
    QTest::newRow("a title of its own") << u"Movimentação Anual"_s << u"ANUAL"_s << u"Movimentação Anual"_s;
    QTest::newRow("nothing printed") << QString() << QString() << u"Relatório do Caixa"_s;
}

// The job name is the title, except for the preview caption Visualização, where the first placed
// text with its spaces collapsed is used. With neither, the name falls back to Relatório do Caixa.
void TestReportPrinter::shouldNameThePrintJobAfterTheReport()
{
    QFETCH(QString, title);
    QFETCH(QString, firstLine);
    QFETCH(QString, job);
    TextReport r;
    r.title = title;
    if (!firstLine.isEmpty())
        r.place({1, 3, 1, 0, firstLine});
    QCOMPARE(r.documentName(), job);
}

// No widgets are used here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestReportPrinter)
#include "tst_reportprinter.moc"
