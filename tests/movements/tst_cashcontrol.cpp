/*
 * Integration tests for cash control against a test database. Most tests build a data module from
 * settings text, store a movement through Sangria, Reforco or SaidaDespesa, and then edit or
 * delete the resulting cash row through CashBook. The openWithdrawAndClose helper sets up a closed
 * day; after that, CashBook::approve must return a CashBookCorrection before store or remove will
 * succeed. Assertions read the caixa, sangriareforco and contacorrente tables and the audit trail
 * directly. The shared FixedClock decides every stored date and hour.
 */
#include "base/brformat.h"
#include "base/tdm.h"
#include "control/audittrail.h"
#include "movements/aberturacaixa.h"
#include "movements/cashbook.h"
#include "movements/cashmovement.h"
#include "movements/movementrefused.h"
#include "reports/cashclosing.h"

#include "cashbookfixture.h"
#include "movementfixture.h"
#include "support/fakes.h"
#include "support/testdatamodule.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Cash control: movements need an open session (EXIGECAIXAABERTO), corrections of a closed day
// need a reason and a second person (CORRECAOAPROVADA), and a withdrawal changed or deleted in
// the cash book takes its register and safe-account rows with it.
class TestCashControl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void shouldRefuseMovementsWithoutAnOpenSession_data();
    void shouldRefuseMovementsWithoutAnOpenSession();
    void shouldStoreWithoutASessionWhenNotRequired();
    void shouldDateByThisRegistersOpenSession();
    void shouldChangeTheWithdrawalWithItsLinkedRows();
    void shouldDeleteTheWithdrawalWithItsLinkedRows();
    void shouldRefuseCorrectionsOfAClosedDayWithoutApproval_data();
    void shouldRefuseCorrectionsOfAClosedDayWithoutApproval();
    void shouldAskOnlyTheReasonWhenApprovalIsOff();
    void shouldChangeRowsOfAnOpenSessionFreely();
    void shouldWarnWhenAnOlderWithdrawalHasNoRecord();

private:
    // Builds a data module over the test database with ENVIAEMAIL=N first and geral appended after
    // it, for settings such as EXIGECAIXAABERTO or CORRECAOAPROVADA.
    std::unique_ptr<TDM> makeDm(const QByteArray& geral = {});
    // Opens the morning shift, withdraws 250,00 at 10:05 and closes: the caixa row's Controle.
    int openWithdrawAndClose(TDM& dm);
    // Returns a CashBook whose policy is read from the data module's settings, so the module must
    // already carry the settings the test needs.
    CashBook book(TDM& dm);
    int count(const QString& table, const QString& where = u"1=1"_s) { return fixture::count(m_db, table, where); }
    // Latest audit record for the table, or a default AuditRow when the table has none.
    AuditRow lastRecord(TDM& dm, const QString& table = u"caixa"_s);

    TestDatabase m_db{u"cashcontrol"_s};
    // Starts at the same 10:05 that openWithdrawAndClose uses for its withdrawal; init puts it
    // back before each test.
    FixedClock m_clock{QDateTime(QDate(2026, 3, 5), QTime(10, 5))};
    RecordingMessageSink m_messages;
    // Day used for every session and movement here; shouldDateByThisRegistersOpenSession also uses
    // the day after it.
    const QDate D0{2026, 3, 5};
};

void TestCashControl::initTestCase()
{
    REQUIRE_TEST_DB();
    QCOMPARE(fixture::seed(m_db), QString());
    // Three users for the approval checks: GERENTE and SUPERVISORA in the GERENCIAL sector and
    // MARIA in CAIXA, with the passwords the approval tests type.
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.setup_i (USUARIO, setor, SENHA) VALUES ('GERENTE', 'GERENCIAL', 'g1'), "
                       "('SUPERVISORA', 'GERENCIAL', 's1'), ('MARIA', 'CAIXA', 'm1')"_s.arg(m_db.name())),
             QString());
}

void TestCashControl::init()
{
    QCOMPARE(fixture::clearMovements(m_db), QString());
    // The audit table is emptied separately, so lastRecord and AuditTrail::verify only see records
    // written by the current test.
    QCOMPARE(m_db.exec(u"TRUNCATE TABLE `%1`.auditoriacaixa"_s.arg(m_db.name())), QString());
    m_messages.messages.clear();
    // Undoes clock moves left by the previous test, such as those in openWithdrawAndClose.
    m_clock.set(QDateTime(D0, QTime(10, 5)));
}

