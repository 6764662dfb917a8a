#include "audittrail.h"

#include "base/dbconnection.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSqlField>
#include <QSqlRecord>
#include <QTime>

using namespace Qt::StringLiterals;

const QString AuditTrail::SqlCreateTable = u"CREATE TABLE IF NOT EXISTS auditoriacaixa (\n"
                                           "  id BIGINT NOT NULL,\n"
                                           "  quando DATETIME NOT NULL,\n"
                                           "  estacao VARCHAR(100) NOT NULL DEFAULT '',\n"
                                           "  usuario VARCHAR(100) NOT NULL DEFAULT '',\n"
                                           "  acao VARCHAR(40) NOT NULL,\n"
                                           "  tabela VARCHAR(40) NOT NULL DEFAULT '',\n"
                                           "  chave VARCHAR(100) NOT NULL DEFAULT '',\n"
                                           "  antes LONGTEXT NOT NULL,\n"
                                           "  depois LONGTEXT NOT NULL,\n"
                                           "  motivo VARCHAR(255) NOT NULL DEFAULT '',\n"
                                           "  aprovador VARCHAR(100) NOT NULL DEFAULT '',\n"
                                           "  hashanterior CHAR(64) NOT NULL,\n"
                                           "  hash CHAR(64) NOT NULL,\n"
                                           "  PRIMARY KEY (id),\n"
                                           "  KEY ix_auditoriacaixa_quando (quando),\n"
                                           "  KEY ix_auditoriacaixa_chave (tabela, chave)\n"
                                           ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"_s;
// One row that every writer locks first: the trail grows one row at a time.
const QString AuditTrail::SqlCreateLockTable = u"CREATE TABLE IF NOT EXISTS auditoriacaixatrava (\n"
                                               "  id INT NOT NULL,\n"
                                               "  PRIMARY KEY (id)\n"
                                               ") ENGINE=InnoDB"_s;
const QString AuditTrail::SqlSeedLock = u"INSERT IGNORE INTO auditoriacaixatrava (id) VALUES (1)"_s;
const QString AuditTrail::UpdateTriggerName = u"auditoriacaixa_sem_alteracao"_s;
const QString AuditTrail::DeleteTriggerName = u"auditoriacaixa_sem_exclusao"_s;
const QString AuditTrail::SqlCreateUpdateTrigger =
    u"CREATE TRIGGER auditoriacaixa_sem_alteracao BEFORE UPDATE ON auditoriacaixa FOR EACH ROW "
    "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
    "'auditoriacaixa: a trilha de auditoria do caixa não aceita alteração (UPDATE)'"_s;
const QString AuditTrail::SqlCreateDeleteTrigger =
    u"CREATE TRIGGER auditoriacaixa_sem_exclusao BEFORE DELETE ON auditoriacaixa FOR EACH ROW "
    "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
    "'auditoriacaixa: a trilha de auditoria do caixa não aceita exclusão (DELETE)'"_s;
const QString AuditTrail::SqlCountTriggers =
    u"SELECT TRIGGER_NAME FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = DATABASE() "
    "AND LOWER(EVENT_OBJECT_TABLE) = 'auditoriacaixa'"_s;
const QString AuditTrail::SqlTables =
    u"SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
    "AND LOWER(TABLE_NAME) IN ('auditoriacaixa', 'auditoriacaixatrava')"_s;
const QString AuditTrail::SqlLock = u"SELECT id FROM auditoriacaixatrava WHERE id = 1 FOR UPDATE"_s;
// A locking read: it sees the last committed row, not the snapshot the change may have taken
// before it queued on the lock row.
const QString AuditTrail::SqlLast = u"SELECT id, hash FROM auditoriacaixa ORDER BY id DESC LIMIT 1 FOR UPDATE"_s;
const QString AuditTrail::SqlNow = u"SELECT DATE_FORMAT(NOW(), '%Y-%m-%d %H:%i:%s')"_s;
const QString AuditTrail::SqlInsert =
    u"INSERT INTO auditoriacaixa (id, quando, estacao, usuario, acao, tabela, chave, antes, depois, motivo, "
    "aprovador, hashanterior, hash) VALUES (:id, :quando, COALESCE(:estacao, ''), COALESCE(:usuario, ''), :acao, "
    "COALESCE(:tabela, ''), COALESCE(:chave, ''), COALESCE(:antes, ''), COALESCE(:depois, ''), COALESCE(:motivo, ''), "
    "COALESCE(:aprovador, ''), :hashanterior, :hash)"_s;
