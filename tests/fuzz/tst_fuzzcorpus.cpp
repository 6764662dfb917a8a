/*
 * Replays each file kept in the source tree's tests/fuzz/inifile, numbermask and textpage folders
 * through the matching fuzz function. Each file is an ordinary Qt test row, so a kept input that
 * crashes or hangs fails the regular suite.
 */
#include "fuzztargets.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// Every input kept under tests/fuzz/ (seeds and the crashes found, which become regression
// cases) runs through its target in the regular suite.
class TestFuzzCorpus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shouldRunEveryKeptInput_data();
    void shouldRunEveryKeptInput();
};

void TestFuzzCorpus::shouldRunEveryKeptInput_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("file");
    for (const QString& target : {u"inifile"_s, u"numbermask"_s, u"textpage"_s}) {
        const QDir dir(QStringLiteral(CAIXA_SOURCE_DIR "/tests/fuzz/") + target);
        // Files are sorted by name, so the row order and the row names stay the same from run to
        // run.
        const QStringList files = dir.entryList(QDir::Files, QDir::Name);
        // An empty or absent folder fails the data function instead of quietly yielding no rows
        // for that target.
        QVERIFY2(!files.isEmpty(), qPrintable(target));
        for (const QString& f : files)
            QTest::newRow(qPrintable(target + u'/' + f)) << target << dir.filePath(f);
    }
}

void TestFuzzCorpus::shouldRunEveryKeptInput()
{
    QFETCH(QString, target);
    QFETCH(QString, file);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    const auto size = size_t(bytes.size());
    if (target == u"inifile"_s)
        fuzz::iniFile(data, size);
    else if (target == u"numbermask"_s)
        fuzz::numberMask(data, size);
    else
        fuzz::textPage(data, size);
}

QTEST_GUILESS_MAIN(TestFuzzCorpus)
#include "tst_fuzzcorpus.moc"
