#include "dailyqueries.h"
#include "dailyreport.h"

#include "base/tdm.h"

#include <QStringView>

#include <algorithm>
#include <future>
#include <iterator>

using namespace Qt::StringLiterals;

// The fill of caixalojatmp: which cash rows each form takes and the work rows they become.

namespace {

// What the fill rules ask of a cash row.
struct Facts {
    const CashRow& r;
    DailyForm form;
    bool nc;          // of a note not cancelled
    bool noNote;      // the register's own movement
    bool exitDebit;   // a debit leaving
    bool entryCredit; // a credit entering

    bool is(const char16_t* especie) const { return r.especie == QStringView(especie); }
    bool in() const { return r.es == u"E"_s; }
    bool out() const { return r.es == u"S"_s; }
    bool tipo(const char16_t* a, const char16_t* b) const
    {
        return r.Tipo == QStringView(a) || r.Tipo == QStringView(b);
    }
};

// A fill rule: the cash rows it takes and the work row each becomes.
struct FillRule {
    int number;  // the forms list their rules by number, in their own order
    char amount; // the work row's amount: 'C' the credit, 'D' the debit, 'T' the change
    bool (*takes)(const Facts&);
    const char16_t* especie = nullptr; // written instead of the row's own
};

bool pixOf(const Facts& f)
{
    // The shift reports leave the static PIX out.
    if (f.form == DailyForm::Shift)
        return f.is(u"PIX") || f.is(u"Recebimento Crediario Pix");
    return money::kindOf(f.r.especie) == money::Kind::Pix;
}

const FillRule kFillRules[] = {
    {1, 'D', [](const Facts& f) { return f.r.Debito != 0 && f.noNote && f.out() && f.nc && f.is(u"AD.TROCO"); }},
    {2, 'D', [](const Facts& f) { return f.r.Debito != 0 && f.is(u"SANGRIA") && f.noNote && f.out() && f.nc; }},
    {3, 'D', [](const Facts& f) { return f.exitDebit && f.is(u"D.VALE TROCA SAIDA"); }},
    {4, 'D', [](const Facts& f) { return f.exitDebit && f.is(u"Pagamento Pagar Dinheiro"); }},
    {5, 'D', [](const Facts& f) { return f.exitDebit && f.is(u"DINHEIRO"); }},
    {6, 'C',
     [](const Facts& f) {
         return f.r.Credito != 0 && f.is(u"CHEQUE") && f.in() && f.nc && f.tipo(u"CREDITO", u"CHEQUE");
     }},
    {7, 'C',
     [](const Facts& f) {
         return f.r.Credito != 0 && f.is(u"DINHEIRO") && f.in() && f.nc && f.tipo(u"CREDITO", u"DINHEIRO");
     }},
    {8, 'C',
     [](const Facts& f) { return f.r.Credito != 0 && pixOf(f) && f.in() && f.nc && f.tipo(u"CREDITO", u"PIX"); },
     u"PIX"},
    {9, 'C',
     [](const Facts& f) {
         return f.entryCredit &&
                (f.is(u"CARTAO DEBITO") || (f.form != DailyForm::F && f.is(u"Recebimento Crediario Cartao Debito")));
     }},
    {10, 'C',
     [](const Facts& f) {
         return f.entryCredit &&
                (f.is(u"CARTAO CREDITO") || (f.form != DailyForm::F && f.is(u"Recebimento Crediario Cartao Credito")));
     }},
    {100, 'C', [](const Facts& f) { return f.entryCredit && f.is(u"BAIXA CARTAO ANTIGO"); }}, // 10a
    {11, 'C', [](const Facts& f) { return f.entryCredit && f.is(u"Recebimento Crediario Dinheiro"); }},
    {12, 'C', [](const Facts& f) { return f.entryCredit && f.is(u"BOLETO"); }},
    {13, 'D', [](const Facts& f) { return f.exitDebit && f.is(u"Pagamento Pagar Cheque"); }},
    {14, 'C', [](const Facts& f) { return f.entryCredit && f.is(u"D.VALE TROCA ENTRADA"); }},
    {15, 'T', [](const Facts& f) { return f.r.troco != 0 && f.is(u"AD.TROCO") && f.in() && f.nc; }},
};

const QList<int>& ruleOrder(DailyForm form)
{
    static const QList<int> orderN = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    static const QList<int> orderA = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 100, 11, 12, 13, 14, 15};
    static const QList<int> orderF = {1, 6, 2, 3, 4, 7, 9, 10, 11, 12, 13, 14, 15};
    return form == DailyForm::F ? orderF : form == DailyForm::A ? orderA : orderN;
}

