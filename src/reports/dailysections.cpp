/*
 * Prints the sections after the totals and prefetches what a page reads. startReads fills one slot
 * per PageRead with a step that reads on a DbConnection and returns its result as std::any, then
 * hands the steps to MomentReads inside a fresh Ahead. The sections pull each result by its index
 * through the take helpers, in the page's order, so startReads must run before any take. The sold
 * items are read once, and their line texts are made on a thread of their own. When keepsItems
 * holds, the items are also stored in itenssaidatempgrupo, by a server copy when its digest
 * matches the one read, otherwise by inserting the values.
 */
#include "dailyqueries.h"
#include "dailyreport.h"

#include "base/momentreads.h"
#include "base/tdm.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace dailysql;

// The sections after the totals: products sold and their groups, sales by seller, products
// received and the crediário of the day.

namespace {

constexpr int kBold = TextStyle::Bold;

// The two-letter code of a sold item's payment; the register's own spellings only.
QString paymentCode(const QString& especie)
{
    if (especie == u"DINHEIRO"_s)
        return u"DH"_s;
    if (especie == u"CARTAO DEBITO"_s)
        return u"CD"_s;
    if (especie == u"CARTAO CREDITO"_s)
        return u"CR"_s;
    if (especie == u"PIX"_s || especie == u"Pagamento Instântaneo (PIX) Estático"_s)
        return u"PX"_s;
    if (especie == u"CHEQUE"_s)
        return u"CH"_s;
    // Any other kind, crediário receipts and BOLETO among them, yields an empty code, so the line
    // shows no payment mark.
    return {};
}

// A sale number held as a number, written as the sales programs write it.
QString noteText(const QVariant& v)
{
    if (v.isNull())
        return {};
    // Rounds to no decimals, without grouping: 1234.0 gives "1234".
    return QString::number(v.toDouble(), 'f', 0);
}

// Shared by both crediário sections; its columns match the ImpF positions 1, 8, 42 and 50 that
// they print at.
const QString kClientHeading = u"Codigo Nome do Cliente                  NºNota   Valor R$"_s;

} // namespace

// What a page reads, in one moment, and the day's reads once taken.
struct DailyResultsReport::Ahead {
    Ahead(const DbConnection& like, std::vector<MomentReads::Step> steps)
        : reads(like, std::move(steps))
    {
    }
    MomentReads reads;
    // Empty until aheadReads takes ReadDay; later calls return this copy.
    std::optional<DayReads> day;
    DailyForm form = DailyForm::N;
    // Whether startReads set ReadItems; without it startItemTexts does nothing.
    bool readsItems = false;
    // The products section's items, once taken: the sellers section sums them too. Their lines'
    // texts are made on a thread of their own while the page waits for its other reads.
    std::optional<QList<SoldItem>> items;
    std::future<QList<ItemTexts>> texts;
};

namespace {

// Copies every record, so that a step's result outlives its query and can travel through std::any.
QList<QSqlRecord> allRows(QSqlQuery q)
{
    QList<QSqlRecord> rows;
    while (q.next())
        rows.append(q.record());
    return rows;
}

} // namespace

DailyResultsReport::DailyResultsReport(TDM& dm, ReportPrinter& printer)
    : DailyResultsReport(dm, printer, dm.MyConnection1())
{
}

DailyResultsReport::DailyResultsReport(TDM& dm, ReportPrinter& printer, DbConnection& reads)
    : m_dm(dm)
    , m_printer(printer)
    , m_db(reads)
{
}

// Defaulted here, where Ahead is a complete type, because destroying the unique_ptr needs it.
DailyResultsReport::~DailyResultsReport() = default;

void DailyResultsReport::dropAhead()
{
    // Destroys the previous page's reads. A pending texts future from std::async blocks in its
    // destructor until its thread ends.
    m_ahead.reset();
}

