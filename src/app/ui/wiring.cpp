/*
 * Builds the callbacks through which windows of one folder open windows of another, each capturing
 * the TDM by reference, so the TDM must outlive the returned objects and every window the
 * callbacks open.
 */
#include "wiring.h"

#include "base/tdm.h"
#include "reports/cashcount.h"

#include "reports/ui/tfcaixa_relatorio1_opnovo.h"
#include "reports/ui/tfrmfluxo.h"
#include "reports/ui/tfrmmovimentacaoanualcaixa.h"

CashBookReports cashBookReports(TDM& dm, std::function<void(const QDate&, bool withButton)> revealSummary)
{
    CashBookReports r;
    r.period = [&dm, revealSummary](QWidget* parent) {
        TFCaixa_Relatorio1_OPNovo report(dm, parent);
        // Without a revealSummary callback the period report prints without revealing anything;
        // with one, the summary is always revealed together with its button.
        if (revealSummary)
            report.setOnPrinted([revealSummary](const QDate& day) { revealSummary(day, true); });
        report.exec();
    };
    r.flow = [&dm](QWidget* parent) {
        TFrmFluxo flow(dm, parent);
        flow.exec();
    };
    r.annual = [&dm](QWidget* parent) {
        TFrmMovimentacaoAnualCaixa annual(dm, parent);
        annual.exec();
    };
    return r;
}

CashMovementWindow::DrawerCash drawerCash(TDM& dm)
{
    return [&dm](int session) -> std::optional<double> {
        const std::optional<CashSession> s = CashCount::session(dm.MyConnection1(), session);
        // An unknown session gives no expected amount, rather than zero, so callers can tell it
        // apart from an empty drawer.
        if (!s)
            return std::nullopt;
        return CashCount::expected(dm, dm.MyConnection1(), *s).cash();
    };
}
