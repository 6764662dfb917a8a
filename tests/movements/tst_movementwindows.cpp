/*
 * Exercises the withdrawal, reinforcement and expense windows, built through openWindow and driven
 * only through their widgets, against a real database and a test mail server. Most cases are
 * data-driven over the three kinds, either through addKinds or through their own _data tables. A
 * typical case types a reason and an amount, confirms, and then checks stored row counts, recorded
 * messages and, where mail is on, the message the server received. init clears movements, adds one
 * session on the fixed day and resets the clock and recorded messages, so every count starts from
 * zero. The settings text passed to makeDm switches mail on or off and names the recipients.
 */
#include "movementfixture.h"

#include "base/tdm.h"
#include "movements/ui/tfrmreforco.h"
#include "movements/ui/tfrmsaidadespesa.h"
#include "movements/ui/tfrmsangria.h"

#include "support/fakes.h"
#include "support/testdatamodule.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The fixed day all cases work on: init opens the session on it, the clock starts on it and stored
// rows are looked up by it.
const QDate Today(2026, 3, 5);

// Any kind other than sangria or reforco gives the expense window, so the despesa rows rely on
// this fallback; the base class pointer lets cases call isStored, result, setDrawerCash and the
// done signal on all three.
std::unique_ptr<CashMovementWindow> openWindow(const QString& kind, TDM& dm)
{
    std::unique_ptr<CashMovementWindow> w;
    if (kind == u"sangria"_s)
        w = std::make_unique<TFrmSangria>(dm);
    else if (kind == u"reforco"_s)
        w = std::make_unique<TFrmReforco>(dm);
    else
        w = std::make_unique<TFrmSaidaDespesa>(dm);
    w->show();
    return w;
}

QLineEdit* edit(QWidget& w, const QString& name)
{
    return w.findChild<QLineEdit*>(name);
}

QPushButton* button(QWidget& w, const QString& name)
{
    return w.findChild<QPushButton*>(name);
}

// Types the reason and the amount as the user does and presses "Con&firmar".
void confirm(QWidget& w, const QString& reason, const QString& amount)
{
    // keyClicks sends real key events, so the windows' own input handling, capitals in the reason
    // and parsing of the amount, applies as it does for a user.
    QTest::keyClicks(edit(w, u"Edit1"_s), reason);
    QTest::keyClicks(edit(w, u"CurrencyEdit1"_s), amount);
    QTest::mouseClick(button(w, u"BitBtn1"_s), Qt::LeftButton);
}

// Shared data table for cases that vary only the window kind; the row names become the data tags
// in test output.
void addKinds()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("withdrawal") << u"sangria"_s;
    QTest::newRow("reinforcement") << u"reforco"_s;
    QTest::newRow("expense") << u"despesa"_s;
}

} // namespace

// Each _data slot fills the table its case runs against, one run per row.
class TestMovementWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void shouldStoreAndMailEachMovement_data();
    void shouldStoreAndMailEachMovement();
    void shouldNotMailWithoutFirstRecipient_data() { addKinds(); }
    void shouldNotMailWithoutFirstRecipient();
    void shouldStoreOnceWhenMailServerIsDown_data() { addKinds(); }
    void shouldStoreOnceWhenMailServerIsDown();
    void shouldRefuseZeroAmountAndStayOpen_data();
    void shouldRefuseZeroAmountAndStayOpen();
    void shouldRefuseUserWhoIsNotAnActiveEmployee_data() { addKinds(); }
    void shouldRefuseUserWhoIsNotAnActiveEmployee();
    void shouldNameUserAndStoreInCaption_data();
    void shouldNameUserAndStoreInCaption();
    void shouldRefuseToWorkWithoutUser();
    void shouldSayWhatWasStored_data();
    void shouldSayWhatWasStored();
    void shouldAskBeforeEscapeLosesTypedInput_data();
    void shouldAskBeforeEscapeLosesTypedInput();
    void shouldGoOnWithEnterFromReasonToAmountToConfirm();
    void shouldAskBeforeTakingOutMoreThanTheDrawerHolds_data();
    void shouldAskBeforeTakingOutMoreThanTheDrawerHolds();

private:
    // Starts a data module on the seeded database with geral as its general settings text, written
    // as KEY=VALUE lines.
    std::unique_ptr<TDM> makeDm(const QByteArray& geral);

    TestDatabase m_db{u"movementwindows"_s};
    // Starts early afternoon on the fixed day; init sets it back there before every case because
    // some cases move it.
    FixedClock m_clock{QDateTime(Today, QTime(14, 10, 0))};
    RecordingMessageSink m_messages;
};