const QString AuditTrail::SqlAll =
    u"SELECT id, DATE_FORMAT(quando, '%Y-%m-%d %H:%i:%s'), estacao, usuario, acao, tabela, chave, antes, depois, "
    "motivo, aprovador, hashanterior, hash FROM auditoriacaixa"_s;
const QString AuditTrail::GenesisHash = QString(64, u'0');

namespace audit {

const QStringList& actions()
{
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
    if (text.isEmpty())
        return {};
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

AuditRow rowFrom(const QSqlQuery& q)
{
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

QString csvField(const QString& s)
{
    QString t = s;
    t.replace(u'"', u"\"\""_s);
    return u'"' + t + u'"';
}

} // namespace

QStringList AuditRow::fields() const
{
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

QString AuditTrail::ensure(DbConnection& db)
{
    // Only what is missing is made: an account without CREATE still starts on a ready database.
    QStringList tables;
    QSqlQuery t = db.query(u"auditoriacaixa (tabelas)"_s, SqlTables);
    while (t.next())
        tables << t.value(0).toString().toLower();
    if (!tables.contains(u"auditoriacaixa"_s))
        db.exec(u"auditoriacaixa (criação)"_s, SqlCreateTable);
    if (!tables.contains(u"auditoriacaixatrava"_s))
        db.exec(u"auditoriacaixatrava (criação)"_s, SqlCreateLockTable);
    if (!db.query(u"auditoriacaixatrava"_s, u"SELECT id FROM auditoriacaixatrava WHERE id = 1"_s).next())
        db.exec(u"auditoriacaixatrava (linha)"_s, SqlSeedLock);
    QStringList present;
    QSqlQuery q = db.query(u"auditoriacaixa (gatilhos)"_s, SqlCountTriggers);
    while (q.next())
        present << q.value(0).toString().toLower();
    QStringList problems;
    const QList<std::pair<QString, QString>> triggers = {{UpdateTriggerName, SqlCreateUpdateTrigger},
                                                         {DeleteTriggerName, SqlCreateDeleteTrigger}};
    for (const auto& [name, sql] : triggers) {
        if (present.contains(name))
            continue;
        try {
            db.exec(u"auditoriacaixa (gatilho %1)"_s.arg(name), sql);
        } catch (const DbError& e) {
            problems << e.sqlError().databaseText();
        }
    }
    if (problems.isEmpty())
        return {};
    return u"A trilha de auditoria do caixa (tabela auditoriacaixa) foi criada, mas o servidor não aceitou os "
           "gatilhos que impedem alterá-la ou apagá-la:\n\n%1\n\nPeça ao administrador do banco que dê à conta do "
           "caixa o privilégio TRIGGER no banco \"%2\" (e, com o log binário ligado, que ligue "
           "log_bin_trust_function_creators), ou que rode como administrador as instruções de auditoriacaixa de "
           "db/schema.sql. O caixa continua funcionando; a trilha continua sendo gravada e conferida."_s.arg(
               problems.join(u'\n'), db.settings().BANCO);
}

QString AuditTrail::hashOf(const QString& prevHash, const AuditRow& row)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(prevHash.toUtf8());
    h.addData(QByteArrayView("\x1e", 1));
    h.addData(content(row));
    return QString::fromLatin1(h.result().toHex());
}

qint64 AuditTrail::record(DbConnection& db, const AuditActor& actor, const AuditEntry& entry)
{
    qint64 id = 0;
    db.transaction(u"auditoriacaixa (registro)"_s, [&] {
        // The lock row first: the previous row and the id stay ours until COMMIT.
        if (!db.query(u"auditoriacaixatrava"_s, SqlLock).next()) {
            db.query(u"auditoriacaixatrava (linha)"_s, SqlSeedLock);
            db.query(u"auditoriacaixatrava"_s, SqlLock);
        }
        QSqlQuery last = db.query(u"auditoriacaixa (última)"_s, SqlLast);
        AuditRow r;
        r.prevHash = GenesisHash;
        r.id = 1;
        if (last.next()) {
            r.id = last.value(0).toLongLong() + 1;
            r.prevHash = last.value(1).toString();
        }
        r.when = db.scalar(u"auditoriacaixa (hora)"_s, SqlNow).toString();
        r.workstation = actor.workstation.left(100);
        r.user = actor.user.left(100);
        r.action = entry.action.left(40);
        r.table = entry.table.left(40);
        r.key = entry.key.left(100);
        r.before = text(entry.before);
        r.after = text(entry.after);
        r.reason = entry.reason.left(MaxReason);
        r.approver = entry.approver.left(100);
        r.hash = hashOf(r.prevHash, r);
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
        id = r.id;
    });
    return id;
}

QList<AuditRow> AuditTrail::rows(DbConnection& db, const AuditFilter& f)
{
    QStringList where;
    Binds binds;
    if (f.from.isValid()) {
        where << u"quando >= :de"_s;
        binds.append({u":de"_s, QDateTime(f.from, QTime(0, 0))});
    }
    if (f.to.isValid()) {
        where << u"quando < :ate"_s;
        binds.append({u":ate"_s, QDateTime(f.to.addDays(1), QTime(0, 0))});
    }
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
    QSqlQuery q =
        db.query(u"auditoriacaixa (chave)"_s, SqlAll + u" WHERE tabela = :tabela AND chave = :chave ORDER BY id"_s,
                 {{u":tabela"_s, table}, {u":chave"_s, key}});
    QList<AuditRow> out;
    while (q.next())
        out.append(rowFrom(q));
    return out;
}

AuditVerification AuditTrail::verify(DbConnection& db)
{
    AuditVerification v;
    QSqlQuery q = db.query(u"auditoriacaixa (conferência)"_s, SqlAll + u" ORDER BY id"_s);
    QString prev = GenesisHash;
    qint64 expectedId = 0;
    while (q.next()) {
        const AuditRow r = rowFrom(q);
        ++v.rows;
        QString problem;
        if (expectedId != 0 && r.id != expectedId)
            problem = u"falta a linha %1 antes dela (apagada)"_s.arg(expectedId);
        else if (r.prevHash != prev)
            problem = u"o hash anterior guardado não é o da linha anterior"_s;
        else if (hashOf(r.prevHash, r) != r.hash)
            problem = u"o conteúdo não confere com o hash guardado (a linha foi alterada)"_s;
        if (!problem.isEmpty()) {
            v.ok = false;
            v.brokenId = r.id;
            v.message = u"Trilha de auditoria violada: linha %1 (%2, %3, %4): %5."_s.arg(r.id).arg(r.when, r.action,
                                                                                                   r.user, problem);
            return v;
        }
        prev = r.hash;
        expectedId = r.id + 1;
    }
    v.message = u"Trilha de auditoria íntegra: %1 linha(s) conferida(s)."_s.arg(v.rows);
    return v;
}

std::pair<QJsonObject, QJsonObject> AuditTrail::changed(const QJsonObject& before, const QJsonObject& after)
{
    if (before.isEmpty() || after.isEmpty())
        return {before, after}; // an insertion or a deletion: the whole row
    QJsonObject b;
    QJsonObject a;
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (!before.contains(it.key()) || before.value(it.key()) != it.value()) {
            a.insert(it.key(), it.value());
            b.insert(it.key(), before.value(it.key()));
        }
    }
    for (auto it = before.begin(); it != before.end(); ++it) {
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

QString AuditTrail::text(const QJsonObject& object)
{
    if (object.isEmpty())
        return {};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString AuditTrail::csv(const QList<AuditRow>& rows)
{
    QString out = u"id;quando;estacao;usuario;acao;tabela;chave;antes;depois;motivo;aprovador;hashanterior;hash\r\n"_s;
    for (const AuditRow& r : rows) {
        const QStringList f = r.fields() + QStringList{r.prevHash, r.hash};
        QStringList quoted;
        for (const QString& s : f)
            quoted << csvField(s);
        out += quoted.join(u';') + u"\r\n"_s;
    }
    return out;
}
