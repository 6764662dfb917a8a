#pragma once

#include "actor.h"
#include "adminsettings.h"
#include "dbconnection.h"

#include <QSqlRecord>
#include <QString>

#include <memory>
#include <optional>

class Clock;
class MessageSink;

// First row of `filial`: written into every cash row the program stores.
struct Filial {
    int codigo = 0;
    QString nome;
};

// The data module: settings, the connections with their loss handlers, and the shared data
// every window reads. Created once before the main window and kept for the whole run.
class TDM {
public:
    TDM(AdminSettings settings, Clock& clock, MessageSink& messages);
    ~TDM();

    // Connects and checks the local database, then opens the shared tables. Returns false
    // when the program cannot go on (the user has been told why). The other databases are
    // connected when first used.
    bool DataModuleCreate();

    const AdminSettings& settings() const { return m_settings; }
    Clock& clock() const { return m_clock; }
    MessageSink& messages() const { return m_messages; }

    // The user working in the program (command-line argument 2).
    const QString& LoggedUser() const { return m_loggedUser; }
    void setLoggedUser(const QString& user) { m_loggedUser = user; }
    // Who the audit trail names for changes made here: the logged user at this workstation.
    AuditActor auditActor() const;
    // How the local server is named in messages ("servor:porta/banco").
    QString localDescription() const { return describe(*m_local); }

    DbConnection& MyConnection1() { return *m_local; }
    // The store and mail databases are connected and checked on first use, so that a command
    // that never needs them never waits for them. Unreachable: a warning, and the program
    // goes on without that connection.
    DbConnection& MyLoja();
    DbConnection& MyEmailLoja();
    bool lojaAvailable();
    bool emailAvailable();

    // Where the period, payment-flow and annual reports and the command-line reports read:
    // the replica of [RELATORIOS], connected and checked on first use, or else the local
    // connection. Every write stays on the local connection. Throws DbError naming the server
    // when the replica cannot be used: a report never falls back to other data.
    DbConnection& reportsConnection();

    // Connection-loss policy, one count per connection: each loss adds one and is retried on a
    // new connection while the count is under five; the loss that finds it at five fails with
    // the driver's error and sets it back to zero. A success does not reset the count, so the
    // sixth loss since the last failure fails, however far apart the losses came.
    RetryMode MyConnection1ConnectionLost(DbConnection& db, const QSqlError& error);
    RetryMode MyLojaConnectionLost(DbConnection& db, const QSqlError& error);
    RetryMode MyEmailLojaConnectionLost(DbConnection& db, const QSqlError& error);
    RetryMode MyRelatoriosConnectionLost(DbConnection& db, const QSqlError& error);
    static RetryMode connectionLost(int& counter);
    int lossCount(const DbConnection& db) const;

    // Shared data read at start.
    const QSqlRecord& tbConfiguracao() const { return m_configuracao; }
    const Filial& tbFilial() const { return m_filial; }
    QString storeName() const;
    // Re-reads configuracao and filial (after a change by another program of the suite).
    void openSharedTables();

    // The shared queries of the data module.
    static const QString SqlFuncionario;
    static const QString SqlContaCorrente;
    static const QString SqlAbre;
    static const QString SqlNumeroCaixaLoja;
    static const QString SqlCaixaPix;
    static const QString SqlSetupUsuario;

private:
    // Whether the connection can be used; empty when the user gave its wait up (asked again).
    std::optional<bool> connectOptional(DbConnection& db, const QList<struct RequiredTable>& tables,
                                        const QString& what);
    void openReports();
    static QString describe(const DbConnection& db);

    AdminSettings m_settings;
    Clock& m_clock;
    MessageSink& m_messages;
    QString m_loggedUser;
    std::unique_ptr<DbConnection> m_local;
    std::unique_ptr<DbConnection> m_loja;
    std::unique_ptr<DbConnection> m_email;
    std::unique_ptr<DbConnection> m_reports; // only with [RELATORIOS]
    std::optional<bool> m_lojaOk;            // empty until first used
    std::optional<bool> m_emailOk;
    bool m_reportsChecked = false;
    int m_localLosses = 0;
    int m_lojaLosses = 0;
    int m_emailLosses = 0;
    int m_reportsLosses = 0;
    QSqlRecord m_configuracao;
    Filial m_filial;
};
