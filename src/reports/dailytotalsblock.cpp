/*
 * Builds the totals blocks of the daily reports as lists of AmountLine entries that printBlock
 * prints, then draws a rule across the block. summary picks the detailed layout for form N, A or
 * F, prints it from row S and returns where the caller's next section starts; printGeneralSummary
 * and printShiftSummary print the summarized reports at fixed rows from 0. Every layout reads
 * DailyTotals and its derived balances, with per-form changes: form A adds the old card write-offs
 * to three balances, and form F sums its own balances without PIX and subtracts the day's change
 * fund.
 */
#include "dailyreport.h"

#include "base/tdm.h"

using namespace Qt::StringLiterals;

// The totals blocks of the daily reports, as tables of label and amount lines.

using cashreport::AmountLine;
using cashreport::printBlock;

namespace {

constexpr int kBold = TextStyle::Bold;
constexpr int k20 = TextStyle::Pitch20;
const QString kDashes = u"----------"_s;
// Mask for every amount: thousands separator and two decimals.
const QString kMoney = u"#,##0.00"_s;

// Where a detailed report's totals block puts its rule and its sections.
struct TotalsLayout {
    // The first number of each line is its row, counted from the S that summary passes to
    // printBlock.
    QList<AmountLine> lines;
    // Row, from S, of the rule that summary draws between the payments subtotal and the balances.
    int ruleOffset;
    // Row, from S, returned by summary as the start of what follows the block.
    int sectionsOffset;
};

// Form N; the detailed shift report prints it with the styles of form A.
TotalsLayout layoutN(const DailyTotals& t, bool shiftStyles)
{
    // With shiftStyles, labels and the values marked v print in 20 cpi; values marked b stay bold
    // either way.
    const int b = kBold;
    const int l = shiftStyles ? k20 : kBold; // labels
    const int v = shiftStyles ? k20 : kBold; // values printed in 20 cpi there
    const int lc = kBold;                    // the credit card label stays bold
    // Receipts at rows 0 to 8, dashes at 9 with the receipts subtotal at 10 (all entries less the
    // change fund), crediario at 12, payments 15 to 22, dashes at 23 with the outgoing subtotal at
    // 24; the rule at 25 separates them from the balances at 26 to 33.
    return {{
                {9, kDashes, {}, shiftStyles ? k20 : b, 0, 49},
                {23, kDashes, {}, b, 0, 49},
                {0, u"RECEBIMENTO DE DINHEIRO.............R$"_s, t.cash.value(), l, b},
                {1, u"RECEBIMENTO DE PIX..................R$"_s, t.pix, l, b},
                {2, u"RECEBIMENTO DE BOLETO...............R$"_s, t.boleto, l, b},
                {3, u"RECEBIMENTO DE VALE.................R$"_s, t.voucher, l, b},
                {4, u"RECEBIMENTO DE CREDIARIO DINHEIRO ..R$"_s, t.credCash, l, v},
                {5, u"RECEBIMENTO DE CARTAO DE DEBITO.....R$"_s, t.debit, l, b},
                {6, u"RECEBIMENTO DE CARTAO DE.CREDITO....R$"_s, t.credit, lc, v},
                {7, u"RECEBIMENTO DE CHEQUE...............R$"_s, t.cheque.value(), l, v},
                {8, u"ENTRADA DE DEV.V.TROCO DINHEIRO.R$"_s, t.voucherIn, l, v},
                {10, {}, t.entries.value() - t.change, l, v},
                {12, u"CREDIARIO FEITO NO DIA............. R$"_s, t.crediarioDia, l, v},
                {15, u"SAIDA PAGTO. P/BANCO   .............R$"_s, t.bank, l, b},
                {16, u"SAIDA DEVOLUÇÃO DE PRODUTO..........R$"_s, t.returns, l, b},
                {17, u"SAIDA DE DINHEIRO...................R$"_s, t.cashOut, l, b},
                {18, u"SAIDA DE CARTÃO.....................R$"_s, t.cardOut, l, b},
                {19, u"SAIDA DE CHEQUES....................R$"_s, t.chequesOut, l, b},
                {20, u"SAIDA DE SANGRIA....................R$"_s, t.withdrawals, l, b},
                {21, u"SAIDA DE DESCONTOS..................R$"_s, t.discounts, l, b},
                {22, u"SAIDA DE DEV.V.TROCO DINHEIRO.......R$"_s, t.voucherOut, l, b},
                {24, {}, t.payments + t.discounts + t.returns, l, v},
                {26, u"TOTAL COM O TROCO...................R$"_s, t.withChange(), l, b},
                {27, u"TROCO...............................R$"_s, t.change, l, b},
                {28, u"TOTAL SEM O TROCO...................R$"_s, t.withoutChange(), l, b},
                {29, u"TOTAL DE DESCONTOS..................R$"_s, t.discounts, l, b},
                {30, u"TOTAL DE PAGAMENTOS.................R$"_s, t.payments, l, b},
                {31, u"SALDO DO DIA........................R$"_s, t.dayBalance(), l, b},
                {32, u"TOTAL DE DEVOLUÇÃO..................R$"_s, t.returns, l, b},
                {33, u"SALDO EM DINHEIRO...................R$"_s, t.cashBalance(), l, b},
            },
            25,
            37};
}

// Form A: the old card write-offs count in the balances; the cash sum is worked out below.
TotalsLayout layoutA(const DailyTotals& t)
{
    // Labels mostly in 20 cpi here, with values bold, the reverse of what form N does.
    const int b = kBold, s = k20;
    // Form A has no discounts lines, so its outgoing subtotal at 24 is payments plus returns only;
    // the old card row at 7 pushes the dashes and subtotal down to 10 and 11, and oldCard is added
    // into the totals with and without change and the day balance, not the cash balance. Rows 35
    // to 37 hold the cash formula and its four operands, cash, change, credCash and cashOut, along
    // one row, hence sections at 41.
    return {{
                {10, kDashes, {}, s, 0, 49},
                {23, kDashes, {}, b, 0, 49},
                {37, {}, t.cash.value(), 0, b, 1, 1},
                {37, {}, t.change, 0, b, 1, 15},
                {37, {}, t.credCash, 0, b, 1, 27},
                {37, {}, t.cashOut, 0, b, 1, 40},
                {0, u"RECEBIMENTO DE DINHEIRO->VENDAS.....R$"_s, t.cash.value(), s, b},
                {1, u"RECEBIMENTO DE PIX..................R$"_s, t.pix, s, b},
                {2, u"RECEBIMENTO DE BOLETO...............R$"_s, t.boleto, s, b},
                {3, u"RECEBIMENTO DE VALE.................R$"_s, t.voucher, s, b},
                {4, u"RECEBIMENTO DE CREDIARIO DINHEIRO ..R$"_s, t.credCash, s, s},
                {5, u"RECEBIMENTO DE CARTAO DE DEBITO.....R$"_s, t.debit, s, b},
                {6, u"RECEBIMENTO DE CARTAO DE.CREDITO....R$"_s, t.credit, b, s},
                {7, u"BAIXA CARTAO CREDITO ANTIGO.........R$"_s, t.oldCard, b, s},
                {8, u"RECEBIMENTO DE CHEQUE...............R$"_s, t.cheque.value(), s, s},
                {9, u"ENTRADA DE DEV.V.TROCO DINHEIRO.R$"_s, t.voucherIn, s, s},
                {11, {}, t.entries.value() - t.change, s, s},
                {13, u"CREDIARIO FEITO NO DIA............. R$"_s, t.crediarioDia, s, s},
                {16, u"SAIDA PAGTO. P/BANCO   .............R$"_s, t.bank, s, b},
                {17, u"SAIDA DEVOLUÇÃO DE PRODUTO..........R$"_s, t.returns, s, b},
                {18, u"SAIDA DE DINHEIRO...................R$"_s, t.cashOut, s, b},
                {19, u"SAIDA DE CARTÃO.....................R$"_s, t.cardOut, s, b},
                {20, u"SAIDA DE CHEQUES....................R$"_s, t.chequesOut, s, b},
                {21, u"SAIDA DE SANGRIA....................R$"_s, t.withdrawals, s, b},
                {22, u"SAIDA DE DEV.V.TROCO DINHEIRO.......R$"_s, t.voucherOut, s, b},
                {24, {}, t.payments + t.returns, s, s},
                {26, u"TOTAL COM O TROCO...................R$"_s, t.withChange() + t.oldCard, s, b},
                {27, u"TROCO...............................R$"_s, t.change, s, b},
                {28, u"TOTAL SEM O TROCO...................R$"_s, t.withoutChange() + t.oldCard, s, b},
                {29, u"TOTAL DE PAGAMENTOS.................R$"_s, t.payments, s, b},
                {30, u"SALDO DO DIA........................R$"_s, t.dayBalance() + t.oldCard, s, b},
                {31, u"TOTAL DE DEVOLUÇÃO..................R$"_s, t.returns, s, b},
                {33, u"TOTAL EM DINHEIRO...................R$"_s, t.cashBalance(), s, b},
                {35, u"CALCULOS PARA CHEGAR AO TOTAL EM DINHEIRO "_s, std::nullopt, s, s},
                {36, u"DINHEIRO VENDA  +    TROCO     +   CREDIARIO   -    DESPESA   "_s, std::nullopt, s, s},
            },
            25,
            41};
}

// Form F: no PIX, and its own balances, the day's change fund left out.
TotalsLayout layoutF(const DailyTotals& t, double dayChange)
{
    const int b = kBold;
    // Read once because form F's balances are summed inline instead of through withChange() and
    // the other DailyTotals helpers.
    const double cash = t.cash.value(), cheque = t.cheque.value(), entries = t.entries.value();
    // No PIX anywhere; the day balance is entries minus payments, change and dayChange (entries
    // 1000, payments 200, change 100, dayChange 50 give 650), and the cash balance is credCash
    // plus cash less withdrawals, returns and voucherOut, with no change fund or cashOut. Rule at
    // 22, sections at 34.
    return {
        {
            {9, kDashes, {}, b, 0, 49},
            {20, kDashes, {}, b, 0, 49},
            {0, u"ENTRADA DE DINHEIRO.............R$"_s, cash, b, b},
            {1, u"ENTRADA DE BOLETO...............R$"_s, t.boleto, b, b},
            {2, u"ENTRADA DE VALE.................R$"_s, t.voucher, b, b},
            {3, u"ENTRADA DO CREDIARIO DINHEIRO ..R$"_s, t.credCash, b, b},
            {4, u"ENTRADA DE CARTAO DE DEBITO.....R$"_s, t.debit, b, b},
            {5, u"ENTRADA DE CARTAO DE.CREDITO....R$"_s, t.credit, b, b},
            {6, u"ENTRADA DE CREDIARIO........... R$"_s, t.crediario, b, b},
            {7, u"ENTRADA DE CHEQUE...............R$"_s, cheque, b, b},
            {8, u"ENTRADA DE DEV.V.TROCO DINHEIRO.R$"_s, t.voucherIn, b, b},
            {10, {}, entries - t.change, b, b},
            {12, u"SAIDA PAGTO. P/BANCO   .........R$"_s, t.bank, b, b},
            {13, u"SAIDA DEVOLUÇÃO DE PRODUTO......R$"_s, t.returns, b, b},
            {14, u"SAIDA DE DINHEIRO...............R$"_s, t.cashOut, b, b},
            {15, u"SAIDA DE CARTÃO.................R$"_s, t.cardOut, b, b},
            {16, u"SAIDA DE CHEQUES................R$"_s, t.chequesOut, b, b},
            {17, u"SAIDA DE SANGRIA................R$"_s, t.withdrawals, b, b},
            {18, u"SAIDA DE DESCONTOS..............R$"_s, t.discounts, b, b},
            {19, u"SAIDA DE DEV.V.TROCO DINHEIRO...R$"_s, t.voucherOut, b, b},
            {21, {}, t.payments + t.discounts + t.returns, b, b},
            {23, u"TOTAL COM O TROCO...............R$"_s,
             t.change + cash + t.boleto + t.credCash + t.debit + t.credit + t.crediario + cheque + t.voucher +
                 t.voucherIn,
             b, b},
            {24, u"TROCO...........................R$"_s, t.change, b, b},
            {25, u"TOTAL SEM O TROCO...............R$"_s,
             t.credCash + cash + t.boleto + t.debit + t.credit + t.crediario + cheque + t.voucher + t.voucherOut, b, b},
            {26, u"TOTAL DE DESCONTOS..............R$"_s, t.discounts, b, b},
            {27, u"TOTAL DE PAGAMENTOS.............R$"_s, t.payments, b, b},
            {28, u"SALDO DO DIA....................R$"_s, entries - t.payments - t.change - dayChange, b, b},
            {29, u"TOTAL DE DEVOLUÇÃO..............R$"_s, t.returns, b, b},
            {30, u"SALDO EM DINHEIRO...............R$"_s, t.credCash + cash - t.withdrawals - t.returns - t.voucherOut,
             b, b},
        },
        22,
        34};
}

// The summarized general report, above its rule: what came in and what went out.
QList<AmountLine> generalMovements(const DailyTotals& t)
{
    // Rows are absolute because printGeneralSummary starts at 0: receipts 5 to 13, dashes and
    // subtotal at 14 and 15, crediario of the day at 17, payments 20 to 26, dashes at 27, and at
    // 28 an outgoing subtotal that adds discounts though no discounts row is listed above it.
    return {
        {5, u"RECEBIMENTO DE DINHEIRO.............R$"_s, t.cash.value(), k20, k20},
        {6, u"RECEBIMENTO DE PIX..................R$"_s, t.pix, k20, k20},
        {7, u"RECEBIMENTO DE BOLETO...............R$"_s, t.boleto, k20, k20},
        {8, u"RECEBIMENTO DE VALE.................R$"_s, t.voucher, k20, k20},
        {9, u"RECEBIMENTO DE CREDIARIO DINHEIRO ..R$"_s, t.credCash, k20, k20},
        {10, u"RECEBIMENTO DE CARTAO DE DEBITO.....R$"_s, t.debit, k20, k20},
        {11, u"RECEBIMENTO DE CARTAO DE.CREDITO....R$"_s, t.credit, k20, k20},
        {12, u"RECEBIMENTO DE CHEQUE...............R$"_s, t.cheque.value(), k20, k20},
        {13, u"ENTRADA DE DEV.V.TROCO DINHEIRO.R$"_s, t.voucherIn, k20, k20},
        {14, kDashes, {}, kBold, 0, 48},
        {15, {}, t.entries.value() - t.change, 0, k20},
        {17, u"CREDIARIO FEITO NO DIA............. R$"_s, t.crediarioDia, k20, k20},
        {20, u"SAIDA PAGTO. P/BANCO   .............R$"_s, t.bank, k20, k20},
        {21, u"SAIDA DEVOLUÇÃO DE PRODUTO..........R$"_s, t.returns, k20, k20},
        {22, u"SAIDA DE DINHEIRO...................R$"_s, t.cashOut, k20, k20},
        {23, u"SAIDA DE CARTÃO.....................R$"_s, t.cardOut, k20, k20},
        {24, u"SAIDA DE CHEQUES....................R$"_s, t.chequesOut, k20, k20},
        {25, u"SAIDA DE SANGRIA....................R$"_s, t.withdrawals, k20, k20},
        {26, u"SAIDA DE DEV.V.TROCO DINHEIRO.......R$"_s, t.voucherOut, k20, k20},
        {27, kDashes, {}, k20, 0, 48},
        {28, {}, t.payments + t.discounts + t.returns, 0, k20},
    };
}

// The summarized general report, below its rule: the balances and the signature.
QList<AmountLine> generalBalances(const DailyTotals& t)
{
    // Row 29 stays free for the rule; rows 38 to 40 print the cash formula with its four operands
    // along row 40, and the signature line closes the page at 45 and 47.
    return {
        {30, u"TOTAL COM O TROCO...................R$"_s, t.withChange(), k20, k20},
        {31, u"TROCO...............................R$"_s, t.change, k20, k20},
        {32, u"TOTAL SEM O TROCO...................R$"_s, t.withoutChange(), k20, k20},
        {33, u"TOTAL DE PAGAMENTOS.................R$"_s, t.payments, k20, k20},
        {34, u"SALDO DO DIA........................R$"_s, t.dayBalance(), k20, k20},
        {35, u"TOTAL DE DEVOLUÇÃO..................R$"_s, t.returns, k20, k20},
        {36, u" SALDO EM DINHEIRO...................R$"_s, t.cashBalance(), k20, k20},
        {38, u"CALCULOS PARA CHEGAR AO TOTAL EM DINHEIRO "_s, {}, k20},
        {39, u"DINHEIRO VENDA  +    TROCO     +   CREDIARIO   -    DESPESA   "_s, {}, k20},
        {40, {}, t.cash.value(), 0, kBold, 1, 1},
        {40, {}, t.change, 0, kBold, 1, 15},
        {40, {}, t.credCash, 0, kBold, 1, 27},
        {40, {}, t.cashOut, 0, kBold, 1, 40},
        {45, u"_________________________________________________________"_s, {}, kBold},
        {47, u"         ASSINATURA DO RESPONSÁVEL PELO CAIXA"_s, {}, kBold},
    };
}

// The summarized shift report's block, above its rule and below it.
QList<AmountLine> shiftLines(const DailyTotals& t)
{
    const int b = kBold;
    // The two dash lines are listed last yet carry rows 14 and 28, between the receipts and their
    // subtotal and between the payments and theirs; row 30 is left for printShiftSummary's rule.
    return {
        {5, u"RECEBIMENTO DE DINHEIRO.............R$"_s, t.cash.value(), k20, b},
        {6, u"RECEBIMENTO DE PIX..................R$"_s, t.pix, k20, b},
        {7, u"RECEBIMENTO DE BOLETO...............R$"_s, t.boleto, k20, b},
        {8, u"RECEBIMENTO DE VALE.................R$"_s, t.voucher, k20, b},
        {9, u"RECEBIMENTO DE CREDIARIO DINHEIRO ..R$"_s, t.credCash, k20, k20},
        {10, u"RECEBIMENTO DE CARTAO DE DEBITO.....R$"_s, t.debit, k20, b},
        {11, u"RECEBIMENTO DE CARTAO DE.CREDITO....R$"_s, t.credit, b, k20},
        {12, u"RECEBIMENTO DE CHEQUE...............R$"_s, t.cheque.value(), k20, k20},
        {13, u"ENTRADA DE DEV.V.TROCO DINHEIRO.R$"_s, t.voucherIn, k20, k20},
        {15, QString(), t.entries.value() - t.change, k20, k20},
        {17, u"CREDIARIO FEITO NO DIA............. R$"_s, t.crediarioDia, k20, k20},
        {20, u"SAIDA PAGTO. P/BANCO   .............R$"_s, t.bank, k20, b},
        {21, u"SAIDA DEVOLUÇÃO DE PRODUTO..........R$"_s, t.returns, k20, b},
        {22, u"SAIDA DE DINHEIRO...................R$"_s, t.cashOut, k20, b},
        {23, u"SAIDA DE CARTÃO.....................R$"_s, t.cardOut, k20, b},
        {24, u"SAIDA DE CHEQUES....................R$"_s, t.chequesOut, k20, b},
        {25, u"SAIDA DE SANGRIA....................R$"_s, t.withdrawals, k20, b},
        {26, u"SAIDA DE DESCONTOS..................R$"_s, t.discounts, k20, b},
        {27, u"SAIDA DE DEV.V.TROCO DINHEIRO.......R$"_s, t.voucherOut, k20, b},
        {29, QString(), t.payments + t.discounts + t.returns, k20, k20},
        {31, u"TOTAL COM O TROCO...................R$"_s, t.withChange(), k20, b},
        {32, u"TROCO...............................R$"_s, t.change, k20, b},
        {33, u"TOTAL SEM O TROCO...................R$"_s, t.withoutChange(), k20, b},
        {34, u"TOTAL DE DESCONTOS..................R$"_s, t.discounts, k20, b},
        {35, u"TOTAL DE PAGAMENTOS.................R$"_s, t.payments, k20, b},
        {36, u"SALDO DO DIA........................R$"_s, t.dayBalance(), k20, b},
        {37, u"TOTAL DE DEVOLUÇÃO..................R$"_s, t.returns, k20, b},
        {38, u"SALDO EM DINHEIRO...................R$"_s, t.cashBalance(), k20, b},
        {14, kDashes, {}, k20, 0, 49},
        {28, kDashes, {}, b, 0, 49},
    };
}

} // namespace

