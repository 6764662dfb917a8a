#include "application.h"

#include "base/ui/keyboard.h"
#include "base/ui/onscreen.h"
#include "base/ui/serverwaitdialog.h"
#include "base/ui/widgetmessagesink.h"
#include "tfrmfechacaixa01.h"

#include "base/adminsettings.h"
#include "base/clock.h"
#include "base/singleinstance.h"
#include "base/tdm.h"
#include "control/controltables.h"
#include "control/login.h"
#include "reports/cashcount.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

using namespace Qt::StringLiterals;

bool useBrazilianPortuguese(QCoreApplication& app, const QString& folder)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brazil);
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    bool loaded = false;
    // qtbase holds the buttons and dialogs; qt_ gathers the other modules where a distribution has it.
    for (const QString& name : {u"qtbase"_s, u"qt"_s}) {
        const QString id = u"traducao-"_s + name;
        bool ok = app.findChild<QTranslator*>(id, Qt::FindDirectChildrenOnly) != nullptr; // a second call
        if (!ok) {
            auto* translator = new QTranslator(&app);
            translator->setObjectName(id);
            ok = translator->load(brazil, name, u"_"_s, from) && QCoreApplication::installTranslator(translator);
            if (!ok)
                delete translator;
        }
        loaded = loaded || (ok && name == u"qtbase"_s);
    }
    return loaded;
}

bool askStartPassword(TDM& dm, const std::function<std::optional<QString>()>& prompt)
{
    StartLogin login(dm.MyConnection1(), dm.LoggedUser(), dm.auditActor().workstation);
    for (;;) {
        const std::optional<QString> password = prompt();
        if (!password)
            return false;
        StartLogin::Result r;
        try {
            r = login.attempt(*password);
        } catch (const DbError& e) {
            dm.messages().error(e.message());
            return false;
        }
        if (r.ok)
            return true;
        dm.messages().warning(r.message);
    }
}

int runCaixa(int argc, char** argv)
{
    QApplication app(argc, argv);
    useBrazilianPortuguese(app);
    keyboard::install(app);
    onscreen::install(app);
    QApplication::setApplicationName(u"Cadastro,  Manutenção e Fechamento do Caixa"_s);
    QApplication::setApplicationDisplayName(u"Cadastro,  Manutenção e Fechamento do Caixa"_s);

    // One copy per user session, found by the executable's name in upper case.
    SingleInstance instance(QFileInfo(QApplication::applicationFilePath()).fileName().toUpper() + u"-caixa"_s);
    if (!instance.tryRun()) {
        std::fprintf(stderr, "%s\n",
                     "O programa já está aberto nesta sessão do usuário: a janela dele foi trazida para a frente.");
        return 0;
    }

    // No window waits frozen on the database: each call to the server runs beside the windows,
    // which keep painting, and a wait that lasts can be cancelled.
    DialogServerWait serverWait;
    const ServerWait::Installed waitHere(serverWait);
    SystemClock clock;
    WidgetMessageSink messages;
    TDM dm(AdminSettings::readFile(AdminSettings::defaultPath()), clock, messages);
    if (!dm.DataModuleCreate() || !ensureControlTables(dm))
        return 1;
    CashCount::createTablesAtStart(dm);
    // The suite starts the program with the user's name as argument 2.
    const QStringList args = QApplication::arguments();
    dm.setLoggedUser(args.size() > 2 ? args.at(2) : QString());
    if (isOn(dm.settings().SENHANAENTRADA) && !dm.LoggedUser().isEmpty() &&
        !askStartPassword(dm, [&dm]() -> std::optional<QString> {
            bool ok = false;
            const QString typed =
                QInputDialog::getText(nullptr, u"Entrada no Caixa"_s, u"Senha do usuário %1:"_s.arg(dm.LoggedUser()),
                                      QLineEdit::Password, QString(), &ok);
            return ok ? std::optional<QString>(typed) : std::nullopt;
        }))
        return 0;

    TFrmfechacaixa01 window(dm);
    if (!window.FormCreate())
        return 1;
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, &TFrmfechacaixa01::bringToFront);
    window.show();
    // Start-up benchmark (./run bench): the launcher puts its clock (ms since the epoch) in
    // CAIXA_BENCH_INICIO; once the main window is up we print the time it took and quit.
    if (qEnvironmentVariableIsSet("CAIXA_BENCH_INICIO")) {
        const qint64 launched = qgetenv("CAIXA_BENCH_INICIO").toLongLong();
        QTimer::singleShot(0, &app, [launched] {
            std::fprintf(stderr, "CAIXA_BENCH_INICIO %lld\n",
                         static_cast<long long>(QDateTime::currentMSecsSinceEpoch() - launched));
            QApplication::quit();
        });
    }
    return QApplication::exec();
}
