/*
 * Builds two tables of cash sessions, each as fixed-width text lines and as semicolon-separated
 * CSV. StoreRegisters reads every session of a day in one database moment, pairs each with its
 * expected amounts, its latest count and whether it has unowned rows, then turns each RegisterRow
 * into the fifteen cells shared by the text and CSV outputs, with a totals foot. CountDifferences
 * reads the latest count version of each session in a period and folds them per operator and month
 * into shortages, surpluses, largest difference and approvals. Both tables share the width,
 * padding and CSV helpers of the anonymous namespace.
 */
#include "storeregisters.h"

#include "base/brformat.h"
#include "base/csv.h"
#include "base/tdm.h"

#include <QMap>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// True when the value is not zero once rounded to cents: 0.004 gives 0 cents and counts as no
// difference, 0.01 gives 1.
bool nonZero(double v)
{
    return std::llround(v * 100.0) != 0;
}

QString amount(double v)
{
    return br::money(v);
}

// The widths of the text table's columns; negative: left-aligned.
const int kRegisterWidths[] = {-5, -14, -8, -10, -11, -11, 9, 10, 9, 9, 9, 10, 10, 9, -24};
const int kDifferenceWidths[] = {-24, -7, 8, 11, 11, 11, 12};

// Pads to the absolute width on the side the sign picks; longer text is kept whole, since the
// justify calls are not asked to truncate. Example: fit("12", 5) gives "   12", fit("12", -5)
// gives "12   ".
QString fit(const QString& text, int width)
{
    const int w = std::abs(width);
    return width < 0 ? text.leftJustified(w) : text.rightJustified(w);
}

// Each column as wide as its widest cell, and at least its usual width: no amount is ever cut.
template <size_t N> QList<int> widthsFor(const int (&base)[N], const QList<QStringList>& rows)
{
    QList<int> widths;
    for (size_t i = 0; i < N; ++i) {
        qsizetype widest = std::abs(base[i]);
        for (const QStringList& r : rows)
            widest = std::max(widest, r.value(qsizetype(i)).size());
        // The base sign is kept so alignment survives widening: base -14 with a 20-character cell
        // gives -20.
        widths << int(base[i] < 0 ? -widest : widest);
    }
    return widths;
}

// Cells missing from a short list print as blanks of their column's width; the trim drops the
// padding of a left-aligned last column, so each line ends at its last character.
QString textRow(const QStringList& cells, const QList<int>& widths)
{
    QStringList out;
    for (qsizetype i = 0; i < widths.size(); ++i)
        out << fit(cells.value(i), widths.at(i));
    return out.join(u' ').trimmed();
}

// Every cell goes through csv::field, fields are joined with ';', and every line, the last
// included, ends in CRLF.
QString csvOf(const QStringList& headers, const QList<QStringList>& rows)
{
    QStringList lines;
    const auto line = [](const QStringList& cells) {
        QStringList out;
        for (const QString& c : cells)
            out << csv::field(c);
        return out.join(u';');
    };
    lines << line(headers);
    for (const QStringList& r : rows)
        lines << line(r);
    return lines.join(u"\r\n"_s) + u"\r\n"_s;
}

// A null date gives an empty cell; otherwise day/month and 24-hour time, with the year left out.
QString shortDateTime(const QDate& d, const QTime& t)
{
    if (d.isNull())
        return {};
    return d.toString(u"dd/MM"_s) + u' ' + t.toString(u"HH:mm"_s);
}

} // namespace

// Without a count, or with a count that has no cash line, the counted cash is 0.
double RegisterRow::countedCash() const
{
    const CountLine* l = count ? count->line(CountKind::Cash) : nullptr;
    return l ? l->counted : 0.0;
}

// Prefers the expected amount stored with the count, so it agrees with that count's own
// difference; otherwise it falls back to the amount computed into expected.
double RegisterRow::expectedCash() const
{
    const CountLine* l = count ? count->line(CountKind::Cash) : nullptr;
    return l ? l->expected : expected.cash();
}

double RegisterRow::cashDifference() const
{
    const CountLine* l = count ? count->line(CountKind::Cash) : nullptr;
    return l ? l->difference() : 0.0;
}

// True only when a count exists and at least one of its lines, of any kind and not only cash,
// differs by a cent or more.
bool RegisterRow::hasDifference() const
{
    if (!count)
        return false;
    for (const CountLine& l : count->lines)
        if (nonZero(l.difference()))
            return true;
    return false;
}

// Open sessions are told apart by pendingFromEarlierDay, and closed ones by hasDifference, so a
// closed session that was never counted reads plain "fechado".
QString RegisterRow::state() const
{
    if (session.isOpen())
        return pendingFromEarlierDay ? u"pendente de dia anterior"_s : u"aberto"_s;
    return hasDifference() ? u"fechado com diferença"_s : u"fechado"_s;
}

