/*
 * Shows the core's messages and questions as modal message boxes over the active window, splitting
 * each text into its main words and the details shown under the box's details button.
 */
#include "widgetmessagesink.h"

#include <QApplication>
#include <QMessageBox>

void WidgetMessageSink::show(Kind kind, const QString& title, const QString& text)
{
    const auto [main, details] = splitDetails(text);
    // Critical stays the icon for any kind the switch does not name.
    QMessageBox::Icon icon = QMessageBox::Critical;
    switch (kind) {
    case Kind::Information:
        icon = QMessageBox::Information;
        break;
    case Kind::Warning:
        icon = QMessageBox::Warning;
        break;
    case Kind::Error:
        icon = QMessageBox::Critical;
        break;
    }
    // The box wraps its text; the driver's words go under its details button.
    QMessageBox box(icon, title, main, QMessageBox::Ok, QApplication::activeWindow());
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.exec();
}

bool WidgetMessageSink::ask(const QString& title, const QString& text)
{
    // No is the default button, and only Yes makes the answer true.
    return QMessageBox::question(QApplication::activeWindow(), title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}
