/*
 * Checks that the application shows Qt's own texts, numbers and dates in Brazilian Portuguese, and
 * that the windows' .ui files keep to Portuguese labels and distinct Alt keys. The tests share the
 * one application and run in declared order: the first must find no translation and still see
 * English buttons before later tests install the Portuguese one. The last two read each .ui file
 * under the source tree as plain text and never load the windows.
 */
#include "app/ui/application.h"
#include "base/ui/widgetmessagesink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

QString qtFolder()
{
    // The folder where Qt's own .qm files are installed; qtbase_pt_BR.qm is looked up here.
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

// The question's button texts, answered No.
QStringList answerNo(const std::function<void()>& ask)
{
    QStringList texts;
    // ask() blocks in the message box's own event loop, so the box is answered by a timer that
    // keeps firing in that nested loop; clicking No ends the loop and lets ask() return.
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            for (QAbstractButton* b : box->buttons())
                texts << b->text();
            box->button(QMessageBox::No)->click();
        }
    });
    answer.start();
    ask();
    return texts;
}

} // namespace

class TestPortuguese : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shouldStartInEnglishWithoutTheTranslation();
    void shouldAskYesOrNoInPortuguese();
    void shouldShowNumbersAndDatesTheBrazilianWay();
    void shouldLabelEveryButtonOfTheWindowsInPortuguese();
    void shouldGiveEveryButtonOfAWindowItsOwnAltKey();
};

void TestPortuguese::shouldStartInEnglishWithoutTheTranslation()
{
    QVERIFY(!useBrazilianPortuguese(*qApp, QDir::temp().filePath(u"sem-traducoes"_s)));

    QMessageBox box(QMessageBox::Question, u"t"_s, u"?"_s, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), u"&Yes"_s);
}

void TestPortuguese::shouldAskYesOrNoInPortuguese()
{
    QTranslator installed;
    // The locale, prefix and "_" separator make Qt look for qtbase_pt_BR.qm (falling back to
    // qtbase_pt.qm) in that folder.
    if (!installed.load(QLocale(QLocale::Portuguese, QLocale::Brazil), u"qtbase"_s, u"_"_s, qtFolder()))
        QFAIL("qtbase_pt_BR.qm is not installed (package qt6-translations-l10n)");
    const QString yes = installed.translate("QPlatformTheme", "&Yes");
    const QString no = installed.translate("QPlatformTheme", "&No");
    QCOMPARE(yes, u"&Sim"_s);
    QCOMPARE(no, u"&Não"_s);

    QVERIFY(useBrazilianPortuguese(*qApp));
    QVERIFY(useBrazilianPortuguese(*qApp)); // a second call changes nothing

    WidgetMessageSink sink;
    bool answer = true;
    // The sink's question is expected to use Qt's standard Yes and No buttons, so their texts must
    // match the translator's exactly.
    const QStringList buttons =
        answerNo([&] { answer = sink.ask(u"Exclusão"_s, u"Confirma o Fechamento do Caixa?"_s); });
    QVERIFY(!answer);
    QCOMPARE(buttons.size(), 2);
    QVERIFY2(buttons.contains(yes) && buttons.contains(no), qPrintable(buttons.join(u", "_s)));
}

void TestPortuguese::shouldShowNumbersAndDatesTheBrazilianWay()
{
    useBrazilianPortuguese(*qApp);

    // Brazilian format groups thousands with a dot and separates decimals with a comma: 1234.5
    // becomes 1.234,50.
    QCOMPARE(QLocale().toString(1234.5, 'f', 2), u"1.234,50"_s);
    QCOMPARE(QLocale().toString(QDate(2026, 3, 5), QLocale::ShortFormat), u"05/03/2026"_s);
    QDateEdit edit(QDate(2026, 3, 5));
    edit.setCalendarPopup(true);
    // The popup calendar takes the default locale that useBrazilianPortuguese set, so month 3
    // reads "março".
    QCOMPARE(edit.calendarWidget()->locale().monthName(3), u"março"_s);
}

void TestPortuguese::shouldLabelEveryButtonOfTheWindowsInPortuguese()
{
    // The windows' own texts (their .ui files): an English button is a word the cashier may not know.
    static const QRegularExpression english(
        u"<string>(Close|Cancel|Save|Print|Exit|Open|Delete|Search|Refresh)</string>"_s,
        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    QDirIterator it(QStringLiteral(CAIXA_SOURCE_DIR "/src"), {u"*.ui"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // In the XML an Alt key is written "&amp;", so "&amp;Close" becomes "Close" and still
        // matches.
        const QString text = QString::fromUtf8(f.readAll()).remove(u"&amp;"_s);
        for (const auto& m : english.globalMatch(text))
            found << QFileInfo(f).fileName() + u": "_s + m.captured(1);
    }
    // Comparing with an empty list makes a failure print every file and word found.
    QCOMPARE(found, QStringList());
}

void TestPortuguese::shouldGiveEveryButtonOfAWindowItsOwnAltKey()
{
    // Two texts of one window with the same Alt key: the key presses neither, or the wrong one.
    static const QRegularExpression mnemonic(u"<string>[^<&]*&amp;([^&<\\s])[^<]*</string>"_s);
    QStringList found;
    QDirIterator it(QStringLiteral(CAIXA_SOURCE_DIR "/src"), {u"*.ui"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Keys are gathered per file, since Alt keys clash only within one window.
        QHash<QString, QStringList> byKey;
        for (const auto& m : mnemonic.globalMatch(QString::fromUtf8(f.readAll())))
            byKey[m.captured(1).toLower()] << m.captured(0);
        for (auto k = byKey.cbegin(); k != byKey.cend(); ++k)
            if (k->size() > 1)
                found << QFileInfo(f).fileName() + u": Alt+"_s + k.key().toUpper() + u" "_s + k->join(u", "_s);
    }
    QCOMPARE(found, QStringList());
}

QTEST_MAIN(TestPortuguese)
#include "tst_portuguese.moc"
