/*
 * Keeps the audit trail in auditoriacaixa as a hash chain, where each row's SHA-256 covers the
 * previous row's hash and the row's own fields. record first requires the database's protection
 * function to report its triggers in place. It then serialises writers on a lock row, reads the
 * last row, and inserts the next id with the chained hash, all inside one transaction. verify
 * walks every row in id order, recomputing the chain and comparing it against the witness hashes
 * that head produces, and reports the first row that is missing, altered or different from a
 * witness. Filtered reads, per-key lookup, a before/after JSON diff, record-to-JSON conversion
 * with cent rounding, and CSV export complete the trail's interface.
 */
#include "audittrail.h"

#include "base/csv.h"
#include "base/dbconnection.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSqlField>
#include <QSqlRecord>
#include <QTime>

#include <cmath>

using namespace Qt::StringLiterals;

// INSERT IGNORE lets two writers seed at once and still leave a single row with id 1, without an
// error.
const QString AuditTrail::SqlSeedLock = u"INSERT IGNORE INTO auditoriacaixatrava (id) VALUES (1)"_s;
// The protection is asked of the function the administrator's script makes: it sees the triggers
// with its definer's rights, which the store account does not have.
const QString AuditTrail::SqlHasProtection =
    u"SELECT COUNT(*) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = DATABASE() AND ROUTINE_NAME = "
    "'auditoriacaixa_protegida'"_s;
// check() requires this function to return at least 2.
const QString AuditTrail::SqlProtected = u"SELECT auditoriacaixa_protegida()"_s;
// Locking the single row makes concurrent record calls queue until commit, so two writers never
// take the same next id or previous hash.
const QString AuditTrail::SqlLock = u"SELECT id FROM auditoriacaixatrava WHERE id = 1 FOR UPDATE"_s;
// A locking read: it sees the last committed row, not the snapshot the change may have taken
// before it queued on the lock row.
const QString AuditTrail::SqlLast = u"SELECT id, hash FROM auditoriacaixa ORDER BY id DESC LIMIT 1 FOR UPDATE"_s;
const QString AuditTrail::SqlHead = u"SELECT id, hash FROM auditoriacaixa ORDER BY id DESC LIMIT 1"_s;
const QString AuditTrail::SqlHashesSince = u"SELECT id, hash FROM auditoriacaixa WHERE id > :desde ORDER BY id"_s;
// The server's time as text, in the same format SqlAll reads back, so the string hashed at insert
// equals the one verify rehashes.
const QString AuditTrail::SqlNow = u"SELECT DATE_FORMAT(NOW(), '%Y-%m-%d %H:%i:%s')"_s;
// COALESCE stores a null bind as '', matching content(), which treats empty and null alike.
const QString AuditTrail::SqlInsert =
    u"INSERT INTO auditoriacaixa (id, quando, estacao, usuario, acao, tabela, chave, antes, depois, motivo, "
    "aprovador, hashanterior, hash) VALUES (:id, :quando, COALESCE(:estacao, ''), COALESCE(:usuario, ''), :acao, "
    "COALESCE(:tabela, ''), COALESCE(:chave, ''), COALESCE(:antes, ''), COALESCE(:depois, ''), COALESCE(:motivo, ''), "
    "COALESCE(:aprovador, ''), :hashanterior, :hash)"_s;
const QString AuditTrail::SqlAll =
    u"SELECT id, DATE_FORMAT(quando, '%Y-%m-%d %H:%i:%s'), estacao, usuario, acao, tabela, chave, antes, depois, "
    "motivo, aprovador, hashanterior, hash FROM auditoriacaixa"_s;
// The previous hash of the first row: 64 zeros, the length of a hex SHA-256.
const QString AuditTrail::GenesisHash = QString(64, u'0');

