/*
 * Drives the cash-session viewer and the movement viewer through their real widgets, finding the
 * grid and navigator buttons by object name. Each case checks both what the grid shows and what
 * lands in the database. QtTest runs init before every case to reseed three sessions and three
 * movements: one session still open and two closed. Each case then builds its own data module and
 * window over the connection that initTestCase opens once. Corrections typed into the session grid
 * pass through a correction prompt installed per case, and its answers decide whether a change to
 * a closed session is stored and audited.
 */
#include "control/audittrail.h"
#include "movements/ui/tfrmvisualizarabertura.h"
#include "movements/ui/tfrmvisualizarsangriareforcodespesa.h"

#include "base/tdm.h"

#include "cashbookfixture.h"
#include "cashbookgui.h"
#include "support/fakes.h"
#include "support/testdatamodule.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace cashbookfixture;

namespace {

// Grid column that shows the closing date; the listing case expects dates here, with an empty cell
// for the open session.
constexpr int DtFechamento = 5;
// Grid column typed into when a case corrects who closed the session.
constexpr int UsuarioFechamento = 7;

// Collects the display text of column c for every row, in the grid's row order, so a whole column
// can be compared as one list; a model with no rows gives an empty list.
QStringList column(QTableView* grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, c).data().toString();
    return out;
}

} // namespace

// Each private slot is one QtTest case; initTestCase runs once, then init before every case, so
// each case starts from the same seeded rows with fresh keys.
class TestFrmVisualizar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void shouldListSessionsWithTheLatestSelected();
    void shouldStoreClosingCorrectionTypedInTheGrid();
    void shouldStoreCorrectionWhenLeavingTheRow();
    void shouldRefuseInvalidClosingDateUntilFixedOrCancelled();
    void shouldReopenSessionByClearingTheClosingDate();
    void shouldChangeAClosedSessionOnlyWithReasonAndApproval();
    void shouldListMovementsReadOnlyWithTheLatestSelected();
    void shouldNeverDeleteWithCtrlDelete();
    void shouldCloseOnlyThroughTheRedX();

private:
    // Builds a fresh data module over this run's database, sharing the clock and the message
    // recorder so a case can read what the windows reported; every case checks it is non-null
    // before building a window.
    std::unique_ptr<TDM> dataModule();
    // Reads back the stored abrefechacaixa row whose Controle equals controle, as a
    // column-to-value map; cases take one before and one after an action and diff them with
    // changedColumns, and look values up with lower-case keys such as datafechamento.
    QVariantMap session(int controle) { return readRow(*m_conn, u"abrefechacaixa"_s, u"Controle"_s, controle); }
    // Opens the grid's editor on `column` of the current row and types `text` over it.
    void typeInGrid(TFrmVisualizarAbertura& window, int column, const QString& text);
    // The sessions changed here are closed: a supervisor gives the reason and approves.
    void approveCorrections(TFrmVisualizarAbertura& window)
    {
        // The prompt always answers with the same reason and the supervisor's password, and names
        // the supervisor as approver only when the window asks for one; every question text goes
        // to m_prompts so a case can count and inspect what was asked.
        window.setCorrectionPrompt([this](bool withApprover, const QString& what) {
            m_prompts << what;
            return std::optional<CorrectionAnswer>(CorrectionAnswer{
                u"Fechamento digitado errado"_s, withApprover ? u"SUPERVISORA"_s : QString(), u"s1"_s});
        });
    }

    // Recreated once in initTestCase; the connection below stays open across all cases for seeding
    // and for reading rows back.
    TestDatabase m_db{u"frmvisualizar"_s};
    std::unique_ptr<DbConnection> m_conn;
    // Handed to each data module; no case in this file moves it.
    FixedClock m_clock;
    RecordingMessageSink m_messages;
    int m_open = 0;   // the session still open, of 05/03
    int m_closed = 0; // closed, of 04/03
    // Question texts the approving prompt received; cleared in init so each case counts only its
    // own.
    QStringList m_prompts;
};

void TestFrmVisualizar::initTestCase()
{
    REQUIRE_TEST_DB();
    QCOMPARE(m_db.recreate(), QString());
    m_conn = std::make_unique<DbConnection>(u"teste"_s, 10);
    m_conn->configure(m_db.settings());
    m_conn->open();
    // The supervisor account whose password the approving prompt supplies; the wrong-password case
    // relies on this row to tell a real approver from a bad one.
    m_conn->exec(u"supervisora"_s,
                 u"INSERT INTO setup_i (USUARIO, setor, SENHA) VALUES ('SUPERVISORA', 'GERENCIAL', 's1')"_s);
}

