#pragma once

#include <functional>

class QPrinter;
class QWidget;

// The print dialog of the report windows ("Imprimir"): true when the user chose a printer and
// confirmed; the printer then holds the choice.
bool askPrinter(QPrinter& printer, QWidget* parent);

// Tests answer the dialog here instead of the user (choose a printer, confirm or not). An empty
// function restores the dialog.
void setPrintDialogRunner(std::function<bool(QPrinter&)> runner);
