/*
 * Exercises the cash-book module against a test database that is recreated once per run, with the
 * caixa table emptied before each case. Cases seed rows through insertCaixa and drive CashBook's
 * queries (period listing, prefix search, find, store, remove) and its static checks (checkSearch,
 * validate). They then read rows back with the fixture's readRow and changedColumns to see which
 * columns moved. Update cases build a screen input from a stored row with shown(), lay the edited
 * fields over it, and require validate to pass before store. The notice cases check the HTML body,
 * addressing and on/off switch of cash-book mails without touching the database.
 */
#include "movements/cashbook.h"

#include "base/brformat.h"

#include "cashbookfixture.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace cashbookfixture;

namespace {

using Field = CashBookRefusal::Field;

// A credit row typed by the user: the values every case starts from.
CashBookInput creditInput()
{
    // Every refusal case copies this row and changes one or two fields, and the row passes
    // validate as it stands, so each refusal comes from that change alone. Amounts use comma
    // decimals, as typed on screen.
    CashBookInput in;
    in.descricao = u"ACERTO DE CAIXA"_s;
    in.data = QDate(2026, 3, 5);
    in.credito = u"150,00"_s;
    in.debito = u"0,00"_s;
    in.troco = u"0,00"_s;
    in.tipo = u"CREDITO"_s;
    in.opcao = u"1"_s;
    in.especie = u"DINHEIRO"_s;
    in.hora = u"14:10:00"_s;
    // These flags mark Tipo and Opção as picked by the user; the update cases show that only a
    // picked value rewrites the columns derived from it.
    in.tipoChosen = true;
    in.opcaoChosen = true;
    return in;
}

// A sale written by the sales program, every column filled.
QVariantMap saleColumns()
{
    // Credito of 33.333 has more decimals than the screen's two, so update cases can check that an
    // amount left untouched keeps its stored value. Opcao and Tp are typed nulls, and troco
    // differs from the credit.
    return {{u"CodigoNota"_s, u"5001"_s},
            {u"CodigoCliente"_s, 25.0},
            {u"CodigoFuncionario"_s, 3.0},
            {u"Descricao"_s, u"VENDA A VISTA"_s},
            {u"Data"_s, QDate(2026, 3, 5)},
            {u"Credito"_s, 33.333},
            {u"Debito"_s, 0.0},
            {u"valor"_s, 33.333},
            {u"Opcao"_s, QVariant(QMetaType::fromType<QString>())},
            {u"Tipo"_s, u"CREDITO"_s},
            {u"Usuario"_s, u"CAIXA1"_s},
            {u"Tp"_s, QVariant(QMetaType::fromType<QString>())},
            {u"Condicao"_s, u"CARTÃO DE CREDITO"_s},
            {u"Hora"_s, u"09:15:00"_s},
            {u"Turno"_s, u"1"_s},
            {u"Numero"_s, u"NF-77"_s},
            {u"especie"_s, u"CARTÃO DE CREDITO"_s},
            {u"codigofilial"_s, 1.0},
            {u"filial"_s, u"Matriz"_s},
            {u"es"_s, u"E"_s},
            {u"nfce"_s, 8801},
            {u"serienfce"_s, 1},
            {u"NomeFuncionario"_s, u"JOÃO CONCEIÇÃO"_s},
            {u"NomeFunciionario"_s, u"JOÃO CONCEIÇÃO"_s},
            {u"troco"_s, 6.67},
            {u"TipoNotaFiscal"_s, 65},
            {u"NFCancelada"_s, u"N"_s},
            {u"dataproc"_s, QDateTime(QDate(2026, 3, 5), QTime(9, 15))},
            {u"datamovimento"_s, QDate(2026, 3, 5)}};
}

// The only columns a store may alter, in the lower-case keys readRow returns; the update case
// fails if any other column differs between the rows read before and after.
const QStringList WrittenColumns = {u"descricao"_s, u"data"_s,  u"credito"_s, u"debito"_s, u"valor"_s,
                                    u"troco"_s,     u"opcao"_s, u"tipo"_s,    u"tp"_s,     u"condicao"_s,
                                    u"especie"_s,   u"hora"_s,  u"es"_s,      u"usuario"_s};

} // namespace

// Registered so QTest::addColumn and QFETCH can carry these types as data columns.
Q_DECLARE_METATYPE(CashBookInput)
Q_DECLARE_METATYPE(CashBook::Search)

