#pragma once

#include <QString>

#include <functional>
#include <optional>

class QCoreApplication;
class TDM;

// Qt's own texts in Brazilian Portuguese (the Yes/No buttons, the file and print dialogs) and
// the Brazilian locale for dates and numbers; false when the translation is not installed
// (the program then goes on with Qt's English texts). Call before any window is created.
// `folder`: where the .qm files are; empty for Qt's own translations folder.
bool useBrazilianPortuguese(QCoreApplication& app, const QString& folder = {});

// SENHANAENTRADA "S": asks the logged user's password (`prompt`: nothing when he gives up) until
// it is right; false when he gave up, and the program opens nothing. Each wrong password is
// told; after three in a row each try waits, as the approvals do.
bool askStartPassword(TDM& dm, const std::function<std::optional<QString>()>& prompt);

// Runs the program: settings, data module, main window and the event loop.
int runCaixa(int argc, char** argv);
