/*
 * Runs the cash closing end to end against three stores: a day database, a separate mail database
 * that logs sent reports, and a test SMTP server whose received mails are read back as JSON. A
 * closing needs the detailed report printed first in its own results window. That window and the
 * closing window share m_printed, which records what was printed. init resets the clock, the
 * printed record and the report file, and reinserts the single open TARDE session 10, so every
 * test closes the same session. Tests then read the session row, the mail log and the recorded
 * messages to see what the closing did.
 */
#include "base/inifile.h"
#include "base/tdm.h"
#include "output/reportoutput.h"
#include "reports/cashclosing.h"
#include "reports/dailyreport.h"
#include "reports/ui/trptfechamentoperiodocaixa01.h"

#include "support/fakes.h"
#include "support/testdatabase.h"
#include "support/testdatamodule.h"
#include "support/testsmtp.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDateEdit>
#include <QFile>
#include <QJsonArray>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The report's day. kNow falls on it and is the closing time that stored and mailed times must
// show.
const QDate kDay(2026, 3, 10);
const QDateTime kNow(kDay, QTime(18, 45, 30));
// Only mails with this subject are counted, so other mail on the test server does not disturb the
// counts.
const QString kSubject = u"Fechamento do Caixa"_s;

// An unreadable file reads as empty, so comparisons with it fail instead of stopping the run.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keeps the text of each preview and discards printing, so printReport can count previews and no
// printer is reached.
class RecordingOutput final : public ReportOutput {
public:
    void preview(const TextReport& r) override { previews << r.toText(); }
    void print(const TextReport&) override {}
    QStringList previews;
};

QList<QJsonObject> closingMails()
{
    QList<QJsonObject> out;
    for (const QJsonObject& m : testsmtp::all())
        if (m.value(u"subject"_s).toString() == kSubject)
            out << m;
    return out;
}

// The closing mail received after `before` of them had come.
QJsonObject nextClosingMail(qsizetype before)
{
    // Polls up to 200 times 50 ms, about ten seconds, because delivery is not immediate. An empty
    // object means no new mail came.
    for (int i = 0; i < 200; ++i) {
        const QList<QJsonObject> mails = closingMails();
        if (mails.size() > before)
            return mails.at(before);
        QTest::qWait(50);
    }
    return {};
}

QStringList addresses(const QJsonObject& mail)
{
    QStringList out;
    for (const QJsonValue& v : mail.value(u"rcpt_tos"_s).toArray())
        out << v.toString();
    return out;
}

} // namespace

class TestCashClosing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void shouldRunAFullDayFromOpeningToClosing();
    void shouldComposeTheClosingMail();
    void shouldMailTheContactsThatAreSet();
    void shouldCloseWithoutMailWhenMailIsOff_data();
    void shouldCloseWithoutMailWhenMailIsOff();
    void shouldNotLogWhenTheExternalLogIsOff();
    void shouldLogTheFailureAndKeepEverythingWhenSmtpIsDown();
    void shouldLogTheRefusalWhenTheLogRowCannotBeStored();
    void shouldAskForTheReportFirst_data();
    void shouldAskForTheReportFirst();
    void shouldStopBeforeClosing_data();
    void shouldStopBeforeClosing();
    void shouldCloseOnlyTheSessionOfTheReport();
    void shouldTellTheSecondWorkstationItIsAlreadyClosed();
    void shouldWarnTwiceOfPendingFiscalDocumentsAndStillClose();

private:
    std::unique_ptr<TDM> makeDm(const QByteArray& geral = {});
    // "Imprimir Detalhado &Geral" in a results window of its own, as the user does first.
    bool printReport(TDM& dm, const QDate& day = kDay, const QString& turno = u"TARDE"_s);
    // What one press of the closing button produced: the dialog result, the days the main window
    // was asked to show, and the status lines.
    struct Closing {
        int result = 0;
        QList<QDate> revealed;
        QStringList status; // what the main window's status line was told
    };
    // "&Fechamento" in a new results window for the day and shift.
    Closing closeInWindow(TDM& dm, const QDate& day = kDay, const QString& turno = u"TARDE"_s);
    QVariantMap session(int controle);
    // Rows in the mail database's log table; init empties it.
    int lojaRows() { return m_mail.scalar(u"SELECT COUNT(*) FROM `%1`.loja"_s.arg(m_mail.name())).toInt(); }
    // The report text file lives in the temporary TEMPCAIXA folder that makeDm sets.
    QString textFile() const { return DailyResultsReport::textPath(m_dir.path()); }

    TestDatabase m_db{u"cashclosing"_s};
    TestDatabase m_mail{u"cashclosingmail"_s};
    QTemporaryDir m_dir;
    FixedClock m_clock{kNow};
    std::optional<PrintedReport> m_printed; // the report printed in this run, as the main window keeps it
    RecordingMessageSink m_messages;
};