class TestCashBook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    // Searches
    void shouldListRowsOfThePeriodByDateAndDescription_data();
    void shouldListRowsOfThePeriodByDateAndDescription();
    void shouldFindRowsByPrefixTakenLiterally_data();
    void shouldFindRowsByPrefixTakenLiterally();
    void shouldRefuseEmptySearch_data();
    void shouldRefuseEmptySearch();

    // Saving
    void shouldRefuseInvalidInput_data();
    void shouldRefuseInvalidInput();
    void shouldAcceptValidInput_data();
    void shouldAcceptValidInput();
    void shouldInsertWritingOnlyTheCashBookColumns();
    void shouldUpdateWritingOnlyTheCashBookColumns_data();
    void shouldUpdateWritingOnlyTheCashBookColumns();
    void shouldKeepUnpickedColumnsAsStoredMeanwhile();
    void shouldNotRecreateARowDeletedMeanwhile();

    // Deleting
    void shouldDeleteReturningTheStoredValues();

    // Notices
    void shouldComposeNoticeBodyFromTheRow();
    void shouldLabelDebitRowsInNotice();
    void shouldEscapeEveryStoredTextInNotice();
    void shouldAddressNotices();
    void shouldSendNoticesOnlyWhenSwitchedOnWithRecipient_data();
    void shouldSendNoticesOnlyWhenSwitchedOnWithRecipient();

private:
    // Inserts a caixa row with only the given columns set and returns its Controle; cases use that
    // value to find, read back or remove the row.
    int insertCaixa(const QVariantMap& columns) { return insertRow(*m_conn, u"caixa"_s, columns); }

    // recreate() on this object must return an empty string, or initTestCase fails with that
    // string as the error.
    TestDatabase m_db{u"cashbook"_s};
    // Created once in initTestCase, after the database exists; every case and every CashBook
    // instance shares this one connection.
    std::unique_ptr<DbConnection> m_conn;
};

void TestCashBook::initTestCase()
{
    REQUIRE_TEST_DB();
    // Recreating first gives every run the same empty schema, whatever earlier runs left.
    QCOMPARE(m_db.recreate(), QString());
    m_conn = std::make_unique<DbConnection>(u"teste"_s, 10);
    // The settings come from the recreated test database, so configure must run before open.
    m_conn->configure(m_db.settings());
    m_conn->open();
}

void TestCashBook::init()
{
    // Emptying caixa before each case keeps counts, orders and search results independent of the
    // rows earlier cases left.
    m_conn->exec(u"limpar"_s, u"DELETE FROM caixa"_s);
}

void TestCashBook::shouldListRowsOfThePeriodByDateAndDescription_data()
{
    // The listing run when the screen opens and the one run by the date button must give the same
    // rows in the same order.
    QTest::addColumn<bool>("onButton");
    QTest::newRow("on show") << false;
    QTest::newRow("Data Emissão") << true;
}

void TestCashBook::shouldListRowsOfThePeriodByDateAndDescription()
{
    QFETCH(bool, onButton);
    // given
    insertCaixa({{u"Descricao"_s, u"ZELADORIA"_s}, {u"Data"_s, QDate(2026, 3, 4)}});
    // Two rows share the last day so the order within a day is checked; the rows dated before and
    // after the period must be left out.
    insertCaixa({{u"Descricao"_s, u"VENDA A VISTA"_s}, {u"Data"_s, QDate(2026, 3, 5)}});
    insertCaixa({{u"Descricao"_s, u"ÁGUA MINERAL"_s}, {u"Data"_s, QDate(2026, 3, 5)}});
    insertCaixa({{u"Descricao"_s, u"ANTES"_s}, {u"Data"_s, QDate(2026, 3, 3)}});
    insertCaixa({{u"Descricao"_s, u"DEPOIS"_s}, {u"Data"_s, QDate(2026, 3, 6)}});
    // when
    const QDate dti(2026, 3, 4), dtf(2026, 3, 5);
    // Both bounds are inclusive: the first day's ZELADORIA appears, and so do both rows of the
    // last day.
    const CashBookQuery query = onButton ? CashBook::periodOnButton(dti, dtf) : CashBook::periodOnShow(dti, dtf);
    QStringList got;
    // Expected order is by date, then by description within a day, so the accented ÁGUA MINERAL
    // comes before VENDA A VISTA.
    for (const CashBookRow& r : CashBook(*m_conn).rows(query))
        got << r.descricao;
    // then
    QCOMPARE(got, (QStringList{u"ZELADORIA"_s, u"ÁGUA MINERAL"_s, u"VENDA A VISTA"_s}));
}

