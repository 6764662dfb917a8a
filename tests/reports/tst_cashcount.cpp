/*
 * Tests the cash count that goes with a register closing, and the store-wide views built on
 * counted sessions, against a real test database and a test mail server. Every test starts from
 * the fixture day that initTestCase loads once and from the open session 10 that init re-inserts.
 * Each test then builds a data module with makeDm, whose GERAL keys turn the count, blind mode and
 * the tolerance on or off. Count windows opened modally inside a closing click are driven by
 * whenCountWindowShows, which polls until the window appears, then types and clicks through it.
 * Results are checked through window state, rows of conferenciacaixa and
 * conferenciacaixatentativa, the audit trail, delivered mails and the output of the command-line
 * tool.
 */
#include "base/brformat.h"
#include "base/tdm.h"
#include "control/audittrail.h"
#include "output/reportoutput.h"
#include "reports/cashclosing.h"
#include "reports/cashcount.h"
#include "reports/dailyreport.h"
#include "reports/storeregisters.h"
#include "reports/ui/tcaixasdaloja.h"
#include "reports/ui/tconferenciacaixa.h"
#include "reports/ui/tdiferencascaixa.h"
#include "reports/ui/tfechamentocaixa.h"
#include "reports/ui/trptfechamentoperiodocaixa01.h"

#include "support/fakes.h"
#include "support/testdatabase.h"
#include "support/testdatamodule.h"
#include "support/testsmtp.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateEdit>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QtCharts/QChart>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The fixed day that every session, report, query and insert in these tests is dated on, the
// fixture script's rows included.
const QDate kDay(2026, 3, 10);
// The time the fake clock gives, put back into m_clock before each test; it falls after session
// 10's opening at 13:00:05 on the same day.
const QDateTime kNow(kDay, QTime(18, 45, 30));
// The subject that tells closing mails apart from any other mail the test server has received.
const QString kSubject = u"Fechamento do Caixa"_s;

// An output stub that keeps each previewed report as text, so a test can count previews and search
// them; print discards the report.
class RecordingOutput final : public ReportOutput {
public:
    void preview(const TextReport& r) override { previews << r.toText(); }
    void print(const TextReport&) override {}
    QStringList previews;
};

// Returns an empty array when the file can't be opened, so a missing report or export makes the
// content checks fail instead of stopping the test.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Narrows every mail the test server holds down to closing mails, keeping the order testsmtp::all
// gives them.
QList<QJsonObject> closingMails()
{
    QList<QJsonObject> out;
    for (const QJsonObject& m : testsmtp::all())
        if (m.value(u"subject"_s).toString() == kSubject)
            out << m;
    return out;
}

// Mail is delivered asynchronously: this polls up to 200 times at 50 ms, about ten seconds, for
// more closing mails than the caller counted before its closing. It returns the first new one, or
// an empty object on timeout.
QJsonObject nextClosingMail(qsizetype before)
{
    for (int i = 0; i < 200; ++i) {
        const QList<QJsonObject> mails = closingMails();
        if (mails.size() > before)
            return mails.at(before);
        QTest::qWait(50);
    }
    return {};
}

// Acts on the count window as soon as it is shown (modal, inside the closing's click).
QTimer* whenCountWindowShows(std::function<void(TConferenciaCaixa&)> act, bool* shown = nullptr)
{
    // The timer has no parent and deletes itself only after it has acted; a caller whose window
    // never shows must delete it, as shouldCloseAsBeforeWhenCountsAreOff does.
    auto* timer = new QTimer;
    timer->setInterval(20);
    // The modal count window runs a nested event loop, so this lambda fires while the click that
    // opened the window is still inside it.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, shown] {
        TConferenciaCaixa* w = qobject_cast<TConferenciaCaixa*>(QApplication::activeModalWidget());
        // When the count window is not the active modal widget, any visible top-level count window
        // is taken instead.
        if (!w)
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* c = qobject_cast<TConferenciaCaixa*>(top); c && c->isVisible())
                    w = c;
        if (!w)
            return;
        // Stops before acting, so that an event loop nested in act can't fire the timer again and
        // drive the same window twice.
        timer->stop();
        timer->deleteLater();
        if (shown)
            *shown = true;
        act(*w);
    });
    timer->start();
    return timer;
}

// Finds a named line edit and sets its text. A failing QVERIFY2 returns only from this helper, so
// the test is marked failed while the caller keeps running.
void type(QWidget& w, const QString& name, const QString& text)
{
    auto* edit = w.findChild<QLineEdit*>(name);
    QVERIFY2(edit, qPrintable(name));
    edit->setText(text);
}

// Clicks a named push button. QAbstractButton::click runs synchronously, so any modal dialog the
// button opens has run and closed before this returns.
void click(QWidget& w, const QString& name)
{
    auto* b = w.findChild<QPushButton*>(name);
    QVERIFY2(b, qPrintable(name));
    b->click();
}

// Every text the window shows.
QStringList visibleTexts(const QWidget& w)
{
    // Takes both the text and the placeholder of each line edit, so the blind-mode check also
    // catches a figure hidden in a hint.
    QStringList out;
    for (const QLabel* l : w.findChildren<QLabel*>())
        out << l->text();
    for (const QLineEdit* e : w.findChildren<QLineEdit*>())
        out << e->text() << e->placeholderText();
    return out;
}

// Fills the counted fields in the fixed order cash, cheque, credit, debit, pix, crediário.
// values.value(i) gives an empty string past the end of the list, so a shorter list clears the
// remaining fields; five values, for example, leave crediário empty.
void typeCounts(QWidget& w, const QStringList& values)
{
    const QStringList keys{u"dinheiro"_s, u"cheque"_s, u"credito"_s, u"debito"_s, u"pix"_s, u"crediario"_s};
    for (int i = 0; i < keys.size(); ++i)
        type(w, u"contado_"_s + keys.at(i), values.value(i));
}

} // namespace

// QTest runs each private slot as a test case, calling init before each one; a _data slot feeds
// the slot of the same name one row at a time.
class TestCashCount : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void shouldExpectWhatTheDetailedReportTotals();
    void shouldTakeEverySpellingAndOnlyThisRegister();
    void shouldAskNoteAndSecondPersonForADifferenceBeyondTheTolerance();
    void shouldAskNothingMoreWhenTheCountIsRight();
    void shouldHideExpectedAmountsInBlindModeUntilSaved();
    void shouldThrottleWrongApprovalsAndRecordEveryAttempt();
    void shouldKeepEveryVersionOfARecount();
    void shouldLetASavedCountBeCountedAgain_data();
    void shouldLetASavedCountBeCountedAgain();
    void shouldAskBeforeEscapeLosesATypedCount_data();
    void shouldAskBeforeEscapeLosesATypedCount();
    void shouldCloseAsBeforeWhenCountsAreOff();
    void shouldCountTheSessionLeftOpenBeforeClosingIt();
    void shouldEscapeTheMailTable();
    void shouldShowEveryRegisterOfTheStoreWithItsClosingReportCash();
    void shouldPrintExportAndShowTheMovementsOfTheStoreView();
    void shouldListTheDifferencesOverTimeInCsvPdfAndTheCommandLine();
    void shouldNeverCutAnAmountNorWriteALiveCell();

private:
    // Builds a data module on m_db from an INI whose GERAL section holds geral first, then the
    // test SMTP keys and the fixed keys; its mail settings point at m_mail.
    std::unique_ptr<TDM> makeDm(const QByteArray& geral = {});
    bool printReport(TDM& dm);
    int closeInWindow(TDM& dm);
    // An Admin.ini for the command line, on the test database.
    QString writeIni();
    // Both helpers fill %1 in the query with the test database's name; rows turns the scalar into
    // an int, and value leaves it a QVariant so nulls and dates can be checked.
    int rows(const QString& sql) { return m_db.scalar(sql.arg(m_db.name())).toInt(); }
    QVariant value(const QString& sql) { return m_db.scalar(sql.arg(m_db.name())); }
    // The path of the day's text report inside m_dir, where makeDm's TEMPCAIXA key sends the
    // report.
    QString textFile() const { return DailyResultsReport::textPath(m_dir.path()); }

    // The main fixture database, recreated once per run and cut back to the fixture by init before
    // each test.
    TestDatabase m_db{u"cashcount"_s};
    // A second database, handed to the data module as its mail settings.
    TestDatabase m_mail{u"cashcountmail"_s};
    // Holds the text report, the CSV and PDF exports and the Admin.ini that the command-line tests
    // use.
    QTemporaryDir m_dir;
    // The clock the data module reads; init resets it to kNow after the left-open test has moved
    // it a day forward.
    FixedClock m_clock{kNow};
    // Shared by the report window and the closing window of one test, and reset in init so no
    // printed report carries over to the next test.
    std::optional<PrintedReport> m_printed;
    // Stands in for dialogs: it collects message texts and questions, and it replies to questions
    // with the scripted answers a test puts in.
    RecordingMessageSink m_messages;
};

