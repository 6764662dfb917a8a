/*
 * Drives the cash program's main window, a fixed strip of buttons with a daily summary hidden
 * below it. FormCreate must run after construction and before the window is used. It refuses to go
 * on without a logged user, registers the start, opens the closing window when a session is
 * pending, purges old rows, and shows only the buttons the user's sectors allow. Each button
 * re-checks the right it needs, then runs its window modally and takes status text back through
 * done signals. Reports reveal the summary through revealSummary. BitBtn1 computes the summary for
 * the chosen day and fills the edits and two grids. Database errors raised inside guard are shown
 * as messages instead of ending the action.
 */
#include "tfrmfechacaixa01.h"

#include "ui_tfrmfechacaixa01.h"

#include "app/mainsession.h"
#include "app/ui/wiring.h"
#include "base/brformat.h"
#include "base/clock.h"
#include "base/messagesink.h"
#include "base/tdm.h"
#include "base/trimworkingset.h"
#include "movements/ui/tfrmaberturacaixa.h"
#include "movements/ui/tfrmliberacao.h"
#include "movements/ui/tfrmreforco.h"
#include "movements/ui/tfrmsaidadespesa.h"
#include "movements/ui/tfrmsangria.h"
#include "reports/dailysummary.h"
#include "reports/ui/tcaixasdaloja.h"
#include "reports/ui/tdiferencascaixa.h"
#include "reports/ui/tfechamentocaixa.h"
#include "reports/ui/trptfechamentoperiodocaixa01.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>

using namespace Qt::StringLiterals;

namespace {

// Formats with group separators and exactly two decimals, for the summary fields and the grid
// totals.
QString shown(double v)
{
    return br::formatFloat(u"#,##0.00"_s, v);
}

// No grouping and two decimals, with a leading minus for negatives, for the fields outside the
// bound summary.
QString shownOutside(double v)
{
    return br::formatFloat(u"0.00;-0.00"_s, v);
}

} // namespace

// CustomizeWindowHint with only WindowTitleHint leaves the title bar without close, minimise or
// maximise buttons. The window is closed through lblFechar, BitBtn6 or Esc.
TFrmfechacaixa01::TFrmfechacaixa01(TDM& dm, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::TFrmfechacaixa01>())
    , m_dm(dm)
    , m_session(std::make_unique<MainSession>(dm))
{
    ui->setupUi(this);
    // The window lives on the stack in runCaixa, so closing it must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // 987 x 123 of client area: the buttons; the summary lies below, shown when a report
    // reveals it.
    const int scrollBar = ui->ScrollBox->verticalScrollBar()->sizeHint().width();
    // The scroll bar's width is added so the 987-pixel client area stays whole when the vertical
    // bar appears. A height of 123 shows only the buttons.
    setFixedSize(987 + scrollBar, 123);

    connect(ui->BitBtn8, &QPushButton::clicked, this, &TFrmfechacaixa01::BitBtn8Click);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &TFrmfechacaixa01::BitBtn2Click);
    connect(ui->BitBtn7, &QPushButton::clicked, this, &TFrmfechacaixa01::BitBtn7Click);
    connect(ui->BitBtn5, &QPushButton::clicked, this, &TFrmfechacaixa01::BitBtn5Click);
    connect(ui->SpeedButton1, &QPushButton::clicked, this, &TFrmfechacaixa01::SpeedButton1Click);
    connect(ui->TSpeedButton3, &QPushButton::clicked, this, &TFrmfechacaixa01::TSpeedButton3Click);
    connect(ui->BitBtn6, &QPushButton::clicked, this, &TFrmfechacaixa01::BitBtn6Click);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TFrmfechacaixa01::BitBtn1Click);
    // Lets eventFilter close the window when the label is clicked.
    ui->lblFechar->installEventFilter(this);
    // The supervisor's windows, in the title bar: shown in FormCreate to the sector that may see them.
    const auto supervisorButton = [&](const QString& name, const QString& text, int x,
                                      void (TFrmfechacaixa01::*slot)()) {
        // Each button is a child of Panel1, 150 wide and hidden. FormCreate finds it again by its
        // object name.
        auto* b = new QPushButton(text, ui->Panel1);
        b->setObjectName(name);
        b->setGeometry(x, 7, 150, 29);
        b->setVisible(false);
        connect(b, &QPushButton::clicked, this, slot);
    };
    // At x 630 and 785 with width 150, the two buttons leave a 5-pixel gap between them.
    supervisorButton(u"btnCaixasDaLoja"_s, u"Caixas da &Loja"_s, 630, &TFrmfechacaixa01::CaixasDaLojaClick);
    supervisorButton(u"btnDiferencas"_s, u"Diferenças de Cai&xa"_s, 785, &TFrmfechacaixa01::DiferencasClick);

    // The status line lies on the progress bar so that the window keeps its height.
    m_status = new QLabel(ui->PB2);
    m_status->setObjectName(u"lblStatus"_s);
    // Leaves 8 pixels of margin on each side of the bar.
    m_status->setGeometry(8, 0, ui->PB2->width() - 16, ui->PB2->height());
    m_status->setStyleSheet(u"font: bold 14px \"Arial\"; color: rgb(0, 60, 130); background: transparent;"_s);
    // Mouse events pass through the label to the progress bar underneath.
    m_status->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The same three columns go in the cash-sale and credit-sale models, which the window owns.
    for (auto** model : {&m_aVista, &m_aPrazo}) {
        *model = new QStandardItemModel(0, 3, this);
        (*model)->setHorizontalHeaderLabels({u"Codigo"_s, u"Funcionario"_s, u"Total"_s});
    }
    // The filter installed on each grid is what blocks Ctrl+Delete.
    for (auto [grid, model] : {std::pair{ui->DBGrid1, m_aVista}, std::pair{ui->DBGrid2, m_aPrazo}}) {
        grid->setModel(model);
        grid->verticalHeader()->hide();
        grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        grid->setColumnWidth(0, 60);
        grid->setColumnWidth(2, 100);
        grid->installEventFilter(this);
    }
    // Shows zero in the outside fields until a summary is computed.
    for (QLineEdit* e : {ui->CurrencyEdit1, ui->CurrencyEdit2, ui->CurrencyEdit3, ui->CurrencyEdit4, ui->CurrencyEdit11,
                         ui->CurrencyEdit12, ui->CurrencyEdit13})
        e->setText(shownOutside(0));
}

