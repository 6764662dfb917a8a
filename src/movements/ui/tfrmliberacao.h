#pragma once

#include <QDialog>

#include "movements/ui/tfrmcaixa.h"

#include <memory>

class TDM;

namespace Ui {
class TFrmLiberacao;
}

// Supervisor release: asks the cash password before the cash book opens.
class TFrmLiberacao : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLiberacao(TDM& dm, QWidget* parent = nullptr);
    ~TFrmLiberacao() override;

    // Handed on to the cash book.
    void setCashBookReports(CashBookReports reports) { m_reports = std::move(reports); }

    // Closing happens only through "&Cancelado"; Esc does nothing.
    void reject() override;

private Q_SLOTS:
    void BitBtn1Click();
    void BitBtn2Click();
    void Edit1Change(const QString& text);

private:
    std::unique_ptr<Ui::TFrmLiberacao> ui;
    TDM& m_dm;
    CashBookReports m_reports;
};
