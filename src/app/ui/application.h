#pragma once

#include <QString>

class QCoreApplication;

// Qt's own texts in Brazilian Portuguese (the Yes/No buttons, the file and print dialogs) and
// the Brazilian locale for dates and numbers; false when the translation is not installed
// (the program then goes on with Qt's English texts). Call before any window is created.
// `folder`: where the .qm files are; empty for Qt's own translations folder.
bool useBrazilianPortuguese(QCoreApplication& app, const QString& folder = {});

// Runs the program: settings, data module, main window and the event loop.
int runCaixa(int argc, char** argv);