std::unique_ptr<TDM> TestCashCount::makeDm(const QByteArray& geral)
{
    // Every optional report key is set to N, and TEMPCAIXA points at m_dir so that textFile finds
    // the report there.
    const QByteArray ini = "[GERAL]\n" + geral + testsmtp::geralSettings() +
                           "EMAIL1=dono@loja.example\nCONTATO1=DONO\nENVIAEMAILEXTERNO=N\n"
                           "RELATORIOPRODUTOSVENDIDOS=N\nRELATORIOPRODUTOGRUPO=N\nRELATORIOVENDASVENDEDOR=N\n"
                           "ENTRADAPRODUTOS=N\nRELATORIORECEBERENTRADADIA=N\nRELATORIORECEBERNODIA=N\n"
                           "RELATORIOMINIMO=N\nTEMPCAIXA=" +
                           m_dir.path().toUtf8() + "\n";
    AdminSettings s = settingsOn(m_db, ini);
    s.email = m_mail.settings();
    return startDataModule(s, m_clock, m_messages);
}

bool TestCashCount::printReport(TDM& dm)
{
    // Previews the TARDE shift of the fixed day through the period-closing window, using the
    // recording output in place of a printer.
    TRptFechamentoPeriodoCaixa01 w(dm, m_printed);
    RecordingOutput output;
    w.printer().setOutput(&output);
    w.findChild<QDateEdit*>(u"DTI"_s)->setDate(kDay);
    w.findChild<QComboBox*>(u"LookupEdit1"_s)->setCurrentText(u"TARDE"_s);
    // BitBtn1 prints. Messages raised while printing are cleared so that the closing's assertions
    // see only their own. Success means exactly one preview.
    w.findChild<QPushButton*>(u"BitBtn1"_s)->click();
    m_messages.messages.clear();
    return output.previews.size() == 1;
}

int TestCashCount::closeInWindow(TDM& dm)
{
    // Opens the same window for the same day and shift but clicks BitBtn3, which closes the
    // register. Any count window shows inside this click, and the window's result tells whether
    // the closing was accepted.
    TRptFechamentoPeriodoCaixa01 w(dm, m_printed);
    w.findChild<QDateEdit*>(u"DTI"_s)->setDate(kDay);
    w.findChild<QComboBox*>(u"LookupEdit1"_s)->setCurrentText(u"TARDE"_s);
    w.findChild<QPushButton*>(u"BitBtn3"_s)->click();
    return w.result();
}

QString TestCashCount::writeIni()
{
    // Writes a single Admin.ini whose LOCAL, LOJA and EMAIL sections all point at the test
    // database, with ENVIAEMAIL=N, for the CAIXA_RELATORIO runs.
    const QString ini = m_dir.filePath(u"Admin.ini"_s);
    const ConnectionSettings c = m_db.settings();
    const QString section = u"SERVIDOR=%1\nPORTA=%2\nBANCO=%3\nUSUARIO=%4\nSENHA=%5\n"_s.arg(c.SERVIDOR)
                                .arg(c.PORTA)
                                .arg(c.BANCO, c.USUARIO, c.SENHA);
    QFile f(ini);
    if (f.open(QIODevice::WriteOnly))
        f.write((u"[LOCAL]\n"_s + section + u"[LOJA]\n"_s + section + u"[EMAIL]\n"_s + section +
                 u"[GERAL]\nENVIAEMAIL=N\n"_s)
                    .toUtf8());
    return ini;
}

void TestCashCount::initTestCase()
{
    // The REQUIRE checks run before anything touches a database, then both databases are recreated
    // empty.
    REQUIRE_TEST_DB();
    REQUIRE_TEST_SMTP();
    QVERIFY(m_dir.isValid());
    QCOMPARE(m_db.recreate(), QString());
    QCOMPARE(m_mail.recreate(), QString());
    // Selects the fixture database on this connection before the day's script runs, so the
    // script's statements run in it.
    QCOMPARE(m_db.exec(u"USE `%1`"_s.arg(m_db.name())), QString());
    QCOMPARE(m_db.execScript(QStringLiteral(CAIXA_SOURCE_DIR "/tests/data/reports/dia_conferencia.sql")), QString());
}

void TestCashCount::init()
{
    // Puts every test back at the same start: an empty message sink, kNow on the clock, no printed
    // report and no text report left from before.
    m_messages.messages.clear();
    m_messages.questions.clear();
    m_messages.answers.clear();
    m_clock.set(kNow);
    m_printed.reset();
    QFile::remove(textFile());
    // Deletes caixa rows timed from 17:10:00 on, which are the times the inserting tests use. A
    // test that inserts a row earlier in the day must delete that row itself.
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.caixa WHERE Hora >= '17:10:00'"_s.arg(m_db.name())), QString());
    // Empties the sessions, counts and count attempts, and truncates the approval tries, the
    // register audit and caixaabertura, so the counts and versions a test writes start again from
    // 1.
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.abrefechacaixa"_s.arg(m_db.name())), QString());
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.conferenciacaixa"_s.arg(m_db.name())), QString());
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.conferenciacaixatentativa"_s.arg(m_db.name())), QString());
    for (const QString& t : {u"tentativaautorizacao"_s, u"auditoriacaixa"_s, u"caixaabertura"_s})
        QCOMPARE(m_db.exec(u"TRUNCATE TABLE `%1`.`%2`"_s.arg(m_db.name(), t)), QString());
    // Re-creates session 10: register 001, opened at 13:00:05 on the fixed day by CAIXA1, shift 2
    // (TARDE), with 100 of change and still open. Every test counts against this session.
    QCOMPARE(
        m_db.exec(u"INSERT INTO `%1`.abrefechacaixa (Controle, NumCaixa, DataAbertura, HoraAbertura, UsuarioCaixa, "
                  "turno, maquina, troco, codigofilial, filial, dataprocessamento, descturno) VALUES (10, '001', "
                  "'2026-03-10', '13:00:05', 'CAIXA1', 2, 'LOJA01-caixa', 100, 1, 'Matriz', "
                  "'2026-03-10 13:00:05', 'TARDE')"_s.arg(m_db.name())),
        QString());
}

void TestCashCount::shouldExpectWhatTheDetailedReportTotals()
{
    // given the day's detailed general report of the shift
    auto dm = makeDm();
    ReportPrinter printer;
    RecordingOutput output;
    printer.setOutput(&output);
    // The report is built through a recording printer; its totals and its text file are both
    // compared below.
    DailyResultsReport report(*dm, printer);
    const DailyReportResult printed = report.detailedGeneral(kDay, u"TARDE"_s);
    QVERIFY(printed.printed);
    const QByteArray text = readFile(textFile());
    // This cash line sets the figure of 180,00 that every later test expects for cash.
    QVERIFY(text.contains("SALDO EM DINHEIRO...................R$             180,00\r\n"));

    // when the session's expected amounts are worked out
    const auto session = CashCount::session(dm->MyConnection1(), 10);
    QVERIFY(session);
    // QVERIFY above rejects an empty session before *session is used here.
    const ExpectedAmounts e = CashCount::expected(*dm, dm->MyConnection1(), *session);

    // then they are the report's totals
    const DailyTotals& t = printed.totals;
    QCOMPARE(e.changeFund, t.change);
    // Reinforcements are kept apart from cash in, but together they match the report's cash plus
    // credCash.
    QCOMPARE(e.cashIn + e.reinforcements, t.cash.value() + t.credCash);
    QCOMPARE(e.withdrawals, t.withdrawals);
    QCOMPARE(e.expenses, t.cashOut);
    QCOMPARE(e.cash(), t.cashBalance());
    QCOMPARE(e.cash(), 180.0);
    QCOMPARE(e.pix, t.pix);
    QCOMPARE(e.pix, 100.0); // both spellings
    QCOMPARE(e.credit, t.credit);
    QCOMPARE(e.debit, t.debit);
    QCOMPARE(e.cheque, t.cheque.value());
    QCOMPARE(e.crediario, t.crediario);
    QCOMPARE(e.report.entries.value(), t.entries.value());
    QCOMPARE(e.report.payments, t.payments);
}