void TestCashBook::shouldFindRowsByPrefixTakenLiterally_data()
{
    QTest::addColumn<CashBook::Search>("search");
    QTest::addColumn<QString>("text");
    // Each expected list is in the order rows come back, and that order is part of what is
    // checked.
    QTest::addColumn<QStringList>("expected"); // CodigoNota of the rows found, in order

    using S = CashBook::Search;
    // The prefix 10 matches 10'5, 1001 and 1002 but not 1100, whose second character is 1.
    QTest::newRow("nota prefix") << S::Nota << u"10"_s << QStringList{u"10'5"_s, u"1001"_s, u"1002"_s};
    // Surrounding blanks are trimmed, so the text searched is 100, which leaves out 10'5.
    QTest::newRow("nota trimmed") << S::Nota << u"  100 "_s << QStringList{u"1001"_s, u"1002"_s};
    QTest::newRow("nota with quote") << S::Nota << u"10'"_s << QStringList{u"10'5"_s};
    // 01 occurs inside 1001 but not at its start, so nothing matches: the search is by prefix, not
    // by containment.
    QTest::newRow("nota is a prefix, not a part") << S::Nota << u"01"_s << QStringList{};
    QTest::newRow("descrição prefix") << S::Descricao << u"OBA"_s << QStringList{u"3003"_s, u"3004"_s};
    // ÁVILA appears in D'ÁVILA CALÇADOS only after its first two characters, so it finds nothing.
    QTest::newRow("descrição is a prefix, not a part") << S::Descricao << u"ÁVILA"_s << QStringList{};
    QTest::newRow("descrição with quote and accent") << S::Descricao << u"D'ÁVILA"_s << QStringList{u"1002"_s};
    QTest::newRow("descrição with accents") << S::Descricao << u"CAFÉ DO JOÃO"_s << QStringList{u"2001"_s};
    // In an SQL LIKE pattern % and _ are wildcards. Here 100% must find only 100% ALGODÃO and not
    // 1000 BOTÕES, and PAGAMENTO_ must find PAGAMENTO_LUZ but not PAGAMENTOXLUZ.
    QTest::newRow("percent is a letter") << S::Descricao << u"100%"_s << QStringList{u"10'5"_s};
    QTest::newRow("underscore is a letter") << S::Descricao << u"PAGAMENTO_"_s << QStringList{u"3001"_s};
    // ! must match only itself, so OBA! finds OBA! and leaves out OBAX.
    QTest::newRow("escape character is a letter") << S::Descricao << u"OBA!"_s << QStringList{u"3003"_s};
    // The quoted text must be matched as plain text. No description starts with it, so the result
    // stays empty instead of listing every row.
    QTest::newRow("quotes cannot change the statement") << S::Descricao << u"X' OR '1'='1"_s << QStringList{};
}

void TestCashBook::shouldFindRowsByPrefixTakenLiterally()
{
    QFETCH(CashBook::Search, search);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    // given
    const QList<QPair<QString, QString>> rows = {{u"1001"_s, u"VENDA A VISTA"_s}, {u"1002"_s, u"D'ÁVILA CALÇADOS"_s},
                                                 {u"2001"_s, u"CAFÉ DO JOÃO"_s},  {u"10'5"_s, u"100% ALGODÃO"_s},
                                                 {u"1100"_s, u"1000 BOTÕES"_s},   {u"3001"_s, u"PAGAMENTO_LUZ"_s},
                                                 {u"3002"_s, u"PAGAMENTOXLUZ"_s}, {u"3003"_s, u"OBA!"_s},
                                                 {u"3004"_s, u"OBAX"_s},          {u"9001"_s, u"X"_s}};
    // Every row gets the same date, so only the searched column separates them.
    for (const auto& [nota, descricao] : rows)
        insertCaixa({{u"CodigoNota"_s, nota}, {u"Descricao"_s, descricao}, {u"Data"_s, QDate(2026, 3, 5)}});
    // when
    QVERIFY(!CashBook::checkSearch(search, text));
    QStringList got;
    // CashBook::search turns the kind and the raw text into a query, and rows runs it on this
    // connection.
    for (const CashBookRow& r : CashBook(*m_conn).rows(CashBook::search(search, text)))
        got << r.codigoNota;
    // then
    QCOMPARE(got, expected);
}

void TestCashBook::shouldRefuseEmptySearch_data()
{
    QTest::addColumn<CashBook::Search>("search");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("nota empty") << CashBook::Search::Nota << QString() << u"Codigo da Nota em Branco !!!"_s;
    // Blanks alone are refused like an empty text, so the check looks at the text without its
    // surrounding blanks.
    QTest::newRow("nota blanks") << CashBook::Search::Nota << u"   "_s << u"Codigo da Nota em Branco !!!"_s;
    QTest::newRow("descrição empty") << CashBook::Search::Descricao << QString() << u"Descrição em Branco !!!"_s;
}

void TestCashBook::shouldRefuseEmptySearch()
{
    QFETCH(CashBook::Search, search);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QCOMPARE(CashBook::checkSearch(search, text), std::optional<QString>(message));
}