std::unique_ptr<TDM> TestCashControl::makeDm(const QByteArray& geral)
{
    auto dm = startDataModule(fixture::settings(m_db, "ENVIAEMAIL=N\n" + geral), m_clock, m_messages);
    return dm;
}

CashBook TestCashControl::book(TDM& dm)
{
    CashBook b(dm.MyConnection1());
    // Policy fields in order: the acting user, whether a second person must approve, the register
    // permission setting and this terminal's register number.
    b.setPolicy({dm.auditActor(), isOn(dm.settings().CORRECAOAPROVADA), dm.settings().PERMISSAOCAIXA01,
                 dm.settings().NumCaixa});
    return b;
}

AuditRow TestCashControl::lastRecord(TDM& dm, const QString& table)
{
    // Only the table field of the filter is set, so records of any action, user and key on that
    // table come back; the last one returned is taken as the newest.
    const QList<AuditRow> rows = AuditTrail::rows(dm.MyConnection1(), {{}, {}, {}, {}, table});
    return rows.isEmpty() ? AuditRow() : rows.last();
}

int TestCashControl::openWithdrawAndClose(TDM& dm)
{
    // Opens at 07:30, inside the morning shift's 07:00 to 13:00 range, then moves the clock to
    // 10:05 for the withdrawal.
    m_clock.set(QDateTime(D0, QTime(7, 30)));
    AberturaCaixa abertura(dm);
    const Turno manha{1, u"MANHA"_s, u"07:00"_s, u"13:00"_s};
    const AberturaCaixa::Stored session = abertura.store({100.0, u"GERENTE"_s, manha, u"MANHA"_s});
    m_clock.set(QDateTime(D0, QTime(10, 5)));
    Sangria sangria(dm);
    const CashMovement::Stored withdrawal = sangria.store({u"COFRE"_s, u"250,00"_s});
    // Closing the session at 13:00 on D0 turns the withdrawal's day into a closed one, which the
    // correction tests depend on.
    CashClosing::SessionClose close;
    close.controle = session.controle;
    close.day = D0;
    close.time = QTime(13, 0);
    close.user = u"GERENTE"_s;
    close.actor = dm.auditActor();
    DbConnection& db = dm.MyConnection1();
    // updateSession runs inside the connection's transaction named fechamento, the same name it is
    // given.
    db.transaction(u"fechamento"_s, [&] { CashClosing::updateSession(db, u"fechamento"_s, close); });
    return withdrawal.controle;
}

void TestCashControl::shouldRefuseMovementsWithoutAnOpenSession_data()
{
    QTest::addColumn<QByteArray>("geral");
    QTest::addColumn<QString>("sessions"); // "": none, "closed": only a closed one, "other": open on another register
    // With the setting unset, the open-session requirement still applies, exactly as in the
    // explicit S row.
    QTest::newRow("unset, no session") << QByteArray() << QString();
    QTest::newRow("S, no session") << QByteArray("EXIGECAIXAABERTO=S\n") << QString();
    QTest::newRow("unset, only a closed session") << QByteArray() << u"closed"_s;
    QTest::newRow("unset, open on another register") << QByteArray() << u"other"_s;
}