namespace audit {

const QStringList& actions()
{
    // Built once on the first call and shared afterwards.
    static const QStringList list = {Abertura,
                                     Sangria,
                                     Reforco,
                                     Despesa,
                                     Fechamento,
                                     FechamentoPendente,
                                     CorrecaoFechamento,
                                     LivroInclusao,
                                     LivroAlteracao,
                                     LivroExclusao,
                                     ResumoDoDia,
                                     SaldoDoPeriodo,
                                     SenhaIncorreta,
                                     Recontagem,
                                     Contagem,
                                     AutorizacaoRecusada,
                                     LimpezaAberturas,
                                     MarcacaoPix};
    return list;
}

} // namespace audit

namespace {

QJsonObject parse(const QString& text)
{
    // Empty text gives an empty object without parsing; text that is not a JSON object also yields
    // an empty object.
    if (text.isEmpty())
        return {};
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

AuditRow rowFrom(const QSqlQuery& q)
{
    // The column order follows SqlAll; the two must change together.
    AuditRow r;
    r.id = q.value(0).toLongLong();
    r.when = q.value(1).toString();
    r.workstation = q.value(2).toString();
    r.user = q.value(3).toString();
    r.action = q.value(4).toString();
    r.table = q.value(5).toString();
    r.key = q.value(6).toString();
    r.before = q.value(7).toString();
    r.after = q.value(8).toString();
    r.reason = q.value(9).toString();
    r.approver = q.value(10).toString();
    r.prevHash = q.value(11).toString();
    r.hash = q.value(12).toString();
    return r;
}

// The content a row's hash covers, fields apart by a unit separator (an empty field and a null
// one are the same: the table stores both as '').
QByteArray content(const AuditRow& r)
{
    return r.fields().join(QChar(0x1f)).toUtf8();
}

} // namespace

QStringList AuditRow::fields() const
{
    // The eleven hashed fields. prevHash and hash are left out because prevHash enters the hash
    // separately and hash is the result.
    return {QString::number(id), when, workstation, user, action, table, key, before, after, reason, approver};
}

QJsonObject AuditRow::beforeJson() const
{
    return parse(before);
}

QJsonObject AuditRow::afterJson() const
{
    return parse(after);
}

QString AuditTrail::check(DbConnection& db)
{
    QString problem;
    // The first test finds whether the function exists; the second whether it returns at least 2.
    if (db.scalar(u"auditoriacaixa (proteção)"_s, SqlHasProtection).toInt() == 0)
        problem = u"a trilha de auditoria (auditoriacaixa) ou a função que confere os seus gatilhos não existe"_s;
    else if (db.scalar(u"auditoriacaixa (proteção)"_s, SqlProtected).toInt() < 2)
        problem = u"faltam os gatilhos que impedem alterar ou apagar a trilha de auditoria (auditoriacaixa)"_s;
    // An empty result means the database can take money records; otherwise the returned message
    // names the database and the problem.
    if (problem.isEmpty())
        return {};
    return u"O caixa não grava dinheiro neste banco (\"%1\"): %2.\n\nPeça ao administrador do banco que rode, com a "
           "conta de administrador, o script da trilha que vem com o programa:\n\n    mariadb -h SERVIDOR -u root -p "
           "%1 < /usr/share/caixa/auditoria.sql\n\n(db/auditoria.sql no código). Os relatórios continuam funcionando."_s
               .arg(db.settings().BANCO, problem);
}

QString AuditTrail::hashOf(const QString& prevHash, const AuditRow& row)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    // The hash is SHA-256 over the previous hash, a 0x1e separator and the 0x1f-joined fields,
    // returned as 64 hex characters.
    h.addData(prevHash.toUtf8());
    h.addData(QByteArrayView("\x1e", 1));
    h.addData(content(row));
    return QString::fromLatin1(h.result().toHex());
}

