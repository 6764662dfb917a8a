/*
 * Checks writeWholeFile, which returns an empty string on success and a Portuguese message
 * otherwise. It is tried against a normal folder, a missing folder, a device that is always full,
 * and a tiny tmpfs. A failed write must leave the previous content in place, and no stray file
 * behind.
 */
#include "base/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

// A file the program writes is written whole or not at all: a full disk is a message, and the
// previous file stays as it was.
class TestWholeFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shouldReplaceTheFileWhole();
    void shouldTellAFullDeviceAndWriteNothing();
    void shouldKeepThePreviousFileWhenTheDiskFills();

private:
    // Empty array when the file cannot be opened, so a vanished file never matches expected
    // content.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

void TestWholeFile::shouldReplaceTheFileWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"relatoriocaixa.txt"_s);
    QCOMPARE(writeWholeFile(path, "antigo\n"), QString());
    QCOMPARE(writeWholeFile(path, "novo relatório\n"), QString());
    QCOMPARE(read(path), QByteArray("novo relatório\n"));
    // Only the target is left in the folder: nothing extra stays beside it after the replace.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"relatoriocaixa.txt"_s});
    const QString missing = writeWholeFile(dir.filePath(u"nao/existe.txt"_s), "x");
    QVERIFY2(missing.contains(u"a pasta não existe"_s), qPrintable(missing));
}

void TestWholeFile::shouldTellAFullDeviceAndWriteNothing()
{
    if (!QFileInfo::exists(u"/dev/full"_s))
        QSKIP("sem /dev/full");
    // Every write to /dev/full fails for lack of space, so the message must start with the
    // full-disk wording.
    const QString error = writeWholeFile(u"/dev/full"_s, QByteArray(5882, 'x'));
    QVERIFY2(error.startsWith(u"Não foi possível gravar o arquivo /dev/full: o disco está cheio"_s), qPrintable(error));
}

void TestWholeFile::shouldKeepThePreviousFileWhenTheDiskFills()
{
    // A file system of 8 KiB of its own (root only: CI runs as root).
    if (::geteuid() != 0)
        QSKIP("montar um sistema de arquivos pequeno pede root");
    QTemporaryDir dir;
    QProcess mount;
    mount.start(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=8k"_s, u"tmpfs"_s, dir.path()});
    if (!mount.waitForFinished(10000) || mount.exitCode() != 0)
        QSKIP("este ambiente não deixa montar um tmpfs");
    const QString path = dir.filePath(u"relatorio.txt"_s);
    QCOMPARE(writeWholeFile(path, "relatório de ontem\n"), QString());

    // 64 KiB cannot fit in the 8 KiB file system, so this write must fail partway.
    const QString error = writeWholeFile(path, QByteArray(64 * 1024, 'x'));

    // Read and list before unmounting, since afterwards the folder shows the directory under the
    // mount.
    const QByteArray kept = read(path);
    const QStringList left = QDir(dir.path()).entryList(QDir::Files);
    // Unmounted before any check, so a failing check cannot leave the tmpfs mounted.
    QProcess::execute(u"umount"_s, {dir.path()});
    QVERIFY2(error.contains(u"o disco está cheio"_s), qPrintable(error));
    QCOMPARE(kept, QByteArray("relatório de ontem\n"));
    QCOMPARE(left, QStringList{u"relatorio.txt"_s});
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
