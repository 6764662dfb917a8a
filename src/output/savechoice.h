#pragma once

#include <QString>
#include <QStringList>

// What a save dialog's answer means. The format is the filter the user chose, whatever the
// name typed says; the name ends in that filter's extension: added when it has none (or one
// that is no file type of the dialog, as in "caixa.2025"), put in place of another filter's.
struct SaveChoice {
    int format = -1;  // index of the chosen filter in the dialog's list; -1 when cancelled
    QString fileName; // empty when cancelled

    bool cancelled() const { return fileName.isEmpty(); }
};

// `filters` as the dialog shows them ("Arquivo PDF (*.pdf)"); `selectedFilter` the one chosen,
// empty when the dialog did not say (the name's extension decides then, else the first).
SaveChoice saveChoice(const QStringList& filters, const QString& selectedFilter, const QString& typedName);

// The extension of a filter: "pdf" of "Arquivo PDF (*.pdf)"; empty when it has none.
QString filterSuffix(const QString& filter);
