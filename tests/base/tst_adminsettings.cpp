/*
 * Checks how AdminSettings turns an Admin.ini into settings: readFile takes a path, read takes an
 * IniFile already parsed from bytes, and pathFor picks which file a program uses. Most tests build
 * the IniFile with fromBytes, so the text under test sits in the test itself. Those that need a
 * real file use a QTemporaryDir, so nothing outside the test is touched. Whole readings are
 * compared as flat "NAME=value" lists, so a mismatch names the field. Faults that do not stop the
 * reading are expected in the problems list, and the other values are still filled in.
 */
#include "base/adminsettings.h"
#include "base/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Each slot with a _data partner runs once per row that partner adds, and fetches that row's
// columns by name.
class TestAdminSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shouldUseDefaultsWithoutFile();
    void shouldReadFlagsExactly_data();
    void shouldReadFlagsExactly();
    void shouldKeepValuesVerbatim();
    void shouldReadWindowsNotepadFile();
    void shouldReadUtf8FileWithBom();
    void shouldTakeDatabaseAccountsFromFileOrDefaults();
    void shouldFallBackToDefaultForBadPort();
    void shouldNameAPortThatIsNotOne_data();
    void shouldNameAPortThatIsNotOne();
    void shouldNameAFileThatCannotBeRead();
    void shouldReadTheReportsServer_data();
    void shouldReadTheReportsServer();
    void shouldReadThePackagedExampleAsTheDefaults();
    void shouldFindTheFileBesideTheProgramElseInEtc_data();
    void shouldFindTheFileBesideTheProgramElseInEtc();
};

namespace {

// Every setting as "NAME=value", to compare two readings at once.
QStringList fields(const AdminSettings& s)
{
    QStringList f;
    // Each connection section gives five entries prefixed by its section name, so LOCAL.PORTA and
    // LOJA.PORTA stay apart in the list.
    const auto connection = [&f](const QString& section, const ConnectionSettings& c) {
        f << section + u".PORTA="_s + QString::number(c.PORTA) << section + u".SERVIDOR="_s + c.SERVIDOR
          << section + u".BANCO="_s + c.BANCO << section + u".USUARIO="_s + c.USUARIO
          << section + u".SENHA="_s + c.SENHA;
    };
    connection(u"LOCAL"_s, s.local);
    connection(u"LOJA"_s, s.loja);
    connection(u"EMAIL"_s, s.email);
    connection(u"RELATORIOS"_s, s.relatorios);
    // Fields that are not text are turned into text here: booleans as 1 or 0, TEMPOLIMITEBANCO as
    // a whole number, and TOLERANCIACAIXA with two decimals, so 1.004 and 1.001 both print as 1.00
    // and such a difference would not show.
    const QList<std::pair<const char*, QString>> texts = {
        {"IMPRIMIR", s.IMPRIMIR},
        {"NumCaixa", s.NumCaixa},
        {"SENHACAIXA", s.SENHACAIXA},
        {"FILTRORELATORIOFISCAL", s.FILTRORELATORIOFISCAL},
        {"PERMISSAOCAIXA01", s.PERMISSAOCAIXA01},
        {"PERMISSAOCAIXA02", s.PERMISSAOCAIXA02},
        {"DATAPIX", s.DATAPIX},
        {"DATAPIXCAIXA", s.DATAPIXCAIXA},
        {"NAOSAIFECHAMENTOCAIXANFE", s.NAOSAIFECHAMENTOCAIXANFE},
        {"ENVIAEMAILEXTERNO", s.ENVIAEMAILEXTERNO},
        {"ENVIAEMAIL", s.ENVIAEMAIL},
        {"ENVIAALTERACAOCAIXA", s.ENVIAALTERACAOCAIXA},
        {"EMAIL1", s.EMAIL1},
        {"EMAIL2", s.EMAIL2},
        {"EMAIL3", s.EMAIL3},
        {"CONTATO1", s.CONTATO1},
        {"CONTATO2", s.CONTATO2},
        {"CONTATO3", s.CONTATO3},
        {"PORTA", s.PORTA},
        {"SSL", s.SSL ? u"1"_s : u"0"_s},
        {"TLS", s.TLS ? u"1"_s : u"0"_s},
        {"RELATORIOPRODUTOSVENDIDOS", s.RELATORIOPRODUTOSVENDIDOS},
        {"RELATORIOMINIMO", s.RELATORIOMINIMO},
        {"RELATORIOVENDASVENDEDOR", s.RELATORIOVENDASVENDEDOR},
        {"RELATORIOPRODUTOGRUPO", s.RELATORIOPRODUTOGRUPO},
        {"RELATORIORECEBERENTRADADIA", s.RELATORIORECEBERENTRADADIA},
        {"RELATORIORECEBERNODIA", s.RELATORIORECEBERNODIA},
        {"ENTRADAPRODUTOS", s.ENTRADAPRODUTOS},
        {"NAOHABILITADO01", s.NAOHABILITADO01},
        {"TEMPCAIXA", s.TEMPCAIXA},
        {"CAIXATURNO", s.CAIXATURNO},
        {"EXIGECAIXAABERTO", s.EXIGECAIXAABERTO},
        {"CORRECAOAPROVADA", s.CORRECAOAPROVADA},
        {"TEMPOLIMITEBANCO", QString::number(s.TEMPOLIMITEBANCO)},
        {"CONFERENCIACAIXA", s.CONFERENCIACAIXA},
        {"CONFERENCIACEGA", s.CONFERENCIACEGA},
        {"TOLERANCIACAIXA", QString::number(s.TOLERANCIACAIXA, 'f', 2)},
        {"SMTPSERVIDOR", s.SMTPSERVIDOR},
        {"SMTPUSUARIO", s.SMTPUSUARIO},
        {"SMTPSENHA", s.SMTPSENHA},
        {"SMTPREMETENTE", s.SMTPREMETENTE},
    };
    for (const auto& [name, value] : texts)
        f << QString::fromLatin1(name) + u'=' + value;
    // The problems go last, so two readings that differ only in a reported problem still fail the
    // comparison.
    f << s.problems;
    return f;
}

} // namespace

