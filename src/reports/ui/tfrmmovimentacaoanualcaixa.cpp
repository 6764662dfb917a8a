/*
 * Computes the cash movement of a period, shows its total, and opens the chart and the printed
 * table of that result. The constructor presets the current calendar year and leaves the chart and
 * table buttons disabled. BitBtn3Click validates the dates and runs AnnualMovement::compute. On
 * success it stores the total and the period and enables those two buttons. Both views are created
 * on the stack and run through m_runModal, which calls exec unless replaced.
 */
#include "tfrmmovimentacaoanualcaixa.h"

#include "ui_tfrmmovimentacaoanualcaixa.h"

#include "tfrmgraficomovimentacaoanualcaixa.h"
#include "trptmovimentacaoanualcolunaspagar.h"

#include "base/brformat.h"
#include "base/clock.h"
#include "base/dbconnection.h"
#include "base/messagesink.h"
#include "base/tdm.h"
#include "base/trimworkingset.h"
#include "reports/annualmovement.h"
#include "reports/annualtable.h"

#include <QApplication>

using namespace Qt::StringLiterals;

TFrmMovimentacaoAnualCaixa::TFrmMovimentacaoAnualCaixa(TDM& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::TFrmMovimentacaoAnualCaixa>())
    , m_dm(dm)
    , m_runModal([](QDialog& d) { d.exec(); })
{
    ui->setupUi(this);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    // The window is fixed at the size the designer layout gives it after setupUi.
    setFixedSize(size());

    connect(ui->BitBtn3, &QPushButton::clicked, this, &TFrmMovimentacaoAnualCaixa::BitBtn3Click);
    connect(ui->TSpeedButton, &QPushButton::clicked, this, &TFrmMovimentacaoAnualCaixa::TSpeedButtonClick);
    connect(ui->TSpeedButton11, &QPushButton::clicked, this, &TFrmMovimentacaoAnualCaixa::TSpeedButton11Click);
    connect(ui->BitBtn4, &QPushButton::clicked, this, &TFrmMovimentacaoAnualCaixa::BitBtn4Click);
    FormCreate();
}

TFrmMovimentacaoAnualCaixa::~TFrmMovimentacaoAnualCaixa() = default;

void TFrmMovimentacaoAnualCaixa::FormCreate()
{
    TrimWorkingSet();
    const int year = m_dm.clock().today().year();
    ui->DataIni->setDate(QDate(year, 1, 1));
    ui->DataFinal->setDate(QDate(year, 12, 31));
    ui->GIFAnimator1->setVisible(false);
    // At start only the compute button is enabled, the total labels and animation are hidden, and
    // the views wait for a result.
    ui->BitBtn3->setEnabled(true);
    ui->TSpeedButton->setEnabled(false);
    ui->TSpeedButton11->setEnabled(false);
    ui->label2->setVisible(false);
    ui->label5->setVisible(false);
}

void TFrmMovimentacaoAnualCaixa::setBusy(bool busy)
{
    ui->GIFAnimator1->setVisible(busy);
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Lets the animation and wait cursor paint before the blocking computation, without
        // handling user input in the meantime.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void TFrmMovimentacaoAnualCaixa::BitBtn3Click()
{
    const QDate dataI = ui->DataIni->date();
    const QDate dataF = ui->DataFinal->date();
    if (const auto problem = AnnualMovement::validate(dataI, dataF)) {
        m_dm.messages().warning(*problem);
        ui->DataIni->setFocus();
        return;
    }
    // The compute button stays disabled after a success; only the failure branch enables it again.
    ui->BitBtn3->setEnabled(false);
    m_total = 0;
    setBusy(true);
    AnnualMovementResult result;
    try {
        result = AnnualMovement(m_dm).compute(dataI, dataF);
    } catch (const DbError& e) {
        setBusy(false);
        // Nothing was kept: the computation can be run again.
        ui->BitBtn3->setEnabled(true);
        m_dm.messages().error(e.message());
        return;
    }
    setBusy(false);
    m_total = result.total;
    m_dataI = dataI;
    m_dataF = dataF;
    ui->TSpeedButton->setEnabled(true);
    ui->TSpeedButton11->setEnabled(true);
    ui->label5->setText(br::money(m_total));
    ui->label2->setVisible(true);
    ui->label5->setVisible(true);
}

void TFrmMovimentacaoAnualCaixa::TSpeedButtonClick()
{
    // The chart reads the annual table itself in its constructor; only the period and total are
    // passed from here.
    TFrmGraficoMovimentacaoAnualCaixa chart(m_dm, this);
    chart.setPeriod(m_dataI, m_dataF);
    chart.setTotal(m_total);
    m_runModal(chart);
}

void TFrmMovimentacaoAnualCaixa::TSpeedButton11Click()
{
    TRptMovimentacaoAnualColunasPagar report(m_dm, this);
    try {
        // If the table can't be read, the error is shown and the report window is never run.
        report.open();
    } catch (const DbError& e) {
        m_dm.messages().error(e.message());
        return;
    }
    report.setTitleLine(AnnualTable::titleLine(m_dataI, m_dataF));
    // The report window is maximised and zoomed to the page width before it is run.
    report.preparePreview();
    m_runModal(report);
}

void TFrmMovimentacaoAnualCaixa::BitBtn4Click()
{
    close();
}
