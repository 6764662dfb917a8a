#include "app/mainsession.h"
#include "app/ui/application.h"
#include "base/brformat.h"
#include "base/tdm.h"
#include "control/audittrail.h"
#include "control/sessions.h"
#include "control/witness.h"
#include "movements/aberturacaixa.h"
#include "movements/cashbook.h"
#include "movements/cashmovement.h"
#include "output/mailsender.h"
#include "output/reportoutput.h"
#include "reports/cashclosing.h"
#include "reports/cashcount.h"
#include "reports/dailyreport.h"
#include "reports/storeregisters.h"
#include "reports/ui/tconferenciacaixa.h"

#include "../movements/cashbookfixture.h"
#include "../movements/movementfixture.h"
#include "support/fakes.h"
#include "support/testdatamodule.h"

#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

// The guarantees of cash control, each tried as a store's staff or a dishonest insider would:
// every row has one session, the closing closes what it printed, approvals go by identity and
// wait across windows, a blind count is stored before it is shown, closed sessions stay closed,
// and every change to the money is in the trail.
class TestCashTrust : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void shouldGiveEachSessionOfAShiftItsOwnDrawer();
    void shouldRefuseToCloseWhenTheSessionChangedAfterPrinting();
    void shouldStoreAndMailNothingWhenAnotherWorkstationClosedDuringTheCount();
    void shouldWitnessTheTrailsHeadInTheMailAndTheHeadOffice();
    void shouldRefuseSelfApprovalUnderAnotherSpelling_data();
    void shouldRefuseSelfApprovalUnderAnotherSpelling();
    void shouldMakeCorrectionsWaitAcrossWindows();
    void shouldStoreTheBlindCountBeforeShowingIt();
    void shouldGuardEveryRowOfAClosedSession_data();
    void shouldGuardEveryRowOfAClosedSession();
    void shouldMoveTheLinkedRowsWithTheirWithdrawal();
    void shouldRecordThePurgeAndThePixMarkingAndKeepTheDifferences();
    void shouldAskTheLoggedUsersPasswordAtStart();
    void shouldCallAClosingDoneWhenOnlyItsCleanupFails();

private:
    std::unique_ptr<TDM> makeDm(const QString& numCaixa = u"001"_s, const QByteArray& geral = {});
    int open(TDM& dm, const QTime& at, double troco, const QString& operador, int turno = 1);
    void at(const QTime& time, int days = 0) { m_clock.set(QDateTime(D0.addDays(days), time)); }
    // A sale stored by the suite's sales program: it names its register.
    void sale(const QString& numCaixa, const QString& hora, double amount, const QDate& day = {});
    void close(TDM& dm, int session, const QTime& time);
    int sessionRow(const QString& numCaixa, const QString& hora, double troco, int turno = 1);
    PrintedReport print(TDM& dm, const QString& turno = u"MANHA"_s);
    // Opens the morning with 200,00 at 07:30, prints at 12:00 and closes with `send` as the mail.
    CashClosing::Result closeTheMorning(TDM& dm, const CashClosing::Sender& send);
    CashBook book(TDM& dm);
    int count(const QString& table, const QString& where = u"1=1"_s) { return fixture::count(m_db, table, where); }
    QVariant value(const QString& sql) { return m_db.scalar(sql.arg(m_db.name())); }
    void run(const QString& sql) { QCOMPARE(m_db.exec(sql.arg(m_db.name())), QString()); }

    TestDatabase m_db{u"cashtrust"_s};
    FixedClock m_clock;
    RecordingMessageSink m_messages;
    QTemporaryDir m_dir;
    const QDate D0{2026, 3, 5};
    const Shift m_manha{1, u"MANHA"_s, u"07:00"_s, u"13:00"_s};
};

void TestCashTrust::initTestCase()
{
    REQUIRE_TEST_DB();
    QVERIFY(m_dir.isValid());
    QCOMPARE(fixture::seed(m_db), QString());
    // CAIXA1 (employee 5) logs in as CX; a shift that crosses midnight.
    run(u"INSERT INTO `%1`.setup_i (USUARIO, setor, SENHA, CODFUN) VALUES ('GERENTE', 'GERENCIAL', 'g1', '4'), "
        "('SUPERVISORA', 'GERENCIAL', 's1', '9'), ('CX', 'gerencial', 'c1', '005')"_s);
    run(u"INSERT INTO `%1`.turno (controle, descricao, horaabertura, horafechamento) VALUES (4, 'MADRUGADA', "
        "'22:00', '06:00')"_s);
}

