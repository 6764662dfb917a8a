/*
 * Tests the two list viewers and their shared table model against a database recreated once per
 * run. OpeningViewer lists cash sessions and lets only the three closing columns be corrected
 * through validate and store, while MovementViewer lists withdrawals and top-ups read-only. A
 * single connection is opened in initTestCase and reused, and init empties both tables before each
 * test. Rows are inserted and read back with the cashbookfixture helpers, and a model is built
 * from a viewer's columns() and then filled with setRows(rows()).
 */
#include "movements/viewers.h"
#include "movements/viewersmodel.h"

#include "base/tdm.h"

#include "cashbookfixture.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace cashbookfixture;

namespace {

// Builds a session row; when fechamento is null the closing time and user are typed nulls too, so
// an open session shows all three closing fields empty.
QVariantMap session(const QDate& abertura, const QVariant& fechamento, int turno)
{
    return {
        {u"NumCaixa"_s, u"001"_s},
        {u"DataAbertura"_s, abertura},
        {u"HoraAbertura"_s, QTime(7, 2, 10)},
        {u"UsuarioCaixa"_s, u"CAIXA1"_s},
        {u"turno"_s, turno},
        {u"maquina"_s, u"LOJA01-caixa"_s},
        {u"troco"_s, 100.0},
        {u"DataFechamento"_s, fechamento},
        {u"HoraFechamento"_s, fechamento.isNull() ? QVariant(QMetaType::fromType<QTime>()) : QVariant(QTime(13, 5))},
        {u"UsuarioFechamento"_s,
         fechamento.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(u"GERENTE"_s)},
        {u"TotalDineiro"_s, 1234.5},
        {u"TotalCheque"_s, 10.0},
        {u"TotalCartaoCredito"_s, 20.0},
        {u"TotalCartaoDebito"_s, 30.0},
        {u"TotalCreditoLoja"_s, 7.0},
        {u"codigofilial"_s, 1.0},
        {u"filial"_s, u"Matriz"_s},
        {u"descturno"_s, u"MANHA"_s}};
}

// Display texts of one model row, in column order.
QStringList texts(const ViewerModel& model, int row)
{
    QStringList out;
    for (int c = 0; c < model.columnCount(); ++c)
        out << model.text(row, c);
    return out;
}

} // namespace

class TestViewers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void shouldListSessionsByOpeningDateWithTheirMasks();
    void shouldRefuseInvalidClosingCorrection_data();
    void shouldRefuseInvalidClosingCorrection();
    void shouldCorrectOnlyTheClosingColumns();
    void shouldReopenSessionWhenClosingDateIsCleared();
    void shouldNotCorrectASessionDeletedMeanwhile();
    void shouldListMovementsByDate();
    void shouldKeepTypedTextPendingUntilStoredOrCancelled();

private:
    TestDatabase m_db{u"viewers"_s};
    std::unique_ptr<DbConnection> m_conn;
};

void TestViewers::initTestCase()
{
    REQUIRE_TEST_DB();
    QCOMPARE(m_db.recreate(), QString());
    m_conn = std::make_unique<DbConnection>(u"teste"_s, 10);
    m_conn->configure(m_db.settings());
    m_conn->open();
}

void TestViewers::init()
{
    // Both tables are emptied so each test counts and lists only its own rows.
    m_conn->exec(u"limpar"_s, u"DELETE FROM abrefechacaixa"_s);
    m_conn->exec(u"limpar"_s, u"DELETE FROM sangriareforco"_s);
}