void TestCashBook::shouldRefuseInvalidInput_data()
{
    QTest::addColumn<CashBookInput>("input");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");

    // Each row starts from the valid credit input and applies one change. The field the refusal
    // must point at is kept as an int, so the data column needs no extra type registration.
    auto row = [](const char* name, auto change, Field field, const QString& message) {
        CashBookInput in = creditInput();
        change(in);
        QTest::newRow(name) << in << int(field) << message;
    };
    row(
        "no description", [](CashBookInput& in) { in.descricao = u"  "_s; }, Field::Descricao,
        u"Descrição em Branco !!!"_s);
    // 51 characters, one past the limit of 50 named in the message; especie has the same limit
    // further down.
    row(
        "description too long", [](CashBookInput& in) { in.descricao = QString(51, u'A'); }, Field::Descricao,
        u"Descrição com mais de 50 caracteres !!!"_s);
    row(
        "no date", [](CashBookInput& in) { in.data = QDate(); }, Field::Data, u"Data de Lançamento em Branco !!!"_s);
    row(
        "no tipo", [](CashBookInput& in) { in.tipo.clear(); }, Field::Tipo,
        u"Escolha o Tipo do Lançamento: Credito ou Debito !!!"_s);
    // Both 0,00 and an empty string count as no credit amount and give the same message.
    row(
        "credit without amount", [](CashBookInput& in) { in.credito = u"0,00"_s; }, Field::Credito,
        u"Valor do Credito está em Branco !!!"_s);
    row(
        "credit empty", [](CashBookInput& in) { in.credito.clear(); }, Field::Credito,
        u"Valor do Credito está em Branco !!!"_s);
    // 12,3x must be refused as not a number, before the sign or decimal checks come into play.
    row(
        "credit not a number", [](CashBookInput& in) { in.credito = u"12,3x"_s; }, Field::Credito,
        u"Valor do Credito inválido !!!"_s);
    row(
        "credit negative", [](CashBookInput& in) { in.credito = u"-5,00"_s; }, Field::Credito,
        u"Valor do Credito não pode ser negativo !!!"_s);
    // 12,505 has three decimals and only two are allowed, even though the value parses.
    row(
        "credit three decimals", [](CashBookInput& in) { in.credito = u"12,505"_s; }, Field::Credito,
        u"Valor do Credito com mais de duas casas decimais !!!"_s);
    // A debit amount on a credit row is refused and points at Debito; the mirror case below points
    // at Credito.
    row(
        "credit with a debit amount", [](CashBookInput& in) { in.debito = u"10,00"_s; }, Field::Debito,
        u"Lançamento a Credito não pode ter valor no Debito !!!"_s);
    // Turning the row into a debit with the credit zeroed leaves the debit at 0,00, which counts
    // as missing.
    row(
        "debit without amount",
        [](CashBookInput& in) {
            in.tipo = u"DEBITO"_s;
            in.credito = u"0,00"_s;
        },
        Field::Debito, u"Valor do Debito está em Branco !!!"_s);
    // The credit stays at 150,00 from the base row while tipo is DEBITO, so the refusal points at
    // Credito even though the debit is valid.
    row(
        "debit with a credit amount",
        [](CashBookInput& in) {
            in.tipo = u"DEBITO"_s;
            in.debito = u"40,00"_s;
        },
        Field::Credito, u"Lançamento a Debito não pode ter valor no Credito !!!"_s);
    // The credit is cleared so that the only fault left is the debit text that cannot be parsed.
    row(
        "debit amount not a number",
        [](CashBookInput& in) {
            in.tipo = u"DEBITO"_s;
            in.credito.clear();
            in.debito = u"abc"_s;
        },
        Field::Debito, u"Valor do Debito inválido !!!"_s);
    row(
        "troco negative", [](CashBookInput& in) { in.troco = u"-1,00"_s; }, Field::Troco,
        u"Valor do Troco não pode ser negativo !!!"_s);
    row(
        "especie too long", [](CashBookInput& in) { in.especie = QString(51, u'E'); }, Field::Especie,
        u"Espécie com mais de 50 caracteres !!!"_s);
    // 25:00:00 has the right shape but an hour out of range, so the time is checked as a value,
    // not only as a pattern.
    row(
        "hora not a time", [](CashBookInput& in) { in.hora = u"25:00:00"_s; }, Field::Hora,
        u"Hora inválida, use HH:MM:SS !!!"_s);
}

void TestCashBook::shouldRefuseInvalidInput()
{
    QFETCH(CashBookInput, input);
    QFETCH(int, field);
    QFETCH(QString, message);
    // validate returns an empty optional when it accepts. The second argument is the stored row,
    // default-built here as for a new entry.
    const auto refusal = CashBook::validate(input, CashBookRow());
    QVERIFY(refusal);
    QCOMPARE(refusal->message, message);
    QCOMPARE(int(refusal->field), field);
}

void TestCashBook::shouldAcceptValidInput_data()
{
    QTest::addColumn<CashBookInput>("input");
    auto row = [](const char* name, auto change) {
        CashBookInput in = creditInput();
        change(in);
        QTest::newRow(name) << in;
    };
    row("credit", [](CashBookInput&) {});
    // Point as thousands separator with comma decimals: 1.234,56 must pass.
    row("grouped amount", [](CashBookInput& in) { in.credito = u"1.234,56"_s; });
    // A debit with an empty credit and a single decimal digit passes.
    row("debit", [](CashBookInput& in) {
        in.tipo = u"DEBITO"_s;
        in.credito = u""_s;
        in.debito = u"12,5"_s;
    });
    // Troco and hora may both be left empty.
    row("empty troco and hora", [](CashBookInput& in) {
        in.troco.clear();
        in.hora.clear();
    });
    // 9:05, with no seconds and no leading zero, is accepted as a time.
    row("short hora", [](CashBookInput& in) { in.hora = u"9:05"_s; });
    // With especie AD.TROCO the typed troco is not checked, so even xx passes; the insert case
    // shows that store then writes the credit into troco.
    row("change fund ignores troco typed", [](CashBookInput& in) {
        in.especie = u"AD.TROCO"_s;
        in.troco = u"xx"_s;
    });
}

