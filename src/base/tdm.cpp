/*
 * Holds the program's connections and the shared data read from them. The constructor configures
 * the local, store and mail connections, plus a reports replica when the settings ask for one, and
 * gives each a loss handler with its own count. DataModuleCreate opens and checks only the local
 * database and reads filial and configuracao. The store, mail and report connections are opened
 * and checked on first request, and a store or mail result is remembered unless the user gave up
 * the wait.
 */
#include "tdm.h"

#include "clock.h"
#include "messagesink.h"
#include "schema.h"
#include "terminal.h"

using namespace Qt::StringLiterals;

const QString TDM::SqlFuncionario =
    u"Select Codigofuncionario,nomefuncionario,Ativo from Funcionario\nWhere ativo='S'\nOrder by nomefuncionario"_s;
const QString TDM::SqlContaCorrente = u"Select * from ContaCorrente\nOrder by Datalancamento"_s;
const QString TDM::SqlAbre = u"Select * from abrefechacaixa\n"
                             "WHERE (DataAbertura=:Mdata) and ((Datafechamento is null) and (turno =:Mturno))"_s;
const QString TDM::SqlNumeroCaixaLoja = u"Select * From numerocaixaLoja\nOrder By Id"_s;
const QString TDM::SqlCaixaPix = u"select * from caixa\norder by data"_s;
const QString TDM::SqlSetupUsuario = u"select * from setup_i where (usuario =:USUARIO)"_s;

// The number after each connection's name is its connect timeout, the value SideRead reads back
// through connectTimeout(); mail gets 200, the others 120.
TDM::TDM(AdminSettings settings, Clock& clock, MessageSink& messages)
    : m_settings(std::move(settings))
    , m_clock(clock)
    , m_messages(messages)
    , m_local(std::make_unique<DbConnection>(u"MyConnection1"_s, 120))
    , m_loja(std::make_unique<DbConnection>(u"MyLoja"_s, 120))
    , m_email(std::make_unique<DbConnection>(u"MyEmailLoja"_s, 200))
{
    m_local->configure(m_settings.local);
    m_loja->configure(m_settings.loja);
    m_email->configure(m_settings.email);
    for (DbConnection* db : {m_local.get(), m_loja.get(), m_email.get()})
        db->setIoTimeout(m_settings.TEMPOLIMITEBANCO);
    m_local->setLossHandler(
        [this](DbConnection& db, const QSqlError& e) { return MyConnection1ConnectionLost(db, e); });
    m_loja->setLossHandler([this](DbConnection& db, const QSqlError& e) { return MyLojaConnectionLost(db, e); });
    m_email->setLossHandler([this](DbConnection& db, const QSqlError& e) { return MyEmailLojaConnectionLost(db, e); });
    // The work tables are per connection and vanish with it: each is made when first used.
    m_local->setSessionTables(schema::workTables());
    if (m_settings.reportsFromReplica()) {
        m_reports = std::make_unique<DbConnection>(u"MyRelatorios"_s, 120);
        m_reports->configure(m_settings.relatorios);
        m_reports->setIoTimeout(m_settings.TEMPOLIMITEBANCO);
        m_reports->setLossHandler(
            [this](DbConnection& db, const QSqlError& e) { return MyRelatoriosConnectionLost(db, e); });
        // The reports fill their work tables where they read.
        m_reports->setSessionTables(schema::workTables());
    }
}

TDM::~TDM() = default;

// The counter is taken by reference so each handler updates its own member: counts 0 to 4 retry,
// and 5 raises and resets to 0.
RetryMode TDM::connectionLost(int& counter)
{
    if (counter < 5) {
        ++counter;
        return RetryMode::ReconnectExecute;
    }
    counter = 0;
    return RetryMode::Raise;
}

RetryMode TDM::MyConnection1ConnectionLost(DbConnection&, const QSqlError&)
{
    return connectionLost(m_localLosses);
}

RetryMode TDM::MyLojaConnectionLost(DbConnection&, const QSqlError&)
{
    return connectionLost(m_lojaLosses);
}

RetryMode TDM::MyEmailLojaConnectionLost(DbConnection&, const QSqlError&)
{
    return connectionLost(m_emailLosses);
}

RetryMode TDM::MyRelatoriosConnectionLost(DbConnection&, const QSqlError&)
{
    return connectionLost(m_reportsLosses);
}

// Matched by address; a connection that matches none, the mail one included, gets the mail count.
// Without a replica m_reports is null and matches no connection.
int TDM::lossCount(const DbConnection& db) const
{
    if (&db == m_local.get())
        return m_localLosses;
    if (&db == m_loja.get())
        return m_lojaLosses;
    if (&db == m_reports.get())
        return m_reportsLosses;
    return m_emailLosses;
}

QString TDM::describe(const DbConnection& db)
{
    const auto& s = db.settings();
    // Example: BANCO "x", an empty SERVIDOR and port 3306 give "\"x\" no servidor (vazio), porta
    // 3306".
    return u"\"%1\" no servidor %2, porta %3"_s.arg(s.BANCO, s.SERVIDOR.isEmpty() ? u"(vazio)"_s : s.SERVIDOR)
        .arg(s.PORTA);
}

namespace {

// Why a connection could not be made, in Portuguese, and the driver's words as details.
QString whyNot(const DbError& e)
{
    // Cancelled or busy waits, and errors without a native code, keep the error's own text; other
    // errors get the driver's explanation, capitalized and ended with a period.
    if (e.cancelled() || e.isBusy() || e.sqlError().nativeErrorCode().isEmpty())
        return e.text();
    QString why = DbError::explain(e.sqlError());
    why[0] = why.at(0).toUpper();
    return why + u'.';
}

} // namespace

