#include "mailsender.h"

#include "base/adminsettings.h"

#include <QDeadlineTimer>
#include <QThread>

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

void initCurl()
{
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

// Ends the transfer when the send's whole time is spent: libcurl's own timeout does not bound
// the wait for the server's answer to the message's end.
int checkDeadline(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<QDeadlineTimer*>(user)->hasExpired() ? 1 : 0;
}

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

bool worthRetrying(CURLcode code)
{
    return code != CURLE_LOGIN_DENIED && code != CURLE_URL_MALFORMAT && code != CURLE_UNSUPPORTED_PROTOCOL &&
           code != CURLE_PEER_FAILED_VERIFICATION && code != CURLE_SSL_CACERT_BADFILE;
}

MailTransport* g_transport = nullptr;

} // namespace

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

MailAccount MailAccount::pendingClosingAccount(const AdminSettings& s)
{
    MailAccount a = fromSettings(s);
    a.ssl = true;
    a.tls = true;
    a.port = 465;
    return a;
}

void CurlMailTransport::send(const MailAccount& account, const MailMessage& message)
{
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
    QByteArray mime;
    try {
        mime = m.toMime();
    } catch (const std::runtime_error& e) {
        throw MailError(QString::fromUtf8(e.what()));
    }

    initCurl();
    const QByteArray url =
        (account.ssl ? "smtps://" : "smtp://") + account.host.toUtf8() + ":" + QByteArray::number(account.port);
    const QByteArray from = "<" + m.from.toUtf8() + ">";
    QList<QByteArray> rcpts;
    for (const auto& r : m.recipients)
        rcpts << "<" + r.address.toUtf8() + ">";
    const QByteArray user = account.username.toUtf8();
    const QByteArray password = account.password.toUtf8();
    const QByteArray ca = account.caFile.toUtf8();

    CURLcode code = CURLE_OK;
    QString detail;
    bool delivered = false;
    // The time limit is the whole send's, every attempt included.
    QDeadlineTimer deadline(std::chrono::seconds(std::max(account.totalTimeoutSeconds, 1)));
    const int attempts = std::max(account.attempts, 1);
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        // A second is kept for the goodbye to the server after a failure, which libcurl waits
        // for outside the transfer's own limit.
        const qint64 left = deadline.remainingTime() - 1000;
        if (left <= 0) {
            code = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        CURL* curl = curl_easy_init();
        if (!curl)
            throw MailError(u"Não foi possível iniciar o envio de e-mail."_s);
        char error[CURL_ERROR_SIZE] = {};
        curl_slist* list = nullptr;
        for (const auto& r : rcpts)
            list = curl_slist_append(list, r.constData());
        Upload upload{&mime};
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
        curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, list);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, readBody);
        curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(mime.size()));
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                         long(std::min<qint64>(account.connectTimeoutSeconds * 1000LL, left)));
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(left));
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(std::max<qint64>(1, (left + 999) / 1000)));
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkDeadline);
        QDeadlineTimer transferDeadline(left);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transferDeadline);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
        if (!user.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        }
        if (!account.ssl && account.tls)
            curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        if (!ca.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
        code = curl_easy_perform(curl);
        detail = error[0] ? QString::fromUtf8(error) : QString::fromUtf8(curl_easy_strerror(code));
        if (code != CURLE_OK)
            curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, 1L);
        curl_slist_free_all(list);
        curl_easy_cleanup(curl);
        if (code == CURLE_OK)
            return;
        delivered = upload.delivered;
        if (delivered || !worthRetrying(code) || attempt == attempts)
            break;
        QThread::msleep(ulong(std::clamp<qint64>(deadline.remainingTime(), 0, 300 * attempt)));
    }
    throw MailError(describe(code, detail, account, delivered));
}

MailTransport& defaultMailTransport()
{
    static CurlMailTransport curl;
    return g_transport ? *g_transport : curl;
}

void setDefaultMailTransport(MailTransport* transport)
{
    g_transport = transport;
}
