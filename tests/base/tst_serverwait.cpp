#include "base/dbconnection.h"
#include "base/momentreads.h"
#include "base/serverwait.h"
#include "base/ui/serverwaitdialog.h"
#include "base/ui/widgetmessagesink.h"

#include "support/freezableproxy.h"
#include "support/testdatabase.h"
#include "support/waitdialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A loopback port that takes connections and never answers: a database server stopped where it
// is looks so to a client (the connection is made, the greeting never comes). Closed with the
// object unless kept.
class SilentListener {
public:
    SilentListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), size) != 0 || ::listen(m_fd, 16) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &size) != 0)
            return;
        m_port = ntohs(a.sin_port);
    }
    ~SilentListener()
    {
        if (m_fd >= 0 && !m_kept)
            ::close(m_fd);
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    int port() const { return m_port; }
    // Open until the process ends.
    void keep() { m_kept = true; }

private:
    int m_fd = -1;
    int m_port = 0;
    bool m_kept = false;
};

} // namespace

// The program's windows wait for the database server through DialogServerWait: they keep
// painting while a server does not answer, and "Cancelar" gives the operation up whole, at once.
class TestServerWait : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void shouldKeepPaintingAndGiveUpAnOpeningTheServerNeverAnswers();
    void shouldKeepPaintingWhileAStoppedServerHoldsARead();
    void shouldGiveUpAUnitWaitingForTheServerAndStoreNothingOfIt();
    void shouldSayTheRowsMayBeStoredWhenTheWaitForCommitIsGivenUp();
    void shouldGiveUpTheReadsOfAMomentOnTheirOwnConnection();
    void shouldWaitSilentlyForAServerThatAnswers();
    void shouldHoldTheWindowsTimersBackAndRefuseASecondUseOfTheConnection();
    void shouldTellADriverErrorInPortugueseWithTheServersWordsApart_data();
    void shouldTellADriverErrorInPortugueseWithTheServersWordsApart();
    void shouldEndTheProgramWithACallStillWaiting();

private:
    ConnectionSettings settings() const { return m_db.settings(); }
    // The test server reached through the relay.
    ConnectionSettings throughProxy(const FreezableProxy& proxy) const
    {
        ConnectionSettings s = settings();
        s.SERVIDOR = u"127.0.0.1"_s;
        s.PORTA = proxy.port();
        return s;
    }
    // Another workstation's connection, open on the test server.
    std::unique_ptr<DbConnection> otherWorkstation() const
    {
        auto other = std::make_unique<DbConnection>(u"MyLoja"_s, 10);
        other->configure(settings());
        other->open();
        return other;
    }
    QString table() const { return u"`%1`.espera"_s.arg(m_db.name()); }
    int rows() { return m_db.scalar(u"SELECT COUNT(*) FROM %1"_s.arg(table())).toInt(); }

    TestDatabase m_db{u"serverwait"_s};
    DialogServerWait m_wait;
    std::optional<ServerWait::Installed> m_installed;
};

void TestServerWait::initTestCase()
{
    // The windows' thread, as the program sets it up.
    m_installed.emplace(m_wait);
    if (!TestDatabase::configured())
        return;
    QCOMPARE(m_db.recreate(), QString());
    QCOMPARE(m_db.exec(u"CREATE TABLE %1 (id INT PRIMARY KEY)"_s.arg(table())), QString());
}

void TestServerWait::cleanupTestCase()
{
    m_installed.reset();
}

