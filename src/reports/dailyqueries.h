#pragma once

#include <QString>

// The statements the daily report's pieces share, beside DailyResultsReport's own.
namespace dailysql {

extern const QString kCashColumns;
extern const QString kSqlInsertWork;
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
extern const QString kSqlGroups;
extern const QString kSqlSellersN;
extern const QString kSqlSellersA;
extern const QString kSqlSellersSales;
extern const QString kSqlEntries;
extern const QString kSqlReceivedN;
extern const QString kSqlReceivedA;
constexpr int kNotesPerRead = 500; // under the size from which the server turns a list into a table

} // namespace dailysql