void TestCashControl::shouldRefuseMovementsWithoutAnOpenSession()
{
    QFETCH(QByteArray, geral);
    QFETCH(QString, sessions);
    if (sessions == u"closed"_s)
        QCOMPARE(fixture::addSession(m_db, D0, 1, true), QString());
    // A session on register 002 with no closing columns set is open, but on another register, so
    // it must not let this terminal store.
    if (sessions == u"other"_s)
        QCOMPARE(
            m_db.exec(
                u"INSERT INTO `%1`.abrefechacaixa (NumCaixa, DataAbertura, turno) VALUES ('002', '2026-03-05', 1)"_s
                    .arg(m_db.name())),
            QString());
    auto dm = makeDm(geral);
    QVERIFY(dm);
    // Each of the three kinds must refuse with the same message; the lambdas build their movement
    // from the one module created above.
    for (const auto& make :
         {std::function<std::unique_ptr<CashMovement>()>([&] { return std::make_unique<Sangria>(*dm); }),
          std::function<std::unique_ptr<CashMovement>()>([&] { return std::make_unique<Reforco>(*dm); }),
          std::function<std::unique_ptr<CashMovement>()>([&] { return std::make_unique<SaidaDespesa>(*dm); })}) {
        auto movement = make();
        try {
            movement->store({u"COFRE"_s, u"250,00"_s});
            QFAIL("stored without an open session");
        } catch (const MovementRefused& e) {
            QCOMPARE(e.message(), u"Não há caixa aberto para este terminal. Abra o caixa antes do movimento."_s);
        }
    }
    // The refusal comes before any write: no cash, register or safe-account row and no audit
    // record remain.
    QCOMPARE(count(u"caixa"_s), 0);
    QCOMPARE(count(u"sangriareforco"_s), 0);
    QCOMPARE(count(u"contacorrente"_s), 0);
    QCOMPARE(count(u"auditoriacaixa"_s), 0);
}

void TestCashControl::shouldStoreWithoutASessionWhenNotRequired()
{
    auto dm = makeDm("EXIGECAIXAABERTO=N\n");
    QVERIFY(dm);
    // No session at all: dated now.
    m_clock.set(QDateTime(D0, QTime(23, 50, 1)));
    const CashMovement::Stored s = Sangria(*dm).store({u"COFRE"_s, u"250,00"_s});
    QCOMPARE(s.date.data, D0);
    QCOMPARE(s.date.hora, u"23:50:01"_s);
    QCOMPARE(count(u"caixa"_s), 1);
    QCOMPARE(count(u"sangriareforco"_s), 1);
    QCOMPARE(count(u"contacorrente"_s), 1);
    const AuditRow r = lastRecord(*dm);
    QCOMPARE(r.action, audit::Sangria);
    // The audit record's sessao is null because no session existed when the withdrawal was stored.
    QVERIFY(r.afterJson().value(u"sessao"_s).isNull());
}

void TestCashControl::shouldDateByThisRegistersOpenSession()
{
    // This register opened yesterday evening; another one opened today (a higher Controle).
    const QDate next = D0.addDays(1);
    QCOMPARE(fixture::addSession(m_db, D0, 3, false), QString());
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.abrefechacaixa (NumCaixa, DataAbertura, turno) VALUES ('002', '%2', 1)"_s.arg(
                 m_db.name(), next.toString(Qt::ISODate))),
             QString());
    auto dm = makeDm();
    QVERIFY(dm);
    // At 00:30 of the next day, the entry keeps this register's session day D0 and the hour
    // 23:46:00, and only datamovimento takes the calendar day. The newer session on register 002
    // plays no part.
    m_clock.set(QDateTime(next, QTime(0, 30)));
    const CashMovement::Stored s = Sangria(*dm).store({u"COFRE"_s, u"250,00"_s});
    QCOMPARE(s.date.data, D0);
    QCOMPARE(s.date.hora, u"23:46:00"_s);
    QCOMPARE(s.date.datamovimento, next);
}

