/*
 * Sends a MailMessage over SMTP with libcurl. The MailAccount factories read the account from the
 * admin settings. CurlMailTransport::send checks the message and serializes it once into an
 * Envelope, then runs sendOnce attempts within one overall deadline. It retries only failures that
 * happened before the whole message was uploaded and that are not configuration or credential
 * errors. Each attempt tracks upload progress in Upload and its socket and deadline in Watch
 * through libcurl callbacks. Every failure reaches the caller as a MailError whose text comes from
 * describe or envelopeFor. g_transport lets another transport replace the curl one process-wide.
 */
#include "mailsender.h"

#include "base/adminsettings.h"

#include <QDeadlineTimer>
#include <QThread>

#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

void initCurl()
{
    // libcurl's global setup runs once per process, on the first send, from whichever thread sends
    // first.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Upload {
    const QByteArray* data;
    qsizetype pos = 0;
    // The whole message went to the transfer, so its final "." may have reached the server:
    // from here on a failure leaves the mail delivered or not, and sending again could
    // deliver it twice.
    bool delivered = false;
};

// libcurl's read callback copies as much of the remaining MIME text as fits into libcurl's buffer.
// Once everything has been handed over it returns 0, which ends the upload. delivered turns true
// when the last byte is copied, before libcurl has sent it.
size_t readBody(char* buffer, size_t size, size_t count, void* user)
{
    auto* up = static_cast<Upload*>(user);
    const size_t room = size * count;
    const size_t left = size_t(up->data->size() - up->pos);
    const size_t n = std::min(room, left);
    std::memcpy(buffer, up->data->constData() + up->pos, n);
    up->pos += qsizetype(n);
    if (up->pos == up->data->size())
        up->delivered = true;
    return n;
}

// The time an attempt may take, and its socket.
struct Watch {
    QDeadlineTimer deadline;
    curl_socket_t socket = CURL_SOCKET_BAD;
};

// Records each socket libcurl opens, so checkDeadline can shut it down.
int keepSocket(void* user, curl_socket_t socket, curlsocktype)
{
    static_cast<Watch*>(user)->socket = socket;
    return CURL_SOCKOPT_OK;
}

// Once closed, the number may belong to another connection of the program: forget it.
int closeSocket(void* user, curl_socket_t socket)
{
    auto* watch = static_cast<Watch*>(user);
    if (watch->socket == socket)
        watch->socket = CURL_SOCKET_BAD;
    // Replacing libcurl's close callback makes this function responsible for actually closing the
    // socket.
    return ::close(socket);
}

// Ends the attempt when its time is spent: libcurl's own timeouts bound neither the wait for
// the server's answer to the message's end nor the goodbye after a failure. The socket is shut
// so that the goodbye fails at once instead of waiting for a server that does not answer.
int checkDeadline(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* watch = static_cast<Watch*>(user);
    // A nonzero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which describe reports
    // as a timeout.
    if (!watch->deadline.hasExpired())
        return 0;
    if (watch->socket != CURL_SOCKET_BAD)
        ::shutdown(watch->socket, SHUT_RDWR);
    return 1;
}

// Once the message was delivered, the "not confirmed" text is returned whatever the code.
// Otherwise the code picks a message by error group, and libcurl's detail is appended.
QString describe(CURLcode code, const QString& detail, const MailAccount& a, bool delivered)
{
    const QString server = u"%1, porta %2"_s.arg(a.host).arg(a.port);
    if (delivered)
        return u"A mensagem foi entregue ao servidor de e-mail %1, mas ele não confirmou o recebimento: envio não "
               "confirmado. Confira com o destinatário antes de enviar de novo."_s.arg(server) +
               u"\n\nDetalhe: "_s + detail;
    QString text;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        text = u"Não foi possível conectar ao servidor de e-mail %1."_s.arg(server);
        break;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_ABORTED_BY_CALLBACK:
        text = u"O servidor de e-mail %1 não respondeu dentro do tempo limite."_s.arg(server);
        break;
    case CURLE_LOGIN_DENIED:
        text = u"O servidor de e-mail %1 recusou o usuário ou a senha."_s.arg(server);
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CACERT_BADFILE:
        text = u"Falha na conexão segura (SSL/TLS) com o servidor de e-mail %1."_s.arg(server);
        break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        text = u"A conexão com o servidor de e-mail %1 foi interrompida."_s.arg(server);
        break;
    default:
        text = u"O servidor de e-mail %1 não aceitou a mensagem."_s.arg(server);
        break;
    }
    return text + u"\n\nDetalhe: "_s + detail;
}

