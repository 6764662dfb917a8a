/*
 * Shows every register session of a chosen day in a table. The table is read again by a timer, by
 * a change of date, by the Atualizar button and after a finished recount. Each refresh reads the
 * rows through StoreRegisters::ofDay into m_rows. Every other action works from that list: the
 * table, the printed text page, the CSV, the recount and the movements window, so they all show
 * the same reading. Table row indexes match m_rows, plus one foot row of totals. m_refreshing and
 * m_failing carry state from one refresh to the next, and the timer is stopped and started by how
 * a refresh ends.
 */
#include "tcaixasdaloja.h"

#include "base/csv.h"

#include "base/brformat.h"
#include "base/clock.h"
#include "base/messagesink.h"
#include "base/tdm.h"
#include "output/ui/savedialog.h"
#include "output/ui/widgetreportoutput.h"
#include "reports/ui/tconferenciacaixa.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Cells can be selected but not edited; amounts are right-aligned so their decimals line up.
QTableWidgetItem* item(const QString& text, bool number)
{
    auto* i = new QTableWidgetItem(text);
    i->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (number)
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

void fillRow(QTableWidget* table, int row, const QStringList& cells)
{
    // Columns 6 to 13 are the only ones aligned as numbers, and the foot row of totals gets the
    // same alignment.
    for (int c = 0; c < cells.size(); ++c)
        table->setItem(row, c, item(cells.at(c), c >= 6 && c <= 13));
}

} // namespace

// The table is made before the date's signal is connected, and the first AtualizarClick runs last,
// after the label and the timer exist, because refresh and fill use all of them.
TCaixasDaLoja::TCaixasDaLoja(TDM& dm, QWidget* parent)
    : QDialog(parent, Qt::Window)
    , m_dm(dm)
    , m_output(std::make_unique<WidgetReportOutput>(this))
{
    setObjectName(u"TCaixasDaLoja"_s);
    setWindowTitle(u"Caixas da Loja"_s);
    // Printed pages go to the widget output kept in m_output, and printer messages go to the same
    // sink as the window's own.
    m_printer.setOutput(m_output.get());
    m_printer.setMessageSink(&dm.messages());
    m_printer.TitulodoRelatorio = u"Caixas da Loja"_s;

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(u"Dia:"_s, this));
    m_day = new QDateEdit(m_dm.clock().today(), this);
    m_day->setObjectName(u"data"_s);
    m_day->setCalendarPopup(true);
    m_day->setDisplayFormat(u"dd/MM/yyyy"_s);
    bar->addWidget(m_day);
    const auto button = [&](const QString& name, const QString& text, void (TCaixasDaLoja::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
    };
    button(u"atualizar"_s, u"&Atualizar"_s, &TCaixasDaLoja::AtualizarClick);
    button(u"imprimir"_s, u"&Imprimir"_s, &TCaixasDaLoja::ImprimirClick);
    button(u"exportar"_s, u"&Exportar CSV"_s, &TCaixasDaLoja::ExportarClick);
    button(u"recontar"_s, u"&Recontar"_s, &TCaixasDaLoja::RecontarClick);
    bar->addStretch();
    m_updated = new QLabel(this);
    m_updated->setObjectName(u"atualizadoEm"_s);
    bar->addWidget(m_updated);
    layout->addLayout(bar);

    // The column count comes from the same headers list as the labels, so the table has one column
    // per header.
    m_table = new QTableWidget(0, int(StoreRegisters::headers().size()), this);
    m_table->setObjectName(u"tabela"_s);
    m_table->setHorizontalHeaderLabels(StoreRegisters::headers());
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    // A double-click on any row, the foot row included, reaches showMovements, which ignores
    // indexes outside m_rows.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { showMovements(row); });
    layout->addWidget(m_table);
    // A new date counts as asked by the user, so its failure is shown in a box.
    connect(m_day, &QDateEdit::dateChanged, this, &TCaixasDaLoja::AtualizarClick);

    m_timer = new QTimer(this);
    m_timer->setInterval(kRefreshMs);
    // Timer ticks refresh quietly: after the first failure in a row, later ones only change the
    // label.
    connect(m_timer, &QTimer::timeout, this, [this] { refresh(false); });
    m_timer->start();
    resize(1280, 420);
    AtualizarClick();
}

