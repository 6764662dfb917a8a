/*
 * Checks the application-wide keyboard handling that keyboard::install adds. Return and keypad
 * Enter click the focused button, while other keys and Ctrl+Return do not. A disabled button keeps
 * its state, and a widget's own filter that consumes Return overrides the handling. Each button
 * test builds its own window and waits for it to be active so key clicks reach the focused widget.
 * The Escape test calls keyboard::escapeMayClose directly.
 */
#include "base/ui/keyboard.h"

#include "support/fakes.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

class TestKeyboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void shouldPressTheFocusedButtonOnEnter_data();
    void shouldPressTheFocusedButtonOnEnter();
    void shouldLeaveADisabledButtonAlone();
    void shouldLeaveEnterToAWindowThatHandlesIt();
    void shouldCloseOnEscapeWhenNothingWouldBeLost_data();
    void shouldCloseOnEscapeWhenNothingWouldBeLost();
};

void TestKeyboard::initTestCase()
{
    // Installed twice on purpose; the Return row expecting exactly one click is what proves the
    // second install adds nothing.
    keyboard::install(*qApp);
    keyboard::install(*qApp); // once is enough: a button is never pressed twice
}

void TestKeyboard::shouldPressTheFocusedButtonOnEnter_data()
{
    // Key and modifiers travel as int and are cast back when the click is sent; pressed is the
    // expected click count on the focused button.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("pressed");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
    QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << 0;
}

void TestKeyboard::shouldPressTheFocusedButtonOnEnter()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, pressed);
    QWidget window;
    auto* first = new QPushButton(u"&Primeiro"_s, &window);
    auto* second = new QPushButton(u"&Segundo"_s, &window);
    second->move(0, 40);
    int firstClicks = 0, secondClicks = 0;
    connect(first, &QPushButton::clicked, [&] { ++firstClicks; });
    connect(second, &QPushButton::clicked, [&] { ++secondClicks; });
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    second->setFocus();

    QTest::keyClick(second, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(secondClicks, pressed);
    // The first button is never focused, so its count must stay zero in every row.
    QCOMPARE(firstClicks, 0);
}

void TestKeyboard::shouldLeaveADisabledButtonAlone()
{
    QWidget window;
    auto* box = new QCheckBox(u"Caixa"_s, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    // A check box is a button too, so Return toggles it to checked; after disabling, the same key
    // must not toggle it back.
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(box->isChecked());

    box->setEnabled(false);
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(box->isChecked());
}

// A window whose Enter moves to the next control, as the cash book's does.
class EnterMovesFocus final : public QObject {
public:
    using QObject::QObject;
    int seen = 0;

protected:
    // Consumes and counts Return presses only, so the key release and every other key pass
    // through.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return) {
            ++seen;
            return true;
        }
        return false;
    }
};

void TestKeyboard::shouldLeaveEnterToAWindowThatHandlesIt()
{
    QWidget window;
    auto* box = new QCheckBox(u"Caixa"_s, &window);
    EnterMovesFocus own;
    box->installEventFilter(&own);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();

    QTest::keyClick(box, Qt::Key_Return);

    QCOMPARE(own.seen, 1);
    // The filter saw the press once and the box stayed unchecked, so the installed handling did
    // not also press it.
    QVERIFY(!box->isChecked());
}

void TestKeyboard::shouldCloseOnEscapeWhenNothingWouldBeLost_data()
{
    // answers are the sink's replies, in order, to the questions asked; questions is how many must
    // be asked.
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("mayClose");
    QTest::addColumn<int>("questions");
    QTest::newRow("nothing typed") << false << QList<bool>{} << true << 0;
    QTest::newRow("typed, kept") << true << QList<bool>{false} << false << 1;
    QTest::newRow("typed, given up") << true << QList<bool>{true} << true << 1;
}

void TestKeyboard::shouldCloseOnEscapeWhenNothingWouldBeLost()
{
    QFETCH(bool, unsaved);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, mayClose);
    QFETCH(int, questions);
    RecordingMessageSink messages;
    messages.answers = answers;

    // With nothing unsaved no question is asked and closing is allowed; otherwise the reply
    // decides, false keeping the window and true closing it.
    QCOMPARE(keyboard::escapeMayClose(messages, unsaved), mayClose);

    QCOMPARE(messages.questions.size(), questions);
    if (questions)
        QCOMPARE(messages.questions.first(),
                 u"Quilate Sistemas, Atenção !!!|O que foi digitado ainda não foi gravado. Fechar assim mesmo?"_s);
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