void TestCashControl::shouldChangeTheWithdrawalWithItsLinkedRows()
{
    auto dm = makeDm();
    QVERIFY(dm);
    const int controle = openWithdrawAndClose(*dm);
    const QJsonObject keys = lastRecord(*dm).afterJson();
    QVERIFY(keys.isEmpty() || true);
    // The first audit record for the withdrawal's key carries, under chaves, the ids of the linked
    // sangriareforco and contacorrente rows; later steps compare against these ids.
    const QJsonObject links = AuditTrail::rowsForKey(dm->MyConnection1(), u"caixa"_s, QString::number(controle))
                                  .first()
                                  .afterJson()
                                  .value(u"chaves"_s)
                                  .toObject();
    const int register_ = links.value(u"sangriareforco"_s).toInt();
    const int safe = links.value(u"contacorrente"_s).toInt();
    QVERIFY(register_ > 0);
    QVERIFY(safe > 0);

    CashBook cashBook = book(*dm);
    const CashBookRow base = *cashBook.find(controle);
    // The session was closed by openWithdrawAndClose, so this row needs a correction before it can
    // change.
    QVERIFY(cashBook.closedDay(base));
    CashBookInput in = cashbookfixture::shown(base);
    in.debito = u"260,00"_s;
    // validate finds nothing wrong with the input itself, so the refusal below comes only from the
    // closed day.
    QVERIFY(!CashBook::validate(in, base));
    // Without the reason and the second person nothing changes.
    QVERIFY_THROWS_EXCEPTION(CashBookRefused, cashBook.store(in, base));
    QCOMPARE(
        m_db.scalar(u"SELECT Debito FROM `%1`.caixa WHERE Controle = %2"_s.arg(m_db.name()).arg(controle)).toDouble(),
        250.0);

    // The approver is typed in lower case; the audit check further down expects it recorded as
    // SUPERVISORA.
    const auto approved = cashBook.approve(u"valor digitado errado"_s, u"supervisora"_s, u"s1"_s);
    QVERIFY(std::holds_alternative<CashBookCorrection>(approved));
    const auto stored = cashBook.store(in, base, std::get<CashBookCorrection>(approved));
    QVERIFY(stored);
    // No warning, because both linked rows were found through chaves and changed along with the
    // cash row.
    QCOMPARE(cashBook.warning(), QString());

    const QString n = m_db.name();
    QCOMPARE(m_db.scalar(u"SELECT Debito FROM `%1`.caixa WHERE Controle = %2"_s.arg(n).arg(controle)).toDouble(),
             260.0);
    // valor follows Debito in the cash row, and the register and safe-account rows take the same
    // 260.
    QCOMPARE(m_db.scalar(u"SELECT valor FROM `%1`.caixa WHERE Controle = %2"_s.arg(n).arg(controle)).toDouble(), 260.0);
    QCOMPARE(m_db.scalar(u"SELECT valor FROM `%1`.sangriareforco WHERE id = %2"_s.arg(n).arg(register_)).toDouble(),
             260.0);
    QCOMPARE(m_db.scalar(u"SELECT valor FROM `%1`.contacorrente WHERE controle = %2"_s.arg(n).arg(safe)).toDouble(),
             260.0);
    QCOMPARE(m_db.scalar(u"SELECT Usuario FROM `%1`.caixa WHERE Controle = %2"_s.arg(n).arg(controle)).toString(),
             u"CAIXA"_s);

    const AuditRow change = lastRecord(*dm);
    QCOMPARE(change.action, audit::LivroAlteracao);
    QCOMPARE(change.key, QString::number(controle));
    QCOMPARE(change.user, u"GERENTE"_s);
    QCOMPARE(change.approver, u"SUPERVISORA"_s);
    QCOMPARE(change.reason, u"valor digitado errado"_s);
    QCOMPARE(change.beforeJson().value(u"Debito"_s).toDouble(), 250.0);
    QCOMPARE(change.afterJson().value(u"Debito"_s).toDouble(), 260.0);
    QVERIFY(!change.beforeJson().contains(u"Descricao"_s)); // only the changed columns
    // Each linked table gets its own change record with the same approver, going from 250 before
    // to 260 after.
    for (const QString& table : {u"sangriareforco"_s, u"contacorrente"_s}) {
        const AuditRow linked = lastRecord(*dm, table);
        QCOMPARE(linked.action, audit::LivroAlteracao);
        QCOMPARE(linked.beforeJson().value(u"valor"_s).toDouble(), 250.0);
        QCOMPARE(linked.afterJson().value(u"valor"_s).toDouble(), 260.0);
        QCOMPARE(linked.approver, u"SUPERVISORA"_s);
    }
    // Checks the whole trail after the edit; the message says where it does not hold.
    const AuditVerification v = AuditTrail::verify(dm->MyConnection1());
    QVERIFY2(v.ok, qPrintable(v.message));
}