void TestCashCount::shouldTakeEverySpellingAndOnlyThisRegister()
{
    // given rows the report's fill rules leave out, a cancelled sale and another register's sale
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.caixa (CodigoNota, Data, Credito, Debito, Tipo, Hora, especie, es, "
                       "NFCancelada, NumCaixa) VALUES ('3100', '2026-03-10', 7, 0, 'CREDITO', '17:10:00', 'Dinheiro', "
                       "'E', 'N', '001'), ('3101', '2026-03-10', 9, 0, 'CREDITO', '17:11:00', 'CARTÃO DE CREDITO', "
                       "'E', 'N', '001'), ('3102', '2026-03-10', 11, 0, 'CREDITO', '17:12:00', 'Recebimento Crediario "
                       "Pix', 'E', 'N', '001'), ('3103', '2026-03-10', 500, 0, 'CREDITO', '17:13:00', 'DINHEIRO', "
                       "'E', 'S', '001'), ('3104', '2026-03-10', 800, 0, 'CREDITO', '17:14:00', 'DINHEIRO', 'E', "
                       "'N', '002'), (NULL, '2026-03-10', 30, 0, 'CREDITO', '17:15:00', 'DINHEIRO', 'E', 'N', "
                       "NULL)"_s.arg(m_db.name())),
             QString());
    // The inserted rows are, in order: Dinheiro in lower case, a card sale, a crediário payment by
    // pix, a cancelled sale, a sale of register 002, and a row with no note number and no
    // register.
    auto dm = makeDm();
    const ExpectedAmounts e =
        CashCount::expected(*dm, dm->MyConnection1(), *CashCount::session(dm->MyConnection1(), 10));

    // then the count expects them, the reinforcement apart, and never another register's money
    QCOMPARE(e.cashIn, 257.0);
    QCOMPARE(e.reinforcements, 30.0);
    QCOMPARE(e.cash(), 217.0);
    // The card sale of 9 takes credit from 120 to 129, and the crediário payment by pix takes pix
    // from 100 to 111.
    QCOMPARE(e.credit, 129.0);
    QCOMPARE(e.pix, 111.0);
}

void TestCashCount::shouldAskNoteAndSecondPersonForADifferenceBeyondTheTolerance()
{
    // given counts on, a tolerance of 2,00 and the report printed
    auto dm = makeDm("CONFERENCIACAIXA=S\nTOLERANCIACAIXA=2,00\n");
    QVERIFY(printReport(*dm));
    const QByteArray report = readFile(textFile());
    // Counts the closing mails already delivered, so that nextClosingMail returns the one this
    // closing sends; the report bytes kept above are later compared to the attachment.
    const qsizetype before = closingMails().size();

    // when the cash is counted 5,00 short
    QStringList told;
    bool shown = false;
    whenCountWindowShows(
        [&](TConferenciaCaixa& w) {
            // Only cash is off: 175 against 180 gives -5,00, beyond the 2,00 tolerance. The other
            // kinds match their expected amounts, and crediário is left empty.
            typeCounts(w, {u"175,00"_s, u"200,00"_s, u"120,00"_s, u"80,00"_s, u"100,00"_s, QString()});
            click(w, u"confirmar"_s); // the note is asked for
            // Keeps the messages raised so far, to prove that the note was the only thing asked
            // before the approval step.
            told << m_messages.texts();
            w.findChild<QPlainTextEdit*>(u"observacao"_s)->setPlainText(u"Troco dado a mais"_s);
            click(w, u"confirmar"_s);              // then the approval
            type(w, u"aprovador"_s, u"GERENTE"_s); // the closing user himself
            type(w, u"senhaAprovador"_s, u"Abc1"_s);
            click(w, u"autorizar"_s);
            type(w, u"aprovador"_s, u"caixa1"_s); // the session's operator
            type(w, u"senhaAprovador"_s, u"Cx1"_s);
            click(w, u"autorizar"_s);
            // Two refusals as the same person leave the window open for another approver.
            QVERIFY(w.isVisible());
            type(w, u"aprovador"_s, u"SUPERVISOR"_s);
            type(w, u"senhaAprovador"_s, u"Sup9"_s);
            click(w, u"autorizar"_s);
            // After the supervisor's approval, one more confirm ends the count and lets the
            // closing go on.
            click(w, u"confirmar"_s);
        },
        &shown);
    const int result = closeInWindow(*dm);

    // then the note and a second person were required, the closing user refused
    QVERIFY(shown);
    QCOMPARE(told, (QStringList{CashCount::noteMessage()}));
    const QStringList texts = m_messages.texts();
    QCOMPARE(texts.at(0), CashCount::noteMessage());
    QCOMPARE(texts.at(1), CashCount::approvalMessage());
    QVERIFY(texts.at(2).contains(u"outra pessoa"_s));
    QVERIFY(texts.at(3).contains(u"outra pessoa"_s));
    QCOMPARE(result, int(QDialog::Accepted));

    // and the session is closed with the count beside it, one row per kind
    QVERIFY(!value(u"SELECT DataFechamento FROM `%1`.abrefechacaixa WHERE Controle = 10"_s).isNull());
    // Six rows, one per kind, make up version 1, written when the count was saved.
    QCOMPARE(rows(u"SELECT COUNT(*) FROM `%1`.conferenciacaixa WHERE ControleAbertura = 10 AND versao = 1"_s), 6);
    // Reads one column of a kind's row as a number. For cash: esperado 180, contado 175 and
    // diferenca -5, which is counted minus expected.
    const auto row = [&](const QString& kind, const char* column) {
        return m_db
            .scalar(u"SELECT %1 FROM `%2`.conferenciacaixa WHERE especie = '%3'"_s.arg(QString::fromLatin1(column),
                                                                                       m_db.name(), kind))
            .toDouble();
    };
    QCOMPARE(row(u"Dinheiro"_s, "esperado"), 180.0);
    QCOMPARE(row(u"Dinheiro"_s, "contado"), 175.0);
    QCOMPARE(row(u"Dinheiro"_s, "diferenca"), -5.0);
    QCOMPARE(row(u"PIX"_s, "esperado"), 100.0);
    QCOMPARE(row(u"Cheque"_s, "diferenca"), 0.0);
    QCOMPARE(row(u"Cartão de Crédito"_s, "contado"), 120.0);
    QCOMPARE(row(u"Cartão de Débito"_s, "esperado"), 80.0);
    QCOMPARE(row(u"Crediário"_s, "contado"), 0.0);
    // The count was stored when saved, before the approval; the closing stored it again with the
    // note and the approver.
    QCOMPARE(value(u"SELECT DISTINCT aprovador FROM `%1`.conferenciacaixa WHERE versao = 2"_s).toString(),
             u"SUPERVISOR"_s);
    QCOMPARE(value(u"SELECT DISTINCT usuario FROM `%1`.conferenciacaixa"_s).toString(), u"GERENTE"_s);
    QCOMPARE(value(u"SELECT DISTINCT observacao FROM `%1`.conferenciacaixa WHERE versao = 2"_s).toString(),
             u"Troco dado a mais"_s);
    // Each stored row carries a time, shift 2, register 001 and the fixed day.
    QCOMPARE(rows(u"SELECT COUNT(*) FROM `%1`.conferenciacaixa WHERE datahora IS NULL OR turno <> 2 OR NumCaixa <> "
                  "'001' OR data <> '2026-03-10'"_s),
             0);
    // every attempt recorded
    QCOMPARE(rows(u"SELECT COUNT(*) FROM `%1`.conferenciacaixatentativa WHERE ControleAbertura = 10"_s), 3);
    // Three attempts in all: GERENTE and caixa1 refused as the same person, then SUPERVISOR
    // approved.
    QCOMPARE(rows(u"SELECT COUNT(*) FROM `%1`.conferenciacaixatentativa WHERE resultado = 'MESMA PESSOA'"_s), 2);
    QCOMPARE(rows(u"SELECT COUNT(*) FROM `%1`.conferenciacaixatentativa WHERE resultado = 'APROVADO'"_s), 1);
    // the audit trail's record of the closing carries the count, with its approver
    const QList<AuditRow> trail = AuditTrail::rowsForKey(dm->MyConnection1(), u"abrefechacaixa"_s, u"10"_s);
    QVERIFY(!trail.isEmpty());
    const QJsonObject counted = trail.last().afterJson().value(u"conferencia"_s).toObject();
    QCOMPARE(trail.last().action, audit::Fechamento);
    QCOMPARE(counted.value(u"aprovador"_s).toString(), u"SUPERVISOR"_s);
    QCOMPARE(counted.value(u"especies"_s).toObject().value(u"Dinheiro"_s).toObject().value(u"diferenca"_s).toDouble(),
             -5.0);

    // and the mail carries the count under the body, the report attached as it was
    const QJsonObject mail = nextClosingMail(before);
    // Fails with a plain message when no new closing mail arrives within nextClosingMail's wait.
    QVERIFY2(!mail.isEmpty(), "closing mail not delivered");
    const QString html = mail.value(u"html"_s).toString();
    QVERIFY(html.contains(u"<p><b>Conferência do Caixa</b></p>"_s));
    QVERIFY(html.contains(u"<tr><td>Dinheiro</td><td style=\"text-align:right\">180,00</td><td "
                          "style=\"text-align:right\">175,00</td><td style=\"text-align:right\">-5,00</td><td>Troco "
                          "dado a mais</td><td>SUPERVISOR</td></tr>"_s));
    // The count table comes after the closing's own text in the body.
    QVERIFY(html.indexOf(u"Fechamento do Caixa : "_s) < html.indexOf(u"Conferência do Caixa"_s));
    const QJsonArray attachments = mail.value(u"attachments"_s).toArray();
    QCOMPARE(attachments.size(), 1);
    // The attachment's SHA-256 matches the report file read before the closing, so the count
    // changes only the mail body.
    QCOMPARE(attachments.first().toObject().value(u"sha256"_s).toString(),
             QString::fromLatin1(QCryptographicHash::hash(report, QCryptographicHash::Sha256).toHex()));
}

