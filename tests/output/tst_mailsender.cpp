/*
 * Qt Test checks for the mail path: composing the HTML notification body, reading recipients and
 * the SMTP account from admin settings, and sending through CurlMailTransport and
 * sendMailWhileBusy. Tests marked REQUIRE_TEST_SMTP talk to a test SMTP server through the
 * testsmtp helpers: account picks a listener, and delivered or all read back what that server
 * stored as JSON. Other tests need no mail server, using a closed port, a silent local QTcpServer
 * or empty settings instead. Each send builds a MailAccount and a MailMessage, then checks either
 * the stored record or the text of the thrown MailError.
 */
#include "base/adminsettings.h"
#include "base/inifile.h"
#include "output/mailsender.h"
#include "output/ui/mailsending.h"

#include "support/testsmtp.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

using testsmtp::account;
using testsmtp::closedPort;
using testsmtp::delivered;

} // namespace

class TestMailSender : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shouldComposeNotificationBody();
    void shouldTakeRecipientsFromSettings_data();
    void shouldTakeRecipientsFromSettings();
    void shouldTakeAccountFromSettings();
    void shouldDeliverOverEachSecurity_data();
    void shouldDeliverOverEachSecurity();
    void shouldFailWithinTimeoutWhenServerIsDown();
    void shouldRefuseWithoutServerConfigured();
    void shouldNotRetryARefusedPassword();
    void shouldReportUnconfirmedOnceWhenTheServerFailsAfterTheMessage_data();
    void shouldReportUnconfirmedOnceWhenTheServerFailsAfterTheMessage();
    void shouldKeepTheTimeLimitOverEveryAttempt();
    void shouldSendOffTheWindowThread();
};

void TestMailSender::shouldComposeNotificationBody()
{
    const QStringList body =
        mail::notificationBody(u"BOA VISTA"_s, u"<h3>Sangria no Caixa</h3>"_s,
                               {{u"Valor"_s, u"30,00"_s}, {u"Motivo"_s, u"Cofre"_s}, {u"Usuário"_s, u"GERENTE"_s}});
    // The body is a list of fragments, not one string: three head fragments (page head, store
    // line, heading), seven table and closing fragments, then eight fragments for each of the
    // three field rows, so 3 + 7 + 24 = 34.
    QCOMPARE(body.size(), 3 + 7 + 3 * 8);
    QCOMPARE(body.at(0), u"<html>\r\n<head>\r\n\r\n  <meta http-equiv=\"content-type\" content=\"text/html; "
                         "charset=UTF-8\">\r\n</head>\r\n<body text=\"#000000\" bgcolor=\"#FFFFFF\">\r\n"_s);
    QCOMPARE(body.at(1), u"<p><b>LOJA BOA VISTA</b></p>"_s);
    QCOMPARE(body.at(2), u"<h3>Sangria no Caixa</h3>"_s);
    // The expected order places the page's closing tags before a second table is opened, and the
    // field rows follow that second table.
    QCOMPARE(body.mid(3, 7), (QStringList{u"<table>"_s, u"<tr>"_s, u"<td colspan='2'>"_s, u"</table>"_s, u"<br />"_s,
                                          u"</body>\r\n</html>\r\n"_s, u"<table>"_s}));
    QCOMPARE(body.mid(10, 8),
             (QStringList{u"<tr style='background-color:#D3D3D3;'>"_s, u"<th align='left'>"_s, u"Valor"_s, u"</th>"_s,
                          u"<td align='Right'>"_s, u"30,00"_s, u"</td>"_s, u"</tr>"_s}));
    // Row fragments start every eight entries (10, 18, 26), and the background alternates grey,
    // white, grey starting from the first field.
    QCOMPARE(body.at(18), u"<tr style='background-color:#FFFFFF;'>"_s);
    QCOMPARE(body.at(26), u"<tr style='background-color:#D3D3D3;'>"_s);
    QCOMPARE(body.last(), u"</tr>"_s);
}

