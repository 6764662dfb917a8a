/*
 * Turns the cash book's especie texts into money kinds and tells each report where a row adds its
 * amounts and which labels its detail line prints. kindOf matches a text against the vocabulary,
 * and sideOf turns an es letter into a side. landings and labels both go through forEachRule,
 * which picks one rule table by form and yields, in table order, each rule whose form bit, kind
 * (or Kind::Any) and side mask all match. Add rules carry a total and no label; say rules carry a
 * label and Total::None. So each query reads only its own half of a table.
 */
#include "moneykinds.h"

#include <QStringView>

#include <algorithm>
#include <iterator>

namespace money {

namespace {

using Forms = int;
// Form N is 0, so the masks are N=1, A=2, F=4, Shift=8, Pending=16 and Summary=32. kDaily is 15
// and kNotF is 11, so a kNotF rule never matches form F. Reordering Form shifts every mask
// together.
constexpr Forms bit(Form f)
{
    return 1 << int(f);
}
constexpr Forms kN = bit(Form::N), kA = bit(Form::A), kF = bit(Form::F), kShift = bit(Form::Shift);
constexpr Forms kDaily = kN | kA | kF | kShift;
constexpr Forms kNotF = kN | kA | kShift; // the NFC-e form leaves these out
constexpr Forms kPending = bit(Form::Pending);
constexpr Forms kSummary = bit(Form::Summary);

// A line of a form's table: the amount a kind adds to a total, or the label it prints. Labels
// go in slots: each slot prints the first label found for it.
struct Rule {
    // An OR of form bits: a rule applies only to the forms whose bit it holds.
    Forms forms;
    Kind kind;
    // An OR of Side values (In=1, Out=2, Other=4). AnySide (7) also lets a row whose es is neither
    // E nor S match.
    Sides sides;
    // Total::None marks a label-only rule, which landings skips.
    Total total = Total::None;
    Column column = Column::Amount;
    // Null for add rules, which labels skips.
    const char16_t* label = nullptr;
    // labels takes a rule only if its slot is at or past the next open slot. So within a table,
    // the rules that can match one row must come in rising slot order, or the later, lower-slot
    // label is lost.
    int slot = 0;
};

// Builds an add rule. The label stays null and the slot 0, so it never prints.
constexpr Rule adds(Forms forms, Kind kind, Sides sides, Total total, Column column = Column::Amount)
{
    return {forms, kind, sides, total, column};
}

// Builds a label rule with Total::None, so it never adds an amount.
constexpr Rule says(Forms forms, Kind kind, Sides sides, const char16_t* label, int slot = 0)
{
    return {forms, kind, sides, Total::None, Column::Amount, label, slot};
}

// kindOf searches this front to back with exact comparison, letter case and accents included.
// Several texts may share one kind (CHEQUE and Cheque both give Kind::Cheque), but a text listed
// twice would only ever yield its first kind.
const QList<Spelling> kVocabulary = {
    {u"DINHEIRO", Kind::Cash},
    {u"Dinheiro", Kind::CashTitle},
    {u"BANCO", Kind::Bank},
    {u"PIX", Kind::Pix},
    {u"Pagamento Instântaneo (PIX) Estático", Kind::Pix},
    {u"Recebimento Crediario Pix", Kind::Pix},
    {u"BOLETO", Kind::Boleto},
    {u"boleto", Kind::Boleto},
    {u"VALE TROCA", Kind::Voucher},
    {u"D.VALE TROCA ENTRADA", Kind::VoucherReturnIn},
    {u"D.VALE TROCA SAIDA", Kind::VoucherReturnOut},
    {u"AD.TROCO", Kind::Change},
    {u"SANGRIA", Kind::Withdrawal},
    {u"DEVOLUCAO", Kind::Return},
    {u"Pagamento Pagar Dinheiro", Kind::PayableCash},
    {u"Pagamento Pagar Cheque", Kind::PayableCheque},
    {u"CARTAO DEBITO", Kind::Debit},
    {u"Cartão de Debito", Kind::DebitTitle},
    {u"CARTÃO DE DEBITO", Kind::DebitAccented},
    {u"CARTAO CREDITO", Kind::Credit},
    {u"Cartão de Credito", Kind::CreditTitle},
    {u"CARTÃO DE CREDITO", Kind::CreditAccented},
    {u"BAIXA CARTAO ANTIGO", Kind::OldCard},
    {u"CHEQUE", Kind::Cheque},
    {u"Cheque", Kind::Cheque},
    {u"Crediario", Kind::Crediario},
    {u"CREDIARIO", Kind::CrediarioUpper},
    {u"CREDITO LOJA", Kind::StoreCredit},
    {u"Recebimento Crediario", Kind::CrediarioReceipt},
    {u"Recebimento Crediario Dinheiro", Kind::CrediarioCash},
    {u"RECEBIMENTO CREDIARIO DINHEIRO", Kind::CrediarioCashUpper},
    {u"Recebimento Crediario Cartao Debito", Kind::CrediarioDebit},
    {u"Recebimento Crediario Cartao Credito", Kind::CrediarioCredit},
    {u"Recebimento Crediario Cheque", Kind::CrediarioCheque},
    {u"Diferença na Troca", Kind::ExchangeDifference},
};

// The daily report, all four forms.
const Rule kDailyRules[] = {
    adds(kDaily, Kind::Cash, In, Total::Cash),
    adds(kDaily, Kind::CashTitle, In, Total::Cash),
    adds(kDaily, Kind::Bank, In, Total::Cash),
    adds(kNotF, Kind::Pix, In, Total::Pix),
    adds(kDaily, Kind::Boleto, In, Total::Boleto),
    adds(kDaily, Kind::Voucher, In, Total::Voucher),
    adds(kDaily, Kind::CrediarioCash, In, Total::CrediarioCash),
    adds(kDaily, Kind::CrediarioCashUpper, In, Total::CrediarioCash),
    adds(kDaily, Kind::Debit, In, Total::Debit),
    adds(kDaily, Kind::CrediarioDebit, In, Total::Debit),
    adds(kDaily, Kind::DebitTitle, In, Total::Debit),
    adds(kNotF, Kind::DebitAccented, In, Total::Debit),
    adds(kDaily, Kind::Credit, In, Total::Credit),
    adds(kDaily, Kind::CreditTitle, In, Total::Credit),
    adds(kDaily, Kind::CreditAccented, In, Total::Credit),
    adds(kDaily, Kind::CrediarioCredit, In, Total::Credit),
    adds(kA, Kind::OldCard, In, Total::OldCard),
    adds(kDaily, Kind::Cheque, In, Total::Cheque),
    adds(kDaily, Kind::Crediario, In, Total::Crediario),
    adds(kDaily, Kind::CrediarioUpper, In, Total::Crediario),
    adds(kDaily, Kind::StoreCredit, In, Total::Crediario),
    adds(kDaily, Kind::VoucherReturnIn, In, Total::VoucherIn, Column::Credito),
    adds(kDaily, Kind::Change, In, Total::Change),
    adds(kDaily, Kind::Bank, Out, Total::Bank),
    adds(kDaily, Kind::Return, Out, Total::Returns),
    adds(kDaily, Kind::Cash, Out, Total::CashOut),
    adds(kDaily, Kind::CashTitle, Out, Total::CashOut),
    adds(kDaily, Kind::PayableCash, Out, Total::CashOut),
    adds(kDaily, Kind::Debit, Out, Total::CardOut),
    adds(kDaily, Kind::Cheque, Out, Total::ChequesOut),
    adds(kDaily, Kind::PayableCheque, Out, Total::ChequesOut),
    adds(kDaily, Kind::Withdrawal, Out, Total::Withdrawals),
    adds(kDaily, Kind::VoucherReturnOut, Out, Total::VoucherOut),

    says(kDaily, Kind::Change, In, u"Troco Caixa"),
    says(kDaily, Kind::Withdrawal, Out, u"Sangria Caixa"),
    says(kNotF, Kind::Cash, Out, u"Dinheiro Caixa"),
    says(kDaily, Kind::PayableCash, Out, u"C.Pagar Dinh"),
    says(kDaily, Kind::PayableCheque, Out, u"C.Pagar Cheq"),
    says(kDaily, Kind::VoucherReturnOut, Out, u"D.V.Tr./Dinh."),
    says(kDaily, Kind::VoucherReturnIn, In, u"D.V.Tr./Dinh."),
    says(kDaily, Kind::Cash, In, u"Receb.Dinheiro"),
    says(kDaily, Kind::CashTitle, In, u"Receb.Dinheiro"),
    says(kNotF, Kind::Pix, In, u"Receb.Pix"),
    says(kDaily, Kind::Boleto, In, u"Receb.Boleto"),
    says(kDaily, Kind::CrediarioCash, AnySide, u"Receb.Cred.Dinh."),
    says(kDaily, Kind::CrediarioCashUpper, AnySide, u"Receb.Cred.Dinh."),
    says(kDaily, Kind::Debit, AnySide, u"Receb.C.Debito"),
    says(kDaily, Kind::CrediarioDebit, AnySide, u"Receb.C.Debito"),
    says(kDaily, Kind::DebitTitle, AnySide, u"Receb.C.Debito"),
    says(kNotF, Kind::DebitAccented, AnySide, u"Receb.C.Debito"),
    says(kDaily, Kind::Credit, AnySide, u"Venda C.Credito"),
    says(kDaily, Kind::CreditTitle, AnySide, u"Venda C.Credito"),
    says(kNotF, Kind::CreditAccented, AnySide, u"Venda C.Credito"),
    says(kNotF, Kind::CrediarioCredit, AnySide, u"Venda C.Credito"),
    says(kA, Kind::OldCard, AnySide, u"Cartao Antigo"),
    says(kDaily, Kind::Voucher, AnySide, u"Vale Troca"),
    says(kDaily, Kind::Cheque, AnySide, u"Cheque"),
    says(kDaily, Kind::Crediario, AnySide, u"Crediario"),
    says(kDaily, Kind::CrediarioUpper, AnySide, u"Crediario"),
};

// The pending closing. Its detail line prints up to three labels at one place: the change
// fund or withdrawal, then the cash label every row has, then the kind.
const Rule kPendingRules[] = {
    adds(kPending, Kind::Change, In, Total::Change),
    adds(kPending, Kind::Cash, In, Total::Cash),
    adds(kPending, Kind::CashTitle, In, Total::Cash),
    adds(kPending, Kind::Bank, In, Total::Cash),
    adds(kPending, Kind::CrediarioCash, In, Total::CrediarioCash),
    adds(kPending, Kind::CrediarioCashUpper, In, Total::CrediarioCash),
    adds(kPending, Kind::Debit, In, Total::Debit),
    adds(kPending, Kind::CrediarioDebit, In, Total::Debit),
    adds(kPending, Kind::DebitTitle, In, Total::Debit),
    adds(kPending, Kind::Credit, In, Total::Credit),
    adds(kPending, Kind::CreditTitle, In, Total::Credit),
    adds(kPending, Kind::CreditAccented, In, Total::Credit),
    adds(kPending, Kind::CrediarioCredit, In, Total::Credit),
    adds(kPending, Kind::Crediario, In, Total::Crediario),
    adds(kPending, Kind::CrediarioUpper, In, Total::Crediario),
    adds(kPending, Kind::StoreCredit, In, Total::Crediario),
    adds(kPending, Kind::Cheque, In, Total::Cheque),
    adds(kPending, Kind::Bank, Out, Total::Bank),
    adds(kPending, Kind::Return, Out, Total::Returns),
    adds(kPending, Kind::Cash, Out, Total::CashOut),
    adds(kPending, Kind::CashTitle, Out, Total::CashOut),
    adds(kPending, Kind::Debit, Out, Total::CardOut),
    adds(kPending, Kind::Cheque, Out, Total::ChequesOut),
    adds(kPending, Kind::Withdrawal, Out, Total::Withdrawals),

    says(kPending, Kind::Change, AnySide, u"Troco Caixa", 0),
    says(kPending, Kind::Withdrawal, Out, u"Sangria Caixa", 0),
    says(kPending, Kind::Cash, In, u"Receb.Dinheiro", 1),
    says(kPending, Kind::CashTitle, In, u"Receb.Dinheiro", 1),
    says(kPending, Kind::Any, AnySide, u"Pagto.Dinheiro", 1),
    says(kPending, Kind::CrediarioCash, AnySide, u"Receb.Cred.Dinh.", 2),
    says(kPending, Kind::CrediarioCashUpper, AnySide, u"Receb.Cred.Dinh.", 2),
    says(kPending, Kind::Debit, AnySide, u"Receb.C.Debito", 2),
    says(kPending, Kind::CrediarioDebit, AnySide, u"Receb.C.Debito", 2),
    says(kPending, Kind::DebitTitle, AnySide, u"Receb.C.Debito", 2),
    says(kPending, Kind::Credit, AnySide, u"Venda C.Credito", 2),
    says(kPending, Kind::CreditTitle, AnySide, u"Venda C.Credito", 2),
    says(kPending, Kind::Cheque, AnySide, u"Cheque", 2),
    says(kPending, Kind::Crediario, AnySide, u"Crediario", 2),
    says(kPending, Kind::CrediarioUpper, AnySide, u"Crediario", 2),
};

// The daily summary: what came in from the Credito of any row, what went out from the
// Debito of DEBITO rows.
const Rule kSummaryRules[] = {
    adds(kSummary, Kind::Cash, AnySide, Total::Cash, Column::Credito),
    adds(kSummary, Kind::CashTitle, AnySide, Total::Cash, Column::Credito),
    adds(kSummary, Kind::Cheque, AnySide, Total::Cheque, Column::Credito),
    adds(kSummary, Kind::Credit, AnySide, Total::Credit, Column::Credito),
    adds(kSummary, Kind::CreditTitle, AnySide, Total::Credit, Column::Credito),
    adds(kSummary, Kind::CreditAccented, AnySide, Total::Credit, Column::Credito),
    adds(kSummary, Kind::Debit, AnySide, Total::Debit, Column::Credito),
    adds(kSummary, Kind::DebitTitle, AnySide, Total::Debit, Column::Credito),
    adds(kSummary, Kind::DebitAccented, AnySide, Total::Debit, Column::Credito),
    adds(kSummary, Kind::Crediario, AnySide, Total::Crediario, Column::Credito),
    adds(kSummary, Kind::ExchangeDifference, AnySide, Total::ExchangeDifference, Column::Credito),
    adds(kSummary, Kind::CrediarioCash, AnySide, Total::CrediarioCash, Column::Credito),
    adds(kSummary, Kind::CrediarioDebit, AnySide, Total::CrediarioDebit, Column::Credito),
    adds(kSummary, Kind::CrediarioCredit, AnySide, Total::CrediarioCredit, Column::Credito),
    adds(kSummary, Kind::CrediarioCheque, AnySide, Total::CrediarioCheque, Column::Credito),
    adds(kSummary, Kind::Change, AnySide, Total::Change, Column::Credito),
    adds(kSummary, Kind::Cash, Out, Total::CashOut, Column::Debito),
    adds(kSummary, Kind::Withdrawal, Out, Total::Withdrawals, Column::Debito),
};

// Calls f for every matching rule, in table order. The forms N, A, F and Shift all share
// kDailyRules and are told apart only by the form mask. A Kind::Any rule matches every kind,
// Kind::None included, so an unknown text still meets the pending closing's Pagto.Dinheiro rule.
template <typename F> void forEachRule(Form form, Kind kind, Side side, F&& f)
{
    const auto visit = [&](const auto& rules) {
        for (const Rule& r : rules)
            if ((r.forms & bit(form)) && (r.kind == kind || r.kind == Kind::Any) && (r.sides & side))
                f(r);
    };
    // Pending and Summary have tables of their own; every other form reads the daily one.
    if (form == Form::Pending)
        visit(kPendingRules);
    else if (form == Form::Summary)
        visit(kSummaryRules);
    else
        visit(kDailyRules);
}

} // namespace

const QList<Spelling>& vocabulary()
{
    return kVocabulary;
}

// Linear search. A text found nowhere, an empty one included, gives Kind::None, which only
// Kind::Any rules then match.
Kind kindOf(const QString& text)
{
    for (const Spelling& s : kVocabulary)
        if (text == QStringView(s.text))
            return s.kind;
    return Kind::None;
}

// True when the text's kind is in the list. An unknown text counts only if Kind::None is listed.
bool isKind(const QString& text, std::initializer_list<Kind> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kindOf(text)) != kinds.end();
}