std::unique_ptr<TDM> TestMovementWindows::makeDm(const QByteArray& geral)
{
    return startDataModule(fixture::settings(m_db, geral), m_clock, m_messages);
}

void TestMovementWindows::initTestCase()
{
    REQUIRE_TEST_DB();
    REQUIRE_TEST_SMTP();
    QCOMPARE(fixture::seed(m_db), QString());
}

void TestMovementWindows::init()
{
    QCOMPARE(fixture::clearMovements(m_db), QString());
    // Each case starts with no movements and one fresh session on the fixed day.
    QCOMPARE(fixture::addSession(m_db, Today, 2, false), QString());
    m_clock.set(QDateTime(Today, QTime(14, 10, 0)));
    m_messages.messages.clear();
}

void TestMovementWindows::shouldStoreAndMailEachMovement_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QStringList>("body");

    using fixture::Row;
    // Row backgrounds expected in the notice table, light gray and white; the pattern is part of
    // the exact HTML and differs on the reason row, gray for withdrawal and white for the other
    // two.
    const QString g = u"#D3D3D3"_s, w = u"#FFFFFF"_s;
    // late at night: dated 23:46:00 of the opening day
    QTest::newRow("withdrawal") << u"sangria"_s << u"SANDRIA DO CAIXA"_s
                                << fixture::noticeItems(
                                       u"<p><b>Informações de Sangria no Caixa 05/03/2026 na Hora: 23:46:00</b></p>"_s,
                                       {Row{g, u"Funcionario : "_s, u"GERENTE"_s},
                                        Row{w, u"Data da Sangria : "_s, u"05/03/2026"_s},
                                        Row{g, u"Hora da Sangria : "_s, u"23:46:00"_s},
                                        Row{g, u"Motivo da Sangria : "_s, u"DEPOSITO NO COFRE"_s},
                                        Row{w, u"Valor da Sangria : "_s, u"1.234,50"_s}});
    // Each row pairs a kind with its exact subject and notice lines; the reason typed in lower
    // case shows in capitals, and the typed 1234,5 shows as 1.234,50 with a thousands dot and
    // decimal comma.
    QTest::newRow("reinforcement")
        << u"reforco"_s << u"REFORÇO DO CAIXA"_s
        << fixture::noticeItems(u"<p><b>Informações de Reforço no Caixa 05/03/2026 na Hora: 23:46:00</b></p>"_s,
                                {Row{g, u"Funcionario : "_s, u"GERENTE"_s},
                                 Row{w, u"Data do Reforço : "_s, u"05/03/2026"_s},
                                 Row{g, u"Hora do Reforço : "_s, u"23:46:00"_s},
                                 Row{w, u"Motivo do Reforço : "_s, u"DEPOSITO NO COFRE"_s},
                                 Row{w, u"Valor do Reforço : "_s, u"1.234,50"_s}});
    QTest::newRow("expense") << u"despesa"_s << u"DESPESA DO CAIXA"_s
                             << fixture::noticeItems(
                                    u"<p><b>Informações de Despesa no Caixa 05/03/2026 na Hora: 23:46:00</b></p>"_s,
                                    {Row{g, u"Funcionario : "_s, u"GERENTE"_s},
                                     Row{w, u"Data da Despesa : "_s, u"05/03/2026"_s},
                                     Row{g, u"Hora da Despesa : "_s, u"23:46:00"_s},
                                     Row{w, u"Motivo da Despesa : "_s, u"DEPOSITO NO COFRE"_s},
                                     Row{w, u"Valor da Despesa : "_s, u"1.234,50"_s}});
}

