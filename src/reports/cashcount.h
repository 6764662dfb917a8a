#pragma once

#include "base/dbconnection.h"
#include "control/approval.h"
#include "control/audittrail.h"
#include "control/sessions.h"
#include "reports/dailyreport.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include <array>
#include <optional>

class TDM;

// The kinds of money a closing counts, in the count window's order.
enum class CountKind { Cash, Cheque, Credit, Debit, Pix, Crediario };
constexpr std::array<CountKind, 6> kCountKinds = {CountKind::Cash,  CountKind::Cheque, CountKind::Credit,
                                                  CountKind::Debit, CountKind::Pix,    CountKind::Crediario};
// "Dinheiro", "Cheque", "Cartão de Crédito", "Cartão de Débito", "PIX", "Crediário": as stored in
// conferenciacaixa.especie and shown.
QString countKindName(CountKind kind);
// A short ASCII key ("dinheiro", "cheque", "credito", "debito", "pix", "crediario") for the
// names of the count window's fields.
QString countKindKey(CountKind kind);
// The notes and coins of the optional cash count, in cents, largest first.
constexpr std::array<int, 12> kCashPieces = {20000, 10000, 5000, 2000, 1000, 500, 200, 100, 50, 25, 10, 5};

// What the drawer should hold at the end of a session, per kind, from the session's own cash
// rows (SessionOwner: the rows linked to it, and those of its register, or of none, in its
// span of the shift's window).
struct ExpectedAmounts {
    double changeFund = 0;     // AD.TROCO entered
    double cashIn = 0;         // cash sales and receipts (crediário in cash, voucher returns received)
    double reinforcements = 0; // cash entered without a note number: the reinforcements
    double withdrawals = 0;    // SANGRIA
    double expenses = 0;       // cash paid out: expenses, payables in cash, voucher returns paid
    double cheque = 0;         // cheques received less cheques paid out
    double credit = 0, debit = 0, pix = 0, crediario = 0;
    // The detailed general report's totals over the same rows with its fill rules (form N).
    DailyTotals report;

    double cash() const { return changeFund + cashIn + reinforcements - withdrawals - expenses; }
    double of(CountKind kind) const;
    double total() const;
};

// One kind of a count.
struct CountLine {
    CountKind kind = CountKind::Cash;
    double expected = 0;
    double counted = 0;
    double difference() const { return counted - expected; }
};

// A count of a session, as stored in conferenciacaixa (one row per kind).
struct CashCountRecord {
    int controle = 0; // the session
    QString numCaixa;
    int turno = 0;
    QDate day; // the session's opening day
    QList<CountLine> lines;
    QString operador;   // the session's operator, kept with the count (the session may be purged)
    QString notes;      // the count of notes and coins, as text ("200,00 x 1; 0,50 x 3")
    QString note;       // the closing user's note on the difference
    QString countedBy;  // who counted
    QString approvedBy; // the second person, when the difference needed one
    QString workstation;
    int version = 0;  // set when stored
    int replaces = 0; // the version a recount replaces
    QString reason;   // why it was recounted
    QDateTime when;   // server time, when read back

    double expectedTotal() const;
    double countedTotal() const;
    double differenceTotal() const { return countedTotal() - expectedTotal(); }
    const CountLine* line(CountKind kind) const;
    // Any kind differs by more than the tolerance.
    bool beyond(double tolerance) const;
};

// What the count window needs to ask for a session's count.
struct CountRequest {
    CashSession session;
    ExpectedAmounts expected;
    bool blind = false;
    double tolerance = 0;
    QString closingUser;
    QString approverSector; // PERMISSAOCAIXA01
    // The closing's count is stored when saved, before anything is shown; a count saved
    // already (the cashier left the window) makes the next one a recount with a reason.
    bool storeOnSave = false;
    std::optional<CashCountRecord> saved;
};

// The counted closing: the expected amounts of a session (the one computation the count window,
// the store view and the command line use), the count's rows and the approval attempts.
// Counts are only ever inserted: a recount is a new version pointing to the one it replaces.
class CashCount {
public:
    static constexpr int kMinimumNoteLength = 10;