void TestCashTrust::init()
{
    QCOMPARE(fixture::clearMovements(m_db), QString());
    for (const QString& t : {u"auditoriacaixa"_s, u"tentativaautorizacao"_s, u"conferenciacaixa"_s,
                             u"conferenciacaixatentativa"_s, u"testemunhatrilha"_s})
        run(u"TRUNCATE TABLE `%1`.`"_s + t + u'`');
    m_messages = RecordingMessageSink();
    at(QTime(7, 30));
}

std::unique_ptr<TDM> TestCashTrust::makeDm(const QString& numCaixa, const QByteArray& geral)
{
    // The given keys first: the first of a key is the one read.
    AdminSettings s = fixture::settings(m_db, geral + "ENVIAEMAIL=N\nTEMPCAIXA=" + m_dir.path().toUtf8() +
                                                  "\nRELATORIOPRODUTOSVENDIDOS=N\nRELATORIOPRODUTOGRUPO=N\n"
                                                  "RELATORIOVENDASVENDEDOR=N\nENTRADAPRODUTOS=N\n"
                                                  "RELATORIORECEBERENTRADADIA=N\nRELATORIORECEBERNODIA=N\n"
                                                  "RELATORIOMINIMO=N\n");
    s.NumCaixa = numCaixa;
    return startDataModule(s, m_clock, m_messages, u"GERENTE"_s);
}

int TestCashTrust::open(TDM& dm, const QTime& time, double troco, const QString& operador, int turno)
{
    at(time);
    const Shift shift = turno == 1 ? m_manha : Shift{turno, u"MADRUGADA"_s, u"22:00"_s, u"06:00"_s};
    return AberturaCaixa(dm).store({troco, operador, shift, shift.descricao}).controle;
}

void TestCashTrust::sale(const QString& numCaixa, const QString& hora, double amount, const QDate& day)
{
    QCOMPARE(
        m_db.exec(u"INSERT INTO `%1`.caixa (CodigoNota, Data, Hora, Credito, valor, Tipo, especie, es, "
                  "NFCancelada, NumCaixa, Turno) VALUES ('7%2', '%3', '%4', %5, %5, 'CREDITO', 'DINHEIRO', 'E', "
                  "'N', '%6', '1')"_s.arg(m_db.name(), hora.left(2), (day.isValid() ? day : D0).toString(Qt::ISODate),
                                          hora, QString::number(amount), numCaixa)),
        QString());
}

int TestCashTrust::sessionRow(const QString& numCaixa, const QString& hora, double troco, int turno)
{
    // A session opened at another workstation, with its change fund linked as the opening links it.
    const QString n = m_db.name();
    const QString amount = QString::number(troco);
    [&] {
        QCOMPARE(m_db.exec(u"INSERT INTO `%1`.abrefechacaixa (NumCaixa, DataAbertura, HoraAbertura, UsuarioCaixa, "
                           "turno, troco) VALUES ('%2', '2026-03-05', '%3', 'JOÃO D''ÁVILA', %4, %5)"_s.arg(
                               n, numCaixa, hora, QString::number(turno), amount)),
                 QString());
    }();
    const int session = m_db.scalar(u"SELECT MAX(Controle) FROM `%1`.abrefechacaixa"_s.arg(n)).toInt();
    [&] {
        QCOMPARE(m_db.exec(u"INSERT INTO `%1`.caixa (CodigoNota, Data, Hora, Credito, troco, valor, Tipo, especie, es, "
                           "NFCancelada) VALUES ('8%2', '2026-03-05', '%3', %4, %4, %4, 'CREDITO', 'AD.TROCO', 'E', "
                           "'N')"_s.arg(n, QString::number(session), hora, amount)),
                 QString());
        QCOMPARE(m_db.exec(u"INSERT INTO `%1`.caixaabertura (ControleCaixa, ControleAbertura) SELECT MAX(Controle), %2 "
                           "FROM `%1`.caixa"_s.arg(n, QString::number(session))),
                 QString());
    }();
    return session;
}

void TestCashTrust::close(TDM& dm, int session, const QTime& time)
{
    CashClosing::SessionClose c;
    c.controle = session;
    c.day = D0;
    c.time = time;
    c.user = u"GERENTE"_s;
    c.actor = dm.auditActor();
    DbConnection& db = dm.MyConnection1();
    db.transaction(u"fechamento"_s, [&] { QVERIFY(CashClosing::updateSession(db, u"fechamento"_s, c)); });
}

namespace {

class NoOutput final : public ReportOutput {
public:
    void preview(const TextReport&) override {}
    void print(const TextReport&) override {}
};

} // namespace