qint64 AuditTrail::record(DbConnection& db, const AuditActor& actor, const AuditEntry& entry)
{
    qint64 id = 0;
    db.transaction(u"auditoriacaixa (registro)"_s, [&] {
        // No change to the money without a trail nobody with the store's account can rewrite.
        if (const QString problem = check(db); !problem.isEmpty())
            throw DbError(u"trilha de auditoria"_s, problem);
        // The lock row first: the previous row and the id stay ours until COMMIT.
        if (!db.query(u"auditoriacaixatrava"_s, SqlLock).next()) {
            db.query(u"auditoriacaixatrava (linha)"_s, SqlSeedLock);
            db.query(u"auditoriacaixatrava"_s, SqlLock);
        }
        QSqlQuery last = db.query(u"auditoriacaixa (última)"_s, SqlLast);
        AuditRow r;
        r.prevHash = GenesisHash;
        // An empty trail starts at id 1 with the genesis hash.
        r.id = 1;
        if (last.next()) {
            r.id = last.value(0).toLongLong() + 1;
            r.prevHash = last.value(1).toString();
        }
        r.when = db.scalar(u"auditoriacaixa (hora)"_s, SqlNow).toString();
        // Values are cut before hashing, so the hash covers exactly the text that is inserted.
        r.workstation = actor.workstation.left(100);
        r.user = actor.user.left(100);
        r.action = entry.action.left(40);
        r.table = entry.table.left(40);
        r.key = entry.key.left(100);
        r.before = text(entry.before);
        r.after = text(entry.after);
        r.reason = entry.reason.left(MaxReason);
        r.approver = entry.approver.left(100);
        // The hash is computed last, once every field it covers is set.
        r.hash = hashOf(r.prevHash, r);
        insert(db, r);
        id = r.id;
    });
    return id;
}

void AuditTrail::insert(DbConnection& db, const AuditRow& r)
{
    db.query(u"auditoriacaixa (inclusão)"_s, SqlInsert,
             {{u":id"_s, r.id},
              {u":quando"_s, r.when},
              {u":estacao"_s, r.workstation},
              {u":usuario"_s, r.user},
              {u":acao"_s, r.action},
              {u":tabela"_s, r.table},
              {u":chave"_s, r.key},
              {u":antes"_s, r.before},
              {u":depois"_s, r.after},
              {u":motivo"_s, r.reason},
              {u":aprovador"_s, r.approver},
              {u":hashanterior"_s, r.prevHash},
              {u":hash"_s, r.hash}});
}

QList<AuditRow> AuditTrail::rows(DbConnection& db, const AuditFilter& f)
{
    QStringList where;
    Binds binds;
    if (f.from.isValid()) {
        where << u"quando >= :de"_s;
        // The end date is inclusive: from and to on the same day give quando at or after that
        // day's midnight and before the next day's midnight.
        binds.append({u":de"_s, QDateTime(f.from, QTime(0, 0))});
    }
    if (f.to.isValid()) {
        where << u"quando < :ate"_s;
        binds.append({u":ate"_s, QDateTime(f.to.addDays(1), QTime(0, 0))});
    }
    // Blank filters are ignored and values are trimmed; only bound values enter the SQL, the
    // clauses themselves are fixed texts.
    if (!f.user.trimmed().isEmpty()) {
        where << u"usuario = :usuario"_s;
        binds.append({u":usuario"_s, f.user.trimmed()});
    }
    if (!f.action.trimmed().isEmpty()) {
        where << u"acao = :acao"_s;
        binds.append({u":acao"_s, f.action.trimmed()});
    }
    if (!f.table.trimmed().isEmpty()) {
        where << u"tabela = :tabela"_s;
        binds.append({u":tabela"_s, f.table.trimmed()});
    }
    QString sql = SqlAll;
    if (!where.isEmpty())
        sql += u" WHERE "_s + where.join(u" AND "_s);
    sql += u" ORDER BY id"_s;
    QSqlQuery q = db.query(u"auditoriacaixa"_s, sql, binds);
    QList<AuditRow> out;
    while (q.next())
        out.append(rowFrom(q));
    return out;
}

