#pragma once

#include "output/reportprinter.h"
#include "reports/storeregisters.h"

#include <QDialog>
#include <QList>

#include <memory>

class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;
class TDM;
class WidgetReportOutput;

// "Caixas da Loja": every register's session of a day, with what its drawer should hold now
// and what was counted; refreshed every 30 s and on demand. Double-click shows the session's
// movements.
class TCaixasDaLoja : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 30000;

    explicit TCaixasDaLoja(TDM& dm, QWidget* parent = nullptr);
    ~TCaixasDaLoja() override;

    ReportPrinter& printer() { return m_printer; }
    const QList<RegisterRow>& rows() const { return m_rows; }
    // The table as CSV, with the mark that makes a spreadsheet read it as UTF-8.
    bool writeCsv(const QString& path);
    QTimer* refreshTimer() const { return m_timer; }

public Q_SLOTS:
    void AtualizarClick();
    void ImprimirClick();
    void ExportarClick();
    // A new version of the selected closed session's count, with its reason.
    void RecontarClick();
    // The movements of the row's session, in a window of their own.
    void showMovements(int row);

private:
    // Reads the day again; `asked` by the user (a click, a new date), or by the timer.
    void refresh(bool asked);
    void fill();

    TDM& m_dm;
    QDateEdit* m_day = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_updated = nullptr;
    QTimer* m_timer = nullptr;
    ReportPrinter m_printer;
    std::unique_ptr<WidgetReportOutput> m_output;
    QList<RegisterRow> m_rows;
    bool m_refreshing = false; // a refresh is waiting for the server
    bool m_failing = false;    // the last refresh failed
};