PrintedReport TestCashTrust::print(TDM& dm, const QString& turno)
{
    ReportPrinter printer;
    NoOutput output;
    printer.setOutput(&output);
    const DailyReportResult r = DailyResultsReport(dm, printer).detailedGeneral(D0, turno);
    return PrintedReport::fromResult(r, D0, turno);
}

CashClosing::Result TestCashTrust::closeTheMorning(TDM& dm, const CashClosing::Sender& send)
{
    open(dm, QTime(7, 30), 200, u"GERENTE"_s);
    at(QTime(12, 0));
    const PrintedReport printed = print(dm);
    ReportPrinter printer;
    DailyResultsReport report(dm, printer);
    return CashClosing(dm, report).run(D0, u"MANHA"_s, printed, send);
}

CashBook TestCashTrust::book(TDM& dm)
{
    CashBook b(dm.MyConnection1());
    b.setPolicy({dm.auditActor(), true, u"GERENCIAL"_s, dm.settings().NumCaixa});
    return b;
}

void TestCashTrust::shouldGiveEachSessionOfAShiftItsOwnDrawer()
{
    // given the morning of two registers and a hand-over: 001 opens with 200,00 (A), 002 with
    // 100,00 (B); withdrawal on 001, reinforcement on 002, sales on both; 001 hands over to a
    // second session with 150,00 (A2), which sells and pays an expense
    auto one = makeDm(u"001"_s);
    auto two = makeDm(u"002"_s);
    QVERIFY(one && two);
    const int a = open(*one, QTime(7, 30), 200, u"GERENTE"_s);
    sale(u"001"_s, u"08:00:00"_s, 300);
    const int b = sessionRow(u"002"_s, u"08:00:00"_s, 100);
    at(QTime(9, 0));
    Sangria(*one).store({u"COFRE"_s, u"70,00"_s});
    at(QTime(9, 30));
    Reforco(*two).store({u"TROCADO"_s, u"20,00"_s});
    sale(u"002"_s, u"09:45:00"_s, 50);
    close(*two, b, QTime(10, 15));
    close(*one, a, QTime(10, 20));
    const int a2 = open(*one, QTime(10, 30), 150, u"CAIXA1"_s);
    sale(u"001"_s, u"11:00:00"_s, 40);
    at(QTime(11, 30));
    SaidaDespesa(*one).store({u"CAFÉ"_s, u"10,00"_s});

    // when each session's expected cash is asked for
    DbConnection& db = one->MyConnection1();
    const auto expectedCash = [&](int session) {
        return CashCount::expected(*one, db, *SessionOwner::session(db, session)).cash();
    };

    // then each holds its own drawer, in the count and in the store view
    QCOMPARE(expectedCash(a), 430.0);
    QCOMPARE(expectedCash(b), 170.0);
    QCOMPARE(expectedCash(a2), 180.0);
    const QList<RegisterRow> rows = StoreRegisters::ofDay(*one, db, D0);
    QCOMPARE(rows.size(), 3);
    QMap<int, double> viewed;
    for (const RegisterRow& r : rows) {
        viewed.insert(r.session.controle, r.expected.cash());
        QVERIFY(!r.sharedRows);
    }
    QCOMPARE(viewed, (QMap<int, double>{{a, 430.0}, {b, 170.0}, {a2, 180.0}}));
    const QStringList foot = StoreRegisters::totals(rows);
    QCOMPARE(foot.at(6), u"450,00"_s); // the day's change funds, each once
    // nothing counted yet: the foot adds expected, counted and difference of the counted ones
    QCOMPARE(foot.at(11), QString());
    QCOMPARE(foot.at(14), u"3 caixa(s), 0 contado(s)"_s);

    // and the command line prints the same
    const QString ini = m_dir.filePath(u"Admin.ini"_s);
    const ConnectionSettings c = m_db.settings();
    const QString section = u"SERVIDOR=%1\nPORTA=%2\nBANCO=%3\nUSUARIO=%4\nSENHA=%5\n"_s.arg(c.SERVIDOR)
                                .arg(c.PORTA)
                                .arg(c.BANCO, c.USUARIO, c.SENHA);
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(
        (u"[LOCAL]\n"_s + section + u"[LOJA]\n"_s + section + u"[EMAIL]\n"_s + section + u"[GERAL]\nENVIAEMAIL=N\n"_s)
            .toUtf8());
    f.close();
    QProcess p;
    p.start(QStringLiteral(CAIXA_RELATORIO), {u"caixas"_s, u"--data"_s, u"2026-03-05"_s, u"--ini"_s, ini});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(out, StoreRegisters::textLines(rows, D0));
}

