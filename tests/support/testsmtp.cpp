/*
 * Reads the test SMTP server's setup from the CAIXA_TEST_SMTP_* variables and what it delivered.
 * Each accepted mail is a JSON file in the maildir; all parses these in file-name order, and
 * delivered polls them until a subject matches.
 */
#include "testsmtp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace testsmtp {

bool configured()
{
    return !qEnvironmentVariable("CAIXA_TEST_SMTP_PLAIN_PORT").isEmpty();
}

MailAccount account(const QString& listener)
{
    MailAccount a;
    a.host = u"127.0.0.1"_s;
    a.username = u"caixa"_s;
    a.password = u"segredo"_s;
    a.from = u"caixa@loja.example"_s;
    a.caFile = qEnvironmentVariable("CAIXA_TEST_SMTP_CA");
    // "tls" turns on SSL and "starttls" turns on TLS; every other listener has both off.
    a.ssl = listener == u"tls"_s;
    a.tls = listener == u"starttls"_s;
    // For example "starttls" reads CAIXA_TEST_SMTP_STARTTLS_PORT; an unset variable gives port 0.
    a.port = qEnvironmentVariable(("CAIXA_TEST_SMTP_" + listener.toUpper().toLatin1() + "_PORT").constData()).toInt();
    return a;
}

QByteArray geralSettings()
{
    return "SMTPSERVIDOR=127.0.0.1\nSMTPUSUARIO=caixa\nSMTPSENHA=segredo\nSMTPREMETENTE=caixa@loja.example\n"
           "SSL=0\nTLS=0\nPORTA=" +
           qgetenv("CAIXA_TEST_SMTP_PLAIN_PORT") + "\n";
}

QList<QJsonObject> all()
{
    const QDir dir(qEnvironmentVariable("CAIXA_TEST_SMTP_MAILDIR"));
    QList<QJsonObject> out;
    for (const QString& name : dir.entryList({u"*.json"_s}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        // Unreadable files are skipped; a file that is not valid JSON gives an empty object.
        if (f.open(QIODevice::ReadOnly))
            out << QJsonDocument::fromJson(f.readAll()).object();
    }
    return out;
}

QJsonObject delivered(const QString& subject, int ms)
{
    QElapsedTimer t;
    t.start();
    // The loop checks at least once, even when ms is 0. qWait keeps events flowing while it waits.
    do {
        for (const QJsonObject& o : all())
            if (o.value(u"subject"_s).toString() == subject)
                return o;
        QTest::qWait(50);
    } while (t.elapsed() < ms);
    return {};
}

int closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // The probe closes when it goes out of scope, so nothing listens on the returned port.
    return probe.serverPort();
}

} // namespace testsmtp
