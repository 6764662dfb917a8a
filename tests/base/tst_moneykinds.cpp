/*
 * Checks how money texts are classified and added up. money::kindOf turns a text into a kind,
 * money::landings says which totals and columns that kind reaches in a form for a side, and
 * money::labels gives the captions a form prints. The table tests run one spelling and side
 * through every form and compare one entry per form. A vocabulary-wide test checks that spellings
 * sharing a kind behave identically, and the last checks Money4's rounding.
 */
#include "base/moneykinds.h"

#include <QTest>

using namespace Qt::StringLiterals;
using money::Form;

namespace {

// This order fixes the column order of the expected landing strings: N, A, F, Shift, Pending,
// Summary.
const Form kForms[] = {Form::N, Form::A, Form::F, Form::Shift, Form::Pending, Form::Summary};

QString totalName(money::Total t)
{
    // names[i] is the name of the Total whose integer value is i, so the list follows the enum's
    // order; only values 0 to 23 have an entry.
    static const char* const names[] = {
        "-",       "cash",       "pix",         "boleto",     "voucher",    "credCash",  "debit",      "credit",
        "oldCard", "cheque",     "crediario",   "voucherIn",  "change",     "bank",      "returns",    "cashOut",
        "cardOut", "chequesOut", "withdrawals", "voucherOut", "difference", "credDebit", "credCredit", "credCheque"};
    return QString::fromLatin1(names[int(t)]);
}

// Where a text lands in a form: its totals, each with the column it takes when not the
// counted amount ("/C" Credito, "/D" Debito); "-" when nowhere.
QString landing(Form form, const QString& text, money::Side side)
{
    QStringList out;
    // Each landing becomes its total's name, suffixed /C or /D when it goes to the Credito or
    // Debito column and bare when it is the counted amount.
    for (const money::Landing& l : money::landings(form, money::kindOf(text), side))
        out << totalName(l.total) + (l.column == money::Column::Credito  ? u"/C"_s
                                     : l.column == money::Column::Debito ? u"/D"_s
                                                                         : QString());
    return out.isEmpty() ? u"-"_s : out.join(u' ');
}

} // namespace

class TestMoneyKinds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shouldAddEachSpellingWhereEachFormAddsIt_data();
    void shouldAddEachSpellingWhereEachFormAddsIt();
    void shouldLabelEachSpellingAsEachFormPrintsIt_data();
    void shouldLabelEachSpellingAsEachFormPrintsIt();
    void shouldTakeEverySpellingOfAKindAlikeInEveryForm();
    void shouldAddInTenThousandths();
};