void TestCashTrust::shouldRefuseToCloseWhenTheSessionChangedAfterPrinting()
{
    // given the report printed, then a withdrawal stored
    auto dm = makeDm();
    QVERIFY(dm);
    const int session = open(*dm, QTime(7, 30), 200, u"GERENTE"_s);
    sale(u"001"_s, u"08:00:00"_s, 300);
    at(QTime(12, 0));
    const PrintedReport printed = print(*dm);
    QVERIFY(printed.stamp.controle == session);
    Sangria(*dm).store({u"COFRE"_s, u"70,00"_s});
    const auto noMail = [](const MailAccount&, const MailMessage&) { QFAIL("no mail"); };

    // when the closing runs with that report
    ReportPrinter printer;
    DailyResultsReport report(*dm, printer);
    const CashClosing::Result refused = CashClosing(*dm, report).run(D0, u"MANHA"_s, printed, noMail);

    // then it refuses and asks for the report again; nothing is closed
    QVERIFY(!refused.sessionClosed);
    QCOMPARE(m_messages.texts().last(), CashClosing::changedRowsMessage());
    QVERIFY(value(u"SELECT DataFechamento FROM `%1`.abrefechacaixa"_s).isNull());
    // a row deleted or changed is caught alike, and a report printed again closes with the withdrawal
    at(QTime(12, 10));
    const PrintedReport again = print(*dm);
    run(u"UPDATE `%1`.caixa SET Credito = 301, valor = 301 WHERE CodigoNota = '708'"_s);
    QVERIFY(!CashClosing(*dm, report).run(D0, u"MANHA"_s, again, noMail).sessionClosed);
    const PrintedReport last = print(*dm);
    QVERIFY(CashClosing(*dm, report).run(D0, u"MANHA"_s, last, noMail).sessionClosed);
    QCOMPARE(value(u"SELECT TotalDineiro FROM `%1`.abrefechacaixa"_s).toDouble(), last.totals.cash.value());
    QCOMPARE(count(u"abrefechacaixa"_s, u"DataFechamento IS NOT NULL"_s), 1);
}

void TestCashTrust::shouldStoreAndMailNothingWhenAnotherWorkstationClosedDuringTheCount()
{
    // given two workstations of register 001 with the report printed, counts asked, mail on
    const QByteArray mail = "ENVIAEMAIL=S\nCONFERENCIACAIXA=S\nEMAIL1=dono@loja.example\n";
    auto first = makeDm(u"001"_s, mail);
    auto second = makeDm(u"001"_s, mail);
    QVERIFY(first && second);
    open(*first, QTime(7, 30), 200, u"GERENTE"_s);
    at(QTime(12, 0));
    const PrintedReport printedFirst = print(*first);
    const PrintedReport printedSecond = print(*second);
    QList<MailMessage> sent;
    const auto send = [&sent](const MailAccount&, const MailMessage& message) { sent << message; };
    ReportPrinter printer;
    DailyResultsReport reportFirst(*first, printer);
    DailyResultsReport reportSecond(*second, printer);

    // when the first closes while the second is counting
    CashClosing closingSecond(*second, reportSecond);
    closingSecond.setCounter([&](const CountRequest& request) {
        CashClosing closingFirst(*first, reportFirst);
        closingFirst.setCounter([](const CountRequest& r) { return CashCount::record(r, {200, 0, 0, 0, 0, 0}); });
        at(QTime(12, 5));
        [&] { QVERIFY(closingFirst.run(D0, u"MANHA"_s, printedFirst, send).sessionClosed); }();
        at(QTime(12, 6));
        return std::optional<CashCountRecord>(CashCount::record(request, {150, 0, 0, 0, 0, 0}));
    });
    m_messages = RecordingMessageSink();
    const CashClosing::Result lost = closingSecond.run(D0, u"MANHA"_s, printedSecond, send);

    // then the second stores nothing, mails nothing, and says who closed and when
    QVERIFY(!lost.sessionClosed);
    QVERIFY2(m_messages.texts().contains(u"Este caixa foi fechado por GERENTE em 05/03/2026 às 12:05:00, enquanto este "
                                         "fechamento era feito. Nada foi gravado nem enviado por este terminal."_s),
             qPrintable(m_messages.texts().join(u'|')));
    QCOMPARE(m_messages.texts().count(CashClosing::doneMessage()), 1); // the first workstation's
    QCOMPARE(count(u"conferenciacaixa"_s), 6);
    QCOMPARE(value(u"SELECT DISTINCT contado FROM `%1`.conferenciacaixa WHERE especie = 'Dinheiro'"_s).toDouble(),
             200.0);
    QCOMPARE(sent.size(), 1); // the first workstation's
    QVERIFY(sent.first().body.join(QString()).contains(u"200,00"_s));
}

