#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A run of the command-line tool: how it ended and what it wrote.
struct ToolRun {
    int exitCode = -1; // -1: it crashed or did not end within a minute
    QString out;
    QString err;
};

// Runs `program` with `args`, the Admin.ini `ini` and the user GERENTE.
ToolRun runTool(const QString& program, const QStringList& args, const QString& ini);

// Runs `program` with `args` alone, in `environment`.
ToolRun runProgram(const QString& program, const QStringList& args,
                   const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