void TestViewers::shouldListSessionsByOpeningDateWithTheirMasks()
{
    // given
    insertRow(*m_conn, u"abrefechacaixa"_s, session(QDate(2026, 3, 5), QVariant(QMetaType::fromType<QDate>()), 1));
    // The later day goes in first, yet it is listed second, so row 0 shows the earlier opening.
    insertRow(*m_conn, u"abrefechacaixa"_s, session(QDate(2026, 3, 3), QDate(2026, 3, 3), 2));
    // when
    ViewerModel model(OpeningViewer::columns());
    model.setRows(OpeningViewer(*m_conn).rows());
    // then
    QCOMPARE(model.rowCount(), 2);
    QStringList titles;
    for (int c = 0; c < model.columnCount(); ++c)
        titles << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(titles, (QStringList{u"Dt.Abertura"_s, u"H.Abertura"_s, u"Maquina"_s, u"Usuario Abertura"_s, u"Troco"_s,
                                  u"Dt.Fechamento"_s, u"H.Fechamento"_s, u"Usuario Fechamento"_s, u"Total Dinheiro"_s,
                                  u"Total Cheque"_s, u"Total C.Credito"_s, u"Total C.Debito"_s,
                                  u"Total Vale Alimentacao"_s, u"Total Vale Combustivel"_s, u"Total Vale Presente"_s,
                                  u"Total Vale Refeicao"_s, u"Total Outros"_s}));
    // Amounts are formatted with a thousands dot and a decimal comma; the vale columns the row
    // does not fill show 0,00.
    QCOMPARE(texts(model, 0),
             (QStringList{u"03/03/2026"_s, u"07:02:10"_s, u"LOJA01-caixa"_s, u"CAIXA1"_s, u"100,00"_s, u"03/03/2026"_s,
                          u"13:05:00"_s, u"GERENTE"_s, u"1.234,50"_s, u"10,00"_s, u"20,00"_s, u"30,00"_s, u"0,00"_s,
                          u"0,00"_s, u"0,00"_s, u"0,00"_s, u"0,00"_s}));
    QCOMPARE(model.text(1, 0), u"05/03/2026"_s);
    QCOMPARE(model.text(1, 5), QString()); // still open
    // Amount columns are aligned right and centred vertically.
    QCOMPARE(model.data(model.index(0, 4), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    QStringList editable;
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.flags(model.index(0, c)) & Qt::ItemIsEditable)
            editable << titles.at(c);
    // Only the closing date, time and user can be edited.
    QCOMPARE(editable, (QStringList{u"Dt.Fechamento"_s, u"H.Fechamento"_s, u"Usuario Fechamento"_s}));
}

void TestViewers::shouldRefuseInvalidClosingCorrection_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("hora");
    QTest::addColumn<QString>("usuario");
    // An empty message means validate accepts the correction.
    QTest::addColumn<QString>("message"); // empty: accepted

    QTest::newRow("valid") << u"05/03/2026"_s << u"18:30:00"_s << u"GERENTE"_s << QString();
    // Single-digit day and month and a time without seconds are accepted.
    QTest::newRow("short time") << u"5/3/2026"_s << u"18:30"_s << QString() << QString();
    QTest::newRow("all empty reopens") << QString() << QString() << QString() << QString();
    QTest::newRow("not a date") << u"31/02/2026"_s << QString() << QString()
                                << u"Data de Fechamento inválida, use DD/MM/AAAA !!!"_s;
    QTest::newRow("before opening") << u"04/03/2026"_s << QString() << QString()
                                    << u"Data de Fechamento anterior à Data de Abertura !!!"_s;
    QTest::newRow("not a time") << u"05/03/2026"_s << u"24:10"_s << QString()
                                << u"Hora de Fechamento inválida, use HH:MM:SS !!!"_s;
    // Fifty-one characters are refused, so fifty is the most a user name may hold.
    QTest::newRow("user too long") << u"05/03/2026"_s << QString() << QString(51, u'U')
                                   << u"Usuario de Fechamento com mais de 50 caracteres !!!"_s;
}

void TestViewers::shouldRefuseInvalidClosingCorrection()
{
    QFETCH(QString, data);
    QFETCH(QString, hora);
    QFETCH(QString, usuario);
    QFETCH(QString, message);
    // validate takes the controle, the closing date, time and user, plus the opening date, and
    // returns a refusal text only when the values are rejected.
    const auto refusal = OpeningViewer::validate({1, data, hora, usuario}, QDate(2026, 3, 5));
    QCOMPARE(refusal.value_or(QString()), message);
}

void TestViewers::shouldCorrectOnlyTheClosingColumns()
{
    // given
    const int controle =
        insertRow(*m_conn, u"abrefechacaixa"_s, session(QDate(2026, 3, 5), QVariant(QMetaType::fromType<QDate>()), 1));
    // The row is read before and after so the test can prove no other column changed.
    const QVariantMap before = readRow(*m_conn, u"abrefechacaixa"_s, u"Controle"_s, controle);
    // when
    QVERIFY(OpeningViewer(*m_conn).store({controle, u"06/03/2026"_s, u"00:15"_s, u"GERENTE"_s}));
    // then
    const QVariantMap after = readRow(*m_conn, u"abrefechacaixa"_s, u"Controle"_s, controle);
    // Column names are compared in lower case.
    QCOMPARE(changedColumns(before, after),
             (QStringList{u"datafechamento"_s, u"horafechamento"_s, u"usuariofechamento"_s}));
    QCOMPARE(after.value(u"datafechamento"_s).toDate(), QDate(2026, 3, 6));
    // "00:15" is stored as a time just after midnight on the next day's closing.
    QCOMPARE(after.value(u"horafechamento"_s).toTime(), QTime(0, 15));
    QCOMPARE(after.value(u"usuariofechamento"_s).toString(), u"GERENTE"_s);
}