void TestFrmVisualizar::init()
{
    // Resets recorded messages and prompts so message counts in a case cover only that case.
    m_messages = RecordingMessageSink();
    m_prompts.clear();
    // Both tables are emptied and reseeded, so the keys kept in m_open and m_closed change from
    // case to case.
    m_conn->exec(u"limpar"_s, u"DELETE FROM abrefechacaixa"_s);
    m_conn->exec(u"limpar"_s, u"DELETE FROM sangriareforco"_s);
    // Inserts one session of register 001 and returns its new key; a null closing date also leaves
    // closing time and closing user null, which is how the open session is built.
    auto add = [&](const QDate& abertura, const QVariant& fechamento, const QString& maquina) {
        return insertRow(*m_conn, u"abrefechacaixa"_s,
                         {{u"NumCaixa"_s, u"001"_s},
                          {u"DataAbertura"_s, abertura},
                          {u"HoraAbertura"_s, QTime(7, 0)},
                          {u"UsuarioCaixa"_s, u"CAIXA1"_s},
                          {u"turno"_s, 1},
                          {u"maquina"_s, maquina},
                          {u"troco"_s, 100.0},
                          {u"DataFechamento"_s, fechamento},
                          {u"HoraFechamento"_s,
                           fechamento.isNull() ? QVariant(QMetaType::fromType<QTime>()) : QVariant(QTime(19, 0))},
                          {u"UsuarioFechamento"_s,
                           fechamento.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(u"GERENTE"_s)},
                          {u"TotalDineiro"_s, 500.0}});
    };
    // Rows go in with the latest opening day first, so the listing case shows the grid orders them
    // by date rather than by insertion.
    m_open = add(QDate(2026, 3, 5), QVariant(QMetaType::fromType<QDate>()), u"TERMINAL-C"_s);
    add(QDate(2026, 3, 3), QDate(2026, 3, 3), u"TERMINAL-A"_s);
    m_closed = add(QDate(2026, 3, 4), QDate(2026, 3, 4), u"TERMINAL-B"_s);
    // Inserts one movement dated d on both date columns, always at the same hour, by the same user
    // and for the same amount.
    auto movement = [&](const QDate& d, const QString& tipo, const QString& especie, const QString& descricao) {
        insertRow(*m_conn, u"sangriareforco"_s,
                  {{u"tipo"_s, tipo},
                   {u"data"_s, d},
                   {u"datamovimento"_s, d},
                   {u"hora"_s, u"10:00:00"_s},
                   {u"descricao"_s, descricao},
                   {u"usuario"_s, u"GERENTE"_s},
                   {u"especie"_s, especie},
                   {u"valor"_s, 25.0}});
    };
    // Also inserted out of date order; the movement viewer is expected to list them by date and
    // end on the latest.
    movement(QDate(2026, 3, 5), u"S"_s, u"DESPESAS"_s, u"CAFÉ"_s);
    movement(QDate(2026, 3, 3), u"S"_s, u"SANGRIA"_s, u"COFRE"_s);
    movement(QDate(2026, 3, 4), u"R"_s, u"REFORÇO"_s, u"TROCADO"_s);
}

std::unique_ptr<TDM> TestFrmVisualizar::dataModule()
{
    return startDataModule(settings(m_db, {}), m_clock, m_messages, {});
}

void TestFrmVisualizar::typeInGrid(TFrmVisualizarAbertura& window, int column, const QString& text)
{
    // Keeps the current row and moves only the column, so the edit lands on the session the case
    // navigated to.
    auto* grid = window.findChild<QTableView*>(u"DBGrid1"_s);
    grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), column));
    // The navigator's edit button puts the grid into edit and leaves focus in the cell editor,
    // which the next lines take from the focus widget.
    QTest::mouseClick(window.findChild<QToolButton*>(u"nbEdit"_s), Qt::LeftButton);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY2(editor, "no editor open in the grid");
    // Select-all then Backspace empties the old value first, so an empty text leaves the cell
    // blank; the reopen cases clear the closing date this way.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    cashbookgui::typeText(editor, text);
}

