#pragma once

#include "movements/ui/cashmovementwindow.h"
#include "movements/ui/tfrmcaixa.h"

#include <QDate>

#include <functional>

class TDM;

// The one place where the windows of one folder open those of another.

// The cash book's report menu: the period report (which reveals the main window's summary
// after printing, through `revealSummary`), the payment flow and the annual movement.
CashBookReports cashBookReports(TDM& dm, std::function<void(const QDate&, bool withButton)> revealSummary);

// The cash a session's drawer is expected to hold, as the count expects it: what a withdrawal
// or an expense is checked against.
CashMovementWindow::DrawerCash drawerCash(TDM& dm);
