/*
 * Closes a cash register session against the report printed for it. run asks for confirmation and
 * rejects a future day, a blank or unknown shift, and a report for another day or shift or whose
 * file bytes changed. It may also take a cash count. closeSession then locks the session in one
 * transaction, compares the session's rows with the report's stamp, and updates abrefechacaixa
 * only while the session is still open, recording the audit entry and the count with the update.
 * After that run records a witness of the audit trail, mails the report when mail is configured,
 * logs the send or its failure in the mail database, calls m_onClosed and empties the report's
 * work table. The Result tells the outcome, whether this run closed the session and whether the
 * window should close.
 */
#include "cashclosing.h"

#include "base/brformat.h"
#include "base/clock.h"
#include "base/messagesink.h"
#include "base/tdm.h"

#include <QFile>
#include <QSqlQuery>

#include <limits>

using namespace Qt::StringLiterals;

// Only while still open: of two workstations closing at once, the second changes nothing.
const QString CashClosing::SqlCloseSession =
    u"update abrefechacaixa set DataFechamento = :DataFechamento, HoraFechamento = :HoraFechamento, "
    "UsuarioFechamento = :UsuarioFechamento, TotalDineiro = :TotalDineiro, TotalCheque = :TotalCheque, "
    "TotalCartaoCredito = :TotalCartaoCredito, TotalCartaoDebito = :TotalCartaoDebito, "
    "TotalCreditoLoja = :TotalCreditoLoja where (Controle = :Controle) and (DataFechamento is null)"_s;
// Records a mail that went out: transferido is 'S' and the status is fixed.
const QString CashClosing::SqlLogSent =
    u"insert into loja (descricao, razaosocial, usuario, datatransferencia, horatransferencia, transferido, status, "
    "emailcliente01, emailcliente02, cnpj, txt) values (:descricao, :razaosocial, :usuario, :datatransferencia, "
    ":horatransferencia, 'S', 'TRANSFERIDO COM SUCESSO', :emailcliente01, :emailcliente02, :cnpj, :txt)"_s;
// Records a failed mail: enviado is 'N' and the status carries the error text, cut to 50
// characters by logFailure.
const QString CashClosing::SqlLogFailure =
    u"insert into loja (descricao, razaosocial, usuario, datatransferencia, horatransferencia, enviado, status, "
    "emailcliente01, emailcliente02, cnpj, txt) values (:descricao, :razaosocial, :usuario, :datatransferencia, "
    ":horatransferencia, 'N', :status, :emailcliente01, :emailcliente02, :cnpj, :txt)"_s;

// Keeps the day and shift the report was printed for, so reportProblem can compare them with the
// closing being made.
PrintedReport PrintedReport::fromResult(const DailyReportResult& result, const QDate& day, const QString& turno)
{
    PrintedReport p;
    p.day = day;
    p.turno = turno;
    p.totals = result.totals;
    p.textFile = result.textFile;
    p.text = result.text;
    p.stamp = result.stamp;
    return p;
}

QString CashClosing::futureMessage(const QDate& today)
{
    return u"A data do fechamento é posterior a hoje. Escolha uma data até %1."_s.arg(br::date(today));
}

QString CashClosing::noReportMessage()
{
    return u"Imprima primeiro o relatório do caixa desta data e deste turno: o fechamento grava os totais dele "
           "e o envia por e-mail."_s;
}

QString CashClosing::changedReportMessage(const QString& file)
{
    return u"O arquivo do relatório do caixa foi alterado ou apagado depois da impressão:\n%1\n\n"
           "Imprima o relatório novamente antes do fechamento."_s.arg(file);
}

// A blank closedBy is shown as "outro terminal". Used only when a count was taken, because nothing
// is sent then.
QString CashClosing::closedMeanwhileMessage(const CashSession& s)
{
    return u"Este caixa foi fechado por %1 em %2 às %3, enquanto este fechamento era feito. Nada foi gravado nem "
           "enviado por este terminal."_s.arg(s.closedBy.trimmed().isEmpty() ? u"outro terminal"_s : s.closedBy,
                                              br::date(s.closed), br::time(s.closedAt));
}

QString CashClosing::cleanupWarning(const QString& error)
{
    return u"O caixa foi fechado e o fechamento foi gravado; só a limpeza da tabela de trabalho do relatório "
           "falhou, e ela é refeita no próximo relatório:\n\n%1"_s.arg(error);
}