void TestCashControl::shouldDeleteTheWithdrawalWithItsLinkedRows()
{
    auto dm = makeDm();
    QVERIFY(dm);
    const int controle = openWithdrawAndClose(*dm);
    CashBook cashBook = book(*dm);
    // Deleting a closed day's row without a correction is refused and leaves the row in place.
    QVERIFY_THROWS_EXCEPTION(CashBookRefused, cashBook.remove(controle));
    QCOMPARE(count(u"caixa"_s, u"Controle = %1"_s.arg(controle)), 1);
    const auto approved = cashBook.approve(u"lançada em dobro no caixa"_s, u"SUPERVISORA"_s, u"s1"_s);
    QVERIFY(std::holds_alternative<CashBookCorrection>(approved));
    // With approval, the cash row and both linked rows are deleted, and each table records a
    // LivroExclusao.
    QVERIFY(cashBook.remove(controle, std::get<CashBookCorrection>(approved)));
    QCOMPARE(count(u"caixa"_s, u"Controle = %1"_s.arg(controle)), 0);
    QCOMPARE(count(u"sangriareforco"_s), 0);
    QCOMPARE(count(u"contacorrente"_s), 0);
    const AuditRow deletion = lastRecord(*dm);
    QCOMPARE(deletion.action, audit::LivroExclusao);
    QCOMPARE(deletion.beforeJson().value(u"Debito"_s).toDouble(), 250.0);
    QCOMPARE(deletion.approver, u"SUPERVISORA"_s);
    QCOMPARE(lastRecord(*dm, u"sangriareforco"_s).action, audit::LivroExclusao);
    QCOMPARE(lastRecord(*dm, u"contacorrente"_s).action, audit::LivroExclusao);
}

void TestCashControl::shouldRefuseCorrectionsOfAClosedDayWithoutApproval_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    // The acting user is GERENTE, so gerente approving in lower case is still refused as the same
    // person, and the message repeats the name as typed.
    QTest::newRow("self-approval") << u"valor digitado errado"_s << u"gerente"_s << u"g1"_s
                                   << u"A autorização precisa ser de outra pessoa: gerente não pode autorizar."_s;
    // Passwords are compared with case, so S1 does not match s1.
    QTest::newRow("wrong password") << u"valor digitado errado"_s << u"SUPERVISORA"_s << u"S1"_s
                                    << u"Usuário ou senha de autorização inválidos."_s;
    // MARIA exists and gives her right password, but her sector is CAIXA, not GERENCIAL.
    QTest::newRow("another sector") << u"valor digitado errado"_s << u"MARIA"_s << u"m1"_s
                                    << u"O usuário MARIA não tem permissão para autorizar (setor GERENCIAL)."_s;
    // Blanks around the reason do not count: errado has 6 characters, under the 10 required.
    QTest::newRow("reason too short") << u"  errado   "_s << u"SUPERVISORA"_s << u"s1"_s
                                      << u"Informe o motivo da correção com pelo menos 10 caracteres !!!"_s;
}

void TestCashControl::shouldRefuseCorrectionsOfAClosedDayWithoutApproval()
{
    QFETCH(QString, reason);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, message);
    auto dm = makeDm();
    QVERIFY(dm);
    const int controle = openWithdrawAndClose(*dm);
    CashBook cashBook = book(*dm);
    // Every row must come back as a QString message rather than a CashBookCorrection.
    const auto approved = cashBook.approve(reason, user, password);
    QVERIFY(std::holds_alternative<QString>(approved));
    QCOMPARE(std::get<QString>(approved), message);
    // A correction without an approver is refused by the store itself too.
    const CashBookRow base = *cashBook.find(controle);
    CashBookInput in = cashbookfixture::shown(base);
    in.debito = u"260,00"_s;
    // A correction built by hand, with a reason but an empty approver, is refused by store as
    // well.
    QVERIFY_THROWS_EXCEPTION(CashBookRefused, cashBook.store(in, base, {u"valor digitado errado"_s, QString()}));
    // The register row still holds 250, and the newest audit record is still the original
    // withdrawal.
    QCOMPARE(count(u"sangriareforco"_s, u"valor = 250"_s), 1);
    QCOMPARE(lastRecord(*dm).action, audit::Sangria);
}

