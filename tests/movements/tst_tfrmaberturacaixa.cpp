/*
 * Drives the cash-opening dialog through widgets found by object name, against a seeded test
 * database, a fixed clock and a recording message sink, and checks what the dialog shows, stores
 * and mails. Each test builds a data module from a settings text holding the ENVIAEMAIL flag and
 * any recipients, then opens a window. It either calls prepare or walks the steps by hand: pick
 * the shift in LookupEdit1, press Shape1, type the change fund and confirm it with Shape14 or
 * Enter, pick the operator in LookupEdit2, then press Panel4 to store or Panel3 to clear. init
 * empties the movement tables, resets the clock and drops recorded messages, so no test sees
 * another's rows or warnings. Results are read back as row counts in the database and as the
 * texts, titles and questions the sink collected.
 */
#include "movementfixture.h"

#include "base/tdm.h"
#include "movements/aberturacaixa.h"
#include "movements/ui/tfrmaberturacaixa.h"

#include "support/fakes.h"
#include "support/testdatamodule.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The day every test runs on; the clock is set to it at 15:30 unless a test moves it, so the
// expected dates, the shift in force and the stored DataAbertura all follow from it.
const QDate Today(2026, 3, 5);

// findChild returns null when no child of that type has the name, so a renamed widget makes the
// caller's next call crash instead of failing an assertion.
QPushButton* button(QWidget& w, const QString& name)
{
    return w.findChild<QPushButton*>(name);
}

QLineEdit* edit(QWidget& w, const QString& name)
{
    return w.findChild<QLineEdit*>(name);
}

QComboBox* lookup(QWidget& w, const QString& name)
{
    return w.findChild<QComboBox*>(name);
}

void press(QWidget& w, const QString& name)
{
    QTest::mouseClick(button(w, name), Qt::LeftButton);
}

// Presses the keypad panels for the characters of `keys`.
void typeOnKeypad(QWidget& w, const QString& keys)
{
    // Object names of the on-screen keypad buttons, by character; only digits and the comma have a
    // button, so callers pass only those characters.
    static const QHash<QChar, QString> panel{{u'7', u"Shape2"_s},  {u'8', u"Shape3"_s}, {u'9', u"Shape4"_s},
                                             {u'4', u"Shape5"_s},  {u'5', u"Shape6"_s}, {u'6', u"Shape7"_s},
                                             {u'1', u"Shape8"_s},  {u'2', u"Shape9"_s}, {u'3', u"Shape10"_s},
                                             {u'0', u"Shape12"_s}, {u',', u"Shape13"_s}};
    // Characters are pressed one by one in order, so "12,5" reaches the display as 1, 2, comma, 5,
    // exactly as a user would tap it.
    for (QChar c : keys)
        press(w, panel.value(c));
}

// Types on the keyboard into the keypad's display.
void typeOnKeyboard(QWidget& w, const QString& keys)
{
    // Focus goes to the display first so the key events land where a user's typing would, and the
    // dialog's own key filtering on that field runs.
    QLineEdit* display = edit(w, u"edtLocalizar"_s);
    display->setFocus();
    QTest::keyClicks(display, keys);
}

// Reads every entry of the combo box in order, so a test can see whether the list was narrowed
// after a step.
QStringList items(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// findText gives -1 for an unknown text, which clears the selection; QVERIFY then fails, but it
// returns only from this helper, so the calling test carries on.
void pick(QWidget& w, const QString& name, const QString& text)
{
    QComboBox* box = lookup(w, name);
    box->setCurrentIndex(box->findText(text));
    QVERIFY(box->currentIndex() >= 0);
}

} // namespace

// Each slot is one Qt Test case; the _data slots feed table rows to the slot of the same name,
// which runs once per row.
class TestTFrmAberturaCaixa : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void shouldTypeChangeFundOnKeypad();
    void shouldKeepChangeFundWhenKeypadHoldsNoAmount();
    void shouldTakeChangeFundFromKeyboard_data();
    void shouldTakeChangeFundFromKeyboard();
    void shouldSaveChangeFundTypedOnKeyboard();
    void shouldCloseOnEscapeOnlyWithNothingTyped_data();
    void shouldCloseOnEscapeOnlyWithNothingTyped();
    void shouldTellTheMainWindowWhatWasStored();
    void shouldFindShiftInForce_data();
    void shouldFindShiftInForce();
    void shouldRefuseSaveBeforeShiftStarts();
    void shouldRefuseZeroChangeFund();
    void shouldSaveOpeningAndMailNotice();
    void shouldWarnClosedSessionAndStillSave();
    void shouldCloseWhileShiftIsOpen();
    void shouldOfferNoSaveWhileSessionOfAnotherDayIsOpen();
    void shouldStoreOnceWhenMailServerIsDown();
    void shouldNotMailWithoutFirstRecipient();
    void shouldAskForShiftAgainAfterZerarCupon();
    void shouldTellWhenSessionWasOpenedMeanwhile();
    void shouldStayOpenOnEnterOrSpaceAndTabThroughTheSteps();

