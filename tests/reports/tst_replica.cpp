#include "base/dbconnection.h"
#include "base/tdm.h"
#include "output/reportprinter.h"
#include "reports/annualmovement.h"
#include "reports/annualtable.h"
#include "reports/dailysummary.h"
#include "reports/paymentflow.h"
#include "reports/periodreport.h"

#include "reportfixtures.h"
#include "support/fakes.h"
#include "support/privateserver.h"
#include "support/testdatabase.h"
#include "support/toolrun.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace reportfixtures;

namespace {

const auto kDatabase = u"caixa_replica"_s;
const auto kLocalUser = u"caixa"_s;
const auto kLocalPassword = u"caixa-local"_s;
// The reports' account on the replica: reads, and makes its own temporary work tables;
// read_only keeps the shared tables from being written.
const auto kReportsUser = u"relatorios"_s;
const auto kReportsPassword = u"relatorios-copia"_s;

ConnectionSettings account(int port, const QString& user, const QString& password)
{
    ConnectionSettings c;
    c.SERVIDOR = u"127.0.0.1"_s;
    c.PORTA = port;
    c.BANCO = kDatabase;
    c.USUARIO = user;
    c.SENHA = password;
    return c;
}

QString money(double v)
{
    return QString::number(v, 'f', 2);
}

} // namespace

// A store whose reports read a MariaDB replica: two private servers, the replica fed by
// MariaDB's own replication, the replica read-only.
class TestReplica : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void shouldPrintFromTheReplicaWhatThePrimaryHolds_data();
    void shouldPrintFromTheReplicaWhatThePrimaryHolds();
    void shouldWriteOnThePrimaryOnly();
    void shouldReadTheReplicaNotThePrimary();
    void shouldGiveTheSameCommandLineReportFromTheReplica_data();
    void shouldGiveTheSameCommandLineReportFromTheReplica();
    void shouldReconnectToTheReplicaAfterALoss();
    void shouldStopWhenTheReplicaDoesNotAnswer();
    void shouldEndAReadOnAFrozenServerWithinTheLimit();
    void shouldSayWhatTheReplicaAccountLacks();
    void shouldFailTheCommandWhenTheReplicaDoesNotAnswer_data();
    void shouldFailTheCommandWhenTheReplicaDoesNotAnswer();

private:
    AdminSettings readingFrom(const std::optional<ConnectionSettings>& reports) const;
    AdminSettings settings(bool fromReplica) const;
    // The report's text, read with or without the replica.
    QString report(const QString& kind, const AdminSettings& s, QString* error = nullptr);
    QString writeIni(const QString& name, const std::optional<ConnectionSettings>& reports);
    static ToolRun run(const QString& ini, const QStringList& args)
    {
        return runTool(QStringLiteral(CAIXA_RELATORIO), args, ini);
    }
    int count(PrivateServer& server, const QString& table);

    std::unique_ptr<PrivateServer> m_primary;
    std::unique_ptr<PrivateServer> m_replica;
    FixedClock m_clock;
    QTemporaryDir m_dir;
};

