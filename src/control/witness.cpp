/*
 * Keeps copies of the audit trail's head in a table on the office connection and reads them back
 * to check the store's chain against them. witness creates the table when it is missing and reads
 * the highest trail id already recorded for this store and database. It then asks AuditTrail::head
 * for the head since that id and inserts it. of returns every recorded head of the store in trail
 * order. verify reads those heads through the data module's office connection, passes them to
 * AuditTrail::verify on the local connection and adds to its message what was actually compared.
 * storeOf supplies the key pair that every query filters on.
 */
#include "witness.h"

#include "controltables.h"

#include "base/dbconnection.h"
#include "base/messagesink.h"
#include "base/tdm.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

// Rows are found by loja, banco and idtrilha through the secondary key, and Controle only orders
// witnesses that share an idtrilha. desde defaults to 1, and hashes holds the hashes as one
// space-separated text.
const QString TrailWitnesses::SqlCreate = u"CREATE TABLE IF NOT EXISTS testemunhatrilha (\n"
                                          "  Controle INT NOT NULL AUTO_INCREMENT,\n"
                                          "  loja VARCHAR(100) NOT NULL DEFAULT '',\n"
                                          "  banco VARCHAR(64) NOT NULL DEFAULT '',\n"
                                          "  idtrilha BIGINT NOT NULL,\n"
                                          "  hash CHAR(64) NOT NULL,\n"
                                          "  desde BIGINT NOT NULL DEFAULT 1,\n"
                                          "  hashes MEDIUMTEXT NOT NULL,\n"
                                          "  quando DATETIME NOT NULL,\n"
                                          "  estacao VARCHAR(100) NOT NULL DEFAULT '',\n"
                                          "  usuario VARCHAR(100) NOT NULL DEFAULT '',\n"
                                          "  PRIMARY KEY (Controle),\n"
                                          "  KEY ix_testemunhatrilha_loja (loja, banco, idtrilha)\n"
                                          ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci"_s;
// ifnull turns a null hash or hashes into an empty text, so the NOT NULL columns still accept a
// head with none. quando is the database server's time, not the workstation's.
const QString TrailWitnesses::SqlInsert =
    u"insert into testemunhatrilha (loja, banco, idtrilha, hash, desde, hashes, quando, estacao, usuario) values "
    "(:loja, :banco, :idtrilha, ifnull(:hash, ''), :desde, ifnull(:hashes, ''), now(), :estacao, :usuario)"_s;
// Returns 0 when the store has no witness yet, so the first head is asked for since 0.
const QString TrailWitnesses::SqlLast =
    u"select ifnull(max(idtrilha), 0) from testemunhatrilha where loja = :loja and banco = :banco"_s;
const QString TrailWitnesses::SqlOfStore =
    u"select idtrilha, hash, desde, hashes, date_format(quando, '%d/%m/%Y %H:%i:%s') from testemunhatrilha where "
    "loja = :loja and banco = :banco order by idtrilha, Controle"_s;

// The store is named by its Cnpj setting, trimmed, or by the store name when that setting is
// empty. Both parts are cut to the widths of the loja column (100) and the banco column (64), so
// the insert never overflows them.
TrailWitnesses::Store TrailWitnesses::storeOf(TDM& dm)
{
    const QString cnpj = dm.tbConfiguracao().value(u"Cnpj"_s).toString().trimmed();
    return {(cnpj.isEmpty() ? dm.storeName().trimmed() : cnpj).left(100), dm.settings().local.BANCO.left(64)};
}

TrailWitness TrailWitnesses::witness(DbConnection& office, DbConnection& trail, const Store& store,
                                     const AuditActor& actor)
{
    // The table is created on first use, so a head office database without it can still be
    // written.
    createMissingTables(office, {{u"testemunhatrilha"_s, SqlCreate}});
    // since is the last trail id witnessed for this store and database, and the new head is taken
    // from the rows after it.
    const qint64 since =
        office.scalar(u"testemunhatrilha"_s, SqlLast, {{u":loja"_s, store.loja}, {u":banco"_s, store.banco}})
            .toLongLong();
    TrailWitness head = AuditTrail::head(trail, since);
    // A DbError raised here leaves this head unwritten and reaches the caller. The head read above
    // is not returned in that case.
    office.exec(u"testemunhatrilha (inclusão)"_s, SqlInsert,
                {{u":loja"_s, store.loja},
                 {u":banco"_s, store.banco},
                 {u":idtrilha"_s, head.id},
                 {u":hash"_s, head.hash},
                 {u":desde"_s, head.from},
                 {u":hashes"_s, head.hashes.join(u' ')},
                 {u":estacao"_s, actor.workstation.left(100)},
                 {u":usuario"_s, actor.user.left(100)}});
    return head;
}

QList<TrailWitness> TrailWitnesses::of(DbConnection& office, const Store& store)
{
    QList<TrailWitness> out;
    QSqlQuery q =
        office.query(u"testemunhatrilha"_s, SqlOfStore, {{u":loja"_s, store.loja}, {u":banco"_s, store.banco}});
    while (q.next()) {
        TrailWitness w;
        w.id = q.value(0).toLongLong();
        w.hash = q.value(1).toString();
        w.from = q.value(2).toLongLong();
        // SkipEmptyParts turns the empty text written for a head with no hashes into an empty list
        // rather than a list with one empty hash.
        w.hashes = q.value(3).toString().split(u' ', Qt::SkipEmptyParts);
        w.when = q.value(4).toString();
        out << w;
    }
    return out;
}

TrailWitnesses::Check TrailWitnesses::verify(TDM& dm)
{
    Check c;
    QList<TrailWitness> witnesses;
    QString why;
    // When the office connection is unavailable or the read throws, witnesses stays empty and
    // reached stays false. why keeps the cause so the message can name it.
    if (!dm.emailAvailable()) {
        why = u"o banco da matriz ([EMAIL]) não respondeu"_s;
    } else {
        try {
            witnesses = of(dm.MyEmailLoja(), storeOf(dm));
            c.reached = true;
        } catch (const DbError& e) {
            why = e.message();
        }
    }
    c.witnesses = witnesses.size();
    // The chain is verified whether or not any witness was read. A failed verification is returned
    // with its own message untouched.
    c.verification = AuditTrail::verify(dm.MyConnection1(), witnesses);
    if (!c.verification.ok)
        return c;
    // Only a passing verification gets one of three notes: no witness could be read, the store has
    // none yet, or how many witnesses matched and what the last one saw.
    if (!c.reached)
        c.verification.message += u" Nenhuma testemunha da matriz pôde ser lida (%1): só a corrente foi conferida, e "
                                  "uma trilha refeita por inteiro não seria notada."_s.arg(why);
    else if (witnesses.isEmpty())
        c.verification.message += u" Ainda não há testemunhas desta loja no banco da matriz (elas são gravadas a "
                                  "cada fechamento): só a corrente foi conferida."_s;
    else
        c.verification.message +=
            u" %1 testemunha(s) da matriz conferem; a última viu a linha %2 em %3."_s.arg(witnesses.size())
                .arg(witnesses.last().id)
                .arg(witnesses.last().when);
    return c;
}

QString TrailWitnesses::mailLine(const TrailWitness& head)
{
    // The head's id and hash go into the closing mail as one HTML paragraph.
    return u"<p>Trilha de auditoria: linha %1, hash %2</p>"_s.arg(head.id).arg(head.hash);
}
