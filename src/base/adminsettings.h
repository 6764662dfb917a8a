#pragma once

#include <QString>
#include <QStringList>

class IniFile;

// Server, port, database and account of one of the three database connections.
struct ConnectionSettings {
    int PORTA = 0;
    QString SERVIDOR;
    QString BANCO;
    QString USUARIO;
    QString SENHA;
};

// Settings read once from Admin.ini at start; members bear the names of their keys.
// Flags keep their text: callers compare them exactly, as the stores' files expect
// ("S" switches on; "s" does not).
struct AdminSettings {
    // [LOCAL]
    ConnectionSettings local;
    QString IMPRIMIR = QStringLiteral("A");
    QString NumCaixa = QStringLiteral("001");
    QString SENHACAIXA = QStringLiteral("BRAVO");
    QString FILTRORELATORIOFISCAL = QStringLiteral("N");
    QString PERMISSAOCAIXA01 = QStringLiteral("GERENCIAL");
    QString PERMISSAOCAIXA02 = QStringLiteral("GERENCIAL");
    QString DATAPIX;
    QString DATAPIXCAIXA = QStringLiteral("N");
    QString NAOSAIFECHAMENTOCAIXANFE = QStringLiteral("S");

    // [LOJA] and [EMAIL]
    ConnectionSettings loja;
    ConnectionSettings email;

    // [RELATORIOS]: a replica of the local database for the period, flow and annual reports
    // and the command-line reports. Without SERVIDOR they read the local database.
    ConnectionSettings relatorios;
    bool reportsFromReplica() const { return !relatorios.SERVIDOR.isEmpty(); }

    // [GERAL]
    QString ENVIAEMAILEXTERNO = QStringLiteral("S");
    QString ENVIAEMAIL = QStringLiteral("S");
    QString ENVIAALTERACAOCAIXA = QStringLiteral("S");
    QString EMAIL1, EMAIL2, EMAIL3;
    QString CONTATO1, CONTATO2, CONTATO3;
    QString PORTA = QStringLiteral("465");
    bool SSL = true;
    bool TLS = true;
    QString RELATORIOPRODUTOSVENDIDOS = QStringLiteral("S");
    QString RELATORIOMINIMO = QStringLiteral("S");
    QString RELATORIOVENDASVENDEDOR = QStringLiteral("S");
    QString RELATORIOPRODUTOGRUPO = QStringLiteral("S");
    QString RELATORIORECEBERENTRADADIA = QStringLiteral("S");
    QString RELATORIORECEBERNODIA = QStringLiteral("S");
    QString ENTRADAPRODUTOS = QStringLiteral("S");
    QString NAOHABILITADO01;
    QString TEMPCAIXA = QStringLiteral("C:\\temp");
    QString CAIXATURNO = QStringLiteral("N");
    // Withdrawals, reinforcements and expenses need an open session of this NumCaixa ("S").
    QString EXIGECAIXAABERTO = QStringLiteral("S");
    // Corrections of a closed day in the cash book need a second person's approval ("S").
    QString CORRECAOAPROVADA = QStringLiteral("S");
    // "S": the program asks the logged user's password (setup_i) at start, so that the user
    // named by the suite's argument must prove who he is.
    QString SENHANAENTRADA = QStringLiteral("N");
    // Seconds a database read or write may wait for the server before the connection counts as
    // lost: a frozen server ends in a message, a long report on a healthy one is not cut.
    int TEMPOLIMITEBANCO = 300;
    // The counted closing: "S" asks for the count of each kind of money before the session is
    // closed; anything else closes as before. CONFERENCIACEGA "S" hides the expected amounts
    // until the count is saved. A difference beyond TOLERANCIACAIXA (an amount) needs a note and
    // a second person's approval.
    QString CONFERENCIACAIXA = QStringLiteral("N");
    QString CONFERENCIACEGA = QStringLiteral("N");
    double TOLERANCIACAIXA = 0.0;
    // Sending account for mails; no account is compiled into the program.
    QString SMTPSERVIDOR;
    QString SMTPUSUARIO;
    QString SMTPSENHA;
    QString SMTPREMETENTE;

    bool mailEnabled() const { return ENVIAEMAIL == u'S'; }

    // What makes the settings unusable: a file that is there but cannot be read, a value that
    // is not what its key takes. The program says so and stops instead of running on defaults.
    QStringList problems;

    // Reads every key with its default. A missing file gives all defaults.
    static AdminSettings read(const IniFile& ini);
    static AdminSettings readFile(const QString& path);
    // The Admin.ini beside the running executable when there is one (an installation in a
    // folder of its own, the build's bin folder); else the system's, /etc/caixa/Admin.ini (the
    // package, with the programs in /usr/bin).
    static QString defaultPath();
    // The same choice for a program in programFolder.
    static QString pathFor(const QString& programFolder);
};

// "S" exactly; any other text, "s" and empty included, is off.
inline bool isOn(const QString& flag)
{
    return flag == u'S';
}