void TestViewers::shouldReopenSessionWhenClosingDateIsCleared()
{
    // given: a closed session of the morning shift
    const int controle = insertRow(*m_conn, u"abrefechacaixa"_s, session(QDate(2026, 3, 5), QDate(2026, 3, 5), 1));
    // Binds for SqlAbre, which finds the open session of a day and shift; the closed session is
    // not found.
    const Binds shift{{u":Mdata"_s, QDate(2026, 3, 5)}, {u":Mturno"_s, 1}};
    QVERIFY(!m_conn->query(u"tbAbre"_s, TDM::SqlAbre, shift).next());
    // when: reopened without a reason, it is refused (a closed day); with the reason and the
    // second person, it goes through
    OpeningViewer viewer(*m_conn);
    // Clearing the closing date without a reason throws CashBookRefused and leaves the session
    // closed.
    QVERIFY_THROWS_EXCEPTION(CashBookRefused, viewer.store({controle, QString(), QString(), QString()}));
    QVERIFY(!m_conn->query(u"tbAbre"_s, TDM::SqlAbre, shift).next());
    // The second argument gives the reason and the second person, and the same clearing then goes
    // through.
    QVERIFY(viewer.store({controle, QString(), QString(), QString()},
                         {u"Fechado por engano no turno"_s, u"SUPERVISORA"_s}));
    // then: the session is open again for the shift
    QSqlQuery open = m_conn->query(u"tbAbre"_s, TDM::SqlAbre, shift);
    QVERIFY(open.next());
    QCOMPARE(open.value(u"Controle"_s).toInt(), controle);
    const QVariantMap after = readRow(*m_conn, u"abrefechacaixa"_s, u"Controle"_s, controle);
    QVERIFY(after.value(u"horafechamento"_s).isNull());
    // Reopening also nulls the closing time and user.
    QVERIFY(after.value(u"usuariofechamento"_s).isNull());
}

void TestViewers::shouldNotCorrectASessionDeletedMeanwhile()
{
    // A controle with no row makes store return false and insert nothing.
    QVERIFY(!OpeningViewer(*m_conn).store({987654, u"05/03/2026"_s, QString(), QString()}));
    QCOMPARE(count(*m_conn, u"abrefechacaixa"_s), 0);
}

void TestViewers::shouldListMovementsByDate()
{
    // given
    auto movement = [&](const QDate& d, const QString& especie, const QString& descricao, double valor) {
        // tipo is R for REFORÇO and S otherwise; datamovimento is one day after data.
        insertRow(*m_conn, u"sangriareforco"_s,
                  {{u"tipo"_s, especie == u"REFORÇO"_s ? u"R"_s : u"S"_s},
                   {u"data"_s, d},
                   {u"datamovimento"_s, d.addDays(1)},
                   {u"hora"_s, u"23:46:00"_s},
                   {u"descricao"_s, descricao},
                   {u"usuario"_s, u"GERENTE"_s},
                   {u"especie"_s, especie},
                   {u"valor"_s, valor}});
    };
    movement(QDate(2026, 3, 5), u"SANGRIA"_s, u"COFRE"_s, 300);
    movement(QDate(2026, 3, 4), u"REFORÇO"_s, u"TROCADO"_s, 50.5);
    // when
    ViewerModel model(MovementViewer::columns());
    model.setRows(MovementViewer(*m_conn).rows());
    // then
    QCOMPARE(model.rowCount(), 2);
    QStringList titles;
    for (int c = 0; c < model.columnCount(); ++c)
        titles << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(titles, (QStringList{u"Data"_s, u"Hora"_s, u"Dt.Movimento"_s, u"Usuario "_s, u"Especie"_s, u"Descrição "_s,
                                  u"Valor R$"_s}));
    // Row 0 is the earlier date, and Dt.Movimento shows the day after it.
    QCOMPARE(texts(model, 0), (QStringList{u"04/03/2026"_s, u"23:46:00"_s, u"05/03/2026"_s, u"GERENTE"_s, u"REFORÇO"_s,
                                           u"TROCADO"_s, u"50,50"_s}));
    QCOMPARE(model.text(1, 4), u"SANGRIA"_s);
    // No movement column is editable.
    for (int c = 0; c < model.columnCount(); ++c)
        QVERIFY(!(model.flags(model.index(0, c)) & Qt::ItemIsEditable));
}

void TestViewers::shouldKeepTypedTextPendingUntilStoredOrCancelled()
{
    // given
    ViewerModel model(OpeningViewer::columns());
    // One row with controle 7 and a value for each of the 17 columns, the closing ones null.
    model.setRows({{7,
                    {QDate(2026, 3, 5), QTime(7, 0), u"M"_s, u"U"_s, 0.0, QVariant(QMetaType::fromType<QDate>()),
                     QVariant(QMetaType::fromType<QTime>()), QString(), 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}}});
    // when
    QVERIFY(model.setData(model.index(0, 5), u"05/03/2026"_s, Qt::EditRole));
    QVERIFY(!model.setData(model.index(0, 0), u"01/01/2026"_s, Qt::EditRole)); // opening date is read only
    // then
    QCOMPARE(model.pendingRow(), 0);
    QCOMPARE(model.text(0, 5), u"05/03/2026"_s);
    // The refused edit leaves the opening date as it was.
    QCOMPARE(model.text(0, 0), u"05/03/2026"_s);
    model.cancelEdit();
    QCOMPARE(model.pendingRow(), -1);
    // cancelEdit drops the pending text, so the closing date shows empty again.
    QCOMPARE(model.text(0, 5), QString());
}

// Runs without widgets, since only models and the database are used.
QTEST_GUILESS_MAIN(TestViewers)
#include "tst_viewers.moc"