    // Created at start when missing (never altering an existing table).
    static const QString SqlCreateTable;
    static const QString SqlCreateAttempts;
    static void createTables(DbConnection& db);
    // At start: creates them on the local database; an account that may not create tables is
    // told only when the store asks for counts (nothing else needs them).
    static void createTablesAtStart(TDM& dm);

    static const QString SqlHasOperator;
    static const QString SqlAddOperator;
    static const QString SqlNextVersion;
    static const QString SqlInsert;
    static const QString SqlInsertAttempt;
    static const QString SqlLatest;

    static std::optional<CashSession> session(DbConnection& db, int controle)
    {
        return SessionOwner::session(db, controle);
    }
    // The session's own cash rows (SessionOwner), in their order.
    static QList<CashRow> movements(TDM& dm, DbConnection& db, const CashSession& session);
    // The expected amounts of the session now (the rows written so far).
    static ExpectedAmounts expected(TDM& dm, DbConnection& db, const CashSession& session);
    // The request for the count window, with the settings.
    static CountRequest request(TDM& dm, const CashSession& session);
    // A record with the expected amounts and the counted ones (in kCountKinds order).
    static CashCountRecord record(const CountRequest& request, const QList<double>& counted);

    // Why the record cannot be stored as it is (empty when it can): a difference beyond the
    // tolerance without a note of kMinimumNoteLength characters or without an approver; in a
    // blind count, a recount by someone who has seen the expected amounts (`expectedSeen`)
    // without an approver, whatever its difference.
    static QString problem(const CashCountRecord& record, double tolerance, bool expectedSeen = false);
    // Inserts the record's rows as the session's next version, in the caller's transaction;
    // returns the version.
    static int store(DbConnection& db, const CashCountRecord& record);
    // "Gravar Contagem" of a closing: the count stored (a recount with its reason, when one was
    // saved already) with its record in the audit trail, in a transaction of its own, before
    // any expected amount is shown; returns the version.
    static int save(DbConnection& db, CashCountRecord record, const AuditActor& actor);
    // The closing's count, in the closing's transaction: a count not stored yet is stored; a
    // saved one gets a new version only when the note or the approval came after it.
    static void storeWithClosing(DbConnection& db, const CashCountRecord& record);
    // A recount after a mistake: a new version pointing to the latest one, with its reason, in a
    // transaction of its own; returns the version.
    // The recount is recorded in the audit trail in the same transaction.
    static int recount(DbConnection& db, CashCountRecord record, const QString& reason, const AuditActor& actor);
    // The count as the audit trail keeps it with the closing (or the recount).
    static QJsonObject auditJson(const CashCountRecord& record);
    // The latest version of a session's count, if any.
    static std::optional<CashCountRecord> latest(DbConnection& db, int controle);

    // An approval attempt: recorded whatever its outcome ("APROVADO", "RECUSADO", "MESMA PESSOA",
    // "SEM PERMISSAO", "AGUARDE").
    static void recordAttempt(DbConnection& db, int controle, const QString& user, const QString& approver,
                              const QString& outcome, const QString& message, const QString& workstation);

    // The count as an HTML table for the closing mail, every value escaped.
    static QString mailTable(const CashCountRecord& record);

    static QString noteMessage();
    static QString approvalMessage();
    static QString seenExpectedMessage();
    static QString recountReasonMessage();
};

// The second person's approval of a count's difference: SecondApproval by a user of the sector,
// neither the closing user nor the session's operator (by identity); three wrong tries in a
// row, then 30 s before each next one, counted from the stored tries; every attempt recorded.
class CountApproval {
public:
    CountApproval(TDM& dm, const CountRequest& request);
    SecondApproval::Result attempt(const QString& user, const QString& password);
    int secondsToWait() const;

    // The people who may not approve a session's count: the closing user and its operator.
    static ExcludedPeople excludedFor(DbConnection& db, const QString& closingUser, const CashSession& session);

private:
    TDM& m_dm;
    const CountRequest& m_request;
    GuardedApproval m_approval;
};
