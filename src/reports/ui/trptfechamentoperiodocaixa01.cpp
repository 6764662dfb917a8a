/*
 * Prints the day's cash reports, general or per shift, detailed or summarized, and runs the cash
 * closing. All printing goes through m_printer into a widget output and is driven by the
 * DailyResultsReport m_report, whose progress fills PB1. Each action runs inside guard, which
 * turns a DbError into an error message. A printed report is written into m_printed, which belongs
 * to the caller and outlives the window, so the closing pressed in a later window can use it.
 * After printing, the two general reports accept and close the window, while the shift reports
 * leave it open.
 */
#include "trptfechamentoperiodocaixa01.h"

#include "ui_trptfechamentoperiodocaixa01.h"

#include "base/clock.h"
#include "base/messagesink.h"
#include "base/tdm.h"
#include "output/ui/mailsending.h"
#include "output/ui/widgetreportoutput.h"
#include "reports/cashclosing.h"
#include "reports/dailyreport.h"
#include "reports/ui/tconferenciacaixa.h"

using namespace Qt::StringLiterals;

// m_printer is declared before m_output and m_report, so it is already constructed when m_report
// receives it.
TRptFechamentoPeriodoCaixa01::TRptFechamentoPeriodoCaixa01(TDM& dm, std::optional<PrintedReport>& printedInThisRun,
                                                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::TRptFechamentoPeriodoCaixa01>())
    , m_dm(dm)
    , m_printed(printedInThisRun)
    , m_output(std::make_unique<WidgetReportOutput>(this))
    , m_report(std::make_unique<DailyResultsReport>(dm, m_printer))
{
    ui->setupUi(this);
    setFixedSize(size());
    m_printer.setOutput(m_output.get());
    m_printer.setMessageSink(&dm.messages());
    m_printer.Acentuacao = Accentuation::SemAcento;
    m_printer.TitulodoRelatorio = u"Quilate Sistemas"_s;
    m_printer.OpcoesPreview.caption = u"Visualização"_s;
    // The value is clamped to the bar's maximum, so counts beyond it show a full bar instead of
    // the out-of-range value being ignored by the progress bar.
    m_report->setProgress([this](int n) { ui->PB1->setValue(std::min(n, ui->PB1->maximum())); });

    connect(ui->BitBtn1, &QPushButton::clicked, this, &TRptFechamentoPeriodoCaixa01::BitBtn1Click);
    connect(ui->btn1, &QPushButton::clicked, this, &TRptFechamentoPeriodoCaixa01::btn1Click);
    connect(ui->BitBtn4, &QPushButton::clicked, this, &TRptFechamentoPeriodoCaixa01::BitBtn4Click);
    connect(ui->BitBtn5, &QPushButton::clicked, this, &TRptFechamentoPeriodoCaixa01::BitBtn5Click);
    connect(ui->BitBtn3, &QPushButton::clicked, this, &TRptFechamentoPeriodoCaixa01::BitBtn3Click);
    // The remaining button closes the window without printing, as a rejection.
    connect(ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

TRptFechamentoPeriodoCaixa01::~TRptFechamentoPeriodoCaixa01() = default;

void TRptFechamentoPeriodoCaixa01::setOnPrinted(std::function<void(const QDate&, bool)> f)
{
    // The callback is kept here as well as handed to the report, because BitBtn3Click gives it to
    // the closing too.
    m_onPrinted = f;
    m_report->setOnPrinted(std::move(f));
}

bool TRptFechamentoPeriodoCaixa01::guard(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const DbError& e) {
        // The printer is closed only when the failed action left it open, so the next report
        // starts from a closed printer.
        if (m_printer.isOpen())
            m_printer.Fechar();
        m_dm.messages().error(e.message());
        return false;
    }
}

void TRptFechamentoPeriodoCaixa01::FormCreate()
{
    ui->DTI->setDate(m_dm.clock().today());
    // The empty first entry is selected below, so turno() gives an empty text until a shift is
    // chosen. If loading the shift names fails, it is the only entry.
    ui->LookupEdit1->addItem(QString());
    guard([&] { ui->LookupEdit1->addItems(m_report->shiftNames()); });
    ui->LookupEdit1->setCurrentIndex(0);
    // The shift buttons are enabled unless CAIXATURNO is exactly "N".
    const bool shiftButtons = m_dm.settings().CAIXATURNO != u"N"_s;
    ui->BitBtn4->setEnabled(shiftButtons);
    ui->BitBtn5->setEnabled(shiftButtons);
}

QString TRptFechamentoPeriodoCaixa01::turno() const
{
    return ui->LookupEdit1->currentText();
}

void TRptFechamentoPeriodoCaixa01::sayWhyNothing(bool shiftReport)
{
    // A message appears only when the report gives a reason for printing nothing.
    if (const QString why = m_report->whyNothing(shiftReport); !why.isEmpty())
        m_dm.messages().information(u"Atenção"_s, why);
}

void TRptFechamentoPeriodoCaixa01::BitBtn1Click()
{
    DailyReportResult result;
    if (!guard([&] { result = m_report->detailedGeneral(ui->DTI->date(), turno()); }))
        return;
    // Only the detailed general report explains an empty result; the summarized one at btn1Click
    // returns silently.
    if (!result.printed)
        sayWhyNothing(false);
    if (result.printed) {
        m_printed = PrintedReport::fromResult(result, ui->DTI->date(), turno());
        accept();
    }
}

void TRptFechamentoPeriodoCaixa01::btn1Click()
{
    DailyReportResult result;
    if (!guard([&] { result = m_report->summarizedGeneral(ui->DTI->date(), turno()); }))
        return;
    if (result.printed) {
        m_printed = PrintedReport::fromResult(result, ui->DTI->date(), turno());
        accept();
    }
}

void TRptFechamentoPeriodoCaixa01::BitBtn4Click()
{
    // PB1 is made visible only for the detailed shift report.
    ui->PB1->setVisible(true);
    DailyReportResult result;
    if (!guard([&] { result = m_report->detailedShift(ui->DTI->date(), turno()); }))
        return;
    if (result.printed)
        m_printed = PrintedReport::fromResult(result, ui->DTI->date(), turno());
    else
        sayWhyNothing(true);
}

void TRptFechamentoPeriodoCaixa01::BitBtn5Click()
{
    DailyReportResult result;
    if (!guard([&] { result = m_report->summarizedShift(ui->DTI->date(), turno()); }))
        return;
    if (result.printed)
        m_printed = PrintedReport::fromResult(result, ui->DTI->date(), turno());
    else
        sayWhyNothing(true);
}

void TRptFechamentoPeriodoCaixa01::BitBtn3Click()
{
    CashClosing closing(m_dm, *m_report);
    // The closing receives the same on-printed callback and a counter that asks TConferenciaCaixa,
    // parented to this window, for the counted amounts.
    closing.setOnClosed(m_onPrinted);
    closing.setCounter([this](const CountRequest& request) { return TConferenciaCaixa::ask(m_dm, request, this); });
    CashClosing::Result result;
    const auto send = [this](const MailAccount& account, const MailMessage& message) {
        // Mail goes out through sendMailWhileBusy with this window as parent.
        sendMailWhileBusy(this, account, message);
    };
    // m_printed is passed in so the closing can use the report printed earlier in this run,
    // possibly from another window.
    if (!guard([&] { result = closing.run(ui->DTI->date(), turno(), m_printed, send); }))
        return;
    // done is emitted only when doneText produces a non-empty status line.
    if (const QString status = CashClosing::doneText(result, m_dm.clock().time()); !status.isEmpty())
        Q_EMIT done(status);
    if (result.closeWindow)
        accept();
}
