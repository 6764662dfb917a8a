/*
 * Tests the cash-register opening against a seeded test database. It covers picking the shift in
 * force from the clock, reporting the shift's sessions, reading the typed change amount, and
 * validating fields in a fixed order. It also covers storing the numbering, session and
 * change-fund rows, refusing inactive operators and double openings, removing the numbering row
 * when later writes fail, two workstations saving at once, and the opening mail. The seed runs
 * once; before each test, init empties the movement tables and resets the fixed clock, and each
 * test builds its own TDM through makeDm.
 */
#include "movementfixture.h"

#include "base/tdm.h"
#include "base/terminal.h"
#include "movements/aberturacaixa.h"
#include "movements/movementrefused.h"

#include "support/fakes.h"
#include "support/testdatamodule.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlRecord>
#include <QTest>
#include <QThread>

#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The test day. The clock is held at 15:30 on it, so dates read 05/03/2026 and times read
// 15:30:00.
const QDate Today(2026, 3, 5);
// These three values match the turno rows that fixture::seed inserts.
const Turno Manha{1, u"MANHA"_s, u"07:00"_s, u"13:00"_s};
const Turno Tarde{2, u"TARDE"_s, u"13:00"_s, u"19:00"_s};
const Turno Noite{3, u"NOITE"_s, u"19:00"_s, u"23:59"_s};

// Opens with 150,00 for CAIXA1, who is seeded as active employee 5. The shift's own description is
// passed as the shift in force, which gives the validation nothing to refuse.
AberturaCaixa::Input opening(const Turno& turno = Tarde)
{
    return {150.0, u"CAIXA1"_s, turno, turno.descricao};
}

} // namespace

class TestAberturaCaixa : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void shouldFindShiftInForce_data();
    void shouldFindShiftInForce();
    void shouldReportSessionsOfTheShift_data();
    void shouldReportSessionsOfTheShift();
    void shouldRefuseShiftsThatAreNoTimes();
    void shouldReadKeypadAmount_data();
    void shouldReadKeypadAmount();
    void shouldValidateInOrder_data();
    void shouldValidateInOrder();
    void shouldStoreSessionNumberingAndChangeFund();
    void shouldRefuseOperatorWhoIsNotAnActiveEmployee();
    void shouldRefuseSecondOpeningWhileShiftIsOpen();
    void shouldAllowSecondOpeningAfterClosedSession();
    void shouldRemoveNumberingRowWhenLocalRowsFail();
    void shouldStoreOneSessionWhenTwoWorkstationsSaveAtOnce();
    void shouldComposeOpeningNotice();

private:
    // The default [GERAL] line gives the notice a first recipient.
    std::unique_ptr<TDM> makeDm(const QByteArray& geral = "EMAIL1=dono@loja.example\n");
    QSqlRecord row(const QString& table);

    TestDatabase m_db{u"aberturacaixa"_s};
    FixedClock m_clock{QDateTime(Today, QTime(15, 30, 0))};
    RecordingMessageSink m_messages;
};

// NumCaixa 007 is the workstation number the stored session row is expected to carry.
std::unique_ptr<TDM> TestAberturaCaixa::makeDm(const QByteArray& geral)
{
    AdminSettings settings = fixture::settings(m_db, geral);
    settings.NumCaixa = u"007"_s;
    return startDataModule(settings, m_clock, m_messages);
}

// Opens its own data module and returns the table's first row, or an empty record when the table
// has no rows. Callers first count exactly one row.
QSqlRecord TestAberturaCaixa::row(const QString& table)
{
    auto dm = makeDm();
    QSqlQuery q = dm->MyConnection1().query(u"teste"_s, u"SELECT * FROM `%1`"_s.arg(table));
    return q.next() ? q.record() : QSqlRecord();
}

void TestAberturaCaixa::initTestCase()
{
    REQUIRE_TEST_DB();
    // fixture::seed returns an error text, so an empty string means the store, branch, employees
    // and shifts were inserted.
    QCOMPARE(fixture::seed(m_db), QString());
}