void DailyResultsReport::startReads(const Sections& at, const CashRead& cash, const QString& discountsSql,
                                    const QString& crediarioSql, bool detailed)
{
    dropAhead();
    const AdminSettings& settings = m_dm.settings();
    // Items are read only for a detailed page with RELATORIOPRODUTOSVENDIDOS on, the same setting
    // that makes printSections call productsSection.
    const bool items = detailed && isOn(settings.RELATORIOPRODUTOSVENDIDOS);
    const bool n = items && at.form == DailyForm::N;
    // One slot per PageRead; slots not assigned below stay empty std::function objects.
    std::vector<MomentReads::Step> steps(PageReads);
    if (m_stampsSession)
        steps[ReadStamp] = [numCaixa = settings.NumCaixa, at](DbConnection& db) -> std::any {
            return SessionOwner::stampOfOpen(db, numCaixa, at.shift.controle, at.day);
        };
    // The items the later steps work on, read by the step before them.
    const auto itemRows = std::make_shared<QList<SoldItem>>();
    steps[ReadCash] = [this, cash](DbConnection& db) -> std::any {
        return readCashOn(db, u"MyCaixa"_s, cash.sql, cash.binds);
    };
    if (items) {
        // Read without codes: form N's codes come from ReadItemCodes, so the lines can be laid out
        // before they arrive.
        steps[ReadItems] = [=, this](DbConnection& db) -> std::any {
            *itemRows = readItems(at, db, false);
            return *itemRows;
        };
        // Form N's payment codes come after: the page lays out the items' lines meanwhile. The
        // items copied for a later report carry them too.
        if (n)
            steps[ReadItemCodes] = [=, this](DbConnection& db) -> std::any {
                // When the items stay in the work table, the codes are written into the shared
                // list here. ReadItemDigest comes later, so it digests the items with their codes,
                // as storeItems will copy them.
                const QHash<double, QString> kinds =
                    firstKinds(paymentsOfDays(at.shift, db), paymentsOfNotes(*itemRows, at.shift, db));
                if (keepsItems())
                    setPaymentCodes(*itemRows, kinds);
                return kinds;
            };
        if (keepsItems())
            steps[ReadItemDigest] = [itemRows, form = at.form](DbConnection& db) -> std::any {
                // An empty optional tells storeItems to insert the values instead of comparing a
                // copy.
                if (!itemsCopiedByKey(*itemRows))
                    return std::optional<Digest>();
                return std::optional<Digest>(digestOf(db, itemCopyParts(*itemRows, form), 12));
            };
    }
    if (detailed && at.form == DailyForm::F)
        steps[ReadDayChange] = [day = at.day](DbConnection& db) -> std::any {
            return db.scalar(u"troco do dia"_s, dailysql::kSqlDayChange, {{u":data"_s, day}}).toDouble();
        };
    // Always set: the discounts are read on every page; the crediário only when its statement is
    // given.
    steps[ReadDay] = [=, this](DbConnection& db) -> std::any {
        DayReads r;
        r.discounts = discounts(at.day, at.shift.controle, discountsSql, db);
        if (!crediarioSql.isEmpty())
            r.crediarioDia = crediarioOfTheDay(at.day, crediarioSql, &r.crediario, db);
        return r;
    };
    // These three conditions match those under which printSections and sellersSection take
    // ReadEntries, ReadReceived and ReadSellers.
    if (detailed && isOn(settings.ENTRADAPRODUTOS))
        steps[ReadEntries] = [=, this](DbConnection& db) -> std::any { return allRows(entriesQuery(at, db)); };
    if (detailed && at.form != DailyForm::F && isOn(settings.RELATORIORECEBERNODIA))
        steps[ReadReceived] = [=, this](DbConnection& db) -> std::any { return allRows(receivedQuery(at, db)); };
    if (detailed && isOn(settings.RELATORIOVENDASVENDEDOR) && (at.form == DailyForm::F || at.form == DailyForm::Shift))
        steps[ReadSellers] = [=, this](DbConnection& db) -> std::any { return allRows(sellersSalesQuery(at, db)); };
    // The reads use m_db's connection settings; form and readsItems are set afterwards for
    // startItemTexts.
    m_ahead = std::make_unique<Ahead>(m_db, std::move(steps));
    m_ahead->form = at.form;
    m_ahead->readsItems = items;
}

void DailyResultsReport::startItemTexts()
{
    // Safe to call twice, since both aheadReads and productsSection call it; only the first call
    // with items read does anything.
    if (!m_ahead->readsItems || m_ahead->items)
        return;
    // The items go into Ahead before the thread starts, so the reference it captures stays valid.
    const QList<SoldItem>& items = m_ahead->items.emplace(m_ahead->reads.take<QList<SoldItem>>(ReadItems, m_db));
    // Form N's payment codes are read meanwhile: its marks come after.
    m_ahead->texts = std::async(std::launch::async, [&items, form = m_ahead->form] {
        QList<ItemTexts> made;
        made.reserve(items.size());
        for (const SoldItem& it : items)
            made.append(itemTexts(it, form));
        return made;
    });
}

QList<CashRow> DailyResultsReport::takeCash()
{
    QList<CashRow> rows = m_ahead->reads.take<QList<CashRow>>(ReadCash, m_db);
    // Called once with the number of rows, after all of them are read.
    if (m_progress)
        m_progress(int(rows.size()));
    return rows;
}

std::optional<Digest> DailyResultsReport::takeDigest(PageRead read)
{
    return m_ahead->reads.take<std::optional<Digest>>(read, m_db);
}

double DailyResultsReport::takeDayChange()
{
    return m_ahead->reads.take<double>(ReadDayChange, m_db);
}

SessionStamp DailyResultsReport::takeStamp()
{
    return m_ahead->reads.take<SessionStamp>(ReadStamp, m_db);
}

DailyResultsReport::DayReads& DailyResultsReport::aheadReads()
{
    // The first call takes ReadDay; the reference returned lives until dropAhead.
    if (!m_ahead->day) {
        // The items are read before the day's other rows: their lines are made meanwhile.
        startItemTexts();
        m_ahead->day = m_ahead->reads.take<DayReads>(ReadDay, m_db);
    }
    return *m_ahead->day;
}

