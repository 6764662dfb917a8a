#include "base/serverwait.h"
#include "base/tdm.h"
#include "base/ui/serverwaitdialog.h"
#include "reports/cashcount.h"
#include "reports/ui/tcaixasdaloja.h"

#include "support/fakes.h"
#include "support/freezableproxy.h"
#include "support/testdatabase.h"
#include "support/testdatamodule.h"
#include "support/waitdialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace Qt::StringLiterals;

// "Caixas da Loja" in the program, on a database server that stops where it is.
class TestStoreViewWait : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void shouldKeepPaintingAndGiveUpTheRefreshOfAStoppedServer();

private:
    TestDatabase m_db{u"storeviewwait"_s};
    FixedClock m_clock{QDateTime(QDate(2026, 3, 10), QTime(18, 45, 30))};
    RecordingMessageSink m_messages;
    DialogServerWait m_wait;
    std::optional<ServerWait::Installed> m_installed;
};

void TestStoreViewWait::initTestCase()
{
    // The windows' thread, as the program sets it up.
    m_installed.emplace(m_wait);
    REQUIRE_TEST_DB();
    QCOMPARE(m_db.recreate(), QString());
    QCOMPARE(m_db.exec(u"USE `%1`"_s.arg(m_db.name())), QString());
    QCOMPARE(m_db.execScript(QStringLiteral(CAIXA_SOURCE_DIR "/tests/data/reports/dia_conferencia.sql")), QString());
    // The afternoon session of the 10th, open.
    QCOMPARE(m_db.exec(u"INSERT INTO abrefechacaixa (Controle, NumCaixa, DataAbertura, HoraAbertura, UsuarioCaixa, "
                       "turno, maquina, troco, codigofilial, filial, dataprocessamento, descturno) VALUES (10, '001', "
                       "'2026-03-10', '13:00:05', 'CAIXA1', 2, 'LOJA01-caixa', 100, 1, 'Matriz', "
                       "'2026-03-10 13:00:05', 'TARDE')"_s),
             QString());
}

void TestStoreViewWait::cleanupTestCase()
{
    m_installed.reset();
}

void TestStoreViewWait::shouldKeepPaintingAndGiveUpTheRefreshOfAStoppedServer()
{
    // given the store view open on the day, its local server reached through a relay
    FreezableProxy proxy(m_db.settings().SERVIDOR, m_db.settings().PORTA);
    QVERIFY(proxy.port() > 0);
    AdminSettings s = settingsOn(m_db, "[GERAL]\nTEMPOLIMITEBANCO=5\n");
    s.local.SERVIDOR = u"127.0.0.1"_s;
    s.local.PORTA = proxy.port();
    auto dm = startDataModule(s, m_clock, m_messages);
    QVERIFY(dm);
    CashCount::createTablesAtStart(*dm);
    TCaixasDaLoja w(*dm);
    const qsizetype shown = w.rows().size();
    QVERIFY(shown > 0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    PaintCounter painted(w);
    auto* updated = w.findChild<QLabel*>(u"atualizadoEm"_s);
    QVERIFY(updated->text().startsWith(u"Atualizado às"_s));

    // when the server stops and "Atualizar" is clicked, and the wait cancelled
    proxy.freeze(true);
    WaitDialogCanceller cancel(800);
    const int paintsBefore = painted.paints;
    w.findChild<QPushButton*>(u"atualizar"_s)->click();
    const qint64 back = cancel.sinceClick();

    // then the window kept painting while it waited, the dialog said for what, and control came
    // back at once
    QVERIFY2(cancel.clicked.isValid(), "no wait dialog with \"Cancelar\"");
    QVERIFY2(back < 1000, qPrintable(u"%1 ms after the click"_s.arg(back)));
    QVERIFY2(painted.paints - paintsBefore >= 20, qPrintable(QString::number(painted.paints - paintsBefore)));
    QVERIFY2(cancel.text.startsWith(
                 u"Aguardando o servidor do banco de dados 127.0.0.1, porta %1…\nOperação: "_s.arg(proxy.port())),
             qPrintable(cancel.text));
    // and the window says so, whole, keeps the last table, and waits no more by itself
    QVERIFY2(updated->text().startsWith(u"Atualização cancelada às 18:45"_s), qPrintable(updated->text()));
    QVERIFY2(updated->toolTip().startsWith(u"Operação cancelada: o servidor do banco de dados 127.0.0.1, porta %1 não "
                                           "respondeu. Nada foi gravado."_s.arg(proxy.port())),
             qPrintable(updated->toolTip()));
    QCOMPARE(w.rows().size(), shown);
    QVERIFY(!w.refreshTimer()->isActive());
    QCOMPARE(m_messages.texts(), QStringList());

    // and once the server goes on, "Atualizar" reads the day again and the timer runs again
    proxy.freeze(false);
    w.findChild<QPushButton*>(u"atualizar"_s)->click();
    QVERIFY2(updated->text().startsWith(u"Atualizado às"_s), qPrintable(updated->text()));
    QCOMPARE(w.rows().size(), shown);
    QVERIFY(w.refreshTimer()->isActive());
    QCOMPARE(m_messages.texts(), QStringList());
    qInfo("cancel returned in %lld ms", static_cast<long long>(back));
}

QTEST_MAIN(TestStoreViewWait)
#include "tst_storeviewwait.moc"