// These are failures another try cannot change: a denied login, a bad URL or protocol, a
// certificate that failed verification, or an unreadable CA file. Every other code, timeouts and
// dropped connections included, is retried.
bool worthRetrying(CURLcode code)
{
    return code != CURLE_LOGIN_DENIED && code != CURLE_URL_MALFORMAT && code != CURLE_UNSUPPORTED_PROTOCOL &&
           code != CURLE_PEER_FAILED_VERIFICATION && code != CURLE_SSL_CACERT_BADFILE;
}

// Replacement transport set by setDefaultMailTransport; while null, the curl transport is used.
MailTransport* g_transport = nullptr;

} // namespace

// A PORTA that is blank, not a number or not positive falls back to 465. The sender is
// SMTPREMETENTE, or the user name when that is blank. Host and sender are trimmed; user and
// password are used as typed.
MailAccount MailAccount::fromSettings(const AdminSettings& s)
{
    MailAccount a;
    a.host = s.SMTPSERVIDOR.trimmed();
    bool ok = false;
    const int port = s.PORTA.trimmed().toInt(&ok);
    a.port = ok && port > 0 ? port : 465;
    a.username = s.SMTPUSUARIO;
    a.password = s.SMTPSENHA;
    a.from = !s.SMTPREMETENTE.trimmed().isEmpty() ? s.SMTPREMETENTE.trimmed() : s.SMTPUSUARIO.trimmed();
    a.ssl = s.SSL;
    a.tls = s.TLS;
    return a;
}

// Port and security are forced whatever the settings say. Because ssl is set, sendOnce never
// requests STARTTLS, so the tls flag has no effect here.
MailAccount MailAccount::pendingClosingAccount(const AdminSettings& s)
{
    MailAccount a = fromSettings(s);
    a.ssl = true;
    a.tls = true;
    a.port = 465;
    return a;
}