// A default changed in the code without the same change in the example, or the other way round,
// makes these two lists differ.
void TestAdminSettings::shouldReadThePackagedExampleAsTheDefaults()
{
    // given the commented example the package installs, untouched
    const QString example = QStringLiteral(CAIXA_SOURCE_DIR "/packaging/Admin.ini");
    // CAIXA_SOURCE_DIR comes from the build; the test stops here if the example is not at
    // packaging/Admin.ini under it.
    QVERIFY(QFile::exists(example));
    // This proves the example is really parsed; if it read as empty, both readings would hold only
    // defaults and match for no reason.
    QVERIFY(IniFile::load(example).contains(u"GERAL"_s, u"TEMPOLIMITEBANCO"_s));
    QTemporaryDir dir;

    // when it is read, and when no file is there at all
    const AdminSettings fromExample = AdminSettings::readFile(example);
    // The path is inside a fresh temporary folder and is never created, so it names a file that
    // does not exist.
    const AdminSettings withoutFile = AdminSettings::readFile(dir.filePath(u"Admin.ini"_s));

    // then every setting is the same: the example shows the defaults
    QCOMPARE(fields(fromExample), fields(withoutFile));
}

void TestAdminSettings::shouldFindTheFileBesideTheProgramElseInEtc_data()
{
    // "beside" chooses what sits at Admin.ini in the program's folder: "arquivo" makes an empty
    // file, "pasta" makes a folder of that name, and an empty value puts nothing there.
    QTest::addColumn<QString>("beside");
    QTest::addColumn<bool>("readsBeside");
    // a folder of its own, or the build's bin folder
    QTest::newRow("um Admin.ini ao lado do programa") << u"arquivo"_s << true;
    // one that cannot be read is still the one: reading it says so, with its path
    QTest::newRow("um Admin.ini ao lado que não pode ser lido") << u"pasta"_s << true;
    // the package: the programs in /usr/bin, the settings in /etc/caixa
    QTest::newRow("nenhum ao lado") << QString() << false;
}