void TestMovementWindows::shouldStoreAndMailEachMovement()
{
    QFETCH(QString, kind);
    QFETCH(QString, subject);
    QFETCH(QStringList, body);
    // given mail to the store's owner, past midnight with the session of yesterday open
    const QString owner = fixture::uniqueAddress(kind);
    // Half past midnight the next day with the previous day's session still open: the movement is
    // dated to the session's day at the late-night time the notice shows.
    m_clock.set(QDateTime(Today.addDays(1), QTime(0, 30, 0)));
    // Mail is on, and the first recipient is an address unique to this kind, so mailTo finds only
    // this case's message; the contact name must appear in the To header.
    auto dm = makeDm("ENVIAEMAIL=S\nEMAIL1=" + owner.toUtf8() + "\nCONTATO1=Dono\n");
    QVERIFY(dm);
    auto w = openWindow(kind, *dm);

    // when the reason and the amount are typed and confirmed
    confirm(*w, u"deposito no cofre"_s, u"1234,5"_s);

    // then the movement is stored once and the window is gone
    QVERIFY(w->isStored());
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Accepted));
    // One caixa row on the session's day with the capitalised reason, one sangriareforco row, and
    // a contacorrente row for every kind except reinforcement.
    QCOMPARE(fixture::count(m_db, u"caixa"_s, u"Descricao = 'DEPOSITO NO COFRE' AND Data = '2026-03-05'"_s), 1);
    QCOMPARE(fixture::count(m_db, u"sangriareforco"_s), 1);
    QCOMPARE(fixture::count(m_db, u"contacorrente"_s), kind == u"reforco"_s ? 0 : 1);
    // and the notice reached the mail server as composed
    const QJsonObject mail = fixture::mailTo(owner);
    // mailTo gives the server's JSON for the message to that address, and an empty object when
    // none arrived.
    QVERIFY2(!mail.isEmpty(), "no mail");
    QCOMPARE(mail.value(u"subject"_s).toString(), subject);
    // The sender's display name is the subject itself, followed by the sending address.
    QCOMPARE(mail.value(u"from"_s).toString(), subject + u" <caixa@loja.example>"_s);
    QCOMPARE(mail.value(u"mail_from"_s).toString(), u"caixa@loja.example"_s);
    QCOMPARE(mail.value(u"x_priority"_s).toString(), u"1"_s);
    QVERIFY(mail.value(u"to"_s).toString().contains(u"Dono"_s));
    // The expected notice lines are joined with CRLF to form the HTML body.
    QCOMPARE(mail.value(u"html"_s).toString(), body.join(u"\r\n"_s));
    // Exactly one message is shown: the success warning, and no other prompt.
    QCOMPARE(m_messages.messages.size(), 1);
    QCOMPARE(m_messages.messages.first().kind, MessageSink::Kind::Warning);
    QCOMPARE(m_messages.messages.first().title, u"Atenção"_s);
    QCOMPARE(m_messages.messages.first().text, u"A Messagem Foi Enviada com Sucesso"_s);
}

void TestMovementWindows::shouldNotMailWithoutFirstRecipient()
{
    QFETCH(QString, kind);
    const QString second = fixture::uniqueAddress(u"semprimeiro"_s);
    // Mail is on but EMAIL1 is empty, so a second address alone gets nothing, and no message is
    // shown.
    auto dm = makeDm("ENVIAEMAIL=S\nEMAIL1=\nEMAIL2=" + second.toUtf8() + "\n");
    QVERIFY(dm);
    auto w = openWindow(kind, *dm);

    confirm(*w, u"COFRE"_s, u"10"_s);

    QVERIFY(!w->isVisible());
    QCOMPARE(fixture::count(m_db, u"sangriareforco"_s), 1);
    QCOMPARE(m_messages.texts(), QStringList());
    // Waits within the given limit and expects no mail for the second address.
    QVERIFY(fixture::mailTo(second, 1500).isEmpty());
}

void TestMovementWindows::shouldStoreOnceWhenMailServerIsDown()
{
    QFETCH(QString, kind);
    // Built by hand rather than through makeDm so the SMTP port points at a closed port before the
    // data module starts; the logged user is then set by hand.
    AdminSettings s = fixture::settings(m_db, "ENVIAEMAIL=S\nEMAIL1=dono@loja.example\n");
    s.PORTA = QString::number(testsmtp::closedPort());
    TDM dm(s, m_clock, m_messages);
    QVERIFY(dm.DataModuleCreate());
    dm.setLoggedUser(u"GERENTE"_s);
    auto w = openWindow(kind, dm);

    confirm(*w, u"COFRE"_s, u"50"_s);

    // the rows are stored, the failure is told, and the window is done
    QCOMPARE(fixture::count(m_db, u"caixa"_s), 1);
    QCOMPARE(m_messages.messages.size(), 1);
    QVERIFY2(m_messages.messages.first().text.startsWith(u"Não foi possível conectar ao servidor de e-mail"_s),
             qPrintable(m_messages.messages.first().text));
    QVERIFY(!w->isVisible());
    // Confirm is disabled after storing even though mail failed, and the window is hidden.
    QVERIFY(!button(*w, u"BitBtn1"_s)->isEnabled());
    // a second confirmation, however it comes, stores nothing more
    QTest::mouseClick(button(*w, u"BitBtn1"_s), Qt::LeftButton);
    // Calling the slot by name bypasses the disabled button; the counts stay at one and no new
    // message appears, so the slot itself refuses a second store.
    QVERIFY(QMetaObject::invokeMethod(w.get(), "BitBtn1Click"));
    QCOMPARE(fixture::count(m_db, u"caixa"_s), 1);
    QCOMPARE(fixture::count(m_db, u"sangriareforco"_s), 1);
    QCOMPARE(fixture::count(m_db, u"contacorrente"_s), kind == u"reforco"_s ? 0 : 1);
    QCOMPARE(m_messages.messages.size(), 1);
}