QList<QSqlRecord> DailyResultsReport::takeRows(PageRead read)
{
    return m_ahead->reads.take<QList<QSqlRecord>>(read, m_db);
}

int DailyResultsReport::sectionFrame(int L, const QString& title, const QString& heading, int ruleLength)
{
    // Prints the title, heading and rules, and returns the first line for the section's rows.
    return cashreport::sectionHead(m_printer, L, title, heading, ruleLength);
}

int DailyResultsReport::closeSection(int line)
{
    // A blank bold line ends the section, and its number is recorded in the printer's
    // TamanhoQteLinhas.
    m_printer.ImpF(line, 1, u" "_s, kBold);
    m_printer.TamanhoQteLinhas = line;
    return line;
}

// Each section starts where the last one ended, in a fixed order: products, sellers, entries, then
// the two crediário sections.
int DailyResultsReport::printSections(int L, const Sections& at, const QList<ReceivableLine>& crediario,
                                      double crediarioTotal)
{
    const AdminSettings& s = m_dm.settings();
    if (isOn(s.RELATORIOPRODUTOSVENDIDOS))
        L = productsSection(L, at);
    if (isOn(s.RELATORIOVENDASVENDEDOR))
        L = sellersSection(L, at);
    if (isOn(s.ENTRADAPRODUTOS))
        L = entriesSection(L, at);
    // Form F prints no crediário sections.
    if (at.form == DailyForm::F)
        return L;
    if (isOn(s.RELATORIORECEBERENTRADADIA))
        L = crediarioEntriesSection(L, at, crediario, crediarioTotal);
    if (isOn(s.RELATORIORECEBERNODIA))
        L = crediarioReceivedSection(L, at);
    return L;
}

int DailyResultsReport::productsSection(int L, const Sections& at)
{
    const bool a = at.form == DailyForm::A;
    const QString heading = a                         ? u"Func Cont Un/Cod. Descricao     Qtd.   Unit   Total  D.T."_s
                            : at.form == DailyForm::F ? u"Func Cont Cod. Descricao       Qtd.   Unit   Total  Desc"_s
                                                      : u"Func Cont Cod. Descricao       Qtd.   Unit   Total  D.T."_s;
    const int line = sectionFrame(L, u"Relatorio Geral de Produtos Vendidos"_s, heading, at.ruleLength);
    startItemTexts();
    // Assumes startReads read the items; it does so for a detailed page when
    // RELATORIOPRODUTOSVENDIDOS is on, the same setting that leads here.
    QList<SoldItem>& items = *m_ahead->items;
    // (on a failure here the texts' thread ends with the reads: dropAhead waits for it)
    QHash<double, QString> kinds;
    // Only form N had a ReadItemCodes step.
    if (at.form == DailyForm::N)
        kinds = m_ahead->reads.take<QHash<double, QString>>(ReadItemCodes, m_db);
    // Waits for the texts thread.
    QList<ItemTexts> made = m_ahead->texts.get();
    // An item with no discount whose note's first cash row is "DINHEIRO" now gets the mark "DH".
    if (at.form == DailyForm::N) {
        setPaymentCodes(items, kinds);
        for (qsizetype i = 0; i < items.size(); ++i)
            made[i].mark = itemMark(items.at(i), at.form);
    }
    // In form N with keepsItems, ReadItemCodes already set these codes, so setting them again
    // above changes nothing stored.
    if (keepsItems())
        storeItems(items, at.form);
    // Must start at zero, because itemLines adds to it; it then feeds the groups section's
    // discount line.
    double itemDiscounts = 0;
    L = itemLines(line, items, made, at.form, itemDiscounts);
    if (isOn(m_dm.settings().RELATORIOPRODUTOGRUPO))
        L = groupSection(L, at.form, at.ruleLength, itemDiscounts, groupsOf(items));
    return L;
}

QSqlQuery DailyResultsReport::itemsQuery(const Sections& at, DbConnection& db)
{
    const bool a = at.form == DailyForm::A;
    const bool noModel55 = m_dm.settings().NAOSAIFECHAMENTOCAIXANFE == u"N"_s;
    // Form A reads the whole day (:DiaI and :DiaF are both the day). When NAOSAIFECHAMENTOCAIXANFE
    // is "N", it also leaves out model 55 on both the note and the item. The other forms bind the
    // shift window.
    return a ? db.query(u"MySaida"_s,
                        kSqlItemsA.arg(noModel55 ? u" and (ifnull(c.tiponotafiscal,0)<>55)"_s : QString(),
                                       noModel55 ? u" and (ifnull(i.tiponotafiscal,0)<>55)"_s : QString()),
                        {{u":DiaI"_s, at.day}, {u":DiaF"_s, at.day}})
             : db.query(u"MySaida"_s,
                        at.form == DailyForm::F       ? kSqlItemsF
                        : at.form == DailyForm::Shift ? kSqlItemsShift
                                                      : kSqlItemsN,
                        at.shift.binds());
}

