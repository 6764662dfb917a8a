/*
 * Shows or prints a text report. preview opens a modal preview dialog at the configured zoom.
 * print goes to the default printer, or to that preview when no printer is installed.
 */
#include "widgetreportoutput.h"

#include "output/draw/reportrenderer.h"
#include "tfrmpreview.h"

#include <QPrinter>
#include <QPrinterInfo>

void WidgetReportOutput::preview(const TextReport& report)
{
    TFrmPreview preview(report, m_zoom, m_parent);
    preview.exec();
}

void WidgetReportOutput::print(const TextReport& report)
{
    // With no printer at all, the user still sees the report and can print or save it from the
    // preview.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        preview(report);
        return;
    }
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    printer.setDocName(report.documentName());
    ReportRenderer(report).print(printer);
}
