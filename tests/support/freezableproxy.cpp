/*
 * Implements the relay behind FreezableProxy. The constructor moves a Relay onto the proxy's own
 * thread and starts it, then calls listen() there with a blocking call, so the port is known when
 * the constructor returns. Each accepted client gets a new upstream socket to the real server, and
 * readyRead on either side copies the available bytes to the other. Disconnection on one side
 * closes the other. While frozen, both copying and closing are skipped; thawing flushes the
 * buffered bytes both ways and applies any closings that were held back.
 */
#include "freezableproxy.h"

#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

class FreezableProxy::Relay : public QObject {
public:
    Relay(const QString& host, int port)
        : m_host(host)
        , m_port(port)
    {
    }

    int listen()
    {
        // Created inside listen(), which runs on the relay thread, so the server belongs to that
        // thread and is deleted with the relay.
        m_server = new QTcpServer(this);
        // Port 0 lets the system choose a free port; 0 is returned on failure and becomes port().
        if (!m_server->listen(QHostAddress::LocalHost, 0))
            return 0;
        connect(m_server, &QTcpServer::newConnection, this, [this] { accept(); });
        return m_server->serverPort();
    }

    void setFrozen(bool frozen)
    {
        m_frozen = frozen;
        if (frozen)
            return;
        // Bytes that arrived while frozen stay in the socket buffers, and readyRead is not emitted
        // again for them, so they are pushed here explicitly.
        for (const Pair& p : std::as_const(m_pairs)) {
            if (p.client && p.upstream) {
                pass(p.client, p.upstream);
                pass(p.upstream, p.client);
            }
            closeWithOther(p);
        }
    }

private:
    struct Pair {
        QPointer<QTcpSocket> client;
        QPointer<QTcpSocket> upstream;
    };

    void accept()
    {
        // Drains every pending connection, since one newConnection signal may stand for several.
        while (QTcpSocket* client = m_server->nextPendingConnection()) {
            auto* upstream = new QTcpSocket(this);
            client->setParent(this);
            // Captured by value into the lambdas; the QPointers become null once a socket is
            // deleted, and pass() and closeWithOther() check for that.
            const Pair p{client, upstream};
            m_pairs << p;
            connect(client, &QTcpSocket::readyRead, this, [this, p] { pass(p.client, p.upstream); });
            connect(upstream, &QTcpSocket::readyRead, this, [this, p] { pass(p.upstream, p.client); });
            connect(client, &QTcpSocket::disconnected, this, [this, p] { closeWithOther(p); });
            connect(upstream, &QTcpSocket::disconnected, this, [this, p] { closeWithOther(p); });
            // The upstream connection is made even while frozen, so the server's greeting waits in
            // the buffer until the relay is thawed.
            upstream->connectToHost(m_host, quint16(m_port));
        }
    }

    void pass(QTcpSocket* from, QTcpSocket* to)
    {
        if (m_frozen || !from || !to)
            return;
        const QByteArray data = from->readAll();
        if (!data.isEmpty())
            to->write(data);
    }

    // A side that went away takes the other with it, once the relay is not frozen.
    void closeWithOther(const Pair& p)
    {
        if (m_frozen)
            return;
        const bool clientGone = !p.client || p.client->state() == QAbstractSocket::UnconnectedState;
        const bool upstreamGone = !p.upstream || p.upstream->state() == QAbstractSocket::UnconnectedState;
        if (clientGone && !upstreamGone)
            p.upstream->disconnectFromHost();
        if (upstreamGone && !clientGone)
            p.client->disconnectFromHost();
    }

    QString m_host;
    int m_port;
    QTcpServer* m_server = nullptr;
    QList<Pair> m_pairs;
    bool m_frozen = false;
};

FreezableProxy::FreezableProxy(const QString& host, int port)
    : m_relay(new Relay(host, port))
{
    m_relay->moveToThread(&m_thread);
    m_thread.start();
    // The caller blocks until listen() has run on the relay thread and its result is written into
    // m_port.
    QMetaObject::invokeMethod(
        m_relay, [this] { return m_relay->listen(); }, Qt::BlockingQueuedConnection, &m_port);
}

FreezableProxy::~FreezableProxy()
{
    m_relay->deleteLater();
    m_thread.quit();
    m_thread.wait();
}

void FreezableProxy::freeze(bool frozen)
{
    // Blocking, so after freeze(true) returns no further byte is passed in either direction.
    QMetaObject::invokeMethod(
        m_relay, [this, frozen] { m_relay->setFrozen(frozen); }, Qt::BlockingQueuedConnection);
}
