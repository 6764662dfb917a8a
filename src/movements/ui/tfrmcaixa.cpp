/*
 * Runs the cash book window: rows come from CashBook through the current query into CashBookModel,
 * which the grid shows through a sort proxy. The window is either browsing or editing, and
 * setEditState switches the tool bars, grid and menu actions between the two. Any user edit of a
 * field enters edit mode unless showRow is filling the controls, which m_loading marks. Saving and
 * deleting follow the same path: validate, ask for a correction when the row belongs to a closed
 * day, store through CashBook, reload the list, and optionally mail a notice. While browsing and
 * visible, a one-minute timer reloads the list and keeps the current row.
 */
#include "tfrmcaixa.h"

#include "ui_tfrmcaixa.h"

#include "gridposition.h"

#include "base/adminsettings.h"
#include "base/brformat.h"
#include "base/clock.h"
#include "base/messagesink.h"
#include "base/tdm.h"
#include "base/trimworkingset.h"
#include "movements/cashbookmodel.h"
#include "movements/ui/tfrmauditoria.h"
#include "movements/ui/tfrmvisualizarabertura.h"
#include "movements/ui/tfrmvisualizarsangriareforcodespesa.h"
#include "output/mailsender.h"
#include "output/ui/mailsending.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSortFilterProxyModel>

using namespace Qt::StringLiterals;

namespace {

// The timer interval is one minute (60 × 1000 ms). The timer only starts in FormShow.
constexpr int RefreshIntervalMs = 60 * 1000;
// A date edit cannot be empty: its minimum stands for "no date".
const QDate NoDate(1900, 1, 1);

// These are the stored Tipo values. Button id 0 of m_tipo maps to Credito and id 1 to Debito, in
// both showRow and input.
const QString Credito = QLatin1StringView(cashbook::Credito);
const QString Debito = QLatin1StringView(cashbook::Debito);
// The index in this list is the button id in m_opcao. For example, a stored opcao "9" gives index
// 1, which checks rbTroco, and checking rbNormal (id 2) stores "1". A value not in the list gives
// -1, which leaves all three buttons unchecked.
const QStringList OpcaoValues = {u"0"_s, u"9"_s, u"1"_s}; // "Saldo Anterior", "Troco", "Normal"

QString amountText(double value)
{
    return br::money(value);
}

// Keeps a line edit in capitals as the user types.
void upperCase(QLineEdit* edit)
{
    // textEdited fires only for the user's typing, not for setText, so the setText below does not
    // call this lambda again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        // setText moves the cursor to the end. Restoring the saved position lets the user keep
        // typing in the middle of the text.
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });
}

// Checks only the button with this id. An id matching no button, such as -1, unchecks them all.
void check(QButtonGroup* group, int id)
{
    // An exclusive group cannot be left with nothing checked.
    group->setExclusive(false);
    // With exclusivity off, unchecking the last checked button is allowed. This is what lets id -1
    // clear the group.
    for (QAbstractButton* b : group->buttons())
        b->setChecked(group->id(b) == id);
    group->setExclusive(true);
}

} // namespace