// Sessions opened on the day, plus sessions opened earlier that still have no closing date; the
// same day is bound under two names. The ordering ends on Controle, so equal openings keep a fixed
// order.
const QString StoreRegisters::SqlSessionsOfDay =
    u"select Controle from abrefechacaixa where (DataAbertura = :Dia) or ((DataAbertura < :Dia2) and "
    "(DataFechamento is null)) order by DataAbertura, NumCaixa, HoraAbertura, Controle"_s;

QList<RegisterRow> StoreRegisters::ofDay(TDM& dm, DbConnection& db, const QDate& day)
{
    // Every session of the view is read in one moment: the store's totals are one state of it.
    QList<RegisterRow> rows;
    db.moment(u"caixas da loja"_s, [&] {
        // Emptied first, so each run of the lambda starts from an empty list.
        rows.clear();
        QList<int> ids;
        QSqlQuery q = db.query(u"Abre (caixas da loja)"_s, SqlSessionsOfDay, {{u":Dia"_s, day}, {u":Dia2"_s, day}});
        // All ids are read before the per-session reads, so q is finished before other queries run
        // on db.
        while (q.next())
            ids << q.value(0).toInt();
        for (int id : ids) {
            const std::optional<CashSession> s = CashCount::session(db, id);
            // A Controle that CashCount::session does not return is left out of the view.
            if (!s)
                continue;
            RegisterRow r;
            r.session = *s;
            // A session from an earlier day reaches this list only while it is still open, and is
            // marked pending.
            r.pendingFromEarlierDay = s->opened < day;
            r.expected = CashCount::expected(dm, db, *s);
            r.sharedRows = SessionOwner::hasUnownedRows(db, *s);
            r.count = CashCount::latest(db, id);
            rows << r;
        }
    });
    return rows;
}

QStringList StoreRegisters::headers()
{
    return {u"Caixa"_s,    u"Máquina"_s,  u"Turno"_s,    u"Operador"_s,  u"Aberto"_s,
            u"Fechado"_s,  u"Troco"_s,    u"Dinheiro"_s, u"Sangrias"_s,  u"Despesas"_s,
            u"Reforços"_s, u"Esperado"_s, u"Contado"_s,  u"Diferença"_s, u"Situação"_s};
}

QStringList StoreRegisters::cells(const RegisterRow& r)
{
    const CashSession& s = r.session;
    const ExpectedAmounts& e = r.expected;
    return {s.numCaixa,
            s.maquina,
            s.turnoName.isEmpty() ? QString::number(s.turno) : s.turnoName,
            s.operador,
            shortDateTime(s.opened, s.openedAt),
            shortDateTime(s.closed, s.closedAt),
            amount(e.changeFund),
            amount(e.cashIn),
            amount(e.withdrawals),
            amount(e.expenses),
            amount(e.reinforcements),
            amount(r.expectedCash()),
            r.count ? amount(r.countedCash()) : QString(),
            r.count ? amount(r.cashDifference()) : QString(),
            r.state()};
}

QStringList StoreRegisters::totals(const QList<RegisterRow>& rows)
{
    // Expected, counted and difference add up the counted sessions, so that the foot's
    // difference is its counted less its expected, as on every line.
    double change = 0, in = 0, out = 0, expenses = 0, reinf = 0, expected = 0, counted = 0, diff = 0;
    int countedSessions = 0;
    for (const RegisterRow& r : rows) {
        change += r.expected.changeFund;
        in += r.expected.cashIn;
        out += r.expected.withdrawals;
        expenses += r.expected.expenses;
        reinf += r.expected.reinforcements;
        if (!r.count)
            continue;
        // Example: with five rows and three counted, the foot reads "5 caixa(s), 3 contado(s)";
        // with all five counted, just "5 caixa(s)"; with none counted, the three counted columns
        // stay blank.
        ++countedSessions;
        expected += r.expectedCash();
        counted += r.countedCash();
        diff += r.cashDifference();
    }
    const QString sessions = countedSessions == rows.size()
                                 ? u"%1 caixa(s)"_s.arg(rows.size())
                                 : u"%1 caixa(s), %2 contado(s)"_s.arg(rows.size()).arg(countedSessions);
    const auto countedAmount = [&](double v) { return countedSessions > 0 ? amount(v) : QString(); };
    return {u"Total"_s,
            QString(),
            QString(),
            QString(),
            QString(),
            QString(),
            amount(change),
            amount(in),
            amount(out),
            amount(expenses),
            amount(reinf),
            countedAmount(expected),
            countedAmount(counted),
            countedAmount(diff),
            sessions};
}