private:
    // Builds the data module from the test database's settings plus the given general-settings
    // text; tests check the result with QVERIFY(dm) before use.
    std::unique_ptr<TDM> makeDm(const QByteArray& geral);
    // The window is shown so that isVisible checks and mouse clicks behave as on screen.
    std::unique_ptr<TFrmAberturaCaixa> openWindow(TDM& dm);
    // "Abrir o Caixa" for the afternoon shift, 150,00 typed, CAIXA1 picked.
    void prepare(TFrmAberturaCaixa& w);

    // Shared by every test; init resets the clock and the sink, and the database is seeded once
    // and has its movements cleared before each test.
    TestDatabase m_db{u"tfrmaberturacaixa"_s};
    FixedClock m_clock{QDateTime(Today, QTime(15, 30, 0))};
    RecordingMessageSink m_messages;
};

std::unique_ptr<TDM> TestTFrmAberturaCaixa::makeDm(const QByteArray& geral)
{
    return startDataModule(fixture::settings(m_db, geral), m_clock, m_messages);
}

std::unique_ptr<TFrmAberturaCaixa> TestTFrmAberturaCaixa::openWindow(TDM& dm)
{
    auto w = std::make_unique<TFrmAberturaCaixa>(dm);
    w->show();
    return w;
}

void TestTFrmAberturaCaixa::prepare(TFrmAberturaCaixa& w)
{
    // The shift is picked before Shape1 so that Shape1 keeps it, and the fund is confirmed with
    // Shape14 before the operator is chosen.
    pick(w, u"LookupEdit1"_s, u"TARDE"_s);
    press(w, u"Shape1"_s);
    typeOnKeypad(w, u"150"_s);
    press(w, u"Shape14"_s);
    pick(w, u"LookupEdit2"_s, u"CAIXA1"_s);
}

void TestTFrmAberturaCaixa::initTestCase()
{
    // The whole case is skipped when the test database or SMTP server is not reachable; seed
    // returns an empty string on success and error text otherwise.
    REQUIRE_TEST_DB();
    REQUIRE_TEST_SMTP();
    QCOMPARE(fixture::seed(m_db), QString());
}

void TestTFrmAberturaCaixa::init()
{
    // Same convention as seed: any returned text is the error, and QCOMPARE shows it.
    QCOMPARE(fixture::clearMovements(m_db), QString());
    m_clock.set(QDateTime(Today, QTime(15, 30, 0)));
    m_messages.messages.clear();
}

void TestTFrmAberturaCaixa::shouldTypeChangeFundOnKeypad()
{
    auto dm = makeDm("ENVIAEMAIL=N\n");
    QVERIFY(dm);
    auto w = openWindow(*dm);
    // Before Shape1 both the save and clear buttons are hidden, and the fund field is blank.
    QVERIFY(!button(*w, u"Panel4"_s)->isVisible());
    QVERIFY(!button(*w, u"Panel3"_s)->isVisible());
    QCOMPARE(edit(*w, u"CurrencyEdit2"_s)->text(), QString());

    // Trace: "12,5" shows as typed in the display; Shape14 moves it to CurrencyEdit2 as "12,50",
    // sets troco to 12.5 and empties the display.
    typeOnKeypad(*w, u"12,5"_s);
    QCOMPARE(edit(*w, u"edtLocalizar"_s)->text(), u"12,5"_s);
    press(*w, u"Shape14"_s);
    QCOMPARE(edit(*w, u"CurrencyEdit2"_s)->text(), u"12,50"_s);
    QCOMPARE(w->troco(), 12.5);
    QCOMPARE(edit(*w, u"edtLocalizar"_s)->text(), QString());

    // "Limpa", the panel and the label, empty the display only
    typeOnKeypad(*w, u"98"_s);
    press(*w, u"Shape11"_s);
    QCOMPARE(edit(*w, u"edtLocalizar"_s)->text(), QString());
    typeOnKeypad(*w, u"7"_s);
    press(*w, u"Label17"_s);
    QCOMPARE(edit(*w, u"edtLocalizar"_s)->text(), QString());
    QCOMPARE(edit(*w, u"CurrencyEdit2"_s)->text(), u"12,50"_s);
    // None of these steps raises a message.
    QCOMPARE(m_messages.texts(), QStringList());
}