QString CashClosing::closedByMessage(const CashSession& s)
{
    return u"Este caixa foi fechado por %1 em %2 às %3."_s.arg(
        s.closedBy.trimmed().isEmpty() ? u"outro terminal"_s : s.closedBy, br::date(s.closed), br::time(s.closedAt));
}

QString CashClosing::changedRowsMessage()
{
    return u"Lançamentos deste caixa foram incluídos, alterados ou excluídos depois da impressão do relatório. "
           "Imprima o relatório novamente antes do fechamento."_s;
}

CashClosing::CashClosing(TDM& dm, DailyResultsReport& report)
    : m_dm(dm)
    , m_report(report)
{
}

// An empty return means the report fits. Example: a report printed for shift "1" and a closing for
// shift "2" gives noReportMessage. If the file cannot be read, or its bytes differ from
// printed->text, the result is changedReportMessage.
QString CashClosing::reportProblem(const std::optional<PrintedReport>& printed, const QDate& day,
                                   const QString& turno) const
{
    if (!printed || printed->day != day || printed->turno != turno)
        return noReportMessage();
    QFile f(printed->textFile);
    if (!f.open(QIODevice::ReadOnly) || f.readAll() != printed->text)
        return changedReportMessage(printed->textFile);
    return {};
}

CashClosing::Close CashClosing::closeSession(const QDate& day, int turno, const PrintedReport& report,
                                             const CashCountRecord* count)
{
    // Every step of the closing runs on MyConnection1, inside the transaction opened below.
    DbConnection& db = m_dm.MyConnection1();
    const QDateTime now = m_dm.clock().now();
    Close outcome = Close::AlreadyClosed;
    db.transaction(u"fechamento do caixa"_s, [&] {
        // Reset when the body starts, so each return below that sets nothing reports
        // AlreadyClosed.
        outcome = Close::AlreadyClosed;
        std::optional<CashSession> session;
        // A report tied to a session reads that session with a lock. A missing session gives
        // Changed and a closed one gives ClosedMeanwhile.
        if (report.stamp.controle != 0) {
            // Locked first: a movement being stored on this session ends before the rows are read.
            session = SessionOwner::session(db, report.stamp.controle, true);
            if (!session || !session->isOpen()) {
                outcome = session ? Close::ClosedMeanwhile : Close::Changed;
                return;
            }
        } else if (SessionOwner::openOf(db, m_dm.settings().NumCaixa, turno, day)) {
            outcome = Close::Changed; // opened after the report was printed
            return;
        } else {
            return;
        }
        // The stamp of the session's current rows must equal the one taken at print time. Any row
        // added, changed or removed since then gives Changed.
        if (SessionOwner::stamp(db, *session) != report.stamp) {
            outcome = Close::Changed;
            return;
        }
        // The stored totals come from the printed report, not from a new reading of the rows; the
        // stamp check above is what ties the two together.
        SessionClose c{session->controle,
                       day,
                       now.time(),
                       m_dm.LoggedUser().left(50),
                       report.totals.cash.value(),
                       report.totals.cheque.value(),
                       report.totals.credit,
                       report.totals.debit,
                       report.totals.crediario,
                       m_dm.auditActor(),
                       audit::Fechamento,
                       {}};
        // false means the guarded update hit no row, so the session counts as closed by someone
        // else.
        outcome = updateSession(db, u"fechamento do caixa"_s, c, count) ? Close::Closed : Close::ClosedMeanwhile;
    });
    return outcome;
}