TfrmCaixa::TfrmCaixa(TDM& dm, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TfrmCaixa>())
    , m_dm(dm)
    , m_book(dm.MyConnection1())
    , m_model(new CashBookModel(this))
    , m_proxy(new QSortFilterProxyModel(this))
    , m_tipo(new QButtonGroup(this))
    , m_opcao(new QButtonGroup(this))
{
    // The policy decides whether a correction of a closed day needs an approver (CORRECAOAPROVADA)
    // and names the approver's sector. correctionFor reads it back through m_book.policy().
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_book.setPolicy({dm.auditActor(), isOn(dm.settings().CORRECAOAPROVADA), dm.settings().PERMISSAOCAIXA01,
                      dm.settings().NumCaixa});
    // This is the default prompt. setCorrectionPrompt can replace it, and correctionFor treats an
    // empty prompt as a cancelled answer.
    m_askCorrection = [this](bool withApprover, const QString& what) {
        return CorrectionDialog::ask(m_dm.messages(), this, withApprover, what);
    };
    // Must run before setFixedSize, which adds the menu bar's height, and before setEditState,
    // which looks the actions up by name.
    buildMenus();
    setFixedSize(659, 636 + m_menuBar->sizeHint().height());

    // The grid shows the proxy, so its row numbers are proxy rows. currentRow and reload map them
    // to and from the model's rows.
    m_proxy->setSourceModel(m_model);
    m_proxy->setSortRole(CashBookModel::SortRole);
    ui->DBGrid1->setModel(m_proxy);
    ui->DBGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ui->DBGrid1->horizontalHeader()->setSectionResizeMode(CashBookModel::Descricao, QHeaderView::Stretch);
    ui->DBGrid1->verticalHeader()->hide();
    ui->DBGrid1->verticalHeader()->setDefaultSectionSize(ui->DBGrid1->fontMetrics().height() + 6);
    // The grid's filter blocks Ctrl+Delete and turns Enter into a move to the next control.
    ui->DBGrid1->installEventFilter(this);
    connect(ui->DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmCaixa::MyCaixaAfterScroll);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, &TfrmCaixa::MyCaixaAfterScroll);

    m_tipo->addButton(ui->rbCredito, 0);
    m_tipo->addButton(ui->rbDebito, 1);
    m_opcao->addButton(ui->rbSaldoAnterior, 0);
    m_opcao->addButton(ui->rbTroco, 1);
    m_opcao->addButton(ui->rbNormal, 2);

    // FormCreate: the period starts at today each time the window opens.
    const QDate today = m_dm.clock().today();
    // Both period limits start at today on every new window, so FormShow's first query covers
    // today only.
    ui->dtpDTI->setDate(today);
    ui->dtpDTF->setDate(today);
    // The minimum date stands for an empty date. The special value text shows a blank mask
    // whenever the edit holds that minimum.
    ui->DBDateEditData->setMinimumDate(NoDate);
    ui->DBDateEditData->setSpecialValueText(u"  /  /    "_s);
    upperCase(ui->edtLocalizar);
    upperCase(ui->DBEditDescricao);
    ui->DBComboBoxEspecie->lineEdit()->setMaxLength(50);

    connect(ui->pnl1, &QToolButton::clicked, this, &TfrmCaixa::btn11Click);
    connect(ui->btn4, &QToolButton::clicked, this, &TfrmCaixa::btn4Click);
    connect(ui->btn5, &QToolButton::clicked, this, &TfrmCaixa::btn5Click);
    connect(ui->btn6, &QToolButton::clicked, this, &TfrmCaixa::btn6Click);
    connect(ui->btn11, &QToolButton::clicked, this, &TfrmCaixa::btn11Click);
    connect(ui->btn12, &QToolButton::clicked, this, &TfrmCaixa::btn12Click);
    connect(ui->btn13, &QToolButton::clicked, this, &TfrmCaixa::btn13Click);
    connect(ui->btn14, &QToolButton::clicked, this, &TfrmCaixa::btn14Click);
    connect(ui->btn15, &QToolButton::clicked, this, &TfrmCaixa::btn15Click);
    connect(ui->btn16, &QToolButton::clicked, this, &TfrmCaixa::btn16Click);
    connect(ui->btn17, &QToolButton::clicked, this, &TfrmCaixa::btn17Click);
    connect(ui->SpeedButton3, &QPushButton::clicked, this, &TfrmCaixa::SpeedButton3Click);
    connect(ui->SpeedButton4, &QPushButton::clicked, this, &TfrmCaixa::SpeedButton4Click);
    connect(ui->TSpeedButton, &QPushButton::clicked, this, &TfrmCaixa::TSpeedButtonClick);
    connect(m_tipo, &QButtonGroup::idClicked, this, &TfrmCaixa::DBRadioGroupTipoClick);
    connect(m_opcao, &QButtonGroup::idClicked, this, &TfrmCaixa::DBRadioGroupOpcaoClick);
    connectFields();

    // Enter moves to the next control anywhere in the window.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus && w != ui->DBGrid1)
            w->installEventFilter(this);

    m_refresh.setInterval(RefreshIntervalMs);
    connect(&m_refresh, &QTimer::timeout, this, &TfrmCaixa::MyCaixaAutoRefresh);

    // Starts with empty fields in browse mode. setEditState(false) also refreshes the navigation
    // actions, which needs the menu built.
    showRow(CashBookRow());
    setEditState(false);
}

TfrmCaixa::~TfrmCaixa() = default;