std::unique_ptr<TDM> TestCashClosing::makeDm(const QByteArray& geral)
{
    // the first value of a key wins: the test's own come first
    const QByteArray ini = "[GERAL]\n" + geral + testsmtp::geralSettings() +
                           "EMAIL1=dono@loja.example\nCONTATO1=DONO\nEMAIL2=gerente@loja.example\nCONTATO2=GERENTE\n"
                           "RELATORIOPRODUTOSVENDIDOS=N\nRELATORIOPRODUTOGRUPO=N\nRELATORIOVENDASVENDEDOR=N\n"
                           "ENTRADAPRODUTOS=N\nRELATORIORECEBERENTRADADIA=N\nRELATORIORECEBERNODIA=N\nTEMPCAIXA=" +
                           m_dir.path().toUtf8() + "\n";
    // The mail log goes to its own database, apart from the day data.
    AdminSettings s = settingsOn(m_db, ini);
    s.email = m_mail.settings();
    return startDataModule(s, m_clock, m_messages);
}

bool TestCashClosing::printReport(TDM& dm, const QDate& day, const QString& turno)
{
    // The window shares m_printed, so after the click it holds the printed day, shift and file for
    // a later closing window to check.
    TRptFechamentoPeriodoCaixa01 w(dm, m_printed);
    RecordingOutput output;
    w.printer().setOutput(&output);
    w.findChild<QDateEdit*>(u"DTI"_s)->setDate(day);
    w.findChild<QComboBox*>(u"LookupEdit1"_s)->setCurrentText(turno);
    // BitBtn1 prints the detailed report; exactly one preview means it ran.
    w.findChild<QPushButton*>(u"BitBtn1"_s)->click();
    // Messages from printing are dropped, so tests see only what the closing says.
    m_messages.messages.clear();
    return output.previews.size() == 1;
}

TestCashClosing::Closing TestCashClosing::closeInWindow(TDM& dm, const QDate& day, const QString& turno)
{
    TRptFechamentoPeriodoCaixa01 w(dm, m_printed);
    Closing c;
    // Only days reported with the button flag are kept; these are the days the main window is told
    // to show.
    w.setOnPrinted([&](const QDate& d, bool withButton) {
        if (withButton)
            c.revealed << d;
    });
    w.findChild<QDateEdit*>(u"DTI"_s)->setDate(day);
    w.findChild<QComboBox*>(u"LookupEdit1"_s)->setCurrentText(turno);
    connect(&w, &TRptFechamentoPeriodoCaixa01::done, [&](const QString& status) { c.status << status; });
    w.findChild<QPushButton*>(u"BitBtn3"_s)->click();
    // Read after the click, which runs the whole closing, to tell whether the window accepted and
    // closed.
    c.result = w.result();
    return c;
}

QVariantMap TestCashClosing::session(int controle)
{
    QVariantMap row;
    // Reads each column of the session row with its own scalar query.
    for (const char* column : {"DataFechamento", "HoraFechamento", "UsuarioFechamento", "TotalDineiro", "TotalCheque",
                               "TotalCartaoCredito", "TotalCartaoDebito", "TotalCreditoLoja"})
        row.insert(QString::fromLatin1(column), m_db.scalar(u"SELECT %1 FROM `%2`.abrefechacaixa WHERE Controle = %3"_s
                                                                .arg(QString::fromLatin1(column), m_db.name())
                                                                .arg(controle)));
    return row;
}

void TestCashClosing::initTestCase()
{
    REQUIRE_TEST_DB();
    REQUIRE_TEST_SMTP();
    QVERIFY(m_dir.isValid());
    QCOMPARE(m_db.recreate(), QString());
    QCOMPARE(m_mail.recreate(), QString());
    // Selects the day database, so the fixture script's unqualified table names land there.
    QCOMPARE(m_db.exec(u"USE `%1`"_s.arg(m_db.name())), QString());
    QCOMPARE(m_db.execScript(QStringLiteral(CAIXA_SOURCE_DIR "/tests/data/reports/dia_fechamento.sql")), QString());
}

