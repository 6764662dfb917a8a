#pragma once

#include "base/dbconnection.h"

#include <QString>
#include <QStringView>

// The statements the daily report's pieces share, beside DailyResultsReport's own.
namespace dailysql {

extern const QString kCashColumns;
extern const QString kSqlInsertWork;
extern const QString kSqlCopyWork;
extern const QString kWorkNoteNfce;
extern const QString kWorkNoteNumberAndNote;
extern const QString kSqlDayChange;
extern const QString kSqlCashOfTheDay;
extern const QString kItemWindow;
extern const QString kPaymentsOfDays;
extern const QString kPaymentsOfNotes;
extern const QString kFirstPaymentSameDay;
extern const QString kGroupOfItem;
extern const QString kUnitOfItem;
extern const QString kItemColumns;
extern const QString kSqlItemsN;
extern const QString kSqlItemsShift;
extern const QString kSqlItemsA;
extern const QString kSqlItemsF;
extern const QString kSqlInsertItem;
extern const QString kSqlCopyItems;
extern const QString kSqlGroups;
extern const QString kSqlSellersN;
extern const QString kSqlSellersA;
extern const QString kSqlSellersSales;
extern const QString kSqlEntries;
extern const QString kSqlReceivedN;
extern const QString kSqlReceivedA;
// A number a statement selected as the server's text (cast(x as binary): the shortest text that
// reads back as the same value), as Qt reads a double column: a double, or a null double. Qt's
// own conversion of each number costs more than the server's statement.
QVariant sentNumber(const QVariant& sent);
// A piece of a statement and the values its "?" take, in order.
struct Positional {
    QString text;
    QVariantList values;
};
// The keys, in ascending order, as ranges of `column`: "(column between ? and ? or ...)" ("false" for none).
Positional rangesOf(QStringView column, const QList<int>& keys);
// A list of values: "?,?,?" ("null" for none).
Positional listOf(const QVariantList& values);
Positional valueOf(const QVariant& value);
// `pattern` with %1..%9 replaced by the parts, their values appended to `binds` in the order the
// statement names them (a part named twice is bound twice). Positional placeholders: Qt spends
// more time naming a thousand placeholders than the server spends on the statement.
QString fillPositional(const QString& pattern, const QList<Positional>& parts, Binds& binds);
constexpr int kKeysPerCopy = 900;  // rows a server-side copy takes by key, well under the placeholder limit
constexpr int kNotesPerRead = 500; // under the size from which the server turns a list into a table

} // namespace dailysql
