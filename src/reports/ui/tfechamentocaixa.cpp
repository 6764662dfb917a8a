/*
 * Shows a cash session left open on an earlier day and, on request, closes it. When the
 * CONFERENCIACAIXA setting is on, a cash count comes first, then the closing report is built, the
 * session is closed with the count, and the work table is emptied. m_closing runs the closing
 * through m_printer and reports progress to PB1. Every database step runs inside guard, which
 * turns a DbError into a message and discards a report left half-open.
 */
#include "tfechamentocaixa.h"

#include "reports/cashclosing.h"

#include "ui_tfechamentocaixa.h"

#include "base/brformat.h"
#include "base/clock.h"
#include "base/messagesink.h"
#include "base/tdm.h"
#include "output/ui/widgetreportoutput.h"
#include "reports/cashcount.h"
#include "reports/ui/tconferenciacaixa.h"

#include <QStyle>

using namespace Qt::StringLiterals;

// m_printer is declared before m_closing, so it is fully constructed when m_closing receives it.
TFechamentoCaixa::TFechamentoCaixa(TDM& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::TFechamentoCaixa>())
    , m_dm(dm)
    , m_output(std::make_unique<WidgetReportOutput>(this))
    , m_closing(std::make_unique<PendingClosing>(dm, m_printer))
{
    ui->setupUi(this);
    setFixedSize(size());
    ui->SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    m_printer.setOutput(m_output.get());
    m_printer.setMessageSink(&dm.messages());
    m_printer.TitulodoRelatorio = u"Quilate Sistemas"_s;
    m_printer.OpcoesPreview.caption = u"Visualização"_s;
    // A maximum of at least 1 keeps a total of 0 from turning the bar into Qt's busy indicator.
    m_closing->setProgress([this](int done, int total) {
        ui->PB1->setMaximum(std::max(total, 1));
        ui->PB1->setValue(done);
    });
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TFechamentoCaixa::SpeedButton1Click);
    connect(ui->Panel3, &QPushButton::clicked, this, &TFechamentoCaixa::Panel3Click);
    FormCreate();
}

TFechamentoCaixa::~TFechamentoCaixa() = default;

// Returns false after showing the error. An open report is first detached from its output, so
// closing it does not show the partial report, and then reattached for the next use.
bool TFechamentoCaixa::guard(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const DbError& e) {
        // A half-built report is not shown.
        if (m_printer.isOpen()) {
            m_printer.setOutput(nullptr);
            m_printer.Fechar();
            m_printer.setOutput(m_output.get());
        }
        m_dm.messages().error(e.message());
        return false;
    }
}

void TFechamentoCaixa::FormCreate()
{
    // The progress bar stays hidden until a closing starts.
    ui->PB1->setVisible(false);
    // If either query fails, m_session stays empty, and showSession blanks the fields and disables
    // the button.
    guard([&] {
        m_turno = m_closing->shiftInForce();
        m_session = m_closing->findSession(m_turno);
    });
    showSession();
}

void TFechamentoCaixa::showSession()
{
    // A default session fills the fields with blank values; turno and troco are left empty
    // explicitly, since numbers would otherwise show as 0.
    const PendingSession s = m_session.value_or(PendingSession{});
    const bool shown = m_session.has_value();
    ui->NumCaixa->setText(s.NumCaixa);
    ui->DataAbertura->setText(br::date(s.DataAbertura));
    ui->HoraAbertura->setText(br::time(s.HoraAbertura));
    ui->turno->setText(shown ? QString::number(s.turno) : QString());
    ui->maquina->setText(s.maquina);
    ui->UsuarioCaixa->setText(s.UsuarioCaixa);
    ui->troco->setText(shown ? br::money(s.troco) : QString());
    ui->DataFechamento->setText(br::date(s.DataFechamento));
    ui->HoraFechamento->setText(br::time(s.HoraFechamento));
    ui->SpeedButton1->setEnabled(shown);
}

void TFechamentoCaixa::SpeedButton1Click()
{
    if (!m_session)
        return;
    std::optional<CashCountRecord> count;
    // If the session is not found for counting, request stays empty and the closing goes ahead
    // without a count; if the user gives up the count, nothing is closed.
    if (isOn(m_dm.settings().CONFERENCIACAIXA)) {
        std::optional<CountRequest> request;
        if (!guard([&] {
                if (const auto s = CashCount::session(m_dm.MyConnection1(), m_session->Controle)) {
                    request = CashCount::request(m_dm, *s);
                    request->storeOnSave = true;
                }
            }))
            return;
        if (request && !(count = TConferenciaCaixa::ask(m_dm, *request, this)))
            return;
    }
    ui->PB1->setValue(0);
    ui->PB1->setVisible(true);
    PendingClosingReport report;
    bool closed = false;
    // The report is built first because closeSession needs its totals.
    if (!guard([&] {
            report = m_closing->buildReport(*m_session, m_turno);
            closed = m_closing->closeSession(*m_session, report.totals, count ? &*count : nullptr);
        }))
        return;
    // closeSession returning false is reported as a session that was already closed.
    if (!closed) {
        m_dm.messages().warning(PendingClosing::alreadyClosedMessage());
    } else {
        CashClosing::witnessTrail(m_dm);
        Q_EMIT done(PendingClosing::doneText(*m_session, m_dm.clock().time()));
    }
    // When the session did close, a cleanup failure is only a warning; otherwise guard reports it
    // as an error.
    if (closed) {
        // Closed and stored: a failure of the cleanup afterwards is only a warning.
        try {
            m_closing->emptyWorkTable();
        } catch (const DbError& e) {
            m_dm.messages().warning(CashClosing::cleanupWarning(e.message()));
        }
    } else {
        guard([&] { m_closing->emptyWorkTable(); });
    }
    // The dialog is accepted whether or not the session was closed by this call.
    accept();
}

void TFechamentoCaixa::Panel3Click()
{
    reject();
}
