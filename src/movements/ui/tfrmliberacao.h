#pragma once

#include "control/approval.h"

#include <QDialog>
#include <QTimer>

#include "movements/ui/tfrmcaixa.h"

#include <memory>

class QLabel;
class TDM;

namespace Ui {
class TFrmLiberacao;
}

// Supervisor release: asks the cash password before the cash book opens. After three wrong
// passwords in a row each further try waits 2, 4, 8 ... up to 60 s (the window says how long
// and stays usable); each wrong password is recorded in the audit trail.
class TFrmLiberacao : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLiberacao(TDM& dm, QWidget* parent = nullptr);
    ~TFrmLiberacao() override;

    // Handed on to the cash book.
    void setCashBookReports(CashBookReports reports) { m_reports = std::move(reports); }

    // Closing happens only through "&Cancelado"; Esc does nothing.
    void reject() override;

    // Seconds still to wait before the next try (0: may try now).
    int secondsToWait() const;
    static constexpr int FreeTries = 3;
    static constexpr int MaxWaitSeconds = 60;

private Q_SLOTS:
    void BitBtn1Click();
    void BitBtn2Click();
    void Edit1Change(const QString& text);

private:
    std::unique_ptr<Ui::TFrmLiberacao> ui;
    TDM& m_dm;
    void showWait();

    CashBookReports m_reports;
    // The tries of the logged user, stored: a new window or another workstation waits as well.
    AttemptLog m_tries;
    QLabel* m_wait = nullptr;
    QTimer m_waitTimer;
};
