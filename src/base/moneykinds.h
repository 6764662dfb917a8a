#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cmath>
#include <initializer_list>

// Ten-thousandths of the currency: cash, cheque and entry totals are kept this way so that
// adding many amounts never drifts.
class Money4 {
public:
    void add(double amount) { m_units += qint64(std::llround(amount * 10000.0)); }
    double value() const { return double(m_units) / 10000.0; }

private:
    qint64 m_units = 0;
};

// The kinds of money the cash book names in its especie (and condição) texts, and what each
// report does with them. Several programs write the cash book, each with its own spelling;
// texts are matched exactly, letter case and accents included. The reports have always told
// some spellings of the same money apart, so such a spelling is a kind of its own.
namespace money {

enum class Kind {
    None,               // a text no report knows
    Cash,               // "DINHEIRO"
    CashTitle,          // "Dinheiro"
    Bank,               // "BANCO"
    Pix,                // the PIX spellings
    Boleto,             // "BOLETO", "boleto"
    Voucher,            // "VALE TROCA"
    VoucherReturnIn,    // "D.VALE TROCA ENTRADA"
    VoucherReturnOut,   // "D.VALE TROCA SAIDA"
    Change,             // "AD.TROCO", the change fund
    Withdrawal,         // "SANGRIA"
    Return,             // "DEVOLUCAO"
    PayableCash,        // "Pagamento Pagar Dinheiro"
    PayableCheque,      // "Pagamento Pagar Cheque"
    Debit,              // "CARTAO DEBITO"
    DebitTitle,         // "Cartão de Debito"
    DebitAccented,      // "CARTÃO DE DEBITO"
    Credit,             // "CARTAO CREDITO"
    CreditTitle,        // "Cartão de Credito"
    CreditAccented,     // "CARTÃO DE CREDITO"
    OldCard,            // "BAIXA CARTAO ANTIGO"
    Cheque,             // "CHEQUE", "Cheque"
    Crediario,          // "Crediario"
    CrediarioUpper,     // "CREDIARIO"
    StoreCredit,        // "CREDITO LOJA"
    CrediarioReceipt,   // "Recebimento Crediario"
    CrediarioCash,      // "Recebimento Crediario Dinheiro"
    CrediarioCashUpper, // "RECEBIMENTO CREDIARIO DINHEIRO"
    CrediarioDebit,     // "Recebimento Crediario Cartao Debito"
    CrediarioCredit,    // "Recebimento Crediario Cartao Credito"
    CrediarioCheque,    // "Recebimento Crediario Cheque"
    ExchangeDifference, // "Diferença na Troca"
    Any,                // in a rule: every kind, unknown texts included
};

// The side of a cash row: es "E" enters, "S" leaves. The daily summary, which reads no es,
// takes a DEBITO row as leaving.
enum Side { In = 1, Out = 2, Other = 4 };
using Sides = int;
constexpr Sides AnySide = In | Out | Other;

// The reports that add the kinds up: the four forms of the daily report, the pending
// closing and the daily summary.
enum class Form { N, A, F, Shift, Pending, Summary };

// Where an amount is added, named after the daily report's totals.
enum class Total {
    None,
    Cash,
    Pix,
    Boleto,
    Voucher,
    CrediarioCash,
    Debit,
    Credit,
    OldCard,
    Cheque,
    Crediario,
    VoucherIn,
    Change,
    Bank,
    Returns,
    CashOut,
    CardOut,
    ChequesOut,
    Withdrawals,
    VoucherOut,
    ExchangeDifference,
    CrediarioDebit,
    CrediarioCredit,
    CrediarioCheque,
};

// Which amount of the row is added: the one the report counts (received or paid), or the
// row's Credito or Debito.
enum class Column { Amount, Credito, Debito };

struct Landing {
    Total total;
    Column column;
};

struct Spelling {
    const char16_t* text;
    Kind kind;
};

// Every spelling the reports know, the one place a new spelling is taught.
const QList<Spelling>& vocabulary();
Kind kindOf(const QString& text);
bool isKind(const QString& text, std::initializer_list<Kind> kinds);
Side sideOf(const QString& es);

// Where a row of this kind and side adds its amounts in a form's totals.
QList<Landing> landings(Form form, Kind kind, Side side);
// The kind labels of a detail line, in printing order (one at most, except in the pending
// closing, which prints its cash label over every row).
QStringList labels(Form form, Kind kind, Side side);

} // namespace money