void TestCashClosing::init()
{
    m_messages.messages.clear();
    m_messages.questions.clear();
    m_messages.answers.clear();
    m_clock.set(kNow);
    m_printed.reset();
    // Removes the report file, so a test only finds a file it printed itself.
    QFile::remove(textFile());
    // the session opened at 13:00:05 by CAIXA1 with 100.00 of change
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.abrefechacaixa"_s.arg(m_db.name())), QString());
    // Turno 2 is TARDE, the shift the helpers pick by default.
    QCOMPARE(
        m_db.exec(u"INSERT INTO `%1`.abrefechacaixa (Controle, NumCaixa, DataAbertura, HoraAbertura, UsuarioCaixa, "
                  "turno, maquina, troco, codigofilial, filial, dataprocessamento, descturno) VALUES (10, '001', "
                  "'2026-03-10', '13:00:05', 'CAIXA1', 2, 'LOJA01-caixa', 100, 1, 'Matriz', "
                  "'2026-03-10 13:00:05', 'TARDE')"_s.arg(m_db.name())),
        QString());
    // Clears the mail log and the fiscal documents, so counts and warnings start from none.
    QCOMPARE(m_mail.exec(u"DELETE FROM `%1`.loja"_s.arg(m_mail.name())), QString());
    QCOMPARE(m_db.exec(u"DELETE FROM `%1`.numeronfce"_s.arg(m_db.name())), QString());
}

void TestCashClosing::cleanup()
{
    m_printed.reset();
}