bool CashClosing::updateSession(DbConnection& db, const QString& statement, SessionClose c,
                                const CashCountRecord* count)
{
    // The count is attached only when it belongs to this session; its JSON then goes into the
    // audit entry.
    const bool withCount = count && count->controle == c.controle;
    if (withCount)
        c.auditExtra = CashCount::auditJson(*count);
    const QSqlQuery update = db.query(statement, SqlCloseSession,
                                      {{u":DataFechamento"_s, c.day},
                                       {u":HoraFechamento"_s, c.time},
                                       {u":UsuarioFechamento"_s, c.user},
                                       {u":TotalDineiro"_s, c.cash},
                                       {u":TotalCheque"_s, c.cheque},
                                       {u":TotalCartaoCredito"_s, c.credit},
                                       {u":TotalCartaoDebito"_s, c.debit},
                                       {u":TotalCreditoLoja"_s, c.storeCredit},
                                       {u":Controle"_s, c.controle}});
    // The update requires DataFechamento to be null. Unless exactly one row changed, no audit
    // entry is written and no count is stored.
    if (update.numRowsAffected() != 1)
        return false;
    AuditEntry entry;
    entry.action = c.auditAction;
    entry.table = u"abrefechacaixa"_s;
    entry.key = QString::number(c.controle);
    // before can state a null closing date because the update above only matches a session that
    // had none.
    entry.before = QJsonObject{{u"DataFechamento"_s, QJsonValue::Null}};
    entry.after = auditAfter(c);
    AuditTrail::record(db, c.actor, entry);
    // Stored inside the caller's transaction, so the count is kept only together with the closing.
    if (withCount)
        CashCount::storeWithClosing(db, *count);
    return true;
}

QJsonObject CashClosing::auditAfter(const SessionClose& c)
{
    QJsonObject after{{u"DataFechamento"_s, c.day.toString(Qt::ISODate)},
                      {u"HoraFechamento"_s, c.time.toString(u"HH:mm:ss"_s)},
                      {u"UsuarioFechamento"_s, c.user},
                      {u"TotalDineiro"_s, c.cash},
                      {u"TotalCheque"_s, c.cheque},
                      {u"TotalCartaoCredito"_s, c.credit},
                      {u"TotalCartaoDebito"_s, c.debit},
                      {u"TotalCreditoLoja"_s, c.storeCredit}};
    // Keys from the count are added to the closing fields; a key with the same name replaces that
    // field.
    for (auto it = c.auditExtra.begin(); it != c.auditExtra.end(); ++it)
        after.insert(it.key(), it.value());
    return after;
}

bool CashClosing::mailWanted() const
{
    const AdminSettings& s = m_dm.settings();
    // Mail needs ENVIAEMAIL to be exactly "S" and a first address that is not blank.
    return s.ENVIAEMAIL == u"S"_s && !s.EMAIL1.trimmed().isEmpty();
}

MailMessage CashClosing::closingMail(const PrintedReport& report, const CashCountRecord* count,
                                     const TrailWitness* head) const
{
    const QDateTime now = m_dm.clock().now();
    // The store's name is typed by users: escaped like every value of a notice.
    const QString store = m_dm.storeName().toHtmlEscaped();
    MailMessage m;
    m.fromName = u"FECHAMENTO DO CAIXA"_s;
    m.subject = u"Fechamento do Caixa"_s;
    m.recipients = mail::recipientsFromSettings(m_dm.settings());
    m.body << mail::notificationBody(store, {}, {}).first();
    m.body << u"<p><b>A/C.: CONTATO1</b></p>"_s;
    m.body << u"<p style=\"color:#000000; background-color:#e2fd03;\"><b>Fechamento do Caixa : "_s +
                  br::time(now.time()) + u" - "_s + br::date(now.date()) + u" - "_s + store + u"</b></p>"_s;
    // The attachment is built from the stored bytes and named by report.textFile.
    m.body << u"<table>"_s << u"</table>"_s << u"<br />"_s;
    if (count)
        m.body << CashCount::mailTable(*count);
    // run passes a witness only when its id is above zero.
    if (head)
        m.body << TrailWitnesses::mailLine(*head);
    m.body << u"</body>\r\n</html>\r\n"_s;
    // The bytes of the report this closing checked: the file may be another run's by now.
    m.attachments = {{report.textFile, u"Relatorio do Caixa"_s, true, report.text}};
    return m;
}