void TestMovementWindows::shouldRefuseZeroAmountAndStayOpen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    // Expected texts are compared exactly, including the double space before the exclamation
    // marks.
    QTest::newRow("withdrawal") << u"sangria"_s << u"Valor da Sangria deve ser maior que zero  !!!"_s;
    QTest::newRow("reinforcement") << u"reforco"_s << u"Valor do Reforço deve ser maior que zero  !!!"_s;
    QTest::newRow("expense") << u"despesa"_s << u"Valor da Despesa deve ser maior que zero  !!!"_s;
}

void TestMovementWindows::shouldRefuseZeroAmountAndStayOpen()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    auto dm = makeDm("ENVIAEMAIL=N\n");
    QVERIFY(dm);
    auto w = openWindow(kind, *dm);

    // A zero amount shows the kind's message under the default title, keeps the window open and
    // stores nothing.
    confirm(*w, u"COFRE"_s, u"0,00"_s);

    QCOMPARE(m_messages.texts(), QStringList{message});
    QCOMPARE(m_messages.messages.first().title, MessageSink::defaultTitle());
    QVERIFY(w->isVisible());
    QVERIFY(!w->isStored());
    QCOMPARE(fixture::count(m_db, u"caixa"_s), 0);

    // corrected, it goes through
    edit(*w, u"CurrencyEdit1"_s)->clear();
    // One cent, the smallest positive amount, goes through on the same window and is stored as
    // 0.01.
    QTest::keyClicks(edit(*w, u"CurrencyEdit1"_s), u"0,01"_s);
    QTest::mouseClick(button(*w, u"BitBtn1"_s), Qt::LeftButton);
    QVERIFY(w->isStored());
    QCOMPARE(fixture::count(m_db, u"caixa"_s, u"valor = 0.01"_s), 1);
}

void TestMovementWindows::shouldRefuseUserWhoIsNotAnActiveEmployee()
{
    QFETCH(QString, kind);
    auto dm = makeDm("ENVIAEMAIL=N\n");
    QVERIFY(dm);
    // A logged user who is not an active employee.
    dm->setLoggedUser(u"RITA DESLIGADA"_s);
    auto w = openWindow(kind, *dm);

    // Confirm is pressed twice, once inside confirm and once here, and each press gives the same
    // error, so the window refuses again rather than staying blocked; no table gets a row.
    confirm(*w, u"COFRE"_s, u"10"_s);
    QTest::mouseClick(button(*w, u"BitBtn1"_s), Qt::LeftButton);

    QCOMPARE(m_messages.messages.size(), 2);
    for (const auto& m : std::as_const(m_messages.messages)) {
        QCOMPARE(m.kind, MessageSink::Kind::Error);
        QCOMPARE(m.title, u"Quilate Sistemas, Atenção !!!"_s);
        QCOMPARE(m.text, u"Ops, Este Usuario Não está Cadastrado  !!!!"_s);
    }
    QVERIFY(w->isVisible());
    QCOMPARE(fixture::count(m_db, u"caixa"_s), 0);
    QCOMPARE(fixture::count(m_db, u"sangriareforco"_s), 0);
    QCOMPARE(fixture::count(m_db, u"contacorrente"_s), 0);
}

void TestMovementWindows::shouldNameUserAndStoreInCaption_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    // Withdrawal and expense put the user and store in the title, while the reinforcement window
    // keeps a fixed program title.
    const QString named = u"Atualizado 27-09-2018 / 09:00 - Nome do Usuário : GERENTE - LOJA BOA VISTA"_s;
    QTest::newRow("withdrawal") << u"sangria"_s << named;
    QTest::newRow("reinforcement") << u"reforco"_s << u"Quilate Sistemas"_s;
    QTest::newRow("expense") << u"despesa"_s << named;
}