void TestReplica::initTestCase()
{
    REQUIRE_PRIVATE_SERVERS();
    QVERIFY(m_dir.isValid());
    m_primary = std::make_unique<PrivateServer>(
        u"primario"_s, QStringList{u"--server-id=1"_s, u"--log-bin=mariadb-bin"_s, u"--binlog-format=ROW"_s});
    m_replica = std::make_unique<PrivateServer>(u"replica"_s, QStringList{u"--server-id=2"_s, u"--read-only=1"_s});
    m_primary->beginInstall();
    m_replica->beginInstall();
    QCOMPARE(m_primary->finishInstall(), QString());
    QCOMPARE(m_replica->finishInstall(), QString());
    QCOMPARE(m_primary->start(), QString());
    QCOMPARE(m_replica->start(), QString());

    // Accounts are each server's own: kept out of the binary log.
    PrivateServer& p = *m_primary;
    QCOMPARE(p.exec(u"SET SESSION sql_log_bin = 0"_s), QString());
    QCOMPARE(p.exec(u"CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2'"_s.arg(kLocalUser, kLocalPassword)), QString());
    QCOMPARE(p.exec(u"GRANT ALL PRIVILEGES ON *.* TO '%1'@'127.0.0.1'"_s.arg(kLocalUser)), QString());
    QCOMPARE(p.exec(u"CREATE USER 'replicacao'@'127.0.0.1' IDENTIFIED BY 'replicacao'"_s), QString());
    QCOMPARE(p.exec(u"GRANT REPLICATION SLAVE ON *.* TO 'replicacao'@'127.0.0.1'"_s), QString());
    QCOMPARE(p.exec(u"SET SESSION sql_log_bin = 1"_s), QString());

    PrivateServer& r = *m_replica;
    QCOMPARE(r.exec(u"CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2'"_s.arg(kReportsUser, kReportsPassword)),
             QString());
    QCOMPARE(
        r.exec(u"GRANT SELECT, CREATE TEMPORARY TABLES ON `%1`.* TO '%2'@'127.0.0.1'"_s.arg(kDatabase, kReportsUser)),
        QString());
    QCOMPARE(r.exec(u"CHANGE MASTER TO MASTER_HOST='127.0.0.1', MASTER_PORT=%1, MASTER_USER='replicacao', "
                    "MASTER_PASSWORD='replicacao', MASTER_USE_GTID=slave_pos"_s.arg(p.port())),
             QString());
    QCOMPARE(r.exec(u"START SLAVE"_s), QString());

    // The store's database, written on the primary only.
    QCOMPARE(p.exec(u"CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci"_s.arg(kDatabase)),
             QString());
    QCOMPARE(p.exec(u"USE `%1`"_s.arg(kDatabase)), QString());
    QCOMPARE(p.execScript(QStringLiteral(CAIXA_SOURCE_DIR "/db/schema.sql")), QString());
    QCOMPARE(p.execScript(QStringLiteral(CAIXA_SOURCE_DIR "/db/auditoria.sql")), QString());
    // The day's fixture first: it numbers its rows and brings the store, branch and shifts.
    for (const QString& fixture : {u"dia_fixture.sql"_s, u"periodo-tipos.sql"_s, u"fluxo.sql"_s, u"caixa-anual.sql"_s})
        QCOMPARE(p.execScript(path(fixture)), QString());

    const QString position = p.scalar(u"SELECT @@gtid_binlog_pos"_s).toString();
    QVERIFY(!position.isEmpty());
    const QVariant waited = r.scalar(u"SELECT MASTER_GTID_WAIT('%1', 30)"_s.arg(position));
    QVERIFY2(waited.toInt() == 0 && !waited.isNull(),
             qPrintable(u"a réplica não alcançou o primário: "_s +
                        r.scalar(u"SELECT CONCAT_WS(' | ', @@gtid_slave_pos, @@read_only)"_s).toString()));
    QCOMPARE(r.scalar(u"SELECT @@read_only"_s).toInt(), 1);
    QCOMPARE(r.exec(u"USE `%1`"_s.arg(kDatabase)), QString());
    QCOMPARE(count(r, u"caixa"_s), count(p, u"caixa"_s));
    // From here on, what the primary writes stays on the primary.
    QCOMPARE(r.exec(u"STOP SLAVE SQL_THREAD"_s), QString());
}

void TestReplica::cleanupTestCase()
{
    m_replica.reset();
    m_primary.reset();
}

void TestReplica::init()
{
    QCOMPARE(m_primary->exec(u"DELETE FROM saldoinicial"_s), QString());
    QCOMPARE(m_primary->exec(u"DELETE FROM fechamentocaixa"_s), QString());
}

int TestReplica::count(PrivateServer& server, const QString& table)
{
    return server.scalar(u"SELECT COUNT(*) FROM `%1`.`%2`"_s.arg(kDatabase, table)).toInt();
}

AdminSettings TestReplica::readingFrom(const std::optional<ConnectionSettings>& reports) const
{
    AdminSettings s;
    s.ENVIAEMAIL = u"N"_s;
    s.local = account(m_primary->port(), kLocalUser, kLocalPassword);
    s.loja = s.email = TestDatabase::unreachable(u"nao_usado"_s);
    if (reports)
        s.relatorios = *reports;
    return s;
}

AdminSettings TestReplica::settings(bool fromReplica) const
{
    return readingFrom(fromReplica ? std::optional(account(m_replica->port(), kReportsUser, kReportsPassword))
                                   : std::nullopt);
}