const FillRule& fillRule(int number)
{
    return *std::find_if(std::begin(kFillRules), std::end(kFillRules),
                         [&](const FillRule& r) { return r.number == number; });
}

// Form A and the shift reports write "number/note" for an NFC-e movement.
QString noteOf(const CashRow& r, DailyForm form)
{
    if (r.nfce.isNull())
        return r.CodigoNota;
    if (form == DailyForm::A || form == DailyForm::Shift)
        return r.nfce.toString() + u'/' + r.CodigoNota;
    return r.nfce.toString();
}

} // namespace

QList<WorkRow> DailyResultsReport::rulesFor(const CashRow& r, DailyForm form)
{
    QList<WorkRow> out;
    appendRules(r, form, out);
    return out;
}

void DailyResultsReport::appendRules(const CashRow& r, DailyForm form, QList<WorkRow>& out)
{
    const bool nc = r.NFCancelada == u"N"_s;
    const Facts facts{r,
                      form,
                      nc,
                      r.CodigoNota.trimmed().isEmpty(),
                      r.Debito != 0 && r.es == u"S"_s && r.Tipo == u"DEBITO"_s && nc,
                      r.Credito != 0 && r.es == u"E"_s && r.Tipo == u"CREDITO"_s && nc};
    const QString note = noteOf(r, form);
    for (int n : ruleOrder(form)) {
        const FillRule& rule = fillRule(n);
        if (!rule.takes(facts))
            continue;
        WorkRow w;
        w.source = r;
        w.codigonota = note;
        w.especie = rule.especie ? QString::fromUtf16(rule.especie) : r.especie;
        w.troco = r.troco;
        const double amount = rule.amount == 'D' ? r.Debito : rule.amount == 'T' ? r.troco : r.Credito;
        (rule.amount == 'D' ? w.Debito : w.Credito) = amount;
        w.amountFrom = rule.amount;
        w.valorpgsaida = amount;
        out.append(std::move(w));
    }
}

QString DailyResultsReport::kindLabel(const QString& e, const QString& es, DailyForm form)
{
    return money::labels(moneyForm(form), money::kindOf(e), money::sideOf(es)).value(0);
}

void DailyResultsReport::emptyWorkTable()
{
    m_db.exec(u"esvazia caixalojatmp"_s, u"delete from caixalojatmp"_s);
}