void TestServerWait::shouldKeepPaintingAndGiveUpAnOpeningTheServerNeverAnswers()
{
    // given a server that takes the connection and never greets it, and a window on screen
    SilentListener silent;
    QVERIFY(silent.port() > 0);
    DbConnection db(u"MyConnection1"_s, 5);
    ConnectionSettings s;
    s.SERVIDOR = u"127.0.0.1"_s;
    s.PORTA = silent.port();
    s.BANCO = u"caixa"_s;
    s.USUARIO = u"caixa"_s;
    db.configure(s);
    db.setIoTimeout(5);
    QWidget window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PaintCounter painted(window);

    // when the connection is opened and the user cancels the wait after a second
    WaitDialogCanceller cancel(1000);
    const int paintsBefore = painted.paints;
    std::optional<DbError> error;
    try {
        db.open();
    } catch (const DbError& e) {
        error = e;
    }
    const qint64 back = cancel.sinceClick();

    // then the dialog said what it waited for, the window kept painting, and the cancel returned
    // control at once with the cancellation, in Portuguese
    QVERIFY2(cancel.clicked.isValid(), "no wait dialog with \"Cancelar\"");
    QVERIFY2(back < 1000, qPrintable(u"%1 ms after the click"_s.arg(back)));
    QVERIFY2(cancel.text.startsWith(
                 u"Aguardando o servidor do banco de dados 127.0.0.1, porta %1…\nOperação: conexão MyConnection1"_s.arg(
                     silent.port())),
             qPrintable(cancel.text));
    QVERIFY2(painted.paints - paintsBefore >= 20, qPrintable(QString::number(painted.paints - paintsBefore)));
    QVERIFY(error);
    QVERIFY(error->cancelled());
    QVERIFY(!error->connectionLost());
    QVERIFY2(error->message().startsWith(u"Operação cancelada: o servidor do banco de dados 127.0.0.1, porta %1 não "
                                         "respondeu. Nada foi gravado."_s.arg(silent.port())),
             qPrintable(error->message()));
    QVERIFY(!db.isOpen());
    QVERIFY(!WaitDialogCanceller::find());
    qInfo("cancel returned in %lld ms", static_cast<long long>(back));
}

void TestServerWait::shouldKeepPaintingWhileAStoppedServerHoldsARead()
{
    REQUIRE_TEST_DB();
    // given an open connection to a server that then stops where it is
    FreezableProxy proxy(settings().SERVIDOR, settings().PORTA);
    QVERIFY(proxy.port() > 0);
    const ConnectionSettings s = throughProxy(proxy);
    DbConnection db(u"MyConnection1"_s, 10);
    db.configure(s);
    db.setIoTimeout(10);
    db.open();
    const qint64 session = db.serverConnectionId();
    QWidget window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PaintCounter painted(window);
    proxy.freeze(true);

    // when a read is made and its wait cancelled
    WaitDialogCanceller cancel(800);
    const int paintsBefore = painted.paints;
    std::optional<DbError> error;
    try {
        db.scalar(u"caixas da loja"_s, u"SELECT COUNT(*) FROM %1"_s.arg(table()));
    } catch (const DbError& e) {
        error = e;
    }
    const qint64 back = cancel.sinceClick();

    // then the window kept painting and control came back at once
    QVERIFY2(cancel.clicked.isValid(), "no wait dialog with \"Cancelar\"");
    QVERIFY2(back < 1000, qPrintable(u"%1 ms after the click"_s.arg(back)));
    QVERIFY2(painted.paints - paintsBefore >= 20, qPrintable(QString::number(painted.paints - paintsBefore)));
    QVERIFY(cancel.text.contains(u"Operação: caixas da loja"_s));
    QVERIFY(error && error->cancelled());
    QVERIFY2(error->message().contains(u"Nada foi gravado."_s), qPrintable(error->message()));

    // and once the server goes on, the next read runs on a new session
    proxy.freeze(false);
    QCOMPARE(db.scalar(u"leitura"_s, u"SELECT COUNT(*) FROM %1"_s.arg(table())).toInt(), 0);
    QVERIFY(db.serverConnectionId() != session);
    qInfo("cancel returned in %lld ms", static_cast<long long>(back));
}