QList<DailyResultsReport::SoldItem> DailyResultsReport::readItems(const Sections& at, DbConnection& db, bool codes)
{
    const bool a = at.form == DailyForm::A;
    QSqlQuery q = itemsQuery(at, db);
    const QSqlRecord rec = q.record();
    // A column the statement lacks gives -1; value and number then give a null QVariant, which
    // reads as 0 or an empty string.
    const auto col = [&](const char* name) { return rec.indexOf(QLatin1StringView(name)); };
    const int cContador = col("Contador"), cNota = col("Codigonota"), cProduto = col("Produto"),
              cUnidade = col("unidade"), cQt = col("Qt"), cPreco = col("Preco"), cCheio = col("precocheio"),
              cDesconto = col("desconto"), cPagamento = col("pagamento"), cData = col("Data"),
              cCodProduto = col("Codigoproduto"), cFunc = col("CodigoFuncionario"), cNome = col("nomefunciionario"),
              cGrupoCode = col("CodigoGrupo"), cGrupo = col("Grupo"), cGrupoCadastro = col("grupocadastro");
    const auto value = [&](int column) { return column < 0 ? QVariant() : q.value(column); };
    const auto number = [&](int column) { return column < 0 ? QVariant() : sentNumber(q.value(column)); };
    QList<SoldItem> list;
    // QSqlQuery::size is -1 when the driver cannot tell, hence the floor at zero.
    list.reserve(std::max(0, q.size()));
    while (q.next()) {
        SoldItem it;
        it.contador = value(cContador).toInt();
        it.noteNumber = number(cNota);
        it.note = noteText(it.noteNumber);
        it.produto = value(cProduto).toString();
        it.unidade = value(cUnidade).toString();
        it.qt = number(cQt).toDouble();
        it.preco = number(cPreco).toDouble();
        it.cheio = number(cCheio).toDouble();
        it.desconto = number(cDesconto).toDouble();
        it.code = paymentCode(value(cPagamento).toString());
        it.kg = a && it.unidade == u"KG"_s;
        // A KG item (form A only) shows precocheio as its price and takes Preco as its total. For
        // example, qt 0.5, Preco 10 and cheio 20 give workPrice 20 and total 10, while an ordinary
        // qt 2 at 3 gives total 6.
        it.workPrice = it.kg ? it.cheio : it.preco;
        it.total = it.kg ? it.preco : it.qt * it.preco;
        it.data = value(cData);
        it.codigoProduto = number(cCodProduto);
        it.funcionario = number(cFunc);
        it.nome = a ? value(cNome) : QVariant();
        const QVariant codigoGrupo = number(cGrupoCode);
        // A null or zero group code leaves "SEM GRUPO" with code 99999. Otherwise the group's name
        // is used, falling back to grupocadastro when the name is empty.
        it.grupo = u"SEM GRUPO"_s;
        if (!codigoGrupo.isNull() && codigoGrupo.toDouble() != 0) {
            it.grupoCode = codigoGrupo.toDouble();
            it.grupo = value(cGrupo).toString();
            if (it.grupo.isEmpty())
                it.grupo = value(cGrupoCadastro).toString();
        }
        list.append(std::move(it));
    }
    // startReads passes false; a direct read with codes fetches form N's codes at once.
    if (codes && at.form == DailyForm::N) {
        const FirstRows days = paymentsOfDays(at.shift, db);
        setPaymentCodes(list, firstKinds(days, paymentsOfNotes(list, at.shift, db)));
    }
    return list;
}

// Form N reads its items' payments apart: the first cash row of each note.
void DailyResultsReport::setPaymentCodes(QList<SoldItem>& items, const QHash<double, QString>& kinds)
{
    // Items without a note number keep the code they were read with. A note missing from kinds
    // looks up an empty kind, which clears the code.
    for (SoldItem& it : items)
        if (!it.noteNumber.isNull())
            it.code = paymentCode(kinds.value(it.noteNumber.toDouble()));
}

namespace {

// Whether the server writes the item's note and product as the report does: a whole note
// number, a name cut at a whole character.
bool copiedAsRead(const QVariant& note, const QString& produto)
{
    if (!note.isNull()) {
        const double n = note.toDouble();
        // The note must be whole, below 1e15 and not negative (signbit also rejects -0.0): 1234.0
        // passes, 12.5 fails.
        if (n != std::floor(n) || std::fabs(n) >= 1e15 || std::signbit(n))
            return false;
    }
    const QString cut = produto.left(10);
    // Any surrogate among the ten units that are kept makes the item be inserted by value.
    return std::none_of(cut.cbegin(), cut.cend(), [](QChar c) { return c.isSurrogate(); });
}

} // namespace

bool DailyResultsReport::itemsCopiedByKey(const QList<SoldItem>& items)
{
    // Contador must rise strictly: 5, 7, 7 fails at the second 7.
    for (qsizetype i = 0; i < items.size(); ++i)
        if ((i > 0 && items.at(i).contador <= items.at(i - 1).contador) ||
            !copiedAsRead(items.at(i).noteNumber, items.at(i).produto))
            return false;
    return true;
}

