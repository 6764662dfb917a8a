#pragma once

#include "control/audittrail.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TDM;

// "Auditoria do Caixa": the audit trail filtered by period, user, action and table; the
// selected row's before and after side by side with the changed fields marked; "Verificar"
// checks the whole hash chain; the rows shown export to CSV.
class TFrmAuditoria : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAuditoria(TDM& dm, QWidget* parent = nullptr);

    // The filter as the controls hold it.
    AuditFilter filter() const;
    const QList<AuditRow>& shown() const { return m_rows; }
    // Writes the rows shown as CSV; false (and told) when the file cannot be written.
    bool exportCsv(const QString& path);

public Q_SLOTS:
    void search();
    AuditVerification verify();
    void exportClicked();

private:
    void showDetail(int row);

    TDM& m_dm;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QLineEdit* m_user;
    QComboBox* m_action;
    QComboBox* m_table;
    QTableWidget* m_list;
    QTableWidget* m_detail;
    QLabel* m_status;
    QList<AuditRow> m_rows;
};
