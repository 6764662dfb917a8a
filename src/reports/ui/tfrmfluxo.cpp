/*
 * Lists cash-flow rows for a chosen period and the optional filter typed in Combobox2, shows their
 * sum, and prints the last result. The constructor connects the report printer m_impressao1 to the
 * preview and the data module's message sink. It builds a four-column item model for the grid and
 * presets the period to the current calendar month. TSpeedButtonClick validates the dates, clears
 * the previous result, fills the model from PaymentFlow::search and keeps the result in m_search.
 * TSpeedButton2Click prints that stored result, so the print button stays disabled until a search
 * succeeds.
 */
#include "tfrmfluxo.h"

#include "ui_tfrmfluxo.h"

#include "base/brformat.h"
#include "base/clock.h"
#include "base/dbconnection.h"
#include "base/messagesink.h"
#include "base/tdm.h"
#include "reports/periodreport.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>

using namespace Qt::StringLiterals;

TFrmFluxo::TFrmFluxo(TDM& dm, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmFluxo>())
    , m_dm(dm)
    , m_preview(this, 97)
{
    ui->setupUi(this);
    setFixedSize(686, 711);

    PaymentFlow::configure(m_impressao1);
    m_impressao1.setOutput(&m_preview);
    m_impressao1.setMessageSink(&m_dm.messages());

    m_mycaixa = new QStandardItemModel(0, 4, this);
    m_mycaixa->setHorizontalHeaderLabels({u"Data"_s, u"Descrição"_s, u"Tipo"_s, u"Total R$"_s});
    for (int c = 0; c < 4; ++c)
        m_mycaixa->setHeaderData(c, Qt::Horizontal, int(Qt::AlignCenter), Qt::TextAlignmentRole);
    ui->DBGrid1->setModel(m_mycaixa);
    ui->DBGrid1->verticalHeader()->hide();
    ui->DBGrid1->setColumnWidth(0, 90);
    ui->DBGrid1->setColumnWidth(2, 150);
    ui->DBGrid1->setColumnWidth(3, 110);
    ui->DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    ui->DBGrid1->installEventFilter(this);

    ui->Combobox2->setCurrentIndex(-1);
    ui->Combobox2->clearEditText();
    const QDate today = m_dm.clock().today();
    // The default period is the whole current month: the 1st, and the day before the next month's
    // 1st. Any day in February gives the 1st to the 28th or 29th, so month lengths and leap years
    // need no special case.
    const QDate first(today.year(), today.month(), 1);
    ui->DTI->setDate(first);
    ui->DTF->setDate(first.addMonths(1).addDays(-1));
    // Nothing has been searched yet, so there is nothing to print.
    ui->TSpeedButton2->setEnabled(false);
    showTotal(false);

    connect(ui->TSpeedButton, &QPushButton::clicked, this, &TFrmFluxo::TSpeedButtonClick);
    connect(ui->TSpeedButton2, &QPushButton::clicked, this, &TFrmFluxo::TSpeedButton2Click);
}

TFrmFluxo::~TFrmFluxo() = default;

void TFrmFluxo::showEvent(QShowEvent* event)
{
    // Each time the dialog is shown, the total labels are hidden again until a new search fills
    // them.
    showTotal(false);
    QDialog::showEvent(event);
}

bool TFrmFluxo::eventFilter(QObject* watched, QEvent* event)
{
    // No row can be deleted from the grid.
    if (watched == ui->DBGrid1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Ctrl+Delete on the grid is swallowed, because returning true stops the event. Every
        // other key and object goes on to the base filter.
        if (key->key() == Qt::Key_Delete && key->modifiers().testFlag(Qt::ControlModifier))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmFluxo::showTotal(bool visible)
{
    ui->label3->setVisible(visible);
    ui->label4->setVisible(visible);
}

void TFrmFluxo::TSpeedButtonClick()
{
    const QDate dti = ui->DTI->date();
    const QDate dtf = ui->DTF->date();
    const auto checked = PeriodReport::checkPeriod(dti, dtf);
    // A refused period shows its message and returns before anything is cleared, so the previous
    // rows, total and print button stay as they were.
    if (const auto* refusal = std::get_if<PeriodRefusal>(&checked)) {
        m_dm.messages().show(MessageSink::Kind::Error, PeriodReport::messageTitle(), refusal->message);
        ui->DTI->setFocus();
        return;
    }

    // The old result is dropped before the query. If the search throws, the grid stays empty, the
    // total stays hidden and printing stays disabled, so rows from an earlier period can't be
    // printed.
    ui->TSpeedButton2->setEnabled(false);
    showTotal(false);
    m_search.reset();
    m_mycaixa->removeRows(0, m_mycaixa->rowCount());
    try {
        m_search = PaymentFlow(m_dm).search(dti, dtf, ui->Combobox2->currentText());
    } catch (const DbError& e) {
        m_dm.messages().error(e.message());
        return;
    }

    for (const FlowRow& r : m_search->rows) {
        // Money is right-aligned in the last column; the other cells keep the default alignment.
        auto* total = new QStandardItem(br::money(r.total));
        total->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_mycaixa->appendRow(
            {new QStandardItem(br::date(r.data)), new QStandardItem(r.descricao), new QStandardItem(r.especie), total});
    }
    ui->label4->setText(br::money(m_search->sum));
    showTotal(true);
    ui->TSpeedButton2->setEnabled(true);
}

void TFrmFluxo::TSpeedButton2Click()
{
    // This guards a call made without a stored search, since the slot can also be invoked
    // directly.
    if (!m_search)
        return;
    try {
        PaymentFlow(m_dm).print(m_impressao1, *m_search);
    } catch (const DbError& e) {
        m_dm.messages().error(e.message());
    }
}