void TestTFrmAberturaCaixa::shouldKeepChangeFundWhenKeypadHoldsNoAmount()
{
    auto dm = makeDm("ENVIAEMAIL=N\n");
    QVERIFY(dm);
    auto w = openWindow(*dm);
    typeOnKeypad(*w, u"40"_s);
    press(*w, u"Shape14"_s);

    // "1,2,3" holds two commas, so it is no amount: one warning quotes the text, the display keeps
    // it for correction, and the earlier fund of 40,00 stays.
    typeOnKeypad(*w, u"1,2,3"_s);
    press(*w, u"Shape14"_s);

    QCOMPARE(m_messages.texts(), QStringList{u"Valor do Troco inválido: \"1,2,3\"  !!!"_s});
    QCOMPARE(edit(*w, u"edtLocalizar"_s)->text(), u"1,2,3"_s);
    QCOMPARE(edit(*w, u"CurrencyEdit2"_s)->text(), u"40,00"_s);
}

// display is the expected display text afterwards; troco is the expected CurrencyEdit2 text, empty
// where nothing was confirmed.
void TestTFrmAberturaCaixa::shouldTakeChangeFundFromKeyboard_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("keys"); // pressed after the typing
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("troco");
    QTest::newRow("digits and comma") << u"150,50"_s << QList<int>{} << u"150,50"_s << QString();
    QTest::newRow("Enter confirms") << u"150,50"_s << QList<int>{Qt::Key_Return} << QString() << u"150,50"_s;
    QTest::newRow("keypad Enter") << u"12,5"_s << QList<int>{Qt::Key_Enter} << QString() << u"12,50"_s;
    // Trace: "1509", Backspace drops the 9, then comma and 5 give "150,5", still unconfirmed.
    QTest::newRow("Backspace edits") << u"1509"_s << QList<int>{Qt::Key_Backspace, Qt::Key_Comma, Qt::Key_5}
                                     << u"150,5"_s << QString();
    // The main keyboard's dot is taken as the decimal comma, so "150.00" confirms as "150,00".
    QTest::newRow("main keyboard's dot") << u"150.00"_s << QList<int>{Qt::Key_Return} << QString() << u"150,00"_s;
    // Letters and spaces are dropped as typed, leaving "150".
    QTest::newRow("letters ignored") << u"1a5b0 x"_s << QList<int>{} << u"150"_s << QString();
    // Delete empties the display and confirms nothing.
    QTest::newRow("Delete empties") << u"77"_s << QList<int>{Qt::Key_Delete} << QString() << QString();
}

void TestTFrmAberturaCaixa::shouldTakeChangeFundFromKeyboard()
{
    QFETCH(QString, typed);
    QFETCH(QList<int>, keys);
    QFETCH(QString, display);
    QFETCH(QString, troco);
    auto dm = makeDm("ENVIAEMAIL=N\n");
    QVERIFY(dm);
    auto w = openWindow(*dm);

    typeOnKeyboard(*w, typed);
    for (int key : keys)
        QTest::keyClick(edit(*w, u"edtLocalizar"_s), Qt::Key(key));

    QCOMPARE(edit(*w, u"edtLocalizar"_s)->text(), display);
    QCOMPARE(edit(*w, u"CurrencyEdit2"_s)->text(), troco);
    // Neither Enter nor any other key here closes the dialog, and none raises a message.
    QVERIFY(w->isVisible());
    QCOMPARE(m_messages.texts(), QStringList());
}

