/*
 * Runs each action that changes cash data against a real test database and checks the last
 * audit-trail row it leaves: action, table, key, user, workstation and the recorded before or
 * after content. After each action it checks that the whole trail still verifies. initTestCase
 * recreates the database with one store, branch, employee and two shifts, and starts the data
 * module on a fixed clock. init empties the movement tables and inserts one open session (Controle
 * 10) and one cash-book row (Controle 500), which several cases act on. Two further tests check
 * the growing wait after wrong release passwords and the escaping of the store name in the closing
 * mail.
 */
#include "base/tdm.h"
#include "control/audittrail.h"
#include "control/controltables.h"
#include "movements/aberturacaixa.h"
#include "movements/cashbook.h"
#include "movements/cashmovement.h"
#include "movements/ui/tfrmliberacao.h"
#include "movements/viewers.h"
#include "output/reportprinter.h"
#include "reports/cashclosing.h"
#include "reports/dailyreport.h"
#include "reports/dailysummary.h"
#include "reports/pendingclosing.h"
#include "reports/periodreport.h"

#include "support/fakes.h"
#include "support/testdatabase.h"
#include "support/testdatamodule.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

// Every change to the money leaves one row in the audit trail, written by the logged user at
// this workstation: one case per recorded action.
class TestAuditActions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void shouldRecordEachAction_data();
    void shouldRecordEachAction();
    void shouldMakeTheReleaseWaitAfterThreeWrongPasswords();
    void shouldEscapeTheStoreNameInTheClosingMail();

private:
    // This returns 1 when m_db.exec gives an empty error text and 0 otherwise, after putting the
    // database name into %1.
    int exec(const QString& sql) { return m_db.exec(sql.arg(m_db.name())).isEmpty() ? 1 : 0; }
    TestDatabase m_db{u"auditactions"_s};
    // Every date the code under test reads comes from this clock, and it matches the day of the
    // rows inserted in init.
    FixedClock m_clock{QDateTime(QDate(2026, 3, 5), QTime(10, 5))};
    RecordingMessageSink m_messages;
    std::unique_ptr<TDM> m_dm;
};

using Action = std::function<void(TDM&)>;
// Registering the type lets the std::function travel through QTest's data table.
Q_DECLARE_METATYPE(Action)

void TestAuditActions::initTestCase()
{
    REQUIRE_TEST_DB();
    // These helpers return an error text that is empty on success. Comparing with QString()
    // therefore fails the test showing that message.
    QCOMPARE(m_db.recreate(), QString());
    for (const QString& sql :
         {u"INSERT INTO `%1`.configuracao (Nome, Cnpj) VALUES ('LOJA <B>BOA</B> VISTA', '12345678000199')"_s,
          u"INSERT INTO `%1`.filial (Codigofilial, Nomefilial) VALUES (1, 'Matriz')"_s,
          u"INSERT INTO `%1`.funcionario (Codigofuncionario, nomefuncionario, Ativo) VALUES (4, 'GERENTE', 'S')"_s,
          u"INSERT INTO `%1`.turno (controle, descricao, horaabertura, horafechamento) VALUES "
          "(1, 'MANHA', '07:00', '13:00'), (2, 'TARDE', '13:00', '19:00')"_s})
        QCOMPARE(m_db.exec(sql.arg(m_db.name())), QString());
    // The data module is started from settings text containing ENVIAEMAIL=N, with the fixed clock
    // and the recording message sink.
    m_dm = startDataModule(settingsOn(m_db, "[GERAL]\nENVIAEMAIL=N\n"), m_clock, m_messages);
    QVERIFY(m_dm);
    QVERIFY(ensureControlTables(*m_dm));
}

