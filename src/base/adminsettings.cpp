/*
 * Turns Admin.ini into an AdminSettings value and chooses which Admin.ini file to read. Each key
 * is read with the struct's own default, so a missing key or file changes nothing. A value that is
 * present but unusable is added to `problems` as a message for the user, and reading goes on. The
 * three connection sections share one reader that takes its account defaults from the caller. The
 * [RELATORIOS] section is read after [LOCAL] because its account and database default to the local
 * ones.
 */
#include "adminsettings.h"

#include "brformat.h"
#include "inifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Accounts used by installations whose Admin.ini predates the USUARIO/SENHA keys.
constexpr auto kDefaultUser = u"root";
constexpr auto kDefaultPassword = u"tev5183";
constexpr auto kDefaultMailDbUser = u"caixaemail";
constexpr auto kDefaultMailDbPassword = u"Marrecos4762";

// Reads the five keys of one connection section. USUARIO and SENHA fall back to the caller's
// account, and SERVIDOR and BANCO fall back to empty. c.PORTA keeps what readInteger returns; the
// text is read a second time only to report a bad port.
ConnectionSettings readConnection(const IniFile& ini, const QString& section, const QString& user,
                                  const QString& password, QStringList& problems)
{
    ConnectionSettings c;
    c.PORTA = ini.readInteger(section, u"PORTA"_s, 0);
    if (ini.contains(section, u"PORTA"_s)) {
        // Read as the key always was (decimal, "0x" or "$" hexadecimal); 0 is the default port.
        const QString typed = ini.readString(section, u"PORTA"_s, QString()).trimmed();
        bool ok = false;
        // For example, "0x1F90" and "$1F90" both give 8080, "3306" gives 3306, and "abc" leaves ok
        // false.
        const qlonglong port = typed.startsWith(u"0x"_s, Qt::CaseInsensitive) ? typed.mid(2).toLongLong(&ok, 16)
                               : typed.startsWith(u'$')                       ? typed.mid(1).toLongLong(&ok, 16)
                                                                              : typed.toLongLong(&ok, 10);
        // An empty or blank PORTA is accepted silently. Text such as "70000", "-1" or "abc" adds a
        // problem.
        if (!typed.isEmpty() && (!ok || port < 0 || port > 65535))
            problems << u"PORTA inválida na seção [%1] do Admin.ini: \"%2\" (use um número de 1 a 65535)."_s.arg(
                section, typed);
    }
    c.SERVIDOR = ini.readString(section, u"SERVIDOR"_s, QString());
    c.BANCO = ini.readString(section, u"BANCO"_s, QString());
    c.USUARIO = ini.readString(section, u"USUARIO"_s, user);
    c.SENHA = ini.readString(section, u"SENHA"_s, password);
    return c;
}

} // namespace