void TestAberturaCaixa::init()
{
    // Every test starts from empty movement tables, so the row counts it checks cover only its own
    // writes. The clock is reset because shouldFindShiftInForce moves it.
    QCOMPARE(fixture::clearMovements(m_db), QString());
    m_clock.set(QDateTime(Today, QTime(15, 30, 0)));
    m_messages.messages.clear();
}

void TestAberturaCaixa::shouldFindShiftInForce_data()
{
    QTest::addColumn<QString>("table"); // "store": 07-13, 13-19, 19-23:59; "night": 06-14, 14-22, 22-06
    QTest::addColumn<QTime>("now");
    // picked is 1-based into the shift list; 0 passes no shift at all.
    QTest::addColumn<int>("picked"); // 0: none
    QTest::addColumn<QString>("turnoEmVigor");
    QTest::addColumn<int>("turno"); // the shift the lookup shows and the sessions are looked up for
    QTest::addColumn<bool>("warned");

    QTest::newRow("afternoon shift picked at 15:30") << u"store"_s << QTime(15, 30) << 2 << u"TARDE"_s << 2 << false;
    QTest::newRow("nothing picked at 15:30: the afternoon")
        << u"store"_s << QTime(15, 30) << 0 << u"TARDE"_s << 2 << false;
    QTest::newRow("nothing picked at 18:31: still the afternoon")
        << u"store"_s << QTime(18, 31) << 0 << u"TARDE"_s << 2 << false;
    QTest::newRow("at 07:00, the morning's very start") << u"store"_s << QTime(7, 0) << 0 << u"MANHA"_s << 1 << false;
    QTest::newRow("at 13:00 the afternoon starts") << u"store"_s << QTime(13, 0) << 0 << u"TARDE"_s << 2 << false;
    QTest::newRow("at 23:59, the night's last minute") << u"store"_s << QTime(23, 59) << 0 << u"NOITE"_s << 3 << false;
    // In the store table, 02:12 falls between 23:59 and 07:00, so no shift is in force and a
    // warning is set.
    QTest::newRow("at 02:12 no shift is in force") << u"store"_s << QTime(2, 12) << 0 << u""_s << 0 << true;
    // A shift picked before its start time is still the one whose sessions are looked up, but the
    // shift in force stays empty and a warning is set.
    QTest::newRow("night picked at 02:12, before it starts") << u"store"_s << QTime(2, 12) << 3 << u""_s << 3 << true;
    QTest::newRow("night picked at 15:00, before it starts") << u"store"_s << QTime(15, 0) << 3 << u""_s << 3 << true;
    // A shift picked after it has ended is shown as in force with no warning. Only picking ahead
    // of the start warns.
    QTest::newRow("morning picked late, at 18:31") << u"store"_s << QTime(18, 31) << 1 << u"MANHA"_s << 1 << false;
    // In the night table, NOITE runs 22:00 to 6:00 across midnight, so 02:12 belongs to it.
    QTest::newRow("crossing midnight: 02:12 is the night")
        << u"night"_s << QTime(2, 12) << 0 << u"NOITE"_s << 3 << false;
    QTest::newRow("crossing midnight: 22:00 is the night")
        << u"night"_s << QTime(22, 0) << 0 << u"NOITE"_s << 3 << false;
    QTest::newRow("crossing midnight: 06:00 is the morning")
        << u"night"_s << QTime(6, 0) << 0 << u"MANHA"_s << 1 << false;
    QTest::newRow("crossing midnight: night picked at 02:12")
        << u"night"_s << QTime(2, 12) << 3 << u"NOITE"_s << 3 << false;
    // With NOITE starting at 22:00, picking it at 15:00 is picking it early, so a warning is set.
    QTest::newRow("crossing midnight: night picked at 15:00") << u"night"_s << QTime(15, 0) << 3 << u""_s << 3 << true;
}