void TfrmCaixa::buildMenus()
{
    m_menuBar = new QMenuBar(this);
    // Because the menu bar sits on the layout, it takes height from the dialog, which is why the
    // constructor adds its size hint to the fixed height.
    layout()->setMenuBar(m_menuBar);
    // Each action gets an object name that setEditState and Movimentar1Click look up with
    // findChild. Renaming one here without changing those lookups leaves findChild returning null.
    auto add = [this](QMenu* menu, const char* name, const QString& text, const QKeySequence& key, auto slot) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1StringView(name));
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        menu->addAction(a);
        // Adding the action to the dialog as well keeps its shortcut active even while the menu is
        // closed.
        addAction(a); // shortcuts work with the menu closed
        return a;
    };

    QMenu* arquivo = m_menuBar->addMenu(u"&Arquivo"_s);
    arquivo->setObjectName(u"Arquivo1"_s);
    add(arquivo, "Inserir1", u"&Inserir"_s, QKeySequence(Qt::CTRL | Qt::Key_I), &TfrmCaixa::btn4Click);
    add(arquivo, "Excluir1", u"&Excluir"_s, QKeySequence(Qt::CTRL | Qt::Key_E), &TfrmCaixa::btn5Click);
    add(arquivo, "Salvar1", u"&Salvar"_s, QKeySequence(Qt::CTRL | Qt::Key_S), &TfrmCaixa::Salvar1Click);
    add(arquivo, "Cancelar1", u"Ca&ncelar"_s, QKeySequence(Qt::CTRL | Qt::Key_N), &TfrmCaixa::btn13Click);
    add(arquivo, "Alterar1", u"&Alterar"_s, QKeySequence(Qt::CTRL | Qt::Key_A), &TfrmCaixa::Alterar1Click);
    add(arquivo, "Localizar1", u"&Localizar"_s, QKeySequence(Qt::Key_F3), &TfrmCaixa::Localizar1Click);
    arquivo->addSeparator();
    add(arquivo, "Fechar1", u"&Fechar"_s, QKeySequence(Qt::CTRL | Qt::Key_F), &TfrmCaixa::btn11Click);

    m_movimentar = m_menuBar->addMenu(u"&Movimentar"_s);
    m_movimentar->setObjectName(u"Movimentar1"_s);
    add(m_movimentar, "Primeiro1", u"&Primeiro"_s, QKeySequence(Qt::CTRL | Qt::Key_F1), &TfrmCaixa::btn14Click);
    add(m_movimentar, "Anterior1", u"&Anterior"_s, QKeySequence(Qt::CTRL | Qt::Key_F2), &TfrmCaixa::btn15Click);
    add(m_movimentar, "Proximo1", u"&Próximo"_s, QKeySequence(Qt::CTRL | Qt::Key_F3), &TfrmCaixa::btn16Click);
    add(m_movimentar, "Ultimo1", u"&Último"_s, QKeySequence(Qt::CTRL | Qt::Key_F4), &TfrmCaixa::btn17Click);
    // The navigation actions are re-enabled from the current position each time this menu opens.
    connect(m_movimentar, &QMenu::aboutToShow, this, &TfrmCaixa::Movimentar1Click);

    QMenu* relatorio = m_menuBar->addMenu(u"Relatorio"_s);
    relatorio->setObjectName(u"Relatorio1"_s);
    // The report actions are collected so the btn2 pop-up shares the same QAction objects.
    // Enabling or triggering one affects both menus.
    const QList<QAction*> reports = {
        add(relatorio, "CaixanoPeriodo1", u"Caixa no Periodo"_s, {}, &TfrmCaixa::CaixanoPeriodo1Click),
        add(relatorio, "VisulizarAberturadoCaixa1", u"Visulizar Abertura do Caixa"_s, {},
            &TfrmCaixa::VisulizarAberturadoCaixa1Click),
        add(relatorio, "FluxodePagamento1", u"Fluxo de Pagamento"_s, {}, &TfrmCaixa::FluxodePagamento1Click),
        add(relatorio, "MovimentacaoAnualCaixa1", u"Movimentação Anual Caixa "_s, {},
            &TfrmCaixa::MovimentacaoAnualCaixa1Click),
        add(relatorio, "VisualizarSangriaReforcoDespesadoCaixa1", u"Visualizar Sangria - Reforço - Despesa do Caixa"_s,
            {}, &TfrmCaixa::VisualizarSangriaReforcoDespesadoCaixa1Click),
    };
    // The audit trail has a menu of its own: the report pop-up keeps its entries.
    QMenu* auditoria = m_menuBar->addMenu(u"Au&ditoria"_s);
    auditoria->setObjectName(u"Auditoria1"_s);
    add(auditoria, "AuditoriadoCaixa1", u"Auditoria do Caixa"_s, {}, &TfrmCaixa::AuditoriadoCaixa1Click);
    m_popmenu1 = new QMenu(this);
    m_popmenu1->setObjectName(u"popmenu1"_s);
    m_popmenu1->addActions(reports);
    ui->btn2->setMenu(m_popmenu1);
    ui->btn2->setPopupMode(QToolButton::InstantPopup);
}