void TestCashCount::shouldAskNothingMoreWhenTheCountIsRight()
{
    auto dm = makeDm("CONFERENCIACAIXA=S\nTOLERANCIACAIXA=2,00\nENVIAEMAIL=N\n");
    QVERIFY(printReport(*dm));

    whenCountWindowShows([&](TConferenciaCaixa& w) {
        // the cash from its notes and coins: 1 x 100, 1 x 50, 1 x 20, 2 x 5
        w.findChild<QSpinBox*>(u"cedula_10000"_s)->setValue(1);
        w.findChild<QSpinBox*>(u"cedula_5000"_s)->setValue(1);
        w.findChild<QSpinBox*>(u"cedula_2000"_s)->setValue(1);
        w.findChild<QSpinBox*>(u"cedula_500"_s)->setValue(2);
        QCOMPARE(w.findChild<QLineEdit*>(u"contado_dinheiro"_s)->text(), u"180,00"_s);
        // Every count matches its expected amount; cheque typed as 200 with no decimals and
        // crediário typed as 0 are both accepted.
        typeCounts(w, {u"180,00"_s, u"200"_s, u"120,00"_s, u"80,00"_s, u"100,00"_s, u"0"_s});
        click(w, u"confirmar"_s);
    });
    QCOMPARE(closeInWindow(*dm), int(QDialog::Accepted));

    // With no difference there is no message and no approval attempt; the only question is the
    // closing's own confirmation.
    QCOMPARE(m_messages.texts(), QStringList{});
    QCOMPARE(m_messages.questions, QStringList{u"Exclusão|Confirma o Fechamento do Caixa?"_s});
    QVERIFY(!value(u"SELECT DataFechamento FROM `%1`.abrefechacaixa WHERE Controle = 10"_s).isNull());
    // All six rows have a zero difference and no approver. cedulas lists the notes from the
    // largest down, each with its count.
    QCOMPARE(rows(u"SELECT COUNT(*) FROM `%1`.conferenciacaixa WHERE diferenca = 0 AND ifnull(aprovador, '') = ''"_s),
             6);
    QCOMPARE(value(u"SELECT cedulas FROM `%1`.conferenciacaixa WHERE especie = 'Dinheiro'"_s).toString(),
             u"100,00 x 1; 50,00 x 1; 20,00 x 1; 5,00 x 2"_s);
    QCOMPARE(rows(u"SELECT COUNT(*) FROM `%1`.conferenciacaixatentativa"_s), 0);
}

void TestCashCount::shouldHideExpectedAmountsInBlindModeUntilSaved()
{
    auto dm = makeDm("CONFERENCIACAIXA=S\nCONFERENCIACEGA=S\n");
    CountRequest request = CashCount::request(*dm, *CashCount::session(dm->MyConnection1(), 10));
    // blind comes from CONFERENCIACEGA=S in the data module's settings.
    QVERIFY(request.blind);
    TConferenciaCaixa w(*dm, request);
    w.show();

    // no expected figure nor difference anywhere in the window
    const auto revealed = [&] {
        // Looks for any child named esperado_ or diferenca_, hidden ones included, so blind mode
        // passes only if the window doesn't create these widgets at all.
        for (const QObject* o : w.findChildren<QObject*>())
            if (o->objectName().startsWith(u"esperado_"_s) || o->objectName().startsWith(u"diferenca_"_s))
                return true;
        return false;
    };
    QVERIFY(!revealed());
    // 680,00 is the total of all expected amounts: 180 + 200 + 120 + 80 + 100 + 0.
    for (const QString& figure : {u"180,00"_s, u"120,00"_s, u"80,00"_s, u"680,00"_s})
        QVERIFY2(!visibleTexts(w).contains(figure), qPrintable(figure));
    // A cash count of 170 against 180 would show -10,00; typing it must reveal nothing.
    typeCounts(w, {u"170,00"_s});
    QVERIFY(!revealed());
    QVERIFY(!visibleTexts(w).join(u'|').contains(u"-10,00"_s));

    // until the count is saved
    click(w, u"gravar"_s);
    QVERIFY(revealed());
    QCOMPARE(w.findChild<QLabel*>(u"esperado_dinheiro"_s)->text(), u"180,00"_s);
    QCOMPARE(w.findChild<QLabel*>(u"diferenca_dinheiro"_s)->text(), u"-10,00"_s);
    QVERIFY(w.findChild<QLabel*>(u"diferenca_dinheiro"_s)->styleSheet().contains(u"#c00000"_s));
    QVERIFY(!w.findChild<QLineEdit*>(u"contado_dinheiro"_s)->isEnabled()); // shown locked, not a dead field
    // Saves a screenshot for the docs only when CAIXA_DOCS_DIR is set; otherwise the test ends
    // with the checks above.
    if (const QByteArray docs = qgetenv("CAIXA_DOCS_DIR"); !docs.isEmpty()) {
        w.findChild<QPlainTextEdit*>(u"observacao"_s)->setPlainText(u"Troco dado a mais"_s);
        w.adjustSize();
        QTest::qWait(100);
        w.grab().save(QString::fromLocal8Bit(docs) + u"/conferencia-do-caixa.png"_s);
    }
}