// N and A pick their own layouts and any other form goes to layoutF; dayChange matters only there,
// and shiftStyles only for form N and the rule width.
int DailyResultsReport::summary(int S, const DailyTotals& t, DailyForm form, double dayChange, bool shiftStyles)
{
    const TotalsLayout layout = form == DailyForm::N   ? layoutN(t, shiftStyles)
                                : form == DailyForm::A ? layoutA(t)
                                                       : layoutF(t, dayChange);
    printBlock(m_printer, S, layout.lines, 50, kMoney);
    // Rule row and return come from the layout: form N from S = 10 draws the rule at row 35 and
    // returns 47.
    m_printer.Imp(S + layout.ruleOffset, 1, rule(shiftStyles ? 57 : 73));
    return S + layout.sectionsOffset;
}

// Movements, the rule at row 29 that neither list uses, then the balances, all counted from row 0.
void DailyResultsReport::printGeneralSummary(const DailyTotals& t)
{
    printBlock(m_printer, 0, generalMovements(t), 49, kMoney);
    m_printer.Imp(29, 1, rule(57));
    printBlock(m_printer, 0, generalBalances(t), 49, kMoney);
}

// One block for the whole shift summary; the rule at row 30 sits between its outgoing subtotal at
// 29 and its balances from 31.
void DailyResultsReport::printShiftSummary(const DailyTotals& t)
{
    printBlock(m_printer, 0, shiftLines(t), 50, kMoney);
    m_printer.Imp(30, 1, rule(57));
}