void TestMoneyKinds::shouldAddEachSpellingWhereEachFormAddsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("side");
    // N, A, F, Shift, Pending, Summary (where a leaving row is a DEBITO one)
    QTest::addColumn<QStringList>("expected");

    // The row name adds E or S so one spelling can appear on both sides; expected is split on
    // spaces into one entry per form.
    const auto row = [](const QString& text, money::Side side, const QString& expected) {
        QTest::addRow("%s %s", qPrintable(text), side == money::In ? "E" : "S")
            << text << int(side) << expected.split(u' ');
    };
    const money::Side E = money::In, S = money::Out;
    row(u"DINHEIRO"_s, E, u"cash cash cash cash cash cash/C"_s);
    // In Summary this spelling lands twice, cash in Credito and cashOut in Debito; the test joins
    // such landings with '+' so spaces still separate forms.
    row(u"DINHEIRO"_s, S, u"cashOut cashOut cashOut cashOut cashOut cash/C+cashOut/D"_s);
    row(u"Dinheiro"_s, E, u"cash cash cash cash cash cash/C"_s);
    // Unlike DINHEIRO, this spelling leaving lands only as cash/C in Summary, so the two are
    // distinct kinds.
    row(u"Dinheiro"_s, S, u"cashOut cashOut cashOut cashOut cashOut cash/C"_s);
    // Matching is case-sensitive: dinheiro and Boleto land nowhere, while DINHEIRO, Dinheiro,
    // BOLETO and boleto do.
    row(u"dinheiro"_s, E, u"- - - - - -"_s);
    row(u"BANCO"_s, E, u"cash cash cash cash cash -"_s);
    row(u"BANCO"_s, S, u"bank bank bank bank bank -"_s);
    row(u"PIX"_s, E, u"pix pix - pix - -"_s);
    row(u"Pagamento Instântaneo (PIX) Estático"_s, E, u"pix pix - pix - -"_s);
    row(u"Recebimento Crediario Pix"_s, E, u"pix pix - pix - -"_s);
    row(u"PIX"_s, S, u"- - - - - -"_s);
    row(u"BOLETO"_s, E, u"boleto boleto boleto boleto - -"_s);
    row(u"boleto"_s, E, u"boleto boleto boleto boleto - -"_s);
    row(u"Boleto"_s, E, u"- - - - - -"_s);
    row(u"VALE TROCA"_s, E, u"voucher voucher voucher voucher - -"_s);
    row(u"D.VALE TROCA ENTRADA"_s, E, u"voucherIn/C voucherIn/C voucherIn/C voucherIn/C - -"_s);
    row(u"D.VALE TROCA SAIDA"_s, S, u"voucherOut voucherOut voucherOut voucherOut - -"_s);
    row(u"AD.TROCO"_s, E, u"change change change change change change/C"_s);
    row(u"AD.TROCO"_s, S, u"- - - - - change/C"_s);
    row(u"SANGRIA"_s, S, u"withdrawals withdrawals withdrawals withdrawals withdrawals withdrawals/D"_s);
    row(u"SANGRIA"_s, E, u"- - - - - -"_s);
    row(u"DEVOLUCAO"_s, S, u"returns returns returns returns returns -"_s);
    row(u"Pagamento Pagar Dinheiro"_s, S, u"cashOut cashOut cashOut cashOut - -"_s);
    row(u"Pagamento Pagar Cheque"_s, S, u"chequesOut chequesOut chequesOut chequesOut - -"_s);
    row(u"CARTAO DEBITO"_s, E, u"debit debit debit debit debit debit/C"_s);
    row(u"CARTAO DEBITO"_s, S, u"cardOut cardOut cardOut cardOut cardOut debit/C"_s);
    row(u"Cartão de Debito"_s, E, u"debit debit debit debit debit debit/C"_s);
    row(u"Cartão de Debito"_s, S, u"- - - - - debit/C"_s);
    // The accented spelling skips F and Pending, which unaccented CARTAO DEBITO reaches, so it is
    // a separate kind.
    row(u"CARTÃO DE DEBITO"_s, E, u"debit debit - debit - debit/C"_s);
    row(u"CARTAO CREDITO"_s, E, u"credit credit credit credit credit credit/C"_s);
    row(u"Cartão de Credito"_s, E, u"credit credit credit credit credit credit/C"_s);
    row(u"CARTÃO DE CREDITO"_s, E, u"credit credit credit credit credit credit/C"_s);
    row(u"CARTAO CREDITO"_s, S, u"- - - - - credit/C"_s);
    row(u"BAIXA CARTAO ANTIGO"_s, E, u"- oldCard - - - -"_s);
    row(u"CHEQUE"_s, E, u"cheque cheque cheque cheque cheque cheque/C"_s);
    row(u"Cheque"_s, E, u"cheque cheque cheque cheque cheque cheque/C"_s);
    row(u"CHEQUE"_s, S, u"chequesOut chequesOut chequesOut chequesOut chequesOut cheque/C"_s);
    row(u"Crediario"_s, E, u"crediario crediario crediario crediario crediario crediario/C"_s);
    row(u"CREDIARIO"_s, E, u"crediario crediario crediario crediario crediario -"_s);
    row(u"CREDITO LOJA"_s, E, u"crediario crediario crediario crediario crediario -"_s);
    // This text alone lands nowhere; the card variants count under card totals in the first five
    // forms but under their own cred totals in Summary, and the Cheque variant only in Summary.
    row(u"Recebimento Crediario"_s, E, u"- - - - - -"_s);
    row(u"Recebimento Crediario Dinheiro"_s, E, u"credCash credCash credCash credCash credCash credCash/C"_s);
    row(u"RECEBIMENTO CREDIARIO DINHEIRO"_s, E, u"credCash credCash credCash credCash credCash -"_s);
    row(u"Recebimento Crediario Cartao Debito"_s, E, u"debit debit debit debit debit credDebit/C"_s);
    row(u"Recebimento Crediario Cartao Credito"_s, E, u"credit credit credit credit credit credCredit/C"_s);
    row(u"Recebimento Crediario Cheque"_s, E, u"- - - - - credCheque/C"_s);
    row(u"Diferença na Troca"_s, E, u"- - - - - difference/C"_s);
}

void TestMoneyKinds::shouldAddEachSpellingWhereEachFormAddsIt()
{
    QFETCH(QString, text);
    QFETCH(int, side);
    QFETCH(QStringList, expected);
    QStringList actual;
    for (Form form : kForms)
        actual << landing(form, text, money::Side(side)).replace(u' ', u'+');
    QCOMPARE(actual, expected);
}

