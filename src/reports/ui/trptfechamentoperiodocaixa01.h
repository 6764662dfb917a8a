#pragma once

#include "output/reportprinter.h"
#include "reports/cashclosing.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <memory>

class TDM;
class DailyResultsReport;
class WidgetReportOutput;

namespace Ui {
class TRptFechamentoPeriodoCaixa01;
}

// "Montagem de Relatorio do Caixa": the day's cash report, printed and saved as text, and the
// closing of the cash with the report mailed.
class TRptFechamentoPeriodoCaixa01 : public QDialog {
    Q_OBJECT
public:
    // `printedInThisRun` is the last report printed in this window during this run of the
    // program: the window closes after printing, so the closing is often pressed in a later one.
    TRptFechamentoPeriodoCaixa01(TDM& dm, std::optional<PrintedReport>& printedInThisRun, QWidget* parent = nullptr);
    ~TRptFechamentoPeriodoCaixa01() override;

    // Shows the main window's summary controls set to the report's day after printing.
    void setOnPrinted(std::function<void(const QDate&, bool withButton)> f);
    ReportPrinter& printer() { return m_printer; }

Q_SIGNALS:
    // Once the session is closed: a short line for the main window's status.
    void done(const QString& status);

public Q_SLOTS:
    void BitBtn1Click(); // Imprimir Detalhado &Geral
    void btn1Click();    // Imprimir &Resumido Geral
    void BitBtn4Click(); // Imprimir Detalhado &Turno
    void BitBtn5Click(); // Imprimir Resumido T&urno
    void BitBtn3Click(); // &Fechamento

private:
    void FormCreate();
    // Says why a report printed nothing, when the fiscal filter of Admin.ini is the reason.
    void sayWhyNothing(bool shiftReport);
    bool guard(const std::function<void()>& action);
    QString turno() const;

    std::unique_ptr<Ui::TRptFechamentoPeriodoCaixa01> ui;
    TDM& m_dm;
    std::optional<PrintedReport>& m_printed;
    ReportPrinter m_printer;
    std::unique_ptr<WidgetReportOutput> m_output;
    std::unique_ptr<DailyResultsReport> m_report;
    std::function<void(const QDate&, bool)> m_onPrinted;
};