void TestCashBook::shouldAcceptValidInput()
{
    QFETCH(CashBookInput, input);
    const auto refusal = CashBook::validate(input, CashBookRow());
    // On failure the refusal message is printed, showing which rule fired.
    QVERIFY2(!refusal, qPrintable(refusal ? refusal->message : QString()));
}

void TestCashBook::shouldInsertWritingOnlyTheCashBookColumns()
{
    // given: the values the database gives a row nobody fills
    const int blank = insertCaixa({{u"Descricao"_s, u"MOLDE"_s}});
    // Reading a row inserted with only Descricao captures the database defaults for every column a
    // store leaves alone. The row is then deleted, so the stored row will be the only one.
    QVariantMap expected = readRow(*m_conn, u"caixa"_s, u"Controle"_s, blank);
    m_conn->exec(u"limpar"_s, u"DELETE FROM caixa"_s);
    CashBookInput in = creditInput();
    in.especie = u"AD.TROCO"_s;
    // troco is typed as 1,00, but under AD.TROCO the expected troco below is the credit, 150.
    in.troco = u"1,00"_s;

    // when
    const auto stored = CashBook(*m_conn).store(in, CashBookRow());

    // then
    QVERIFY(stored);
    // Controle is assigned by the database and returned in the stored row.
    QVERIFY(stored->controle > 0);
    const QVariantMap row = readRow(*m_conn, u"caixa"_s, u"Controle"_s, stored->controle);
    expected.insert(u"controle"_s, stored->controle);
    expected.insert(u"descricao"_s, u"ACERTO DE CAIXA"_s);
    expected.insert(u"data"_s, QDate(2026, 3, 5));
    expected.insert(u"credito"_s, 150.0);
    expected.insert(u"debito"_s, 0.0);
    expected.insert(u"valor"_s, 150.0);
    expected.insert(u"troco"_s, 150.0); // change fund: troco is the credit
    expected.insert(u"opcao"_s, u"1"_s);
    expected.insert(u"tipo"_s, u"CREDITO"_s);
    // tp is 1 because Opção was picked. condicao CAIXA and es E follow the picked credit Tipo, and
    // usuario is written as CAIXA.
    expected.insert(u"tp"_s, u"1"_s);
    expected.insert(u"condicao"_s, u"CAIXA"_s);
    expected.insert(u"especie"_s, u"AD.TROCO"_s);
    expected.insert(u"hora"_s, u"14:10:00"_s);
    expected.insert(u"es"_s, u"E"_s);
    expected.insert(u"usuario"_s, u"CAIXA"_s);
    // changedColumns lists the columns whose values differ between the two maps. An empty list
    // means the written columns hold the expected values and every other column kept its default.
    QCOMPARE(changedColumns(expected, row), QStringList());
    QCOMPARE(count(*m_conn, u"caixa"_s), 1);
    // For a credit row valor equals the credit, 150.
    QCOMPARE(stored->valor, 150.0);
}

void TestCashBook::shouldUpdateWritingOnlyTheCashBookColumns_data()
{
    QTest::addColumn<CashBookInput>("change"); // the fields set here replace those of the row as shown
    QTest::addColumn<QVariantMap>("expected"); // written columns that change

    // Only the description changes. Condicao and es keep the sale's values because Tipo was not
    // picked, while usuario becomes CAIXA, as it does in every row here.
    CashBookInput description;
    description.descricao = u"VENDA A VISTA REVISADA"_s;
    QTest::newRow("description only: Condicao and es of the sale stay")
        << description << QVariantMap{{u"descricao"_s, u"VENDA A VISTA REVISADA"_s}, {u"usuario"_s, u"CAIXA"_s}};

    // Because Tipo is picked as a debit, valor follows the 80,00 debit, es becomes S and condicao
    // CAIXA.
    CashBookInput debit;
    debit.tipo = u"DEBITO"_s;
    debit.credito = u"0,00"_s;
    debit.debito = u"80,00"_s;
    debit.tipoChosen = true;
    QTest::newRow("turned into a debit: valor is the debit")
        << debit << QVariantMap{{u"tipo"_s, u"DEBITO"_s},  {u"credito"_s, 0.0}, {u"debito"_s, 80.0},
                                {u"valor"_s, 80.0},        {u"es"_s, u"S"_s},   {u"condicao"_s, u"CAIXA"_s},
                                {u"usuario"_s, u"CAIXA"_s}};

    // The credit is replaced with 120,00 under AD.TROCO, so troco takes the credit, 120, instead
    // of the sale's 6.67.
    CashBookInput troco;
    troco.especie = u"AD.TROCO"_s;
    troco.credito = u"120,00"_s;
    QTest::newRow("change fund: troco is the credit") << troco
                                                      << QVariantMap{{u"especie"_s, u"AD.TROCO"_s},
                                                                     {u"credito"_s, 120.0},
                                                                     {u"valor"_s, 120.0},
                                                                     {u"troco"_s, 120.0},
                                                                     {u"usuario"_s, u"CAIXA"_s}};

    // Picking Opção writes tp as 1, whatever the option chosen; the sale had Tp null.
    CashBookInput opcao;
    opcao.opcao = u"9"_s;
    opcao.opcaoChosen = true;
    QTest::newRow("opção picked: Tp is 1")
        << opcao << QVariantMap{{u"opcao"_s, u"9"_s}, {u"tp"_s, u"1"_s}, {u"usuario"_s, u"CAIXA"_s}};

    CashBookInput same;
    same.tipoChosen = true; // picked again: es and Condicao follow Tipo
    // Tipo stays CREDITO, so es stays E as stored, and only condicao moves from the card condition
    // to CAIXA.
    QTest::newRow("tipo picked again") << same << QVariantMap{{u"condicao"_s, u"CAIXA"_s}, {u"usuario"_s, u"CAIXA"_s}};
}