// The items as the server copies them, few keys bound instead of every value of every item.
QList<CopyPart> DailyResultsReport::itemCopyParts(const QList<SoldItem>& items, DailyForm form)
{
    QList<CopyPart> parts;
    // The index of each code here is its position among the paid lists passed below; an item with
    // an empty code is in none of them.
    static const QStringList codes = {u"DH"_s, u"CD"_s, u"CR"_s, u"PX"_s, u"CH"_s};
    // Each part binds at most kKeysPerCopy items.
    for (qsizetype from = 0; from < items.size(); from += kKeysPerCopy) {
        const qsizetype to = std::min<qsizetype>(items.size(), from + kKeysPerCopy);
        QList<int> keys;
        QVariantList kg;
        QList<QVariantList> paid(codes.size());
        keys.reserve(to - from);
        for (qsizetype i = from; i < to; ++i) {
            const SoldItem& it = items.at(i);
            keys.append(it.contador);
            if (it.kg)
                kg.append(it.contador);
            if (const qsizetype c = codes.indexOf(it.code); c >= 0)
                paid[c].append(it.contador);
        }
        CopyPart part;
        part.select = fillPositional(kItemCopySelect,
                                     {rangesOf(u"i.Contador", keys),
                                      listOf(kg),
                                      listOf(paid[0]),
                                      listOf(paid[1]),
                                      listOf(paid[2]),
                                      listOf(paid[3]),
                                      listOf(paid[4]),
                                      {form == DailyForm::A ? u"i.nomefunciionario"_s : u"null"_s, {}}},
                                     part.binds);
        parts.append(std::move(part));
    }
    return parts;
}

// The items go to the work table as the page's moment read them: copied by the server when its
// copy's digest is the moment's (a row may have changed since), otherwise with the values read.
// The groups and sellers the page sums are those of its lines.
void DailyResultsReport::storeItems(const QList<SoldItem>& items, DailyForm form)
{
    if (itemsCopiedByKey(items)) {
        const std::optional<Digest> copied =
            copyUnlocked(m_db, u"itenssaidatempgrupo"_s, kItemCopyHead, itemCopyParts(items, form), kSqlItemDigest);
        // Waits for the moment's digest of the same items; the copy stands only when both digests
        // exist and match.
        const std::optional<Digest> read = takeDigest(ReadItemDigest);
        if (copied && read && *copied == *read)
            return;
    }
    // Otherwise the table is emptied and refilled with the values read, in one transaction.
    m_db.transaction(u"itenssaidatempgrupo"_s, [&] {
        m_db.query(u"esvazia itenssaidatempgrupo"_s, u"delete from itenssaidatempgrupo"_s);
        insertItems(items);
    });
}

void DailyResultsReport::insertItems(const QList<SoldItem>& items)
{
    QList<QVariantList> values;
    values.reserve(items.size());
    for (const SoldItem& it : items)
        values.append({it.note, it.data, it.codigoProduto, it.produto.left(10), it.code, it.grupo, it.grupoCode,
                       it.funcionario, it.workPrice, it.qt, it.total, it.nome});
    m_db.insertRows(u"itenssaidatempgrupo"_s, kSqlInsertItem, values);
}

// The item lines and their sums; returns where the next section starts.
int DailyResultsReport::itemLines(int line, const QList<SoldItem>& items, const QList<ItemTexts>& texts, DailyForm form,
                                  double& itemDiscounts)
{
    const bool f = form == DailyForm::F;
    double gross = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const SoldItem& it = items.at(i);
        itemLine(line, texts.at(i), form);
        gross += it.total;
        itemDiscounts += it.desconto;
        ++line;
    }
    m_printer.ImpF(line, 40, u"-------------------"_s, kBold);
    // Gross total under a rule at column 40. The discount shows at column 52 when nonzero, or
    // always in form F, and the net comes two lines below. For example, totals 6 and 10 with 1 of
    // discount print 16 and then 15.
    m_printer.ImpNumero(line + 1, 42, gross, u"###,##0.00"_s, kBold);
    if (itemDiscounts != 0 || f)
        m_printer.ImpNumero(line + 1, 52, itemDiscounts, u",##0.00"_s, kBold);
    m_printer.ImpF(line + 2, 40, u"-------------------"_s, kBold);
    m_printer.ImpNumero(line + 3, 42, gross - itemDiscounts, u"###,##0.00"_s, kBold);
    // Leaves one blank line before the next section.
    return line + 5;
}

DailyResultsReport::ItemTexts DailyResultsReport::itemTexts(const SoldItem& it, DailyForm form)
{
    const bool a = form == DailyForm::A;
    ItemTexts t;
    // Form A uses narrower seller and product fields to make room for the two-character unit.
    t.funcionario = ReportPrinter::paddedNumber(it.funcionario.toDouble(), a ? u"##"_s : u"###"_s);
    t.note = it.note.left(5);
    if (a)
        t.unidade = it.unidade.left(2);
    t.codigoProduto = ReportPrinter::paddedNumber(it.codigoProduto.toDouble(), u"####"_s);
    t.produto = it.produto.left(a ? 11 : 14);
    t.qt = ReportPrinter::paddedNumber(it.qt, u"0.000"_s);
    t.preco = ReportPrinter::paddedNumber(it.kg ? it.cheio : it.preco, u"##0.00"_s);
    t.total = ReportPrinter::paddedNumber(it.total, u"##0.00"_s);
    t.mark = itemMark(it, form);
    return t;
}

