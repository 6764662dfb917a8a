/*
 * Accumulates one day's cash-book rows into DailyTotals and derives the balances the reports
 * print. add classifies each row by kind and side and asks money::landings which totals the row
 * feeds for the report form; put routes each amount to its field. Incoming amounts also build
 * entries and outgoing ones payments, which the balances below use.
 */
#include "dailyreport.h"

// The form in money's terms; N falls through the switch to the final return.
money::Form moneyForm(DailyForm form)
{
    switch (form) {
    case DailyForm::A:
        return money::Form::A;
    case DailyForm::F:
        return money::Form::F;
    case DailyForm::Shift:
        return money::Form::Shift;
    case DailyForm::N:
        break;
    }
    return money::Form::N;
}

void DailyTotals::add(const WorkRow& row, DailyForm form)
{
    const money::Kind kind = money::kindOf(row.especie);
    const money::Side side = money::sideOf(row.source.es);
    const double amount = row.amount();
    // One row can land in several totals; a landing on the Credito column takes the row's Credito
    // field instead of its amount.
    for (const money::Landing& l : money::landings(moneyForm(form), kind, side))
        put(l.total, l.column == money::Column::Credito ? row.Credito : amount);
    // Outgoing rows of kind Return stay out of payments; the report blocks add returns to payments
    // themselves.
    if (side == money::In)
        entries.add(amount);
    else if (side == money::Out && kind != money::Kind::Return)
        payments += amount;
}

// Cash and cheque are accumulators with their own add; each other total is a plain double reached
// through the member-pointer table, and a total found in neither adds nothing.
void DailyTotals::put(money::Total total, double v)
{
    using T = money::Total;
    switch (total) {
    case T::Cash:
        return cash.add(v);
    case T::Cheque:
        return cheque.add(v);
    default:
        break;
    }
    static const std::pair<T, double DailyTotals::*> fields[] = {
        {T::Pix, &DailyTotals::pix},
        {T::Boleto, &DailyTotals::boleto},
        {T::Voucher, &DailyTotals::voucher},
        {T::CrediarioCash, &DailyTotals::credCash},
        {T::Debit, &DailyTotals::debit},
        {T::Credit, &DailyTotals::credit},
        {T::OldCard, &DailyTotals::oldCard},
        {T::Crediario, &DailyTotals::crediario},
        {T::VoucherIn, &DailyTotals::voucherIn},
        {T::Change, &DailyTotals::change},
        {T::Bank, &DailyTotals::bank},
        {T::Returns, &DailyTotals::returns},
        {T::CashOut, &DailyTotals::cashOut},
        {T::CardOut, &DailyTotals::cardOut},
        {T::ChequesOut, &DailyTotals::chequesOut},
        {T::Withdrawals, &DailyTotals::withdrawals},
        {T::VoucherOut, &DailyTotals::voucherOut},
    };
    for (const auto& [t, field] : fields)
        if (t == total)
            this->*field += v;
}

double DailyTotals::withChange() const
{
    return pix + cash.value() + boleto + credCash + debit + credit + crediario + cheque.value() + voucher + voucherIn +
           change;
}

double DailyTotals::withoutChange() const
{
    // The voucher returns paid out, not those received, as the report has always added them.
    return pix + cash.value() + credCash + boleto + debit + credit + crediario + cheque.value() + voucher + voucherOut;
}

// The same eleven receipts as withChange(), in another order, minus payments.
double DailyTotals::dayBalance() const
{
    return pix + cash.value() + change + boleto + credCash + debit + credit + crediario + cheque.value() + voucher +
           voucherIn - payments;
}

// Drawer money: change 100, cash 500, credCash 50, cashOut 30, withdrawals 200, returns 20,
// voucherOut 10 give 650 - 30 - 170 = 450; returns and voucherOut reduce the withdrawals taken
// off.
double DailyTotals::cashBalance() const
{
    return change + cash.value() + credCash - cashOut - (withdrawals - returns - voucherOut);
}