void TestCashTrust::shouldWitnessTheTrailsHeadInTheMailAndTheHeadOffice()
{
    // given a session closed with the mail on
    auto dm = makeDm(u"001"_s, "ENVIAEMAIL=S\nEMAIL1=dono@loja.example\n");
    QVERIFY(dm);
    QList<MailMessage> sent;
    QVERIFY(closeTheMorning(*dm, [&sent](const MailAccount&, const MailMessage& message) {
                sent << message;
            }).sessionClosed);

    // then the trail's head (the closing's own row) is in the mail and in the head office
    const TrailWitness head = AuditTrail::head(dm->MyConnection1(), std::numeric_limits<qint64>::max());
    QCOMPARE(AuditTrail::rows(dm->MyConnection1(), {}).last().action, audit::Fechamento);
    QCOMPARE(sent.size(), 1);
    QVERIFY2(sent.first().body.contains(TrailWitnesses::mailLine(head)), qPrintable(sent.first().body.join(u'\n')));
    const QList<TrailWitness> witnesses = TrailWitnesses::of(dm->MyEmailLoja(), TrailWitnesses::storeOf(*dm));
    QCOMPARE(witnesses.size(), 1);
    QCOMPARE(witnesses.first().id, head.id);
    QCOMPARE(witnesses.first().hash, head.hash);
    QCOMPARE(witnesses.first().hashes.size(), head.id); // every row up to it
    const TrailWitnesses::Check check = TrailWitnesses::verify(*dm);
    QVERIFY2(check.verification.ok && check.reached, qPrintable(check.verification.message));
    QVERIFY2(check.verification.message.contains(u"1 testemunha(s) da matriz conferem"_s),
             qPrintable(check.verification.message));
}

void TestCashTrust::shouldRefuseSelfApprovalUnderAnotherSpelling_data()
{
    QTest::addColumn<QString>("approver");
    QTest::addColumn<QString>("password");
    QTest::newRow("the closing user, accented") << u"GÉRENTE"_s << u"g1"_s;
    QTest::newRow("the closing user, small letters") << u"gerénte "_s << u"g1"_s;
    QTest::newRow("the operator under her own login") << u"CX"_s << u"c1"_s;
}

void TestCashTrust::shouldRefuseSelfApprovalUnderAnotherSpelling()
{
    QFETCH(QString, approver);
    QFETCH(QString, password);
    auto dm = makeDm();
    QVERIFY(dm);
    const int session = open(*dm, QTime(7, 30), 200, u"CAIXA1"_s);

    // the count's difference
    const CountRequest request = CashCount::request(*dm, *SessionOwner::session(dm->MyConnection1(), session));
    const SecondApproval::Result count = CountApproval(*dm, request).attempt(approver, password);
    QCOMPARE(int(count.outcome), int(SecondApproval::Outcome::SamePerson));

    // the correction of a closed day (the operator is no one there: only the one asking is)
    CashBook b = book(*dm);
    const auto correction = b.approve(u"valor digitado errado"_s, approver, password);
    if (approver == u"CX"_s)
        QVERIFY(std::holds_alternative<CashBookCorrection>(correction));
    else
        QVERIFY(std::get<QString>(correction).contains(u"outra pessoa"_s));

    // and a user of the sector typed in small letters may approve someone else
    QVERIFY(CountApproval(*dm, CashCount::request(*dm, *SessionOwner::session(dm->MyConnection1(), session)))
                .attempt(u"SUPERVISORA"_s, u"s1"_s)
                .approved());
}

void TestCashTrust::shouldMakeCorrectionsWaitAcrossWindows()
{
    auto dm = makeDm();
    QVERIFY(dm);
    {
        CashBook window = book(*dm);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(std::get<QString>(window.approve(u"valor digitado errado"_s, u"SUPERVISORA"_s, u"x"_s)),
                     u"Usuário ou senha de autorização inválidos."_s);
    }
    // a new window, even with the right password, waits; so does another workstation
    CashBook next = book(*dm);
    QVERIFY(std::get<QString>(next.approve(u"valor digitado errado"_s, u"SUPERVISORA"_s, u"s1"_s))
                .startsWith(u"Aguarde "_s));
    auto other = makeDm();
    CashBook elsewhere = book(*other);
    QVERIFY(std::get<QString>(elsewhere.approve(u"valor digitado errado"_s, u"SUPERVISORA"_s, u"s1"_s))
                .startsWith(u"Aguarde "_s));
    QCOMPARE(AuditTrail::rows(dm->MyConnection1(), {{}, {}, {}, audit::AutorizacaoRecusada, {}}).size(), 5);
    run(u"UPDATE `%1`.tentativaautorizacao SET datahora = datahora - INTERVAL 31 SECOND"_s);
    QVERIFY(std::holds_alternative<CashBookCorrection>(
        next.approve(u"valor digitado errado"_s, u"SUPERVISORA"_s, u"s1"_s)));
}