void TestMoneyKinds::shouldLabelEachSpellingAsEachFormPrintsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("side");
    // N, A, F, Shift, Pending (its labels joined by "|")
    QTest::addColumn<QStringList>("expected");

    const auto row = [](const QString& text, money::Side side, const QStringList& expected) {
        QTest::addRow("%s %s", qPrintable(text), side == money::In ? "E" : "S") << text << int(side) << expected;
    };
    const money::Side E = money::In, S = money::Out;
    const QString none;
    row(u"DINHEIRO"_s, E,
        {u"Receb.Dinheiro"_s, u"Receb.Dinheiro"_s, u"Receb.Dinheiro"_s, u"Receb.Dinheiro"_s, u"Receb.Dinheiro"_s});
    row(u"DINHEIRO"_s, S, {u"Dinheiro Caixa"_s, u"Dinheiro Caixa"_s, none, u"Dinheiro Caixa"_s, u"Pagto.Dinheiro"_s});
    row(u"Dinheiro"_s, S, {none, none, none, none, u"Pagto.Dinheiro"_s});
    row(u"PIX"_s, E, {u"Receb.Pix"_s, u"Receb.Pix"_s, none, u"Receb.Pix"_s, u"Pagto.Dinheiro"_s});
    // Pending joins several captions with '|' in the order labels returns them, so each such row
    // also fixes that order.
    row(u"AD.TROCO"_s, E,
        {u"Troco Caixa"_s, u"Troco Caixa"_s, u"Troco Caixa"_s, u"Troco Caixa"_s, u"Troco Caixa|Pagto.Dinheiro"_s});
    row(u"SANGRIA"_s, S,
        {u"Sangria Caixa"_s, u"Sangria Caixa"_s, u"Sangria Caixa"_s, u"Sangria Caixa"_s,
         u"Sangria Caixa|Pagto.Dinheiro"_s});
    row(u"CARTÃO DE DEBITO"_s, E,
        {u"Receb.C.Debito"_s, u"Receb.C.Debito"_s, none, u"Receb.C.Debito"_s, u"Pagto.Dinheiro"_s});
    row(u"Cartão de Debito"_s, S,
        {u"Receb.C.Debito"_s, u"Receb.C.Debito"_s, u"Receb.C.Debito"_s, u"Receb.C.Debito"_s,
         u"Pagto.Dinheiro|Receb.C.Debito"_s});
    row(u"CARTÃO DE CREDITO"_s, E,
        {u"Venda C.Credito"_s, u"Venda C.Credito"_s, none, u"Venda C.Credito"_s, u"Pagto.Dinheiro"_s});
    row(u"BAIXA CARTAO ANTIGO"_s, E, {none, u"Cartao Antigo"_s, none, none, u"Pagto.Dinheiro"_s});
    row(u"RECEBIMENTO CREDIARIO DINHEIRO"_s, S,
        {u"Receb.Cred.Dinh."_s, u"Receb.Cred.Dinh."_s, u"Receb.Cred.Dinh."_s, u"Receb.Cred.Dinh."_s,
         u"Pagto.Dinheiro|Receb.Cred.Dinh."_s});
    row(u"D.VALE TROCA SAIDA"_s, S,
        {u"D.V.Tr./Dinh."_s, u"D.V.Tr./Dinh."_s, u"D.V.Tr./Dinh."_s, u"D.V.Tr./Dinh."_s, u"Pagto.Dinheiro"_s});
    row(u"Cheque"_s, S, {u"Cheque"_s, u"Cheque"_s, u"Cheque"_s, u"Cheque"_s, u"Pagto.Dinheiro|Cheque"_s});
    // Even dinheiro, which lands nowhere, gets Pagto.Dinheiro in Pending; among entering rows here
    // only DINHEIRO does not.
    row(u"dinheiro"_s, E, {none, none, none, none, u"Pagto.Dinheiro"_s});
}

void TestMoneyKinds::shouldLabelEachSpellingAsEachFormPrintsIt()
{
    QFETCH(QString, text);
    QFETCH(int, side);
    QFETCH(QStringList, expected);
    QStringList actual;
    for (Form form : {Form::N, Form::A, Form::F, Form::Shift, Form::Pending})
        actual << money::labels(form, money::kindOf(text), money::Side(side)).join(u'|');
    QCOMPARE(actual, expected);
}

// A spelling is taught in the vocabulary alone: every form reads its kind, never the text,
// so each spelling of a kind lands and is labelled as the others, everywhere.
void TestMoneyKinds::shouldTakeEverySpellingOfAKindAlikeInEveryForm()
{
    const QList<money::Spelling>& spellings = money::vocabulary();
    for (const money::Spelling& s : spellings) {
        const QString text = QString::fromUtf16(s.text);
        // Each entry's text must classify to the kind it is listed with.
        QCOMPARE(money::kindOf(text), s.kind);
        // Every pair sharing a kind, including an entry with itself, is compared, so the work
        // grows with the square of the vocabulary's size.
        for (const money::Spelling& other : spellings) {
            if (other.kind != s.kind)
                continue;
            const QString otherText = QString::fromUtf16(other.text);
            for (Form form : kForms)
                for (money::Side side : {money::In, money::Out, money::Other}) {
                    QCOMPARE(landing(form, otherText, side), landing(form, text, side));
                    QCOMPARE(money::labels(form, money::kindOf(otherText), side), money::labels(form, s.kind, side));
                }
        }
    }
}

void TestMoneyKinds::shouldAddInTenThousandths()
{
    // A plain double sum of 0.1 a thousand times misses 100 slightly, so the exact comparison
    // holds only if each addition is kept in whole ten-thousandths: 1000 steps of 1000 units give
    // 100000 units, that is 100.0.
    Money4 m;
    for (int i = 0; i < 1000; ++i)
        m.add(0.1);
    m.add(0.00004); // under half a ten-thousandth: nothing
    QCOMPARE(m.value(), 100.0);
}

QTEST_GUILESS_MAIN(TestMoneyKinds)
#include "tst_moneykinds.moc"