void TestTFrmAberturaCaixa::shouldSaveChangeFundTypedOnKeyboard()
{
    auto dm = makeDm("ENVIAEMAIL=N\n");
    QVERIFY(dm);
    auto w = openWindow(*dm);
    pick(*w, u"LookupEdit1"_s, u"TARDE"_s);
    press(*w, u"Shape1"_s);
    // the keypad and the keyboard type into the same display
    typeOnKeypad(*w, u"1"_s);
    // Trace: "1" from the keypad, "50,5" from the keyboard and "0" from the keypad build "150,50"
    // in one display; Enter confirms it as 150.5.
    typeOnKeyboard(*w, u"50,5"_s);
    typeOnKeypad(*w, u"0"_s);
    QTest::keyClick(edit(*w, u"edtLocalizar"_s), Qt::Key_Return);
    pick(*w, u"LookupEdit2"_s, u"CAIXA1"_s);

    press(*w, u"Panel4"_s);

    QVERIFY(w->isStored());
    QCOMPARE(w->troco(), 150.5);
    // One session row carries the fund, and one caixa row of especie AD.TROCO carries the same
    // amount.
    QCOMPARE(fixture::count(m_db, u"abrefechacaixa"_s, u"troco = 150.5"_s), 1);
    QCOMPARE(fixture::count(m_db, u"caixa"_s, u"especie = 'AD.TROCO' AND valor = 150.5"_s), 1);
}

void TestTFrmAberturaCaixa::shouldCloseOnEscapeOnlyWithNothingTyped_data()
{
    // answers are queued replies to the dialog's questions; questions is how many Escape must ask;
    // closed is whether the window ends hidden.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("confirmed"); // Enter pressed after the typing
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("closed");
    QTest::newRow("nothing typed") << QString() << false << QList<bool>{} << 0 << true;
    QTest::newRow("typed, kept") << u"15"_s << false << QList<bool>{false} << 1 << false;
    // A fund already confirmed with Enter still counts as typed: Escape asks, and answering false
    // keeps the window.
    QTest::newRow("confirmed, kept") << u"15"_s << true << QList<bool>{false} << 1 << false;
    QTest::newRow("typed, given up") << u"15"_s << false << QList<bool>{true} << 1 << true;
}

void TestTFrmAberturaCaixa::shouldCloseOnEscapeOnlyWithNothingTyped()
{
    QFETCH(QString, typed);
    QFETCH(bool, confirmed);
    QFETCH(QList<bool>, answers);
    QFETCH(int, questions);
    QFETCH(bool, closed);
    auto dm = makeDm("ENVIAEMAIL=N\n");
    QVERIFY(dm);
    auto w = openWindow(*dm);
    typeOnKeyboard(*w, typed);
    if (confirmed)
        QTest::keyClick(edit(*w, u"edtLocalizar"_s), Qt::Key_Return);
    m_messages.answers = answers;
    // Questions are cleared after the typing so only those raised by Escape are counted.
    m_messages.questions.clear();

    QTest::keyClick(edit(*w, u"edtLocalizar"_s), Qt::Key_Escape);

    QCOMPARE(m_messages.questions.size(), questions);
    QCOMPARE(!w->isVisible(), closed);
    // Whatever the answer, Escape never stores a session.
    QCOMPARE(fixture::count(m_db, u"abrefechacaixa"_s), 0);
}

void TestTFrmAberturaCaixa::shouldTellTheMainWindowWhatWasStored()
{
    // Seconds are set to 42 to show the done text carries only hours and minutes.
    m_clock.set(QDateTime(Today, QTime(15, 30, 42)));
    auto dm = makeDm("ENVIAEMAIL=N\n");
    QVERIFY(dm);
    auto w = openWindow(*dm);
    QStringList done;
    // Collects every status the dialog emits through done.
    connect(w.get(), &TFrmAberturaCaixa::done, [&](const QString& status) { done << status; });
    pick(*w, u"LookupEdit1"_s, u"TARDE"_s);
    press(*w, u"Shape1"_s);
    typeOnKeyboard(*w, u"1234,5"_s);
    QTest::keyClick(edit(*w, u"edtLocalizar"_s), Qt::Key_Return);
    // refused (no operator): nothing said
    press(*w, u"Panel4"_s);
    QCOMPARE(m_messages.texts(), QStringList{u"Operador está em Branco  !!!"_s});
    QCOMPARE(done, QStringList());

    pick(*w, u"LookupEdit2"_s, u"CAIXA1"_s);
    press(*w, u"Panel4"_s);

    // Trace: 1234,5 typed is reported as "R$ 1.234,50", with a thousands dot and two decimals, at
    // 15:30.
    QCOMPARE(done, QStringList{u"Caixa aberto às 15:30 com troco de R$ 1.234,50"_s});
}

