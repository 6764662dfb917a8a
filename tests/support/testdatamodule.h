#pragma once

#include "base/adminsettings.h"
#include "base/tdm.h"

#include "support/fakes.h"
#include "support/testdatabase.h"

#include <QByteArray>
#include <QString>

#include <memory>

// Settings read from an Admin.ini text, with every connection (local, store, mail) on the test
// database.
AdminSettings settingsOn(const TestDatabase& db, const QByteArray& ini = {});

// A data module started as the program starts it, with `user` logged in (none when empty).
// Null, with the messages printed as warnings, when it does not start.
std::unique_ptr<TDM> startDataModule(const AdminSettings& settings, Clock& clock, MessageSink& messages,
                                     const QString& user = QStringLiteral("GERENTE"));