void TestCashClosing::shouldRunAFullDayFromOpeningToClosing()
{
    // given the day's movements from the opening on, and the detailed report printed
    auto dm = makeDm();
    // Printing also writes the text file whose lines are checked here and whose bytes are mailed.
    QVERIFY(printReport(*dm));
    const QByteArray report = readFile(textFile());
    QVERIFY(report.contains("RECEBIMENTO DE DINHEIRO.............R$             100,00\r\n"));
    QVERIFY(report.contains("RECEBIMENTO DE CHEQUE...............R$             200,00\r\n"));
    QVERIFY(report.contains("SAIDA DE SANGRIA....................R$             150,00\r\n"));
    // Mails already on the server are counted, so only a new one is looked for.
    const qsizetype before = closingMails().size();

    // when the cash is closed at 18:45:30 in a new results window
    const Closing c = closeInWindow(*dm);

    // then the session holds the closing and the report's totals
    QCOMPARE(m_messages.questions, QStringList{u"Exclusão|Confirma o Fechamento do Caixa?"_s});
    const QVariantMap closed = session(10);
    QCOMPARE(closed.value(u"DataFechamento"_s).toDate(), kDay);
    QCOMPARE(closed.value(u"HoraFechamento"_s).toTime(), QTime(18, 45, 30));
    // The closing user is stored, while CAIXA1 only opened the session.
    QCOMPARE(closed.value(u"UsuarioFechamento"_s).toString(), u"GERENTE"_s);
    QCOMPARE(closed.value(u"TotalDineiro"_s).toDouble(), 100.0); // 50.00 sold, 50.00 reinforced
    QCOMPARE(closed.value(u"TotalCheque"_s).toDouble(), 200.0);
    QCOMPARE(closed.value(u"TotalCartaoCredito"_s).toDouble(), 120.0);
    QCOMPARE(closed.value(u"TotalCartaoDebito"_s).toDouble(), 80.0);
    QCOMPARE(closed.value(u"TotalCreditoLoja"_s).toDouble(), 0.0);

    // and the contacts got the report, attached byte for byte
    const QJsonObject mail = nextClosingMail(before);
    QVERIFY2(!mail.isEmpty(), "closing mail not delivered");
    QCOMPARE(addresses(mail), (QStringList{u"dono@loja.example"_s, u"gerente@loja.example"_s}));
    QVERIFY(mail.value(u"from"_s).toString().contains(u"FECHAMENTO DO CAIXA"_s));
    QCOMPARE(mail.value(u"x_priority"_s).toString(), u"3"_s);
    QVERIFY(mail.value(u"html"_s).toString().contains(
        u"<p style=\"color:#000000; background-color:#e2fd03;\"><b>Fechamento do Caixa : 18:45:30 - 10/03/2026 - "
        "LOJA TESTE</b></p>"_s));
    const QJsonArray attachments = mail.value(u"attachments"_s).toArray();
    QCOMPARE(attachments.size(), 1);
    const QJsonObject a = attachments.first().toObject();
    QCOMPARE(a.value(u"filename"_s).toString(), u"relatoriocaixa.txt"_s);
    QCOMPARE(a.value(u"description"_s).toString(), u"Relatorio do Caixa"_s);
    QCOMPARE(a.value(u"disposition"_s).toString(), u"inline"_s);
    // The attachment's hash must equal the printed file's, so the file is sent unchanged.
    QCOMPARE(a.value(u"sha256"_s).toString(),
             QString::fromLatin1(QCryptographicHash::hash(report, QCryptographicHash::Sha256).toHex()));

    // and the mail database logs it with the report's text
    QCOMPARE(lojaRows(), 1);
    const auto loja = [&](const char* column) {
        return m_mail.scalar(u"SELECT %1 FROM `%2`.loja"_s.arg(QString::fromLatin1(column), m_mail.name()));
    };
    // The log keeps the whole report text.
    QCOMPARE(loja("txt").toString().toUtf8(), report);
    QCOMPARE(loja("descricao").toString(), u"FECHAMENTO DO CAIXA : LOJA TESTE"_s);
    QCOMPARE(loja("razaosocial").toString(), u"LOJA TESTE"_s);
    QCOMPARE(loja("usuario").toString(), u"GERENTE"_s);
    QCOMPARE(loja("datatransferencia").toDate(), kDay);
    QCOMPARE(loja("horatransferencia").toTime(), QTime(18, 45, 30));
    QCOMPARE(loja("transferido").toString(), u"S"_s);
    QCOMPARE(loja("status").toString(), u"TRANSFERIDO COM SUCESSO"_s);
    QCOMPARE(loja("emailcliente01").toString(), u"dono@loja.example"_s);
    QCOMPARE(loja("emailcliente02").toString(), u"gerente@loja.example"_s);
    QCOMPARE(loja("cnpj").toString(), u"12345678000190"_s);

    // and the user is told, the main window shows the day, the work table is empty, the window closes
    QCOMPARE(m_messages.texts(),
             (QStringList{u"Concluido com Sucesso !!!"_s, u"A Messagem Foi Enviada com Sucesso"_s}));
    QCOMPARE(m_messages.messages.at(0).title, u"Quilate Sistemas, Atenção !!!"_s);
    QCOMPARE(m_messages.messages.at(1).title, u"Atenção"_s);
    QCOMPARE(c.revealed, QList<QDate>{kDay});
    // caixalojatmp, the work table the report filled, is emptied once the closing completes.
    QCOMPARE(dm->MyConnection1().scalar(u"t"_s, u"select count(*) from caixalojatmp"_s).toInt(), 0);
    QCOMPARE(c.result, int(QDialog::Accepted));
    // The status shows the closing time to the minute.
    QCOMPARE(c.status, QStringList{u"Caixa fechado às 18:45 — e-mail enviado"_s});
}

void TestCashClosing::shouldComposeTheClosingMail()
{
    // EMAIL2 is emptied. The first value wins, so the EMAIL2 that makeDm adds later is ignored.
    auto dm = makeDm("EMAIL2=\nEMAIL3=contador@loja.example\nCONTATO3=CONTADOR\n");
    ReportPrinter printer;
    DailyResultsReport report(*dm, printer);
    PrintedReport printed;
    printed.textFile = textFile();

    // closingMail only composes the message from the printed record; nothing is sent.
    const MailMessage m = CashClosing(*dm, report).closingMail(printed);

    QCOMPARE(m.fromName, u"FECHAMENTO DO CAIXA"_s);
    QCOMPARE(m.subject, u"Fechamento do Caixa"_s);
    QVERIFY(m.priority == MailMessage::Priority::Normal);
    // The empty EMAIL2 is skipped, so CONTADOR follows DONO directly.
    QCOMPARE(m.recipients,
             (QList<MailRecipient>{{u"DONO"_s, u"dono@loja.example"_s}, {u"CONTADOR"_s, u"contador@loja.example"_s}}));
    QCOMPARE(m.body, (QStringList{
                         mail::notificationBody(u"LOJA TESTE"_s, {}, {}).first(),
                         u"<p><b>A/C.: CONTATO1</b></p>"_s,
                         u"<p style=\"color:#000000; background-color:#e2fd03;\"><b>Fechamento do Caixa : 18:45:30 - "
                         "10/03/2026 - LOJA TESTE</b></p>"_s,
                         u"<table>"_s,
                         u"</table>"_s,
                         u"<br />"_s,
                         u"</body>\r\n</html>\r\n"_s,
                     }));
    QVERIFY(m.body.first().startsWith(u"<html>\r\n<head>\r\n"_s));
    QCOMPARE(m.attachments.size(), 1);
    // The attachment is the printed report file itself.
    QCOMPARE(m.attachments.first().fileName, textFile());
    QCOMPARE(m.attachments.first().description, u"Relatorio do Caixa"_s);
    QVERIFY(m.attachments.first().inlineDisposition);
}

