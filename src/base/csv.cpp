/*
 * Builds single CSV cells, quoting them and marking formula-like text, and writes a finished CSV
 * text through writeWholeFile with the UTF-8 byte-order mark in front.
 */
#include "csv.h"

#include "wholefile.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace csv {

QString field(const QString& value, bool quoted)
{
    static const QString formulaStarts = u"=+-@\t\r"_s;
    // A Brazilian amount: an optional minus, dot-grouped thousands or plain digits, then optional
    // comma decimals. "-5,00" matches and keeps no apostrophe; "-5.00" fails and gets one.
    static const QRegularExpression amount(u"^-?(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d+)?$"_s);
    QString text = value;
    if (!text.isEmpty() && formulaStarts.contains(text.front()) && !amount.match(text).hasMatch())
        text.prepend(u'\'');
    if (!quoted && !text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r') &&
        text.trimmed() == text)
        return text;
    // Inner quotes are doubled, so a"b becomes "a""b".
    return u'"' + text.replace(u"\""_s, u"\"\""_s) + u'"';
}

QString writeFile(const QString& path, const QString& text)
{
    return writeWholeFile(path, QByteArray("\xEF\xBB\xBF") + text.toUtf8());
}

} // namespace csv