void TfrmCaixa::connectFields()
{
    // textEdited fires only on user typing. dateChanged and currentTextChanged also fire when
    // showRow fills the controls, which is why fieldEdited checks m_loading.
    for (QLineEdit* e : {ui->DBEditDescricao, ui->DBEditCredito, ui->DBEditDebito, ui->DBEditTroco, ui->DBEditHora})
        connect(e, &QLineEdit::textEdited, this, &TfrmCaixa::fieldEdited);
    connect(ui->DBDateEditData, &QDateEdit::dateChanged, this, &TfrmCaixa::fieldEdited);
    connect(ui->DBComboBoxEspecie, &QComboBox::currentTextChanged, this, &TfrmCaixa::fieldEdited);
    // textChanged also fires on programmatic changes. During showRow, Valor is set after these
    // fields, so the row's stored valor is what stays shown.
    for (QLineEdit* e : {ui->DBEditCredito, ui->DBEditDebito})
        connect(e, &QLineEdit::textChanged, this, &TfrmCaixa::previewValor);
}

// Leaving this empty stops Esc from closing the dialog. closeEvent calls QDialog::reject directly
// to really close.
void TfrmCaixa::reject() {}

void TfrmCaixa::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The first query runs once per window object, on its first show, and not from the
    // constructor.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmCaixa::FormShow()
{
    runQuery(CashBook::periodOnShow(ui->dtpDTI->date(), ui->dtpDTF->date()));
    setEditState(false);
    ui->edtLocalizar->setFocus();
    m_refresh.start();
}

void TfrmCaixa::closeEvent(QCloseEvent* event)
{
    // While editing, closing needs confirmation. Ignoring the event keeps the window open with the
    // edit intact.
    if (m_editing &&
        !m_dm.messages().ask(u"Atenção"_s, u"O registro em edição não foi salvo. Deseja fechar sem salvar?"_s)) {
        event->ignore();
        return;
    }
    m_refresh.stop();
    m_editing = false;
    // The base reject is called directly because this class's own reject does nothing.
    QDialog::reject();
    event->accept();
}

bool TfrmCaixa::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Rows are deleted only through "&Excluir", which asks and sends the notice.
        if (watched == ui->DBGrid1 && key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier))
            return true;
        // The keypad's Enter carries KeypadModifier. Masking it lets that key move focus like
        // Return, while Shift+Enter and similar keys pass through.
        const auto mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- state ---------------------------------------------------------------------------------

void TfrmCaixa::setEditState(bool editing)
{
    m_editing = editing;
    // The "chosen" flags tell validation whether the user picked Tipo and Opcao during this edit,
    // so they reset with each return to browsing.
    if (!editing) {
        m_tipoChosen = false;
        m_opcaoChosen = false;
    }
    ui->ToolBar2->setVisible(editing);
    ui->ToolBar1->setVisible(!editing);
    ui->ToolBar3->setVisible(!editing);
    ui->DBGrid1->setEnabled(!editing);
    ui->GroupBox2->setEnabled(!editing);
    // These object names come from buildMenus.
    for (const char* name :
         {"Inserir1", "Excluir1", "Alterar1", "Localizar1", "Primeiro1", "Anterior1", "Proximo1", "Ultimo1"})
        findChild<QAction*>(QLatin1StringView(name))->setEnabled(!editing);
    for (const char* name : {"Salvar1", "Cancelar1"})
        findChild<QAction*>(QLatin1StringView(name))->setEnabled(editing);
    // Browsing re-enables navigation only at the ends that can move. Movimentar1Click recomputes
    // that from the current position.
    if (!editing)
        Movimentar1Click();
}

void TfrmCaixa::enterEdit()
{
    if (m_editing)
        return;
    // Typing with no row in the list starts a new one.
    m_base = currentRow().value_or(CashBookRow());
    // m_base keeps the row as it was before editing. With controle 0 it means a new row, and it
    // fills in any Tipo or Opcao the user left unchecked (see input).
    setEditState(true);
}

void TfrmCaixa::fieldEdited()
{
    if (!m_loading)
        enterEdit();
}