QString TestReplica::report(const QString& kind, const AdminSettings& s, QString* error)
{
    RecordingMessageSink messages;
    TDM dm(s, m_clock, messages);
    if (!dm.DataModuleCreate())
        return u"<não iniciou: %1>"_s.arg(messages.texts().join(u" / "_s));
    dm.setLoggedUser(u"GERENTE"_s);
    QString text;
    try {
        if (kind.startsWith(u"periodo"_s)) {
            ReportPrinter RD1;
            PeriodReport::configure(RD1);
            text = PeriodReport(dm).print(RD1, {QDate(2026, 3, 2), QDate(2026, 3, 4)}, kind == u"periodo"_s).toText();
        } else if (kind.startsWith(u"fluxo"_s)) {
            PaymentFlow flow(dm);
            const FlowResult found = flow.search(QDate(2026, 3, 1), QDate(2026, 3, 31),
                                                 kind == u"fluxo-dinheiro"_s ? u"DINHEIRO"_s : QString());
            ReportPrinter impressao1;
            PaymentFlow::configure(impressao1);
            text = flow.print(impressao1, found).toText();
        } else if (kind == u"anual"_s) {
            const AnnualMovementResult result = AnnualMovement(dm).compute(QDate(2025, 1, 1), QDate(2025, 12, 31));
            const AnnualTableData data = AnnualTable(dm).read();
            text = u"%1 linhas, total %2, %3\n"_s.arg(result.rows).arg(money(result.total), data.storeName);
            for (const AnnualLine& line : data.lines) {
                text += line.descricao;
                for (double v : line.months)
                    text += u' ' + money(v);
                text += u" = "_s + money(line.totalgeral) + u'\n';
            }
        } else if (kind == u"resumo"_s) {
            const DailySummaryResult r = DailySummary(dm, dm.reportsConnection()).compute(QDate(2026, 3, 2));
            text = u"recusado=%1 inicial=%2 dinheiro=%3/%4 cartao=%5 final=%6\n"_s.arg(r.refused).arg(
                money(r.row.SALDOINICIAL), money(r.row.DINHEIRO_E), money(r.row.DINHEIRO_S), money(r.row.CARTAO_E),
                money(r.row.SALDOFINAL));
            for (const SalesLine& l : r.aVista + r.aPrazo)
                text += u"%1 %2 %3\n"_s.arg(l.codigo).arg(l.funcionario, money(l.total));
        }
    } catch (const DbError& e) {
        if (error)
            *error = e.message();
        return {};
    }
    if (!messages.messages.isEmpty() && error)
        *error = messages.texts().join(u" / "_s);
    return text;
}

void TestReplica::shouldPrintFromTheReplicaWhatThePrimaryHolds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("period with the previous balance") << u"periodo"_s;
    QTest::newRow("period without it") << u"periodo-sem-saldo"_s;
    QTest::newRow("payment flow, every kind") << u"fluxo"_s;
    QTest::newRow("payment flow, cash") << u"fluxo-dinheiro"_s;
    QTest::newRow("annual movement") << u"anual"_s;
    QTest::newRow("daily summary") << u"resumo"_s;
}

void TestReplica::shouldPrintFromTheReplicaWhatThePrimaryHolds()
{
    QFETCH(QString, kind);

    // when the report reads the replica, and then the primary
    QString replicaError;
    QString primaryError;
    const QString fromReplica = report(kind, settings(true), &replicaError);
    const QString fromPrimary = report(kind, settings(false), &primaryError);

    // then both tell the same, and something was printed
    QCOMPARE(replicaError, QString());
    QCOMPARE(primaryError, QString());
    QVERIFY2(fromReplica.size() > 40, qPrintable(fromReplica));
    QCOMPARE(fromReplica.split(u'\n'), fromPrimary.split(u'\n'));
}

