/*
 * Works out the file format and file name that a save dialog's answer stands for. It matches the
 * typed name's extension against the first "*.ext" pattern of each filter.
 */
#include "savechoice.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

QString filterSuffix(const QString& filter)
{
    static const QRegularExpression pattern(u"\\*\\.([A-Za-z0-9]+)"_s);
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

SaveChoice saveChoice(const QStringList& filters, const QString& selectedFilter, const QString& typedName)
{
    // An empty name means the dialog was cancelled, and yields the default cancelled choice.
    if (typedName.isEmpty() || filters.isEmpty())
        return {};
    const QFileInfo info(typedName);
    const QString typedSuffix = info.suffix();
    const auto suffixIndex = [&](const QString& suffix) {
        for (qsizetype i = 0; i < filters.size(); ++i)
            if (!suffix.isEmpty() && filterSuffix(filters.at(i)).compare(suffix, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    };

    SaveChoice choice;
    choice.format = int(filters.indexOf(selectedFilter));
    if (choice.format < 0)
        choice.format = std::max(0, suffixIndex(typedSuffix));
    const QString suffix = filterSuffix(filters.at(choice.format));

    choice.fileName = typedName;
    // Example with the filters PDF (*.pdf) and Texto (*.txt), Texto chosen: "caixa.pdf" becomes
    // "caixa.txt", "caixa.2025" becomes "caixa.2025.txt", and "caixa." becomes "caixa.txt".
    if (suffix.isEmpty() || typedSuffix.compare(suffix, Qt::CaseInsensitive) == 0)
        return choice;
    if (suffixIndex(typedSuffix) >= 0)
        choice.fileName.chop(typedSuffix.size()); // keeps the dot
    else if (!typedName.endsWith(u'.'))
        choice.fileName += u'.';
    choice.fileName += suffix;
    return choice;
}