void TestCashClosing::shouldMailTheContactsThatAreSet()
{
    // given EMAIL2 empty and EMAIL3 set
    auto dm = makeDm("EMAIL2=\nEMAIL3=contador@loja.example\nCONTATO3=CONTADOR\n");
    QVERIFY(printReport(*dm));
    const qsizetype before = closingMails().size();

    closeInWindow(*dm);

    // then the mail goes to the two of them
    const QJsonObject mail = nextClosingMail(before);
    QVERIFY2(!mail.isEmpty(), "closing mail not delivered");
    QCOMPARE(addresses(mail), (QStringList{u"dono@loja.example"_s, u"contador@loja.example"_s}));
    // The logged second address follows slot 2, which is empty, not the second address mailed.
    QCOMPARE(m_mail.scalar(u"SELECT emailcliente02 FROM `%1`.loja"_s.arg(m_mail.name())).toString(), QString());
}

void TestCashClosing::shouldCloseWithoutMailWhenMailIsOff_data()
{
    QTest::addColumn<QByteArray>("geral");
    QTest::newRow("ENVIAEMAIL N") << QByteArray("ENVIAEMAIL=N\n");
    // A lowercase s also counts as off here, as does an empty EMAIL1 in the next row.
    QTest::newRow("ENVIAEMAIL s") << QByteArray("ENVIAEMAIL=s\n");
    QTest::newRow("no EMAIL1") << QByteArray("EMAIL1=\n");
}

void TestCashClosing::shouldCloseWithoutMailWhenMailIsOff()
{
    QFETCH(QByteArray, geral);
    auto dm = makeDm(geral);
    QVERIFY(printReport(*dm));
    const qsizetype before = closingMails().size();

    const Closing c = closeInWindow(*dm);

    // the session is closed, nothing is mailed nor logged, nobody is congratulated, the window closes
    QCOMPARE(session(10).value(u"DataFechamento"_s).toDate(), kDay);
    QCOMPARE(session(10).value(u"TotalCheque"_s).toDouble(), 200.0);
    // Waits 300 ms, so a mail sent anyway would have time to arrive before the count.
    QTest::qWait(300);
    QCOMPARE(closingMails().size(), before);
    QCOMPARE(lojaRows(), 0);
    QCOMPARE(m_messages.texts(), QStringList());
    // The main window is still asked to show the day, even without mail.
    QCOMPARE(c.revealed, QList<QDate>{kDay});
    QCOMPARE(dm->MyConnection1().scalar(u"t"_s, u"select count(*) from caixalojatmp"_s).toInt(), 0);
    QCOMPARE(c.result, int(QDialog::Accepted));
    QCOMPARE(c.status, QStringList{u"Caixa fechado às 18:45 — e-mail desligado"_s});
}

void TestCashClosing::shouldNotLogWhenTheExternalLogIsOff()
{
    // With ENVIAEMAILEXTERNO=N the mail still goes, but no log row is written.
    auto dm = makeDm("ENVIAEMAILEXTERNO=N\n");
    QVERIFY(printReport(*dm));
    const qsizetype before = closingMails().size();

    const Closing c = closeInWindow(*dm);

    QVERIFY(!nextClosingMail(before).isEmpty());
    QCOMPARE(lojaRows(), 0);
    QCOMPARE(m_messages.texts(),
             (QStringList{u"Concluido com Sucesso !!!"_s, u"A Messagem Foi Enviada com Sucesso"_s}));
    QCOMPARE(c.result, int(QDialog::Accepted));
    QCOMPARE(c.status, QStringList{u"Caixa fechado às 18:45 — e-mail enviado"_s});
}

