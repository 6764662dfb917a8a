/*
 * Points a data module at a test database and starts it the way the program does.
 */
#include "testdatamodule.h"

#include "base/inifile.h"

#include <QDebug>

AdminSettings settingsOn(const TestDatabase& db, const QByteArray& ini)
{
    AdminSettings s = AdminSettings::read(IniFile::fromBytes(ini));
    // Whatever the ini text says about servers, all three connections use the test database.
    s.local = s.loja = s.email = db.settings();
    return s;
}

std::unique_ptr<TDM> startDataModule(const AdminSettings& settings, Clock& clock, MessageSink& messages,
                                     const QString& user)
{
    auto dm = std::make_unique<TDM>(settings, clock, messages);
    // The start-up messages are printed only when the sink records them; any other sink is left
    // silent.
    if (!dm->DataModuleCreate()) {
        if (auto* recorded = dynamic_cast<RecordingMessageSink*>(&messages))
            qWarning() << "o módulo de dados não iniciou:" << recorded->texts();
        return nullptr;
    }
    if (!user.isEmpty())
        dm->setLoggedUser(user);
    return dm;
}