void TestCashTrust::shouldStoreTheBlindCountBeforeShowingIt()
{
    auto dm = makeDm(u"001"_s, "CONFERENCIACAIXA=S\nCONFERENCIACEGA=S\n");
    QVERIFY(dm);
    const int session = open(*dm, QTime(7, 30), 200, u"GERENTE"_s);
    const auto request = [&] {
        CountRequest r = CashCount::request(*dm, *SessionOwner::session(dm->MyConnection1(), session));
        r.storeOnSave = true;
        return r;
    };
    const auto typeCash = [](QWidget& w, const QString& amount) {
        w.findChild<QLineEdit*>(u"contado_dinheiro"_s)->setText(amount);
    };

    // given the cashier saves a blind count and leaves the window
    {
        TConferenciaCaixa w(*dm, request());
        typeCash(w, u"150,00"_s);
        w.findChild<QPushButton*>(u"gravar"_s)->click();
        w.reject();
    }

    // then the count was kept, with its trail row, before anything was revealed
    QCOMPARE(count(u"conferenciacaixa"_s, u"versao = 1 AND especie = 'Dinheiro' AND contado = 150"_s), 1);
    QCOMPARE(AuditTrail::rows(dm->MyConnection1(), {{}, {}, {}, audit::Contagem, {}}).size(), 1);

    // and counting again is a recount that needs its reason
    TConferenciaCaixa again(*dm, request());
    auto* reason = again.findChild<QLineEdit*>(u"motivo"_s);
    QVERIFY(reason);
    typeCash(again, u"200,00"_s);
    again.findChild<QPushButton*>(u"gravar"_s)->click();
    QCOMPARE(m_messages.texts().last(), CashCount::recountReasonMessage());
    QCOMPARE(count(u"conferenciacaixa"_s), 6);
    reason->setText(u"Contei de novo a gaveta"_s);
    again.findChild<QPushButton*>(u"gravar"_s)->click();
    QCOMPARE(count(u"conferenciacaixa"_s, u"versao = 2 AND substitui = 1 AND motivo = 'Contei de novo a gaveta'"_s), 6);
    QCOMPARE(AuditTrail::rows(dm->MyConnection1(), {{}, {}, {}, audit::Recontagem, {}}).size(), 1);
}

void TestCashTrust::shouldGuardEveryRowOfAClosedSession_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a row inserted into the closed session's shift") << u"insert"_s;
    QTest::newRow("its withdrawal while register 002 is open") << u"other register"_s;
    QTest::newRow("a 02:00 sale of a closed night session") << u"after midnight"_s;
}

void TestCashTrust::shouldGuardEveryRowOfAClosedSession()
{
    QFETCH(QString, change);
    auto dm = makeDm();
    QVERIFY(dm);
    CashBook b = book(*dm);
    CashBookRow base;
    CashBookInput in;
    if (change == u"after midnight"_s) {
        // the night session of 001 (22:00 to 06:00) closed; its sale at 02:00 of the next day
        const int night = open(*dm, QTime(22, 10), 100, u"GERENTE"_s, 4);
        sale(u"001"_s, u"02:00:00"_s, 60, D0.addDays(1));
        close(*dm, night, QTime(23, 59));
        base = *b.find(value(u"SELECT MAX(Controle) FROM `%1`.caixa"_s).toInt());
        in = cashbookfixture::shown(base);
        in.credito = u"6,00"_s;
    } else {
        const int a = open(*dm, QTime(7, 30), 200, u"GERENTE"_s);
        at(QTime(9, 0));
        const int withdrawal = Sangria(*dm).store({u"COFRE"_s, u"70,00"_s}).controle;
        close(*dm, a, QTime(10, 0));
        if (change == u"other register"_s) {
            sessionRow(u"002"_s, u"10:30:00"_s, 100);
            base = *b.find(withdrawal);
            in = cashbookfixture::shown(base);
            in.debito = u"7,00"_s;
        } else {
            in.descricao = u"AJUSTE"_s;
            in.data = D0;
            in.hora = u"09:30:00"_s;
            in.tipo = QString::fromLatin1(cashbook::Debito);
            in.tipoChosen = true;
            in.debito = u"500,00"_s;
            in.especie = u"DINHEIRO"_s;
        }
    }
    const int rowsBefore = count(u"caixa"_s);

    // without the reason and the second person, nothing is stored
    QVERIFY(b.needsCorrection(base, CashBook::compose(in, base)));
    QVERIFY_THROWS_EXCEPTION(CashBookRefused, b.store(in, base));
    QCOMPARE(count(u"caixa"_s), rowsBefore);
    if (base.controle != 0)
        QCOMPARE(*b.find(base.controle), base);

    // with them, it is, and the trail says why and who approved
    const auto approved = b.approve(u"lançamento esquecido"_s, u"SUPERVISORA"_s, u"s1"_s);
    const auto stored = b.store(in, base, std::get<CashBookCorrection>(approved));
    QVERIFY(stored);
    const QList<AuditRow> trail =
        AuditTrail::rowsForKey(dm->MyConnection1(), u"caixa"_s, QString::number(stored->controle));
    QCOMPARE(trail.last().approver, u"SUPERVISORA"_s);
    if (change == u"insert"_s) // an insertion belongs to the session of its day and shift
        QCOMPARE(SessionOwner::ownersOf(dm->MyConnection1(), {stored->controle, {}, {}, {}}).first().isOpen(), false);
}