std::optional<bool> TDM::connectOptional(DbConnection& db, const QList<RequiredTable>& tables, const QString& what)
{
    try {
        db.open();
        if (const auto problem = schema::check(db, tables)) {
            // The schema message is reused with its closing line removed, because the program goes
            // on without this database.
            m_messages.warning(u"Banco de dados %1 %2:\n\n%3"_s.arg(what, describe(db), *problem)
                                   .replace(u"O programa não pode continuar."_s, QString())
                                   .trimmed());
            return false;
        }
        return true;
    } catch (const DbError& e) {
        m_messages.warning(
            MessageSink::withDetails(u"Não foi possível conectar ao banco de dados %1 %2.\n\n%3\n\n"
                                     "O programa continua sem essa conexão."_s.arg(what, describe(db), whyNot(e)),
                                     e.details()));
        // Given up by the user: tried again when next needed.
        if (e.cancelled() || e.isBusy())
            return std::nullopt;
        // Any other failure is remembered as false, so this database is not tried again for the
        // rest of the run.
        return false;
    }
}

bool TDM::DataModuleCreate()
{
    // Problems found in the settings stop the program before any connection is tried.
    if (!m_settings.problems.isEmpty()) {
        m_messages.error(m_settings.problems.join(u"\n"_s) + u"\n\nO programa será encerrado."_s);
        return false;
    }
    try {
        m_local->open();
    } catch (const DbError& e) {
        m_messages.error(MessageSink::withDetails(u"Não foi possível conectar ao banco de dados local %1.\n\n%2\n\n"
                                                  "Verifique a seção [LOCAL] do Admin.ini. O programa será "
                                                  "encerrado."_s.arg(describe(*m_local), whyNot(e)),
                                                  e.details()));
        return false;
    }
    // A failure in the check or in the shared reads shows the error's message and ends the start.
    try {
        if (const auto problem = schema::check(*m_local, schema::localTables())) {
            m_messages.error(*problem);
            return false;
        }
    } catch (const DbError& e) {
        m_messages.error(e.message());
        return false;
    }
    try {
        openSharedTables();
    } catch (const DbError& e) {
        m_messages.error(e.message());
        return false;
    }
    return true;
}

bool TDM::lojaAvailable()
{
    // A connect is tried only while the state is empty: true or false stick for the run, while a
    // given-up wait (nullopt) is tried again on the next call.
    if (!m_lojaOk)
        m_lojaOk = connectOptional(*m_loja, schema::storeTables(), u"da loja"_s);
    return m_lojaOk.value_or(false);
}

bool TDM::emailAvailable()
{
    if (!m_emailOk)
        m_emailOk = connectOptional(*m_email, schema::mailTables(), u"de e-mail"_s);
    return m_emailOk.value_or(false);
}

DbConnection& TDM::MyLoja()
{
    // The connection is returned even when it is unavailable; a caller that needs to know asks
    // lojaAvailable().
    lojaAvailable();
    return *m_loja;
}

DbConnection& TDM::MyEmailLoja()
{
    emailAvailable();
    return *m_email;
}

DbConnection& TDM::reportsConnection()
{
    if (!m_reports)
        return *m_local;
    // m_reportsChecked is set only after a successful open and check, so a failed attempt is made
    // again for the next report.
    if (!m_reportsChecked)
        openReports();
    return *m_reports;
}

void TDM::openReports()
{
    const QString statement = u"conexão MyRelatorios"_s;
    try {
        m_reports->open();
    } catch (const DbError& e) {
        // Closed on each failure so that the next attempt starts with a fresh open.
        m_reports->close();
        // A cancelled or busy wait is rethrown unchanged; any other error is wrapped with the
        // server's name and the Admin.ini section to check.
        if (e.cancelled() || e.isBusy())
            throw;
        throw DbError(statement,
                      u"Não foi possível conectar ao banco de dados dos relatórios %1.\n\n%2\n\n"
                      "Verifique a seção [RELATORIOS] do Admin.ini. O relatório não foi feito."_s.arg(
                          describe(*m_reports), whyNot(e)),
                      e);
    }
    // The replica is checked against the local table list, since the reports read their local
    // tables from it.
    if (const auto problem = schema::check(*m_reports, schema::localTables())) {
        m_reports->close();
        throw DbError(statement,
                      u"Banco de dados dos relatórios %1:\n\n%2"_s.arg(
                          describe(*m_reports), QString(*problem).replace(u"O programa não pode continuar."_s,
                                                                          u"O relatório não foi feito."_s)));
    }
    m_reportsChecked = true;
}

void TDM::openSharedTables()
{
    QSqlQuery f = m_local->query(u"tbFilial"_s, u"select * from filial order by Codigofilial limit 1"_s);
    // Reset first, so a table with no rows leaves code 0 and an empty name rather than the earlier
    // values.
    m_filial = {};
    if (f.next())
        m_filial = {f.value(u"Codigofilial"_s).toInt(), f.value(u"Nomefilial"_s).toString()};
    QSqlQuery c = m_local->query(u"tbConfiguracao"_s, u"select * from configuracao order by Controle limit 1"_s);
    // Only the first row by Controle is kept; storeName reads its Nome field.
    m_configuracao = c.next() ? c.record() : QSqlRecord();
}

QString TDM::storeName() const
{
    return m_configuracao.value(u"Nome"_s).toString();
}

AuditActor TDM::auditActor() const
{
    // The workstation label is computed once per process, on the first call; the logged user is
    // read on every call.
    static const QString workstation = terminalLabel();
    return {m_loggedUser, workstation};
}