void TfrmCaixa::showRow(const CashBookRow& row)
{
    // Every change made below happens while m_loading is set, so none of the field signals is
    // taken as a user edit.
    m_loading = true;
    ui->DBEditCodigoNota->setText(row.codigoNota);
    // A null client code shows as empty. Otherwise the code is shown with the "0" format, without
    // decimals.
    ui->DBEditCodigoCliente->setText(
        row.codigoCliente.isNull() ? QString() : br::formatFloat(u"0"_s, row.codigoCliente.toDouble()));
    ui->DBEditDescricao->setText(row.descricao);
    ui->DBDateEditData->setDate(row.data.isValid() ? row.data : NoDate);
    ui->DBEditCredito->setText(amountText(row.credito));
    ui->DBEditDebito->setText(amountText(row.debito));
    check(m_tipo, row.tipo == Credito ? 0 : row.tipo == Debito ? 1 : -1);
    check(m_opcao, int(OpcaoValues.indexOf(row.opcao)));
    // Clearing the index first keeps a list entry from staying selected when the stored especie is
    // not one of the entries.
    ui->DBComboBoxEspecie->setCurrentIndex(-1);
    ui->DBComboBoxEspecie->setEditText(row.especie);
    ui->DBComboBoxEspecie->lineEdit()->setCursorPosition(0);
    ui->DBEditValor->setText(amountText(row.valor));
    ui->DBEditTroco->setText(amountText(row.troco));
    ui->DBEditHora->setText(row.hora);
    m_loading = false;
}

// "Valor" always follows the amount of the row's Tipo when it is saved; show it as it will be.
void TfrmCaixa::previewValor()
{
    if (!m_editing)
        return;
    // Only Tipo Debito (id 1) takes the Debito field. Credito or no choice takes the Credito
    // field. Text that does not parse leaves Valor empty.
    const QString typed = m_tipo->checkedId() == 1 ? ui->DBEditDebito->text() : ui->DBEditCredito->text();
    const auto v = br::parseNumber(typed);
    ui->DBEditValor->setText(v ? amountText(*v) : QString());
}

CashBookInput TfrmCaixa::input() const
{
    CashBookInput in;
    in.descricao = ui->DBEditDescricao->text();
    const QDate d = ui->DBDateEditData->date();
    // The minimum date that stands for "no date" becomes an invalid QDate for CashBook.
    in.data = d == NoDate ? QDate() : d;
    in.credito = ui->DBEditCredito->text();
    in.debito = ui->DBEditDebito->text();
    in.troco = ui->DBEditTroco->text();
    const int tipo = m_tipo->checkedId();
    // Each unchecked group falls back to the value of the row being edited. A new row has empty
    // defaults.
    in.tipo = tipo == 0 ? Credito : tipo == 1 ? Debito : m_base.tipo;
    const int opcao = m_opcao->checkedId();
    in.opcao = opcao >= 0 ? OpcaoValues.at(opcao) : m_base.opcao;
    in.especie = ui->DBComboBoxEspecie->currentText();
    in.hora = ui->DBEditHora->text();
    in.tipoChosen = m_tipoChosen;
    in.opcaoChosen = m_opcaoChosen;
    return in;
}

QWidget* TfrmCaixa::widgetFor(CashBookRefusal::Field field) const
{
    using F = CashBookRefusal::Field;
    switch (field) {
    case F::Descricao:
        return ui->DBEditDescricao;
    case F::Data:
        return ui->DBDateEditData;
    case F::Tipo:
        // The refusal for Tipo focuses the first radio button of the group.
        return ui->rbCredito;
    case F::Credito:
        return ui->DBEditCredito;
    case F::Debito:
        return ui->DBEditDebito;
    case F::Troco:
        return ui->DBEditTroco;
    case F::Especie:
        return ui->DBComboBoxEspecie;
    case F::Hora:
        return ui->DBEditHora;
    }
    // Reached only for a field value outside the listed cases.
    return ui->DBEditDescricao;
}

// --- list ----------------------------------------------------------------------------------

std::optional<CashBookRow> TfrmCaixa::currentRow() const
{
    const QModelIndex current = ui->DBGrid1->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    // The grid's index is a proxy row. It is mapped back to the model because sorting changes the
    // order.
    return m_model->row(m_proxy->mapToSource(current).row());
}

int TfrmCaixa::currentPosition() const
{
    return grid::position(ui->DBGrid1);
}

void TfrmCaixa::moveTo(int position)
{
    grid::moveTo(ui->DBGrid1, position);
}