TCaixasDaLoja::~TCaixasDaLoja() = default;

void TCaixasDaLoja::AtualizarClick()
{
    refresh(true);
}

void TCaixasDaLoja::refresh(bool asked)
{
    // While a refresh waits for the server, the timer or a new date does not start another.
    if (m_refreshing)
        return;
    // Each way out of this method clears m_refreshing; otherwise every later refresh would return
    // at once.
    m_refreshing = true;
    try {
        // m_rows is replaced only on success; on any error the previous rows stay in the list and
        // in the table.
        m_rows = StoreRegisters::ofDay(m_dm, m_dm.MyConnection1(), m_day->date());
    } catch (const DbError& e) {
        m_refreshing = false;
        // A busy server changes nothing, not even the label, and m_failing keeps its value for the
        // next tick.
        if (e.isBusy())
            return; // the timer tries again
        const QString at = br::time(m_dm.clock().now().time());
        // The whole message, in Portuguese, under the mouse; the table keeps the last reading.
        m_updated->setToolTip(e.message());
        if (e.cancelled()) {
            // No new wait for a silent server every 30 s: the user asks for the next one.
            m_timer->stop();
            m_updated->setText(u"Atualização cancelada às %1: clique em Atualizar para tentar de novo."_s.arg(at));
            return;
        }
        m_updated->setText(u"Falha ao atualizar às %1; a tabela mostra a última leitura."_s.arg(at));
        // Told whole in a box when asked for, and once when the refreshes begin to fail.
        if (asked || !m_failing)
            m_dm.messages().error(e.message());
        // m_failing stays set until a refresh succeeds, so a run of timer failures shows one box
        // while each click still shows its own.
        m_failing = true;
        return;
    }
    m_refreshing = false;
    m_failing = false;
    // Restarts a timer stopped by a cancelled refresh, once a refresh asked for by the user
    // succeeds.
    if (!m_timer->isActive())
        m_timer->start();
    m_updated->setToolTip(QString());
    fill();
    m_updated->setText(u"Atualizado às %1"_s.arg(br::time(m_dm.clock().now().time())));
}

void TCaixasDaLoja::fill()
{
    // One row per session plus the foot row; setRowCount also drops rows left from a longer
    // earlier reading.
    m_table->setRowCount(int(m_rows.size()) + 1);
    for (int r = 0; r < m_rows.size(); ++r) {
        fillRow(m_table, r, StoreRegisters::cells(m_rows.at(r)));
        const RegisterRow& row = m_rows.at(r);
        // Only rows with hasDifference get a colour in column 13: red when short (negative), blue
        // when over.
        if (row.hasDifference())
            if (QTableWidgetItem* d = m_table->item(r, 13))
                d->setForeground(row.cashDifference() < 0 ? QColor(0xc0, 0, 0) : QColor(0, 0x30, 0xc0));
        // The mark is put on the cell after fillRow, so it is not in the cells list that the text
        // and CSV outputs use.
        if (row.sharedRows)
            if (QTableWidgetItem* c = m_table->item(r, 0)) {
                c->setText(c->text() + u'*');
                c->setToolTip(StoreRegisters::sharedRowsNote());
            }
    }
    const int foot = int(m_rows.size());
    fillRow(m_table, foot, StoreRegisters::totals(m_rows));
    // The foot row is drawn bold, taking the dialog's font as its base.
    QFont bold = font();
    bold.setBold(true);
    for (int c = 0; c < m_table->columnCount(); ++c)
        if (QTableWidgetItem* i = m_table->item(foot, c))
            i->setFont(bold);
    m_table->resizeColumnsToContents();
}

void TCaixasDaLoja::ImprimirClick()
{
    // The page is sized to the text: one line more than the lines and one column more than the
    // widest. For example, 12 lines of at most 98 characters give a page of 13 by 99.
    const QStringList lines = StoreRegisters::textLines(m_rows, m_day->date());
    int width = 0;
    for (const QString& l : lines)
        width = std::max(width, int(l.size()));
    m_printer.TamanhoQteLinhas = int(lines.size()) + 1;
    m_printer.TamanhoQteColunas = width + 1;
    // Accented letters are transliterated for the printer, and the page opens in the preview
    // first.
    m_printer.FonteTamanhoPadrao = FontPitch::S20cpp;
    m_printer.Acentuacao = Accentuation::Transliterate;
    m_printer.OpcoesPreview.Preview = true;
    m_printer.Abrir();
    for (int i = 0; i < lines.size(); ++i)
        m_printer.Imp(i + 1, 1, lines.at(i));
    m_printer.Fechar();
}