void TestAuditActions::init()
{
    // The tables are emptied before every test, including auditoriacaixa. The last audit row a
    // case reads is therefore one its own action wrote, and each case sees the same starting rows.
    for (const QString& t : {u"caixa"_s, u"sangriareforco"_s, u"contacorrente"_s, u"abrefechacaixa"_s,
                             u"auditoriacaixa"_s, u"saldoinicial"_s, u"fechamentocaixa"_s, u"caixaabertura"_s,
                             u"aberturaoperador"_s, u"tentativaautorizacao"_s})
        QCOMPARE(m_db.exec(u"TRUNCATE TABLE `%1`.`%2`"_s.arg(m_db.name(), t)), QString());
    // An open morning session of this register, opened at 07:30.
    QCOMPARE(
        m_db.exec(u"INSERT INTO `%1`.abrefechacaixa (Controle, NumCaixa, DataAbertura, HoraAbertura, "
                  "UsuarioCaixa, turno, troco) VALUES (10, '001', '2026-03-05', '07:30:00', 'GERENTE', 1, 50)"_s.arg(
                      m_db.name())),
        QString());
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.caixa (Controle, Descricao, Data, Hora, Credito, valor, es, Tipo, "
                       "Usuario) VALUES (500, 'VENDA', '2026-03-05', '09:00:00', 30, 30, 'E', 'CREDITO', 'X')"_s.arg(
                           m_db.name())),
             QString());
    // The messages from earlier tests are dropped so each test counts only its own.
    m_messages.messages.clear();
}

void TestAuditActions::shouldRecordEachAction_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("afterField"); // a field the record's "after" holds

    QTest::newRow("opening") << Action([](TDM& dm) {
        // The open session inserted by init is deleted before a new opening for shift 2 is stored.
        dm.MyConnection1().exec(u"x"_s, u"DELETE FROM abrefechacaixa"_s);
        AberturaCaixa(dm).store({80.0, u"GERENTE"_s, Turno{2, u"TARDE"_s, u"13:00"_s, u"19:00"_s}, u"TARDE"_s});
    }) << audit::Abertura << u"abrefechacaixa"_s
                             << QString() << u"troco"_s;
    QTest::newRow("withdrawal") << Action([](TDM& dm) {
        // Amounts are given as text with a decimal comma, as typed in the windows.
        Sangria(dm).store({u"COFRE"_s, u"250,00"_s});
    }) << audit::Sangria << u"caixa"_s
                                << QString() << u"chaves"_s;
    QTest::newRow("reinforcement") << Action([](TDM& dm) {
        Reforco(dm).store({u"TROCADO"_s, u"20,00"_s});
    }) << audit::Reforco << u"caixa"_s
                                   << QString() << u"chaves"_s;
    QTest::newRow("expense") << Action([](TDM& dm) {
        SaidaDespesa(dm).store({u"CAFÉ"_s, u"12,50"_s});
    }) << audit::Despesa << u"caixa"_s
                             << QString() << u"chaves"_s;
    QTest::newRow("closing") << Action([](TDM& dm) {
        ReportPrinter printer;
        DailyResultsReport report(dm, printer);
        PrintedReport printed;
        // The stamp of the open shift-1 session on the clock's day goes into the report passed to
        // the closing as already printed.
        printed.stamp = SessionOwner::stampOfOpen(dm.MyConnection1(), dm.settings().NumCaixa, 1, QDate(2026, 3, 5));
        QCOMPARE(CashClosing(dm, report).closeSession(QDate(2026, 3, 5), 1, printed), CashClosing::Close::Closed);
    }) << audit::Fechamento << u"abrefechacaixa"_s
                             << u"10"_s << u"TotalDineiro"_s;
    QTest::newRow("pending closing") << Action([](TDM& dm) {
        ReportPrinter printer;
        PendingSession session;
        session.Controle = 10;
        session.DataAbertura = QDate(2026, 3, 5);
        QVERIFY(PendingClosing(dm, printer).closeSession(session, PendingTotals()));
    }) << audit::FechamentoPendente << u"abrefechacaixa"_s
                                     << u"10"_s << u"DataFechamento"_s;
    QTest::newRow("closing corrected in the opening viewer") << Action([](TDM& dm) {
        OpeningViewer viewer(dm.MyConnection1());
        viewer.setActor(dm.auditActor());
        // This corrects session 10 with a closing day, time and user through the viewer, acting as
        // the data module's audit actor.
        QVERIFY(viewer.store({10, u"05/03/2026"_s, u"13:00:00"_s, u"GERENTE"_s}));
    }) << audit::CorrecaoFechamento << u"abrefechacaixa"_s << u"10"_s
                                                             << u"UsuarioFechamento"_s;
    QTest::newRow("cash book insertion") << Action([](TDM& dm) {
        CashBookInput in;
        in.descricao = u"AJUSTE <script>"_s;
        in.data = QDate(2026, 3, 5);
        in.credito = u"10,00"_s;
        in.tipo = u"CREDITO"_s;
        in.hora = u"10:00:00"_s;
        CashBook book(dm.MyConnection1());
        book.setPolicy({dm.auditActor(), true, u"GERENCIAL"_s, dm.settings().NumCaixa});
        QVERIFY(book.store(in, CashBookRow()));
    }) << audit::LivroInclusao << u"caixa"_s
                                         << QString() << u"Descricao"_s;
    QTest::newRow("cash book change") << Action([](TDM& dm) {
        CashBook book(dm.MyConnection1());
        book.setPolicy({dm.auditActor(), true, u"GERENCIAL"_s, dm.settings().NumCaixa});
        // The row loaded here is the one with Controle 500 from init; the change keeps its date,
        // type and time and alters the description.
        const CashBookRow base = *book.find(500);
        CashBookInput in;
        in.descricao = u"VENDA CORRIGIDA"_s;
        in.data = base.data;
        in.credito = u"30,00"_s;
        in.debito = u"0,00"_s;
        in.troco = u"0,00"_s;
        in.tipo = base.tipo;
        in.hora = base.hora;
        QVERIFY(book.store(in, base));
    }) << audit::LivroAlteracao << u"caixa"_s
                                      << u"500"_s << u"Descricao"_s;
    QTest::newRow("cash book deletion") << Action([](TDM& dm) {
        CashBook book(dm.MyConnection1());
        book.setPolicy({dm.auditActor(), true, u"GERENCIAL"_s, dm.settings().NumCaixa});
        QVERIFY(book.remove(500));
    }) << audit::LivroExclusao << u"caixa"_s
                                        << u"500"_s << QString();
    QTest::newRow("daily summary replaced")
        << Action([](TDM& dm) { QVERIFY(!DailySummary(dm).compute(QDate(2026, 3, 5)).refused); }) << audit::ResumoDoDia
        << u"fechamentocaixa"_s << u"2026-03-05"_s << u"SALDOFINAL"_s;
    QTest::newRow("period balance") << Action([](TDM& dm) { PeriodReport(dm).storeBalance(1234.5); })
                                    << audit::SaldoDoPeriodo << u"saldoinicial"_s << QString() << u"saldofinal"_s;
    QTest::newRow("wrong password at the release") << Action([](TDM& dm) {
        TFrmLiberacao window(dm);
        window.show();
        window.findChild<QLineEdit*>(u"Edit1"_s)->setText(u"ERRADA"_s);
        QTest::mouseClick(window.findChild<QPushButton*>(u"BitBtn1"_s), Qt::LeftButton);
    }) << audit::SenhaIncorreta << u"liberacao"_s << QString()
                                                   << u"tentativa"_s;
}