void TestCashTrust::shouldMoveTheLinkedRowsWithTheirWithdrawal()
{
    auto dm = makeDm();
    QVERIFY(dm);
    open(*dm, QTime(7, 30), 200, u"GERENTE"_s);
    at(QTime(9, 0));
    const int withdrawal = Sangria(*dm).store({u"COFRE"_s, u"70,00"_s}).controle;
    CashBook b = book(*dm);
    const QString registerRow = u"SELECT %2 FROM `%1`.sangriareforco"_s;
    const QString safeRow = u"SELECT %2 FROM `%1`.contacorrente"_s;

    // moved to the next day: the register row and the safe account move with it
    CashBookRow base = *b.find(withdrawal);
    CashBookInput in = cashbookfixture::shown(base);
    in.data = D0.addDays(1);
    QVERIFY(b.store(in, base));
    QCOMPARE(value(registerRow.arg(m_db.name(), u"data"_s)).toDate(), D0.addDays(1));
    QCOMPARE(value(safeRow.arg(m_db.name(), u"datalancamento"_s)).toDate(), D0.addDays(1));

    // made an expense: the rows say so
    base = *b.find(withdrawal);
    in = cashbookfixture::shown(base);
    in.especie = u"DINHEIRO"_s;
    QVERIFY(b.store(in, base));
    QCOMPARE(value(registerRow.arg(m_db.name(), u"especie"_s)).toString(), u"DESPESAS"_s);
    QCOMPARE(value(safeRow.arg(m_db.name(), u"tiposaida"_s)).toString(), u"DESPESA NO CAIXA"_s);

    // no longer cash out of the drawer: they go
    base = *b.find(withdrawal);
    in = cashbookfixture::shown(base);
    in.especie = u"CARTAO"_s;
    QVERIFY(b.store(in, base));
    QCOMPARE(count(u"sangriareforco"_s), 0);
    QCOMPARE(count(u"contacorrente"_s), 0);
}