void TestReplica::shouldWriteOnThePrimaryOnly()
{
    // given the reports read the replica
    QString error;

    // when the period report and the day's summary are made
    QVERIFY(!report(u"periodo"_s, settings(true), &error).isEmpty());
    QCOMPARE(error, QString());
    QVERIFY(!report(u"resumo"_s, settings(true), &error).isEmpty());
    QCOMPARE(error, QString());

    // then the balance row and the summary row are on the primary, never on the replica
    QCOMPARE(count(*m_primary, u"saldoinicial"_s), 1);
    QCOMPARE(count(*m_primary, u"fechamentocaixa"_s), 1);
    QCOMPARE(m_primary->scalar(u"SELECT DATAFECHA FROM `%1`.fechamentocaixa"_s.arg(kDatabase)).toDate(),
             QDate(2026, 3, 2));
    QCOMPARE(count(*m_replica, u"saldoinicial"_s), 0);
    QCOMPARE(count(*m_replica, u"fechamentocaixa"_s), 0);

    // and the replica refuses a write to its shared tables on the reports' connection
    RecordingMessageSink messages;
    TDM dm(settings(true), m_clock, messages);
    QVERIFY(dm.DataModuleCreate());
    QVERIFY(&dm.reportsConnection() != &dm.MyConnection1());
    QVERIFY_THROWS_EXCEPTION(DbError,
                             dm.reportsConnection().exec(u"grava"_s, PeriodReport::SqlInsertBalance,
                                                         {{u":data"_s, QDate(2026, 3, 5)}, {u":saldofinal"_s, 1.0}}));
    QCOMPARE(count(*m_replica, u"saldoinicial"_s), 0);
}

void TestReplica::shouldReadTheReplicaNotThePrimary()
{
    // given a sale on the primary that the stopped replica has not applied
    QCOMPARE(
        m_primary->exec(u"INSERT INTO `%1`.caixa (Data, es, Condicao, especie, Descricao, Credito, Debito) "
                        "VALUES ('2026-03-03', 'E', 'DINHEIRO', 'DINHEIRO', 'VENDA NOVA', 777, 0)"_s.arg(kDatabase)),
        QString());

    // when the period is printed from each
    const QString fromReplica = report(u"periodo"_s, settings(true));
    const QString fromPrimary = report(u"periodo"_s, settings(false));
    QCOMPARE(m_primary->exec(u"DELETE FROM `%1`.caixa WHERE Descricao = 'VENDA NOVA'"_s.arg(kDatabase)), QString());

    // then only the primary's page shows it
    QVERIFY2(fromPrimary.contains(u"VENDA NOVA"_s), qPrintable(fromPrimary));
    QVERIFY2(!fromReplica.contains(u"VENDA NOVA"_s), qPrintable(fromReplica));
}

QString TestReplica::writeIni(const QString& name, const std::optional<ConnectionSettings>& reports)
{
    const auto section = [](const ConnectionSettings& c) {
        return u"SERVIDOR=%1\nPORTA=%2\nBANCO=%3\nUSUARIO=%4\nSENHA=%5\n"_s.arg(c.SERVIDOR)
            .arg(c.PORTA)
            .arg(c.BANCO, c.USUARIO, c.SENHA);
    };
    const AdminSettings s = readingFrom(reports);
    QString text = u"[LOCAL]\n"_s + section(s.local) + u"[LOJA]\n"_s + section(s.loja) + u"[EMAIL]\n"_s +
                   section(s.email) + u"[GERAL]\nENVIAEMAIL=N\nTEMPCAIXA="_s + m_dir.path() + u'\n';
    if (reports)
        text += u"[RELATORIOS]\n"_s + section(*reports);
    const QString file = m_dir.filePath(name);
    QFile ini(file);
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    ini.write(text.toUtf8());
    return file;
}

void TestReplica::shouldGiveTheSameCommandLineReportFromTheReplica_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("written"); // the shared table the command writes, on the primary
    QTest::newRow("periodo") << QStringList{u"periodo"_s, u"--de"_s, u"2026-03-02"_s, u"--ate"_s, u"2026-03-04"_s}
                             << u"saldoinicial"_s;
    QTest::newRow("fluxo") << QStringList{u"fluxo"_s, u"--de"_s, u"2026-03-01"_s, u"--ate"_s, u"2026-03-31"_s}
                           << QString();
    QTest::newRow("anual") << QStringList{u"anual"_s, u"--de"_s, u"2025-01-01"_s, u"--ate"_s, u"2025-12-31"_s}
                           << QString();
    QTest::newRow("resumo") << QStringList{u"resumo"_s, u"--data"_s, u"2026-03-05"_s} << u"fechamentocaixa"_s;
    QTest::newRow("diario") << QStringList{u"diario"_s, u"--data"_s, u"2026-03-05"_s, u"--turno"_s, u"TARDE"_s}
                            << QString();
}