void TestCashBook::shouldUpdateWritingOnlyTheCashBookColumns()
{
    QFETCH(CashBookInput, change);
    QFETCH(QVariantMap, expected);
    // given: a sale whose amount has more decimals than the screen shows
    const int controle = insertCaixa(saleColumns());
    const QVariantMap before = readRow(*m_conn, u"caixa"_s, u"Controle"_s, controle);
    CashBook book(*m_conn);
    // find returns an optional; it is dereferenced directly because the row was just inserted.
    const CashBookRow base = *book.find(controle);
    // shown() gives the screen's version of the stored row; base itself is passed again to
    // validate and store alongside the edited input.
    CashBookInput in = shown(base);
    // Only the non-empty fields of the change replace the shown ones, so each data row sets just
    // what it edits.
    if (!change.descricao.isEmpty())
        in.descricao = change.descricao;
    if (!change.tipo.isEmpty())
        in.tipo = change.tipo;
    if (!change.credito.isEmpty())
        in.credito = change.credito;
    if (!change.debito.isEmpty())
        in.debito = change.debito;
    if (!change.especie.isEmpty())
        in.especie = change.especie;
    if (!change.opcao.isEmpty())
        in.opcao = change.opcao;
    // The picked flags are copied as given, false unless the data row set them, so an unpicked
    // Tipo or Opção leaves its derived columns alone.
    in.tipoChosen = change.tipoChosen;
    in.opcaoChosen = change.opcaoChosen;

    // when
    QVERIFY(!CashBook::validate(in, base));
    const auto stored = book.store(in, base);

    // then
    QVERIFY(stored);
    const QVariantMap after = readRow(*m_conn, u"caixa"_s, u"Controle"_s, controle);
    const QStringList changed = changedColumns(before, after);
    // Any differing column outside WrittenColumns fails, and the failure names that column.
    for (const QString& column : changed)
        QVERIFY2(WrittenColumns.contains(column), qPrintable(column));
    // Both lists are sorted before comparing, so the order in which the columns are listed does
    // not matter.
    QStringList expectedChanged = expected.keys();
    QStringList got = changed;
    expectedChanged.sort();
    got.sort();
    QCOMPARE(got, expectedChanged);
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
    // an amount left as shown keeps its stored decimals
    if (!expected.contains(u"credito"_s))
        QCOMPARE(after.value(u"credito"_s).toDouble(), 33.333);
}

void TestCashBook::shouldKeepUnpickedColumnsAsStoredMeanwhile()
{
    // given: the row on screen, then changed by another workstation
    const int controle = insertCaixa(saleColumns());
    CashBook book(*m_conn);
    const CashBookRow base = *book.find(controle);
    // A second statement changes Condicao, es and Tp after base was read, as another workstation
    // would. Since neither Tipo nor Opção is picked below, the store must keep these new values
    // rather than base's.
    m_conn->exec(u"outro terminal"_s, u"UPDATE caixa SET Condicao = 'PIX', es = 'S', Tp = '2' WHERE Controle = :c"_s,
                 {{u":c"_s, controle}});
    CashBookInput in = shown(base);
    in.descricao = u"VENDA CONFERIDA"_s;
    // when: neither Tipo nor Opção was picked
    QVERIFY(book.store(in, base));
    // then
    const QVariantMap after = readRow(*m_conn, u"caixa"_s, u"Controle"_s, controle);
    QCOMPARE(after.value(u"condicao"_s).toString(), u"PIX"_s);
    QCOMPARE(after.value(u"es"_s).toString(), u"S"_s);
    QCOMPARE(after.value(u"tp"_s).toString(), u"2"_s);
    QCOMPARE(after.value(u"descricao"_s).toString(), u"VENDA CONFERIDA"_s);
}

