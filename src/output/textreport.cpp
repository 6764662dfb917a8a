/*
 * Keeps a report's placed texts in one list, sorted by page, line, column, style and text, so each
 * page or line is a contiguous run found by binary search. Placing a text on a line that holds an
 * amount lays that line out again from the columns asked for, moving texts right past the amounts.
 * The page, line and text builders read these runs in order: each text pads or cuts its line at
 * its column, and the last page ends at its last used line.
 */
#include "textreport.h"

#include <algorithm>
#include <tuple>

namespace {

// Texts equal in all five keys compare as neither before the other, so place, inserting after
// equals, keeps them in the order they came.
bool before(const PlacedText& a, const PlacedText& b)
{
    if (a.page != b.page)
        return a.page < b.page;
    if (a.line != b.line)
        return a.line < b.line;
    if (a.column != b.column)
        return a.column < b.column;
    if (a.style != b.style)
        return a.style < b.style;
    return a.text < b.text;
}

} // namespace

std::pair<qsizetype, qsizetype> TextReport::lineRange(int page, int line) const
{
    // Page and line lead the full order, so the two bounds enclose exactly the texts of that line.
    const auto key = [](const PlacedText& t) { return std::pair(t.page, t.line); };
    const auto first = std::lower_bound(m_texts.cbegin(), m_texts.cend(), std::pair(page, line),
                                        [&](const PlacedText& t, const std::pair<int, int>& k) { return key(t) < k; });
    const auto last = std::upper_bound(first, m_texts.cend(), std::pair(page, line),
                                       [&](const std::pair<int, int>& k, const PlacedText& t) { return k < key(t); });
    return {first - m_texts.cbegin(), last - m_texts.cbegin()};
}

void TextReport::place(PlacedText text)
{
    // asked is set only on first placing. layOutLine recomputes column from it each time, so
    // shifts from earlier layouts do not add up.
    if (text.asked == 0)
        text.asked = text.column;
    const int page = text.page;
    const int line = text.line;
    qsizetype first = 0, last = 0;
    if (m_texts.isEmpty() || !before(text, m_texts.constLast())) {
        // Most texts come in page order: they go at the end, and their line ends there.
        m_texts.append(std::move(text));
        last = m_texts.size();
        first = last - 1;
        // Walks back over earlier texts of the same line to find where the line starts.
        while (first > 0 && m_texts.at(first - 1).page == page && m_texts.at(first - 1).line == line)
            --first;
    } else {
        // upper_bound puts the new text after any equal one, keeping arrival order.
        const auto at = std::upper_bound(m_texts.begin(), m_texts.end(), text, before);
        m_texts.insert(at, std::move(text));
        std::tie(first, last) = lineRange(page, line);
    }
    // Lines without an amount keep the columns asked for.
    if (std::any_of(m_texts.cbegin() + first, m_texts.cbegin() + last, [](const PlacedText& t) { return t.amount; }))
        layOutLine(first, last);
}

// The columns of a line with amounts, from the columns asked for, left to right.
void TextReport::layOutLine(qsizetype first, qsizetype last)
{
    const auto begin = m_texts.begin() + first;
    const auto end = m_texts.begin() + last;
    // In order of the columns asked for, texts asked at the same column kept in their order: a
    // line holds a few texts, and an insertion sort needs no buffer.
    for (auto it = begin + (begin == end ? 0 : 1); it < end; ++it)
        for (auto at = it; at != begin && at->asked < (at - 1)->asked; --at)
            std::iter_swap(at, at - 1);
    // Example: an amount asked at 10 with 12 characters ends at 22. A text asked at 20 moves to 22
    // (shift 2), and a text asked at 30 follows to 32. Only amounts set amountEnd, so plain texts
    // can still overlap and be cut when printed.
    int shift = 0;
    int amountEnd = 0; // the column after the amounts so far
    for (auto it = begin; it != end; ++it) {
        int column = it->asked + shift;
        if (column < amountEnd) {
            shift += amountEnd - column;
            column = amountEnd;
        }
        it->column = column;
        if (it->amount)
            amountEnd = std::max(amountEnd, column + int(it->text.size()));
    }
    // Page and line are unchanged, so the run stays in the same place in the list.
    std::sort(begin, end, before);
}

void TextReport::dropPagesBefore(int page)
{
    // Only the start of the page's run matters: everything before it belongs to earlier pages.
    const auto [first, last] = pageRange(page);
    m_texts.erase(m_texts.cbegin(), first);
}

int TextReport::pageCount() const
{
    // The page of the last text, since the list is sorted; an empty report counts as one page.
    return m_texts.isEmpty() ? 1 : m_texts.last().page;
}

std::pair<TextReport::Iterator, TextReport::Iterator> TextReport::pageRange(int page) const
{
    // Texts are kept in page order: a page is one run of them.
    const auto first =
        std::lower_bound(m_texts.cbegin(), m_texts.cend(), page, [](const PlacedText& t, int p) { return t.page < p; });
    const auto last =
        std::upper_bound(first, m_texts.cend(), page, [](int p, const PlacedText& t) { return p < t.page; });
    return {first, last};
}

