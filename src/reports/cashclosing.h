#pragma once

#include "control/audittrail.h"
#include "control/witness.h"
#include "output/mailmessage.h"
#include "output/mailsender.h"
#include "reports/cashcount.h"
#include "reports/dailyreport.h"

#include <QByteArray>
#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QTime>

#include <functional>
#include <optional>

class TDM;

// A daily report printed by the results window: what the closing writes and mails.
struct PrintedReport {
    QDate day;
    QString turno; // the shift's description, as chosen in the window
    DailyTotals totals;
    QString textFile;
    QByteArray text;    // the file's bytes as the report wrote them
    SessionStamp stamp; // the rows of the session to close, as the report read them

    static PrintedReport fromResult(const DailyReportResult& result, const QDate& day, const QString& turno);
};

// "&Fechamento" of the results window: closes the register's open session of the report's
// shift with the report's totals, mails the report to the contacts and logs it in the mail
// database.
class CashClosing {
public:
    using Sender = std::function<void(const MailAccount&, const MailMessage&)>;
    // The count window (CONFERENCIACAIXA "S"): the count, or nullopt when the user gave up.
    using Counter = std::function<std::optional<CashCountRecord>(const CountRequest&)>;

    enum class Outcome {
        Cancelled,  // the user said no
        Stopped,    // no shift, or no report of the day and shift: nothing was done
        Closed,     // the closing went through (the session may have been closed already)
        MailFailed, // the session is closed but the mail was not sent
        LogFailed,  // the mail went, its log row in the mail database did not
    };
    struct Result {
        Outcome outcome = Outcome::Stopped;
        bool sessionClosed = false; // this closing closed the session
        bool closeWindow = false;
        bool mailWanted = false;
        QString mailError; // why the mail (or its log row) failed
    };

    CashClosing(TDM& dm, DailyResultsReport& report);

    // Shows the main window's summary controls set to the report's day once closed.
    void setOnClosed(std::function<void(const QDate&, bool withButton)> f) { m_onClosed = std::move(f); }
    void setCounter(Counter counter) { m_counter = std::move(counter); }

    // The whole closing, asking and telling the user through the data module's messages.
    Result run(const QDate& day, const QString& turno, const std::optional<PrintedReport>& printed, const Sender& send);

    // The main window's status line after a closing that closed the session ("Caixa fechado às
    // 19:05 — e-mail desligado"); empty when this closing closed nothing.
    static QString doneText(const Result& result, const QTime& at);

    // Why the printed report cannot be the closing's (empty when it can).
    QString reportProblem(const std::optional<PrintedReport>& printed, const QDate& day, const QString& turno) const;
    // What closeSession found.
    enum class Close {
        Closed,          // this closing closed the session
        AlreadyClosed,   // no session was open when the report was printed, nor is one now
        ClosedMeanwhile, // the report's session was closed by someone else since: nothing stored
        Changed,         // the session's rows changed since the report was printed: nothing stored
    };
    // Closes the session the report was printed for (the latest open session of the shift on
    // this register, opened up to `day`) with the report's totals, only while it is open and its
    // rows are still those the report read. The count, when given, is stored in the same
    // transaction.
    Close closeSession(const QDate& day, int turno, const PrintedReport& report,
                       const CashCountRecord* count = nullptr);
    // Who closed the session and when, for the workstation that lost a double closing.
    static QString closedMeanwhileMessage(const CashSession& session);
    static QString closedByMessage(const CashSession& session);
    static QString changedRowsMessage();
    // A closing that succeeded whose cleanup afterwards failed: a warning, never a failure.
    static QString cleanupWarning(const QString& error);
    // What a closing writes on its session.
    struct SessionClose {
        int controle = 0;
        QDate day;
        QTime time;
        QString user;
        double cash = 0, cheque = 0, credit = 0, debit = 0, storeCredit = 0;
        // The audit trail's record of the closing, written in the same unit: who closes, from
        // which window, and what else the closing wrote (merged into the record's "after").
        AuditActor actor;
        QString auditAction = audit::Fechamento;
        QJsonObject auditExtra;
    };
    // The record's "after": the session's closing values, then `auditExtra`.
    static QJsonObject auditAfter(const SessionClose& close);
    // Closes the session, only while it is still open, and records it in the audit trail; false
    // when it was not open. A count of this session goes into the record and is stored with it.
    // The closings of the results window and of the pending-closing window both write it this way.
    static bool updateSession(DbConnection& db, const QString& statement, SessionClose close,
                              const CashCountRecord* count = nullptr);
    // ENVIAEMAIL "S" with EMAIL1 filled.
    bool mailWanted() const;
    // With a count, its table goes under the body, then the trail's head when given; the
    // attachment stays the report.
    MailMessage closingMail(const PrintedReport& report, const CashCountRecord* count = nullptr,
                            const TrailWitness* head = nullptr) const;
    // After a closing: the trail's head written in the head office's database (a warning when
    // it cannot be), and returned for the mail.
    static TrailWitness witnessTrail(TDM& dm);
    // Log rows in `loja` on the mail database. Both throw DbError.
    void logSent(const PrintedReport& report);
    void logFailure(const PrintedReport& report, const QString& error);

    static QString confirmTitle() { return QStringLiteral("Exclusão"); }
    static QString confirmQuestion() { return QStringLiteral("Confirma o Fechamento do Caixa?"); }
    static QString alreadyClosedMessage() { return QStringLiteral("Este Data o Caixa já foi Fechado  !!!"); }
    static QString doneMessage() { return QStringLiteral("Concluido com Sucesso !!!"); }
    static QString sentTitle() { return QStringLiteral("Atenção"); }
    static QString sentMessage() { return QStringLiteral("A Messagem Foi Enviada com Sucesso"); }
    static QString noReportMessage();
    static QString futureMessage(const QDate& today);
    static QString changedReportMessage(const QString& file);

    static inline const QString& SqlOpenSession = SessionOwner::SqlOpenOfShift;
    static const QString SqlCloseSession;
    static const QString SqlLogSent;
    static const QString SqlLogFailure;

private:
    // The count of the session about to close, when the store asks for one; false when the
    // user gave up.
    bool askCount(const PrintedReport& report, std::optional<CashCountRecord>& count);

    TDM& m_dm;
    DailyResultsReport& m_report;
    std::function<void(const QDate&, bool)> m_onClosed;
    Counter m_counter;
};