void TestServerWait::shouldGiveUpAUnitWaitingForTheServerAndStoreNothingOfIt()
{
    REQUIRE_TEST_DB();
    // given another workstation holding a lock the unit's second statement waits for
    const std::unique_ptr<DbConnection> holder = otherWorkstation();
    QCOMPARE(holder->scalar(u"trava"_s, u"SELECT GET_LOCK('caixa_espera', 0)"_s).toInt(), 1);
    DbConnection db(u"MyConnection1"_s, 10);
    db.configure(settings());
    db.open();
    const qint64 session = db.serverConnectionId();
    int losses = 0;
    db.setLossHandler([&](DbConnection&, const QSqlError&) {
        ++losses;
        return RetryMode::ReconnectExecute;
    });

    // when a unit stores a row, then waits, and the wait is cancelled
    WaitDialogCanceller cancel(600);
    int runs = 0;
    std::optional<DbError> error;
    try {
        db.transaction(u"gravação da espera"_s, [&] {
            ++runs;
            db.query(u"primeira linha"_s, u"INSERT INTO espera (id) VALUES (1)"_s);
            db.scalar(u"espera pela trava"_s, u"SELECT GET_LOCK('caixa_espera', 5)"_s);
            db.query(u"segunda linha"_s, u"INSERT INTO espera (id) VALUES (2)"_s);
        });
    } catch (const DbError& e) {
        error = e;
    }
    const qint64 back = cancel.sinceClick();

    // then control came back at once, the unit ran once, and nothing of it is stored
    QVERIFY2(cancel.clicked.isValid(), "no wait dialog with \"Cancelar\"");
    QVERIFY2(back < 1000, qPrintable(u"%1 ms after the click"_s.arg(back)));
    QVERIFY(error && error->cancelled());
    QVERIFY2(
        error->message().startsWith(u"Operação cancelada: o servidor do banco de dados %1, porta %2 não "
                                    "respondeu. Nada foi gravado.\n\n(espera pela trava)"_s.arg(settings().SERVIDOR)
                                        .arg(settings().PORTA)),
        qPrintable(error->message()));
    QCOMPARE(runs, 1);
    QVERIFY(!db.commitUncertain());
    QCOMPARE(rows(), 0);

    // and when the server lets the abandoned session go on, it ends without storing anything
    QCOMPARE(holder->scalar(u"libera"_s, u"SELECT RELEASE_LOCK('caixa_espera')"_s).toInt(), 1);
    const QString alive = u"SELECT COUNT(*) FROM information_schema.processlist WHERE id = %1"_s.arg(session);
    QTRY_COMPARE_WITH_TIMEOUT(m_db.scalar(alive).toInt(), 0, 10000);
    QCOMPARE(rows(), 0);
    // and the connection goes on with a new session, no loss counted
    QCOMPARE(db.exec(u"terceira linha"_s, u"INSERT INTO espera (id) VALUES (3)"_s), 1);
    QVERIFY(db.serverConnectionId() != session);
    QCOMPARE(losses, 0);
    QCOMPARE(rows(), 1);
    QCOMPARE(m_db.exec(u"DELETE FROM %1"_s.arg(table())), QString());
    qInfo("cancel returned in %lld ms", static_cast<long long>(back));
}

void TestServerWait::shouldSayTheRowsMayBeStoredWhenTheWaitForCommitIsGivenUp()
{
    REQUIRE_TEST_DB();
    // given a unit whose server stops just as COMMIT is sent
    FreezableProxy proxy(settings().SERVIDOR, settings().PORTA);
    const ConnectionSettings s = throughProxy(proxy);
    DbConnection db(u"MyConnection1"_s, 10);
    db.configure(s);
    db.setIoTimeout(10);
    db.open();
    const qint64 session = db.serverConnectionId();
    db.setBeforeCommitHook([&] { proxy.freeze(true); });

    // when the wait for COMMIT is cancelled
    WaitDialogCanceller cancel(600);
    int runs = 0;
    std::optional<DbError> error;
    try {
        db.transaction(u"gravação"_s, [&] {
            ++runs;
            db.query(u"linha"_s, u"INSERT INTO espera (id) VALUES (7)"_s);
        });
    } catch (const DbError& e) {
        error = e;
    }
    const qint64 back = cancel.sinceClick();
    db.setBeforeCommitHook({});
    proxy.freeze(false);

    // then control came back at once, the unit was not run again, and the user is told the rows
    // may or may not be stored
    QVERIFY2(cancel.clicked.isValid(), "no wait dialog with \"Cancelar\"");
    QVERIFY2(back < 1000, qPrintable(u"%1 ms after the click"_s.arg(back)));
    QCOMPARE(runs, 1);
    QVERIFY(error && error->cancelled());
    QVERIFY(db.commitUncertain());
    QVERIFY2(error->message().startsWith(
                 u"Operação cancelada durante a confirmação da gravação: o servidor do banco "
                 "de dados 127.0.0.1, porta %1 não respondeu. Os dados podem ter sido "
                 "gravados ou não: confira se foram gravados antes de repetir a operação."_s.arg(proxy.port())),
             qPrintable(error->message()));
    // and the abandoned session, once the server goes on, ends by itself
    const QString alive = u"SELECT COUNT(*) FROM information_schema.processlist WHERE id = %1"_s.arg(session);
    QTRY_COMPARE_WITH_TIMEOUT(m_db.scalar(alive).toInt(), 0, 10000);
    QCOMPARE(m_db.exec(u"DELETE FROM %1"_s.arg(table())), QString());
    qInfo("cancel returned in %lld ms", static_cast<long long>(back));
}