int TextReport::lastLine(int page) const
{
    const auto [first, last] = pageRange(page);
    int line = 0;
    for (auto it = first; it != last; ++it)
        line = std::max(line, it->line);
    return line;
}

int TextReport::pageLength(int page) const
{
    const int used = lastLine(page);
    if (page >= pageCount())
        return used;
    return std::max(TamanhoQteLinhas, used);
}

double TextReport::cpi(FontPitch pitch)
{
    switch (pitch) {
    case FontPitch::S05cpp:
        return 5;
    case FontPitch::S10cpp:
        return 10;
    case FontPitch::S12cpp:
        return 12;
    case FontPitch::S17cpp:
        return 17;
    case FontPitch::S20cpp:
        return 20;
    }
    return 10;
}

double TextReport::styleCpi(int style, FontPitch defaultPitch)
{
    double c = cpi(defaultPitch);
    // When several pitch flags are set, the first in the order 10, 12, 17, 20 wins. Expanded then
    // halves the result; for example, Pitch17 with Expanded gives 8.5.
    if (style & TextStyle::Pitch10)
        c = 10;
    else if (style & TextStyle::Pitch12)
        c = 12;
    else if (style & TextStyle::Pitch17)
        c = 17;
    else if (style & TextStyle::Pitch20)
        c = 20;
    if (style & TextStyle::Expanded)
        c /= 2;
    return c;
}

double TextReport::widthInColumns(const QString& text, int style, FontPitch defaultPitch)
{
    // Example: six characters in Pitch20 on a 10 cpi report take 6 * 10 / 20 = 3 columns.
    return text.size() * cpi(defaultPitch) / styleCpi(style, defaultPitch);
}

QString TextReport::semAcento(const QString& text)
{
    // Most texts are plain ASCII: the same text, not a copy.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return text;
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            out += c;
            continue;
        }
        // These are mapped by hand because canonical decomposition leaves them as a single
        // character.
        if (c == u'º' || c == u'°') {
            out += u'o';
            continue;
        }
        if (c == u'ª') {
            out += u'a';
            continue;
        }
        // Canonical decomposition splits a letter such as é into e plus a combining mark. The base
        // is kept only when it is ASCII; otherwise the character stays as it was.
        const QString d = QString(c).normalized(QString::NormalizationForm_D);
        if (d.size() > 1 && d.at(0).unicode() < 0x80)
            out += d.at(0);
        else
            out += c;
    }
    return out;
}

QString TextReport::printable(const QString& text) const
{
    return Acentuacao == Accentuation::SemAcento ? semAcento(text) : text;
}

QStringList TextReport::pageLines(int page) const
{
    // Sized by pageLength, which is never below the page's last used line, so t.line - 1 is in
    // range for every text of the page.
    QStringList lines(pageLength(page));
    const auto [first, last] = pageRange(page);
    for (auto it = first; it != last; ++it) {
        const PlacedText& t = *it;
        QString& line = lines[t.line - 1];
        const int start = t.column - 1;
        if (line.isEmpty())
            line.reserve(std::max<qsizetype>(TamanhoQteColunas, start + t.text.size()));
        line.resize(start, u' '); // cuts an earlier text that reaches the column, or pads to it
        line += printable(t.text);
    }
    return lines;
}

QString TextReport::documentName() const
{
    // The first non-blank line, with runs of spaces collapsed and cut to 80 characters, names the
    // job. The fixed name is used only when no page prints anything.
    if (!title.isEmpty() && title != QStringLiteral("Visualização"))
        return title;
    for (int page = 1; page <= pageCount(); ++page)
        for (const QString& line : pageLines(page))
            if (const QString named = line.simplified(); !named.isEmpty())
                return named.left(80);
    return QStringLiteral("Relatório do Caixa");
}

QString TextReport::toText() const
{
    // The lines of pageLines, written straight into the text: the texts are kept in the order
    // they print.
    QString out;
    out.reserve(m_texts.size() * 12 + 1024);
    const int pages = pageCount();
    for (int page = 1; page <= pages; ++page) {
        const auto [first, last] = pageRange(page);
        const int length = pageLength(page);
        // Columns are counted from lineStart, the start of the current line within out.
        qsizetype lineStart = out.size();
        int line = 1;
        for (auto it = first; it != last; ++it) {
            // Each CRLF ends one line, so the blank lines before the text's line are written as
            // bare CRLFs.
            for (; line < it->line; ++line) {
                out += QStringLiteral("\r\n");
                lineStart = out.size();
            }
            out.resize(lineStart + it->column - 1, u' '); // cuts an earlier text that reaches the column, or pads to it
            out += printable(it->text);
        }
        // Ends the remaining lines, so each page yields exactly pageLength CRLFs, and an empty
        // report yields an empty text.
        for (; line <= length; ++line)
            out += QStringLiteral("\r\n");
    }
    return out;
}