void TfrmCaixa::reload(int controle, int position)
{
    // Before FormShow sets the first query, there is nothing to reload.
    if (!m_query)
        return;
    QList<CashBookRow> rows;
    try {
        rows = m_book.rows(*m_query);
    } catch (const DbError& e) {
        m_dm.messages().error(e.message());
        return;
    }
    m_model->setRows(std::move(rows));
    ui->lblRegistros->setText(u"%1 registro(s)"_s.arg(m_model->rowCount()));
    // The row is found by controle in the model, then mapped to its proxy row, so the same record
    // stays selected under any sort. If it is absent, the saved position is used instead.
    const int source = m_model->indexOf(controle);
    if (source >= 0)
        moveTo(m_proxy->mapFromSource(m_model->index(source, 0)).row());
    else
        moveTo(position);
    // Called directly so the fields and navigation follow the new rows even when no current-row
    // change was signalled.
    MyCaixaAfterScroll();
}

void TfrmCaixa::runQuery(const CashBookQuery& query)
{
    m_query = query;
    // A new query has no row to keep, so it starts from the first position.
    reload(0, 0);
}

void TfrmCaixa::MyCaixaAfterScroll()
{
    // While editing, the fields hold the user's input and must not be replaced by the grid's row.
    if (!m_editing)
        showRow(currentRow().value_or(CashBookRow()));
    Movimentar1Click();
}

// The list follows the database while nobody is editing, like the other workstations see it.
void TfrmCaixa::MyCaixaAutoRefresh()
{
    // Reloading during an edit is skipped so the stored rows cannot change under the edit.
    if (m_editing || !isVisible())
        return;
    const auto row = currentRow();
    // Keeps the current row by controle, or its position when the row is gone, for example after
    // another terminal deleted it.
    reload(row ? row->controle : 0, currentPosition());
}

// --- tool bars -----------------------------------------------------------------------------

void TfrmCaixa::btn4Click()
{
    if (m_editing)
        return;
    // A new row starts with today's date and the current time from the program's clock.
    CashBookRow fresh;
    fresh.data = m_dm.clock().today();
    fresh.hora = br::time(m_dm.clock().time());
    m_base = CashBookRow();
    // Edit mode is entered before the fields are filled. showRow's m_loading guard keeps the
    // filling from counting as an edit.
    setEditState(true);
    showRow(fresh);
    ui->DBEditDescricao->setFocus();
}

void TfrmCaixa::Alterar1Click()
{
    // Editing needs a row in the grid. The New action is the way to start an empty one.
    if (m_editing || !currentRow())
        return;
    enterEdit();
    ui->DBEditDescricao->setFocus();
}

void TfrmCaixa::btn13Click()
{
    if (!m_editing)
        return;
    // The grid was disabled during the edit, so its current row is still the one the edit started
    // from.
    setEditState(false);
    showRow(currentRow().value_or(CashBookRow()));
}

void TfrmCaixa::Salvar1Click()
{
    // The menu saves as the tool bar does: one way to store a change, always with its notice.
    if (m_editing)
        btn12Click();
}

void TfrmCaixa::btn12Click()
{
    if (!m_editing)
        return;
    const CashBookInput in = input();
    // A refusal names a field, and focus goes there so the user can correct it.
    if (const auto refusal = CashBook::validate(in, m_base)) {
        m_dm.messages().warning(refusal->message);
        widgetFor(refusal->field)->setFocus();
        return;
    }
    CashBookCorrection correction;
    {
        // The composed row is the one that would be stored. The action name ("alterar" for an
        // existing row, "incluir" for a new one) is passed on to the correction prompt text.
        const auto c =
            correctionFor(m_base, CashBook::compose(in, m_base), m_base.controle != 0 ? u"alterar"_s : u"incluir"_s);
        // Cancelled, refused or failed: the message has already been shown and the window stays in
        // edit mode.
        if (!c)
            return;
        correction = *c;
    }
    std::optional<CashBookRow> stored;
    try {
        stored = m_book.store(in, m_base, correction);
    } catch (const DbError& e) {
        m_dm.messages().error(e.message());
        return;
    } catch (const CashBookRefused& e) {
        m_dm.messages().warning(e.message());
        return;
    }
    // A warning from CashBook is shown even when the store succeeded.
    if (!m_book.warning().isEmpty())
        m_dm.messages().warning(m_book.warning());
    // The position is taken while the grid still shows the pre-save list, so reload can fall back
    // to it.
    const int position = currentPosition();
    setEditState(false);
    // An empty result is reported as the row having been removed by another terminal, and nothing
    // is kept.
    if (!stored) {
        m_dm.messages().warning(
            u"Este registro foi excluído do Caixa por outro terminal; a alteração não foi gravada."_s);
        reload(0, position);
        return;
    }
    reload(stored->controle, position);
    // The notice is mailed only after the row is stored, so a mail failure does not undo the
    // change.
    if (cashbook::noticeEnabled(m_dm.settings()))
        sendNotice(
            cashbook::changeNotice(m_dm.settings(), m_dm.storeName(), *stored, m_dm.LoggedUser(), m_dm.clock().now()));
}