void TestServerWait::shouldGiveUpTheReadsOfAMomentOnTheirOwnConnection()
{
    REQUIRE_TEST_DB();
    // given reads of one moment on their own connection, the first waiting for a lock
    const std::unique_ptr<DbConnection> holder = otherWorkstation();
    QCOMPARE(holder->scalar(u"trava"_s, u"SELECT GET_LOCK('caixa_momento', 0)"_s).toInt(), 1);
    DbConnection db(u"MyConnection1"_s, 10);
    db.configure(settings());
    db.open();

    // when the window waits for the first result and the wait is cancelled
    WaitDialogCanceller cancel(600);
    std::optional<DbError> error;
    qint64 thrown = -1;
    {
        MomentReads reads(
            db, {[](DbConnection& side) -> std::any {
                return side.scalar(u"espera pela trava"_s, u"SELECT GET_LOCK('caixa_momento', 5)"_s).toInt();
            }});
        try {
            reads.take<int>(0, db);
        } catch (const DbError& e) {
            error = e;
            thrown = cancel.sinceClick();
        }
    }
    const qint64 back = cancel.sinceClick();

    // then the take failed with the cancellation and the reads ended at once, their thread too
    QVERIFY2(cancel.clicked.isValid(), "no wait dialog with \"Cancelar\"");
    QVERIFY(error && error->cancelled());
    QVERIFY2(thrown < 1000 && back < 1000, qPrintable(u"%1 ms, %2 ms after the click"_s.arg(thrown).arg(back)));
    QVERIFY(cancel.text.contains(u"leituras do relatório"_s));
    QCOMPARE(holder->scalar(u"libera"_s, u"SELECT RELEASE_LOCK('caixa_momento')"_s).toInt(), 1);
    qInfo("cancel returned in %lld ms (the reads ended in %lld ms)", static_cast<long long>(thrown),
          static_cast<long long>(back));
}

void TestServerWait::shouldWaitSilentlyForAServerThatAnswers()
{
    REQUIRE_TEST_DB();
    // given a connection on a server that answers
    DbConnection db(u"MyConnection1"_s, 10);
    db.configure(settings());
    db.open();
    int dialogs = 0;
    const PostingTicker watch([&] { dialogs += WaitDialogCanceller::find() ? 1 : 0; }, 10);

    // when many statements run, and one that takes a moment under the dialog's delay
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 200; ++i)
        QCOMPARE(db.scalar(u"leitura"_s, u"SELECT CAST(? AS SIGNED)"_s, {{QString(), i}}).toInt(), i);
    qInfo("200 statements in %lld ms", static_cast<long long>(t.elapsed()));
    QCOMPARE(db.scalar(u"pausa"_s, u"SELECT SLEEP(0.2)"_s).toInt(), 0);
    db.transaction(u"gravação"_s, [&] { db.query(u"linha"_s, u"INSERT INTO espera (id) VALUES (9)"_s); });

    // then they ran with their results, and no dialog showed
    QCOMPARE(dialogs, 0);
    QCOMPARE(rows(), 1);
    QCOMPARE(m_db.exec(u"DELETE FROM %1"_s.arg(table())), QString());
}

void TestServerWait::shouldHoldTheWindowsTimersBackAndRefuseASecondUseOfTheConnection()
{
    REQUIRE_TEST_DB();
    // given a read on a stopped server, a window's timer, and something posted to the windows
    // that reads on the same connection
    FreezableProxy proxy(settings().SERVIDOR, settings().PORTA);
    const ConnectionSettings s = throughProxy(proxy);
    DbConnection db(u"MyConnection1"_s, 10);
    db.configure(s);
    db.open();
    int ticks = 0;
    QTimer refresh;
    QObject::connect(&refresh, &QTimer::timeout, [&] { ++ticks; });
    refresh.start(20);
    std::optional<DbError> second;
    bool posted = false;
    const PostingTicker poster(
        [&] {
            if (posted || !WaitDialogCanceller::find())
                return;
            posted = true;
            try {
                db.scalar(u"atualização automática"_s, u"SELECT 1"_s);
            } catch (const DbError& e) {
                second = e;
            }
        },
        20);
    proxy.freeze(true);

    // when the read waits and is cancelled
    WaitDialogCanceller cancel(800);
    QVERIFY_THROWS_EXCEPTION(DbError, db.scalar(u"leitura"_s, u"SELECT 1"_s));
    const int ticksWhileWaiting = ticks;
    proxy.freeze(false);

    // then the timer waited with the clicks, and the second use of the connection was refused at
    // once, without touching the session the first one waited on
    QVERIFY(cancel.clicked.isValid());
    QCOMPARE(ticksWhileWaiting, 0);
    QVERIFY(second);
    QVERIFY(second->isBusy());
    QVERIFY2(second->message().startsWith(u"Outra operação ainda aguarda o servidor do banco de dados 127.0.0.1, "
                                          "porta %1 nesta conexão; esta não foi feita."_s.arg(proxy.port())),
             qPrintable(second->message()));
    // and the timer runs again after the wait
    QTRY_VERIFY(ticks > 0);
    QCOMPARE(db.scalar(u"leitura"_s, u"SELECT 1"_s).toInt(), 1);
}