QString DailyResultsReport::itemMark(const SoldItem& it, DailyForm form)
{
    // Form F marks discounts only. The other forms print " D " when an item has a discount, even
    // if it has a payment code: "CR" with 0.50 off prints " D ".
    if (form == DailyForm::F)
        return it.desconto != 0 ? u" D "_s : QString();
    if (it.desconto != 0 || !it.code.isEmpty())
        return it.desconto != 0 ? u" D "_s : it.code;
    return {};
}

void DailyResultsReport::itemLine(int line, const ItemTexts& t, DailyForm form)
{
    // Form A shifts note, code and product right to fit the unit at column 10.
    if (form == DailyForm::A) {
        m_printer.ImpNumeroFeito(line, 1, t.funcionario, kBold);
        m_printer.ImpF(line, 4, t.note, kBold);
        m_printer.ImpF(line, 10, t.unidade, kBold);
        m_printer.ImpNumeroFeito(line, 13, t.codigoProduto, kBold);
        m_printer.ImpF(line, 18, t.produto, kBold);
    } else {
        m_printer.ImpNumeroFeito(line, 1, t.funcionario, kBold);
        m_printer.ImpF(line, 5, t.note, kBold);
        m_printer.ImpNumeroFeito(line, 12, t.codigoProduto, kBold);
        m_printer.ImpF(line, 17, t.produto, kBold);
    }
    m_printer.ImpNumeroFeito(line, 32, t.qt, kBold);
    m_printer.ImpNumeroFeito(line, 38, t.preco, kBold);
    m_printer.ImpNumeroFeito(line, 46, t.total, kBold);
    if (!t.mark.isEmpty())
        m_printer.ImpF(line, form == DailyForm::F ? 52 : 54, t.mark, kBold);
}

// Whether the items stay in the work table after the report: the summarized shift report of
// setting "M" prints the groups the last detailed report left there. Otherwise nothing reads
// them after the report, which sums its own groups and sellers from the items it printed.
bool DailyResultsReport::keepsItems() const
{
    return m_dm.settings().RELATORIOPRODUTOGRUPO == u"M"_s;
}

namespace {

// A grouping key as the server orders it: no value first, then ascending.
struct Key {
    bool present = false;
    double value = 0;
    // An absent value sorts before any present one, present values ascend, and two absent keys
    // compare equal: null, 3, 7.
    bool operator<(const Key& o) const { return present != o.present ? !present : value < o.value; }
};

Key keyOf(const QVariant& v)
{
    return v.isNull() ? Key{} : Key{true, v.toDouble()};
}

} // namespace

QList<DailyResultsReport::GroupTotal> DailyResultsReport::groupsOf(const QList<SoldItem>& items)
{
    // Ordered by code, so "SEM GRUPO" (99999) comes after every smaller code. Each group takes the
    // name of its first item.
    std::map<double, GroupTotal> groups;
    for (const SoldItem& it : items) {
        const auto [at, added] = groups.try_emplace(it.grupoCode);
        GroupTotal& g = at->second;
        if (added) {
            g.codigo = it.grupoCode;
            g.grupo = it.grupo;
        }
        g.qt += it.qt;
        g.total += it.total;
    }
    QList<GroupTotal> list;
    list.reserve(qsizetype(groups.size()));
    for (auto& [code, g] : groups)
        list.append(std::move(g));
    return list;
}

QList<DailyResultsReport::SellerTotal> DailyResultsReport::sellersOf(const QList<SoldItem>& items, const QDate& from,
                                                                     const QDate& to)
{
    // With either bound set, items whose date is missing or outside the bounds are skipped.
    const bool bounded = from.isValid() || to.isValid();
    std::map<Key, SellerTotal> sellers;
    for (const SoldItem& it : items) {
        if (bounded) {
            const QDate day = it.data.toDate();
            if (!day.isValid() || (from.isValid() && day < from) || (to.isValid() && day > to))
                continue;
        }
        const auto [at, added] = sellers.try_emplace(keyOf(it.funcionario));
        SellerTotal& s = at->second;
        if (added) {
            s.codigo = it.funcionario;
            s.nome = it.nome;
        }
        // A KG item counts cheio × qt, not its line total: qt 0.5 at cheio 20 adds 10.
        s.total += it.workPrice * it.qt;
    }
    QList<SellerTotal> list;
    list.reserve(qsizetype(sellers.size()));
    for (auto& [key, s] : sellers)
        list.append(std::move(s));
    return list;
}