QStringList StoreRegisters::textLines(const QList<RegisterRow>& rows, const QDate& day)
{
    QList<QStringList> body;
    bool shared = false;
    for (const RegisterRow& r : rows) {
        QStringList c = cells(r);
        // The asterisk goes on the Caixa cell before the widths are computed, so that column
        // widens for it; the note line is added only when at least one row is marked.
        if (r.sharedRows) {
            c[0] += u'*';
            shared = true;
        }
        body << c;
    }
    const QStringList foot = totals(rows);
    // Header and foot join the body in the width scan, so no label or total is cut.
    const QList<int> widths = widthsFor(kRegisterWidths, body + QList<QStringList>{headers(), foot});
    QStringList lines;
    lines << u"CAIXAS DA LOJA - %1"_s.arg(br::date(day));
    const QString head = textRow(headers(), widths);
    // The dash rule is as long as the trimmed header line.
    lines << head << QString(head.size(), u'-');
    for (const QStringList& c : std::as_const(body))
        lines << textRow(c, widths);
    if (shared)
        lines << sharedRowsNote();
    lines << QString(head.size(), u'-') << textRow(foot, widths);
    return lines;
}

QString StoreRegisters::sharedRowsNote()
{
    return u"* caixa com lançamentos gravados antes do vínculo com a sessão: contados pelo caixa, turno e dia, "
           "podem entrar em mais de uma sessão do turno"_s;
}

// Same cells as the text, with the totals as the last line; the asterisk and the note appear only
// in the text.
QString StoreRegisters::csv(const QList<RegisterRow>& rows)
{
    QList<QStringList> out;
    for (const RegisterRow& r : rows)
        out << cells(r);
    out << totals(rows);
    return csvOf(headers(), out);
}

// The latest version of each session's count in the period, with its total difference. The count
// keeps its operator, so the months whose sessions were purged stay.
const QString CountDifferences::SqlSessions =
    u"select coalesce(c.operador, a.UsuarioCaixa, '') as nomeoperador, c.data, c.ControleAbertura, sum(c.diferenca), "
    "max(ifnull(c.aprovador, '')) from conferenciacaixa c left join abrefechacaixa a on a.Controle = "
    "c.ControleAbertura where (c.data >= :De) and (c.data <= :Ate) and c.versao = (select max(v.versao) from conferenciacaixa v where v.ControleAbertura = "
    "c.ControleAbertura) group by nomeoperador, c.data, c.ControleAbertura order by nomeoperador, c.data"_s;

// Keyed by operator and a "yyyy-MM" month, and text of that form sorts in calendar order, so
// values() come out by operator, then month. Each query row is one session's latest count.
QList<DifferenceRow> CountDifferences::of(DbConnection& db, const QDate& from, const QDate& to)
{
    QMap<std::pair<QString, QString>, DifferenceRow> rows;
    QSqlQuery q = db.query(u"conferenciacaixa (diferenças)"_s, SqlSessions, {{u":De"_s, from}, {u":Ate"_s, to}});
    while (q.next()) {
        const QString op = q.value(0).toString();
        const QString month = q.value(1).toDate().toString(u"yyyy-MM"_s);
        DifferenceRow& r = rows[{op, month}];
        r.operador = op;
        r.month = month;
        // Rounded to cents before it is filed under shortTotal (below zero) or overTotal (zero or
        // more).
        const double d = std::round(q.value(3).toDouble() * 100.0) / 100.0;
        ++r.sessions;
        if (d < 0)
            r.shortTotal += d;
        else
            r.overTotal += d;
        // largest keeps its sign: differences -10.00, 5.00 and -12.50 give shortTotal -22.50,
        // overTotal 5.00 and largest -12.50. A tie in size keeps the first.
        if (std::abs(d) > std::abs(r.largest))
            r.largest = d;
        // Counts the sessions whose approver, the maximum over the count's rows, is not blank.
        if (!q.value(4).toString().trimmed().isEmpty())
            ++r.approved;
    }
    return rows.values();
}

QStringList CountDifferences::headers()
{
    return {u"Operador"_s, u"Mês"_s, u"Caixas"_s, u"Faltas"_s, u"Sobras"_s, u"Maior dif."_s, u"Autorizados"_s};
}

QStringList CountDifferences::cells(const DifferenceRow& r)
{
    return {r.operador,          r.month,           QString::number(r.sessions), amount(r.shortTotal),
            amount(r.overTotal), amount(r.largest), QString::number(r.approved)};
}

QStringList CountDifferences::textLines(const QList<DifferenceRow>& rows, const QDate& from, const QDate& to)
{
    QList<QStringList> body;
    for (const DifferenceRow& r : rows)
        body << cells(r);
    // This table has no totals foot, so only the headers join the body in the width scan.
    const QList<int> widths = widthsFor(kDifferenceWidths, body + QList<QStringList>{headers()});
    QStringList lines;
    lines << u"DIFERENÇAS DE CAIXA - %1 a %2"_s.arg(br::date(from), br::date(to));
    const QString head = textRow(headers(), widths);
    lines << head << QString(head.size(), u'-');
    for (const QStringList& c : std::as_const(body))
        lines << textRow(c, widths);
    return lines;
}

// Unlike StoreRegisters::csv, no totals line is appended.
QString CountDifferences::csv(const QList<DifferenceRow>& rows)
{
    QList<QStringList> out;
    for (const DifferenceRow& r : rows)
        out << cells(r);
    return csvOf(headers(), out);
}