void TestCashCount::shouldThrottleWrongApprovalsAndRecordEveryAttempt()
{
    auto dm = makeDm("CONFERENCIACAIXA=S\n");
    const CountRequest request = CashCount::request(*dm, *CashCount::session(dm->MyConnection1(), 10));
    CountApproval approval(*dm, request);

    // Three wrong passwords, each refused and recorded as RECUSADO.
    for (int i = 0; i < 3; ++i)
        QVERIFY(!approval.attempt(u"SUPERVISOR"_s, u"errada"_s).approved());
    // the fourth try waits 30 s, even with the right password
    const SecondApproval::Result waiting = approval.attempt(u"SUPERVISOR"_s, u"Sup9"_s);
    QVERIFY(!waiting.approved());
    QCOMPARE(waiting.message, u"Aguarde 30 s antes de tentar de novo."_s);
    // A fifth try by another user is also told to wait, so the wait doesn't depend on who tries.
    QVERIFY(!approval.attempt(u"VENDEDOR"_s, u"Vd1"_s).approved());
    // The tries are dated by the server's clock: time passes for them.
    const auto pass = [&](int seconds) {
        // Moves every stored try back by the given number of seconds, as if that much time had
        // passed on the server.
        QCOMPARE(m_db.exec(
                     u"UPDATE `%1`.tentativaautorizacao SET datahora = datahora - INTERVAL %2 SECOND"_s.arg(m_db.name())
                         .arg(seconds)),
                 QString());
    };
    pass(31);
    QVERIFY(!approval.attempt(u"VENDEDOR"_s, u"Vd1"_s).approved()); // not of the sector
    pass(31);
    // The approver's name is accepted in lower case.
    QVERIFY(approval.attempt(u"supervisor"_s, u"Sup9"_s).approved());

    // Seven tries in all: three RECUSADO, two AGUARDE, one SEM PERMISSAO and the final approval.
    QCOMPARE(rows(u"SELECT COUNT(*) FROM `%1`.conferenciacaixatentativa"_s), 7);
    QCOMPARE(rows(u"SELECT COUNT(*) FROM `%1`.conferenciacaixatentativa WHERE resultado = 'AGUARDE'"_s), 2);
    QCOMPARE(rows(u"SELECT COUNT(*) FROM `%1`.conferenciacaixatentativa WHERE resultado = 'SEM PERMISSAO'"_s), 1);
    QCOMPARE(rows(u"SELECT COUNT(*) FROM `%1`.conferenciacaixatentativa WHERE resultado = 'RECUSADO'"_s), 3);
}

void TestCashCount::shouldAskBeforeEscapeLosesATypedCount_data()
{
    // Each row sets the cash typed, the 50,00 notes counted, the scripted answers, how many
    // questions the window must ask and whether Escape leaves it closed.
    QTest::addColumn<QString>("cash");
    QTest::addColumn<int>("notes");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("closed");
    // With nothing typed there's no question and the window closes; a count kept by answering
    // false stays open; one given up by answering true closes.
    QTest::newRow("nothing typed") << QString() << 0 << QList<bool>{} << 0 << true;
    QTest::newRow("cash typed, kept") << u"180,00"_s << 0 << QList<bool>{false} << 1 << false;
    QTest::newRow("notes counted, given up") << QString() << 2 << QList<bool>{true} << 1 << true;
}

void TestCashCount::shouldAskBeforeEscapeLosesATypedCount()
{
    QFETCH(QString, cash);
    QFETCH(int, notes);
    QFETCH(QList<bool>, answers);
    QFETCH(int, questions);
    QFETCH(bool, closed);
    auto dm = makeDm("CONFERENCIACAIXA=S\n");
    TConferenciaCaixa w(*dm, CashCount::request(*dm, *CashCount::session(dm->MyConnection1(), 10)));
    w.show();
    type(w, u"contado_dinheiro"_s, cash);
    w.findChild<QSpinBox*>(u"cedula_5000"_s)->setValue(notes);
    // The scripted answers reply to the window's discard question instead of a dialog.
    m_messages.answers = answers;

    // Escape is sent to the cheque field, not to the field that was typed into.
    QTest::keyClick(w.findChild<QLineEdit*>(u"contado_cheque"_s), Qt::Key_Escape);

    QCOMPARE(m_messages.questions.size(), questions);
    QCOMPARE(!w.isVisible(), closed);
    // Escape never saves: count() stays empty whether or not the window closed.
    QVERIFY(!w.count());
}

void TestCashCount::shouldKeepEveryVersionOfARecount()
{
    auto dm = makeDm("CONFERENCIACAIXA=S\n");
    const CountRequest request = CashCount::request(*dm, *CashCount::session(dm->MyConnection1(), 10));
    DbConnection& db = dm->MyConnection1();
    CashCountRecord first = CashCount::record(request, {180, 200, 120, 80, 100, 0});
    // Version 1 matches every expected amount; store runs inside a transaction and returns the
    // version it wrote.
    db.transaction(u"t"_s, [&] { QCOMPARE(CashCount::store(db, first), 1); });

    // a recount needs its reason
    CashCountRecord second = CashCount::record(request, {178, 200, 120, 80, 100, 0});
    // The reason "erro" is refused with DbError and leaves no rows, as the total of 12 below
    // shows; the longer reason is accepted as version 2.
    QVERIFY_THROWS_EXCEPTION(DbError, CashCount::recount(db, second, u"erro"_s, dm->auditActor()));
    QCOMPARE(CashCount::recount(db, second, u"Nota de 2,00 esquecida na gaveta"_s, dm->auditActor()), 2);

    // Twelve rows: six for version 1 with no replaced version, and six for version 2, which
    // replaces 1 and carries the reason.
    QCOMPARE(rows(u"SELECT COUNT(*) FROM `%1`.conferenciacaixa"_s), 12);
    QCOMPARE(rows(u"SELECT COUNT(*) FROM `%1`.conferenciacaixa WHERE versao = 1 AND substitui IS NULL"_s), 6);
    QCOMPARE(rows(u"SELECT COUNT(*) FROM `%1`.conferenciacaixa WHERE versao = 2 AND substitui = 1 AND motivo = 'Nota "
                  "de 2,00 esquecida na gaveta'"_s),
             6);
    // The recount is audited once under the session's Controle, as Recontagem with its reason.
    const QList<AuditRow> trail = AuditTrail::rowsForKey(db, u"conferenciacaixa"_s, u"10"_s);
    QCOMPARE(trail.size(), 1);
    QCOMPARE(trail.first().action, audit::Recontagem);
    QCOMPARE(trail.first().reason, u"Nota de 2,00 esquecida na gaveta"_s);
    const auto latest = CashCount::latest(db, 10);
    QVERIFY(latest);
    QCOMPARE(latest->version, 2);
    QCOMPARE(latest->replaces, 1);
    // 178 counted against 180 gives -2; version 1 still reads 180, so the recount added rows and
    // left the old ones as they were.
    QCOMPARE(latest->line(CountKind::Cash)->counted, 178.0);
    QCOMPARE(latest->line(CountKind::Cash)->difference(), -2.0);
    QCOMPARE(value(u"SELECT contado FROM `%1`.conferenciacaixa WHERE versao = 1 AND especie = 'Dinheiro'"_s).toDouble(),
             180.0);
}

void TestCashCount::shouldLetASavedCountBeCountedAgain_data()
{
    QTest::addColumn<bool>("blind");
    // The same flow runs once with the expected amounts in sight and once blind.
    QTest::newRow("expected in sight") << false;
    QTest::newRow("blind count") << true;
}