QList<DailyResultsReport::GroupTotal> DailyResultsReport::groupsOfWorkTable()
{
    QList<GroupTotal> list;
    QSqlQuery q = m_db.query(u"MyItensSaida"_s, kSqlGroups);
    const QSqlRecord rec = q.record();
    // Columns are found by name; q.value of a missing column gives an invalid QVariant, which
    // reads as 0 or empty.
    const int cGrupo = rec.indexOf(u"grupo"_s), cTotalgrupo = rec.indexOf(u"totalgrupo"_s),
              cCodigogrupo = rec.indexOf(u"codigogrupo"_s), cTotalQ = rec.indexOf(u"totalQ"_s);
    while (q.next())
        list.append({q.value(cCodigogrupo).toDouble(), q.value(cGrupo).toString(), q.value(cTotalQ).toDouble(),
                     q.value(cTotalgrupo).toDouble()});
    return list;
}

int DailyResultsReport::groupSection(int L, DailyForm form, int ruleLength, double discountsOfItems,
                                     const QList<GroupTotal>& groups)
{
    int line = sectionFrame(L, u"Totais de Produtos Vendidos Por Grupos"_s,
                            u"Cod. Descricao                         Qtd.     Total R$."_s, ruleLength);
    const bool diversos = form == DailyForm::A || form == DailyForm::Shift;
    double sum = 0;
    for (const GroupTotal& g : groups) {
        // In forms A and Shift, a group with an empty name prints as "GRUPO DIVERSOS", with no
        // code or quantity.
        if (diversos && g.grupo.isEmpty()) {
            m_printer.ImpF(line, 6, u"GRUPO DIVERSOS"_s, kBold);
        } else {
            m_printer.ImpNumero(line, 1, g.codigo, u"####"_s, kBold);
            m_printer.ImpF(line, 6, g.grupo.left(30), kBold);
            m_printer.ImpNumero(line, 40, g.qt, u"0.00"_s, kBold);
        }
        m_printer.ImpNumero(line, 48, g.total, u"###,##0.00"_s, kBold);
        sum += g.total;
        ++line;
    }
    m_printer.ImpF(line, 48, u"----------"_s, kBold);
    m_printer.ImpNumero(line + 1, 48, sum, u"###,##0.00"_s, kBold);
    m_printer.ImpF(line + 2, 48, u"----------"_s, kBold);
    // The item discounts passed in go under the groups' sum; they are not subtracted from it.
    m_printer.ImpNumero(line + 3, 48, discountsOfItems, u",###,##0.00"_s, kBold);
    return closeSection(line + 5);
}

// Forms F and the shift's read the sales themselves, in the page's moment.
QSqlQuery DailyResultsReport::sellersSalesQuery(const Sections& at, DbConnection& db)
{
    return db.query(
        u"VendasTemp01"_s,
        kSqlSellersSales.arg(at.form == DailyForm::F ? u"((nfce is null) or (nfce =\"\")) and "_s : QString()),
        at.shift.binds());
}

int DailyResultsReport::sellersSection(int L, const Sections& at)
{
    int line = sectionFrame(L, u"Relatorio Totalizador de Vendas Por Vendedor"_s,
                            u"Codigo Nome do Vendedor                             Total"_s, at.ruleLength);
    QList<SellerTotal> sellers;
    const auto fromRows = [&](const QList<QSqlRecord>& rows) {
        for (const QSqlRecord& r : rows)
            sellers.append(
                {r.value(u"codigofuncionario"_s), r.value(u"nomefuncionario"_s), r.value(u"total"_s).toDouble()});
    };
    // The work rows carry a date only: the shift's days bound form N's.
    const QDate from = QDate::fromString(at.shift.start.left(10), u"yyyy-MM-dd"_s);
    const QDate to = QDate::fromString(at.shift.end.left(10), u"yyyy-MM-dd"_s);
    const bool a = at.form == DailyForm::A;
    if (a || at.form == DailyForm::N) {
        // When the products section read the items, A and N sum them here. A takes every item,
        // while N keeps those within the shift's days.
        if (m_ahead && m_ahead->items)
            sellers = a ? sellersOf(*m_ahead->items, {}, {}) : sellersOf(*m_ahead->items, from, to);
        else if (a)
            // Without the products section the work table holds what an earlier report left.
            fromRows(allRows(m_db.query(u"VendasTemp01"_s, kSqlSellersA)));
        else
            fromRows(allRows(m_db.query(u"VendasTemp01"_s, kSqlSellersN, {{u":Datai"_s, from}, {u":Dataf"_s, to}})));
    } else {
        // Forms F and Shift take the sales read in the page's moment.
        fromRows(takeRows(ReadSellers));
    }
    double sum = 0;
    for (const SellerTotal& s : std::as_const(sellers)) {
        m_printer.ImpNumero(line, 1, s.codigo.toDouble(), u"####"_s, kBold);
        m_printer.ImpF(line, 8, s.nome.toString().left(37), kBold);
        m_printer.ImpNumero(line, 48, s.total, u"###,##0.00"_s, kBold);
        sum += s.total;
        ++line;
    }
    m_printer.ImpF(line, 48, u"----------"_s, kBold);
    m_printer.ImpNumero(line + 1, 48, sum, u"###,##0.00"_s, kBold);
    return closeSection(line + 3);
}

