/*
 * Builds the four reports of the results window: the detailed and summarized reports of the day
 * and of a shift. Each report first resolves the shift with start() and checks the
 * FILTRORELATORIOFISCAL setting. It then runs its body inside whole(). The body starts the ahead
 * reads, fills the work table from the cash read, adds each work row to the totals, and then
 * prints the header, the movement lines, the summary and the sections. The order matters:
 * startReads() comes before takeCash() and aheadReads(), and aheadReads() is taken after the work
 * rows are added.
 */
#include "dailyreport.h"

#include "dailyqueries.h"

#include "base/messagesink.h"
#include "base/tdm.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// The four reports of the results window, from their checks to their ending.

namespace {

// Text styles passed to movementLines(): bold for the 10 cpp page, pitch 20 for the 20 cpp page.
constexpr int kBold = TextStyle::Bold;
constexpr int k20 = TextStyle::Pitch20;

} // namespace

// Returns an empty result when start() finds no shift. A FILTRORELATORIOFISCAL other than N, A or
// F empties the work table and prints nothing; whyNothing() gives the message for that case.
DailyReportResult DailyResultsReport::detailedGeneral(const QDate& day, const QString& turno)
{
    DailyReportResult result;
    const auto shift = start(day, turno);
    if (!shift)
        return result;
    const QString setting = m_dm.settings().FILTRORELATORIOFISCAL;
    if (setting != u"N"_s && setting != u"A"_s && setting != u"F"_s) {
        emptyWorkTable();
        return result;
    }
    whole(result, [&] {
        const DailyForm form = formSetting();
        const Sections at{day, *shift, form, 73};
        const bool a = form == DailyForm::A;
        const bool noModel55 = m_dm.settings().NAOSAIFECHAMENTOCAIXANFE == u"N"_s;
        // Form A reads the cash of the whole day, with :Datai and :Dataf both set to the day.
        // Forms N and F read it by the shift's own binds.
        const CashRead cash = a ? CashRead{SqlCashA, {{u":Datai"_s, day}, {u":Dataf"_s, day}}}
                                : CashRead{form == DailyForm::N ? SqlCashN : SqlCashF, shift->binds()};
        // Form A with NAOSAIFECHAMENTOCAIXANFE equal to "N" takes the 55 variants of the
        // statements. Form F passes an empty statement, so it reads no crediário of the day.
        startReads(at, cash, a ? (noModel55 ? SqlDiscountsA55 : SqlDiscountsA) : SqlDiscounts,
                   form == DailyForm::F ? QString()
                   : a                  ? (noModel55 ? SqlCrediarioDiaA55 : SqlCrediarioDiaA)
                                        : SqlCrediarioDia,
                   true);
        const QList<WorkRow> work = detailedRows(form);
        DailyTotals& t = result.totals;
        for (const WorkRow& w : work)
            t.add(w, form);
        // Only form F has a day change; the other forms pass 0 to summary().
        double dayChange = 0;
        if (form == DailyForm::F)
            dayChange = takeDayChange();

        setUpPage(a ? FontPitch::S20cpp : FontPitch::S10cpp);
        header(day, 73, true);
        const MovementLayout layout = a ? MovementLayout{6, 8, 14, 9, true} : MovementLayout{5, 6, 12, 10, false};
        const int lastMovement = movementLines(work, form, layout, a ? k20 : kBold);
        // The discounts and crediário of the day are set from the ahead reads after the work rows
        // have been added, so they hold only what those reads found.
        const DayReads& read = aheadReads();
        t.discounts = read.discounts;
        t.crediarioDia = read.crediarioDia;
        // The summary starts two lines below the last movement line.
        const int sectionsStart = summary(lastMovement + 2, t, form, dayChange);
        const int last = printSections(sectionsStart, at, read.crediario, t.crediarioDia);
        finish(last, day, result, true);
    });
    return result;
}

// A report fills its work tables and reads them back as one unit: when the connection was lost
// on the way, it is made again from the start.
void DailyResultsReport::whole(DailyReportResult& result, const std::function<void()>& body)
{
    // The first callable may run more than once, and the second one discards the printer's pending
    // output.
    m_db.withWorkTables(
        u"relatório do caixa"_s,
        [&] {
            // Resetting the result keeps a run made again from adding its totals on top of the
            // lost run's totals.
            result = {};
            // What was read belongs to this run only.
            struct Drop {
                DailyResultsReport& report;
                ~Drop() { report.dropAhead(); }
            } drop{*this};
            body();
            // Read in the page's moment: a row changed since makes the closing refuse.
            if (m_stampsSession && m_ahead)
                result.stamp = takeStamp();
        },
        [&] { m_printer.Descartar(); });
}

// The work rows of the detailed general report, listed in note order.
QList<WorkRow> DailyResultsReport::detailedRows(DailyForm form)
{
    // takeCash() takes the cash read that startReads() began, so startReads() has to come first.
    QList<WorkRow> work = fillWorkTable(takeCash(), form);
    // Compared as text; equal notes keep their order.
    std::stable_sort(work.begin(), work.end(),
                     [](const WorkRow& x, const WorkRow& y) { return x.codigonota < y.codigonota; });
    return work;
}