void TestServerWait::shouldTellADriverErrorInPortugueseWithTheServersWordsApart_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("portuguese");
    QTest::addColumn<QString>("server");
    QTest::newRow("tabela") << u"SELECT * FROM naoexiste"_s
                            << u"A operação no banco de dados falhou: uma tabela que a operação usa não existe no "
                               "banco de dados."_s
                            << u"naoexiste' doesn't exist"_s;
    QTest::newRow("coluna") << u"SELECT naoexiste FROM espera"_s
                            << u"A operação no banco de dados falhou: uma coluna que a operação usa não existe no "
                               "banco de dados."_s
                            << u"Unknown column 'naoexiste'"_s;
    QTest::newRow("sintaxe") << u"SELEC 1"_s
                             << u"A operação no banco de dados falhou: o servidor não entendeu o comando."_s
                             << u"You have an error in your SQL syntax"_s;
    QTest::newRow("conexão") << QString()
                             << u"Não foi possível conectar ao banco de dados \"caixa\" no servidor 127.0.0.1, "
                                "porta %1: o servidor não aceitou a conexão (fora do ar, ou endereço ou porta "
                                "errados)."_s
                             << u"Can't connect to server on '127.0.0.1'"_s;
}

void TestServerWait::shouldTellADriverErrorInPortugueseWithTheServersWordsApart()
{
    QFETCH(QString, sql);
    QFETCH(QString, portuguese);
    QFETCH(QString, server);
    // given a statement the server refuses, or a server that is not there
    DbConnection db(u"MyConnection1"_s, 10);
    QString statement = u"consulta dos turnos"_s;
    if (sql.isEmpty()) {
        const ConnectionSettings down = TestDatabase::unreachable(u"caixa"_s);
        portuguese = portuguese.arg(down.PORTA);
        statement = u"conexão MyConnection1"_s;
        db.configure(down);
    } else {
        REQUIRE_TEST_DB();
        db.configure(settings());
        db.open();
    }
    std::optional<DbError> error;
    try {
        if (sql.isEmpty())
            db.open();
        else
            db.query(statement, sql);
    } catch (const DbError& e) {
        error = e;
    }
    QVERIFY(error);

    // when the error is shown in a window
    QString text;
    QString details;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        text = box->text();
        details = box->detailedText();
        box->accept();
    });
    WidgetMessageSink sink;
    sink.error(error->message());

    // then the box says in Portuguese what went wrong and where, and the server's own words
    // are in its details, whole
    QCOMPARE(text, portuguese + u"\n\n("_s + statement + u')');
    QVERIFY2(details.contains(server), qPrintable(details));
    QVERIFY2(details.contains(u"(código "_s), qPrintable(details));
    QVERIFY2(!text.contains(server), qPrintable(text));
}

void TestServerWait::shouldEndTheProgramWithACallStillWaiting()
{
    // given a server that never answers and stays so past the end of the program
    auto* silent = new SilentListener;
    silent->keep();
    DbConnection db(u"MyConnection1"_s, 60);
    ConnectionSettings s;
    s.SERVIDOR = u"127.0.0.1"_s;
    s.PORTA = silent->port();
    db.configure(s);
    db.setIoTimeout(60);

    // when its opening is cancelled and the program ends while the call still waits
    WaitDialogCanceller cancel(0);
    QVERIFY_THROWS_EXCEPTION(DbError, db.open());
    QVERIFY(cancel.clicked.isValid());
    // then the program ends cleanly (the test binary exits with 0)
}

QTEST_MAIN(TestServerWait)
#include "tst_serverwait.moc"
