#pragma once

#include <QString>
#include <QThread>

// A TCP relay to a database server, on a thread of its own, that can be frozen: while frozen
// nothing passes either way, and a new connection is taken but never greeted. That is what a
// client sees of a server stopped where it is (kill -STOP): the connection stays, no answer
// comes. Thawed, what waited passes on.
class FreezableProxy {
public:
    FreezableProxy(const QString& host, int port);
    ~FreezableProxy();
    FreezableProxy(const FreezableProxy&) = delete;
    FreezableProxy& operator=(const FreezableProxy&) = delete;

    // The loopback port the relay listens on (0 when it could not listen).
    int port() const { return m_port; }
    void freeze(bool frozen);

private:
    class Relay;

    QThread m_thread;
    Relay* m_relay = nullptr;
    int m_port = 0;
};
