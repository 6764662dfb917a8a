/*
 * Creates the cash-control tables that the current database lacks, by comparing the schema's table
 * names with the listed names. At start it then warns when the audit trail is unprotected. A
 * database error while listing or creating the tables is shown to the user and turns into false,
 * which ends the program.
 */
#include "controltables.h"

#include "approval.h"
#include "audittrail.h"
#include "sessions.h"

#include "base/messagesink.h"
#include "base/tdm.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

// Names are lowercased so they match the list's lowercase names whatever case the server reports.
const QString SqlExistingTables =
    u"SELECT LOWER(TABLE_NAME) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()"_s;

void createMissingTables(DbConnection& db, const QList<std::pair<QString, QString>>& tables)
{
    QStringList existing;
    QSqlQuery q = db.query(u"tabelas do banco"_s, SqlExistingTables);
    while (q.next())
        existing << q.value(0).toString();
    // A table already present is skipped without its columns being checked; only a missing name
    // gets its CREATE statement.
    for (const auto& [name, sql] : tables)
        if (!existing.contains(name))
            db.exec(name + u" (criação)"_s, sql);
}

bool ensureControlTables(TDM& dm, TrailWarning trail)
{
    DbConnection& db = dm.MyConnection1();
    try {
        // The store's account may only use the tables: they are made only when missing.
        createMissingTables(db, {{u"caixaabertura"_s, SessionOwner::SqlCreateLinks},
                                 {u"aberturaoperador"_s, SessionOwner::SqlCreateOperators},
                                 {u"tentativaautorizacao"_s, AttemptLog::SqlCreate}});
        // With WhenWriting there is no check here. A problem text is only a warning: start goes on
        // and still returns true.
        if (trail == TrailWarning::AtStart)
            if (const QString problem = AuditTrail::check(db); !problem.isEmpty())
                dm.messages().warning(problem);
        return true;
    } catch (const DbError& e) {
        dm.messages().error(u"Não foi possível criar as tabelas de controle do caixa (caixaabertura, "
                            "aberturaoperador, tentativaautorizacao) no banco local %1.\n\n%2\n\nPeça ao "
                            "administrador do banco que rode neste banco, com a conta de administrador, "
                            "/usr/share/caixa/auditoria.sql (db/auditoria.sql). O programa será encerrado."_s.arg(
                                dm.localDescription(), e.message()));
        return false;
    }
}