void TestCashTrust::shouldRecordThePurgeAndThePixMarkingAndKeepTheDifferences()
{
    // given a session of January, closed and counted 5,00 short, and a fiscal sale with no kind
    auto dm = makeDm(u"001"_s, "DATAPIXCAIXA=S\n");
    QVERIFY(dm);
    run(u"INSERT INTO `%1`.abrefechacaixa (Controle, NumCaixa, DataAbertura, HoraAbertura, UsuarioCaixa, turno, "
        "troco, DataFechamento, HoraFechamento) VALUES (50, '001', '2026-01-10', '07:00:00', 'CAIXA1', 1, 100, "
        "'2026-01-10', '13:00:00')"_s);
    const CountRequest request = CashCount::request(*dm, *SessionOwner::session(dm->MyConnection1(), 50));
    CashCountRecord short5 = CashCount::record(request, {request.expected.cash() - 5, 0, 0, 0, 0, 0});
    DbConnection& db = dm->MyConnection1();
    db.transaction(u"t"_s, [&] { CashCount::store(db, short5); });
    run(u"INSERT INTO `%1`.caixa (Data, Hora, Credito, nfce, NFCancelada) VALUES ('2026-03-04', '10:00:00', 12, 77, "
        "'N')"_s);
    const int fiscal = value(u"SELECT MAX(Controle) FROM `%1`.caixa"_s).toInt();

    // when the program starts: the purge and the PIX marking
    AdminSettings s = dm->settings();
    MainSession session(*dm);
    session.purge();
    QCOMPARE(count(u"abrefechacaixa"_s), 0);

    // then the trail keeps the session deleted
    const QList<AuditRow> purged = AuditTrail::rows(db, {{}, {}, {}, audit::LimpezaAberturas, {}});
    QCOMPARE(purged.size(), 1);
    QCOMPARE(purged.first().beforeJson().value(u"sessoes"_s).toArray().first().toObject().value(u"Controle"_s).toInt(),
             50);
    // and the differences of January still name CAIXA1
    const QList<DifferenceRow> differences = CountDifferences::of(db, QDate(2026, 1, 1), QDate(2026, 1, 31));
    QCOMPARE(differences.size(), 1);
    QCOMPARE(differences.first().operador, u"CAIXA1"_s);
    QCOMPARE(differences.first().shortTotal, -5.0);

    Q_UNUSED(s);
    auto pixDm = startDataModule(
        [&] {
            AdminSettings p = dm->settings();
            p.DATAPIX = u"01/03/2026"_s;
            p.DATAPIXCAIXA = u"S"_s;
            return p;
        }(),
        m_clock, m_messages, u"GERENTE"_s);
    QCOMPARE(MainSession(*pixDm).markPix().marked, 1);
    const QList<AuditRow> marked = AuditTrail::rows(db, {{}, {}, {}, audit::MarcacaoPix, {}});
    QCOMPARE(marked.size(), 1);
    QCOMPARE(marked.first().afterJson().value(u"chaves"_s).toArray(), QJsonArray{fiscal});
    QVERIFY(AuditTrail::verify(db).ok);
}

void TestCashTrust::shouldAskTheLoggedUsersPasswordAtStart()
{
    auto dm = makeDm(u"001"_s, "SENHANAENTRADA=S\n");
    QVERIFY(dm);
    QList<std::optional<QString>> typed;
    const auto prompt = [&typed]() { return typed.isEmpty() ? std::nullopt : typed.takeFirst(); };

    // a wrong password, then giving up: nothing opens
    typed = {u"G1"_s, std::nullopt};
    QVERIFY(!askStartPassword(*dm, prompt));
    QCOMPARE(m_messages.texts(), QStringList{u"Senha incorreta para o usuário GERENTE !!!"_s});

    // two more wrong in a row: the right one then waits, in this start or the next
    typed = {u"x"_s, u""_s, u"g1"_s, std::nullopt};
    QVERIFY(!askStartPassword(*dm, prompt));
    QVERIFY2(m_messages.texts().last().startsWith(u"Aguarde "_s), qPrintable(m_messages.texts().last()));
    typed = {u"g1"_s, std::nullopt};
    QVERIFY(!askStartPassword(*dm, prompt));
    run(u"UPDATE `%1`.tentativaautorizacao SET datahora = datahora - INTERVAL 31 SECOND"_s);
    typed = {u"g1"_s};
    QVERIFY(askStartPassword(*dm, prompt));
    QCOMPARE(m_db.scalar(u"SELECT COUNT(*) FROM `%1`.tentativaautorizacao WHERE tipo = 'ENTRADA' AND resultado = "
                         "'RECUSADO'"_s.arg(m_db.name()))
                 .toInt(),
             3);
}

void TestCashTrust::shouldCallAClosingDoneWhenOnlyItsCleanupFails()
{
    // given a closing whose connection drops right after the mail went
    auto dm = makeDm(u"001"_s, "ENVIAEMAIL=S\nEMAIL1=dono@loja.example\n");
    QVERIFY(dm);
    const qint64 connection = dm->MyConnection1().serverConnectionId();
    int sent = 0;
    const auto send = [&](const MailAccount&, const MailMessage&) {
        ++sent;
        QCOMPARE(m_db.exec(u"KILL CONNECTION "_s + QString::number(connection)), QString());
    };

    // when it ends
    const CashClosing::Result r = closeTheMorning(*dm, send);

    // then it says it closed: the session is stored, the mail went, the cleanup is a warning
    QCOMPARE(sent, 1);
    QVERIFY(r.sessionClosed);
    QCOMPARE(int(r.outcome), int(CashClosing::Outcome::Closed));
    QVERIFY(!value(u"SELECT DataFechamento FROM `%1`.abrefechacaixa"_s).isNull());
    QVERIFY2(m_messages.texts().last().startsWith(u"O caixa foi fechado e o fechamento foi gravado"_s),
             qPrintable(m_messages.texts().join(u'|')));
}

QTEST_MAIN(TestCashTrust)
#include "tst_cashtrust.moc"
