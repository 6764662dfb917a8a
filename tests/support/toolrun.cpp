/*
 * Runs a program until it finishes and collects its exit code and output. runTool adds the ini
 * path and the user GERENTE.
 */
#include "toolrun.h"

#include <QProcess>

using namespace Qt::StringLiterals;

ToolRun runProgram(const QString& program, const QStringList& args, const QProcessEnvironment& environment)
{
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(program, args);
    ToolRun r;
    // After a minute the default result is returned: -1 and no output.
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

ToolRun runTool(const QString& program, const QStringList& args, const QString& ini)
{
    return runProgram(program, args + QStringList{u"--ini"_s, ini, u"--usuario"_s, u"GERENTE"_s});
}