QList<AuditRow> AuditTrail::rowsForKey(DbConnection& db, const QString& table, const QString& key)
{
    // Table and key are matched exactly, without trimming.
    QSqlQuery q =
        db.query(u"auditoriacaixa (chave)"_s, SqlAll + u" WHERE tabela = :tabela AND chave = :chave ORDER BY id"_s,
                 {{u":tabela"_s, table}, {u":chave"_s, key}});
    QList<AuditRow> out;
    while (q.next())
        out.append(rowFrom(q));
    return out;
}

AuditVerification AuditTrail::verify(DbConnection& db, const QList<TrailWitness>& witnesses)
{
    // The hash each witnessed row had, and when it was seen.
    QHash<qint64, std::pair<QString, QString>> seen;
    qint64 lastSeen = 0;
    for (const TrailWitness& w : witnesses) {
        // A witness vouches for consecutive ids from `from` and for its head id; a later witness
        // for the same id overwrites an earlier one.
        for (qsizetype i = 0; i < w.hashes.size(); ++i)
            seen.insert(w.from + i, {w.hashes.at(i), w.when});
        seen.insert(w.id, {w.hash, w.when});
        lastSeen = std::max(lastSeen, w.id);
    }
    AuditVerification v;
    QSqlQuery q = db.query(u"auditoriacaixa (conferência)"_s, SqlAll + u" ORDER BY id"_s);
    QString prev = GenesisHash;
    // expectedId 0 means the first row's id is not checked, but its prevHash must still be the
    // genesis hash.
    qint64 expectedId = 0;
    qint64 lastId = 0;
    while (q.next()) {
        const AuditRow r = rowFrom(q);
        ++v.rows;
        QString problem;
        // Checks run in the order gap, link, content, witness, and verification stops at the first
        // broken row.
        if (expectedId != 0 && r.id != expectedId)
            problem = u"falta a linha %1 antes dela (apagada)"_s.arg(expectedId);
        else if (r.prevHash != prev)
            problem = u"o hash anterior guardado não é o da linha anterior"_s;
        else if (hashOf(r.prevHash, r) != r.hash)
            problem = u"o conteúdo não confere com o hash guardado (a linha foi alterada)"_s;
        else if (const auto w = seen.constFind(r.id); w != seen.constEnd() && w->first != r.hash)
            problem = u"não é a linha testemunhada fora da loja em %1 (reescrita, incluída ou com a corrente "
                      "refeita até ela)"_s.arg(w->second);
        if (!problem.isEmpty()) {
            v.ok = false;
            v.brokenId = r.id;
            v.message = u"Trilha de auditoria violada: linha %1 (%2, %3, %4): %5."_s.arg(r.id).arg(r.when, r.action,
                                                                                                   r.user, problem);
            return v;
        }
        prev = r.hash;
        lastId = r.id;
        expectedId = r.id + 1;
    }
    // Rows deleted from the end leave an intact chain, so only a witness past the last id shows
    // them.
    if (lastSeen > lastId) {
        v.ok = false;
        v.brokenId = lastId + 1;
        v.message = u"Trilha de auditoria violada: linha %1: a trilha termina na linha %2, mas a linha %3 foi "
                    "testemunhada fora da loja em %4 (linhas apagadas do fim)."_s.arg(lastId + 1)
                        .arg(lastId)
                        .arg(lastSeen)
                        .arg(seen.value(lastSeen).second);
        return v;
    }
    v.message = u"Trilha de auditoria íntegra: %1 linha(s) conferida(s)."_s.arg(v.rows);
    return v;
}

TrailWitness AuditTrail::head(DbConnection& db, qint64 since)
{
    TrailWitness w;
    // Collects the hash of every row after `since`; the last one becomes the head.
    w.from = since + 1;
    QSqlQuery q = db.query(u"auditoriacaixa (testemunha)"_s, SqlHashesSince, {{u":desde"_s, since}});
    while (q.next()) {
        w.id = q.value(0).toLongLong();
        w.hash = q.value(1).toString();
        w.hashes << w.hash;
    }
    // With no new rows, hashes stays empty and `from` is the head id plus 1. For example, since 10
    // with the head at 10 gives id 10 and from 11; an empty table gives id 0.
    if (w.hashes.isEmpty()) {
        // Nothing after the last witness: the head stays where it was.
        QSqlQuery last = db.query(u"auditoriacaixa (testemunha)"_s, SqlHead);
        if (last.next()) {
            w.id = last.value(0).toLongLong();
            w.hash = last.value(1).toString();
        }
        w.from = w.id + 1;
    }
    return w;
}