void TestCashClosing::shouldLogTheFailureAndKeepEverythingWhenSmtpIsDown()
{
    // given a mail server that does not answer
    auto dm = makeDm("PORTA=" + QByteArray::number(testsmtp::closedPort()) + "\n");
    QVERIFY(printReport(*dm));
    const QByteArray report = readFile(textFile());
    // Rows the report put in the work table; they must survive the failed mail.
    const int workRows = dm->MyConnection1().scalar(u"t"_s, u"select count(*) from caixalojatmp"_s).toInt();
    QVERIFY(workRows > 0);

    // when the cash is closed
    const Closing c = closeInWindow(*dm);

    // then the session is closed with its totals, as it was before the mail
    QCOMPARE(session(10).value(u"DataFechamento"_s).toDate(), kDay);
    QCOMPARE(session(10).value(u"TotalDineiro"_s).toDouble(), 100.0);
    // and the user is told why the mail did not go
    QCOMPARE(m_messages.messages.size(), 1);
    QVERIFY(m_messages.messages.first().kind == MessageSink::Kind::Error);
    const QString error = m_messages.messages.first().text;
    QVERIFY2(error.startsWith(u"Não foi possível conectar ao servidor de e-mail"_s), qPrintable(error));
    // and the failure is logged with the report, so that nothing is lost
    QCOMPARE(lojaRows(), 1);
    const auto loja = [&](const char* column) {
        return m_mail.scalar(u"SELECT %1 FROM `%2`.loja"_s.arg(QString::fromLatin1(column), m_mail.name()));
    };
    QCOMPARE(loja("enviado").toString(), u"N"_s);
    // The status holds the error with whitespace collapsed, cut to 50 characters.
    QCOMPARE(loja("status").toString(), error.simplified().left(50));
    // transferido stays NULL, unlike the S of a success.
    QVERIFY(loja("transferido").isNull());
    QCOMPARE(loja("txt").toString().toUtf8(), report);
    // and the window stays, with the report and the work table, for another try
    QCOMPARE(readFile(textFile()), report);
    QCOMPARE(dm->MyConnection1().scalar(u"t"_s, u"select count(*) from caixalojatmp"_s).toInt(), workRows);
    QVERIFY(c.revealed.isEmpty());
    QVERIFY(c.result != int(QDialog::Accepted));
    // and the main window knows the cash is closed and the mail did not go
    QCOMPARE(c.status.size(), 1);
    QVERIFY2(c.status.first().startsWith(
                 u"Caixa fechado às 18:45 — e-mail não enviado: Não foi possível conectar ao servidor de e-mail"_s),
             qPrintable(c.status.first()));
}

void TestCashClosing::shouldLogTheRefusalWhenTheLogRowCannotBeStored()
{
    // given a mail database that refuses rows of transferred reports
    QCOMPARE(
        m_mail.exec(u"ALTER TABLE `%1`.loja ADD CONSTRAINT recusa CHECK (transferido <> 'S')"_s.arg(m_mail.name())),
        QString());
    auto dm = makeDm();
    QVERIFY(printReport(*dm));
    const qsizetype before = closingMails().size();

    const Closing c = closeInWindow(*dm);
    // Dropped before the checks, so a failing check cannot leave the constraint for later tests.
    QCOMPARE(m_mail.exec(u"ALTER TABLE `%1`.loja DROP CONSTRAINT recusa"_s.arg(m_mail.name())), QString());

    // then the mail went, the error is shown and logged in its place, and the click ends there
    QVERIFY(!nextClosingMail(before).isEmpty());
    QCOMPARE(m_messages.messages.size(), 1);
    QVERIFY(m_messages.messages.first().kind == MessageSink::Kind::Error);
    QVERIFY(m_messages.messages.first().text.contains(u"recusa"_s));
    QCOMPARE(lojaRows(), 1);
    // The failure row is accepted because it is not marked transferido 'S'.
    QCOMPARE(m_mail.scalar(u"SELECT enviado FROM `%1`.loja"_s.arg(m_mail.name())).toString(), u"N"_s);
    QVERIFY(m_mail.scalar(u"SELECT status FROM `%1`.loja"_s.arg(m_mail.name())).toString().contains(u"recusa"_s));
    QCOMPARE(session(10).value(u"DataFechamento"_s).toDate(), kDay);
    QVERIFY(c.revealed.isEmpty());
    QVERIFY(c.result != int(QDialog::Accepted));
}

