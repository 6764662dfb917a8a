#include "support/toolrun.h"

#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

// --version and --help of both programs, as a user types them on a machine with no display and
// no database.
class TestCliHelp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shouldPrintTheVersionBeforeStarting_data();
    void shouldPrintTheVersionBeforeStarting();
    void shouldListEveryCommandWithItsOptions_data();
    void shouldListEveryCommandWithItsOptions();
    void shouldShowTheHelpOfOneCommand_data();
    void shouldShowTheHelpOfOneCommand();
    void shouldStillRefuseAnUnknownCommand();

private:
    static void commandTable();
};

void TestCliHelp::shouldPrintTheVersionBeforeStarting_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("expected");
    QTest::newRow("caixa") << QStringLiteral(CAIXA_PROGRAM) << u"caixa %1\n"_s.arg(QStringLiteral(CAIXA_VERSION));
    QTest::newRow("caixa-relatorio") << QStringLiteral(CAIXA_RELATORIO)
                                     << u"caixa-relatorio %1\n"_s.arg(QStringLiteral(CAIXA_VERSION));
}

void TestCliHelp::shouldPrintTheVersionBeforeStarting()
{
    QFETCH(QString, program);
    QFETCH(QString, expected);

    // given a platform that does not exist: starting a window would abort, and no database is
    // set up
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"nenhuma"_s);
    env.remove(u"DISPLAY"_s);

    // when the version is asked for
    const ToolRun r = runProgram(program, {u"--version"_s}, env);

    // then it is printed alone, and the program ends well
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, expected);
    QCOMPARE(r.err, QString());
}

void TestCliHelp::commandTable()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("diario") << u"diario"_s
                            << QStringList{u"--data AAAA-MM-DD"_s, u"--turno NOME"_s,
                                           u"[--tipo detalhado|resumido|turno-detalhado|turno-resumido]"_s,
                                           u"[--saida ARQUIVO]"_s};
    QTest::newRow("resumo") << u"resumo"_s << QStringList{u"--data AAAA-MM-DD"_s};
    QTest::newRow("periodo") << u"periodo"_s
                             << QStringList{u"--de AAAA-MM-DD"_s, u"--ate AAAA-MM-DD"_s, u"[--saldo-anterior S|N]"_s};
    QTest::newRow("fluxo") << u"fluxo"_s
                           << QStringList{u"--de AAAA-MM-DD"_s, u"[--especie TIPO]"_s, u"[--agrupar dia|descricao]"_s};
    QTest::newRow("anual") << u"anual"_s
                           << QStringList{u"--de AAAA-MM-DD"_s, u"[--csv ARQUIVO]"_s, u"[--pdf ARQUIVO]"_s};
    QTest::newRow("caixas") << u"caixas"_s << QStringList{u"--data AAAA-MM-DD"_s, u"[--csv ARQUIVO]"_s};
    QTest::newRow("diferencas") << u"diferencas"_s << QStringList{u"--ate AAAA-MM-DD"_s, u"[--csv ARQUIVO]"_s};
    QTest::newRow("auditoria") << u"auditoria"_s << QStringList{u"--de AAAA-MM-DD"_s, u"[--verificar]"_s};
}

void TestCliHelp::shouldListEveryCommandWithItsOptions_data()
{
    commandTable();
}

void TestCliHelp::shouldListEveryCommandWithItsOptions()
{
    QFETCH(QString, command);
    QFETCH(QStringList, options);

    // when the tool's help is asked for
    const ToolRun r = runProgram(QStringLiteral(CAIXA_RELATORIO), {u"--help"_s});

    // then it goes to the output, with the command on a line of its own with its options, and
    // the options every command takes
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QString());
    const QStringList lines = r.out.split(u'\n');
    const auto line = std::find_if(lines.cbegin(), lines.cend(),
                                   [&](const QString& l) { return l.startsWith(u"  "_s + command + u' '); });
    QVERIFY2(line != lines.cend(), qPrintable(r.out));
    for (const QString& option : options)
        QVERIFY2(line->contains(option), qPrintable(*line));
    QVERIFY(r.out.contains(u"--ini ARQUIVO"_s));
    QVERIFY(r.out.contains(u"--usuario NOME"_s));
    QVERIFY(r.out.contains(u"caixa-relatorio --version"_s));
}

void TestCliHelp::shouldShowTheHelpOfOneCommand_data()
{
    commandTable();
}

void TestCliHelp::shouldShowTheHelpOfOneCommand()
{
    QFETCH(QString, command);
    QFETCH(QStringList, options);

    // when one command's help is asked for, with none of the options it needs
    const ToolRun r = runProgram(QStringLiteral(CAIXA_RELATORIO), {command, u"--help"_s});

    // then only that command is shown, with its options and a line saying what it does
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QString());
    const QStringList lines = r.out.split(u'\n');
    QVERIFY2(lines.first().startsWith(u"uso: caixa-relatorio "_s + command + u' '), qPrintable(r.out));
    for (const QString& option : options)
        QVERIFY2(lines.first().contains(option), qPrintable(lines.first()));
    QVERIFY(lines.first().endsWith(u"[--ini ARQUIVO] [--usuario NOME]"_s));
    QVERIFY2(lines.size() > 2 && !lines.at(2).isEmpty(), qPrintable(r.out));
    for (const QString& other : {u"diario"_s, u"periodo"_s, u"auditoria"_s})
        if (other != command)
            QVERIFY2(!r.out.contains(u"caixa-relatorio "_s + other), qPrintable(r.out));
}

void TestCliHelp::shouldStillRefuseAnUnknownCommand()
{
    // when a command the tool does not have is typed
    const ToolRun r = runProgram(QStringLiteral(CAIXA_RELATORIO), {u"--ajuda"_s});

    // then it says so, shows the help on the error output and fails
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.out, QString());
    QVERIFY(r.err.startsWith(u"Comando desconhecido: --ajuda\n"_s));
    QVERIFY(r.err.contains(u"  auditoria --de AAAA-MM-DD"_s));
}

QTEST_GUILESS_MAIN(TestCliHelp)
#include "tst_clihelp.moc"