TFrmfechacaixa01::~TFrmfechacaixa01() = default;

// Only DbError is caught: its message is shown and false returned. Any other exception passes on
// to the caller.
bool TFrmfechacaixa01::guard(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const DbError& e) {
        m_dm.messages().error(e.message());
        return false;
    }
}

bool TFrmfechacaixa01::FormCreate()
{
    TrimWorkingSet();
    // Without the user nothing is written: the suite always starts the program with it.
    if (m_dm.LoggedUser().isEmpty()) {
        m_dm.messages().show(MessageSink::Kind::Warning, u"Erro de Inicialização"_s,
                             u"Este sistema só pode ser executado através dos aplicativos da QUILATE SISTEMAS."_s);
        return false;
    }
    // A DbError in any step skips the steps after it, purge included, yet FormCreate still returns
    // true and the window opens.
    guard([&] {
        m_session->registerStart();
        const Shift shift = m_session->shiftInForce();
        // The pending closing window runs modally before the main window is shown. Its done text
        // goes to the status line.
        if (m_session->hasPendingSession(shift.controle)) {
            m_dm.messages().warning(u"O Caixa não foi Fechado  !!!"_s);
            TFechamentoCaixa pending(m_dm, this);
            connect(&pending, &TFechamentoCaixa::done, this, &TFrmfechacaixa01::showStatus);
            pending.exec();
            TrimWorkingSet();
        }
        m_session->purge();
    });
    // The manager check below still decides whether the button is seen at all.
    ui->BitBtn2->setEnabled(!m_session->voltarDisabled());
    // Only the buttons the user may use are shown: the others would only refuse.
    bool allowed = false;
    bool manager = false;
    bool supervisor = false;
    // If a check throws, the flags keep false, so the guarded buttons stay hidden.
    guard([&] {
        allowed = m_session->hasPermission();
        manager = m_session->isManager();
        supervisor = m_session->isSupervisor();
    });
    ui->BitBtn8->setVisible(allowed);
    ui->BitBtn7->setVisible(allowed);
    ui->BitBtn2->setVisible(manager);
    // The names match those given to the supervisor buttons in the constructor.
    for (const char* name : {"btnCaixasDaLoja", "btnDiferencas"})
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(name)))
            b->setVisible(supervisor);
    setWindowTitle(m_session->caption());
    // The date and the summary controls stay hidden until a report calls revealSummary.
    ui->DTI->setDate(m_dm.clock().today());
    ui->BitBtn1->setVisible(false);
    ui->DTI->setVisible(false);
    ui->Label1->setVisible(false);
    return true;
}

void TFrmfechacaixa01::CaixasDaLojaClick()
{
    TCaixasDaLoja w(m_dm, this);
    w.exec();
}

void TFrmfechacaixa01::DiferencasClick()
{
    TDiferencasCaixa w(m_dm, this);
    w.exec();
}

void TFrmfechacaixa01::bringToFront()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

