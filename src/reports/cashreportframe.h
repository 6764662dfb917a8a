#pragma once

#include "output/reportprinter.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class TDM;

// The frame the cash reports share (the daily reports and the pending closing): the page
// set-up, the head over the movement lines and the ending.
namespace cashreport {

// A line of a block of labelled amounts, at an offset from the block's first line; a text
// alone (a rule over a sum) or an amount alone at a column of its own.
struct AmountLine {
    int offset;
    QString text;
    std::optional<double> value;
    int textStyle = 0;
    int valueStyle = 0;
    int textColumn = 1;
    int valueColumn = 0; // 0: the block's
};

struct Page {
    int columns;
    FontPitch pitch;
    Accentuation accents;
};

// Opens the page, one line long until the report says how long it is, for the preview.
void open(ReportPrinter& printer, const Page& page);
// Lines 1 to 3: the store and the user, today and the day of the movements, a rule; with a
// heading of the movement lines, lines 4 and 5 under it.
void head(ReportPrinter& printer, TDM& dm, const QDate& day, int titleStyle, int ruleLength,
          const QString& heading = {});
// A section's head: a rule, its title, its column heading and a rule; returns the line of its
// first row.
int sectionHead(ReportPrinter& printer, int line, const QString& title, const QString& heading, int ruleLength);
// Prints a block of amount lines from line `base`, the amounts at `valueColumn` unless a line
// has its own.
void printBlock(ReportPrinter& printer, int base, const QList<AmountLine>& lines, int valueColumn, const QString& mask);
// Takes the report and closes the printer, which opens the preview.
TextReport close(ReportPrinter& printer);

} // namespace cashreport
