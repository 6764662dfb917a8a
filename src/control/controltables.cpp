#include "controltables.h"

#include "approval.h"
#include "audittrail.h"
#include "sessions.h"

#include "base/messagesink.h"
#include "base/tdm.h"

using namespace Qt::StringLiterals;

bool ensureControlTables(TDM& dm)
{
    DbConnection& db = dm.MyConnection1();
    try {
        const QString problem = AuditTrail::ensure(db);
        if (!problem.isEmpty())
            dm.messages().warning(problem);
        SessionOwner::createTables(db);
        AttemptLog::createTable(db);
        return true;
    } catch (const DbError& e) {
        dm.messages().error(
            u"Não foi possível criar as tabelas de controle do caixa (auditoriacaixa, caixaabertura, "
            "aberturaoperador, tentativaautorizacao) no banco local %1.\n\n%2\n\nA conta do banco "
            "precisa do privilégio CREATE. O programa será encerrado."_s.arg(dm.localDescription(), e.message()));
        return false;
    }
}