void TestCashClosing::shouldAskForTheReportFirst_data()
{
    QTest::addColumn<QDate>("printedDay");
    QTest::addColumn<QString>("printedShift");
    QTest::addColumn<bool>("fileChanged");
    // Even with an old report file present, a closing with no print in this run is refused.
    QTest::newRow("none printed") << QDate() << QString() << false;
    QTest::newRow("another day") << kDay.addDays(-1) << u"TARDE"_s << false;
    QTest::newRow("another shift") << kDay << u"MANHA"_s << false;
    // Printed for the right day and shift, then overwritten, so the file no longer matches what
    // was printed.
    QTest::newRow("file written over") << kDay << u"TARDE"_s << true;
}

void TestCashClosing::shouldAskForTheReportFirst()
{
    QFETCH(QDate, printedDay);
    QFETCH(QString, printedShift);
    QFETCH(bool, fileChanged);
    auto dm = makeDm();
    if (printedDay.isValid())
        QVERIFY(printReport(*dm, printedDay, printedShift));
    else {
        QFile old(textFile()); // a file some earlier run left behind
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("relatorio antigo\r\n");
    }
    if (fileChanged) {
        QFile other(textFile());
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("outro relatorio\r\n");
    }
    const QString message =
        fileChanged ? CashClosing::changedReportMessage(textFile()) : CashClosing::noReportMessage();
    const qsizetype before = closingMails().size();

    const Closing c = closeInWindow(*dm);

    QCOMPARE(m_messages.texts(), QStringList{message});
    // A null closing date shows the session was left open.
    QVERIFY(session(10).value(u"DataFechamento"_s).isNull());
    QTest::qWait(300);
    QCOMPARE(closingMails().size(), before);
    QCOMPARE(lojaRows(), 0);
    QVERIFY(c.result != int(QDialog::Accepted));
}

void TestCashClosing::shouldStopBeforeClosing_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("turno");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("not confirmed") << false << u"TARDE"_s << kDay << QStringList();
    QTest::newRow("no shift") << true << QString() << kDay
                              << QStringList{u"Turmo Não foi Selecionado, Por Favor Selecione !!!"_s};
    // kNow's date plus one day is 11/03/2026. The message names today as the latest allowed date.
    QTest::newRow("a day after today")
        << true << u"TARDE"_s << kNow.date().addDays(1)
        << QStringList{u"A data do fechamento é posterior a hoje. Escolha uma data até %1."_s.arg(
               kNow.date().toString(u"dd/MM/yyyy"_s))};
}

void TestCashClosing::shouldStopBeforeClosing()
{
    QFETCH(bool, answer);
    QFETCH(QString, turno);
    QFETCH(QDate, day);
    QFETCH(QStringList, messages);
    auto dm = makeDm();
    QVERIFY(printReport(*dm));
    // One answer is queued for the confirmation. In every row the question is asked before the
    // shift and date are checked.
    m_messages.answers = {answer};

    const Closing c = closeInWindow(*dm, day, turno);

    QCOMPARE(m_messages.questions, QStringList{u"Exclusão|Confirma o Fechamento do Caixa?"_s});
    QCOMPARE(m_messages.texts(), messages);
    QVERIFY(session(10).value(u"DataFechamento"_s).isNull());
    QCOMPARE(lojaRows(), 0);
    QVERIFY(c.result != int(QDialog::Accepted));
}

