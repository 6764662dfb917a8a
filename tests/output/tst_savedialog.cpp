/*
 * Tests how the save dialog's answer becomes a format index and a final file name, how a filter's
 * extension is read, and where `askSaveFile` opens. The dialog is replaced through
 * `setSaveDialogRunner`, so no window appears.
 */
#include "output/savechoice.h"
#include "output/ui/savedialog.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The order of these filters gives the format index that `saveChoice` returns: 0 for PDF, 1 for
// CSV, 2 for XML.
const QString kPdf = u"Arquivo PDF (*.pdf)"_s;
const QString kCsv = u"Planilha CSV (*.csv)"_s;
const QString kXml = u"Planilha XML (*.xml)"_s;

} // namespace

class TestSaveDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shouldFollowTheChosenFilter_data();
    void shouldFollowTheChosenFilter();
    void shouldReadTheFiltersExtension_data();
    void shouldReadTheFiltersExtension();
    void shouldOpenInTheDocumentsFolder();
};

void TestSaveDialog::shouldFollowTheChosenFilter_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("fileName");

    // An extension that belongs to another filter is replaced by the selected filter's extension.
    // An extension no filter knows, such as ".2025", is kept and the selected one is appended.
    QTest::newRow("csv name, pdf filter") << kPdf << u"/home/u/anual.csv"_s << 0 << u"/home/u/anual.pdf"_s;
    QTest::newRow("pdf name, csv filter") << kCsv << u"/home/u/anual.pdf"_s << 1 << u"/home/u/anual.csv"_s;
    QTest::newRow("no extension") << kXml << u"/home/u/anual"_s << 2 << u"/home/u/anual.xml"_s;
    QTest::newRow("trailing dot") << kCsv << u"/home/u/anual."_s << 1 << u"/home/u/anual.csv"_s;
    QTest::newRow("its own extension") << kCsv << u"/home/u/anual.csv"_s << 1 << u"/home/u/anual.csv"_s;
    QTest::newRow("its own, in capitals") << kPdf << u"/home/u/ANUAL.PDF"_s << 0 << u"/home/u/ANUAL.PDF"_s;
    QTest::newRow("no file type of the dialog") << kPdf << u"/home/u/caixa.2025"_s << 0 << u"/home/u/caixa.2025.pdf"_s;
    // Only the last path component counts, so a dot in a folder name is not read as an extension.
    QTest::newRow("dot in a folder") << kCsv << u"/home/u.d/anual"_s << 1 << u"/home/u.d/anual.csv"_s;
    // With no known filter, the typed extension picks the format; without one, the first filter is
    // used.
    QTest::newRow("filter unknown, name decides") << QString() << u"/home/u/anual.xml"_s << 2 << u"/home/u/anual.xml"_s;
    QTest::newRow("filter unknown, first") << QString() << u"/home/u/anual"_s << 0 << u"/home/u/anual.pdf"_s;
    // An empty typed name means cancelled: format -1 and an empty name.
    QTest::newRow("cancelled") << kPdf << QString() << -1 << QString();
}

void TestSaveDialog::shouldFollowTheChosenFilter()
{
    QFETCH(QString, selected);
    QFETCH(QString, typed);
    QFETCH(int, format);
    QFETCH(QString, fileName);

    const SaveChoice choice = saveChoice({kPdf, kCsv, kXml}, selected, typed);

    QCOMPARE(choice.format, format);
    QCOMPARE(choice.fileName, fileName);
    QCOMPARE(choice.cancelled(), typed.isEmpty());
}

void TestSaveDialog::shouldReadTheFiltersExtension_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("suffix");

    QTest::newRow("pdf") << kPdf << u"pdf"_s;
    QTest::newRow("plain") << u"Texto (*.txt)"_s << u"txt"_s;
    // With several patterns the first one is taken, and "*" yields no extension.
    QTest::newRow("several") << u"Planilha (*.csv *.txt)"_s << u"csv"_s;
    QTest::newRow("any file") << u"Todos (*)"_s << QString();
}

void TestSaveDialog::shouldReadTheFiltersExtension()
{
    QFETCH(QString, filter);
    QFETCH(QString, suffix);
    QCOMPARE(filterSuffix(filter), suffix);
}

void TestSaveDialog::shouldOpenInTheDocumentsFolder()
{
    // given a user who types a name without extension in the dialog, keeping its filter
    QString start;
    // The fake dialog records where it opened, picks the text filter and answers with a name
    // without extension in the same folder.
    setSaveDialogRunner([&](const QString& startPath, const QStringList&, QString* selected) {
        start = startPath;
        *selected = u"Texto (*.txt)"_s;
        return QDir(QFileInfo(startPath).path()).filePath(u"caixa-do-dia"_s);
    });

    // when a window asks where to save
    const SaveChoice choice = askSaveFile(nullptr, u"Salvar como texto"_s, u"relatorio.txt"_s, {u"Texto (*.txt)"_s});
    // The runner is cleared before any check, so a failing `QCOMPARE` cannot leave the fake
    // installed.
    setSaveDialogRunner({});

    // then the dialog opened on the default name in the documents folder, and the name got its extension
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY(!documents.isEmpty());
    QCOMPARE(start, QDir(documents).filePath(u"relatorio.txt"_s));
    // ".txt" comes from the selected filter, and format 0 is that filter's place in a list of one.
    QCOMPARE(choice.fileName, QDir(documents).filePath(u"caixa-do-dia.txt"_s));
    QCOMPARE(choice.format, 0);
}

QTEST_MAIN(TestSaveDialog)
#include "tst_savedialog.moc"