void TestReplica::shouldGiveTheSameCommandLineReportFromTheReplica()
{
    QFETCH(QStringList, args);
    QFETCH(QString, written);
    // given Admin.ini files with and without the replica; the store and mail servers are down
    const QString withReplica =
        writeIni(u"com-replica.ini"_s, account(m_replica->port(), kReportsUser, kReportsPassword));
    const QString withoutReplica = writeIni(u"sem-replica.ini"_s, std::nullopt);
    const bool daily = args.first() == u"diario"_s;
    const auto saida = [&](const QString& name) {
        return daily ? QStringList{u"--saida"_s, m_dir.filePath(name)} : QStringList{};
    };

    // when the scheduled job runs with each
    ToolRun fromReplica = run(withReplica, args + saida(u"diario-replica.txt"_s));
    ToolRun fromPrimary = run(withoutReplica, args + saida(u"diario-primario.txt"_s));

    // then nothing else was connected (a store or mail server that is down would have been
    // told on stderr), the texts are the same and the writes went to the primary only
    QCOMPARE(fromReplica.err, QString());
    QCOMPARE(fromReplica.exitCode, 0);
    QCOMPARE(fromPrimary.exitCode, 0);
    if (daily) {
        for (auto [r, name] :
             {std::pair{&fromReplica, u"diario-replica.txt"_s}, {&fromPrimary, u"diario-primario.txt"_s}}) {
            QFile f(m_dir.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            r->out = QString::fromUtf8(f.readAll());
        }
    }
    // The pages carry the moment they were made.
    static const QRegularExpression time(u"\\d\\d:\\d\\d(:\\d\\d)?"_s);
    fromReplica.out.replace(time, u"hh:mm"_s);
    fromPrimary.out.replace(time, u"hh:mm"_s);
    QVERIFY2(fromReplica.out.contains(u"LOJA TESTE"_s) || args.first() == u"resumo"_s, qPrintable(fromReplica.out));
    QVERIFY(fromReplica.out.size() > 100);
    QCOMPARE(fromReplica.out.split(u'\n'), fromPrimary.out.split(u'\n'));
    if (!written.isEmpty()) {
        QCOMPARE(count(*m_primary, written), 1);
        QCOMPARE(count(*m_replica, written), 0);
    }
}

void TestReplica::shouldReconnectToTheReplicaAfterALoss()
{
    // given a payment flow read from the replica
    RecordingMessageSink messages;
    TDM dm(settings(true), m_clock, messages);
    QVERIFY(dm.DataModuleCreate());
    const FlowResult first = PaymentFlow(dm).search(QDate(2026, 3, 1), QDate(2026, 3, 31), QString());
    QVERIFY(!first.rows.isEmpty());

    // when the replica drops the reports' connection
    DbConnection& reports = dm.reportsConnection();
    QCOMPARE(m_replica->exec(u"KILL %1"_s.arg(reports.serverConnectionId())), QString());

    // then the next search reconnects, with its work tables, as the local connection would
    const FlowResult again = PaymentFlow(dm).search(QDate(2026, 3, 1), QDate(2026, 3, 31), QString());
    QCOMPARE(again.rows.size(), first.rows.size());
    QCOMPARE(again.sum, first.sum);
    QCOMPARE(dm.lossCount(reports), 1);
    QCOMPARE(dm.lossCount(dm.MyConnection1()), 0);
    QCOMPARE(messages.texts(), QStringList());
}

void TestReplica::shouldEndAReadOnAFrozenServerWithinTheLimit()
{
    // given the reports read from the replica with a limit of 2 s, and a first search done
    AdminSettings s = settings(true);
    s.TEMPOLIMITEBANCO = 2;
    RecordingMessageSink messages;
    TDM dm(s, m_clock, messages);
    QVERIFY(dm.DataModuleCreate());
    QVERIFY(!PaymentFlow(dm).search(QDate(2026, 3, 1), QDate(2026, 3, 31), QString()).rows.isEmpty());
    // when the replica freezes (it keeps the connection and answers nothing)
    m_replica->freeze(true);
    QElapsedTimer t;
    t.start();
    QString error;
    try {
        PaymentFlow(dm).search(QDate(2026, 3, 1), QDate(2026, 3, 31), QString());
    } catch (const DbError& e) {
        error = e.message();
    }
    const qint64 elapsed = t.elapsed();
    m_replica->freeze(false);
    // then the search ends in a message within the limit (no second wait for a new
    // connection to the silent server)
    QVERIFY2(error.contains(u"parou de responder: nenhuma resposta em 2 s"_s), qPrintable(error));
    QVERIFY2(elapsed < 3500, qPrintable(u"%1 ms: %2"_s.arg(elapsed).arg(error)));
    // and once the server answers again the next search connects anew
    QVERIFY(!PaymentFlow(dm).search(QDate(2026, 3, 1), QDate(2026, 3, 31), QString()).rows.isEmpty());
}

void TestReplica::shouldStopWhenTheReplicaDoesNotAnswer()
{
    // given a replica that does not answer
    const ConnectionSettings down = TestDatabase::unreachable(u"caixa_copia"_s);

    // when the period is printed in the program
    QString error;
    const QString text = report(u"periodo"_s, readingFrom(down), &error);

    // then it says which server it tried, prints nothing and writes nothing
    QCOMPARE(text, QString());
    QVERIFY2(error.contains(u"relatórios \"caixa_copia\" no servidor 127.0.0.1, porta %1"_s.arg(down.PORTA)),
             qPrintable(error));
    QVERIFY2(error.contains(u"[RELATORIOS]"_s), qPrintable(error));
    QCOMPARE(count(*m_primary, u"saldoinicial"_s), 0);
}

void TestReplica::shouldSayWhatTheReplicaAccountLacks()
{
    // given an account on the replica that may only read
    QCOMPARE(m_replica->exec(u"CREATE USER IF NOT EXISTS 'soleitura'@'127.0.0.1' IDENTIFIED BY 'soleitura'"_s),
             QString());
    QCOMPARE(m_replica->exec(u"GRANT SELECT ON `%1`.* TO 'soleitura'@'127.0.0.1'"_s.arg(kDatabase)), QString());

    // when a report is asked for
    QString error;
    const QString text =
        report(u"fluxo"_s, readingFrom(account(m_replica->port(), u"soleitura"_s, u"soleitura"_s)), &error);

    // then it names the replica and what its account needs
    QCOMPARE(text, QString());
    QVERIFY2(error.contains(u"\"%1\" no servidor 127.0.0.1, porta %2"_s.arg(kDatabase).arg(m_replica->port())),
             qPrintable(error));
    QVERIFY2(error.contains(u"precisa criar tabelas temporárias"_s), qPrintable(error));
}

void TestReplica::shouldFailTheCommandWhenTheReplicaDoesNotAnswer_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("periodo") << QStringList{u"periodo"_s, u"--de"_s, u"2026-03-02"_s, u"--ate"_s, u"2026-03-04"_s};
    QTest::newRow("fluxo") << QStringList{u"fluxo"_s, u"--de"_s, u"2026-03-01"_s, u"--ate"_s, u"2026-03-31"_s};
    QTest::newRow("anual") << QStringList{u"anual"_s, u"--de"_s, u"2025-01-01"_s, u"--ate"_s, u"2025-12-31"_s};
    QTest::newRow("resumo") << QStringList{u"resumo"_s, u"--data"_s, u"2026-03-02"_s};
    QTest::newRow("diario") << QStringList{u"diario"_s, u"--data"_s, u"2026-03-02"_s, u"--turno"_s, u"MANHA"_s};
}

void TestReplica::shouldFailTheCommandWhenTheReplicaDoesNotAnswer()
{
    QFETCH(QStringList, args);
    // given Admin.ini naming a replica that does not answer
    const ConnectionSettings down = TestDatabase::unreachable(u"caixa_copia"_s);
    const QString ini = writeIni(u"replica-fora.ini"_s, down);

    // when the job runs
    const ToolRun r = run(ini, args);

    // then it fails naming the server, prints no report and writes nothing
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(u"\"caixa_copia\" no servidor 127.0.0.1, porta %1"_s.arg(down.PORTA)), qPrintable(r.err));
    QCOMPARE(r.out, QString());
    QCOMPARE(count(*m_primary, u"saldoinicial"_s), 0);
    QCOMPARE(count(*m_primary, u"fechamentocaixa"_s), 0);
}

QTEST_GUILESS_MAIN(TestReplica)
#include "tst_replica.moc"