// edit3 is the shift name expected in Edit3, stillPicked the combo's text afterwards, and warned
// whether one message is expected.
void TestTFrmAberturaCaixa::shouldFindShiftInForce_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("edit3");
    QTest::addColumn<QString>("stillPicked");
    QTest::addColumn<bool>("warned");
    QTest::newRow("afternoon picked at 15:30") << QTime(15, 30) << u"TARDE"_s << u"TARDE"_s << u"TARDE"_s << false;
    // At 15:30 TARDE is found whether or not it was picked, and it is still found at 18:31.
    QTest::newRow("nothing picked at 15:30") << QTime(15, 30) << QString() << u"TARDE"_s << u"TARDE"_s << false;
    QTest::newRow("nothing picked at 18:31") << QTime(18, 31) << QString() << u"TARDE"_s << u"TARDE"_s << false;
    // A shift picked outside its hours stays picked, but Edit3 stays empty and one warning naming
    // the current time is shown.
    QTest::newRow("night picked at 15:00") << QTime(15, 0) << u"NOITE"_s << QString() << u"NOITE"_s << true;
    QTest::newRow("night picked at 02:12") << QTime(2, 12) << u"NOITE"_s << QString() << u"NOITE"_s << true;
}

void TestTFrmAberturaCaixa::shouldFindShiftInForce()
{
    QFETCH(QTime, now);
    QFETCH(QString, picked);
    QFETCH(QString, edit3);
    QFETCH(QString, stillPicked);
    QFETCH(bool, warned);
    m_clock.set(QDateTime(Today, now));
    auto dm = makeDm("ENVIAEMAIL=N\n");
    QVERIFY(dm);
    auto w = openWindow(*dm);
    const QStringList all{u"MANHA"_s, u"TARDE"_s, u"NOITE"_s};
    QCOMPARE(items(lookup(*w, u"LookupEdit1"_s)), all);
    if (!picked.isEmpty())
        pick(*w, u"LookupEdit1"_s, picked);

    press(*w, u"Shape1"_s);

    // The list is not narrowed after Shape1, so another shift can still be chosen.
    QCOMPARE(items(lookup(*w, u"LookupEdit1"_s)), all); // another shift can still be picked
    QCOMPARE(lookup(*w, u"LookupEdit1"_s)->currentText(), stillPicked);
    QCOMPARE(edit(*w, u"Edit3"_s)->text(), edit3);
    // Edit1 shows the clock's time with seconds and Edit2 the day as dd/MM/yyyy.
    QCOMPARE(edit(*w, u"Edit1"_s)->text(), now.toString(u"HH:mm:ss"_s));
    QCOMPARE(edit(*w, u"Edit2"_s)->text(), u"05/03/2026"_s);
    QVERIFY(button(*w, u"Panel4"_s)->isVisible());
    QVERIFY(button(*w, u"Panel3"_s)->isVisible());
    QCOMPARE(m_messages.texts().size(), warned ? 1 : 0);
    if (warned)
        QVERIFY2(m_messages.texts().constFirst().contains(now.toString(u"HH:mm"_s)),
                 qPrintable(m_messages.texts().constFirst()));
}

void TestTFrmAberturaCaixa::shouldRefuseSaveBeforeShiftStarts()
{
    // At 06:30 no shift is in force and none is picked, so Shape1 warns and Panel4 then refuses
    // with a second message.
    m_clock.set(QDateTime(Today, QTime(6, 30, 0)));
    auto dm = makeDm("ENVIAEMAIL=N\n");
    QVERIFY(dm);
    auto w = openWindow(*dm);
    press(*w, u"Shape1"_s);
    QCOMPARE(edit(*w, u"Edit3"_s)->text(), QString());
    typeOnKeypad(*w, u"100"_s);
    press(*w, u"Shape14"_s);
    pick(*w, u"LookupEdit2"_s, u"CAIXA1"_s);

    press(*w, u"Panel4"_s);

    QCOMPARE(m_messages.texts(), (QStringList{u"Nenhum turno está em vigor às 06:30: escolha o turno na lista  !!!"_s,
                                              u"Turno está em Branco  !!!"_s}));
    QCOMPARE(fixture::count(m_db, u"abrefechacaixa"_s), 0);
    // The window stays open for a shift to be picked.
    QVERIFY(w->isVisible());
}