void TestAberturaCaixa::shouldFindShiftInForce()
{
    QFETCH(QString, table);
    QFETCH(QTime, now);
    QFETCH(int, picked);
    QFETCH(QString, turnoEmVigor);
    QFETCH(int, turno);
    QFETCH(bool, warned);
    // Returns the two error texts joined, so an empty result means both the delete and the insert
    // worked.
    const auto setShifts = [this](const QString& rows) {
        const QString deleted = m_db.exec(u"DELETE FROM `%1`.turno"_s.arg(m_db.name()));
        return deleted + m_db.exec(u"INSERT INTO `%1`.turno (controle, descricao, horaabertura, horafechamento) "
                                   "VALUES %2"_s.arg(m_db.name(), rows));
    };
    const QString store = u"(1, 'MANHA', '07:00', '13:00'), (2, 'TARDE', '13:00', '19:00'), "
                          "(3, 'NOITE', '19:00', '23:59')"_s;
    const QString night = u"(1, 'MANHA', '06:00', '14:00'), (2, 'TARDE', '14:00', '22:00'), "
                          "(3, 'NOITE', '22:00', '6:00')"_s;
    QCOMPARE(setShifts(table == u"night"_s ? night : store), QString());
    // Restores the store shifts even when a QCOMPARE returns early, because the other tests rely
    // on the seeded times.
    const auto restore = qScopeGuard([&] { setShifts(store); });
    m_clock.set(QDateTime(Today, now));
    auto dm = makeDm();
    QVERIFY(dm);
    AberturaCaixa abertura(*dm);
    const QList<Turno> all = abertura.turnos();
    QCOMPARE(all.size(), 3);

    // picked 2 passes all.at(1), which is TARDE; picked 0 passes std::nullopt, so the lookup uses
    // the clock alone.
    const auto check = abertura.checkShift(picked ? std::optional<Turno>(all.at(picked - 1)) : std::nullopt);

    QCOMPARE(check.shifts, all); // the lookup never loses a shift
    QCOMPARE(check.turnoEmVigor, turnoEmVigor);
    // A missing reference shift counts as 0, which matches the rows where nothing is in force.
    QCOMPARE(check.reference ? check.reference->controle : 0, turno);
    QCOMPARE(check.turno, turno);
    QCOMPARE(!check.warning.isEmpty(), warned);
    QCOMPARE(check.hora, now.toString(u"HH:mm:ss"_s));
    QCOMPARE(check.data, u"05/03/2026"_s);
}

void TestAberturaCaixa::shouldReportSessionsOfTheShift_data()
{
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<int>("turno");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("openToday");
    QTest::addColumn<bool>("openOtherDay");
    QTest::addColumn<bool>("closedToday");

    // -1 inserts no session; otherwise the session opens daysAgo days before the test day.
    QTest::newRow("no session") << -1 << 2 << false << false << false << false;
    QTest::newRow("open today") << 0 << 2 << false << true << false << false;
    QTest::newRow("closed today") << 0 << 2 << true << false << false << true;
    QTest::newRow("open yesterday") << 1 << 2 << false << false << true << false;
    // A session from yesterday that is closed raises none of the three flags.
    QTest::newRow("closed yesterday") << 1 << 2 << true << false << false << false;
    // An open session of the morning shift does not count for the afternoon.
    QTest::newRow("open today, other shift") << 0 << 1 << false << false << false << false;
}

void TestAberturaCaixa::shouldReportSessionsOfTheShift()
{
    QFETCH(int, daysAgo);
    QFETCH(int, turno);
    QFETCH(bool, closed);
    QFETCH(bool, openToday);
    QFETCH(bool, openOtherDay);
    QFETCH(bool, closedToday);
    // Today.addDays(-1) is 2026-03-04, so the session is dated the day before.
    if (daysAgo >= 0)
        QCOMPARE(fixture::addSession(m_db, Today.addDays(-daysAgo), turno, closed), QString());
    auto dm = makeDm();
    QVERIFY(dm);

    const auto check = AberturaCaixa(*dm).checkShift(Tarde);

    QCOMPARE(check.turno, 2);
    QCOMPARE(check.openToday, openToday);
    QCOMPARE(check.openOtherDay, openOtherDay);
    QCOMPARE(check.closedToday, closedToday);
}

