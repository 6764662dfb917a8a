#pragma once

#include "reports/storeregisters.h"

#include <QDialog>
#include <QList>

class QChart;
class QChartView;
class QDateEdit;
class QTableWidget;
class TDM;

// "Diferenças de Caixa": per operator and month over a period, the sessions counted, the total
// short and over, the largest difference and those approved by someone else; a bar chart per
// operator; CSV and PDF.
class TDiferencasCaixa : public QDialog {
    Q_OBJECT
public:
    explicit TDiferencasCaixa(TDM& dm, QWidget* parent = nullptr);
    ~TDiferencasCaixa() override;

    void setPeriod(const QDate& from, const QDate& to);
    const QList<DifferenceRow>& rows() const { return m_rows; }
    // The table as CSV, with the mark that makes a spreadsheet read it as UTF-8.
    bool writeCsv(const QString& path);
    QChart* chart() const { return m_chart; }
    // Writes the table and the chart; false (already told) when it cannot.
    bool writePdf(const QString& path);

public Q_SLOTS:
    void AtualizarClick();
    void CsvClick();
    void PdfClick();

private:
    void fillChart();

    TDM& m_dm;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QTableWidget* m_table = nullptr;
    QChart* m_chart = nullptr;
    QChartView* m_view = nullptr;
    QList<DifferenceRow> m_rows;
};