void TestTFrmAberturaCaixa::shouldRefuseZeroChangeFund()
{
    auto dm = makeDm("ENVIAEMAIL=N\n");
    QVERIFY(dm);
    auto w = openWindow(*dm);
    pick(*w, u"LookupEdit1"_s, u"TARDE"_s);
    press(*w, u"Shape1"_s);
    pick(*w, u"LookupEdit2"_s, u"CAIXA1"_s);
    typeOnKeypad(*w, u"0,00"_s);
    press(*w, u"Shape14"_s);
    QCOMPARE(edit(*w, u"CurrencyEdit2"_s)->text(), QString()); // blank while zero

    press(*w, u"Panel4"_s);

    QCOMPARE(m_messages.texts(), QStringList{u"Valor do Troco está em Branco  !!!"_s});
    // Refusals carry this title, unlike the mail notice.
    QCOMPARE(m_messages.messages.first().title, u"Quilate Sistemas, Atenção !!!"_s);
    QCOMPARE(fixture::count(m_db, u"abrefechacaixa"_s), 0);
    // No numbering row is taken when the save is refused.
    QCOMPARE(fixture::count(m_db, u"numerocaixaloja"_s), 0);
}

void TestTFrmAberturaCaixa::shouldSaveOpeningAndMailNotice()
{
    // A unique address lets the mail lookup find only this test's message.
    const QString owner = fixture::uniqueAddress(u"abertura"_s);
    auto dm = makeDm("ENVIAEMAIL=S\nEMAIL1=" + owner.toUtf8() + "\n");
    QVERIFY(dm);
    auto w = openWindow(*dm);
    prepare(*w);

    press(*w, u"Panel4"_s);

    // stored: the session, the numbering row and the change fund that carries its number
    QVERIFY(w->isStored());
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Accepted));
    // The afternoon shift is stored as turno 2 with its name, operator and fund, and no closing
    // date.
    QCOMPARE(fixture::count(m_db, u"abrefechacaixa"_s,
                            u"turno = 2 AND descturno = 'TARDE' AND UsuarioCaixa = 'CAIXA1' AND troco = 150 AND "
                            "DataFechamento IS NULL"_s),
             1);
    // The newest numbering row's id is the number the fund's caixa row carries in CodigoNota.
    const int numero = m_db.scalar(u"SELECT MAX(id) FROM `%1`.numerocaixaloja"_s.arg(m_db.name())).toInt();
    QCOMPARE(fixture::count(m_db, u"caixa"_s,
                            u"CodigoNota = '%1' AND CodigoCliente = 9999 AND especie = 'AD.TROCO' AND "
                            "NomeFuncionario = 'CAIXA1' AND NomeFunciionario = 'CAIXA1' AND valor = 150"_s.arg(numero)),
             1);
    // and mailed
    const QJsonObject mail = fixture::mailTo(owner);
    QVERIFY2(!mail.isEmpty(), "no mail");
    QCOMPARE(mail.value(u"subject"_s).toString(), u"Abertura do Caixa do Caixa"_s);
    QCOMPARE(mail.value(u"from"_s).toString(), u"ABERTURA DO CAIXA <caixa@loja.example>"_s);
    QCOMPARE(mail.value(u"x_priority"_s).toString(), u"3"_s);
    using fixture::Row;
    // The HTML body is a heading with the day and time, then four rows in alternating colours,
    // joined by CRLF.
    QCOMPARE(mail.value(u"html"_s).toString(),
             fixture::noticeItems(u"<p><b>Informações de Abertura do Caixa 05/03/2026 na Hora: 15:30:00</b></p>"_s,
                                  {Row{u"#D3D3D3"_s, u"Funcionario : "_s, u"CAIXA1"_s},
                                   Row{u"#FFFFFF"_s, u"Data da Abertura : "_s, u"05/03/2026"_s},
                                   Row{u"#D3D3D3"_s, u"Hora da Abertura : "_s, u"15:30:00"_s},
                                   Row{u"#FFFFFF"_s, u"Valor do Troco     : "_s, u"150,00"_s}})
                 .join(u"\r\n"_s));
    // The success notice is the only message the sink receives.
    QCOMPARE(m_messages.messages.size(), 1);
    QCOMPARE(m_messages.messages.first().title, u"Atenção"_s);
    QCOMPARE(m_messages.messages.first().text, u"A Messagem Foi Enviada com Sucesso"_s);
}