void TestFrmVisualizar::shouldListSessionsWithTheLatestSelected()
{
    auto dm = dataModule();
    QVERIFY(dm);
    TFrmVisualizarAbertura window(*dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* grid = window.findChild<QTableView*>(u"DBGrid1"_s);
    // Rows are ordered by opening day. Dates show as DD/MM/YYYY, amounts use a comma decimal, and
    // the open session's closing date shows as an empty cell.
    QCOMPARE(column(grid, 2), (QStringList{u"TERMINAL-A"_s, u"TERMINAL-B"_s, u"TERMINAL-C"_s}));
    // The latest session, the open one, is current on arrival.
    QCOMPARE(grid->currentIndex().row(), 2);
    QCOMPARE(column(grid, 0), (QStringList{u"03/03/2026"_s, u"04/03/2026"_s, u"05/03/2026"_s}));
    QCOMPARE(column(grid, DtFechamento), (QStringList{u"03/03/2026"_s, u"04/03/2026"_s, QString()}));
    QCOMPARE(column(grid, 8), (QStringList{u"500,00"_s, u"500,00"_s, u"500,00"_s}));
    QVERIFY(window.windowState() & Qt::WindowMaximized);
    QCOMPARE(window.findChild<QLabel*>(u"lblTitulo"_s)->text(), u"VISUALIZAR ABERTURA DO CAIXA"_s);
    QCOMPARE(window.windowTitle(), u"Quilate Sistemas"_s);
    // Next is off because the current row is the last, and Post is off because nothing is in edit
    // yet; First then moves to row 0.
    QVERIFY(!window.findChild<QToolButton*>(u"nbNext"_s)->isEnabled());
    QVERIFY(!window.findChild<QToolButton*>(u"nbPost"_s)->isEnabled());
    QTest::mouseClick(window.findChild<QToolButton*>(u"nbFirst"_s), Qt::LeftButton);
    QCOMPARE(grid->currentIndex().row(), 0);
}

void TestFrmVisualizar::shouldStoreClosingCorrectionTypedInTheGrid()
{
    // given: the closed session of 04/03 is current
    auto dm = dataModule();
    QVERIFY(dm);
    TFrmVisualizarAbertura window(*dm);
    approveCorrections(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // From the last row, Prior selects row 1, the closed session that m_closed names.
    QTest::mouseClick(window.findChild<QToolButton*>(u"nbPrior"_s), Qt::LeftButton);
    const QVariantMap before = session(m_closed);
    // when
    typeInGrid(window, DtFechamento, u"05/03/2026"_s);
    // Typing puts the row in edit, which is what turns Post on.
    QVERIFY(window.findChild<QToolButton*>(u"nbPost"_s)->isEnabled());
    QTest::mouseClick(window.findChild<QToolButton*>(u"nbPost"_s), Qt::LeftButton);
    // then
    const QVariantMap after = session(m_closed);
    // Only the closing date may differ afterwards; every other column of the row stays as it was.
    QCOMPARE(changedColumns(before, after), QStringList{u"datafechamento"_s});
    QCOMPARE(after.value(u"datafechamento"_s).toDate(), QDate(2026, 3, 5));
    auto* grid = window.findChild<QTableView*>(u"DBGrid1"_s);
    QCOMPARE(column(grid, DtFechamento).at(1), u"05/03/2026"_s);
    // After a stored post the grid leaves edit, so Post turns off again, and no message was shown.
    QVERIFY(!window.findChild<QToolButton*>(u"nbPost"_s)->isEnabled());
    QCOMPARE(m_messages.texts(), QStringList());
}

void TestFrmVisualizar::shouldStoreCorrectionWhenLeavingTheRow()
{
    auto dm = dataModule();
    QVERIFY(dm);
    TFrmVisualizarAbertura window(*dm);
    approveCorrections(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(window.findChild<QToolButton*>(u"nbPrior"_s), Qt::LeftButton);
    typeInGrid(window, UsuarioFechamento, u"SUPERVISOR"_s);
    // Moving to another row with a pending edit stores it without Post; the value is read straight
    // from the database afterwards, and the move itself goes through.
    QTest::mouseClick(window.findChild<QToolButton*>(u"nbFirst"_s), Qt::LeftButton);
    QCOMPARE(session(m_closed).value(u"usuariofechamento"_s).toString(), u"SUPERVISOR"_s);
    QCOMPARE(window.findChild<QTableView*>(u"DBGrid1"_s)->currentIndex().row(), 0);
}

void TestFrmVisualizar::shouldRefuseInvalidClosingDateUntilFixedOrCancelled()
{
    auto dm = dataModule();
    QVERIFY(dm);
    TFrmVisualizarAbertura window(*dm);
    approveCorrections(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(window.findChild<QToolButton*>(u"nbPrior"_s), Qt::LeftButton);
    const QVariantMap before = session(m_closed);
    // Not a calendar date, as February has no 31st, so the window must refuse it.
    typeInGrid(window, DtFechamento, u"31/02/2026"_s);
    QTest::mouseClick(window.findChild<QToolButton*>(u"nbPost"_s), Qt::LeftButton);
    // Posting shows the format message and writes nothing, and the row stays in edit so Cancel
    // remains enabled.
    QCOMPARE(m_messages.texts(), QStringList{u"Data de Fechamento inválida, use DD/MM/AAAA !!!"_s});
    QCOMPARE(changedColumns(before, session(m_closed)), QStringList());
    QVERIFY(window.findChild<QToolButton*>(u"nbCancel"_s)->isEnabled());
    // leaving the row is refused the same way
    QTest::mouseClick(window.findChild<QToolButton*>(u"nbFirst"_s), Qt::LeftButton);
    // QTRY_COMPARE lets the event loop run: the move to the first row is refused, the grid stays
    // on row 1, and the same message is shown a second time.
    QTRY_COMPARE(window.findChild<QTableView*>(u"DBGrid1"_s)->currentIndex().row(), 1);
    QCOMPARE(m_messages.texts().size(), 2);
    // cancel drops the typed date
    QTest::mouseClick(window.findChild<QToolButton*>(u"nbCancel"_s), Qt::LeftButton);
    auto* grid = window.findChild<QTableView*>(u"DBGrid1"_s);
    QCOMPARE(column(grid, DtFechamento).at(1), u"04/03/2026"_s);
    QVERIFY(!window.findChild<QToolButton*>(u"nbCancel"_s)->isEnabled());
    // After cancel nothing is pending, so closing writes nothing and the stored row still matches
    // the snapshot.
    window.close();
    QVERIFY(!window.isVisible());
    QCOMPARE(changedColumns(before, session(m_closed)), QStringList());
}

void TestFrmVisualizar::shouldReopenSessionByClearingTheClosingDate()
{
    auto dm = dataModule();
    QVERIFY(dm);
    TFrmVisualizarAbertura window(*dm);
    approveCorrections(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(window.findChild<QToolButton*>(u"nbPrior"_s), Qt::LeftButton);
    // An empty text clears the closing date, which is how a session is reopened.
    typeInGrid(window, DtFechamento, QString());
    window.close(); // closing stores the pending correction
    QVERIFY(!window.isVisible());
    QVERIFY(session(m_closed).value(u"datafechamento"_s).isNull());
    // The data module's SqlAbre query, bound to the closed session's opening day and shift 1, now
    // returns a row for the reopened session.
    const Binds shift{{u":Mdata"_s, QDate(2026, 3, 4)}, {u":Mturno"_s, 1}};
    QVERIFY(m_conn->query(u"tbAbre"_s, TDM::SqlAbre, shift).next());
}

void TestFrmVisualizar::shouldChangeAClosedSessionOnlyWithReasonAndApproval()
{
    auto dm = dataModule();
    QVERIFY(dm);
    TFrmVisualizarAbertura window(*dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(window.findChild<QToolButton*>(u"nbPrior"_s), Qt::LeftButton);
    const QVariantMap before = session(m_closed);
    auto* post = window.findChild<QToolButton*>(u"nbPost"_s);

    // given the reason asked and given up, then a wrong password: nothing changes
    window.setCorrectionPrompt([](bool, const QString&) { return std::optional<CorrectionAnswer>(); });
    // The first prompt returns an empty optional, as when the user gives up at the reason
    // question, so Post must store nothing.
    typeInGrid(window, DtFechamento, QString());
    QTest::mouseClick(post, Qt::LeftButton);
    QCOMPARE(changedColumns(before, session(m_closed)), QStringList());
    // Now a reason comes with the real supervisor name but a wrong password, so approval must fail
    // with the authorization message and nothing change.
    window.setCorrectionPrompt([](bool, const QString&) {
        return std::optional<CorrectionAnswer>(CorrectionAnswer{u"Reabrir para ajustar"_s, u"SUPERVISORA"_s, u"x"_s});
    });
    QTest::mouseClick(post, Qt::LeftButton);
    QCOMPARE(m_messages.texts(), QStringList{u"Usuário ou senha de autorização inválidos."_s});
    QCOMPARE(changedColumns(before, session(m_closed)), QStringList());

    // when the supervisor approves
    approveCorrections(window);
    // The cleared closing date is still pending after the two refusals, so this third Post retries
    // the same change with the approving prompt.
    QTest::mouseClick(post, Qt::LeftButton);

    // then the session is reopened, and the trail says why and who approved
    QCOMPARE(m_prompts.size(), 1);
    QVERIFY(m_prompts.first().contains(u"já está fechado"_s));
    QVERIFY(session(m_closed).value(u"datafechamento"_s).isNull());
    // The audit trail keyed by the session's Controle holds a single row with the approving
    // prompt's reason and approver, so the refused attempts left no trail.
    const QList<AuditRow> rows =
        AuditTrail::rowsForKey(dm->MyConnection1(), u"abrefechacaixa"_s, QString::number(m_closed));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().reason, u"Fechamento digitado errado"_s);
    QCOMPARE(rows.first().approver, u"SUPERVISORA"_s);
}

void TestFrmVisualizar::shouldListMovementsReadOnlyWithTheLatestSelected()
{
    auto dm = dataModule();
    QVERIFY(dm);
    TFrmVisualizarSangriaReforcoDespesa window(*dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* grid = window.findChild<QTableView*>(u"DBGrid1"_s);
    QStringList titles;
    // Reads every header, so an added or reordered column fails; the trailing spaces in some
    // titles are part of the expected text.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{u"Data"_s, u"Hora"_s, u"Dt.Movimento"_s, u"Usuario "_s, u"Especie"_s, u"Descrição "_s,
                                  u"Valor R$"_s}));
    // Descriptions come in date order rather than insertion order, every amount shows with a comma
    // decimal, and the latest movement is current.
    QCOMPARE(column(grid, 5), (QStringList{u"COFRE"_s, u"TROCADO"_s, u"CAFÉ"_s}));
    QCOMPARE(column(grid, 6), (QStringList{u"25,00"_s, u"25,00"_s, u"25,00"_s}));
    QCOMPARE(grid->currentIndex().row(), 2);
    // The movement grid accepts no edits and selects whole rows.
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(window.findChild<QLabel*>(u"lblTitulo"_s)->text(), u"VISUALIZAR SANGRIA - REFORÇO - DESPESA DO CAIXA"_s);
    QStringList hints;
    // The navigator hints are read by button name and compared in this order.
    for (const char* name : {"nbFirst", "nbPrior", "nbNext", "nbLast", "nbRefresh"})
        hints << window.findChild<QToolButton*>(QLatin1StringView(name))->toolTip();
    QCOMPARE(hints, (QStringList{u"First record"_s, u"Prior record"_s, u"Next record"_s, u"Last record"_s,
                                 u"Refresh data"_s}));
    QVERIFY(window.windowState() & Qt::WindowMaximized);
    QTest::mouseClick(window.findChild<QToolButton*>(u"nbPrior"_s), Qt::LeftButton);
    QCOMPARE(grid->currentIndex().row(), 1);
}

void TestFrmVisualizar::shouldNeverDeleteWithCtrlDelete()
{
    auto dm = dataModule();
    QVERIFY(dm);
    {
        TFrmVisualizarAbertura window(*dm);
        window.show();
        auto* grid = window.findChild<QTableView*>(u"DBGrid1"_s);
        // Ctrl+Delete is sent straight to the grid; the grid keeps all three rows, and the table
        // counts after both scopes confirm nothing was deleted.
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(grid->model()->rowCount(), 3);
    }
    {
        TFrmVisualizarSangriaReforcoDespesa window(*dm);
        window.show();
        auto* grid = window.findChild<QTableView*>(u"DBGrid1"_s);
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(grid->model()->rowCount(), 3);
    }
    QCOMPARE(count(*m_conn, u"abrefechacaixa"_s), 3);
    QCOMPARE(count(*m_conn, u"sangriareforco"_s), 3);
}

void TestFrmVisualizar::shouldCloseOnlyThroughTheRedX()
{
    auto dm = dataModule();
    QVERIFY(dm);
    TFrmVisualizarSangriaReforcoDespesa movements(*dm);
    movements.show();
    QVERIFY(QTest::qWaitForWindowActive(&movements));
    // Escape leaves the movement viewer open; only the panelpnl1 button hides it.
    QTest::keyClick(&movements, Qt::Key_Escape);
    QVERIFY(movements.isVisible());
    QTest::mouseClick(movements.findChild<QToolButton*>(u"panelpnl1"_s), Qt::LeftButton);
    QVERIFY(!movements.isVisible());
    // The session viewer is checked the same way once the movement viewer is hidden.
    TFrmVisualizarAbertura openings(*dm);
    openings.show();
    QVERIFY(QTest::qWaitForWindowActive(&openings));
    QTest::keyClick(&openings, Qt::Key_Escape);
    QVERIFY(openings.isVisible());
    QTest::mouseClick(openings.findChild<QToolButton*>(u"panelpnl1"_s), Qt::LeftButton);
    QVERIFY(!openings.isVisible());
}

// Generates main with a QApplication, which the widget cases need.
QTEST_MAIN(TestFrmVisualizar)
#include "tst_frmvisualizar.moc"
