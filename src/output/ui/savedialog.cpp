/*
 * Runs the save dialog, or a runner set in its place, starting from the documents folder. It turns
 * the answer into a SaveChoice, then asks about overwriting a file whose name the dialog never
 * confirmed.
 */
#include "savedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

SaveDialogRunner& runner()
{
    static SaveDialogRunner r;
    return r;
}

} // namespace

void setSaveDialogRunner(SaveDialogRunner r)
{
    runner() = std::move(r);
}

QString saveFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the platform reports no documents folder.
    return documents.isEmpty() ? QDir::homePath() : documents;
}

SaveChoice askSaveFile(QWidget* parent, const QString& caption, const QString& defaultName, const QStringList& filters)
{
    const QString start = QDir(saveFolder()).filePath(defaultName);
    // The first filter is preselected, and the dialog or runner writes back the one picked.
    QString selected = filters.value(0);
    const QString typed = runner()
                              ? runner()(start, filters, &selected)
                              : QFileDialog::getSaveFileName(parent, caption, start, filters.join(u";;"_s), &selected);
    SaveChoice choice = saveChoice(filters, selected, typed);
    // The dialog asked about the name typed; a name changed here was never confirmed.
    if (!choice.cancelled() && choice.fileName != typed && QFileInfo::exists(choice.fileName) &&
        QMessageBox::question(parent, caption,
                              u"O arquivo %1 já existe.\nDeseja substituí-lo?"_s.arg(
                                  QDir::toNativeSeparators(choice.fileName))) != QMessageBox::Yes)
        return {};
    return choice;
}