void TCaixasDaLoja::ExportarClick()
{
    // The suggested name carries the chosen day, as caixas-yyyy-MM-dd.csv.
    const QString path =
        askSaveFile(this, u"Exportar CSV"_s, u"caixas-%1.csv"_s.arg(m_day->date().toString(u"yyyy-MM-dd"_s)),
                    {u"CSV (*.csv)"_s})
            .fileName;
    // An empty name means the dialog was cancelled, and nothing is written.
    if (!path.isEmpty())
        writeCsv(path);
}

bool TCaixasDaLoja::writeCsv(const QString& path)
{
    // writeFile returns an error text that is empty on success; a non-empty text is shown and
    // false returned.
    if (const QString error = csv::writeFile(path, StoreRegisters::csv(m_rows)); !error.isEmpty()) {
        m_dm.messages().error(error);
        return false;
    }
    return true;
}

void TCaixasDaLoja::RecontarClick()
{
    const int row = m_table->currentRow();
    // The foot row's index equals m_rows.size() and is refused, as are open sessions and sessions
    // never counted.
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).session.isOpen() || !m_rows.at(row).count) {
        m_dm.messages().warning(u"Escolha um caixa fechado e conferido para recontar."_s);
        return;
    }
    try {
        CountRequest request = CashCount::request(m_dm, m_rows.at(row).session);
        // The recount shows the expected amounts from the start; setRecount then renames the
        // window and adds the reason field.
        request.blind = false;
        TConferenciaCaixa w(m_dm, request, this);
        w.setRecount();
        // Cancelled, or accepted without a record: nothing is stored and the table is not read
        // again.
        if (w.exec() != QDialog::Accepted || !w.count())
            return;
        // The record goes with the reason typed in the dialog and with dm's audit actor.
        CashCount::recount(m_dm.MyConnection1(), *w.count(), w.count()->reason, m_dm.auditActor());
    } catch (const DbError& e) {
        // A database error from building the request, from the dialog or from the recount is
        // shown, and the table keeps its rows.
        m_dm.messages().error(e.message());
        return;
    }
    AtualizarClick();
}

void TCaixasDaLoja::showMovements(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    const CashSession& s = m_rows.at(row).session;
    QList<CashRow> cash;
    try {
        // Movements are read only when asked for; they are not kept with the rows.
        cash = CashCount::movements(m_dm, m_dm.MyConnection1(), s);
    } catch (const DbError& e) {
        m_dm.messages().error(e.message());
        return;
    }
    // The window is not modal and deletes itself on close, so several can stay open beside the
    // store view.
    auto* w = new QDialog(this, Qt::Window);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setObjectName(u"movimentosDoCaixa"_s);
    w->setWindowTitle(u"Movimentos do Caixa %1 - %2 - %3"_s.arg(s.numCaixa, br::date(s.opened), s.turnoName));
    auto* layout = new QVBoxLayout(w);
    const QStringList heads{u"Data"_s, u"Hora"_s,  u"Nota"_s,  u"Descrição"_s, u"Espécie"_s,
                            u"E/S"_s,  u"Valor"_s, u"Troco"_s, u"Usuário"_s};
    auto* table = new QTableWidget(int(cash.size()), int(heads.size()), w);
    table->setObjectName(u"movimentos"_s);
    table->setHorizontalHeaderLabels(heads);
    table->verticalHeader()->hide();
    for (int r = 0; r < cash.size(); ++r) {
        const CashRow& c = cash.at(r);
        // A row marked S shows its debit; any other shows its credit.
        const double value = c.es == u"S"_s ? c.Debito : c.Credito;
        const QStringList cells{br::date(c.Data), c.Hora, c.CodigoNota,     c.Descricao,
                                c.especie,        c.es,   br::money(value), br::money(c.troco),
                                c.NomeFuncionario};
        for (int col = 0; col < cells.size(); ++col)
            table->setItem(r, col, item(cells.at(col), col == 6 || col == 7));
    }
    table->resizeColumnsToContents();
    layout->addWidget(table);
    w->resize(900, 400);
    w->show();
}