void TestMovementWindows::shouldNameUserAndStoreInCaption()
{
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    auto dm = makeDm("ENVIAEMAIL=N\n");
    QVERIFY(dm);
    auto w = openWindow(kind, *dm);
    QCOMPARE(w->windowTitle(), caption);
    // the reason is typed in capitals
    QTest::keyClicks(edit(*w, u"Edit1"_s), u"agua e luz"_s);
    QCOMPARE(edit(*w, u"Edit1"_s)->text(), u"AGUA E LUZ"_s);
}

void TestMovementWindows::shouldRefuseToWorkWithoutUser()
{
    auto dm = makeDm("ENVIAEMAIL=N\n");
    QVERIFY(dm);
    // With an empty logged user the window refuses to start: one startup error, Confirm disabled,
    // and the window closes by itself, which QTRY_VERIFY waits for.
    dm->setLoggedUser(QString());
    auto w = openWindow(u"sangria"_s, *dm);

    QCOMPARE(m_messages.messages.size(), 1);
    QCOMPARE(m_messages.messages.first().title, u"Erro de Inicialização"_s);
    QCOMPARE(m_messages.messages.first().text,
             u"Este sistema só pode ser executado através dos aplicativos da QUILATE SISTEMAS."_s);
    QVERIFY(!button(*w, u"BitBtn1"_s)->isEnabled());
    QTRY_VERIFY(!w->isVisible());
    QCOMPARE(fixture::count(m_db, u"caixa"_s), 0);
}

void TestMovementWindows::shouldSayWhatWasStored_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("status");
    // The status gives the real store time, hours and minutes only, and the typed 1250 as
    // 1.250,00; the participle agrees with each kind's gender.
    QTest::newRow("withdrawal") << u"sangria"_s << u"Sangria de R$ 1.250,00 gravada às 23:50"_s;
    QTest::newRow("reinforcement") << u"reforco"_s << u"Reforço de R$ 1.250,00 gravado às 23:50"_s;
    QTest::newRow("expense") << u"despesa"_s << u"Despesa de R$ 1.250,00 gravada às 23:50"_s;
}

void TestMovementWindows::shouldSayWhatWasStored()
{
    QFETCH(QString, kind);
    QFETCH(QString, status);
    // late at night the entry is dated 23:46:00; the status tells when it was really stored
    m_clock.set(QDateTime(Today, QTime(23, 50, 10)));
    auto dm = makeDm("ENVIAEMAIL=N\n");
    QVERIFY(dm);
    const QString user = dm->LoggedUser();
    QStringList said;
    {
        // The user is switched only after this window opens, so the refusal happens at confirm;
        // done must not fire, and the scope destroys this window before the real one opens.
        auto refused = openWindow(kind, *dm);
        connect(refused.get(), &CashMovementWindow::done, [&](const QString& s) { said << s; });
        dm->setLoggedUser(u"RITA DESLIGADA"_s);
        confirm(*refused, u"COFRE"_s, u"1250"_s);
        QCOMPARE(said, QStringList());
    }
    // The data module's original user comes back for the second window.
    dm->setLoggedUser(user);
    auto w = openWindow(kind, *dm);
    connect(w.get(), &CashMovementWindow::done, [&](const QString& s) { said << s; });

    confirm(*w, u"COFRE"_s, u"1250"_s);

    // done fires once, with the status of the stored movement.
    QCOMPARE(said, QStringList{status});
}

void TestMovementWindows::shouldAskBeforeEscapeLosesTypedInput_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("closed");
    // Escape asks only when something was typed; a false answer keeps the window, true closes it,
    // and nothing is ever stored.
    QTest::newRow("nothing typed") << QString() << QString() << QList<bool>{} << 0 << true;
    QTest::newRow("reason typed, kept") << u"COFRE"_s << QString() << QList<bool>{false} << 1 << false;
    QTest::newRow("amount typed, given up") << QString() << u"10"_s << QList<bool>{true} << 1 << true;
}

void TestMovementWindows::shouldAskBeforeEscapeLosesTypedInput()
{
    QFETCH(QString, reason);
    QFETCH(QString, amount);
    QFETCH(QList<bool>, answers);
    QFETCH(int, questions);
    QFETCH(bool, closed);
    auto dm = makeDm("ENVIAEMAIL=N\n");
    QVERIFY(dm);
    auto w = openWindow(u"sangria"_s, *dm);
    QTest::keyClicks(edit(*w, u"Edit1"_s), reason);
    QTest::keyClicks(edit(*w, u"CurrencyEdit1"_s), amount);
    // answers supplies the replies the window's questions receive; questions records each question
    // text.
    m_messages.answers = answers;
    m_messages.questions.clear();

    // Escape is sent to the amount field, where focus sits, rather than to the window.
    QTest::keyClick(edit(*w, u"CurrencyEdit1"_s), Qt::Key_Escape);

    QCOMPARE(m_messages.questions.size(), questions);
    QCOMPARE(!w->isVisible(), closed);
    QCOMPARE(fixture::count(m_db, u"sangriareforco"_s), 0);
}

