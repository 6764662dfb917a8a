#pragma once

#include "base/dbconnection.h"

#include <QString>
#include <QStringView>

#include <optional>

// The statements the daily report's pieces share, beside DailyResultsReport's own.
namespace dailysql {

extern const QString kCashColumns;
extern const QString kSqlInsertWork;
extern const QString kWorkCopyHead;
extern const QString kWorkCopySelect;
extern const QString kSqlWorkDigest;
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
extern const QString kItemCopyHead;
extern const QString kItemCopySelect;
extern const QString kSqlItemDigest;
extern const QString kSqlCopyDigest;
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

// A copy of rows into a work table made by the server, in parts of a few keys each: the select
// of each part (its columns named c1, c2, ...) and its values.
struct CopyPart {
    QString select;
    Binds binds;
};
// What a copy holds: its rows and the sum of their checksums, as the server writes each value.
struct Digest {
    qint64 rows = -1;
    qint64 sum = 0;
    bool operator==(const Digest&) const = default;
};
// The digest of the parts' selects, read where they are run (the page's moment).
Digest digestOf(DbConnection& db, const QList<CopyPart>& parts, int columns);
// The digest a work table holding these rows has (kSqlWorkDigest, kSqlItemDigest), worked out
// from the values the page read: each value written as quote() writes what the table stores (a
// text escaped, a number as the server writes a double, a date as yyyy-mm-dd, NULL), the
// values joined by 0x1f, the crc32 of each row summed. Nothing for a value of another kind.
std::optional<Digest> digestOfValues(const QList<QVariantList>& rows);
// A double as the server writes it, into `out` (48 characters are enough); returns its length.
// The shortest digits that read back as the same value, with an exponent below 1e-15 and from
// 1e15 on ("1e15", "1.5e-16").
qsizetype serverDouble(double value, char* out);
// The digest of a work table (kSqlWorkDigest, kSqlItemDigest).
Digest digestOfTable(DbConnection& db, const QString& sql);
// Copies the parts into the work table (`head` is its "insert into t (...) "), reading the shared
// rows as last committed, without locking them, and returns the table's digest (`digestSql`), to
// be compared with the moment's: a row may have changed since. Nothing when the server refused
// the copy (a binary log written statement by statement refuses it).
std::optional<Digest> copyUnlocked(DbConnection& db, const QString& table, const QString& head,
                                   const QList<CopyPart>& parts, const QString& digestSql);
constexpr int kKeysPerCopy = 900;  // rows a server-side copy takes by key, well under the placeholder limit
constexpr int kNotesPerRead = 500; // under the size from which the server turns a list into a table

} // namespace dailysql