void TestAuditActions::shouldRecordEachAction()
{
    QFETCH(Action, action);
    QFETCH(QString, expected);
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, afterField);
    action(*m_dm);
    // An empty filter returns the whole trail; the action's row is taken as the last one returned.
    const QList<AuditRow> rows = AuditTrail::rows(m_dm->MyConnection1(), {});
    QVERIFY(!rows.isEmpty());
    const AuditRow& r = rows.last();
    QCOMPARE(r.action, expected);
    QCOMPARE(r.table, table);
    // An empty key in the data row skips the key check for actions whose key is generated.
    if (!key.isEmpty())
        QCOMPARE(r.key, key);
    QCOMPARE(r.user, u"GERENTE"_s);
    QCOMPARE(r.workstation, m_dm->auditActor().workstation);
    // The workstation must be the data module's and must not be empty.
    QVERIFY(!r.workstation.isEmpty());
    if (!afterField.isEmpty())
        QVERIFY2(r.afterJson().contains(afterField), qPrintable(r.after));
    else
        QVERIFY2(!r.beforeJson().isEmpty(), qPrintable(r.before));
    // Verifying the whole trail after each action checks that the new row fits the trail as a
    // whole.
    const AuditVerification v = AuditTrail::verify(m_dm->MyConnection1());
    QVERIFY2(v.ok, qPrintable(v.message));
}