// Only the exact upper-case letters count: "e", an empty text or anything else gives Other. Other
// matches only rules whose sides include it, such as the AnySide label rules. No daily add rule
// includes Other, so in the daily report such a Debit row prints Receb.C.Debito but adds to no
// total.
Side sideOf(const QString& es)
{
    if (es == u"E")
        return In;
    if (es == u"S")
        return Out;
    return Other;
}

// Each matching add rule gives one landing, so a row can land more than once. landings(Summary,
// Cash, Out) yields {Cash, Credito} then {CashOut, Debito}, while Cash with In yields only {Cash,
// Credito}. An empty list means the row adds to no total of that form.
QList<Landing> landings(Form form, Kind kind, Side side)
{
    QList<Landing> out;
    forEachRule(form, kind, side, [&](const Rule& r) {
        if (r.total != Total::None)
            out.append({r.total, r.column});
    });
    return out;
}

// Walks the matching rules, keeping nextSlot as the lowest slot still open. In the daily table
// every label uses slot 0, so only the first match prints. In the pending closing, Change with In
// gives Troco Caixa (slot 0), then Pagto.Dinheiro from the Kind::Any rule (slot 1), and nothing in
// slot 2. Cash with In takes Receb.Dinheiro at slot 1, which pushes the Any rule out. Debit with
// Out gives Pagto.Dinheiro, then Receb.C.Debito. The summary table has no labels, so it yields an
// empty list.
QStringList labels(Form form, Kind kind, Side side)
{
    QStringList out;
    int nextSlot = 0;
    forEachRule(form, kind, side, [&](const Rule& r) {
        // A rule whose slot is below nextSlot comes after a label already printed for that slot or
        // a later one, so it is skipped.
        if (r.label && r.slot >= nextSlot) {
            out.append(QString::fromUtf16(r.label));
            nextSlot = r.slot + 1;
        }
    });
    return out;
}

} // namespace money
