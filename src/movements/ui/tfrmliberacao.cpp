/*
 * Gates the cash book behind the cash password kept in the settings. A click on the confirm button
 * first asks the attempt log how long the logged user must still wait. Only then is the typed text
 * compared with SENHACAIXA. A wrong password is recorded in the attempt log and in the audit trail
 * inside one transaction, and the wait is then read again so the label and warning show the new
 * delay. A half-second timer redraws the countdown label until the wait reaches zero. The modal
 * cash book runs only after an approved attempt has been recorded, and it receives the reports
 * handed in beforehand.
 */
#include "tfrmliberacao.h"

#include "ui_tfrmliberacao.h"

#include "base/clock.h"
#include "base/dbconnection.h"
#include "base/messagesink.h"
#include "base/tdm.h"
#include "base/trimworkingset.h"
#include "control/audittrail.h"

#include <QJsonObject>
#include <QLabel>

using namespace Qt::StringLiterals;

TFrmLiberacao::TFrmLiberacao(TDM& dm, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmLiberacao>())
    , m_dm(dm)
    , m_tries(AttemptLog::doublingWait(dm.MyConnection1(), AttemptLog::Liberacao, FreeTries, MaxWaitSeconds))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The countdown label is added below the designer widgets after setupUi has built the layout.
    m_wait = new QLabel(this);
    m_wait->setObjectName(u"lblEspera"_s);
    m_wait->setAlignment(Qt::AlignCenter);
    m_wait->setStyleSheet(u"color: #b00000;"_s);
    layout()->addWidget(m_wait);
    // The designer size of 484×201 is kept and grown by the label's height plus an 8-pixel margin,
    // and fixing it stops the user resizing the window.
    setFixedSize(484, 201 + m_wait->sizeHint().height() + 8);
    m_waitTimer.setInterval(500);
    // The timer ticks every 500 ms, so the seconds shown lag the real wait by at most half a
    // second.
    connect(&m_waitTimer, &QTimer::timeout, this, &TFrmLiberacao::showWait);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TFrmLiberacao::BitBtn1Click);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &TFrmLiberacao::BitBtn2Click);
    connect(ui->Edit1, &QLineEdit::textEdited, this, &TFrmLiberacao::Edit1Change);
    ui->Edit1->setFocus();
}

TFrmLiberacao::~TFrmLiberacao() = default;

void TFrmLiberacao::reject() {}

// The password is typed in capitals whatever the keyboard state.
void TFrmLiberacao::Edit1Change(const QString& text)
{
    const QString upper = text.toUpper();
    // Returning here when the text is already upper case avoids a needless setText. setText does
    // not emit textEdited, so the call below does not re-enter this slot.
    if (upper == text)
        return;
    // setText moves the cursor to the end, so the position is kept. For example, typing "a"
    // between "A" and "B" gives "AaB" with the cursor at 2, which becomes "AAB" with the cursor
    // still at 2.
    const int cursor = ui->Edit1->cursorPosition();
    ui->Edit1->setText(upper);
    ui->Edit1->setCursorPosition(cursor);
}

int TFrmLiberacao::secondsToWait() const
{
    return m_tries.secondsToWait(m_dm.LoggedUser());
}

void TFrmLiberacao::showWait()
{
    const int wait = secondsToWait();
    const int failures = m_tries.failures(m_dm.LoggedUser());
    if (wait <= 0) {
        m_waitTimer.stop();
        // "Pode tentar novamente." appears only once the failures have reached FreeTries. A user
        // whose failures never caused a delay sees an empty label.
        m_wait->setText(failures >= FreeTries ? u"Pode tentar novamente."_s : QString());
        return;
    }
    m_wait->setText(u"Senha incorreta %1 vezes seguidas: aguarde %2 s para tentar de novo."_s.arg(failures).arg(wait));
    // The timer is only started if it is idle, so repeated calls do not restart its tick.
    if (!m_waitTimer.isActive())
        m_waitTimer.start();
}

void TFrmLiberacao::BitBtn1Click()
{
    DbConnection& db = m_dm.MyConnection1();
    const AuditActor actor = m_dm.auditActor();
    int wait = 0;
    try {
        wait = secondsToWait();
        // A click during the wait is itself logged as AGUARDE, and the password is not looked at.
        if (wait > 0)
            m_tries.record(actor.user, {}, u"AGUARDE"_s, {}, actor.workstation);
    } catch (const DbError& e) {
        // If the log cannot be read, the password is never compared.
        m_dm.messages().error(e.message());
        return;
    }
    if (wait > 0) {
        showWait();
        m_dm.messages().show(MessageSink::Kind::Warning, u"Liberação"_s,
                             u"Aguarde %1 s antes de tentar de novo."_s.arg(wait));
        ui->Edit1->setFocus();
        return;
    }
    // Edit1Change has already upper-cased the typed text, and the comparison is exact.
    if (ui->Edit1->text() != m_dm.settings().SENHACAIXA) {
        try {
            // Both the refused attempt and the audit entry are written in one transaction. The
            // wait is read again after the record, so the audit's espera includes this failure.
            db.transaction(u"senha incorreta"_s, [&] {
                m_tries.record(actor.user, {}, u"RECUSADO"_s, u"Senha Incorreta"_s, actor.workstation);
                wait = secondsToWait();
                AuditEntry entry;
                entry.action = audit::SenhaIncorreta;
                entry.table = u"liberacao"_s;
                entry.after = QJsonObject{{u"tentativa"_s, m_tries.failures(actor.user)}, {u"espera"_s, wait}};
                AuditTrail::record(db, actor, entry);
            });
        } catch (const DbError& e) {
            // After a database error the warning still shows, using whatever wait was read before
            // the failure.
            m_dm.messages().error(e.message());
        }
        showWait();
        m_dm.messages().show(MessageSink::Kind::Warning, u"Liberação"_s,
                             wait > 0 ? u"Senha Incorreta !!! Aguarde %1 s para tentar de novo."_s.arg(wait)
                                      : u"Senha Incorreta !!!"_s);
        ui->Edit1->clear();
        ui->Edit1->setFocus();
        return;
    }
    try {
        // The approved attempt must be stored before the cash book opens. If storing fails, the
        // cash book stays closed.
        m_tries.record(actor.user, {}, u"APROVADO"_s, {}, actor.workstation);
    } catch (const DbError& e) {
        m_dm.messages().error(e.message());
        return;
    }
    m_waitTimer.stop();
    m_wait->clear();
    // exec() blocks until the cash book closes. The release window is still open underneath it.
    TfrmCaixa caixa(m_dm, this);
    caixa.setReports(m_reports);
    caixa.exec();
    TrimWorkingSet();
}

void TFrmLiberacao::BitBtn2Click()
{
    // This is the only way to close the dialog, because the overridden reject() does nothing.
    QDialog::reject();
}