void TestTFrmAberturaCaixa::shouldWarnClosedSessionAndStillSave()
{
    // A session of the same shift already on this day, added with the last argument true: the
    // dialog only warns and still allows the save.
    QCOMPARE(fixture::addSession(m_db, Today, 2, true), QString());
    auto dm = makeDm("ENVIAEMAIL=N\n");
    QVERIFY(dm);
    auto w = openWindow(*dm);

    prepare(*w);
    // The warning comes during prepare, from Shape1, not from the save.
    QCOMPARE(m_messages.texts(), QStringList{u"Caixa já foi Aberto Nesta Data  !!!"_s});
    QVERIFY(button(*w, u"Panel4"_s)->isVisible());
    press(*w, u"Panel4"_s);

    QVERIFY(w->isStored());
    // The new session is stored beside the existing one, giving two rows for that shift and day.
    QCOMPARE(fixture::count(m_db, u"abrefechacaixa"_s, u"turno = 2 AND DataAbertura = '2026-03-05'"_s), 2);
}

void TestTFrmAberturaCaixa::shouldCloseWhileShiftIsOpen()
{
    // The same shift added with the last argument false makes Shape1 warn and reject the dialog
    // straight away.
    QCOMPARE(fixture::addSession(m_db, Today, 2, false), QString());
    auto dm = makeDm("ENVIAEMAIL=N\n");
    QVERIFY(dm);
    auto w = openWindow(*dm);
    pick(*w, u"LookupEdit1"_s, u"TARDE"_s);

    press(*w, u"Shape1"_s);

    QCOMPARE(m_messages.texts(), QStringList{u"O Caixa não foi Fechado  !!!"_s});
    QCOMPARE(m_messages.messages.first().title, u"Quilate Sistemas, Atenção !!!"_s);
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Rejected));
}

void TestTFrmAberturaCaixa::shouldOfferNoSaveWhileSessionOfAnotherDayIsOpen()
{
    // A session left open on the previous day shows no message, keeps the window and hides both
    // Panel4 and Panel3, so nothing can be saved.
    QCOMPARE(fixture::addSession(m_db, Today.addDays(-1), 2, false), QString());
    auto dm = makeDm("ENVIAEMAIL=N\n");
    QVERIFY(dm);
    auto w = openWindow(*dm);
    pick(*w, u"LookupEdit1"_s, u"TARDE"_s);

    press(*w, u"Shape1"_s);

    QCOMPARE(m_messages.texts(), QStringList());
    QVERIFY(w->isVisible());
    QVERIFY(!button(*w, u"Panel4"_s)->isVisible());
    QVERIFY(!button(*w, u"Panel3"_s)->isVisible());
}

void TestTFrmAberturaCaixa::shouldStoreOnceWhenMailServerIsDown()
{
    AdminSettings s = fixture::settings(m_db, "ENVIAEMAIL=S\nEMAIL1=dono@loja.example\n");
    // The SMTP port is set to one with nothing listening, so sending fails after the rows are
    // stored.
    s.PORTA = QString::number(testsmtp::closedPort());
    // The module is built directly rather than through makeDm so the port can be changed first.
    TDM dm(s, m_clock, m_messages);
    QVERIFY(dm.DataModuleCreate());
    auto w = openWindow(dm);
    prepare(*w);

    press(*w, u"Panel4"_s);

    QCOMPARE(fixture::count(m_db, u"abrefechacaixa"_s), 1);
    QCOMPARE(m_messages.messages.size(), 1);
    QVERIFY2(m_messages.messages.first().text.startsWith(u"Não foi possível conectar ao servidor de e-mail"_s),
             qPrintable(m_messages.messages.first().text));
    QVERIFY(!w->isVisible());
    // After the first save Panel4 is disabled, and calling its slot directly stores nothing more
    // and raises no second message.
    QVERIFY(!button(*w, u"Panel4"_s)->isEnabled());
    QVERIFY(QMetaObject::invokeMethod(w.get(), "Panel4Click"));
    QCOMPARE(fixture::count(m_db, u"abrefechacaixa"_s), 1);
    QCOMPARE(fixture::count(m_db, u"caixa"_s), 1);
    QCOMPARE(fixture::count(m_db, u"numerocaixaloja"_s), 1);
    QCOMPARE(m_messages.messages.size(), 1);
}

void TestTFrmAberturaCaixa::shouldNotMailWithoutFirstRecipient()
{
    const QString second = fixture::uniqueAddress(u"aberturasemprimeiro"_s);
    // EMAIL1 is empty while EMAIL2 is set: the session is stored, but no mail goes out, not even
    // to the second address.
    auto dm = makeDm("ENVIAEMAIL=S\nEMAIL1=\nEMAIL2=" + second.toUtf8() + "\n");
    QVERIFY(dm);
    auto w = openWindow(*dm);
    prepare(*w);

    press(*w, u"Panel4"_s);

    QVERIFY(w->isStored());
    QVERIFY(!w->isVisible());
    QCOMPARE(m_messages.texts(), QStringList());
    // The second argument is how long the lookup waits before returning an empty object.
    QVERIFY(fixture::mailTo(second, 1500).isEmpty());
}

