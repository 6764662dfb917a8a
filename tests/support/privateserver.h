#pragma once

#include "support/testdatabase.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

// A MariaDB server of a test's own, for what the shared test server cannot show (replication):
// fresh data folder in a temporary directory, a free loopback port, lower_case_table_names=1,
// utf8mb4, a small buffer pool. Stopped and deleted with the object, also when a test fails.
class PrivateServer {
public:
    // `extraArgs` go to mariadbd (server id, binary log, read_only ...).
    PrivateServer(const QString& name, const QStringList& extraArgs);
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // Why private servers cannot run here (mariadbd or mariadb-install-db missing), or "".
    static QString missingReason();

    // Creates the data folder; several servers can install at the same time (start the
    // installs, then wait for them). "" or the error.
    void beginInstall();
    QString finishInstall();
    // Starts the server and waits until it answers. "" or the error (with the server's log).
    QString start();
    void stop();

    int port() const { return m_port; }
    // Runs statements as the server's root over its socket; "" or the error.
    QString exec(const QString& sql);
    QString execScript(const QString& path);
    QVariant scalar(const QString& sql);

    // Stops the server's process where it is (it keeps its connections and answers nothing), or
    // lets it go on.
    void freeze(bool frozen);

private:
    QString tmpDir() const;
    QString logTail() const;

    QString m_name;
    QString m_connection;
    QStringList m_extraArgs;
    QTemporaryDir m_dir;
    QProcess m_install;
    std::unique_ptr<QProcess> m_server;
    int m_port = 0;
};

// Fails under CI (the servers must run there) and skips elsewhere when MariaDB is missing.
#define REQUIRE_PRIVATE_SERVERS()                                                                                      \
    do {                                                                                                               \
        if (const QString reason = PrivateServer::missingReason(); !reason.isEmpty()) {                                \
            if (testServersRequired())                                                                                 \
                QFAIL(qPrintable(reason));                                                                             \
            QSKIP(qPrintable(reason));                                                                                 \
        }                                                                                                              \
    } while (false)