void TestAuditActions::shouldMakeTheReleaseWaitAfterThreeWrongPasswords()
{
    TFrmLiberacao window(*m_dm);
    window.show();
    auto* edit = window.findChild<QLineEdit*>(u"Edit1"_s);
    auto* ok = window.findChild<QPushButton*>(u"BitBtn1"_s);
    auto* wait = window.findChild<QLabel*>(u"lblEspera"_s);
    QVERIFY(wait);
    // The tries are dated by the server's clock: time passes for them.
    const auto pass = [&](int seconds) {
        QCOMPARE(m_db.exec(
                     u"UPDATE `%1`.tentativaautorizacao SET datahora = datahora - INTERVAL %2 SECOND"_s.arg(m_db.name())
                         .arg(seconds)),
                 QString());
    };
    auto tryPassword = [&](const QString& p) {
        edit->setText(p);
        QTest::mouseClick(ok, Qt::LeftButton);
    };
    tryPassword(u"X1"_s);
    tryPassword(u"X2"_s);
    // The first two wrong tries cost no wait; the third starts one.
    QCOMPARE(window.secondsToWait(), 0);
    tryPassword(u"X3"_s); // the third in a row: 2 s before the next
    QCOMPARE(window.secondsToWait(), 2);
    QVERIFY2(wait->text().contains(u"aguarde 2 s"_s), qPrintable(wait->text()));
    // A try during the wait is not checked, not even the right password.
    m_messages.messages.clear();
    tryPassword(u"BRAVO"_s);
    // A try during the wait produces only the wait notice and is not recorded. That is why the
    // count below is 11, from X1 to X5 plus six more, without BRAVO.
    QCOMPARE(m_messages.messages.size(), 1);
    QCOMPARE(m_messages.messages.first().text, u"Aguarde 2 s antes de tentar de novo."_s);
    // The window stays enabled while waiting; it refuses tries instead of locking.
    QVERIFY(window.isEnabled());
    pass(2);
    tryPassword(u"X4"_s);
    // The wait doubles with each further wrong try: 2, 4, 8.
    QCOMPARE(window.secondsToWait(), 4);
    pass(4);
    tryPassword(u"X5"_s);
    QCOMPARE(window.secondsToWait(), 8);
    for (int i = 0; i < 6; ++i) {
        pass(window.secondsToWait());
        tryPassword(u"X"_s);
    }
    // The six further tries give 16, 32 and then 60 each time, because 64 is held at 60.
    QCOMPARE(window.secondsToWait(), 60); // never more
    // A new window, as a new process or another workstation, waits as well.
    TFrmLiberacao another(*m_dm);
    // A few seconds of margin below 60 allow for the time elapsed since the last stored try.
    QVERIFY(another.secondsToWait() > 55);
    // The filter selects only the rows whose action is audit::SenhaIncorreta.
    const QList<AuditRow> rows = AuditTrail::rows(m_dm->MyConnection1(), {{}, {}, {}, audit::SenhaIncorreta, {}});
    QCOMPARE(rows.size(), 11);
    QCOMPARE(rows.last().afterJson().value(u"tentativa"_s).toInt(), 11);
    QCOMPARE(rows.last().afterJson().value(u"espera"_s).toInt(), 60);
}

void TestAuditActions::shouldEscapeTheStoreNameInTheClosingMail()
{
    ReportPrinter printer;
    DailyResultsReport report(*m_dm, printer);
    PrintedReport printed;
    printed.day = QDate(2026, 3, 5);
    // Only the report's day is set; the mail takes the store name from the configuration row.
    const MailMessage m = CashClosing(*m_dm, report).closingMail(printed);
    const QString body = m.body.join(QString());
    // The name must appear with its tags escaped, and the raw tag must not appear anywhere in the
    // body.
    QVERIFY2(body.contains(u"LOJA &lt;B&gt;BOA&lt;/B&gt; VISTA"_s), qPrintable(body));
    QVERIFY(!body.contains(u"<B>BOA"_s));
}

QTEST_MAIN(TestAuditActions)
#include "tst_auditactions.moc"
