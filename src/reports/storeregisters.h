#pragma once

#include "reports/cashcount.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TDM;

// A session as the store view lists it: its expected amounts now and its latest count.
struct RegisterRow {
    CashSession session;
    ExpectedAmounts expected;
    std::optional<CashCountRecord> count;
    bool pendingFromEarlierDay = false;
    // Rows with no register and no link fall in its span: stored before rows were linked to their
    // session, they are found by the old rule and may count in other sessions of the shift too.
    bool sharedRows = false;

    // The cash the session should hold: the count's when counted (its difference is against
    // it), now otherwise.
    double expectedCash() const;
    // The counted cash and its difference (zero while not counted).
    double countedCash() const;
    double cashDifference() const;
    bool hasDifference() const;
    // "aberto", "fechado", "fechado com diferença", "pendente de dia anterior".
    QString state() const;
};

// "Caixas da Loja": every session of a day over every register and workstation, with the
// sessions still open from an earlier day.
class StoreRegisters {
public:
    static const QString SqlSessionsOfDay;

    static QList<RegisterRow> ofDay(TDM& dm, DbConnection& db, const QDate& day);

    // The columns, their titles and the row's texts (the window, the text page and the CSV).
    static QStringList headers();
    static QStringList cells(const RegisterRow& row);
    // The day's totals of the amount columns, as cells of a foot row.
    static QStringList totals(const QList<RegisterRow>& rows);
    // A fixed-width text table (the command line and the text-page printer).
    static QStringList textLines(const QList<RegisterRow>& rows, const QDate& day);
    // Said under the rows when a session is marked (its register followed by "*"; the window
    // marks it too, the CSV keeps the register as it is).
    static QString sharedRowsNote();
    // Semicolon-separated, amounts with a decimal comma, as the store's spreadsheets read them.
    static QString csv(const QList<RegisterRow>& rows);
};

// "Diferenças de Caixa": per operator and month, over the latest count of each session of the
// period.
struct DifferenceRow {
    QString operador;
    QString month; // "AAAA-MM"
    int sessions = 0;
    double shortTotal = 0; // the sum of the sessions short (negative)
    double overTotal = 0;  // the sum of the sessions over
    double largest = 0;    // the difference of largest size, with its sign
    int approved = 0;      // sessions whose difference someone else approved
};

class CountDifferences {
public:
    static const QString SqlSessions;

    static QList<DifferenceRow> of(DbConnection& db, const QDate& from, const QDate& to);
    static QStringList headers();
    static QStringList cells(const DifferenceRow& row);
    static QStringList textLines(const QList<DifferenceRow>& rows, const QDate& from, const QDate& to);
    static QString csv(const QList<DifferenceRow>& rows);
};