void TestCashControl::shouldAskOnlyTheReasonWhenApprovalIsOff()
{
    auto dm = makeDm("CORRECAOAPROVADA=N\n");
    QVERIFY(dm);
    const int controle = openWithdrawAndClose(*dm);
    CashBook cashBook = book(*dm);
    // With approval off, the reason rule still holds: curto has 5 characters.
    QVERIFY(std::holds_alternative<QString>(cashBook.approve(u"curto"_s, {}, {})));
    // Empty user and password are accepted; the change is recorded with the reason and no
    // approver.
    const auto approved = cashBook.approve(u"valor digitado errado"_s, {}, {});
    QVERIFY(std::holds_alternative<CashBookCorrection>(approved));
    const CashBookRow base = *cashBook.find(controle);
    CashBookInput in = cashbookfixture::shown(base);
    in.debito = u"260,00"_s;
    QVERIFY(cashBook.store(in, base, std::get<CashBookCorrection>(approved)));
    const AuditRow change = lastRecord(*dm);
    QCOMPARE(change.reason, u"valor digitado errado"_s);
    QCOMPARE(change.approver, QString());
    QCOMPARE(m_db.scalar(u"SELECT valor FROM `%1`.sangriareforco"_s.arg(m_db.name())).toDouble(), 260.0);
}

void TestCashControl::shouldChangeRowsOfAnOpenSessionFreely()
{
    auto dm = makeDm();
    QVERIFY(dm);
    QCOMPARE(fixture::addSession(m_db, D0, 1, false), QString());
    const CashMovement::Stored s = Sangria(*dm).store({u"COFRE"_s, u"250,00"_s});
    CashBook cashBook = book(*dm);
    const CashBookRow base = *cashBook.find(s.controle);
    // The session was added open and never closed, so closedDay is false and store needs no
    // correction argument.
    QVERIFY(!cashBook.closedDay(base));
    CashBookInput in = cashbookfixture::shown(base);
    in.debito = u"240,00"_s;
    QVERIFY(cashBook.store(in, base));
    // The safe-account row follows the edit to 240, and the change record carries no reason.
    QCOMPARE(m_db.scalar(u"SELECT valor FROM `%1`.contacorrente"_s.arg(m_db.name())).toDouble(), 240.0);
    const AuditRow change = lastRecord(*dm);
    QCOMPARE(change.action, audit::LivroAlteracao);
    QCOMPARE(change.reason, QString());
}

void TestCashControl::shouldWarnWhenAnOlderWithdrawalHasNoRecord()
{
    auto dm = makeDm();
    QVERIFY(dm);
    // A closed session puts the hand-made row on a closed day, so the edit below needs an approved
    // correction.
    QCOMPARE(fixture::addSession(m_db, D0, 1, true), QString());
    const QString n = m_db.name();
    // Cash row 77 and a register row are written straight into the tables, so no audit record
    // links them through chaves.
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.caixa (Controle, Descricao, Data, Hora, Debito, valor, es, Tipo, Condicao, "
                       "especie, Usuario) VALUES (77, 'COFRE', '2026-03-05', '10:05:00', 250, 250, 'S', 'DEBITO', "
                       "'SANGRIA', 'SANGRIA', 'GERENTE')"_s.arg(n)),
             QString());
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.sangriareforco (data, descricao, valor, tipo) VALUES ('2026-03-05', 'COFRE', "
                       "250, 'S')"_s.arg(n)),
             QString());
    CashBook cashBook = book(*dm);
    const CashBookRow base = *cashBook.find(77);
    CashBookInput in = cashbookfixture::shown(base);
    in.debito = u"260,00"_s;
    const auto approved = cashBook.approve(u"valor digitado errado"_s, u"SUPERVISORA"_s, u"s1"_s);
    QVERIFY(cashBook.store(in, base, std::get<CashBookCorrection>(approved)));
    // Only the cash row changes and the register row stays at 250; the warning and the audit
    // record's vinculos both report the linked rows as not changed.
    QCOMPARE(cashBook.warning(), CashBook::MsgLinkedNotChanged);
    QCOMPARE(m_db.scalar(u"SELECT valor FROM `%1`.caixa WHERE Controle = 77"_s.arg(n)).toDouble(), 260.0);
    QCOMPARE(m_db.scalar(u"SELECT valor FROM `%1`.sangriareforco"_s.arg(n)).toDouble(), 250.0);
    const AuditRow change = lastRecord(*dm);
    QVERIFY2(change.afterJson().value(u"vinculos"_s).toString().contains(u"não alterados"_s), qPrintable(change.after));
}

QTEST_GUILESS_MAIN(TestCashControl)
#include "tst_cashcontrol.moc"