AdminSettings AdminSettings::read(const IniFile& ini)
{
    AdminSettings s;
    const QString local = u"LOCAL"_s;
    const QString geral = u"GERAL"_s;
    // Passing the member as its own default keeps the struct's initial value when the key is
    // absent.
    auto text = [&ini](const QString& section, const char16_t* key, QString& member) {
        member = ini.readString(section, QString::fromUtf16(key), member);
    };

    // A file that cannot be read is recorded first, and every key then falls back to its default.
    if (!ini.readError().isEmpty())
        s.problems << ini.readError();
    s.local =
        readConnection(ini, local, QString::fromUtf16(kDefaultUser), QString::fromUtf16(kDefaultPassword), s.problems);
    text(local, u"IMPRIMIR", s.IMPRIMIR);
    text(local, u"NumCaixa", s.NumCaixa);
    text(local, u"SENHACAIXA", s.SENHACAIXA);
    text(local, u"FILTRORELATORIOFISCAL", s.FILTRORELATORIOFISCAL);
    text(local, u"PERMISSAOCAIXA01", s.PERMISSAOCAIXA01);
    text(local, u"PERMISSAOCAIXA02", s.PERMISSAOCAIXA02);
    text(local, u"DATAPIX", s.DATAPIX);
    text(local, u"DATAPIXCAIXA", s.DATAPIXCAIXA);
    text(local, u"NAOSAIFECHAMENTOCAIXANFE", s.NAOSAIFECHAMENTOCAIXANFE);

    s.loja = readConnection(ini, u"LOJA"_s, QString::fromUtf16(kDefaultUser), QString::fromUtf16(kDefaultPassword),
                            s.problems);
    s.email = readConnection(ini, u"EMAIL"_s, QString::fromUtf16(kDefaultMailDbUser),
                             QString::fromUtf16(kDefaultMailDbPassword), s.problems);
    // A replica holds the same database and accounts as the local server.
    s.relatorios = readConnection(ini, u"RELATORIOS"_s, s.local.USUARIO, s.local.SENHA, s.problems);
    // readConnection would have left BANCO empty, so it is read again with the local database as
    // its default.
    s.relatorios.BANCO = ini.readString(u"RELATORIOS"_s, u"BANCO"_s, s.local.BANCO);

    text(geral, u"ENVIAEMAILEXTERNO", s.ENVIAEMAILEXTERNO);
    text(geral, u"ENVIAEMAIL", s.ENVIAEMAIL);
    text(geral, u"ENVIAALTERACAOCAIXA", s.ENVIAALTERACAOCAIXA);
    text(geral, u"EMAIL1", s.EMAIL1);
    text(geral, u"EMAIL2", s.EMAIL2);
    text(geral, u"EMAIL3", s.EMAIL3);
    text(geral, u"CONTATO1", s.CONTATO1);
    text(geral, u"CONTATO2", s.CONTATO2);
    text(geral, u"CONTATO3", s.CONTATO3);
    text(geral, u"PORTA", s.PORTA);
    // SSL and TLS are on only for the exact text "1". A missing key gives "1", while "0", "S" or
    // "true" switch them off.
    s.SSL = ini.readString(geral, u"SSL"_s, u"1"_s) == u"1"_s;
    s.TLS = ini.readString(geral, u"TLS"_s, u"1"_s) == u"1"_s;
    text(geral, u"RELATORIOPRODUTOSVENDIDOS", s.RELATORIOPRODUTOSVENDIDOS);
    text(geral, u"RELATORIOMINIMO", s.RELATORIOMINIMO);
    text(geral, u"RELATORIOVENDASVENDEDOR", s.RELATORIOVENDASVENDEDOR);
    text(geral, u"RELATORIOPRODUTOGRUPO", s.RELATORIOPRODUTOGRUPO);
    text(geral, u"RELATORIORECEBERENTRADADIA", s.RELATORIORECEBERENTRADADIA);
    text(geral, u"RELATORIORECEBERNODIA", s.RELATORIORECEBERNODIA);
    text(geral, u"ENTRADAPRODUTOS", s.ENTRADAPRODUTOS);
    text(geral, u"NAOHABILITADO01", s.NAOHABILITADO01);
    text(geral, u"TEMPCAIXA", s.TEMPCAIXA);
    text(geral, u"CAIXATURNO", s.CAIXATURNO);
    text(geral, u"EXIGECAIXAABERTO", s.EXIGECAIXAABERTO);
    text(geral, u"SENHANAENTRADA", s.SENHANAENTRADA);
    text(geral, u"CORRECAOAPROVADA", s.CORRECAOAPROVADA);
    // With the key absent, the default of 300 stays. With the key present, "0", "-5", "abc" or an
    // empty value adds a problem and keeps 300.
    if (ini.contains(geral, u"TEMPOLIMITEBANCO"_s)) {
        bool ok = false;
        const QString typed = ini.readString(geral, u"TEMPOLIMITEBANCO"_s, QString()).trimmed();
        const int seconds = typed.toInt(&ok);
        if (ok && seconds > 0)
            s.TEMPOLIMITEBANCO = seconds;
        else
            s.problems << u"TEMPOLIMITEBANCO inválido na seção [GERAL] do Admin.ini: \"%1\" (use os segundos, "
                          "um número maior que zero)."_s.arg(typed);
    }
    text(geral, u"CONFERENCIACAIXA", s.CONFERENCIACAIXA);
    text(geral, u"CONFERENCIACEGA", s.CONFERENCIACEGA);
    if (ini.contains(geral, u"TOLERANCIACAIXA"_s)) {
        const QString typed = ini.readString(geral, u"TOLERANCIACAIXA"_s, QString()).trimmed();
        // An empty value means no tolerance (0.0). "2,00" parses to 2.0 and "1.234,56" to 1234.56.
        // A negative amount or unparseable text adds a problem and keeps the default.
        const std::optional<double> amount = typed.isEmpty() ? std::optional<double>(0.0) : br::parseNumber(typed);
        if (amount && *amount >= 0)
            s.TOLERANCIACAIXA = *amount;
        else
            s.problems << u"TOLERANCIACAIXA inválido na seção [GERAL] do Admin.ini: \"%1\" (use um valor como 2,00)."_s
                              .arg(typed);
    }
    text(geral, u"SMTPSERVIDOR", s.SMTPSERVIDOR);
    text(geral, u"SMTPUSUARIO", s.SMTPUSUARIO);
    text(geral, u"SMTPSENHA", s.SMTPSENHA);
    text(geral, u"SMTPREMETENTE", s.SMTPREMETENTE);
    return s;
}

AdminSettings AdminSettings::readFile(const QString& path)
{
    // Load failures reach `problems` only through ini.readError() in read().
    return read(IniFile::load(path));
}

QString AdminSettings::defaultPath()
{
    return pathFor(QCoreApplication::applicationDirPath());
}

QString AdminSettings::pathFor(const QString& programFolder)
{
    const QString beside = QDir(programFolder).filePath(u"Admin.ini"_s);
    // The system path is returned whether or not that file exists, so a missing file there means
    // all defaults.
    return QFileInfo::exists(beside) ? beside : u"/etc/caixa/Admin.ini"_s;
}