void TfrmCaixa::btn5Click()
{
    if (m_editing)
        return;
    const auto row = currentRow();
    if (!row)
        return;
    // Declining the confirmation only reports the cancellation. Nothing is asked or removed.
    if (!m_dm.messages().ask(u"Exclusão"_s, u"Deseja excluir o Registro do Caixa?"_s)) {
        m_dm.messages().show(MessageSink::Kind::Information, u"Atenção"_s, u"Deleção Cancelada !!!"_s);
        return;
    }
    // Deleting passes no edited row, so the closed-day check applies to the stored row alone.
    const auto correction = correctionFor(*row, std::nullopt, u"excluir"_s);
    if (!correction)
        return;
    std::optional<CashBookRow> removed;
    try {
        removed = m_book.remove(row->controle, *correction);
    } catch (const DbError& e) {
        m_dm.messages().error(e.message());
        return;
    } catch (const CashBookRefused& e) {
        m_dm.messages().warning(e.message());
        return;
    }
    if (!m_book.warning().isEmpty())
        m_dm.messages().warning(m_book.warning());
    // The list reloads even when nothing was removed, so it drops a row that another terminal
    // already deleted.
    reload(0, currentPosition());
    if (!removed) {
        m_dm.messages().warning(u"Este registro já havia sido excluído do Caixa por outro terminal."_s);
        return;
    }
    if (cashbook::noticeEnabled(m_dm.settings()))
        sendNotice(cashbook::deletionNotice(m_dm.settings(), m_dm.storeName(), *removed, m_dm.LoggedUser(),
                                            m_dm.clock().now()));
}

std::optional<CashBookCorrection>
TfrmCaixa::correctionFor(const CashBookRow& stored, const std::optional<CashBookRow>& edited, const QString& what)
{
    bool closed = false;
    try {
        closed = m_book.needsCorrection(stored, edited);
    } catch (const DbError& e) {
        m_dm.messages().error(e.message());
        return std::nullopt;
    }
    // A row not needing correction gets an empty CashBookCorrection, which lets the caller go on
    // without asking anything.
    if (!closed)
        return CashBookCorrection{};
    const bool withApprover = m_book.policy().approvalRequired;
    const QString text =
        withApprover ? u"Este lançamento pertence a um caixa já fechado. Para %1, informe o motivo e a autorização "
                       "de outro usuário do setor %2."_s.arg(what, m_book.policy().sector)
                     : u"Este lançamento pertence a um caixa já fechado. Para %1, informe o motivo."_s.arg(what);
    // With no prompt set, this behaves as if the user had cancelled.
    const auto answer = m_askCorrection ? m_askCorrection(withApprover, text) : std::nullopt;
    if (!answer)
        return std::nullopt;
    std::variant<CashBookCorrection, QString> approved;
    try {
        // approve returns either the accepted correction or a refusal text. The refusal text is
        // shown and ends the save or delete.
        approved = m_book.approve(answer->reason, answer->approverUser, answer->approverPassword);
    } catch (const DbError& e) {
        m_dm.messages().error(e.message());
        return std::nullopt;
    }
    if (const QString* refusal = std::get_if<QString>(&approved)) {
        m_dm.messages().warning(*refusal);
        return std::nullopt;
    }
    return std::get<CashBookCorrection>(approved);
}

void TfrmCaixa::sendNotice(const MailMessage& message)
{
    try {
        // The success message appears only when sending threw no MailError. A failure only
        // produces a warning.
        sendMailWhileBusy(this, MailAccount::fromSettings(m_dm.settings()), message);
        m_dm.messages().show(MessageSink::Kind::Information, u"Atenção"_s, u"Concluido com Sucesso !!!"_s);
    } catch (const MailError& e) {
        m_dm.messages().warning(e.message());
    }
}

void TfrmCaixa::btn6Click()
{
    const auto row = currentRow();
    // A manual refresh keeps the current row the way the auto refresh does.
    reload(row ? row->controle : 0, currentPosition());
}

void TfrmCaixa::btn11Click()
{
    close();
}