void TestAberturaCaixa::shouldRefuseShiftsThatAreNoTimes()
{
    auto dm = makeDm();
    QVERIFY(dm);
    AberturaCaixa abertura(*dm);
    try {
        // "7h" is not a time, so the lookup throws MovementRefused. QFAIL runs only when nothing
        // is thrown.
        abertura.checkShift(Turno{9, u"EXTRA"_s, u"7h"_s, u"13:00"_s});
        QFAIL("accepted");
    } catch (const MovementRefused& e) {
        QCOMPARE(e.message(),
                 u"O turno \"EXTRA\" tem um horário inválido: \"7h\". Corrija o cadastro de turnos  !!!"_s);
    }
    // With no shift rows at all, a lookup with no shift picked is refused with its own message.
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.turno"_s.arg(m_db.name())), QString());
    QString message;
    try {
        abertura.checkShift(std::nullopt);
    } catch (const MovementRefused& e) {
        message = e.message();
    }
    // The shifts are put back before the message is compared. A failed comparison returns at once,
    // and it must not leave the table empty for later tests.
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.turno (controle, descricao, horaabertura, horafechamento) VALUES "
                       "(1, 'MANHA', '07:00', '13:00'), (2, 'TARDE', '13:00', '19:00'), "
                       "(3, 'NOITE', '19:00', '23:59')"_s.arg(m_db.name())),
             QString());
    QCOMPARE(message, u"Nenhum turno cadastrado  !!!"_s);
}

void TestAberturaCaixa::shouldReadKeypadAmount_data()
{
    QTest::addColumn<QString>("typed");
    // -1 marks a refused entry; the typed text must then give exactly the expected message.
    QTest::addColumn<double>("amount"); // -1: refused
    QTest::addColumn<QString>("message");
    // A comma is the decimal mark. Two decimals are accepted, and three are refused with their own
    // message.
    QTest::newRow("12,5") << u"12,5"_s << 12.5 << QString();
    QTest::newRow("12,50") << u"12,50"_s << 12.5 << QString();
    QTest::newRow(",5") << u",5"_s << 0.5 << QString();
    QTest::newRow("zero") << u"0"_s << 0.0 << QString();
    QTest::newRow("empty") << u""_s << -1.0 << u"Digite o Valor do Troco no teclado  !!!"_s;
    QTest::newRow("comma only") << u","_s << -1.0 << u"Valor do Troco inválido: \",\"  !!!"_s;
    QTest::newRow("two commas") << u"1,2,3"_s << -1.0 << u"Valor do Troco inválido: \"1,2,3\"  !!!"_s;
    QTest::newRow("three decimals") << u"1,255"_s << -1.0
                                    << u"Valor do Troco deve ter no máximo duas casas decimais  !!!"_s;
}

void TestAberturaCaixa::shouldReadKeypadAmount()
{
    QFETCH(QString, typed);
    QFETCH(double, amount);
    QFETCH(QString, message);
    // keypadAmount holds either the parsed amount or the refusal text, never both.
    const auto got = AberturaCaixa::keypadAmount(typed);
    if (amount < 0) {
        QVERIFY(std::holds_alternative<QString>(got));
        QCOMPARE(std::get<QString>(got), message);
    } else {
        QVERIFY(std::holds_alternative<double>(got));
        QCOMPARE(std::get<double>(got), amount);
    }
}