// withButton false reveals only the date and label, so the summary can be seen but not recomputed.
// Repeat calls only grow the window, never shrink it.
void TFrmfechacaixa01::revealSummary(const QDate& day, bool withButton)
{
    if (withButton)
        ui->BitBtn1->setVisible(true);
    ui->DTI->setVisible(true);
    ui->Label1->setVisible(true);
    ui->DTI->setDate(day);
    // The summary lies below the buttons: the window grows to show it (as far as the screen
    // lets it; the rest is reached with the scroll bar).
    int height = ui->ScrollBox->widget()->height() + 2 * ui->ScrollBox->frameWidth();
    // The content is capped at the available screen height minus the frame decoration. For
    // example, content of 700 plus a frame of 1 on each side gives 702; on a screen of 800 with 30
    // of decoration the cap is 770, so 702 is kept.
    if (const QScreen* s = screen())
        height = std::min(height, s->availableGeometry().height() - (frameGeometry().height() - this->height()));
    if (height > this->height()) {
        setFixedHeight(height);
        // After growing, the window moves up until its bottom is on screen, but never above the
        // screen's top.
        if (const QScreen* s = screen(); s && frameGeometry().bottom() > s->availableGeometry().bottom())
            move(x(),
                 std::max(s->availableGeometry().top(), s->availableGeometry().bottom() - frameGeometry().height()));
    }
    ui->ScrollBox->ensureWidgetVisible(ui->lblResumo, 0, 0);
    // The second call runs last, so when both cannot fit, the button or date edit wins the scroll
    // position over the summary's heading.
    ui->ScrollBox->ensureWidgetVisible(ui->BitBtn1->isVisible() ? static_cast<QWidget*>(ui->BitBtn1) : ui->DTI);
}

QString TFrmfechacaixa01::statusText() const
{
    return m_status->text();
}

void TFrmfechacaixa01::showStatus(const QString& text)
{
    m_status->setText(text);
    m_status->setToolTip(text);
}

// Every modal window opened from a button goes through here, so the working set is trimmed after
// each one closes.
void TFrmfechacaixa01::runModal(QDialog& dialog)
{
    dialog.exec();
    TrimWorkingSet();
}

void TFrmfechacaixa01::notReady(const QString& what)
{
    m_dm.messages().information(u"Atenção"_s, what + u" ainda não está disponível nesta versão."_s);
}

// The right was taken away after the start: the user is told, and the program goes on.
void TFrmfechacaixa01::refuse()
{
    m_dm.messages().warning(u"Você não tem autorização para este Modulo  !!!"_s);
}

// The right is checked again on each click. A database error returns after its message is shown,
// and a lost right is told through refuse.
void TFrmfechacaixa01::BitBtn8Click()
{
    bool allowed = false;
    if (!guard([&] { allowed = m_session->hasPermission(); }))
        return;
    if (!allowed)
        return refuse();
    TFrmAberturaCaixa window(m_dm, this);
    connect(&window, &TFrmAberturaCaixa::done, this, &TFrmfechacaixa01::showStatus);
    runModal(window);
}

void TFrmfechacaixa01::BitBtn2Click()
{
    bool manager = false;
    if (!guard([&] { manager = m_session->isManager(); }))
        return;
    if (!manager)
        return refuse();
    TFrmLiberacao window(m_dm, this);
    window.setCashBookReports(
        cashBookReports(m_dm, [this](const QDate& day, bool withButton) { revealSummary(day, withButton); }));
    runModal(window);
}

void TFrmfechacaixa01::BitBtn7Click()
{
    bool allowed = false;
    if (!guard([&] { allowed = m_session->hasPermission(); }))
        return;
    if (!allowed)
        return refuse();
    // PIX marking runs before the report opens, and a failed marking opens no report. An invalid
    // DATAPIX only warns, and the report still opens.
    MainSession::PixResult pix;
    if (!guard([&] { pix = m_session->markPix(); }))
        return;
    if (!pix.error.isEmpty())
        m_dm.messages().warning(pix.error);
    if (pix.marked > 0) {
        // Maximum and value are both set to the count, so the bar shows full. When nothing is
        // marked, the bar keeps its earlier state.
        ui->PB2->setMaximum(pix.marked);
        ui->PB2->setValue(pix.marked);
    }
    TRptFechamentoPeriodoCaixa01 report(m_dm, m_printedInThisRun, this);
    report.setOnPrinted([this](const QDate& day, bool withButton) { revealSummary(day, withButton); });
    connect(&report, &TRptFechamentoPeriodoCaixa01::done, this, &TFrmfechacaixa01::showStatus);
    runModal(report);
}