void TestCashClosing::shouldCloseOnlyTheSessionOfTheReport()
{
    // given open sessions of this register in both shifts, of another register, an older one
    // and one opened after the report's day
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.abrefechacaixa (Controle, NumCaixa, DataAbertura, turno) VALUES "
                       "(3, '001', '2026-03-09', 2), (11, '001', '2026-03-10', 1), (12, '002', '2026-03-10', 2), "
                       "(13, '001', '2026-03-11', 2)"_s.arg(m_db.name())),
             QString());
    auto dm = makeDm();
    ReportPrinter printer;
    DailyResultsReport report(*dm, printer);
    CashClosing closing(*dm, report);
    PrintedReport printed;
    // The stored cash total below comes from this printed record, unrounded.
    printed.totals.cash.add(12.3456);
    // The report as printed now: it stamps the session it is for.
    const auto printedNow = [&] {
        // Restamped on each call, so the stamp names the session open at that moment, which
        // changes after each closing.
        printed.stamp = SessionOwner::stampOfOpen(dm->MyConnection1(), u"001"_s, 2, kDay);
        return printed;
    };

    // when the TARDE closing of the 10th runs
    QCOMPARE(closing.closeSession(kDay, 2, printedNow()), CashClosing::Close::Closed);

    // then the latest open session of TARDE on register 001 up to that day is the one closed
    QCOMPARE(session(10).value(u"DataFechamento"_s).toDate(), kDay);
    QCOMPARE(session(10).value(u"TotalDineiro"_s).toDouble(), 12.3456);
    for (int other : {3, 11, 12, 13})
        QVERIFY2(session(other).value(u"DataFechamento"_s).isNull(), qPrintable(QString::number(other)));
    // and the next one closes the older session left open
    QCOMPARE(closing.closeSession(kDay, 2, printedNow()), CashClosing::Close::Closed);
    QCOMPARE(session(3).value(u"DataFechamento"_s).toDate(), kDay);
    // With 10 and 3 closed, no TARDE session of 001 up to the day is open, so the third call
    // returns AlreadyClosed.
    QCOMPARE(closing.closeSession(kDay, 2, printedNow()), CashClosing::Close::AlreadyClosed);
}

void TestCashClosing::shouldTellTheSecondWorkstationItIsAlreadyClosed()
{
    // given two workstations with the same report printed
    auto first = makeDm();
    // Two data modules stand for two workstations that share the database and m_printed.
    auto second = makeDm();
    QVERIFY(printReport(*first));
    const qsizetype before = closingMails().size();
    const Closing one = closeInWindow(*first);
    QCOMPARE(one.result, int(QDialog::Accepted));
    m_messages.messages.clear();
    // The clock moves a minute, yet the session keeps the first closing's 18:45:30.
    m_clock.set(kNow.addSecs(60));

    // when the second closes a minute later
    const Closing two = closeInWindow(*second);

    // then it is told, and by whom and when, the session keeps the first closing, and the report
    // is mailed again
    QCOMPARE(m_messages.texts(),
             (QStringList{u"Este Data o Caixa já foi Fechado  !!!"_s,
                          u"Este caixa foi fechado por GERENTE em 10/03/2026 às 18:45:30."_s,
                          u"Concluido com Sucesso !!!"_s, u"A Messagem Foi Enviada com Sucesso"_s}));
    QCOMPARE(session(10).value(u"HoraFechamento"_s).toTime(), QTime(18, 45, 30));
    // before + 1 skips the first closing's mail and waits for a second one.
    QVERIFY(!nextClosingMail(before + 1).isEmpty());
    QCOMPARE(two.result, int(QDialog::Accepted));
    // only the closing that closed the session says so
    QCOMPARE(one.status, QStringList{u"Caixa fechado às 18:45 — e-mail enviado"_s});
    QCOMPARE(two.status, QStringList());
}

void TestCashClosing::shouldWarnTwiceOfPendingFiscalDocumentsAndStillClose()
{
    auto dm = makeDm("ENVIAEMAIL=N\n");
    QVERIFY(printReport(*dm));
    // A fiscal document of the day with no protocol counts as pending.
    QCOMPARE(
        m_db.exec(u"INSERT INTO `%1`.numeronfce (data, hora, codigonota, serie, num_nfce, chave, valor, protocolo) "
                  "VALUES ('2026-03-10', '13:15:00', '2001', 1, 701, 'CHAVE', 50, NULL)"_s.arg(m_db.name())),
        QString());

    const Closing c = closeInWindow(*dm);

    // The warning appears twice and the session still closes. Mail is off, so no success messages
    // follow.
    QCOMPARE(m_messages.texts(),
             (QStringList{DailyResultsReport::pendingFiscalMessage(), DailyResultsReport::pendingFiscalMessage()}));
    QCOMPARE(session(10).value(u"DataFechamento"_s).toDate(), kDay);
    QCOMPARE(c.result, int(QDialog::Accepted));
}

QTEST_MAIN(TestCashClosing)
#include "tst_cashclosing.moc"