void TestAberturaCaixa::shouldValidateInOrder_data()
{
    QTest::addColumn<double>("troco");
    QTest::addColumn<QString>("operador");
    QTest::addColumn<bool>("turnoPicked");
    QTest::addColumn<QString>("turnoEmVigor");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("field");

    using F = AberturaCaixa::Field;
    // With every field missing, the amount is reported first; a change amount of 0,00 counts as
    // blank.
    QTest::newRow("all missing: amount first")
        << 0.0 << QString() << false << QString() << u"Valor do Troco está em Branco  !!!"_s << int(F::Troco);
    // An operator made only of spaces counts as blank.
    QTest::newRow("operator") << 10.0 << u"  "_s << false << QString() << u"Operador está em Branco  !!!"_s
                              << int(F::Operador);
    // With no shift picked, the refusal names the Turno field even though a shift in force is
    // given.
    QTest::newRow("shift lookup") << 10.0 << u"CAIXA1"_s << false << u"TARDE"_s << u"Turno está em Branco  !!!"_s
                                  << int(F::Turno);
    // A picked shift with an empty shift in force gives the same message, but names the
    // TurnoEmVigor field.
    QTest::newRow("shift in force") << 10.0 << u"CAIXA1"_s << true << QString() << u"Turno está em Branco  !!!"_s
                                    << int(F::TurnoEmVigor);
}

void TestAberturaCaixa::shouldValidateInOrder()
{
    QFETCH(double, troco);
    QFETCH(QString, operador);
    QFETCH(bool, turnoPicked);
    QFETCH(QString, turnoEmVigor);
    QFETCH(QString, message);
    QFETCH(int, field);
    auto dm = makeDm();
    QVERIFY(dm);
    AberturaCaixa abertura(*dm);
    const AberturaCaixa::Input input{troco, operador, turnoPicked ? std::optional<Turno>(Tarde) : std::nullopt,
                                     turnoEmVigor};

    // validate returns the first refusal without writing. store must then throw for the same input
    // and leave both tables empty.
    const auto refusal = abertura.validate(input);

    QVERIFY(refusal);
    QCOMPARE(refusal->message, message);
    QCOMPARE(int(refusal->field), field);
    QVERIFY_THROWS_EXCEPTION(MovementRefused, abertura.store(input));
    QCOMPARE(fixture::count(m_db, u"abrefechacaixa"_s), 0);
    QCOMPARE(fixture::count(m_db, u"numerocaixaloja"_s), 0);
}

