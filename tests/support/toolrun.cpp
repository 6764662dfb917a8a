#include "toolrun.h"

#include <QProcess>

using namespace Qt::StringLiterals;

ToolRun runTool(const QString& program, const QStringList& args, const QString& ini)
{
    QProcess p;
    p.start(program, args + QStringList{u"--ini"_s, ini, u"--usuario"_s, u"GERENTE"_s});
    ToolRun r;
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