void TestCashBook::shouldNotRecreateARowDeletedMeanwhile()
{
    // given
    const int controle = insertCaixa(saleColumns());
    CashBook book(*m_conn);
    const CashBookRow base = *book.find(controle);
    // The row disappears after base was read, before the edit is stored.
    m_conn->exec(u"outro terminal"_s, u"DELETE FROM caixa"_s);
    CashBookInput in = shown(base);
    in.descricao = u"ALTERADA"_s;
    // when
    const auto stored = book.store(in, base);
    // then
    QVERIFY(!stored);
    // store reports failure with an empty result and inserts no replacement row.
    QCOMPARE(count(*m_conn, u"caixa"_s), 0);
}

void TestCashBook::shouldDeleteReturningTheStoredValues()
{
    // given
    const int sale = insertCaixa(saleColumns());
    // A second row checks that remove deletes only the Controle it is given.
    const int other = insertCaixa({{u"Descricao"_s, u"FICA"_s}, {u"Data"_s, QDate(2026, 3, 5)}});
    CashBook book(*m_conn);
    // when
    const auto removed = book.remove(sale);
    // then
    QVERIFY(removed);
    // The returned row carries the stored values, including the full 33.333 credit, even though
    // the row no longer exists.
    QCOMPARE(removed->controle, sale);
    QCOMPARE(removed->codigoNota, u"5001"_s);
    QCOMPARE(removed->descricao, u"VENDA A VISTA"_s);
    QCOMPARE(removed->credito, 33.333);
    QCOMPARE(removed->especie, u"CARTÃO DE CREDITO"_s);
    QVERIFY(readRow(*m_conn, u"caixa"_s, u"Controle"_s, sale).isEmpty());
    QVERIFY(!readRow(*m_conn, u"caixa"_s, u"Controle"_s, other).isEmpty());
    // A second remove of the same Controle returns empty.
    QVERIFY(!book.remove(sale)); // already gone
}

void TestCashBook::shouldComposeNoticeBodyFromTheRow()
{
    CashBookRow row;
    row.codigoNota = u"1002"_s;
    row.descricao = u"D'ÁVILA CALÇADOS"_s;
    row.codigoCliente = 25.0;
    row.data = QDate(2026, 3, 4);
    row.credito = 1234.5;
    row.especie = u"DINHEIRO"_s;
    row.usuario = u"CAIXA"_s;

    // The arguments are the filial name, the row, the user and the timestamp. The user shown comes
    // from the third argument, not from row.usuario.
    const QStringList body =
        cashbook::noticeBody(u"BOA VISTA"_s, row, u"GERENTE"_s, QDateTime(QDate(2026, 3, 5), QTime(14, 10, 7)));

    // 3 header lines, 5 framing lines, then 8 lines for each of the 7 field rows: 64 lines in all.
    QCOMPARE(body.size(), 3 + 5 + 7 * 8);
    // The first line is the same opening line that mail::notificationBody produces, whatever its
    // arguments.
    QCOMPARE(body.at(0), mail::notificationBody(QString(), QString(), {}).first());
    QCOMPARE(body.at(1), u"<p><b>Filial :BOA VISTA</b></p>"_s);
    // The timestamp appears as HH:MM:SS, then as DD/MM/YYYY, then the filial name.
    QCOMPARE(body.at(2), u"<p style=\"color:#000000; background-color:#e2fd03;\"><b>Alteração do Caixa : 14:10:07 - "
                         "05/03/2026 - BOA VISTA</b></p>"_s);
    QCOMPARE(body.mid(3, 5),
             (QStringList{u"<table>"_s, u"</table>"_s, u"<br />"_s, u"</body>\r\n</html>\r\n"_s, u"<table>"_s}));
    // Backgrounds alternate, starting with grey. The wide cell is used for Descrição, Data,
    // Especie and Usuario, the plain one for the rest; 25.0 prints as 25 and 1234.5 as 1.234,50.
    const QString normal = u"<td align='Right'>"_s;
    const QString wide = u"<td align='Right' style='width:150px;'>"_s;
    const QList<QStringList> rows = {
        {u"#D3D3D3"_s, u"Nº Controle : "_s, normal, u"1002"_s},
        {u"#FFFFFF"_s, u"Descrição  :"_s, wide, u"D'ÁVILA CALÇADOS"_s},
        {u"#D3D3D3"_s, u"Codigo : "_s, normal, u"25"_s},
        {u"#FFFFFF"_s, u"Data:"_s, wide, u"04/03/2026"_s},
        {u"#D3D3D3"_s, u"Credito R$ : "_s, normal, u"1.234,50"_s},
        {u"#FFFFFF"_s, u"Especie:"_s, wide, u"DINHEIRO"_s},
        {u"#D3D3D3"_s, u"Usuario:"_s, wide, u"GERENTE"_s},
    };
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& r = rows.at(i);
        QCOMPARE(body.mid(8 + i * 8, 8),
                 (QStringList{u"<tr style='background-color:%1;'>"_s.arg(r.at(0)), u"<th align='left'>"_s, r.at(1),
                              u"</th>"_s, r.at(2), r.at(3), u"</td>"_s, u"</tr>"_s}));
    }
}