// One numbering row already exists, so the row this opening inserts has id 2.
void TestAberturaCaixa::shouldStoreSessionNumberingAndChangeFund()
{
    // given a start-register row written by the main window
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.numerocaixaloja (data, hora, usuario) VALUES ('2026-03-05', '07:00:00', "
                       "'OUTRO-caixa')"_s.arg(m_db.name())),
             QString());
    auto dm = makeDm();
    QVERIFY(dm);

    // when the afternoon shift is opened with 150,00 by CAIXA1
    const auto stored = AberturaCaixa(*dm).store(opening());

    // then the numbering row
    QCOMPARE(stored.numero, 2);
    // The number returned by store must be the highest numbering id.
    const int numero = m_db.scalar(u"SELECT MAX(id) FROM `%1`.numerocaixaloja"_s.arg(m_db.name())).toInt();
    QCOMPARE(stored.numero, numero);
    QSqlQuery nq = dm->MyLoja().query(u"t"_s, u"SELECT * FROM numerocaixaLoja WHERE id = :id"_s, {{u":id"_s, numero}});
    QVERIFY(nq.next());
    QCOMPARE(nq.value(u"data"_s).toDate(), Today);
    QCOMPARE(nq.value(u"hora"_s).toString(), u"15:30:00"_s);
    // The numbering row records the terminal label, not the operator.
    QCOMPARE(nq.value(u"usuario"_s).toString(), terminalLabel());

    // the session row
    QCOMPARE(fixture::count(m_db, u"abrefechacaixa"_s), 1);
    const QSqlRecord a = row(u"abrefechacaixa"_s);
    QCOMPARE(a.value(u"Controle"_s).toInt(), stored.controle);
    QCOMPARE(a.value(u"turno"_s).toInt(), 2);
    QCOMPARE(a.value(u"NumCaixa"_s).toString(), u"007"_s);
    QCOMPARE(a.value(u"DataAbertura"_s).toDate(), Today);
    QCOMPARE(a.value(u"HoraAbertura"_s).toTime(), QTime(15, 30, 0));
    QCOMPARE(a.value(u"troco"_s).toDouble(), 150.0);
    QCOMPARE(a.value(u"descturno"_s).toString(), u"TARDE"_s);
    QCOMPARE(a.value(u"UsuarioCaixa"_s).toString(), u"CAIXA1"_s);
    QCOMPARE(a.value(u"maquina"_s).toString(), terminalLabel());
    // Branch 1 is seeded as 'Matriz Centro'; the session stores its name upper-cased.
    QCOMPARE(a.value(u"codigofilial"_s).toDouble(), 1.0);
    QCOMPARE(a.value(u"filial"_s).toString(), u"MATRIZ CENTRO"_s);
    QVERIFY(a.value(u"DataFechamento"_s).isNull());
    QVERIFY(a.value(u"HoraFechamento"_s).isNull());

    // and the change-fund row
    QCOMPARE(fixture::count(m_db, u"caixa"_s), 1);
    const QSqlRecord c = row(u"caixa"_s);
    // The change-fund row carries client code 9999, and its CodigoNota holds the numbering id as
    // text.
    QCOMPARE(c.value(u"CodigoCliente"_s).toDouble(), 9999.0);
    QCOMPARE(c.value(u"CodigoNota"_s).toString(), QString::number(numero));
    QCOMPARE(c.value(u"Descricao"_s).toString(), u"TROCO"_s);
    QCOMPARE(c.value(u"NomeFuncionario"_s).toString(), u"CAIXA1"_s);
    // Two columns with nearly the same name are checked, and both must hold the operator.
    QCOMPARE(c.value(u"NomeFunciionario"_s).toString(), u"CAIXA1"_s);
    // 5 is CAIXA1's Codigofuncionario in the seed.
    QCOMPARE(c.value(u"CodigoFuncionario"_s).toDouble(), 5.0);
    QCOMPARE(c.value(u"Data"_s).toDate(), Today);
    QCOMPARE(c.value(u"datamovimento"_s).toDate(), Today);
    // Credito, valor and troco all hold the typed 150,00.
    QCOMPARE(c.value(u"Credito"_s).toDouble(), 150.0);
    QCOMPARE(c.value(u"valor"_s).toDouble(), 150.0);
    QCOMPARE(c.value(u"troco"_s).toDouble(), 150.0);
    QCOMPARE(c.value(u"Debito"_s).toDouble(), 0.0);
    QCOMPARE(c.value(u"Opcao"_s).toString(), u"2"_s);
    QCOMPARE(c.value(u"es"_s).toString(), u"E"_s);
    QCOMPARE(c.value(u"Tp"_s).toString(), u"1"_s);
    QCOMPARE(c.value(u"Tipo"_s).toString(), u"CREDITO"_s);
    QCOMPARE(c.value(u"Hora"_s).toString(), u"15:30:00"_s);
    QCOMPARE(c.value(u"especie"_s).toString(), u"AD.TROCO"_s);
    QCOMPARE(c.value(u"Condicao"_s).toString(), u"TROCO"_s);
    QCOMPARE(c.value(u"codigofilial"_s).toDouble(), 1.0);
    QCOMPARE(c.value(u"filial"_s).toString(), u"MATRIZ CENTRO"_s);
    QCOMPARE(c.value(u"Usuario"_s).toString(), u"CAIXA1"_s);
}

void TestAberturaCaixa::shouldRefuseOperatorWhoIsNotAnActiveEmployee()
{
    auto dm = makeDm();
    QVERIFY(dm);
    AberturaCaixa::Input input = opening();
    // This employee is seeded with Ativo 'N'.
    input.operador = u"RITA DESLIGADA"_s;

    try {
        AberturaCaixa(*dm).store(input);
        QFAIL("stored");
    } catch (const MovementRefused& e) {
        QCOMPARE(e.message(), u"Ops, o Operador \"RITA DESLIGADA\" Não está Cadastrado como Funcionário Ativo  !!!!"_s);
    }
    // The refusal leaves no row in any of the three tables.
    QCOMPARE(fixture::count(m_db, u"numerocaixaloja"_s), 0);
    QCOMPARE(fixture::count(m_db, u"abrefechacaixa"_s), 0);
    QCOMPARE(fixture::count(m_db, u"caixa"_s), 0);
}

