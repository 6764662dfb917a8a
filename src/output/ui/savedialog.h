#pragma once

#include "output/savechoice.h"

#include <functional>

class QWidget;

// The save dialog of every window: it opens in the user's documents folder with `defaultName`
// and answers with the format of the chosen filter and the name ending in its extension. When
// that name is not the one the dialog confirmed and a file has it, the user is asked first.
SaveChoice askSaveFile(QWidget* parent, const QString& caption, const QString& defaultName, const QStringList& filters);

// The folder the dialogs open in.
QString saveFolder();

// Tests answer the dialog here instead of the user: given the starting path and the filters,
// the typed name and the chosen filter. An empty function restores the dialog.
using SaveDialogRunner =
    std::function<QString(const QString& startPath, const QStringList& filters, QString* selectedFilter)>;
void setSaveDialogRunner(SaveDialogRunner runner);