void TestCashCount::shouldLetASavedCountBeCountedAgain()
{
    QFETCH(bool, blind);
    auto dm = makeDm(blind ? "CONFERENCIACAIXA=S\nCONFERENCIACEGA=S\nTOLERANCIACAIXA=2,00\n"
                           : "CONFERENCIACAIXA=S\nTOLERANCIACAIXA=2,00\n");
    CountRequest request = CashCount::request(*dm, *CashCount::session(dm->MyConnection1(), 10));
    // With storeOnSave set, the first accepted confirm writes the count to the database, which the
    // row counts below rely on.
    request.storeOnSave = true; // as the closing asks it
    TConferenciaCaixa w(*dm, request);
    w.show();
    auto* cash = w.findChild<QLineEdit*>(u"contado_dinheiro"_s);
    auto* again = w.findChild<QPushButton*>(u"recontar"_s);
    QVERIFY(cash && again);

    // given "Fechar o Caixa" clicked before anything was counted: nothing is stored
    click(w, u"confirmar"_s);
    // A single message starting with "Nada foi contado"; the field stays editable and nothing is
    // saved.
    QCOMPARE(m_messages.texts().size(), 1);
    QVERIFY2(m_messages.texts().constFirst().startsWith(u"Nada foi contado"_s),
             qPrintable(m_messages.texts().constFirst()));
    QCOMPARE(rows(u"SELECT COUNT(*) FROM `%1`.conferenciacaixa"_s), 0);
    QVERIFY(cash->isEnabled());
    QVERIFY(!w.saved());

    // when a count with a slip is saved by the first click on "Fechar o Caixa"
    typeCounts(w, {u"18,00"_s, u"200,00"_s, u"120,00"_s, u"80,00"_s, u"100,00"_s, u"0"_s});
    click(w, u"confirmar"_s);
    QVERIFY(w.saved());
    QVERIFY(w.isVisible()); // the difference needs an approval: the window stays
    QVERIFY(!cash->isEnabled());
    QVERIFY(again->isVisible());

    // then "Contar de Novo" opens it again, and the new count is a recount with its reason
    click(w, u"recontar"_s);
    QVERIFY(cash->isEnabled());
    QVERIFY(!again->isVisible());
    QVERIFY(!w.saved());
    // The corrected count and its reason, which goes into the motivo of version 2.
    type(w, u"contado_dinheiro"_s, u"180,00"_s);
    type(w, u"motivo"_s, u"Digitei 18,00 em vez de 180,00"_s);
    // Clears the earlier messages, so that only those raised by the recount are compared.
    m_messages.messages.clear();
    click(w, u"confirmar"_s);
    if (blind) {
        // the blind count's expected amounts were shown: the recount that matches them needs a witness
        QCOMPARE(m_messages.texts(), QStringList{CashCount::seenExpectedMessage()});
        QVERIFY(w.isVisible());
        type(w, u"aprovador"_s, u"SUPERVISOR"_s);
        type(w, u"senhaAprovador"_s, u"Sup9"_s);
        click(w, u"autorizar"_s);
        click(w, u"confirmar"_s);
    }
    // The window is accepted in both modes; an approver is recorded only in blind mode.
    QCOMPARE(int(w.result()), int(QDialog::Accepted));
    QCOMPARE(w.count()->approvedBy, blind ? u"SUPERVISOR"_s : QString());
    QVERIFY(w.count());
    QCOMPARE(w.count()->line(CountKind::Cash)->counted, 180.0);
    // Version 1 keeps the 18 that was typed, and version 2 holds 180 with the reason.
    QCOMPARE(rows(u"SELECT COUNT(*) FROM `%1`.conferenciacaixa WHERE versao = 1 AND especie = 'Dinheiro' AND contado = "
                  "18"_s),
             1);
    QCOMPARE(rows(u"SELECT COUNT(*) FROM `%1`.conferenciacaixa WHERE versao = 2 AND especie = 'Dinheiro' AND contado = "
                  "180 AND motivo = 'Digitei 18,00 em vez de 180,00'"_s),
             1);
}

void TestCashCount::shouldCloseAsBeforeWhenCountsAreOff()
{
    auto dm = makeDm("ENVIAEMAIL=N\n");
    QVERIFY(printReport(*dm));
    bool shown = false;
    // If a count window did show, it would be rejected and shown set, so the checks below would
    // fail.
    QTimer* watch = whenCountWindowShows([](TConferenciaCaixa& w) { w.reject(); }, &shown);
    QCOMPARE(closeInWindow(*dm), int(QDialog::Accepted));
    // Gives the 20 ms timer a few ticks after the closing returns before checking that no window
    // appeared.
    QTest::qWait(60);
    QVERIFY(!shown);
    QVERIFY(!value(u"SELECT DataFechamento FROM `%1`.abrefechacaixa WHERE Controle = 10"_s).isNull());
    QCOMPARE(rows(u"SELECT COUNT(*) FROM `%1`.conferenciacaixa"_s), 0);
    // The watcher never found a window, so it never deleted itself.
    delete watch;
}

void TestCashCount::shouldCountTheSessionLeftOpenBeforeClosingIt()
{
    // given the afternoon session of the 10th still open the next afternoon
    m_clock.set(QDateTime(kDay.addDays(1), QTime(14, 0)));
    auto dm = makeDm("CONFERENCIACAIXA=S\nTOLERANCIACAIXA=2,00\n");
    TFechamentoCaixa w(*dm);
    RecordingOutput output;
    w.printer().setOutput(&output);
    // The closing window finds session 10 even though the session dates from the day before the
    // clock.
    QVERIFY(w.session());

    // when it is closed after a count 1,50 over (within the tolerance)
    bool shown = false;
    whenCountWindowShows(
        [&](TConferenciaCaixa& c) {
            QCOMPARE(c.findChild<QLabel*>(u"esperado_dinheiro"_s)->text(), u"180,00"_s);
            // Five values leave crediário empty. Cash 181,50 - 180 = 1,50 over, within the 2,00
            // tolerance, and it shows in blue (#0030c0).
            typeCounts(c, {u"181,50"_s, u"200,00"_s, u"120,00"_s, u"80,00"_s, u"100,00"_s});
            QCOMPARE(c.findChild<QLabel*>(u"diferenca_dinheiro"_s)->text(), u"1,50"_s);
            QVERIFY(c.findChild<QLabel*>(u"diferenca_dinheiro"_s)->styleSheet().contains(u"#0030c0"_s));
            click(c, u"confirmar"_s);
        },
        &shown);
    // SpeedButton1 starts the closing, and the count window shows inside this click.
    w.findChild<QToolButton*>(u"SpeedButton1"_s)->click();

    // then the count is stored with the closing of that session
    QVERIFY(shown);
    QCOMPARE(output.previews.size(), 1);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // The closing date is the session's own day, not the clock's day.
    QCOMPARE(value(u"SELECT DataFechamento FROM `%1`.abrefechacaixa WHERE Controle = 10"_s).toDate(), kDay);
    QCOMPARE(rows(u"SELECT COUNT(*) FROM `%1`.conferenciacaixa WHERE ControleAbertura = 10"_s), 6);
    QCOMPARE(value(u"SELECT diferenca FROM `%1`.conferenciacaixa WHERE especie = 'Dinheiro'"_s).toDouble(), 1.5);
}

void TestCashCount::shouldEscapeTheMailTable()
{
    CashCountRecord r;
    // The cash line's expected 10 and counted 8 give -2,00, counted minus expected.
    r.lines = {{CountKind::Cash, 10, 8}};
    r.note = u"<script>faltou & sobrou</script>"_s;
    r.approvedBy = u"A<B"_s;
    const QString html = CashCount::mailTable(r);
    // The note and the approver appear as HTML text, & included, so no tag from them reaches the
    // mail.
    QVERIFY(!html.contains(u"<script>"_s));
    QVERIFY(html.contains(u"&lt;script&gt;faltou &amp; sobrou&lt;/script&gt;"_s));
    QVERIFY(html.contains(u"<td>A&lt;B</td>"_s));
    QVERIFY(html.contains(u"-2,00"_s));
}

