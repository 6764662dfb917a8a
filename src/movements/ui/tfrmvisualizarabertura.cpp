/*
 * Lists every row of abrefechacaixa in a sortable grid and lets the closing date, time and user of
 * one row be corrected. Edits go into the ViewerModel as a pending row. post() is the one path
 * that validates that row, asks for a reason (and an approver) when the session is already closed,
 * stores it through OpeningViewer, and puts the database's version back in the grid. post() runs
 * from the Post button, before Refresh, when the current row leaves the pending row, and on close,
 * so a pending change is not dropped without the user seeing why. updateNavigator keeps the
 * buttons in step with the grid position and the pending state.
 */
#include "tfrmvisualizarabertura.h"

#include "ui_tfrmvisualizarabertura.h"

#include "gridposition.h"

#include "base/messagesink.h"
#include "base/tdm.h"
#include "movements/viewersmodel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSortFilterProxyModel>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// These are source-model column indices into OpeningViewer::columns(). They are the three closing
// columns, the only ones that list marks editable.
constexpr int DataFechamentoColumn = 5;
constexpr int HoraFechamentoColumn = 6;
constexpr int UsuarioFechamentoColumn = 7;

} // namespace

TFrmVisualizarAbertura::TFrmVisualizarAbertura(TDM& dm, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmVisualizarAbertura>())
    , m_dm(dm)
    , m_viewer(dm.MyConnection1())
    , m_model(new ViewerModel(OpeningViewer::columns(), this))
    , m_proxy(new QSortFilterProxyModel(this))
{
    ui->setupUi(this);
    // post() reads this policy back through m_viewer.policy(), so it must be set before any edit
    // can be stored.
    m_viewer.setPolicy({dm.auditActor(), isOn(dm.settings().CORRECAOAPROVADA), dm.settings().PERMISSAOCAIXA01,
                        dm.settings().NumCaixa});
    // By default the prompt shows CorrectionDialog. If the prompt is empty, post() treats that the
    // same as a cancel.
    m_askCorrection = [this](bool withApprover, const QString& what) {
        return CorrectionDialog::ask(m_dm.messages(), this, withApprover, what);
    };
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowState(Qt::WindowMaximized);
    m_proxy->setSourceModel(m_model);
    // The proxy sorts by the model's SortRole rather than by the displayed text.
    m_proxy->setSortRole(ViewerModel::SortRole);
    ui->DBGrid1->setModel(m_proxy);
    // An indicator of -1 means no column starts sorted, so the rows keep the SQL order by
    // DataAbertura.
    ui->DBGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ui->DBGrid1->verticalHeader()->hide();
    ui->DBGrid1->verticalHeader()->setDefaultSectionSize(ui->DBGrid1->fontMetrics().height() + 6);
    ui->DBGrid1->installEventFilter(this);
    // Moving the current row is what triggers storing a pending correction on leaving a row.
    connect(ui->DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmVisualizarAbertura::tbVisualizarAfterScroll);
    connect(m_model, &ViewerModel::pendingChanged, this, &TFrmVisualizarAbertura::updateNavigator);
    connect(ui->panelpnl1, &QToolButton::clicked, this, &TFrmVisualizarAbertura::panelpnl1Click);
    const QList<QPair<QToolButton*, NavigateBtn>> buttons = {
        {ui->nbFirst, nbFirst}, {ui->nbPrior, nbPrior}, {ui->nbNext, nbNext},     {ui->nbLast, nbLast},
        {ui->nbEdit, nbEdit},   {ui->nbPost, nbPost},   {ui->nbCancel, nbCancel}, {ui->nbRefresh, nbRefresh}};
    // The init-capture copies the structured binding, because a lambda cannot capture a binding by
    // name before C++20.
    for (const auto& [button, which] : buttons)
        connect(button, &QToolButton::clicked, this, [this, which = which] { DBNavigator1Click(which); });
    FormCreate();
}

TFrmVisualizarAbertura::~TFrmVisualizarAbertura() = default;

void TFrmVisualizarAbertura::reject() {}

void TFrmVisualizarAbertura::FormCreate()
{
    // Key 0 asks for no particular row. The move to the last row then selects the latest opening,
    // given the order by DataAbertura.
    reload(0);
    moveTo(m_proxy->rowCount() - 1);
    ui->DBGrid1->resizeColumnsToContents();
}

