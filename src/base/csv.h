#pragma once

#include <QString>

namespace csv {

// One cell of a CSV the program writes (";"-separated, as the store's spreadsheets read them). A
// value a spreadsheet would run as a formula (=, +, -, @, a tab or a carriage return first) gets
// the spreadsheet's own mark for text, a leading apostrophe, unless it is a plain amount
// ("-5,00", "1.234,56"); quoted when it holds the separator, a quote, a line break or blanks at
// its ends, or when `quoted` asks for it.
QString field(const QString& value, bool quoted = false);

// Writes a CSV text whole (see writeWholeFile) as UTF-8 with its byte-order mark, which makes a
// spreadsheet read the accents right. Returns an empty text, or why the file was not written.
QString writeFile(const QString& path, const QString& text);

} // namespace csv
