#include "brformat.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

using namespace Qt::StringLiterals;

namespace br {

QString date(const QDate& d)
{
    if (!d.isValid())
        return {};
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    if (year < 1 || year > 9999)
        return d.toString(u"dd/MM/yyyy"_s);
    // Written by hand: reports print a date on every line.
    const char16_t text[10] = {
        char16_t(u'0' + day / 10),    char16_t(u'0' + day % 10),        u'/',
        char16_t(u'0' + month / 10),  char16_t(u'0' + month % 10),      u'/',
        char16_t(u'0' + year / 1000), char16_t(u'0' + year / 100 % 10), char16_t(u'0' + year / 10 % 10),
        char16_t(u'0' + year % 10)};
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

QString time(const QTime& t)
{
    return t.isValid() ? t.toString(u"HH:mm:ss"_s) : QString();
}

QString dateTime(const QDateTime& dt)
{
    return dt.isValid() ? dt.toString(u"dd/MM/yyyy HH:mm:ss"_s) : QString();
}

namespace {

struct Section {
    QString prefix;
    QString suffix;
    int minInt = 0; // '0' placeholders before the decimal point
    int minDec = 0; // '0' placeholders after it
    int maxDec = 0; // all placeholders after it
    bool grouping = false;
};

Section parseSection(const QString& mask)
{
    Section s;
    // Split into literal prefix, placeholder body and literal suffix; quoted text is literal.
    QString body;
    bool inQuote = false;
    QChar quote;
    bool seenPlaceholder = false;
    QString pendingLiteral;
    for (QChar c : mask) {
        if (inQuote) {
            if (c == quote)
                inQuote = false;
            else
                pendingLiteral += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            inQuote = true;
            quote = c;
            continue;
        }
        const bool placeholder = c == u'0' || c == u'#' || c == u',' || c == u'.';
        if (placeholder) {
            if (!seenPlaceholder) {
                s.prefix = pendingLiteral;
                seenPlaceholder = true;
            } else {
                body += pendingLiteral; // literal inside the number: ignored
            }
            pendingLiteral.clear();
            body += c;
        } else {
            pendingLiteral += c;
        }
    }
    if (seenPlaceholder)
        s.suffix = pendingLiteral;
    else
        s.prefix = pendingLiteral;

    const auto dot = body.indexOf(u'.');
    const QString intPart = dot < 0 ? body : body.left(dot);
    const QString decPart = dot < 0 ? QString() : body.mid(dot + 1);
    s.grouping = intPart.contains(u',');
    s.minInt = int(intPart.count(u'0'));
    for (QChar c : decPart) {
        if (c == u'0') {
            ++s.maxDec;
            s.minDec = s.maxDec;
        } else if (c == u'#') {
            ++s.maxDec;
        }
    }
    if (!seenPlaceholder)
        s.minInt = -1; // no number at all: the section is pure text
    return s;
}

// |value| rounded to a number of decimals: its digits, with the decimal point after `point`.
struct Digits {
    std::string digits; // no leading zeros before the point
    int point = 0;      // digits before the decimal point
};

// Rounds |value| to `decimals` places, half away from zero, working on the decimal digits of
// the number's 15 significant digits.
Digits roundDigits(double value, int decimals)
{
    // 40 significant digits tell an exact half at the 16th digit from a value near it; the 15
    // kept are rounded half up, as the number masks always did.
    char e[80]; // d.ddd...de±xx
    const auto written = std::to_chars(e, e + sizeof e, std::fabs(value), std::chars_format::scientific, 39);
    const std::string_view text(e, written.ptr - e);
    const auto ePos = text.find('e');
    std::string digits;
    digits.reserve(48);
    for (char c : text.substr(0, ePos))
        if (c != '.')
            digits += c;
    int exponent = 0;
    std::from_chars(text.data() + ePos + 1 + (text[ePos + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    const bool up15 = digits[15] >= '5';
    digits.resize(15);
    if (up15) {
        int i = 14;
        while (i >= 0 && digits[size_t(i)] == '9')
            digits[size_t(i--)] = '0';
        if (i >= 0) {
            ++digits[size_t(i)];
        } else {
            digits.insert(digits.begin(), '1');
            digits.resize(15);
            ++exponent;
        }
    }
    // digits, decimal point after (exponent + 1) of them
    int pointPos = exponent + 1;
    if (pointPos <= 0) {
        digits.insert(0, size_t(-pointPos + 1), '0');
        pointPos = 1;
    }
    const int keep = pointPos + decimals;
    if (keep < int(digits.size())) {
        const bool roundUp = keep >= 0 && digits[size_t(keep)] >= '5';
        digits.resize(size_t(std::max(keep, 0)));
        if (roundUp) {
            int i = int(digits.size()) - 1;
            while (i >= 0) {
                if (digits[size_t(i)] == '9') {
                    digits[size_t(i)] = '0';
                    --i;
                } else {
                    ++digits[size_t(i)];
                    break;
                }
            }
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++pointPos;
            }
        }
    } else {
        digits.append(size_t(keep - int(digits.size())), '0');
    }
    // strip leading zeros of the integer part
    int lead = 0;
    while (lead < pointPos && digits[size_t(lead)] == '0')
        ++lead;
    return {digits.substr(size_t(lead)), pointPos - lead};
}

// The section with the value's digits, rounded to the section's decimals already.
QString formatDigits(const Section& s, const Digits& d)
{
    std::string_view intDigits(d.digits.data(), size_t(d.point));
    std::string_view decDigits(d.digits.data() + d.point, d.digits.size() - size_t(d.point));
    // drop optional trailing decimals that are zero
    while (int(decDigits.size()) > s.minDec && decDigits.back() == '0')
        decDigits.remove_suffix(1);
    std::string out;
    out.reserve(40);
    const int zeros = std::max(0, s.minInt - int(intDigits.size()));
    const int n = zeros + int(intDigits.size());
    for (int i = 0; i < n; ++i) {
        if (s.grouping && i > 0 && (n - i) % 3 == 0)
            out += '.';
        out += i < zeros ? '0' : intDigits[size_t(i - zeros)];
    }
    if (!decDigits.empty()) {
        out += ',';
        out += decDigits;
    }
    return s.prefix + QLatin1StringView(out.data(), qsizetype(out.size())) + s.suffix;
}

QString formatSection(const Section& s, double value)
{
    if (s.minInt < 0)
        return s.prefix;
    return formatDigits(s, roundDigits(value, s.maxDec));
}

bool isZero(const Digits& d)
{
    return std::all_of(d.digits.cbegin(), d.digits.cend(), [](char c) { return c == '0'; });
}

// A mask's sections, parsed once: reports format the same few masks many thousand times.
struct Mask {
    Section positive;
    std::optional<Section> negative;
    std::optional<Section> zero;
};

const Mask& parsedMask(const QString& text)
{
    thread_local QHash<QString, Mask> cache;
    // A report formats many numbers with a few masks, most often literals: the masks found last
    // are compared first, by their characters' address (each holds its text, so that address
    // stays its own).
    struct Recent {
        QString text;
        const Mask* mask = nullptr;
    };
    thread_local std::array<Recent, 8> recent;
    thread_local std::size_t next = 0;
    for (const Recent& r : recent)
        if (r.mask && r.text.constData() == text.constData() && r.text.size() == text.size())
            return *r.mask;
    auto it = cache.constFind(text);
    if (it == cache.cend()) {
        const QStringList parts = text.split(u';');
        Mask m;
        m.positive = parseSection(parts.value(0));
        if (parts.size() > 1 && !parts.at(1).isEmpty())
            m.negative = parseSection(parts.at(1));
        if (parts.size() > 2 && !parts.at(2).isEmpty())
            m.zero = parseSection(parts.at(2));
        // The reports use a handful of masks; any more would only grow the cache without end.
        if (cache.size() >= 256)
            cache.clear();
        it = cache.insert(text, m);
        // Adding may have moved the masks found before.
        recent = {};
    }
    recent[next] = {text, &*it};
    next = (next + 1) % recent.size();
    return *it;
}

} // namespace

QString formatFloat(const QString& mask, double value)
{
    if (std::isnan(value) || std::isinf(value))
        value = 0.0;
    const Mask& m = parsedMask(mask);
    // The digits of the first section tell whether the value shows as zero; they are the
    // digits printed too, unless another section takes the value.
    if (m.positive.minInt < 0) {
        if (value == 0.0)
            return formatSection(m.zero ? *m.zero : m.positive, 0.0);
        return value < 0 && m.negative ? formatSection(*m.negative, -value)
                                       : (value < 0 ? u"-"_s : QString()) + m.positive.prefix;
    }
    const Digits d = roundDigits(value, m.positive.maxDec);
    if (isZero(d))
        return formatSection(m.zero ? *m.zero : m.positive, 0.0);
    if (value < 0) {
        if (m.negative)
            return formatSection(*m.negative, -value);
        return u'-' + formatDigits(m.positive, d);
    }
    return formatDigits(m.positive, d);
}

QString money(double value)
{
    return formatFloat(u"#,##0.00"_s, value);
}

std::optional<QDate> parseDate(const QString& text)
{
    static const QRegularExpression re(u"^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"_s);
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

namespace {

QString normalizeNumber(const QString& text)
{
    QString t = text.trimmed();
    t.remove(u' ');
    if (t.startsWith(u"R$"_s))
        t = t.mid(2);
    static const QRegularExpression grouped(u"^[+-]?\\d{1,3}(\\.\\d{3})+(,\\d*)?$"_s);
    static const QRegularExpression plainComma(u"^[+-]?\\d*(,\\d*)?$"_s);
    static const QRegularExpression plainDot(u"^[+-]?\\d*\\.\\d*$"_s);
    if (grouped.match(t).hasMatch()) {
        t.remove(u'.');
        t.replace(u',', u'.');
        return t;
    }
    if (plainComma.match(t).hasMatch()) {
        t.replace(u',', u'.');
        return t;
    }
    if (plainDot.match(t).hasMatch())
        return t;
    return {};
}

} // namespace

std::optional<double> parseNumber(const QString& text)
{
    const QString t = normalizeNumber(text);
    if (t.isEmpty() || t == u"."_s || t == u"+"_s || t == u"-"_s)
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

int typedDecimals(const QString& text)
{
    const QString t = normalizeNumber(text);
    const auto dot = t.indexOf(u'.');
    return dot < 0 ? 0 : int(t.size() - dot - 1);
}

} // namespace br
