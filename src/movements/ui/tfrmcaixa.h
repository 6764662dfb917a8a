#pragma once

#include "movements/cashbook.h"
#include "movements/ui/correctiondialog.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class CashBookModel;
class QAction;
class QButtonGroup;
class QMenu;
class QMenuBar;
class QSortFilterProxyModel;
class TDM;

namespace Ui {
class TfrmCaixa;
}

// The report windows of the cash book's "Relatorio" menu live in another folder: the program's
// wiring hands them in. An entry left empty does nothing.
struct CashBookReports {
    std::function<void(QWidget* parent)> period; // "Caixa no Periodo"
    std::function<void(QWidget* parent)> flow;   // "Fluxo de Pagamento"
    std::function<void(QWidget* parent)> annual; // "Movimentação Anual Caixa "
};

// Cash book maintenance: browse, search, insert, edit and delete rows of `caixa`, with the
// change and deletion notices; entry point of the period reports and the movement viewers.
class TfrmCaixa : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCaixa(TDM& dm, QWidget* parent = nullptr);
    ~TfrmCaixa() override;

    void setReports(CashBookReports reports) { m_reports = std::move(reports); }
    // Asks the reason (and the approver) of a correction of a closed day; nothing: cancelled.
    // Tests put their answers here; the window shows CorrectionDialog.
    using CorrectionPrompt = std::function<std::optional<CorrectionAnswer>(bool withApprover, const QString& what)>;
    void setCorrectionPrompt(CorrectionPrompt prompt) { m_askCorrection = std::move(prompt); }
    bool isEditing() const { return m_editing; }
    // Esc does not close the window: it closes through "X", "&Fechar" and Ctrl+F.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void FormShow();
    void btn4Click();         // "&Incluir"
    void btn5Click();         // "&Excluir"
    void btn6Click();         // "Atuali&zar"
    void btn11Click();        // "&Fechar"
    void btn12Click();        // "&Salvar"
    void btn13Click();        // "&Cancelar  "
    void btn14Click();        // "&Primeiro "
    void btn15Click();        // "&Anterior"
    void btn16Click();        // "Pró&ximo "
    void btn17Click();        // "   &Último    "
    void SpeedButton3Click(); // "&Nº Nota"
    void SpeedButton4Click(); // "&Descrição"
    void TSpeedButtonClick(); // "Da&ta Emissão"
    void Alterar1Click();
    void Localizar1Click();
    void Salvar1Click();
    void Movimentar1Click();
    void DBRadioGroupTipoClick(int id);
    void DBRadioGroupOpcaoClick(int id);
    void MyCaixaAfterScroll();
    void MyCaixaAutoRefresh();
    void fieldEdited();

    // Report menu ("Relatorio" and the pop-up menu of "&Relatorio").
    void CaixanoPeriodo1Click();
    void VisulizarAberturadoCaixa1Click();
    void FluxodePagamento1Click();
    void MovimentacaoAnualCaixa1Click();
    void VisualizarSangriaReforcoDespesadoCaixa1Click();
    void AuditoriadoCaixa1Click();

private:
    void buildMenus();
    void connectFields();
    void setEditState(bool editing);
    void enterEdit();
    void showRow(const CashBookRow& row);
    void previewValor();
    CashBookInput input() const;
    QWidget* widgetFor(CashBookRefusal::Field field) const;
    std::optional<CashBookRow> currentRow() const;
    int currentPosition() const;
    void moveTo(int position);
    // Runs the statement of the list again; selects the row `controle` when it is there,
    // else the row at `position` (clamped).
    void reload(int controle, int position);
    void runQuery(const CashBookQuery& query);
    void sendNotice(const MailMessage& message);
    // For a row of a closed day: the reason and approval, asked and checked; nothing when the
    // user cancelled or the approval was refused (already told). `needed` false: no correction.
    std::optional<CashBookCorrection> correctionFor(const CashBookRow& stored, const std::optional<CashBookRow>& edited,
                                                    const QString& what);

    std::unique_ptr<Ui::TfrmCaixa> ui;
    TDM& m_dm;
    CashBook m_book;
    CashBookModel* m_model;
    QSortFilterProxyModel* m_proxy;
    QButtonGroup* m_tipo;
    QButtonGroup* m_opcao;
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_popmenu1 = nullptr;
    QMenu* m_movimentar = nullptr;
    QTimer m_refresh;
    std::optional<CashBookQuery> m_query;

    bool m_shown = false;
    bool m_loading = false; // filling the controls from a row: not an edit by the user
    bool m_editing = false;
    CashBookRow m_base; // the row being edited (controle 0: a new row)
    bool m_tipoChosen = false;
    bool m_opcaoChosen = false;
    CashBookReports m_reports;
    CorrectionPrompt m_askCorrection;
};