namespace {

// What every attempt sends, in libcurl's terms.
struct Envelope {
    QByteArray url, from, user, password, ca, mime;
    QList<QByteArray> rcpts;
};

Envelope envelopeFor(const MailAccount& account, const MailMessage& message)
{
    // Checks run in order: server, then sender (the message's or the account's), then recipients.
    // Each missing piece throws MailError before any network work, and an unreadable attachment
    // becomes a MailError too. The MIME text is built once, so every retry sends the same bytes
    // and Message-ID.
    if (account.host.isEmpty())
        throw MailError(u"Nenhum servidor de e-mail configurado. Preencha SMTPSERVIDOR, SMTPUSUARIO, "
                        "SMTPSENHA e SMTPREMETENTE na seção [GERAL] do Admin.ini."_s);
    if (account.from.isEmpty() && message.from.isEmpty())
        throw MailError(u"Nenhum remetente de e-mail configurado (SMTPREMETENTE em [GERAL] do Admin.ini)."_s);
    if (message.recipients.isEmpty())
        throw MailError(u"Nenhum destinatário de e-mail configurado (EMAIL1 a EMAIL3 em [GERAL] do Admin.ini)."_s);
    MailMessage m = message;
    if (m.from.isEmpty())
        m.from = account.from;
    Envelope e;
    try {
        e.mime = m.toMime();
    } catch (const std::runtime_error& error) {
        throw MailError(QString::fromUtf8(error.what()));
    }
    // ssl chooses smtps, which is TLS from connection, over plain smtp.
    e.url = (account.ssl ? "smtps://" : "smtp://") + account.host.toUtf8() + ":" + QByteArray::number(account.port);
    // Envelope addresses are bare angle-bracketed addresses, separate from the From and To headers
    // inside the MIME text.
    e.from = "<" + m.from.toUtf8() + ">";
    for (const auto& r : m.recipients)
        e.rcpts << "<" + r.address.toUtf8() + ">";
    e.user = account.username.toUtf8();
    e.password = account.password.toUtf8();
    e.ca = account.caFile.toUtf8();
    return e;
}

struct Attempt {
    CURLcode code = CURLE_OK;
    QString detail;
    bool delivered = false; // the whole message went out
};

// One SMTP session within `limitMs`.
Attempt sendOnce(const MailAccount& account, const Envelope& e, qint64 limitMs)
{
    // Each attempt uses a fresh handle and recipient list, and frees both before returning.
    CURL* curl = curl_easy_init();
    if (!curl)
        throw MailError(u"Não foi possível iniciar o envio de e-mail."_s);
    char error[CURL_ERROR_SIZE] = {};
    curl_slist* list = nullptr;
    for (const auto& r : e.rcpts)
        list = curl_slist_append(list, r.constData());
    Upload upload{&e.mime};
    // The Watch deadline is this attempt's limit, the time left of the whole send.
    Watch watch{QDeadlineTimer(limitMs)};
    curl_easy_setopt(curl, CURLOPT_URL, e.url.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, e.from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, list);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readBody);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(e.mime.size()));
    // Keeps libcurl's timeouts from relying on signals.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // The account's connect timeout, capped by the time left; for example, 10 s with 4 s left
    // gives 4000 ms.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     long(std::min<qint64>(account.connectTimeoutSeconds * 1000LL, limitMs)));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(limitMs));
    // The server response timeout is in whole seconds, rounded up, and at least 1: 1500 ms left
    // gives 2.
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(std::max<qint64>(1, (limitMs + 999) / 1000)));
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkDeadline);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &watch);
    curl_easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, keepSocket);
    curl_easy_setopt(curl, CURLOPT_SOCKOPTDATA, &watch);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, closeSocket);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, &watch);
    // Progress calls must be switched on, or checkDeadline never runs.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    if (!e.user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, e.user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, e.password.constData());
    }
    // STARTTLS is required only on a plain smtp connection; an smtps connection is already
    // encrypted.
    if (!account.ssl && account.tls)
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (!e.ca.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, e.ca.constData());
    Attempt a;
    a.code = curl_easy_perform(curl);
    // The detail is libcurl's error buffer when libcurl filled it, else the generic text for the
    // code.
    a.detail = error[0] ? QString::fromUtf8(error) : QString::fromUtf8(curl_easy_strerror(a.code));
    a.delivered = upload.delivered;
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return a;
}

} // namespace

void CurlMailTransport::send(const MailAccount& account, const MailMessage& message)
{
    // Missing configuration or an unreadable attachment throws here, before libcurl is
    // initialised.
    const Envelope envelope = envelopeFor(account, message);
    initCurl();
    // The time limit is the whole send's, every attempt included.
    const QDeadlineTimer deadline(std::max(account.totalTimeoutSeconds, 1) * 1000LL);
    // Stands as the reported failure when the deadline is spent before any attempt starts.
    Attempt last{CURLE_OPERATION_TIMEDOUT, QString(), false};
    const int attempts = std::max(account.attempts, 1);
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            break;
        last = sendOnce(account, envelope, left);
        if (last.code == CURLE_OK)
            return;
        // Stops when the message was delivered (a retry could deliver it twice), when retrying
        // cannot help the code, or after the last attempt.
        if (last.delivered || !worthRetrying(last.code) || attempt == attempts)
            break;
        // The pause grows by 300 ms per attempt (300, 600, and so on), but never beyond the time
        // left.
        QThread::msleep(ulong(std::clamp<qint64>(deadline.remainingTime(), 0, 300 * attempt)));
    }
    throw MailError(describe(last.code, last.detail, account, last.delivered));
}

MailTransport& defaultMailTransport()
{
    // The curl transport is a function-local static built on first use. Any transport that has
    // been set is returned instead.
    static CurlMailTransport curl;
    return g_transport ? *g_transport : curl;
}

void setDefaultMailTransport(MailTransport* transport)
{
    // Only stores the pointer and never deletes it; passing null brings back the curl transport.
    g_transport = transport;
}