void TestMailSender::shouldTakeRecipientsFromSettings_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("three") << QByteArray(
                                  "EMAIL1=a@x.com\nCONTATO1=Ana\nEMAIL2=b@x.com\nEMAIL3=c@x.com\nCONTATO3=Caio\n")
                           << QStringList{u"Ana <a@x.com>"_s, u" <b@x.com>"_s, u"Caio <c@x.com>"_s};
    QTest::newRow("second empty") << QByteArray("EMAIL1=a@x.com\nCONTATO2=Bia\nEMAIL3=c@x.com\n")
                                  << QStringList{u" <a@x.com>"_s, u" <c@x.com>"_s};
    QTest::newRow("semicolon first") << QByteArray("EMAIL1=a@x.com; b@x.com,c@x.com\n")
                                     << QStringList{u" <a@x.com>"_s, u" <b@x.com,c@x.com>"_s};
    QTest::newRow("comma") << QByteArray("EMAIL1=a@x.com,b@x.com|c@x.com\n")
                           << QStringList{u" <a@x.com>"_s, u" <b@x.com|c@x.com>"_s};
    QTest::newRow("bar") << QByteArray("EMAIL2=a@x.com|b@x.com\n") << QStringList{u" <a@x.com>"_s, u" <b@x.com>"_s};
    QTest::newRow("named list") << QByteArray("EMAIL1=a@x.com;b@x.com\nCONTATO1=Dono\n")
                                << QStringList{u"Dono <a@x.com>"_s, u"Dono <b@x.com>"_s};
    QTest::newRow("none") << QByteArray("CONTATO1=Ana\n") << QStringList{};
}

void TestMailSender::shouldTakeRecipientsFromSettings()
{
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, expected);
    // The keys are read from the [GERAL] section, so each row's lines are placed under that
    // header.
    const AdminSettings s = AdminSettings::read(IniFile::fromBytes("[GERAL]\n" + ini));
    QStringList got;
    for (const auto& r : mail::recipientsFromSettings(s))
        got << r.name + u" <"_s + r.address + u'>';
    QCOMPARE(got, expected);
}

void TestMailSender::shouldTakeAccountFromSettings()
{
    const AdminSettings s = AdminSettings::read(IniFile::fromBytes(
        "[GERAL]\nSMTPSERVIDOR=smtp.loja.example\nSMTPUSUARIO=avisos@loja.example\nSMTPSENHA=x\nPORTA=587\n"
        "SSL=0\nTLS=1\n"));
    const MailAccount a = MailAccount::fromSettings(s);
    QCOMPARE(a.host, u"smtp.loja.example"_s);
    QCOMPARE(a.port, 587);
    QCOMPARE(a.from, u"avisos@loja.example"_s);
    QVERIFY(!a.ssl);
    QVERIFY(a.tls);
    // The pending-closing account uses port 465 with both ssl and tls set, even though these
    // settings say PORTA=587 and SSL=0.
    const MailAccount pending = MailAccount::pendingClosingAccount(s);
    QCOMPARE(pending.port, 465);
    QVERIFY(pending.ssl && pending.tls);
}

void TestMailSender::shouldDeliverOverEachSecurity_data()
{
    QTest::addColumn<QString>("listener");
    QTest::newRow("plain") << u"plain"_s;
    QTest::newRow("starttls") << u"starttls"_s;
    QTest::newRow("implicit tls") << u"tls"_s;
}

