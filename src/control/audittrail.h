#pragma once

#include "base/actor.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class DbConnection;
class QSqlRecord;

// One change to the money, as the trail keeps it. `before` and `after` hold the changed
// columns only (an insertion has no before, a deletion no after).
struct AuditEntry {
    QString action;
    QString table;
    QString key;
    QJsonObject before;
    QJsonObject after;
    QString reason;
    QString approver;
};

// A stored row of the trail, as read back (texts exactly as stored).
struct AuditRow {
    qint64 id = 0;
    QString when; // "AAAA-MM-DD HH:MM:SS", server time
    QString workstation;
    QString user;
    QString action;
    QString table;
    QString key;
    QString before; // compact JSON, or empty
    QString after;
    QString reason;
    QString approver;
    QString prevHash;
    QString hash;

    // The row's own content, in the table's order (without the two hashes).
    QStringList fields() const;
    QJsonObject beforeJson() const;
    QJsonObject afterJson() const;
};

struct AuditFilter {
    QDate from;     // null: no lower bound
    QDate to;       // null: no upper bound
    QString user;   // empty: any
    QString action; // empty: any
    QString table;  // empty: any
};

// A head of the trail (its last row and that row's hash) seen outside the store's database, with
// the hashes of every row since the previous witness (`from` to `id`), so that a row rewritten,
// forged or cut before it is named exactly.
struct TrailWitness {
    qint64 id = 0;
    QString hash;
    qint64 from = 0;
    QStringList hashes; // rows from..id, in order
    QString when;       // as the head office stored it
};

// What the chain check found.
struct AuditVerification {
    bool ok = true;
    qint64 rows = 0;     // rows checked
    qint64 brokenId = 0; // the first row that does not fit the chain (0: none)
    QString message;     // for the user
};

// The actions the trail records.
namespace audit {
inline const QString Abertura = QStringLiteral("ABERTURA");
inline const QString Sangria = QStringLiteral("SANGRIA");
inline const QString Reforco = QStringLiteral("REFORCO");
inline const QString Despesa = QStringLiteral("DESPESA");
inline const QString Fechamento = QStringLiteral("FECHAMENTO");
inline const QString FechamentoPendente = QStringLiteral("FECHAMENTO PENDENTE");
inline const QString CorrecaoFechamento = QStringLiteral("CORRECAO DO FECHAMENTO");
inline const QString LivroInclusao = QStringLiteral("LIVRO CAIXA INCLUSAO");
inline const QString LivroAlteracao = QStringLiteral("LIVRO CAIXA ALTERACAO");
inline const QString LivroExclusao = QStringLiteral("LIVRO CAIXA EXCLUSAO");
inline const QString ResumoDoDia = QStringLiteral("RESUMO DO DIA");
inline const QString SaldoDoPeriodo = QStringLiteral("SALDO DO PERIODO");
inline const QString SenhaIncorreta = QStringLiteral("SENHA INCORRETA");
inline const QString Recontagem = QStringLiteral("RECONTAGEM");
inline const QString Contagem = QStringLiteral("CONTAGEM");
inline const QString AutorizacaoRecusada = QStringLiteral("AUTORIZACAO RECUSADA");
inline const QString LimpezaAberturas = QStringLiteral("LIMPEZA DAS ABERTURAS");
inline const QString MarcacaoPix = QStringLiteral("MARCACAO PIX");
// Every action, for the trail window's filter.
const QStringList& actions();
} // namespace audit

// The append-only trail of every change to the money (`auditoriacaixa`). Each row is written
// in the same transaction as the change it records and carries SHA-256 of the previous row's
// hash and its own content, so that a row changed afterwards breaks the chain. The table, its
// triggers (refusing UPDATE and DELETE) and the store account's rights (INSERT and SELECT only)
// come from the administrator's scripts db/auditoria.sql and db/contas.sql.
class AuditTrail {
public:
    static const QString SqlSeedLock;
    static const QString SqlHasProtection;
    static const QString SqlProtected;
    static const QString SqlLock;
    static const QString SqlLast;
    static const QString SqlHead;
    static const QString SqlHashesSince;
    static const QString SqlNow;
    static const QString SqlInsert;
    static const QString SqlAll;
    // The previous hash of the first row.
    static const QString GenesisHash;

    // Whether the trail is there with both triggers refusing UPDATE and DELETE (as the
    // administrator's script db/auditoria.sql makes them; the program never makes them): an
    // empty text, or what is missing and how to fix it. Every record asks it first: without the
    // protection no change to the money is stored.
    static QString check(DbConnection& db);

    // Appends a row inside the caller's transaction (or in one of its own) and returns its id.
    // Writers queue on the lock row, so the chain stays one line with many workstations.
    static qint64 record(DbConnection& db, const AuditActor& actor, const AuditEntry& entry);

    // Writes a row as it is, hashes included (record() makes them).
    static void insert(DbConnection& db, const AuditRow& row);

    // Hash of a row: SHA-256 (hex) over the previous hash and the row's own content.
    static QString hashOf(const QString& prevHash, const AuditRow& row);

    static QList<AuditRow> rows(DbConnection& db, const AuditFilter& filter);
    // The whole chain, from the first row; with witnesses, also every witnessed row: a row whose
    // hash is not the witnessed one, or a witnessed row that is gone, breaks it.
    static AuditVerification verify(DbConnection& db, const QList<TrailWitness>& witnesses = {});
    // The last row and its hash (id 0 on an empty trail); the hashes of the rows after `since`.
    static TrailWitness head(DbConnection& db, qint64 since = 0);
    // Rows of a table's key, oldest first (e.g. the withdrawal that made a cash-book row).
    static QList<AuditRow> rowsForKey(DbConnection& db, const QString& table, const QString& key);

    // The columns that differ between two versions of a row: (before, after); a side that is
    // empty (insertion, deletion) leaves the other whole.
    static std::pair<QJsonObject, QJsonObject> changed(const QJsonObject& before, const QJsonObject& after);
    // A record's values as JSON (dates as AAAA-MM-DD, times as HH:MM:SS, nulls as null).
    static QJsonObject fromRecord(const QSqlRecord& record);
    static QString text(const QJsonObject& object);
    // The trail as CSV (";"-separated, quoted), header first.
    static QString csv(const QList<AuditRow>& rows);

    static constexpr int MaxReason = 255;
};