void TestAdminSettings::shouldFindTheFileBesideTheProgramElseInEtc()
{
    QFETCH(QString, beside);
    QFETCH(bool, readsBeside);
    // given the folder of a program, with or without an Admin.ini in it
    QTemporaryDir dir;
    const QString besideFile = dir.filePath(u"Admin.ini"_s);
    // An empty file is enough, because only where the file is found matters here, not what it
    // holds.
    if (beside == u"arquivo"_s) {
        QFile f(besideFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (beside == u"pasta"_s) {
        QVERIFY(QDir().mkpath(besideFile));
    }
    // when the program looks for its settings
    const QString found = AdminSettings::pathFor(dir.path());
    // then it reads the one beside it when there is one, else the system's
    QCOMPARE(found, readsBeside ? besideFile : u"/etc/caixa/Admin.ini"_s);
}

void TestAdminSettings::shouldUseDefaultsWithoutFile()
{
    QTemporaryDir dir;
    // A path that does not exist gives the built-in values, and no problem is reported for it.
    const AdminSettings s = AdminSettings::readFile(dir.filePath(u"Admin.ini"_s));
    QCOMPARE(s.NumCaixa, u"001"_s);
    QCOMPARE(s.TEMPCAIXA, u"C:\\temp"_s);
    QCOMPARE(s.PERMISSAOCAIXA01, u"GERENCIAL"_s);
    QCOMPARE(s.PERMISSAOCAIXA02, u"GERENCIAL"_s);
    QCOMPARE(s.PORTA, u"465"_s);
    QVERIFY(s.SSL);
    QVERIFY(s.TLS);
    QCOMPARE(s.SENHACAIXA, u"BRAVO"_s);
    QCOMPARE(s.IMPRIMIR, u"A"_s);
    QCOMPARE(s.FILTRORELATORIOFISCAL, u"N"_s);
    QCOMPARE(s.NAOSAIFECHAMENTOCAIXANFE, u"S"_s);
    QCOMPARE(s.DATAPIXCAIXA, u"N"_s);
    QCOMPARE(s.CAIXATURNO, u"N"_s);
    // With no file, mail is enabled, which agrees with the flag table: only an upper-case S turns
    // mail on.
    QVERIFY(s.mailEnabled());
    QVERIFY(s.EMAIL1.isEmpty() && s.NAOHABILITADO01.isEmpty() && s.DATAPIX.isEmpty());
    // A port of 0 is the value left when none is given; the reports-server tests expect the same
    // 0.
    QCOMPARE(s.local.PORTA, 0);
    QVERIFY(s.local.SERVIDOR.isEmpty() && s.local.BANCO.isEmpty());
    QVERIFY(s.SMTPSERVIDOR.isEmpty() && s.SMTPSENHA.isEmpty());
}

// SSL and TLS stay true unless set, and any text other than exactly 1 turns them false: "true",
// "S", empty, "0" and "True" all do. ENVIAEMAIL enables mail only for an upper-case S, so
// lower-case s, N and empty disable it. Each row sets one key, so the other two columns show their
// defaults.
void TestAdminSettings::shouldReadFlagsExactly_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("ssl");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<bool>("mail");

    QTest::newRow("SSL 1") << QByteArray("SSL=1") << true << true << true;
    QTest::newRow("SSL true") << QByteArray("SSL=true") << false << true << true;
    QTest::newRow("SSL S") << QByteArray("SSL=S") << false << true << true;
    QTest::newRow("SSL empty") << QByteArray("SSL=") << false << true << true;
    QTest::newRow("TLS 0") << QByteArray("TLS=0") << true << false << true;
    QTest::newRow("TLS True") << QByteArray("TLS=True") << true << false << true;
    QTest::newRow("ENVIAEMAIL s") << QByteArray("ENVIAEMAIL=s") << true << true << false;
    QTest::newRow("ENVIAEMAIL N") << QByteArray("ENVIAEMAIL=N") << true << true << false;
    QTest::newRow("ENVIAEMAIL empty") << QByteArray("ENVIAEMAIL=") << true << true << false;
    QTest::newRow("ENVIAEMAIL S") << QByteArray("ENVIAEMAIL=S") << true << true << true;
}

void TestAdminSettings::shouldReadFlagsExactly()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, ssl);
    QFETCH(bool, tls);
    QFETCH(bool, mail);
    // The section header is added here, so each row only has to carry its key line.
    const AdminSettings s = AdminSettings::read(IniFile::fromBytes("[GERAL]\n" + line + "\n"));
    QCOMPARE(s.SSL, ssl);
    QCOMPARE(s.TLS, tls);
    QCOMPARE(s.mailEnabled(), mail);
}

// Values are kept as typed: commas, semicolons and pipes are not split, and backslashes stay. The
// spaces around a value are trimmed, and one pair of double quotes around it is removed. DATAPIX
// and SENHACAIXA sit under [LOCAL] here, and they are still read.
void TestAdminSettings::shouldKeepValuesVerbatim()
{
    const QByteArray file = "[GERAL]\n"
                            "TEMPCAIXA=C:\\temp\n"
                            "EMAIL1=dono@loja.com.br,gerente@loja.com.br\n"
                            "EMAIL2=a@b.com;c@d.com|e@f.com\n"
                            "CONTATO1=Dono; da loja\n"
                            "NAOHABILITADO01= MARIA \n"
                            "[LOCAL]\n"
                            "DATAPIX=01/02/2026\n"
                            "SENHACAIXA=\"se nha\"\n";
    const AdminSettings s = AdminSettings::read(IniFile::fromBytes(file));
    QCOMPARE(s.TEMPCAIXA, u"C:\\temp"_s);
    QCOMPARE(s.EMAIL1, u"dono@loja.com.br,gerente@loja.com.br"_s);
    QCOMPARE(s.EMAIL2, u"a@b.com;c@d.com|e@f.com"_s);
    QCOMPARE(s.CONTATO1, u"Dono; da loja"_s);
    QCOMPARE(s.NAOHABILITADO01, u"MARIA"_s);
    QCOMPARE(s.DATAPIX, u"01/02/2026"_s);
    QCOMPARE(s.SENHACAIXA, u"se nha"_s);
}

