#pragma once

#include "base/dbconnection.h"
#include "base/shift.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

// A cash session: a row of abrefechacaixa.
struct CashSession {
    int controle = 0;
    QString numCaixa;
    QDate opened;
    QTime openedAt;
    QString operador; // UsuarioCaixa
    int turno = 0;
    QString turnoName; // descturno
    QString maquina;
    double troco = 0;
    QDate closed;
    QTime closedAt;
    QString closedBy;
    bool purged = false; // a link names it, but the row was purged (it was closed)
    bool isOpen() const { return closed.isNull() && !purged; }
};

// Where a cash row stands: what decides the session that owns it.
struct RowPlace {
    int controle = 0; // caixa.Controle; 0: a row not stored yet
    QDate data;
    QString hora;
    QString numCaixa; // empty: the row names no register
};

// The part of its shift's window whose rows without a link a session owns: from its opening
// (the window's start for the first session of its register there) up to the opening of the
// next session of the same register in that window (a hand-over), or the window's end.
struct SessionSpan {
    ShiftWindow window;
    QString from;  // "yyyy-MM-dd HH:mm", included
    QString until; // excluded; empty: up to the window's end, included
};

// What a session's rows were at a moment: their number and a digest of their contents. Taken
// when the day report is printed and again when the session is closed.
struct SessionStamp {
    int controle = 0; // the session; 0: none was open
    qint64 rows = 0;
    QString digest;
    bool operator==(const SessionStamp&) const = default;
};

// Which session owns a cash row. Every row this program writes into `caixa` (change fund,
// withdrawal, reinforcement, expense, cash-book insertion) is linked to the session that
// stored it, in the same transaction (`caixaabertura`); a row without a link (a sale of the
// suite's other programs, or a row stored before the links existed) belongs to the session of
// its register whose span encloses its date and time; a row that names no register, to every
// session whose span encloses it (the rule the reports always had). The count's expected
// amounts, the store view, the closed-day guard and the closing all ask here.
class SessionOwner {
public:
    static const QString SqlCreateLinks;
    static const QString SqlCreateOperators;
    static const QString SqlLink;
    static const QString SqlUnlink;
    static const QString SqlLinkOf;
    static const QString SqlRecordOperator;
    static const QString SqlOperatorOf;
    static const QString SqlSession;
    static const QString SqlSessionForUpdate;
    static const QString SqlOpenOfShift;
    static const QString SqlSiblings;
    static const QString SqlAround;
    static const QString SqlOwnedLinked;
    static const QString SqlOwnedUntilEnd;
    static const QString SqlOwnedUntilNext;
    static const QString SqlStamp;
    static const QString SqlUnownedRows;

    // Links a stored cash row to its session, in the caller's transaction.
    static void link(DbConnection& db, int caixa, int session);
    // Drops a deleted cash row's link, in the caller's transaction.
    static void unlink(DbConnection& db, int caixa);
    // The session's operator as an employee (funcionario.Codigofuncionario), stored with the opening.
    static void recordOperator(DbConnection& db, int session, int employee);
    static std::optional<int> operatorOf(DbConnection& db, int session);

    // The session, read now (locked for the caller's transaction with `lock`).
    static std::optional<CashSession> session(DbConnection& db, int controle, bool lock = false);
    // The latest open session of a register's shift opened up to `day`: the one a closing of
    // that day and shift closes.
    static std::optional<CashSession> openOf(DbConnection& db, const QString& numCaixa, int turno, const QDate& day);
    // The stamp of that session now; controle 0 when none is open.
    static SessionStamp stampOfOpen(DbConnection& db, const QString& numCaixa, int turno, const QDate& day);
    // The shift's window of a session on its opening day (a shift no longer in the table: the
    // whole opening day).
    static ShiftWindow windowOf(const QList<Shift>& shifts, const CashSession& session);
    static ShiftWindow windowOf(DbConnection& db, const CashSession& session);
    static SessionSpan spanOf(DbConnection& db, const CashSession& session);

    // The statement that reads the session's own rows with `columns` ("select ... " naming
    // caixa's columns), ordered by Controle, and its binds.
    struct Statement {
        QString sql;
        Binds binds;
    };
    static Statement owned(DbConnection& db, const CashSession& session, const QString& columns);
    // The session's rows now, as a stamp.
    static SessionStamp stamp(DbConnection& db, const CashSession& session);
    // Whether rows that name no register and have no link fall in the session's span: their
    // owner is found by the old rule (any session of the shift), so the figures may be shared.
    static bool hasUnownedRows(DbConnection& db, const CashSession& session);

    // The sessions that own the row: the linked one, or those the rule finds (none when no
    // session encloses it; a row with no time, every session of its day). `lock` reads them
    // locked for the caller's transaction, as they are now.
    static QList<CashSession> ownersOf(DbConnection& db, const RowPlace& row, bool lock = false);
};