void DailyResultsReport::shiftTotals(DailyTotals& t, const ShiftWindow& shift, QList<WorkRow>* listed)
{
    const QList<WorkRow> work = fillWorkTable(takeCash(), DailyForm::Shift);
    // The shift's own rows of the work table, in the order they were written.
    for (const WorkRow& w : work) {
        bool ok = false;
        // A Turno that does not read as a number is skipped, even though toInt() gives 0 and
        // controle could be 0. For example, " 3" matches controle 3.
        if (w.source.Turno.trimmed().toInt(&ok) != shift.controle || !ok)
            continue;
        t.add(w, DailyForm::Shift);
        if (listed)
            listed->append(w);
    }
}

// Asks a question first, and a refusal returns an empty result. This report always uses form N,
// whatever FILTRORELATORIOFISCAL holds.
DailyReportResult DailyResultsReport::summarizedGeneral(const QDate& day, const QString& turno)
{
    DailyReportResult result;
    if (!m_dm.messages().ask(u"Atenção"_s, summarizedQuestion()))
        return result;
    const auto shift = start(day, turno);
    if (!shift)
        return result;
    whole(result, [&] {
        startReads({day, *shift, DailyForm::N, 57},
                   {dailysql::kSqlCashOfTheDay, {{u":Datai"_s, day}, {u":Dataf"_s, day}}}, SqlDiscounts,
                   SqlCrediarioDia, false);
        // The work table is emptied inside the retried body, so a run made again fills it from
        // nothing.
        emptyWorkTable();
        const QList<WorkRow> work = fillWorkTable(takeCash(), DailyForm::N);
        DailyTotals& t = result.totals;
        for (const WorkRow& w : work)
            t.add(w, DailyForm::N);
        const DayReads& read = aheadReads();
        t.discounts = read.discounts;
        t.crediarioDia = read.crediarioDia;

        setUpPage(FontPitch::S20cpp);
        header(day, 57, false);
        printGeneralSummary(t);
        m_printer.Imp(51, 1, u" "_s);
        m_printer.TamanhoQteLinhas = 56;
        end(day, result, false);
    });
    return result;
}

DailyReportResult DailyResultsReport::detailedShift(const QDate& day, const QString& turno)
{
    DailyReportResult result;
    const auto shift = start(day, turno);
    if (!shift)
        return result;
    emptyWorkTable();
    // Shift reports exist only for form A; any other setting returns an empty result with the work
    // table emptied.
    if (m_dm.settings().FILTRORELATORIOFISCAL != u"A"_s)
        return result;
    whole(result, [&] {
        const Sections at{day, *shift, DailyForm::Shift, 57};
        startReads(at, {SqlCashN, shift->binds()}, SqlDiscounts, SqlCrediarioDia, true);
        DailyTotals& t = result.totals;
        QList<WorkRow> listed;
        shiftTotals(t, *shift, &listed);

        setUpPage(FontPitch::S20cpp);
        header(day, 57, true);
        // Its movement lines are labelled as form A's, its totals laid out as form N's.
        const int lastMovement = movementLines(listed, DailyForm::A, {6, 7, 13, 9, true}, k20);
        const DayReads& read = aheadReads();
        t.discounts = read.discounts;
        t.crediarioDia = read.crediarioDia;
        // No day change is passed; the final true is the flag this shift report adds.
        const int sectionsStart = summary(lastMovement + 2, t, DailyForm::N, 0, true);
        const int last = printSections(sectionsStart, at, read.crediario, t.crediarioDia);
        finish(last, day, result, true);
    });
    return result;
}

DailyReportResult DailyResultsReport::summarizedShift(const QDate& day, const QString& turno)
{
    DailyReportResult result;
    const auto shift = start(day, turno);
    if (!shift)
        return result;
    emptyWorkTable();
    if (m_dm.settings().FILTRORELATORIOFISCAL != u"A"_s) {
        // Unlike detailedShift(), this report still calls m_onPrinted with the day when the form
        // is not A.
        if (m_onPrinted)
            m_onPrinted(day, true);
        return result;
    }
    whole(result, [&] {
        startReads({day, *shift, DailyForm::Shift, 57}, {SqlCashN, shift->binds()}, SqlDiscounts, SqlCrediarioDia,
                   false);
        DailyTotals& t = result.totals;
        shiftTotals(t, *shift, nullptr);
        const DayReads& read = aheadReads();
        t.discounts = read.discounts;
        t.crediarioDia = read.crediarioDia;

        setUpPage(FontPitch::S20cpp);
        header(day, 57, false);
        printShiftSummary(t);
        int next = 44;
        // "M" prints the group totals the last detailed report left in the work table.
        if (m_dm.settings().RELATORIOPRODUTOGRUPO == u"M"_s)
            next = groupSection(44, DailyForm::Shift, 57, 0, groupsOfWorkTable());
        m_printer.TamanhoQteLinhas = next + 5;
        end(day, result, true);
    });
    return result;
}

// Gives the message that matches the early returns of the reports. For example, filtro "X" gives
// unknownFormMessage("X"), and filtro "N" for a shift report gives shiftFormMessage("N"). An empty
// text means the form allows the report.
QString DailyResultsReport::whyNothing(bool shiftReport) const
{
    const QString filtro = m_dm.settings().FILTRORELATORIOFISCAL;
    if (filtro != u"N"_s && filtro != u"A"_s && filtro != u"F"_s)
        return unknownFormMessage(filtro);
    if (shiftReport && filtro != u"A"_s)
        return shiftFormMessage(filtro);
    return {};
}
