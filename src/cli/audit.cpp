#include "cli.h"

#include "base/dbconnection.h"
#include "base/tdm.h"
#include "control/audittrail.h"
#include "control/witness.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

namespace cli {

namespace {

// caixa-relatorio auditoria --de D --ate D [--verificar]: the trail's rows of the period, one a
// line; with --verificar, the whole chain is checked, against the heads witnessed in the head
// office's database too, and a broken one exits with 1, naming the first row that does not fit.
int auditoria(Context& c)
{
    c.options.allow({u"de"_s, u"ate"_s, u"verificar"_s});
    const QDate de = c.options.date(u"de"_s);
    const QDate ate = c.options.date(u"ate"_s);
    if (ate < de)
        throw UsageError{u"A data final (--ate) é anterior à inicial (--de)"_s};
    const bool verificar = c.options.has(u"verificar"_s);
    if (!startDataModule(c))
        return 1;
    DbConnection& db = c.dm->MyConnection1();
    QTextStream out(stdout);
    out << u"id\tquando\testacao\tusuario\tacao\ttabela\tchave\tantes\tdepois\tmotivo\taprovador\n"_s;
    for (const AuditRow& r : AuditTrail::rows(db, {de, ate, {}, {}, {}}))
        out << r.fields().join(u'\t') << u'\n';
    out.flush();
    if (!verificar)
        return 0;
    // Against every head witnessed outside the store too, when the head office answers.
    const AuditVerification v = TrailWitnesses::verify(*c.dm).verification;
    if (!v.ok) {
        c.messages.show(MessageSink::Kind::Error, QString(), v.message);
        return 1;
    }
    out << v.message << u'\n';
    return 0;
}

} // namespace

QList<Command> auditCommands()
{
    return {{u"auditoria"_s, u"auditoria --de AAAA-MM-DD --ate AAAA-MM-DD [--verificar]"_s,
             u"lista a trilha de auditoria do período; com --verificar, confere a corrente inteira"_s, auditoria}};
}

} // namespace cli
