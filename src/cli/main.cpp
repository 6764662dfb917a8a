#include "cli.h"

#include "base/dbconnection.h"
#include "base/tdm.h"
#include "caixaversion.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QtMessageHandler g_qtMessages = nullptr;

// The offscreen platform asks for a runtime folder that scheduled jobs often lack; Qt falls
// back to one of its own, so that warning would only be noise in the job's error output.
void quietRuntimeDir(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(u"QStandardPaths: XDG_RUNTIME_DIR not set"_s))
        return;
    if (g_qtMessages)
        g_qtMessages(type, context, message);
}

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

bool asksForHelp(const QStringList& args)
{
    return args.contains(u"--help"_s) || args.contains(u"-h"_s);
}

} // namespace

// caixa-relatorio: the reports of the cash program from the command line (scheduled jobs).
int main(int argc, char** argv)
{
    const QList<cli::Command> commands = cli::allCommands();
    // Help and version are answered before anything starts: they need no display and no database.
    QStringList early;
    for (int i = 1; i < argc; ++i)
        early << QString::fromLocal8Bit(argv[i]);
    if (!early.isEmpty() && early.first() == u"--version"_s) {
        print(stdout, u"caixa-relatorio %1\n"_s.arg(QStringLiteral(CAIXA_VERSION)));
        return 0;
    }
    if (asksForHelp(early.mid(0, 1))) {
        print(stdout, cli::helpText(commands));
        return 0;
    }
    for (const auto& command : commands) {
        if (!early.isEmpty() && command.name == early.first() && asksForHelp(early.mid(1))) {
            print(stdout, cli::commandHelp(command));
            return 0;
        }
    }

    // The annual table is drawn for --pdf, which needs fonts and painting: the GUI library on
    // the offscreen platform, since the tool runs without a display. The other commands write
    // text and start without it.
    const bool paints = std::any_of(commands.cbegin(), commands.cend(), [&](const cli::Command& c) {
        return c.paints && !early.isEmpty() && c.name == early.first();
    });
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_qtMessages = qInstallMessageHandler(quietRuntimeDir);
    const std::unique_ptr<QCoreApplication> app =
        paints ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(CAIXA_VERSION));

    const QStringList args = QCoreApplication::arguments().mid(1);
    const auto usage = [&] {
        print(stderr, cli::helpText(commands));
        return 2;
    };
    if (args.isEmpty())
        return usage();
    for (const auto& command : commands) {
        if (command.name != args.first())
            continue;
        try {
            cli::Context context{cli::Options(args.mid(1)), {}, {}, {}};
            return command.run(context);
        } catch (const cli::UsageError& e) {
            print(stderr, e.message + u'\n');
            return 2;
        } catch (const DbError& e) {
            print(stderr, u"Erro no banco de dados: "_s + e.message() + u'\n');
            return 1;
        }
    }
    print(stderr, u"Comando desconhecido: %1\n"_s.arg(args.first()));
    return usage();
}
