#include "base/ui/onscreen.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;

class TestOnScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { onscreen::install(*qApp); }
    void shouldShowEveryWindowWholeOnItsScreen_data();
    void shouldShowEveryWindowWholeOnItsScreen();
};

void TestOnScreen::shouldShowEveryWindowWholeOnItsScreen_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QSize>("size");
    QTest::newRow("title bar above the screen") << QPoint(100, -250) << QSize(400, 300);
    QTest::newRow("past the right and the bottom") << QPoint(700, 500) << QSize(400, 300);
    QTest::newRow("taller than the screen") << QPoint(0, 0) << QSize(500, 5000);
    QTest::newRow("already whole") << QPoint(50, 80) << QSize(300, 200);
}

void TestOnScreen::shouldShowEveryWindowWholeOnItsScreen()
{
    QFETCH(QPoint, at);
    QFETCH(QSize, size);
    // given a window placed as a dialog centred on a low main window is
    QDialog w;
    w.resize(size);
    w.move(at);

    // when it shows
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // then it is whole on the screen, with room for its title bar
    const QRect room = w.screen()->availableGeometry();
    QVERIFY2(room.contains(w.frameGeometry()), qPrintable(u"%1,%2 %3x%4 in %5x%6"_s.arg(w.frameGeometry().x())
                                                              .arg(w.frameGeometry().y())
                                                              .arg(w.frameGeometry().width())
                                                              .arg(w.frameGeometry().height())
                                                              .arg(room.width())
                                                              .arg(room.height())));
    if (w.frameGeometry() == w.geometry())
        QVERIFY(w.geometry().top() >= room.top() + 32 || size.height() + 32 > room.height());
    if (at == QPoint(50, 80))
        QCOMPARE(w.pos(), at); // a window already whole stays where it is
}

QTEST_MAIN(TestOnScreen)
#include "tst_onscreen.moc"