void TestCashCount::shouldShowEveryRegisterOfTheStoreWithItsClosingReportCash()
{
    // given two workstations, two registers and three sessions: 001 this afternoon (open), 002 this
    // night (closed, counted 2,00 over) and 001 yesterday afternoon (still open)
    const QString db = m_db.name();
    // Session 11 is register 002's night session, closed, with 50 of change; session 12 is
    // register 001's session from the day before, never closed.
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.abrefechacaixa (Controle, NumCaixa, DataAbertura, HoraAbertura, "
                       "UsuarioCaixa, turno, maquina, troco, descturno, DataFechamento, HoraFechamento) VALUES (11, "
                       "'002', '2026-03-10', '19:01:10', 'ANA', 3, 'LOJA02-caixa', 50, 'NOITE', '2026-03-10', "
                       "'23:50:00'), (12, '001', '2026-03-09', '13:01:00', 'CAIXA1', 2, 'LOJA01-caixa', 30, 'TARDE', "
                       "NULL, NULL)"_s.arg(db)),
             QString());
    // Change entries for sessions 11 and 12, with no register and no shift, and a cash sale of 70
    // for register 002 in shift 3; session 11's expected cash comes to 50 + 70 = 120.
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.caixa (CodigoNota, Data, Credito, Debito, troco, Tipo, Hora, especie, es, "
                       "NFCancelada, NumCaixa, Turno) VALUES ('51', '2026-03-10', 50, 0, 50, 'CREDITO', '19:01:10', "
                       "'AD.TROCO', 'E', 'N', NULL, NULL), ('4001', '2026-03-10', 70, 0, 0, 'CREDITO', '20:00:00', "
                       "'DINHEIRO', 'E', 'N', '002', '3'), ('52', '2026-03-09', 30, 0, 30, 'CREDITO', '13:01:00', "
                       "'AD.TROCO', 'E', 'N', NULL, NULL)"_s.arg(db)),
             QString());
    auto dm = makeDm();
    {
        // A count 2,00 over session 11's expected cash is stored, which makes that session closed
        // with a difference.
        const CountRequest r = CashCount::request(*dm, *CashCount::session(dm->MyConnection1(), 11));
        CashCountRecord c = CashCount::record(r, {r.expected.cash() + 2, 0, 0, 0, 0, 0});
        DbConnection& local = dm->MyConnection1();
        local.transaction(u"t"_s, [&] { CashCount::store(local, c); });
    }
    // The cash balance that the detailed report prints for a given day and shift, which each row
    // of the view must match.
    const auto closingReportCash = [&](const QDate& day, const QString& shift) {
        ReportPrinter printer;
        RecordingOutput output;
        printer.setOutput(&output);
        return DailyResultsReport(*dm, printer).detailedGeneral(day, shift).totals.cashBalance();
    };

    // when the store view is opened for the day
    TCaixasDaLoja w(*dm);
    // The view reloads itself every 30 seconds while it is open.
    QCOMPARE(w.refreshTimer()->interval(), 30000);
    QVERIFY(w.refreshTimer()->isActive());
    const QList<RegisterRow>& rows = w.rows();

    // then each session shows the cash its closing report prints
    QCOMPARE(rows.size(), 3);
    // Rows come as 12, 10, 11: the pending session from the day before first, then the day's
    // sessions, earlier opening first.
    QCOMPARE(rows.at(0).session.controle, 12);
    QCOMPARE(rows.at(0).state(), u"pendente de dia anterior"_s);
    QCOMPARE(rows.at(0).expected.cash(), closingReportCash(kDay.addDays(-1), u"TARDE"_s));
    QCOMPARE(rows.at(1).session.controle, 10);
    QCOMPARE(rows.at(1).state(), u"aberto"_s);
    QCOMPARE(rows.at(1).expected.cash(), closingReportCash(kDay, u"TARDE"_s));
    QCOMPARE(rows.at(1).expected.cash(), 180.0);
    QCOMPARE(rows.at(2).session.controle, 11);
    QCOMPARE(rows.at(2).state(), u"fechado com diferença"_s);
    QCOMPARE(rows.at(2).expected.cash(), closingReportCash(kDay, u"NOITE"_s));
    QCOMPARE(rows.at(2).expected.cash(), 120.0);
    QCOMPARE(rows.at(2).cashDifference(), 2.0);
    const auto* table = w.findChild<QTableWidget*>(u"tabela"_s);
    QCOMPARE(table->rowCount(), 4); // with the day's totals
    // and the day's totals of expected, counted and difference are those of the counted session
    QCOMPARE(table->item(3, 11)->text(), br::money(rows.at(2).expectedCash()));
    QCOMPARE(table->item(3, 13)->text(), br::money(2.0));
    QCOMPARE(table->item(3, 14)->text(), u"3 caixa(s), 1 contado(s)"_s);
    // Row 2 is session 11, on the second workstation.
    QCOMPARE(table->item(2, 1)->text(), u"LOJA02-caixa"_s);

    // and the command line prints the same table
    const QString ini = writeIni();
    QProcess p;
    p.start(QStringLiteral(CAIXA_RELATORIO),
            {u"caixas"_s, u"--data"_s, u"2026-03-10"_s, u"--ini"_s, ini, u"--usuario"_s, u"GERENTE"_s});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The three session lines of the command-line output must match the text table built from the
    // window's own rows; the lines above them are not compared.
    QCOMPARE(out.mid(3, 3), (QStringList{StoreRegisters::textLines(rows, kDay).mid(3, 3)}));
    // Session 10's 180,00 must appear in the first or the second session line.
    QVERIFY(out.at(3).contains(u"180,00"_s) || out.at(4).contains(u"180,00"_s));
    QVERIFY(out.last().contains(u"3 caixa(s), 1 contado(s)"_s));

    // and the differences over time count the session 002 over
    TDiferencasCaixa d(*dm);
    d.setPeriod(QDate(2026, 3, 1), QDate(2026, 3, 31));
    // Only session 11 was counted in the period, so there is one row: its operator, 2,00 over.
    QCOMPARE(d.rows().size(), 1);
    QCOMPARE(d.rows().first().operador, u"ANA"_s);
    QCOMPARE(d.rows().first().overTotal, 2.0);
    if (const QByteArray docs = qgetenv("CAIXA_DOCS_DIR"); !docs.isEmpty()) {
        w.show();
        QTest::qWait(100);
        w.grab().save(QString::fromLocal8Bit(docs) + u"/caixas-da-loja.png"_s);
        d.show();
        QTest::qWait(300);
        d.grab().save(QString::fromLocal8Bit(docs) + u"/diferencas-de-caixa.png"_s);
    }
    // init's caixa cleanup reaches only rows from 17:10:00 on, so the change entry at 13:01:00 is
    // deleted here along with the rest.
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.caixa WHERE Controle > 0 AND CodigoNota IN ('51', '52', '4001')"_s.arg(db)),
             QString());
}

void TestCashCount::shouldPrintExportAndShowTheMovementsOfTheStoreView()
{
    auto dm = makeDm();
    TCaixasDaLoja w(*dm);
    RecordingOutput output;
    w.printer().setOutput(&output);
    // After init, session 10 is the only session.
    QCOMPARE(w.rows().size(), 1);

    // printed on the text-page printer
    click(w, u"imprimir"_s);
    QCOMPARE(output.previews.size(), 1);
    QVERIFY(output.previews.first().contains(u"CAIXAS DA LOJA - 10/03/2026"_s));
    QVERIFY(output.previews.first().contains(u"180,00"_s));

    // exported as CSV
    const QString csv = StoreRegisters::csv(w.rows());
    QVERIFY(csv.startsWith(u"Caixa;Máquina;Turno;Operador;"_s));
    // Session 10's row: its opening, an empty closing, then amounts ending in the expected 180,00
    // (100 + 250 - 150 - 20 - 0), with counted and difference empty while the session is open.
    QVERIFY(csv.contains(
        u"001;LOJA01-caixa;TARDE;CAIXA1;10/03 13:00;;100,00;250,00;150,00;20,00;0,00;180,00;;;aberto\r\n"_s));
    const QString file = m_dir.filePath(u"caixas.csv"_s);
    // The file holds the same text, preceded by a byte-order mark.
    QVERIFY(w.writeCsv(file));
    QVERIFY(readFile(file).startsWith("\xEF\xBB\xBF" + csv.toUtf8())); // a spreadsheet reads the accents

    // a closed and counted session is recounted with its reason, as a new version
    QCOMPARE(m_db.exec(u"UPDATE `%1`.abrefechacaixa SET DataFechamento = '2026-03-10', HoraFechamento = '18:45:30' "
                       "WHERE Controle = 10"_s.arg(m_db.name())),
             QString());
    {
        DbConnection& db = dm->MyConnection1();
        const CountRequest r = CashCount::request(*dm, *CashCount::session(db, 10));
        const CashCountRecord first = CashCount::record(r, {179, 200, 120, 80, 100, 0});
        db.transaction(u"t"_s, [&] { CashCount::store(db, first); });
    }
    // atualizar reloads the rows from the database.
    click(w, u"atualizar"_s);
    QCOMPARE(w.rows().first().state(), u"fechado com diferença"_s);
    // Selects session 10, the row that the recount button acts on.
    w.findChild<QTableWidget*>(u"tabela"_s)->setCurrentCell(0, 0);
    whenCountWindowShows([&](TConferenciaCaixa& c) {
        typeCounts(c, {u"180,00"_s, u"200,00"_s, u"120,00"_s, u"80,00"_s, u"100,00"_s});
        click(c, u"confirmar"_s); // no reason yet
        type(c, u"motivo"_s, u"Nota de 1,00 presa na gaveta"_s);
        click(c, u"confirmar"_s);
    });
    // recontar opens the count window modally; the first confirm, with no reason yet, raises the
    // message checked below.
    click(w, u"recontar"_s);
    QCOMPARE(m_messages.texts(), QStringList{CashCount::recountReasonMessage()});
    QCOMPARE(rows(u"SELECT COUNT(*) FROM `%1`.conferenciacaixa WHERE versao = 2 AND substitui = 1 AND motivo = 'Nota "
                  "de 1,00 presa na gaveta'"_s),
             6);
    // The latest version counts 180, with no difference, so the state becomes plain fechado.
    QCOMPARE(w.rows().first().state(), u"fechado"_s);

    // a double-click shows the session's own movements
    auto* table = w.findChild<QTableWidget*>(u"tabela"_s);
    // Emits the double-click signal directly, as a user's double-click on the first cell would.
    Q_EMIT table->cellDoubleClicked(0, 0);
    auto* movements = w.findChild<QDialog*>(u"movimentosDoCaixa"_s);
    QVERIFY(movements);
    // The movements dialog is a child of the view, and its table lists 9 movements for session 10.
    QCOMPARE(movements->findChild<QTableWidget*>(u"movimentos"_s)->rowCount(), 9);
    movements->close();
}