void TestAberturaCaixa::shouldRefuseSecondOpeningWhileShiftIsOpen()
{
    auto dm = makeDm();
    QVERIFY(dm);
    AberturaCaixa abertura(*dm);
    abertura.store(opening());

    try {
        // A second opening of the same shift while it is still open throws ShiftStillOpen, and
        // nothing new is written.
        abertura.store(opening());
        QFAIL("stored twice");
    } catch (const ShiftStillOpen& e) {
        QCOMPARE(e.message(), u"O Caixa não foi Fechado  !!!"_s);
    }

    QCOMPARE(fixture::count(m_db, u"abrefechacaixa"_s), 1);
    QCOMPARE(fixture::count(m_db, u"caixa"_s), 1);
    QCOMPARE(fixture::count(m_db, u"numerocaixaloja"_s), 1);
    // another shift opens normally
    abertura.store(opening(Manha));
    QCOMPARE(fixture::count(m_db, u"abrefechacaixa"_s, u"DataFechamento IS NULL"_s), 2);
}

void TestAberturaCaixa::shouldAllowSecondOpeningAfterClosedSession()
{
    // The afternoon already has a session that was opened and closed today.
    QCOMPARE(fixture::addSession(m_db, Today, 2, true), QString());
    auto dm = makeDm();
    QVERIFY(dm);
    AberturaCaixa abertura(*dm);
    // closedToday is reported, yet store still opens a new afternoon session; only the new one is
    // open.
    QVERIFY(abertura.checkShift(Tarde).closedToday);

    abertura.store(opening());

    QCOMPARE(fixture::count(m_db, u"abrefechacaixa"_s, u"turno = 2 AND DataAbertura = '2026-03-05'"_s), 2);
    QCOMPARE(fixture::count(m_db, u"abrefechacaixa"_s, u"DataFechamento IS NULL"_s), 1);
}

void TestAberturaCaixa::shouldRemoveNumberingRowWhenLocalRowsFail()
{
    auto dm = makeDm();
    QVERIFY(dm);
    // With caixa renamed away, writing the change-fund row fails with DbError.
    QCOMPARE(m_db.exec(u"RENAME TABLE `%1`.caixa TO `%1`.caixa_fora"_s.arg(m_db.name())), QString());
    QString error;
    try {
        AberturaCaixa(*dm).store(opening());
    } catch (const DbError& e) {
        error = e.message();
    }
    // The table is renamed back before any check, so a failed comparison cannot leave it missing
    // for later tests.
    QCOMPARE(m_db.exec(u"RENAME TABLE `%1`.caixa_fora TO `%1`.caixa"_s.arg(m_db.name())), QString());

    // The error must name the table. The session row and the numbering row must both be gone, not
    // only the session.
    QVERIFY2(error.contains(u"caixa"_s), qPrintable(error));
    QCOMPARE(fixture::count(m_db, u"abrefechacaixa"_s), 0);
    QCOMPARE(fixture::count(m_db, u"numerocaixaloja"_s), 0);
}