void TestTFrmAberturaCaixa::shouldAskForShiftAgainAfterZerarCupon()
{
    auto dm = makeDm("ENVIAEMAIL=N\n");
    QVERIFY(dm);
    auto w = openWindow(*dm);
    prepare(*w);

    // Panel3 clears the fund, the operator, the shift name, the time and the date.
    press(*w, u"Panel3"_s);
    QCOMPARE(edit(*w, u"CurrencyEdit2"_s)->text(), QString());
    QCOMPARE(lookup(*w, u"LookupEdit2"_s)->currentIndex(), -1);
    QCOMPARE(edit(*w, u"Edit3"_s)->text(), QString());
    QCOMPARE(edit(*w, u"Edit1"_s)->text(), QString());
    QCOMPARE(edit(*w, u"Edit2"_s)->text(), QString());
    typeOnKeypad(*w, u"150"_s);
    press(*w, u"Shape14"_s);
    pick(*w, u"LookupEdit2"_s, u"CAIXA1"_s);
    press(*w, u"Panel4"_s);

    // Picking values again is not enough; Panel4 refuses because the shift is blank until Shape1
    // fills it.
    QCOMPARE(m_messages.texts(), QStringList{u"Turno está em Branco  !!!"_s});
    QCOMPARE(fixture::count(m_db, u"abrefechacaixa"_s), 0);
    // "Abrir o Caixa" again lets it through
    m_messages.messages.clear();
    // Shape1 alone refills the shift, and the save then goes through with the kept fund and
    // operator.
    press(*w, u"Shape1"_s);
    press(*w, u"Panel4"_s);
    QCOMPARE(m_messages.texts(), QStringList());
    QCOMPARE(fixture::count(m_db, u"abrefechacaixa"_s), 1);
}

void TestTFrmAberturaCaixa::shouldTellWhenSessionWasOpenedMeanwhile()
{
    auto dm = makeDm("ENVIAEMAIL=N\n");
    QVERIFY(dm);
    auto w = openWindow(*dm);
    prepare(*w);
    // another workstation saves the same shift first
    QCOMPARE(fixture::addSession(m_db, Today, 2, false), QString());

    press(*w, u"Panel4"_s);

    // At save time the dialog finds the open session, shows this message and closes; only the
    // fixture's row exists, with no fund or numbering row.
    QCOMPARE(m_messages.texts(), QStringList{u"O Caixa não foi Fechado  !!!"_s});
    QVERIFY(!w->isVisible());
    QCOMPARE(fixture::count(m_db, u"abrefechacaixa"_s), 1);
    QCOMPARE(fixture::count(m_db, u"caixa"_s), 0);
    QCOMPARE(fixture::count(m_db, u"numerocaixaloja"_s), 0);
}

void TestTFrmAberturaCaixa::shouldStayOpenOnEnterOrSpaceAndTabThroughTheSteps()
{
    auto dm = makeDm("ENVIAEMAIL=N\n");
    QVERIFY(dm);
    auto w = openWindow(*dm);
    // The window must be active for focusWidget and Tab moves to work.
    QApplication::setActiveWindow(w.get());
    // Focus starts on the shift list.
    QCOMPARE(w->focusWidget(), lookup(*w, u"LookupEdit1"_s));

    // an Enter or a Space right after the window opens closes nothing
    for (const Qt::Key k : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter}) {
        QTest::keyClick(w->focusWidget(), k);
        QVERIFY(w->isVisible());
    }

    // Tab goes through the steps in order
    press(*w, u"Shape1"_s);
    lookup(*w, u"LookupEdit1"_s)->setFocus();
    QStringList order{w->focusWidget()->objectName()};
    // Five Tabs from LookupEdit1 give six names, the start included.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
        order << w->focusWidget()->objectName();
    }
    QCOMPARE(order, (QStringList{u"LookupEdit1"_s, u"Shape1"_s, u"edtLocalizar"_s, u"LookupEdit2"_s, u"Panel4"_s,
                                 u"Panel3"_s}));
}

QTEST_MAIN(TestTFrmAberturaCaixa)
#include "tst_tfrmaberturacaixa.moc"