// No right is checked here. The drawer's cash is read before the window opens and handed to it.
void TFrmfechacaixa01::BitBtn5Click()
{
    TFrmSangria window(m_dm, this);
    window.setDrawerCash(drawerCash(m_dm));
    connect(&window, &CashMovementWindow::done, this, &TFrmfechacaixa01::showStatus);
    runModal(window);
}

void TFrmfechacaixa01::SpeedButton1Click()
{
    TFrmReforco window(m_dm, this);
    connect(&window, &CashMovementWindow::done, this, &TFrmfechacaixa01::showStatus);
    runModal(window);
}

void TFrmfechacaixa01::TSpeedButton3Click()
{
    TFrmSaidaDespesa window(m_dm, this);
    window.setDrawerCash(drawerCash(m_dm));
    connect(&window, &CashMovementWindow::done, this, &TFrmfechacaixa01::showStatus);
    runModal(window);
}

void TFrmfechacaixa01::BitBtn6Click()
{
    close();
}

// The summary is computed for the day shown in DTI.
void TFrmfechacaixa01::BitBtn1Click()
{
    DailySummaryResult r;
    if (!guard([&] { r = DailySummary(m_dm).compute(ui->DTI->date()); }))
        return;
    if (r.refused) {
        // A refusal zeroes only these four edits. The bound fields, CurrencyEdit3, 12 and 13, and
        // the grids keep whatever was shown before.
        for (QLineEdit* e : {ui->CurrencyEdit1, ui->CurrencyEdit2, ui->CurrencyEdit4, ui->CurrencyEdit11})
            e->setText(shownOutside(0));
        m_dm.messages().information(DailySummary::refusedTitle(), r.refusalMessage());
        ui->DTI->setFocus();
        return;
    }
    showSummary(r);
}

// The bound fields use the grouped format and the outside fields the plain one, both filled from
// the same result.
void TFrmfechacaixa01::showSummary(const DailySummaryResult& r)
{
    const SummaryRow& s = r.row;
    const std::pair<QLineEdit*, double> bound[] = {
        {ui->SALDOINICIAL, s.SALDOINICIAL}, {ui->SALDOFINAL, s.SALDOFINAL},     {ui->CHEQUE_E, s.CHEQUE_E},
        {ui->CHEQUE_S, s.CHEQUE_S},         {ui->calccheque, s.calccheque},     {ui->CARTAO_E, s.CARTAO_E},
        {ui->CARTAO_S, s.CARTAO_S},         {ui->calccartao, s.calccartao},     {ui->DINHEIRO_E, s.DINHEIRO_E},
        {ui->DINHEIRO_S, s.DINHEIRO_S},     {ui->calcdinheiro, s.calcdinheiro}, {ui->CartaoD_E, s.CartaoD_E},
        {ui->CartaoD_S, s.CartaoD_S},       {ui->calccartaoD, s.calccartaoD},
    };
    for (const auto& [edit, value] : bound)
        edit->setText(shown(value));
    const std::pair<QLineEdit*, double> outside[] = {
        {ui->CurrencyEdit11, r.diferencaTroca}, {ui->CurrencyEdit4, r.recebidoDinheiro},
        {ui->CurrencyEdit3, r.recebidoDebito},  {ui->CurrencyEdit12, r.recebidoCredito},
        {ui->CurrencyEdit13, r.recebidoCheque}, {ui->CurrencyEdit1, r.vendaAVista},
        {ui->CurrencyEdit2, r.vendaCrediario},
    };
    for (const auto& [edit, value] : outside)
        edit->setText(shownOutside(value));
    fillGrid(m_aVista, r.aVista);
    fillGrid(m_aPrazo, r.aPrazo);
}

void TFrmfechacaixa01::fillGrid(QStandardItemModel* model, const QList<SalesLine>& lines)
{
    // Old rows are cleared first, so an empty list leaves an empty grid.
    model->removeRows(0, model->rowCount());
    for (const SalesLine& l : lines) {
        auto* total = new QStandardItem(shown(l.total));
        total->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Columns follow the header order: the numeric code as text, the employee, then the total
        // aligned right.
        model->appendRow({new QStandardItem(QString::number(l.codigo)), new QStandardItem(l.funcionario), total});
    }
}

void TFrmfechacaixa01::keyPressEvent(QKeyEvent* event)
{
    // Esc asks before closing; the event is consumed whether the answer is yes or no.
    if (event->matches(QKeySequence::Cancel)) {
        if (m_dm.messages().ask(MessageSink::defaultTitle(), u"Encerrar o programa?"_s))
            close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TFrmfechacaixa01::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->lblFechar && event->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    // Ctrl+Delete deletes a row in a data grid; here nothing may be deleted.
    if ((watched == ui->DBGrid1 || watched == ui->DBGrid2) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Modifiers must be exactly Control, so Ctrl+Shift+Delete still reaches the grid.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