void TestCashBook::shouldLabelDebitRowsInNotice()
{
    CashBookRow row;
    row.data = QDate(2026, 3, 4);
    row.debito = 80;
    row.valor = 80;
    const QStringList body =
        cashbook::noticeBody(u"LOJA"_s, row, u"GERENTE"_s, QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    // indexOf finds the label line. The value is three lines further on, past the closing th and
    // the cell opener.
    const int at = int(body.indexOf(u"Debito R$ : "_s));
    QVERIFY(at > 0);
    // A debit of 80 is labelled Debito and printed with two decimals, 80,00.
    QCOMPARE(body.at(at + 3), u"80,00"_s);
    // 8 + 2*8 + 5 is the value line of the third field row, the customer code.
    QCOMPARE(body.at(8 + 2 * 8 + 5), QString()); // no customer code: "####" shows nothing
}

void TestCashBook::shouldEscapeEveryStoredTextInNotice()
{
    // given a row whose texts, typed by users, hold markup
    CashBookRow row;
    row.codigoNota = u"<i>1"_s;
    row.descricao = u"<script>x</script>"_s;
    row.especie = u"A&B"_s;
    row.credito = 10;
    // Markup is placed in the filial, the user and the row's texts, so escaping is checked for
    // every source.
    const QStringList body =
        cashbook::noticeBody(u"<b>LOJA</b>"_s, row, u"\"JOSÉ\""_s, QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    // then each shows as text
    for (const QString& escaped : {u"&lt;i&gt;1"_s, u"&lt;script&gt;x&lt;/script&gt;"_s, u"A&amp;B"_s,
                                   u"&quot;JOSÉ&quot;"_s, u"<p><b>Filial :&lt;b&gt;LOJA&lt;/b&gt;</b></p>"_s})
        QVERIFY2(body.contains(escaped), qPrintable(escaped));
    // Once the lines are joined, no raw script tag remains anywhere, not even across line
    // boundaries.
    QVERIFY(!body.join(QString()).contains(u"<script>"_s));
}

void TestCashBook::shouldAddressNotices()
{
    // A semicolon-separated recipient string gives one recipient per address, each named Gerente,
    // in the order given.
    const AdminSettings s = settings(m_db, "dono@loja.example; socio@loja.example");
    CashBookRow row;
    const QDateTime now(QDate(2026, 3, 5), QTime(9, 0));
    const MailMessage change = cashbook::changeNotice(s, u"LOJA"_s, row, u"GERENTE"_s, now);
    QCOMPARE(change.fromName, u"ALTERACAO DO CAIXA"_s);
    QCOMPARE(change.subject, u"Alteração do Caixa"_s);
    QCOMPARE(change.priority, MailMessage::Priority::Normal);
    QCOMPARE(change.from, u"caixa@loja.example"_s);
    QCOMPARE(change.recipients,
             (QList<MailRecipient>{{u"Gerente"_s, u"dono@loja.example"_s}, {u"Gerente"_s, u"socio@loja.example"_s}}));
    const MailMessage deletion = cashbook::deletionNotice(s, u"LOJA"_s, row, u"GERENTE"_s, now);
    QCOMPARE(deletion.fromName, u"EXCLUSAO DE REGISTRO NO CAIXA"_s);
    QCOMPARE(deletion.subject, u"Exlusão de Registro no Caixa"_s);
    // The two notices share the same body; only the sender name and the subject differ.
    QCOMPARE(deletion.body, change.body);
}

void TestCashBook::shouldSendNoticesOnlyWhenSwitchedOnWithRecipient_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("enabled");
    // Switches left absent keep notices on, but there must be a non-blank EMAIL1; EMAIL2 alone
    // does not count.
    QTest::newRow("defaults with recipient") << QByteArray("EMAIL1=a@x.example\n") << true;
    QTest::newRow("no first recipient") << QByteArray("EMAIL2=b@x.example\n") << false;
    QTest::newRow("blank first recipient") << QByteArray("EMAIL1=  \n") << false;
    // ENVIAEMAIL set to N turns notices off, and so does lower-case s; ENVIAALTERACAOCAIXA=N turns
    // off only the cash-book notices.
    QTest::newRow("mails off") << QByteArray("EMAIL1=a@x.example\nENVIAEMAIL=N\n") << false;
    QTest::newRow("mails lower-case s") << QByteArray("EMAIL1=a@x.example\nENVIAEMAIL=s\n") << false;
    QTest::newRow("cash-book notices off") << QByteArray("EMAIL1=a@x.example\nENVIAALTERACAOCAIXA=N\n") << false;
}

void TestCashBook::shouldSendNoticesOnlyWhenSwitchedOnWithRecipient()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, enabled);
    // Each row's lines are placed under a [GERAL] section before parsing, so the keys are read
    // from that section.
    QCOMPARE(cashbook::noticeEnabled(AdminSettings::read(IniFile::fromBytes("[GERAL]\n" + ini))), enabled);
}

// Runs without a GUI application object; the moc include supplies the slot metadata that Q_OBJECT
// needs.
QTEST_GUILESS_MAIN(TestCashBook)
#include "tst_cashbook.moc"