namespace {

Binds logBinds(TDM& dm, const PrintedReport& report)
{
    const QDateTime now = dm.clock().now();
    const AdminSettings& s = dm.settings();
    const QString store = dm.storeName();
    // Each value is cut to the column widths used here: 50, 255 or 18 characters. txt is the
    // report text decoded as UTF-8.
    return {{u":descricao"_s, (u"FECHAMENTO DO CAIXA : "_s + store).left(50)},
            {u":razaosocial"_s, store.left(50)},
            {u":usuario"_s, dm.LoggedUser().left(50)},
            {u":datatransferencia"_s, now.date()},
            {u":horatransferencia"_s, now.time()},
            {u":emailcliente01"_s, s.EMAIL1.left(255)},
            {u":emailcliente02"_s, s.EMAIL2.left(255)},
            {u":cnpj"_s, dm.tbConfiguracao().value(u"Cnpj"_s).toString().left(18)},
            {u":txt"_s, QString::fromUtf8(report.text)}};
}

DbConnection& mailDatabase(TDM& dm)
{
    // The mail database is opened on first use and left open for later logs.
    DbConnection& db = dm.MyEmailLoja();
    if (!db.isOpen())
        db.open();
    return db;
}

} // namespace

void CashClosing::logSent(const PrintedReport& report)
{
    mailDatabase(m_dm).exec(u"tbEmail"_s, SqlLogSent, logBinds(m_dm, report));
}

void CashClosing::logFailure(const PrintedReport& report, const QString& error)
{
    Binds binds = logBinds(m_dm, report);
    binds.append({u":status"_s, error.simplified().left(50)});
    mailDatabase(m_dm).exec(u"tbEmail"_s, SqlLogFailure, binds);
}

TrailWitness CashClosing::witnessTrail(TDM& dm)
{
    DbConnection& local = dm.MyConnection1();
    // When the mail database is available the witness is written there. If that fails, a warning
    // is shown and the local head of the trail is used instead. If that fails too, a default
    // witness is returned.
    try {
        if (dm.emailAvailable())
            return TrailWitnesses::witness(dm.MyEmailLoja(), local, TrailWitnesses::storeOf(dm), dm.auditActor());
    } catch (const DbError& e) {
        dm.messages().warning(
            u"A testemunha da trilha de auditoria não foi gravada no banco da matriz: %1"_s.arg(e.message()));
    }
    try {
        return AuditTrail::head(local, std::numeric_limits<qint64>::max());
    } catch (const DbError&) {
        return {};
    }
}

bool CashClosing::askCount(const PrintedReport& report, std::optional<CashCountRecord>& count)
{
    // Counting is skipped, and the closing goes on, when the setting is off, no counter is set,
    // the report has no session or the session is already closed. false means only that a count
    // was asked for and the counter returned none.
    if (!isOn(m_dm.settings().CONFERENCIACAIXA) || !m_counter || report.stamp.controle == 0)
        return true;
    const std::optional<CashSession> session = SessionOwner::session(m_dm.MyConnection1(), report.stamp.controle);
    if (!session || !session->isOpen())
        return true; // nothing to count: the closing says it was closed already
    CountRequest request = CashCount::request(m_dm, *session);
    // The counter stores the count itself on save, and closeSession attaches the same record to
    // the closing.
    request.storeOnSave = true;
    count = m_counter(request);
    return count.has_value();
}

QString CashClosing::doneText(const Result& result, const QTime& at)
{
    // Empty when this run did not close the session, including the already-closed paths.
    if (!result.sessionClosed)
        return {};
    QString mail;
    switch (result.outcome) {
    case Outcome::MailFailed:
        // One line: the status shows no more.
        mail = u"e-mail não enviado: "_s + result.mailError.section(u'\n', 0, 0).trimmed();
        break;
    case Outcome::LogFailed:
        mail = u"e-mail enviado, registro no banco de e-mails não gravado"_s;
        break;
    default:
        mail = result.mailWanted ? u"e-mail enviado"_s : u"e-mail desligado"_s;
        break;
    }
    return u"Caixa fechado às %1 — %2"_s.arg(at.toString(u"HH:mm"_s), mail);
}