void TestAdminSettings::shouldReadWindowsNotepadFile()
{
    // Windows-1252, CRLF, sections and keys in other letter cases.
    const QByteArray file = "[Geral]\r\n"
                            "contato1=Jo\xE3o Concei\xE7\xE3o\r\n"
                            "Email1=joao@loja.com.br\r\n"
                            "TempCaixa=D:\\Relat\xF3rios\\Caixa\r\n"
                            "[local]\r\n"
                            "numcaixa=002\r\n"
                            "SERVIDOR=192.0.2.10\r\n"
                            "PORTA=3307\r\n";
    // fromBytes has to decode these non-UTF-8 bytes as Windows-1252, drop the CR at each line end,
    // and match section and key names without regard to letter case.
    const AdminSettings s = AdminSettings::read(IniFile::fromBytes(file));
    QCOMPARE(s.CONTATO1, u"João Conceição"_s);
    QCOMPARE(s.EMAIL1, u"joao@loja.com.br"_s);
    QCOMPARE(s.TEMPCAIXA, u"D:\\Relatórios\\Caixa"_s);
    // NumCaixa is found under a lower-case [local] with a lower-case key.
    QCOMPARE(s.NumCaixa, u"002"_s);
    QCOMPARE(s.local.SERVIDOR, u"192.0.2.10"_s);
    QCOMPARE(s.local.PORTA, 3307);
}

void TestAdminSettings::shouldReadUtf8FileWithBom()
{
    // The file starts with a byte order mark. It must be skipped and not become part of the first
    // section name, and the rest must be read as UTF-8.
    const QByteArray file = "\xEF\xBB\xBF[GERAL]\nCONTATO2=Reforço Ação\n";
    QCOMPARE(AdminSettings::read(IniFile::fromBytes(file)).CONTATO2, u"Reforço Ação"_s);
}

void TestAdminSettings::shouldTakeDatabaseAccountsFromFileOrDefaults()
{
    // Each connection takes USUARIO and SENHA from its own section when they are given, and a
    // built-in account otherwise; EMAIL's built-in account differs from LOCAL's.
    const AdminSettings defaults = AdminSettings::read(IniFile::fromBytes("[LOCAL]\nBANCO=loja\n"));
    QCOMPARE(defaults.local.USUARIO, u"root"_s);
    QCOMPARE(defaults.local.SENHA, u"tev5183"_s);
    QCOMPARE(defaults.loja.USUARIO, u"root"_s);
    QCOMPARE(defaults.email.SENHA, u"Marrecos4762"_s);
    QVERIFY(!defaults.email.USUARIO.isEmpty());

    // Setting the LOCAL account leaves LOJA on the built-in one, so an account never carries over
    // to another section. A comma inside a password is kept.
    const AdminSettings own = AdminSettings::read(
        IniFile::fromBytes("[LOCAL]\nUSUARIO=caixa\nSENHA=s3cr,et\n[EMAIL]\nUSUARIO=relatorios\nSENHA=outra\n"));
    QCOMPARE(own.local.USUARIO, u"caixa"_s);
    QCOMPARE(own.local.SENHA, u"s3cr,et"_s);
    QCOMPARE(own.loja.USUARIO, u"root"_s);
    QCOMPARE(own.email.USUARIO, u"relatorios"_s);
    QCOMPARE(own.email.SENHA, u"outra"_s);
}

void TestAdminSettings::shouldFallBackToDefaultForBadPort()
{
    // A port that is not a number leaves that section at the default 0. The next section still
    // reads its own port.
    const AdminSettings s = AdminSettings::read(IniFile::fromBytes("[LOCAL]\nPORTA=abc\n[LOJA]\nPORTA=3306\n"));
    QCOMPARE(s.local.PORTA, 0);
    QCOMPARE(s.loja.PORTA, 3306);
}