void TfrmCaixa::btn14Click()
{
    if (!m_editing)
        moveTo(0);
}

void TfrmCaixa::btn15Click()
{
    // The check keeps the position from going below 0.
    if (!m_editing && currentPosition() > 0)
        moveTo(currentPosition() - 1);
}

void TfrmCaixa::btn16Click()
{
    if (!m_editing)
        moveTo(currentPosition() + 1);
}

void TfrmCaixa::btn17Click()
{
    // On an empty list this moves to -1.
    if (!m_editing)
        moveTo(m_proxy->rowCount() - 1);
}

void TfrmCaixa::Movimentar1Click()
{
    const int position = currentPosition();
    const int count = m_proxy->rowCount();
    // A negative position disables all four actions. With 5 rows, position 0 disables First and
    // Previous, and position 4 disables Next and Last.
    const bool atStart = position <= 0;
    const bool atEnd = position < 0 || position >= count - 1;
    findChild<QAction*>(u"Primeiro1"_s)->setEnabled(!m_editing && !atStart);
    findChild<QAction*>(u"Anterior1"_s)->setEnabled(!m_editing && !atStart);
    findChild<QAction*>(u"Proximo1"_s)->setEnabled(!m_editing && !atEnd);
    findChild<QAction*>(u"Ultimo1"_s)->setEnabled(!m_editing && !atEnd);
}

void TfrmCaixa::Localizar1Click()
{
    ui->edtLocalizar->setFocus();
    ui->edtLocalizar->selectAll();
}

// --- choices -------------------------------------------------------------------------------

void TfrmCaixa::DBRadioGroupTipoClick(int id)
{
    // enterEdit runs first so previewValor, which does nothing outside edit mode, can update Valor
    // for the new Tipo.
    enterEdit();
    // Marks Tipo as picked during this edit. It is passed to CashBook through input() and reset
    // when browsing resumes.
    m_tipoChosen = true;
    previewValor();
    (id == 0 ? ui->DBEditCredito : ui->DBEditDebito)->setFocus();
}

void TfrmCaixa::DBRadioGroupOpcaoClick(int)
{
    enterEdit();
    m_opcaoChosen = true;
}

// --- searches ------------------------------------------------------------------------------

void TfrmCaixa::SpeedButton3Click()
{
    const QString text = ui->edtLocalizar->text();
    // A refused search text keeps the previous list and query.
    if (const auto refusal = CashBook::checkSearch(CashBook::Search::Nota, text)) {
        m_dm.messages().show(MessageSink::Kind::Warning, u"Atenção"_s, *refusal);
        ui->edtLocalizar->setFocus();
        return;
    }
    runQuery(CashBook::search(CashBook::Search::Nota, text));
}

void TfrmCaixa::SpeedButton4Click()
{
    const QString text = ui->edtLocalizar->text();
    if (const auto refusal = CashBook::checkSearch(CashBook::Search::Descricao, text)) {
        m_dm.messages().show(MessageSink::Kind::Warning, u"Atenção"_s, *refusal);
        ui->edtLocalizar->setFocus();
        return;
    }
    runQuery(CashBook::search(CashBook::Search::Descricao, text));
}

void TfrmCaixa::TSpeedButtonClick()
{
    // Runs the period search with the two date limits.
    runQuery(CashBook::periodOnButton(ui->dtpDTI->date(), ui->dtpDTF->date()));
}

// --- reports -------------------------------------------------------------------------------

void TfrmCaixa::CaixanoPeriodo1Click()
{
    // A report not handed in through setReports does nothing.
    if (m_reports.period)
        m_reports.period(this);
}

void TfrmCaixa::VisulizarAberturadoCaixa1Click()
{
    // Each viewer runs modally and is destroyed when exec returns.
    TFrmVisualizarAbertura viewer(m_dm, this);
    viewer.exec();
}

void TfrmCaixa::FluxodePagamento1Click()
{
    if (m_reports.flow)
        m_reports.flow(this);
    TrimWorkingSet();
}

void TfrmCaixa::MovimentacaoAnualCaixa1Click()
{
    if (m_reports.annual)
        m_reports.annual(this);
    TrimWorkingSet();
}

void TfrmCaixa::VisualizarSangriaReforcoDespesadoCaixa1Click()
{
    TFrmVisualizarSangriaReforcoDespesa viewer(m_dm, this);
    viewer.exec();
    TrimWorkingSet();
}

void TfrmCaixa::AuditoriadoCaixa1Click()
{
    TFrmAuditoria trail(m_dm, this);
    trail.exec();
}