void TFrmVisualizarAbertura::reload(int key)
{
    QList<ViewerRow> rows;
    try {
        rows = m_viewer.rows();
    } catch (const DbError& e) {
        m_dm.messages().error(e.message());
        return;
    }
    // The position is read before setRows, so the fallback is the row the user was on.
    const int position = currentPosition();
    m_model->setRows(std::move(rows));
    const int source = m_model->indexOf(key);
    // For example, a refresh on session 42 that sits at source row 10 is mapped through the proxy
    // to its sorted row. If 42 is gone, the old grid position is used instead.
    moveTo(source >= 0 ? m_proxy->mapFromSource(m_model->index(source, 0)).row() : position);
    updateNavigator();
}

int TFrmVisualizarAbertura::currentPosition() const
{
    return grid::position(ui->DBGrid1);
}

void TFrmVisualizarAbertura::moveTo(int position)
{
    grid::moveTo(ui->DBGrid1, position);
}

// An editor still open in the grid hands its text to the model when it loses the focus.
void TFrmVisualizarAbertura::finishTyping()
{
    QWidget* focus = QApplication::focusWidget();
    // Only an editor inside the grid loses the focus here. When the grid itself or an outside
    // widget has focus, nothing changes.
    if (focus && focus != ui->DBGrid1 && ui->DBGrid1->isAncestorOf(focus))
        ui->DBGrid1->setFocus();
}

bool TFrmVisualizarAbertura::post()
{
    finishTyping();
    const int row = m_model->pendingRow();
    // A pendingRow of -1 means nothing to store. Returning true lets close, scroll and refresh go
    // ahead.
    if (row < 0)
        return true;
    const ViewerRow& session = m_model->row(row);
    const ClosingCorrection correction{session.key, m_model->text(row, DataFechamentoColumn),
                                       m_model->text(row, HoraFechamentoColumn),
                                       m_model->text(row, UsuarioFechamentoColumn)};
    // values[0] is DataAbertura, the first column. A missing or null value gives an invalid date,
    // and validate then skips the order check.
    if (const auto refusal = OpeningViewer::validate(correction, session.values.value(0).toDate())) {
        m_dm.messages().warning(*refusal);
        return false;
    }
    try {
        CashBookCorrection approval;
        // The closed state is read from the database, not from the grid, so a session that another
        // terminal has closed meanwhile also asks for a reason.
        if (m_viewer.isClosed(session.key)) {
            const CashBook::Policy& policy = m_viewer.policy();
            const QString what =
                policy.approvalRequired
                    ? u"Este caixa já está fechado. Para alterar o fechamento, informe o motivo e a autorização de "
                      "outro usuário do setor %1."_s.arg(policy.sector)
                    : u"Este caixa já está fechado. Para alterar o fechamento, informe o motivo."_s;
            // Without a prompt, or on a cancel, the function returns false and the row stays
            // pending.
            const auto answer = m_askCorrection ? m_askCorrection(policy.approvalRequired, what) : std::nullopt;
            if (!answer)
                return false;
            // The result holds either a QString refusal or a CashBookCorrection.
            const auto approved = CashBook::approve(m_dm.MyConnection1(), policy, answer->reason, answer->approverUser,
                                                    answer->approverPassword, u"abrefechacaixa %1"_s.arg(session.key));
            if (const QString* refusal = std::get_if<QString>(&approved)) {
                m_dm.messages().warning(*refusal);
                return false;
            }
            approval = std::get<CashBookCorrection>(approved);
        }
        // false means the row was deleted elsewhere. The grid is reloaded and true is returned so
        // the caller goes on.
        if (!m_viewer.store(correction, approval)) {
            m_dm.messages().warning(u"Esta abertura do caixa foi excluída por outro terminal."_s);
            reload(0);
            return true;
        }
        // The grid row is replaced by what the database now holds, not by the typed text.
        if (const auto stored = m_viewer.row(session.key))
            m_model->replaceRow(row, *stored);
    } catch (const DbError& e) {
        m_dm.messages().error(e.message());
        return false;
    } catch (const CashBookRefused& e) {
        m_dm.messages().warning(e.message());
        return false;
    }
    return true;
}