namespace {

// Whether the server can copy the work rows from their cash rows: at most one work row per cash
// row, in the cash rows' order, written with the row's own kind or as PIX from its credit.
bool copiedByKey(const QList<WorkRow>& work)
{
    bool first = true;
    int last = 0;
    for (const WorkRow& w : work) {
        if (!first && w.source.controle <= last)
            return false;
        first = false;
        last = w.source.controle;
        if (w.especie != w.source.especie && (w.especie != u"PIX"_s || w.amountFrom != 'C'))
            return false;
    }
    return true;
}

// The work rows as the server copies them, few keys bound instead of every value of every row.
QList<dailysql::CopyPart> workCopyParts(const QList<WorkRow>& work, DailyForm form, const QString& user)
{
    QList<dailysql::CopyPart> parts;
    const QString& note =
        form == DailyForm::A || form == DailyForm::Shift ? dailysql::kWorkNoteNumberAndNote : dailysql::kWorkNoteNfce;
    for (qsizetype from = 0; from < work.size(); from += dailysql::kKeysPerCopy) {
        const qsizetype to = std::min<qsizetype>(work.size(), from + dailysql::kKeysPerCopy);
        QList<int> keys;
        QVariantList debits, changes, pix;
        keys.reserve(to - from);
        for (qsizetype i = from; i < to; ++i) {
            const WorkRow& w = work.at(i);
            keys.append(w.source.controle);
            if (w.amountFrom == 'D')
                debits.append(w.source.controle);
            else if (w.amountFrom == 'T')
                changes.append(w.source.controle);
            else if (w.especie != w.source.especie)
                pix.append(w.source.controle);
        }
        dailysql::CopyPart part;
        part.select = dailysql::fillPositional(dailysql::kWorkCopySelect,
                                               {{note, {}},
                                                dailysql::rangesOf(u"c.Controle", keys),
                                                dailysql::listOf(debits),
                                                dailysql::listOf(changes),
                                                dailysql::listOf(pix),
                                                dailysql::valueOf(user)},
                                               part.binds);
        parts.append(std::move(part));
    }
    return parts;
}

// The work rows' values as the page read them, in the columns of kSqlInsertWork.
QList<QVariantList> workValues(const QList<WorkRow>& work, const QString& user)
{
    QList<QVariantList> values;
    values.reserve(work.size());
    for (const WorkRow& w : work) {
        const CashRow& s = w.source;
        values.append({w.codigonota.left(10),
                       s.CodigoCliente,
                       s.CodigoFuncionario,
                       s.Descricao,
                       s.Data,
                       s.Hora,
                       w.Credito,
                       w.Debito,
                       s.Opcao,
                       s.Tipo,
                       user,
                       s.Tp,
                       s.Condicao,
                       s.Turno,
                       w.especie,
                       s.codigofilial,
                       s.filial,
                       s.es,
                       w.valorpgsaida,
                       w.valorpgsaida,
                       w.valorpgsaida,
                       s.nfce,
                       s.NomeFuncionario,
                       s.troco,
                       s.NomeFuncionario});
    }
    return values;
}

// The work rows with the values read: what the page prints.
void writeWorkRows(DbConnection& db, const QList<QVariantList>& values)
{
    db.transaction(u"caixalojatmp"_s, [&] {
        db.query(u"esvazia caixalojatmp"_s, u"delete from caixalojatmp"_s);
        db.insertRows(u"caixalojatmp"_s, dailysql::kSqlInsertWork, values);
    });
}

} // namespace

QList<WorkRow> DailyResultsReport::workRows(const QList<CashRow>& rows, DailyForm form)
{
    QList<WorkRow> work;
    work.reserve(rows.size());
    for (const CashRow& r : rows)
        appendRules(r, form, work);
    return work;
}

QList<WorkRow> DailyResultsReport::fillWorkTable(const QList<CashRow>& rows, DailyForm form)
{
    QList<WorkRow> work = workRows(rows, form);
    DbConnection& db = m_db;
    const QString user = m_dm.LoggedUser();
    // The server copies the rows by key, reading them as they are now: the copy stands when it
    // holds the values the page's moment read (a row may have changed since), worked out here
    // while the server copies. Otherwise, and when the server cannot copy them, the values read
    // are written.
    if (m_ahead && copiedByKey(work)) {
        struct Read {
            QList<QVariantList> values;
            std::optional<dailysql::Digest> digest;
        };
        std::future<Read> read = std::async(std::launch::async, [&work, &user] {
            Read r{workValues(work, user), std::nullopt};
            r.digest = dailysql::digestOfValues(r.values);
            return r;
        });
        const std::optional<dailysql::Digest> copied = dailysql::copyUnlocked(
            db, u"caixalojatmp"_s, dailysql::kWorkCopyHead, workCopyParts(work, form, user), dailysql::kSqlWorkDigest);
        const Read values = read.get();
        if (!copied || copied != values.digest)
            writeWorkRows(db, values.values);
        return work;
    }
    writeWorkRows(db, workValues(work, user));
    return work;
}
