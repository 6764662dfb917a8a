/*
 * Shows the platform print dialog for a printer, unless a runner function has been set to answer
 * in its place.
 */
#include "printdialog.h"

#include <QPrintDialog>
#include <QPrinter>

using namespace Qt::StringLiterals;

namespace {

std::function<bool(QPrinter&)>& runner()
{
    // A function-local static, so it exists before any setter or dialog call.
    static std::function<bool(QPrinter&)> r;
    return r;
}

} // namespace

void setPrintDialogRunner(std::function<bool(QPrinter&)> r)
{
    runner() = std::move(r);
}

bool askPrinter(QPrinter& printer, QWidget* parent)
{
    if (runner())
        return runner()(printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(u"Imprimir"_s);
    return dialog.exec() == QDialog::Accepted;
}