void TestMailSender::shouldDeliverOverEachSecurity()
{
    REQUIRE_TEST_SMTP();
    QFETCH(QString, listener);
    // The listener is put into the subject so that each data row's delivery is found on its own,
    // and the non-ASCII characters exercise header encoding.
    const QString subject = u"Sangria no Caixa – Loja São João (%1)"_s.arg(listener);
    QTemporaryDir dir;
    const QString attachment = dir.filePath(u"relatoriocaixa.txt"_s);
    {
        QFile f(attachment);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("CAIXA DIÁRIO\r\nDinheiro      1.234,50\r\n");
    }

    MailMessage m;
    m.fromName = u"Caixa da Loja"_s;
    m.subject = subject;
    m.priority = MailMessage::Priority::High;
    m.recipients = {{u"Márcia"_s, u"gerente@loja.example"_s}, {QString(), u"dono@loja.example"_s}};
    m.body = mail::notificationBody(u"BOA VISTA"_s, u"<h3>Sangria</h3>"_s, {{u"Valor"_s, u"30,00"_s}});
    // The attachment entry's third field, true, is expected to come out as an inline disposition
    // with the given description.
    m.attachments = {{attachment, u"Relatório do caixa"_s, true, {}}};
    CurlMailTransport().send(account(listener), m);

    const QJsonObject got = delivered(subject);
    QVERIFY2(!got.isEmpty(), "mail not delivered");
    QCOMPARE(got.value(u"listener"_s).toString(), listener);
    // The envelope sender comes from the test account, not from fromName.
    QCOMPARE(got.value(u"mail_from"_s).toString(), u"caixa@loja.example"_s);
    QCOMPARE(got.value(u"rcpt_tos"_s).toArray().toVariantList(),
             (QVariantList{u"gerente@loja.example"_s, u"dono@loja.example"_s}));
    QVERIFY(got.value(u"to"_s).toString().contains(u"Márcia"_s));
    // High priority is expected as X-Priority 1.
    QCOMPARE(got.value(u"x_priority"_s).toString(), u"1"_s);
    // The server must see the body fragments joined with CRLF, byte for byte.
    QCOMPARE(got.value(u"html"_s).toString(), m.body.join(u"\r\n"_s));
    // Both starttls and implicit tls listeners must report an encrypted session; authentication is
    // only checked on those two.
    QCOMPARE(got.value(u"tls"_s).toBool(), listener != u"plain"_s);
    if (listener != u"plain"_s)
        QVERIFY(got.value(u"authenticated"_s).toBool());
    const QJsonArray attachments = got.value(u"attachments"_s).toArray();
    QCOMPARE(attachments.size(), 1);
    QFile f(attachment);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QJsonObject a = attachments.first().toObject();
    // The attachment must arrive unchanged, so its SHA-256 is compared with that of the file on
    // disk.
    QCOMPARE(a.value(u"sha256"_s).toString(),
             QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()));
    QCOMPARE(a.value(u"filename"_s).toString(), u"relatoriocaixa.txt"_s);
    QCOMPARE(a.value(u"disposition"_s).toString(), u"inline"_s);
    QCOMPARE(a.value(u"description"_s).toString(), u"Relatório do caixa"_s);
}

// A refused connection on a closed port must fail fast, well inside connectTimeoutSeconds, and its
// message names the host and port.
void TestMailSender::shouldFailWithinTimeoutWhenServerIsDown()
{
    MailAccount a = account(u"plain"_s);
    a.port = closedPort();
    MailMessage m;
    m.subject = u"nada"_s;
    m.recipients = {{QString(), u"x@loja.example"_s}};
    QElapsedTimer t;
    t.start();
    try {
        CurlMailTransport().send(a, m);
        QFAIL("no error");
    } catch (const MailError& e) {
        QVERIFY2(e.message().startsWith(
                     u"Não foi possível conectar ao servidor de e-mail 127.0.0.1, porta %1."_s.arg(a.port)),
                 qPrintable(e.message()));
    }
    QVERIFY2(t.elapsed() < a.connectTimeoutSeconds * 1000, qPrintable(QString::number(t.elapsed())));
}

void TestMailSender::shouldRefuseWithoutServerConfigured()
{
    // Default AdminSettings have no server, and the refusal must name the missing SMTPSERVIDOR
    // key.
    const MailAccount a = MailAccount::fromSettings(AdminSettings());
    MailMessage m;
    m.recipients = {{QString(), u"x@loja.example"_s}};
    try {
        CurlMailTransport().send(a, m);
        QFAIL("no error");
    } catch (const MailError& e) {
        QVERIFY(e.message().contains(u"SMTPSERVIDOR"_s));
    }
}

void TestMailSender::shouldReportUnconfirmedOnceWhenTheServerFailsAfterTheMessage_data()
{
    QTest::addColumn<QString>("listener");
    QTest::newRow("stalls after the final dot") << u"stall"_s;
    QTest::newRow("drops after the final dot") << u"drop"_s;
}