void TestAdminSettings::shouldNameAPortThatIsNotOne_data()
{
    // Refused: a number beyond int range, one above 65535, a negative one, and text. Accepted: a
    // plain port, a hexadecimal one, 0 as the default, and an empty value.
    QTest::addColumn<QByteArray>("porta");
    QTest::addColumn<bool>("refused");
    QTest::newRow("too large") << QByteArray("99999999999") << true;
    QTest::newRow("over 65535") << QByteArray("70000") << true;
    QTest::newRow("negative") << QByteArray("-1") << true;
    QTest::newRow("not a number") << QByteArray("abc") << true;
    QTest::newRow("a port") << QByteArray("3306") << false;
    QTest::newRow("hexadecimal") << QByteArray("0x0CEA") << false;
    QTest::newRow("zero: the default") << QByteArray("0") << false;
    QTest::newRow("empty") << QByteArray("") << false;
}

void TestAdminSettings::shouldNameAPortThatIsNotOne()
{
    QFETCH(QByteArray, porta);
    QFETCH(bool, refused);
    const AdminSettings s = AdminSettings::read(IniFile::fromBytes("[LOJA]\nPORTA=" + porta + "\n"));
    // The problems list is empty exactly when the port is refused. The message quotes the raw text
    // and names the section, for example "70000" under [LOJA].
    QCOMPARE(!s.problems.isEmpty(), refused);
    if (refused)
        QCOMPARE(s.problems.first(), u"PORTA inválida na seção [LOJA] do Admin.ini: \"%1\" (use um número de 1 a "
                                     "65535)."_s.arg(QString::fromLatin1(porta)));
}

void TestAdminSettings::shouldNameAFileThatCannotBeRead()
{
    // given an Admin.ini that is there but cannot be read (a folder stands in its place)
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Admin.ini"_s);
    // mkpath makes a folder at the file's path, so Admin.ini exists but cannot be opened as a
    // file.
    QVERIFY(QDir().mkpath(path));
    // then its settings say so, instead of passing for the built-in values
    const AdminSettings s = AdminSettings::readFile(path);
    // Exactly one problem is reported; the settings otherwise come out as they would with no file.
    QCOMPARE(s.problems.size(), 1);
    QVERIFY2(s.problems.first().contains(u"existe mas não pôde ser lido"_s), qPrintable(s.problems.first()));
    // and no file at all is still the built-in values
    QVERIFY(AdminSettings::readFile(dir.filePath(u"nada.ini"_s)).problems.isEmpty());
}

void TestAdminSettings::shouldReadTheReportsServer_data()
{
    // RELATORIOS counts as a replica only when it names a SERVIDOR. BANCO, USUARIO and SENHA fall
    // back to LOCAL's values when they are missing, but PORTA never does: it is 0 unless
    // RELATORIOS sets it, even though LOCAL has 3306.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("replica");
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<int>("porta");
    QTest::addColumn<QString>("banco");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");

    const QByteArray local = "[LOCAL]\nSERVIDOR=10.0.0.1\nPORTA=3306\nBANCO=loja\nUSUARIO=caixa\nSENHA=s1\n";
    QTest::newRow("no section: the local server")
        << local << false << QString() << 0 << u"loja"_s << u"caixa"_s << u"s1"_s;
    QTest::newRow("section without server: the local server")
        << local + "[RELATORIOS]\nPORTA=3307\n"
        << false << QString() << 3307 << u"loja"_s << u"caixa"_s << u"s1"_s;
    // The lower-case section and key still count, because the lookup ignores case.
    QTest::newRow("server only: local database and account")
        << local + "[relatorios]\nservidor=10.0.0.2\n"
        << true << u"10.0.0.2"_s << 0 << u"loja"_s << u"caixa"_s << u"s1"_s;
    QTest::newRow("every key") << local + "[RELATORIOS]\nSERVIDOR=10.0.0.2\nPORTA=3310\nBANCO=loja_copia\n"
                                          "USUARIO=leitura\nSENHA=s2\n"
                               << true << u"10.0.0.2"_s << 3310 << u"loja_copia"_s << u"leitura"_s << u"s2"_s;
}

void TestAdminSettings::shouldReadTheReportsServer()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, replica);

    const AdminSettings s = AdminSettings::read(IniFile::fromBytes(file));

    QCOMPARE(s.reportsFromReplica(), replica);
    // QTEST compares each value with the column of that name in the current row.
    QTEST(s.relatorios.SERVIDOR, "servidor");
    QTEST(s.relatorios.PORTA, "porta");
    QTEST(s.relatorios.BANCO, "banco");
    QTEST(s.relatorios.USUARIO, "usuario");
    QTEST(s.relatorios.SENHA, "senha");
    QCOMPARE(s.local.SERVIDOR, u"10.0.0.1"_s); // the local connection is untouched
}

QTEST_GUILESS_MAIN(TestAdminSettings)
#include "tst_adminsettings.moc"