void TestAberturaCaixa::shouldStoreOneSessionWhenTwoWorkstationsSaveAtOnce()
{
    // given two workstations; the first one is about to confirm its opening
    auto first = makeDm();
    QVERIFY(first);
    // The second workstation uses NumCaixa 002 and no [GERAL] lines. It reads the same clock time
    // as the first.
    AdminSettings settings = fixture::settings(m_db, {});
    settings.NumCaixa = u"002"_s;
    const QDateTime now = m_clock.now();
    QString secondResult;
    bool secondWaited = false;
    std::thread second;
    // The second workstation is blocked on the shift's row while the first holds it.
    const QString waiting = u"SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = '%1' AND "
                            "INFO LIKE 'SELECT controle FROM turno WHERE controle = % FOR UPDATE'"_s.arg(m_db.name());
    // The hook fires only once, on the first store's commit.
    bool armed = true;
    // The hook runs just before the first workstation commits, while it still holds the shift's
    // row.
    first->MyConnection1().setBeforeCommitHook([&] {
        if (!armed)
            return;
        armed = false;
        // when the second one saves the same shift at that moment
        second = std::thread([&] {
            FixedClock clock(now);
            RecordingMessageSink messages;
            TDM dm(settings, clock, messages);
            if (!dm.DataModuleCreate()) {
                secondResult = u"no start"_s;
                return;
            }
            try {
                AberturaCaixa(dm).store(opening());
                secondResult = u"stored"_s;
            } catch (const MovementRefused& e) {
                secondResult = e.message();
            } catch (const DbError& e) {
                secondResult = e.message();
            }
        });
        QElapsedTimer t;
        t.start();
        // Polls for up to 20 s until the second workstation is seen waiting. When the hook
        // returns, the first one commits and the lock is released.
        while (!secondWaited && t.elapsed() < 20000) {
            secondWaited = m_db.scalar(waiting).toInt() > 0;
            QThread::msleep(20);
        }
    });

    AberturaCaixa(*first).store(opening());
    // Clears the hook so that later stores through this module do not run it again.
    first->MyConnection1().setBeforeCommitHook({});
    // The join comes after the commit, so secondResult is set before it is compared.
    if (second.joinable())
        second.join();

    // then the second waited for the first and was told the shift is open
    QCOMPARE(secondResult, u"O Caixa não foi Fechado  !!!"_s);
    QCOMPARE(fixture::count(m_db, u"abrefechacaixa"_s), 1);
    // Only the first workstation's row, numbered 007, is stored.
    QCOMPARE(fixture::count(m_db, u"abrefechacaixa"_s, u"NumCaixa = '007'"_s), 1);
    QCOMPARE(fixture::count(m_db, u"caixa"_s), 1);
    QCOMPARE(fixture::count(m_db, u"numerocaixaloja"_s), 1);
    // Shows the second workstation really waited on the lock, rather than simply saving after the
    // first had finished.
    QVERIFY(secondWaited);
}

void TestAberturaCaixa::shouldComposeOpeningNotice()
{
    // Two addresses joined by ';' become two recipients, both under the contact name Donos.
    auto dm = makeDm("EMAIL1=dono@loja.example;socio@loja.example\nCONTATO1=Donos\n");
    QVERIFY(dm);
    AberturaCaixa abertura(*dm);
    AberturaCaixa::Input input = opening();
    // 1250.5 is shown as 1.250,50 in the notice.
    input.troco = 1250.5;

    // notice is built from the result that store returns.
    const MailMessage m = abertura.notice(abertura.store(input));

    using fixture::Row;
    QCOMPARE(m.fromName, u"ABERTURA DO CAIXA"_s);
    QCOMPARE(m.subject, u"Abertura do Caixa do Caixa"_s);
    QCOMPARE(m.priority, MailMessage::Priority::Normal);
    QCOMPARE(m.recipients,
             (QList<MailRecipient>{{u"Donos"_s, u"dono@loja.example"_s}, {u"Donos"_s, u"socio@loja.example"_s}}));
    // The table rows alternate grey and white, starting with grey.
    QCOMPARE(m.body,
             fixture::noticeItems(u"<p><b>Informações de Abertura do Caixa 05/03/2026 na Hora: 15:30:00</b></p>"_s,
                                  {Row{u"#D3D3D3"_s, u"Funcionario : "_s, u"CAIXA1"_s},
                                   Row{u"#FFFFFF"_s, u"Data da Abertura : "_s, u"05/03/2026"_s},
                                   Row{u"#D3D3D3"_s, u"Hora da Abertura : "_s, u"15:30:00"_s},
                                   Row{u"#FFFFFF"_s, u"Valor do Troco     : "_s, u"1.250,50"_s}}));
}

QTEST_GUILESS_MAIN(TestAberturaCaixa)
#include "tst_aberturacaixa.moc"