void TestCashCount::shouldListTheDifferencesOverTimeInCsvPdfAndTheCommandLine()
{
    // given two counted sessions of CAIXA1 in March, one 5,00 short and approved, one 1,00 over
    auto dm = makeDm();
    const CountRequest r = CashCount::request(*dm, *CashCount::session(dm->MyConnection1(), 10));
    DbConnection& db = dm->MyConnection1();
    // Cash 175 against 180 gives -5, stored with a note and an approver.
    CashCountRecord shortCount = CashCount::record(r, {175, 200, 120, 80, 100, 0});
    shortCount.note = u"Troco dado a mais"_s;
    shortCount.approvedBy = u"SUPERVISOR"_s;
    db.transaction(u"t"_s, [&] { CashCount::store(db, shortCount); });
    // Session 13, for the next day, has no change; the count of 1 on its cash gives the 1,00 over
    // that the totals below expect.
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.abrefechacaixa (Controle, NumCaixa, DataAbertura, HoraAbertura, "
                       "UsuarioCaixa, turno, maquina, troco, descturno) VALUES (13, '001', '2026-03-11', '13:00:00', "
                       "'CAIXA1', 2, 'LOJA01-caixa', 0, 'TARDE')"_s.arg(m_db.name())),
             QString());
    CashCountRecord over = CashCount::record(CashCount::request(*dm, *CashCount::session(db, 13)), {1, 0, 0, 0, 0, 0});
    db.transaction(u"t"_s, [&] { CashCount::store(db, over); });

    // when the differences of March are listed
    TDiferencasCaixa w(*dm);
    w.setPeriod(QDate(2026, 3, 1), QDate(2026, 3, 31));

    // then CAIXA1 has two sessions in 2026-03
    QCOMPARE(w.rows().size(), 1);
    const DifferenceRow& d = w.rows().first();
    QCOMPARE(d.operador, u"CAIXA1"_s);
    QCOMPARE(d.month, u"2026-03"_s);
    QCOMPARE(d.sessions, 2);
    QCOMPARE(d.shortTotal, -5.0);
    QCOMPARE(d.overTotal, 1.0);
    QCOMPARE(d.largest, -5.0);
    QCOMPARE(d.approved, 1);
    QCOMPARE(w.chart()->series().size(), 1);
    // Semicolon-separated fields, CRLF line ends and comma decimals.
    QCOMPARE(CountDifferences::csv(w.rows()),
             u"Operador;Mês;Caixas;Faltas;Sobras;Maior dif.;Autorizados\r\nCAIXA1;2026-03;2;-5,00;1,00;-5,00;1\r\n"_s);
    const QString csv = m_dir.filePath(u"diferencas.csv"_s);
    QVERIFY(w.writeCsv(csv));
    QVERIFY(readFile(csv).startsWith("\xEF\xBB\xBFOperador;M\xC3\xAAs;")); // a spreadsheet reads the accents
    QVERIFY(w.chart()->localizeNumbers());
    // The chart's locale groups thousands with dots and uses a comma for decimals.
    QCOMPARE(w.chart()->locale().toString(1234.5, 'f', 2), u"1.234,50"_s);
    const QString pdf = m_dir.filePath(u"diferencas.pdf"_s);
    QVERIFY(w.writePdf(pdf));
    // The exported file starts with the PDF signature.
    QVERIFY(readFile(pdf).startsWith("%PDF"));

    // and the command line prints the same table
    const QString ini = writeIni();
    QProcess p;
    p.start(QStringLiteral(CAIXA_RELATORIO), {u"diferencas"_s, u"--de"_s, u"2026-03-01"_s, u"--ate"_s, u"2026-03-31"_s,
                                              u"--ini"_s, ini, u"--usuario"_s, u"GERENTE"_s});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Every line printed by the command line equals textLines for the same period.
    QCOMPARE(out, CountDifferences::textLines(w.rows(), QDate(2026, 3, 1), QDate(2026, 3, 31)));
    // Deletes session 13, which was added by this test only.
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.abrefechacaixa WHERE Controle = 13"_s.arg(m_db.name())), QString());
}

void TestCashCount::shouldNeverCutAnAmountNorWriteALiveCell()
{
    // given sessions with the largest amounts and an operator named like a formula
    RegisterRow big;
    big.session.numCaixa = u"001"_s;
    big.session.operador = u"=HYPERLINK(\"http://x\";\"ok\")"_s;
    big.session.opened = kDay;
    // Expected cash is 999.999.999,99 + 999.999.999,99 - 999.999.999,99 = 999.999.999,99, the same
    // figure as each amount.
    big.expected.changeFund = 999999999.99;
    big.expected.cashIn = 999999999.99;
    big.expected.withdrawals = 999999999.99;
    const QList<RegisterRow> rows{big, big};

    // then every amount of the text table is whole, the totals too
    const QStringList lines = StoreRegisters::textLines(rows, kDay);
    QVERIFY2(lines.at(3).count(u" 999.999.999,99"_s) == 4, qPrintable(lines.at(3))); // change, cash, out, expected
    QVERIFY2(lines.last().contains(u"1.999.999.999,98"_s), qPrintable(lines.last()));
    QCOMPARE(lines.at(1).size(), lines.at(2).size()); // the rule as long as the heading

    // and no CSV holds a live formula, while amounts stay numbers
    const QString registers = StoreRegisters::csv(rows);
    // The formula-like operator is prefixed with an apostrophe and quoted, its inner quotes
    // doubled, while the amount stays a bare number.
    QVERIFY2(registers.contains(u";\"'=HYPERLINK(\"\"http://x\"\";\"\"ok\"\")\";"_s), qPrintable(registers));
    QVERIFY(registers.contains(u";999.999.999,99;"_s));
    DifferenceRow d;
    d.operador = u"@SOMA(A1)"_s;
    d.month = u"2026-03"_s;
    d.shortTotal = -5;
    // The differences CSV gives an operator starting with @ the same apostrophe prefix.
    QVERIFY2(CountDifferences::csv({d}).contains(u"\r\n'@SOMA(A1);2026-03;0;-5,00;"_s),
             qPrintable(CountDifferences::csv({d})));
    AuditRow a;
    a.reason = u"+1+1"_s;
    a.key = u"-5,00"_s;
    const QString trail = AuditTrail::csv({a});
    // In the audit CSV a reason starting with + gets the apostrophe, while the key -5,00 is quoted
    // but unchanged, read as an amount.
    QVERIFY2(trail.contains(u"\"'+1+1\""_s), qPrintable(trail));
    QVERIFY(trail.contains(u"\"-5,00\""_s));
}

// QTEST_MAIN builds the QApplication that the windows need, then runs the test slots.
QTEST_MAIN(TestCashCount)
#include "tst_cashcount.moc"