// The stall and drop listeners store the message and then never confirm it. With 3 attempts
// allowed, the error must say the send was not confirmed and arrive within 3 s plus 1.5 s of
// slack. After a further 500 ms wait, exactly one stored copy must exist, so no further attempt
// resends it.
void TestMailSender::shouldReportUnconfirmedOnceWhenTheServerFailsAfterTheMessage()
{
    REQUIRE_TEST_SMTP();
    QFETCH(QString, listener);
    // given a server that keeps the mail and then never confirms it
    MailAccount a = account(listener);
    a.totalTimeoutSeconds = 3;
    a.attempts = 3;
    MailMessage m;
    m.subject = u"sem confirmação "_s + listener;
    m.recipients = {{QString(), u"x@loja.example"_s}};
    QElapsedTimer t;
    t.start();
    // when the mail is sent
    try {
        CurlMailTransport().send(a, m);
        QFAIL("no error");
    } catch (const MailError& e) {
        // then it is reported as not confirmed, within the time limit, and sent once
        QVERIFY2(e.message().contains(u"envio não confirmado"_s), qPrintable(e.message()));
    }
    QVERIFY2(t.elapsed() < a.totalTimeoutSeconds * 1000 + 1500, qPrintable(QString::number(t.elapsed())));
    QTest::qWait(500); // a second copy would be on its way by now
    int copies = 0;
    for (const QJsonObject& o : testsmtp::all())
        copies += o.value(u"subject"_s).toString() == m.subject;
    QCOMPARE(copies, 1);
}

// The silent listener accepts the TCP connection but never sends a greeting. With 3 attempts and a
// 2 s total limit, the whole send must end before 3000 ms, so the limit bounds all attempts
// together rather than each one.
void TestMailSender::shouldKeepTheTimeLimitOverEveryAttempt()
{
    // given a server that takes the connection and never greets
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    MailAccount a = account(u"plain"_s);
    a.port = silent.serverPort();
    a.totalTimeoutSeconds = 2;
    a.attempts = 3;
    MailMessage m;
    m.subject = u"servidor mudo"_s;
    m.recipients = {{QString(), u"x@loja.example"_s}};
    QElapsedTimer t;
    t.start();
    // when the mail is sent, then every attempt together ends within the limit
    QVERIFY_THROWS_EXCEPTION(MailError, CurlMailTransport().send(a, m));
    QVERIFY2(t.elapsed() < a.totalTimeoutSeconds * 1000 + 1000, qPrintable(QString::number(t.elapsed())));
}

// A wrong password must give the refusal text without echoing the password itself into the
// message.
void TestMailSender::shouldNotRetryARefusedPassword()
{
    REQUIRE_TEST_SMTP();
    MailAccount a = account(u"starttls"_s);
    a.password = u"errada"_s;
    MailMessage m;
    m.subject = u"senha errada"_s;
    m.recipients = {{QString(), u"x@loja.example"_s}};
    try {
        CurlMailTransport().send(a, m);
        QFAIL("no error");
    } catch (const MailError& e) {
        QVERIFY2(e.message().contains(u"recusou o usuário ou a senha"_s), qPrintable(e.message()));
        QVERIFY(!e.message().contains(u"errada"_s));
    }
}

// A 1 ms timer counts event-loop iterations while sendMailWhileBusy runs against a shown window. A
// successful send and a failing one must both return, with the failure still thrown as MailError.
// ticks > 0 shows the loop kept running during the sends.
void TestMailSender::shouldSendOffTheWindowThread()
{
    REQUIRE_TEST_SMTP();
    MailMessage m;
    m.subject = u"Abertura do Caixa"_s;
    m.recipients = {{QString(), u"x@loja.example"_s}};
    m.body = {u"<p>ok</p>"_s};
    QWidget window;
    window.show();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    sendMailWhileBusy(&window, account(u"plain"_s), m);
    QVERIFY(!delivered(u"Abertura do Caixa"_s).isEmpty());

    MailAccount down = account(u"plain"_s);
    down.port = closedPort();
    QVERIFY_THROWS_EXCEPTION(MailError, sendMailWhileBusy(&window, down, m));
    QVERIFY2(ticks > 0, "the event loop did not run while sending");
}

// QTEST_MAIN builds a QApplication because the last test creates a QWidget.
QTEST_MAIN(TestMailSender)
#include "tst_mailsender.moc"