void TFrmVisualizarAbertura::DBNavigator1Click(TFrmVisualizarAbertura::NavigateBtn button)
{
    const int position = currentPosition();
    switch (button) {
    case nbFirst:
        moveTo(0);
        break;
    case nbPrior:
        moveTo(position - 1);
        break;
    case nbNext:
        moveTo(position + 1);
        break;
    case nbLast:
        moveTo(m_proxy->rowCount() - 1);
        break;
    case nbEdit: {
        const QModelIndex current = ui->DBGrid1->currentIndex();
        if (!current.isValid())
            break;
        // If the current cell cannot be edited, editing starts on Dt.Fechamento of the same row.
        // For example, with the cursor on Troco, the editor opens on that row's closing date.
        const int column = (m_model->flags(m_proxy->mapToSource(current)) & Qt::ItemIsEditable) ? current.column()
                                                                                                : DataFechamentoColumn;
        const QModelIndex index = m_proxy->index(current.row(), column);
        // The row is marked pending before the editor opens, which keeps Edit disabled and
        // Post/Cancel enabled.
        m_model->beginEdit(m_proxy->mapToSource(index).row());
        ui->DBGrid1->setCurrentIndex(index);
        ui->DBGrid1->edit(index);
        break;
    }
    case nbPost:
        post();
        break;
    case nbCancel:
        // finishTyping runs first so an open editor hands over its text before cancelEdit, not
        // after it.
        finishTyping();
        m_model->cancelEdit();
        break;
    case nbRefresh: {
        // A refused post keeps the pending row and skips the reload.
        if (!post())
            break;
        const QModelIndex current = ui->DBGrid1->currentIndex();
        // The reload reselects the current session by its key. With no current row, the key is 0.
        reload(current.isValid() ? m_model->row(m_proxy->mapToSource(current).row()).key : 0);
        break;
    }
    }
    updateNavigator();
}

// Leaving a row stores its pending correction, as a data-aware grid posts when it scrolls.
void TFrmVisualizarAbertura::tbVisualizarAfterScroll(const QModelIndex& current, const QModelIndex& previous)
{
    // m_reverting skips the call caused by the programmatic move back. An invalid previous index
    // is the first selection.
    if (m_reverting || !previous.isValid() || m_model->pendingRow() < 0) {
        updateNavigator();
        return;
    }
    const int pending = m_model->pendingRow();
    if (m_proxy->mapToSource(previous).row() == pending && current.row() != previous.row() && !post()) {
        // Stay on the row until the correction is fixed or cancelled.
        const QPersistentModelIndex back = previous;
        // The move back is deferred to the event loop so the selection change in progress finishes
        // first. The persistent index stays on the right row even if the model changed meanwhile.
        QTimer::singleShot(0, this, [this, back] {
            m_reverting = true;
            ui->DBGrid1->setCurrentIndex(back);
            m_reverting = false;
        });
    }
    updateNavigator();
}

void TFrmVisualizarAbertura::updateNavigator()
{
    const int position = currentPosition();
    const int count = m_proxy->rowCount();
    const bool pending = m_model->pendingRow() >= 0;
    ui->nbFirst->setEnabled(position > 0);
    ui->nbPrior->setEnabled(position > 0);
    // A position of -1 (no current row) disables all four move buttons.
    ui->nbNext->setEnabled(position >= 0 && position < count - 1);
    ui->nbLast->setEnabled(position >= 0 && position < count - 1);
    // Edit is disabled while a row is pending, so only one row is pending at a time.
    ui->nbEdit->setEnabled(count > 0 && !pending);
    ui->nbPost->setEnabled(pending);
    ui->nbCancel->setEnabled(pending);
}

void TFrmVisualizarAbertura::panelpnl1Click()
{
    // close() goes through closeEvent, so a pending correction is stored or the close is refused.
    close();
}

void TFrmVisualizarAbertura::closeEvent(QCloseEvent* event)
{
    if (!post()) {
        event->ignore();
        return;
    }
    // QDialog::reject is called directly because this class's reject() is empty.
    QDialog::reject();
    event->accept();
}

bool TFrmVisualizarAbertura::eventFilter(QObject* watched, QEvent* event)
{
    // No session can be deleted from here.
    if (watched == ui->DBGrid1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Other keys, plain Delete included, pass on to the grid.
        if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
