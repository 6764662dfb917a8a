/*
 * Holds what every command shares: the options each one accepts besides its own, the help texts
 * built from them, the option parser, the stderr message sink and the start of the data module.
 */
#include "cli.h"

#include "base/adminsettings.h"
#include "base/tdm.h"
#include "control/controltables.h"

#include <QFileInfo>
#include <QMap>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace cli {

namespace {

// The options every command takes besides its own.
struct CommonOption {
    QString name;
    QString argument;
    QString meaning;
};

const QList<CommonOption>& commonOptions()
{
    // Built once on first use. allow() accepts these names for every command.
    static const QList<CommonOption> options = {
        {u"ini"_s, u"ARQUIVO"_s,
         u"o Admin.ini a usar (padrão: o da pasta do programa, se houver; senão /etc/caixa/Admin.ini)"_s},
        {u"usuario"_s, u"NOME"_s, u"o usuário que consta dos registros (padrão: o da sessão, $USER)"_s},
    };
    return options;
}

QString commonUsage()
{
    QStringList parts;
    for (const CommonOption& o : commonOptions())
        parts << u"[--%1 %2]"_s.arg(o.name, o.argument);
    return parts.join(u' ');
}

QString commonHelp()
{
    QString text = u"Opções de todos os comandos:\n"_s;
    for (const CommonOption& o : commonOptions())
        text += u"  %1  %2\n"_s.arg(u"--%1 %2"_s.arg(o.name, o.argument).leftJustified(18), o.meaning);
    text += u"  %1  %2\n"_s.arg(u"--help"_s.leftJustified(18), u"mostra a ajuda do comando"_s);
    return text;
}

} // namespace

QList<Command> allCommands()
{
    QList<Command> commands = dailyCommands();
    commands += periodCommands();
    commands += annualCommands();
    commands += registerCommands();
    commands += auditCommands();
    return commands;
}

QString helpText(const QList<Command>& commands)
{
    QString text = u"caixa-relatorio: os relatórios do caixa pela linha de comando, com o mesmo Admin.ini do "
                   "programa.\n\n"
                   "uso: caixa-relatorio <comando> [opções] %1\n"
                   "     caixa-relatorio <comando> --help\n"
                   "     caixa-relatorio --version\n\n"
                   "Comandos:\n"_s.arg(commonUsage());
    for (const Command& c : commands)
        text += u"  "_s + c.usage + u"\n      "_s + c.summary + u'\n';
    return text + u'\n' + commonHelp();
}

QString commandHelp(const Command& command)
{
    return u"uso: caixa-relatorio %1 %2\n\n%3\n\n"_s.arg(command.usage, commonUsage(), command.summary) + commonHelp();
}

void StderrMessageSink::show(Kind, const QString& title, const QString& text)
{
    // The kind is not shown. A title, when given, prefixes the text as "title: text".
    const QString line = (title.isEmpty() ? QString() : title + u": "_s) + text + u'\n';
    std::fputs(line.toLocal8Bit().constData(), stderr);
}

bool StderrMessageSink::ask(const QString& title, const QString& text)
{
    // The question is still written out, with the answer given, so the output shows what was
    // decided.
    show(Kind::Information, title, text + (answer ? u" (respondido: Sim)"_s : u" (respondido: Não)"_s));
    return answer;
}

Options::Options(const QStringList& args)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // Every argument must be an option or the value right after one.
        if (!a.startsWith(u"--"_s))
            throw UsageError{u"Argumento inesperado: %1"_s.arg(a)};
        const QString name = a.mid(2);
        static const QStringList flags = {u"verificar"_s};
        // Only a listed flag may stand alone: "--verificar --de 2024-01-01" stores verificar as
        // "S", while "--verificar X" takes X as its value.
        if (flags.contains(name) && (i + 1 >= args.size() || args.at(i + 1).startsWith(u"--"_s))) {
            m_values.insert(name, u"S"_s);
            continue;
        }
        if (i + 1 >= args.size() || args.at(i + 1).startsWith(u"--"_s))
            throw UsageError{u"Falta o valor de --%1"_s.arg(name)};
        // A repeated option replaces the earlier value. A value that itself starts with "--"
        // cannot be given.
        m_values.insert(name, args.at(++i));
    }
}

QDate Options::date(const QString& name) const
{
    if (!has(name))
        throw UsageError{u"Informe --%1 AAAA-MM-DD"_s.arg(name)};
    // Only the exact form yyyy-MM-dd parses, so "2024-02-30" or "2024-2-3" is refused.
    const QDate d = QDate::fromString(value(name), u"yyyy-MM-dd"_s);
    if (!d.isValid())
        throw UsageError{u"Data inválida em --%1: \"%2\" (use AAAA-MM-DD)"_s.arg(name, value(name))};
    return d;
}

void Options::allow(const QStringList& known) const
{
    // The map is ordered by name, so the option reported is the alphabetically first unknown one.
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        if (!known.contains(it.key()) && std::none_of(commonOptions().cbegin(), commonOptions().cend(),
                                                      [&](const CommonOption& o) { return o.name == it.key(); }))
            throw UsageError{u"Opção desconhecida: --%1"_s.arg(it.key())};
}

bool startDataModule(Context& c)
{
    const QString ini = c.options.value(u"ini"_s, AdminSettings::defaultPath());
    // Only a file named by --ini is checked here; the default path is read as it is.
    if (c.options.has(u"ini"_s) && !QFileInfo::exists(ini)) {
        c.messages.show(MessageSink::Kind::Error, QString(), u"Arquivo de configuração não encontrado: %1"_s.arg(ini));
        return false;
    }
    c.dm = std::make_unique<TDM>(AdminSettings::readFile(ini), c.clock, c.messages);
    if (!c.dm->DataModuleCreate() || !ensureControlTables(*c.dm, TrailWarning::WhenWriting))
        return false;
    // The user is set only after the data module has been created, taken from --usuario or else
    // the session's USER variable.
    c.dm->setLoggedUser(c.options.value(u"usuario"_s, qEnvironmentVariable("USER")));
    return true;
}

} // namespace cli