QSqlQuery DailyResultsReport::entriesQuery(const Sections& at, DbConnection& db)
{
    // Bound by the shift's controle and the report's day.
    return db.query(u"MyEntrada"_s, kSqlEntries, {{u":Mturno"_s, at.shift.controle}, {u":data"_s, at.day}});
}

int DailyResultsReport::entriesSection(int L, const Sections& at)
{
    int line = sectionFrame(L, u"Relatorio Geral de Entrada Produtos"_s,
                            u"Func. Cont. Cod. Descricao                  Qtd.   Unit.  Total"_s, at.ruleLength);
    double sum = 0;
    for (const QSqlRecord& r : takeRows(ReadEntries)) {
        const double qt = r.value(u"Qt"_s).toDouble();
        const double preco = r.value(u"Preco"_s).toDouble();
        m_printer.ImpF(line, 1, r.value(u"usuario"_s).toString().left(3), kBold);
        m_printer.ImpF(line, 6, noteText(r.value(u"Codigonota"_s)).left(5), kBold);
        m_printer.ImpNumero(line, 12, r.value(u"Codigoproduto"_s).toDouble(), u"####"_s, kBold);
        m_printer.ImpF(line, 17, r.value(u"Produto"_s).toString().left(26), kBold);
        m_printer.ImpNumero(line, 45, qt, u"0.00"_s, kBold);
        m_printer.ImpNumero(line, 50, preco, u"##0.00"_s, kBold);
        // Each line's total is qt × preco: 3 at 2.50 gives 7.50.
        m_printer.ImpNumero(line, 58, qt * preco, u"##0.00"_s, kBold);
        sum += qt * preco;
        ++line;
    }
    m_printer.ImpF(line, 54, u"----------"_s, kBold);
    m_printer.ImpNumero(line + 1, 54, sum, u"###,##0.00"_s, kBold);
    return closeSection(line + 3);
}

int DailyResultsReport::crediarioEntriesSection(int L, const Sections& at, const QList<ReceivableLine>& crediario,
                                                double total)
{
    // Prints the lines ReadDay collected; the total is the one passed in, not summed from these
    // lines.
    int line = sectionFrame(L, u"Relatorio de Entrada de Crediario no Dia/Truno"_s, kClientHeading, at.ruleLength);
    for (const ReceivableLine& r : crediario) {
        m_printer.ImpNumero(line, 1, r.codigoCliente, u"####"_s, kBold);
        m_printer.ImpF(line, 8, r.nome.left(30), kBold);
        m_printer.ImpF(line, 42, r.codigoNota, kBold);
        m_printer.ImpNumero(line, 50, r.valor, u"#,##0.00"_s, kBold);
        ++line;
    }
    m_printer.ImpF(line, 49, u"----------"_s, kBold);
    m_printer.ImpNumero(line + 1, 50, total, u"#,##0.00"_s, kBold);
    return closeSection(line + 3);
}

QSqlQuery DailyResultsReport::receivedQuery(const Sections& at, DbConnection& db)
{
    const bool noModel55 = m_dm.settings().NAOSAIFECHAMENTOCAIXANFE == u"N"_s;
    // Form N uses its own statement. A and Shift share kSqlReceivedA, which leaves out model 55
    // only in form A when NAOSAIFECHAMENTOCAIXANFE is "N".
    const QString sql = at.form == DailyForm::N ? kSqlReceivedN
                                                : kSqlReceivedA.arg(at.form == DailyForm::A && noModel55
                                                                        ? u" and (ifnull(tiponotafiscal,0)<>55)"_s
                                                                        : QString());
    return db.query(u"tbreceberpagodia"_s, sql, {{u":Datai"_s, at.day}, {u":Mturno"_s, at.shift.controle}});
}

int DailyResultsReport::crediarioReceivedSection(int L, const Sections& at)
{
    int line = sectionFrame(L, u"Relatorio de Recebimento de Crediario no Dia/Truno"_s, kClientHeading, at.ruleLength);
    const QList<QSqlRecord> rows = takeRows(ReadReceived);
    // With nothing received, the section closes right after its heading, with no total lines.
    if (rows.isEmpty())
        return closeSection(line);
    double sum = 0;
    for (const QSqlRecord& r : rows) {
        const double pago = r.value(u"totalpg"_s).toDouble();
        m_printer.ImpNumero(line, 1, r.value(u"codigocliente"_s).toDouble(), u"####"_s, kBold);
        m_printer.ImpF(line, 8, r.value(u"nome"_s).toString().left(30), kBold);
        m_printer.ImpF(line, 42, r.value(u"codigonota"_s).toString(), kBold);
        m_printer.ImpNumero(line, 50, pago, u"#,##0.00"_s, kBold);
        sum += pago;
        ++line;
    }
    m_printer.ImpF(line, 49, u"----------"_s, kBold);
    m_printer.ImpNumero(line + 1, 50, sum, u"#,##0.00"_s, kBold);
    return closeSection(line + 3);
}