std::pair<QJsonObject, QJsonObject> AuditTrail::changed(const QJsonObject& before, const QJsonObject& after)
{
    // With one side empty the act added or removed a whole row, so both sides are returned whole.
    if (before.isEmpty() || after.isEmpty())
        return {before, after}; // an insertion or a deletion: the whole row
    QJsonObject b;
    QJsonObject a;
    for (auto it = after.begin(); it != after.end(); ++it) {
        // A key new in `after` gets an undefined before-value, which QJsonObject drops, so the key
        // appears only in `a`.
        if (!before.contains(it.key()) || before.value(it.key()) != it.value()) {
            a.insert(it.key(), it.value());
            b.insert(it.key(), before.value(it.key()));
        }
    }
    for (auto it = before.begin(); it != before.end(); ++it) {
        // A key removed in `after` shows its old value in `b` and null in `a`.
        if (!after.contains(it.key())) {
            b.insert(it.key(), it.value());
            a.insert(it.key(), QJsonValue::Null);
        }
    }
    return {b, a};
}

QJsonObject AuditTrail::fromRecord(const QSqlRecord& record)
{
    QJsonObject o;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        const QVariant v = field.value();
        const QString name = field.name();
        if (v.isNull()) {
            o.insert(name, QJsonValue::Null);
            continue;
        }
        // Dates, times and timestamps become fixed-format text, every numeric type becomes a
        // double, and anything else becomes a string.
        switch (v.metaType().id()) {
        case QMetaType::QDate:
            o.insert(name, v.toDate().toString(Qt::ISODate));
            break;
        case QMetaType::QTime:
            o.insert(name, v.toTime().toString(u"HH:mm:ss"_s));
            break;
        case QMetaType::QDateTime:
            o.insert(name, v.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s));
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            o.insert(name, v.toDouble());
            break;
        default:
            o.insert(name, v.toString());
        }
    }
    return o;
}

namespace {

// An amount worked out in binary (6508.999999999999) is kept as the cents it stands for.
QJsonValue inCents(const QJsonValue& v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        // For example, 6508.999999999999 rounds to 6509 and is kept as 6509, while 0.125 would
        // round to 0.13, too far off, so it stays 0.125.
        const double cents = std::round(d * 100.0) / 100.0;
        return std::abs(d - cents) < 1e-6 ? QJsonValue(cents) : v;
    }
    if (v.isObject()) {
        QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            it.value() = inCents(it.value());
        return o;
    }
    if (v.isArray()) {
        QJsonArray a = v.toArray();
        for (qsizetype i = 0; i < a.size(); ++i)
            a[i] = inCents(a.at(i));
        return a;
    }
    return v;
}

} // namespace

QString AuditTrail::text(const QJsonObject& object)
{
    if (object.isEmpty())
        return {};
    // An empty object gives an empty string, which the table stores as '' and parse turns back
    // into an empty object.
    return QString::fromUtf8(QJsonDocument(inCents(object).toObject()).toJson(QJsonDocument::Compact));
}

QString AuditTrail::csv(const QList<AuditRow>& rows)
{
    // Semicolon-separated with CRLF line ends; each field, the two hashes included, is quoted by
    // csv::field.
    QString out = u"id;quando;estacao;usuario;acao;tabela;chave;antes;depois;motivo;aprovador;hashanterior;hash\r\n"_s;
    for (const AuditRow& r : rows) {
        const QStringList f = r.fields() + QStringList{r.prevHash, r.hash};
        QStringList quoted;
        for (const QString& s : f)
            quoted << ::csv::field(s, true);
        out += quoted.join(u';') + u"\r\n"_s;
    }
    return out;
}