void TestMovementWindows::shouldGoOnWithEnterFromReasonToAmountToConfirm()
{
    auto dm = makeDm("ENVIAEMAIL=N\n");
    QVERIFY(dm);
    auto w = openWindow(u"sangria"_s, *dm);
    edit(*w, u"Edit1"_s)->setFocus();
    QTest::keyClicks(edit(*w, u"Edit1"_s), u"COFRE"_s);
    // Return in the reason field moves focus to the amount and stores nothing.
    QTest::keyClick(edit(*w, u"Edit1"_s), Qt::Key_Return);
    QCOMPARE(w->focusWidget(), edit(*w, u"CurrencyEdit1"_s));
    QVERIFY(!w->isStored());

    // A dot is accepted as the decimal separator too, so the typed 35.90 is stored as 35.90.
    QTest::keyClicks(edit(*w, u"CurrencyEdit1"_s), u"35.90"_s);
    // Keypad Enter in the amount field confirms, as the Confirm button does.
    QTest::keyClick(edit(*w, u"CurrencyEdit1"_s), Qt::Key_Enter, Qt::KeypadModifier);

    QVERIFY(w->isStored());
    QCOMPARE(fixture::count(m_db, u"caixa"_s, u"valor = 35.90"_s), 1);
}

void TestMovementWindows::shouldAskBeforeTakingOutMoreThanTheDrawerHolds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("stored");
    // With 100,00 in the drawer, taking out exactly 100,00 asks nothing, while 135,90 or even
    // 100,01 asks once and stores only if confirmed; a reinforcement brings money in, so it
    // neither asks nor looks up the drawer.
    QTest::newRow("withdrawal within the drawer") << u"sangria"_s << u"100,00"_s << QList<bool>{} << 0 << true;
    QTest::newRow("withdrawal above it, given up") << u"sangria"_s << u"135,90"_s << QList<bool>{false} << 1 << false;
    QTest::newRow("withdrawal above it, confirmed") << u"sangria"_s << u"135,90"_s << QList<bool>{true} << 1 << true;
    QTest::newRow("expense above it, given up") << u"despesa"_s << u"100,01"_s << QList<bool>{false} << 1 << false;
    QTest::newRow("reinforcement: money in") << u"reforco"_s << u"500,00"_s << QList<bool>{} << 0 << true;
}

void TestMovementWindows::shouldAskBeforeTakingOutMoreThanTheDrawerHolds()
{
    QFETCH(QString, kind);
    QFETCH(QString, amount);
    QFETCH(QList<bool>, answers);
    QFETCH(int, questions);
    QFETCH(bool, stored);
    auto dm = makeDm("ENVIAEMAIL=N\n");
    QVERIFY(dm);
    auto w = openWindow(kind, *dm);
    int asked = 0;
    // Replaces the drawer lookup with a fixed 100,00 and counts its calls; the int argument is
    // ignored.
    w->setDrawerCash([&](int) {
        ++asked;
        return std::optional<double>(100.0); // the drawer holds 100,00
    });
    m_messages.answers = answers;
    m_messages.questions.clear();
    // Counting before confirm keeps the stored-row check relative to whatever init left.
    const int before = fixture::count(m_db, u"caixa"_s);

    confirm(*w, u"COFRE"_s, amount);

    QCOMPARE(m_messages.questions.size(), questions);
    // The question must quote the drawer amount in currency form.
    if (questions)
        QVERIFY2(m_messages.questions.constFirst().contains(u"R$ 100,00"_s),
                 qPrintable(m_messages.questions.constFirst()));
    QCOMPARE(w->isStored(), stored);
    QCOMPARE(fixture::count(m_db, u"caixa"_s), before + (stored ? 1 : 0));
    // Withdrawal and expense look up the drawer once per confirm; reinforcement never does.
    QCOMPARE(asked, kind == u"reforco"_s ? 0 : 1);
}

// Generates main with a QApplication, which the widget cases need.
QTEST_MAIN(TestMovementWindows)
#include "tst_movementwindows.moc"