CashClosing::Result CashClosing::run(const QDate& day, const QString& turno,
                                     const std::optional<PrintedReport>& printed, const Sender& send)
{
    MessageSink& messages = m_dm.messages();
    Result r;
    if (!messages.ask(confirmTitle(), confirmQuestion())) {
        r.outcome = Outcome::Cancelled;
        return r;
    }
    // Each early return below leaves r with its default outcome; only the cancel paths set
    // Cancelled.
    if (day > m_dm.clock().today()) {
        messages.warning(futureMessage(m_dm.clock().today()));
        return r;
    }
    m_report.warnPendingFiscalDocuments(day);
    if (turno.trimmed().isEmpty()) {
        messages.warning(DailyResultsReport::noShiftMessage());
        return r;
    }
    m_report.warnPendingFiscalDocuments(day);
    if (const QString problem = reportProblem(printed, day, turno); !problem.isEmpty()) {
        messages.warning(problem);
        return r;
    }
    // reportProblem returned empty, so printed holds a value here.
    const PrintedReport& report = *printed;
    const ShiftWindow shift = m_report.shiftWindow(day, turno);
    // controle 0 means no shift named turno was found for this day.
    if (shift.controle == 0) {
        messages.warning(u"Turno \"%1\" não encontrado."_s.arg(turno));
        return r;
    }

    std::optional<CashCountRecord> count;
    if (!askCount(report, count)) {
        r.outcome = Outcome::Cancelled;
        return r;
    }
    // count is passed only as a pointer and stays owned here for the mail below.
    switch (closeSession(day, shift.controle, report, count ? &*count : nullptr)) {
    case Close::Closed:
        r.sessionClosed = true;
        break;
    case Close::ClosedMeanwhile:
        // A count was taken for a closing that another workstation made: it was not stored, and
        // no mail may claim it.
        if (const auto s = SessionOwner::session(m_dm.MyConnection1(), report.stamp.controle)) {
            // The count was not stored with the closing that another terminal made, so the run
            // stops before any mail.
            if (count) {
                messages.warning(closedMeanwhileMessage(*s));
                r.closeWindow = true;
                return r;
            }
            // Without a count the report goes out again, as it always did; who closed is said.
            messages.warning(alreadyClosedMessage());
            messages.warning(closedByMessage(*s));
        } else {
            messages.warning(alreadyClosedMessage());
        }
        r.closeWindow = true;
        break;
    // The report is still mailed below, but sessionClosed stays false, so no witness is taken and
    // doneText stays empty.
    case Close::AlreadyClosed:
        messages.warning(alreadyClosedMessage());
        r.closeWindow = true;
        break;
    // Changed keeps the window open so the user can print the report again and retry.
    case Close::Changed:
        messages.warning(changedRowsMessage());
        return r;
    }

    // A witness is taken only when this run closed the session.
    const TrailWitness head = r.sessionClosed ? witnessTrail(m_dm) : TrailWitness();
    r.mailWanted = mailWanted();
    if (r.mailWanted) {
        // A failure to log the failure is shown to the user and goes no further.
        const auto logFailureTelling = [&](const QString& error) {
            try {
                logFailure(report, error);
            } catch (const DbError& e) {
                messages.error(e.message());
            }
        };
        try {
            // A MailError returns before m_onClosed and the work-table cleanup, with MailFailed
            // and the error text.
            send(MailAccount::fromSettings(m_dm.settings()),
                 closingMail(report, count ? &*count : nullptr, head.id > 0 ? &head : nullptr));
        } catch (const MailError& e) {
            messages.error(e.message());
            logFailureTelling(e.message());
            r.outcome = Outcome::MailFailed;
            r.mailError = e.message();
            return r;
        }
        // The send is logged only when ENVIAEMAILEXTERNO is on. If logging fails, the failure log
        // gets the SQL error text when there is one, and the run ends with LogFailed.
        if (isOn(m_dm.settings().ENVIAEMAILEXTERNO)) {
            try {
                logSent(report);
            } catch (const DbError& e) {
                messages.error(e.message());
                logFailureTelling(e.sqlError().text().isEmpty() ? e.message() : e.sqlError().text());
                r.outcome = Outcome::LogFailed;
                r.mailError = e.message();
                return r;
            }
        }
        messages.show(MessageSink::Kind::Warning, MessageSink::defaultTitle(), doneMessage());
        messages.show(MessageSink::Kind::Warning, sentTitle(), sentMessage());
    }

    // This is also reached after AlreadyClosed, and after ClosedMeanwhile without a count, always
    // with true.
    if (m_onClosed)
        m_onClosed(day, true);
    // The session is stored and the mail is gone: a failure now is only the work table's.
    try {
        m_report.emptyWorkTable();
    } catch (const DbError& e) {
        messages.warning(cleanupWarning(e.message()));
    }
    // Closed is also set on those already-closed paths; sessionClosed tells them apart.
    r.outcome = Outcome::Closed;
    r.closeWindow = true;
    return r;
}
