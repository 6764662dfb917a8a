/*
 * Checks corrections made after a cash session is closed, using the cash book window, the audit
 * trail window and the caixa-relatorio tool against a real test database. Before each test, init
 * clears movements and the trail, then openWithdrawAndClose opens a morning session, stores a
 * 250,00 withdrawal and closes the session. m_controle is left holding the withdrawal's caixa row.
 * Tests edit that row through TfrmCaixa with a scripted correction prompt and then read the stored
 * tables directly and through AuditTrail. The last test tampers with the trail and checks that
 * TFrmAuditoria::verify and the tool both name the broken row. The shared FixedClock is moved step
 * by step, so the order of its set calls decides how every stored row is dated.
 */
#include "base/tdm.h"
#include "control/audittrail.h"
#include "control/controltables.h"
#include "movements/aberturacaixa.h"
#include "movements/cashmovement.h"
#include "movements/ui/tfrmauditoria.h"
#include "movements/ui/tfrmcaixa.h"
#include "reports/cashclosing.h"

#include "cashbookgui.h"
#include "movementfixture.h"
#include "support/fakes.h"
#include "support/testdatamodule.h"
#include "support/toolrun.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// The acceptance of the cash control as a supervisor goes through it: open, withdraw 250,00,
// close; the withdrawal changed to 260,00 in the cash book with a reason and a second person;
// the trail window and `caixa-relatorio auditoria` show it and find a row changed behind the
// trail's back.
class TestFrmAuditoria : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void shouldCorrectAClosedWithdrawalWithReasonAndSecondPerson();
    void shouldChangeNothingWhenTheApprovalIsRefused_data();
    void shouldChangeNothingWhenTheApprovalIsRefused();
    void shouldAskTheReasonBeforeInsertingIntoAClosedSession();
    void shouldShowTheTrailWithTheChangedFieldsMarked();
    void shouldFindTheBrokenRowInTheWindowAndTheCommandLine();
    void shouldShowAmountsAndDatesAsTheStoreWritesThem();

private:
    // Returns the Controle of the withdrawal's caixa row; init stores it in m_controle.
    int openWithdrawAndClose();
    // The cash book shown, its row of the withdrawal selected and the amount typed.
    std::unique_ptr<TfrmCaixa> editWithdrawal(const QString& amount);
    // Writes an ini file pointing at the test database and runs the report tool with it, returning
    // what the tool printed and its exit code.
    ToolRun cli(const QStringList& args);

    TestDatabase m_db{u"frmauditoria"_s};
    // Starts at 10:05 on D0; openWithdrawAndClose moves it to 07:30, then 10:05 and leaves it at
    // 14:00.
    FixedClock m_clock{QDateTime(QDate(2026, 3, 5), QTime(10, 5))};
    RecordingMessageSink m_messages;
    std::unique_ptr<TDM> m_dm;
    QTemporaryDir m_dir;
    // Refreshed by init before every test, because each fixture stores a new withdrawal row.
    int m_controle = 0;
    // The day the fixture's session runs; it must match the clock's date so the session and its
    // withdrawal fall on the same day.
    const QDate D0{2026, 3, 5};
};

void TestFrmAuditoria::initTestCase()
{
    REQUIRE_TEST_DB();
    // An empty returned text means success, so a failing seed shows its error in the comparison.
    QCOMPARE(fixture::seed(m_db), QString());
    // The refusal cases rely on these users: GERENTE is the logged user and so may not approve
    // itself, SUPERVISORA is a second GERENCIAL user, and MARIA belongs to another sector.
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.setup_i (USUARIO, setor, SENHA) VALUES ('GERENTE', 'GERENCIAL', 'g1'), "
                       "('SUPERVISORA', 'GERENCIAL', 's1'), ('MARIA', 'CAIXA', 'm1')"_s.arg(m_db.name())),
             QString());
    // A single data module serves all tests and shares m_clock and m_messages, so every test reads
    // the window's messages from m_messages.
    m_dm = startDataModule(fixture::settings(m_db, "ENVIAEMAIL=N\n"), m_clock, m_messages);
    QVERIFY(m_dm);
}

void TestFrmAuditoria::init()
{
    // Movements and the trail are emptied before the fixture runs, so the trail holds only this
    // fixture's opening, withdrawal and closing (the three rows the command-line check counts).
    QCOMPARE(fixture::clearMovements(m_db), QString());
    QCOMPARE(m_db.exec(u"TRUNCATE TABLE `%1`.auditoriacaixa"_s.arg(m_db.name())), QString());
    // Messages from the previous test are dropped so each test compares only its own.
    m_messages.messages.clear();
    m_controle = openWithdrawAndClose();
}

int TestFrmAuditoria::openWithdrawAndClose()
{
    // The opening is stamped at 07:30, inside the 07:00–13:00 shift it is given.
    m_clock.set(QDateTime(D0, QTime(7, 30)));
    const AberturaCaixa::Stored session =
        AberturaCaixa(*m_dm).store({100.0, u"GERENTE"_s, Turno{1, u"MANHA"_s, u"07:00"_s, u"13:00"_s}, u"MANHA"_s});
    m_clock.set(QDateTime(D0, QTime(10, 5)));
    // The amount is passed as text in the store's decimal-comma form.
    const CashMovement::Stored withdrawal = Sangria(*m_dm).store({u"COFRE"_s, u"250,00"_s});
    CashClosing::SessionClose close;
    close.controle = session.controle;
    close.day = D0;
    close.time = QTime(13, 0);
    close.user = u"GERENTE"_s;
    // The closing is attributed to the data module's audit actor, so the trail records who closed
    // it.
    close.actor = m_dm->auditActor();
    DbConnection& db = m_dm->MyConnection1();
    // The closing runs inside a named transaction on the module's first connection, the same
    // connection AuditTrail::rows reads later.
    db.transaction(u"fechamento"_s, [&] { CashClosing::updateSession(db, u"fechamento"_s, close); });
    // At 14:00 the session closed at 13:00 lies in the past, so every later edit or insertion that
    // morning counts as a change to a closed day and asks for a reason.
    m_clock.set(QDateTime(D0, QTime(14, 0)));
    return withdrawal.controle;
}

std::unique_ptr<TfrmCaixa> TestFrmAuditoria::editWithdrawal(const QString& amount)
{
    auto window = std::make_unique<TfrmCaixa>(*m_dm);
    window->show();
    // Callers check for nullptr, which is returned when the window never gets exposed.
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    auto* grid = window->findChild<QTableView*>(u"DBGrid1"_s);
    const QAbstractItemModel* model = grid->model();
    // Looks for COFRE in every cell and selects column 0 of that row; when more than one row
    // matches, the last one found stays current.
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->index(r, c).data().toString() == u"COFRE"_s)
                grid->setCurrentIndex(model->index(r, 0));
    // Puts the selected row into edit mode.
    window->findChild<QAction*>(u"Alterar1"_s)->trigger();
    auto* debito = window->findChild<QLineEdit*>(u"DBEditDebito"_s);
    // Clearing with select-all and Backspace makes the typed amount replace the old one rather
    // than being appended to it.
    debito->setFocus();
    debito->selectAll();
    QTest::keyClick(debito, Qt::Key_Backspace);
    cashbookgui::typeText(debito, amount);
    // The window is returned still in edit mode and unsaved; the caller sets the prompt and
    // presses btn12 to save.
    return window;
}

void TestFrmAuditoria::shouldCorrectAClosedWithdrawalWithReasonAndSecondPerson()
{
    auto window = editWithdrawal(u"260,00"_s);
    QVERIFY(window);
    QStringList asked;
    // Records each question asked. It gives a reason and approver only when the approver is
    // requested; otherwise nullopt makes the save give up.
    window->setCorrectionPrompt([&](bool withApprover, const QString& what) -> std::optional<CorrectionAnswer> {
        asked << what;
        if (!withApprover)
            return std::nullopt;
        return CorrectionAnswer{u"valor digitado errado na sangria"_s, u"SUPERVISORA"_s, u"s1"_s};
    });
    QTest::mouseClick(window->findChild<QAbstractButton*>(u"btn12"_s), Qt::LeftButton);
    // The window asked only once, and the question says the cash session is already closed.
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().contains(u"caixa já fechado"_s), qPrintable(asked.first()));
    QCOMPARE(m_messages.texts(), QStringList());
    // A successful save leaves edit mode and shows no message at all.
    QVERIFY(!window->isEditing());
    const QString n = m_db.name();
    // The correction reaches three tables: the caixa row, its sangriareforco row and its
    // contacorrente row all hold 260.
    QCOMPARE(m_db.scalar(u"SELECT valor FROM `%1`.caixa WHERE Controle = %2"_s.arg(n).arg(m_controle)).toDouble(),
             260.0);
    QCOMPARE(m_db.scalar(u"SELECT valor FROM `%1`.sangriareforco"_s.arg(n)).toDouble(), 260.0);
    QCOMPARE(m_db.scalar(u"SELECT valor FROM `%1`.contacorrente"_s.arg(n)).toDouble(), 260.0);
    // Filters on action and table only; the three empty braces leave the other criteria open.
    const QList<AuditRow> rows =
        AuditTrail::rows(m_dm->MyConnection1(), {{}, {}, {}, audit::LivroAlteracao, u"caixa"_s});
    // Only one change row exists for caixa. It is signed by the logged user and the approver, and
    // its before and after JSON carry 250 and 260.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().user, u"GERENTE"_s);
    QCOMPARE(rows.first().approver, u"SUPERVISORA"_s);
    QCOMPARE(rows.first().beforeJson().value(u"valor"_s).toDouble(), 250.0);
    QCOMPARE(rows.first().afterJson().value(u"valor"_s).toDouble(), 260.0);
    window->close();
}

void TestFrmAuditoria::shouldChangeNothingWhenTheApprovalIsRefused_data()
{
    // An empty message means no message is expected; the cancelled row expects none.
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::newRow("cancelled") << true << QString() << QString() << QString();
    // GERENTE is the user already logged in, so approving with its own valid password is refused.
    QTest::newRow("self-approval") << false << u"GERENTE"_s << u"g1"_s
                                   << u"A autorização precisa ser de outra pessoa: GERENTE não pode autorizar."_s;
    QTest::newRow("wrong password") << false << u"SUPERVISORA"_s << u"errada"_s
                                    << u"Usuário ou senha de autorização inválidos."_s;
    QTest::newRow("another sector") << false << u"MARIA"_s << u"m1"_s
                                    << u"O usuário MARIA não tem permissão para autorizar (setor GERENCIAL)."_s;
}

void TestFrmAuditoria::shouldChangeNothingWhenTheApprovalIsRefused()
{
    QFETCH(bool, cancel);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, message);
    auto window = editWithdrawal(u"260,00"_s);
    QVERIFY(window);
    // The lambda captures by reference, so it reads the values fetched for the current data row.
    window->setCorrectionPrompt([&](bool, const QString&) -> std::optional<CorrectionAnswer> {
        if (cancel)
            return std::nullopt;
        return CorrectionAnswer{u"valor digitado errado"_s, user, password};
    });
    QTest::mouseClick(window->findChild<QAbstractButton*>(u"btn12"_s), Qt::LeftButton);
    // Each refusal shows exactly its one message, and the cancelled case shows none.
    QCOMPARE(m_messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QVERIFY(window->isEditing()); // still there to try again or cancel
    // Nothing reached the store: the withdrawal is still 250 and no change row exists for any
    // table.
    QCOMPARE(m_db.scalar(u"SELECT valor FROM `%1`.sangriareforco"_s.arg(m_db.name())).toDouble(), 250.0);
    QCOMPARE(AuditTrail::rows(m_dm->MyConnection1(), {{}, {}, {}, audit::LivroAlteracao, {}}).size(), 0);
    // Leaves edit mode before the window is closed.
    window->findChild<QAction*>(u"Cancelar1"_s)->trigger();
    window->close();
}

void TestFrmAuditoria::shouldAskTheReasonBeforeInsertingIntoAClosedSession()
{
    // given the cash book, after the morning session was closed
    TfrmCaixa window(*m_dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Baseline row count; the first, given-up save must leave it unchanged.
    const int rows = m_db.scalar(u"SELECT COUNT(*) FROM `%1`.caixa"_s.arg(m_db.name())).toInt();
    QStringList asked;
    std::optional<CorrectionAnswer> answer;
    // Returns whatever answer holds at the moment of asking: nullopt on the first save, filled in
    // before the second.
    window.setCorrectionPrompt([&](bool, const QString& what) {
        asked << what;
        return answer;
    });

    // when a R$ 500,00 debit is typed into that morning
    QTest::mouseClick(window.findChild<QAbstractButton*>(u"btn4"_s), Qt::LeftButton);
    cashbookgui::typeText(window.findChild<QLineEdit*>(u"DBEditDescricao"_s), u"ajuste"_s);
    window.findChild<QLineEdit*>(u"DBEditHora"_s)->setText(u"10:30:00"_s);
    window.findChild<QAbstractButton*>(u"rbDebito"_s)->click();
    window.findChild<QLineEdit*>(u"DBEditDebito"_s)->setText(u"500,00"_s);
    window.findChild<QComboBox*>(u"DBComboBoxEspecie"_s)->setCurrentText(u"DINHEIRO"_s);
    QTest::mouseClick(window.findChild<QAbstractButton*>(u"btn12"_s), Qt::LeftButton);

    // then the reason and the second person are asked; given up, nothing is stored
    QCOMPARE(asked.size(), 1);
    // This time the question speaks of inserting, not of changing.
    QVERIFY2(asked.first().contains(u"incluir"_s), qPrintable(asked.first()));
    QVERIFY(window.isEditing());
    QCOMPARE(m_db.scalar(u"SELECT COUNT(*) FROM `%1`.caixa"_s.arg(m_db.name())).toInt(), rows);
    // and with them it is, in the trail with who approved
    answer = CorrectionAnswer{u"despesa esquecida de manhã"_s, u"SUPERVISORA"_s, u"s1"_s};
    QTest::mouseClick(window.findChild<QAbstractButton*>(u"btn12"_s), Qt::LeftButton);
    QVERIFY(!window.isEditing());
    QCOMPARE(m_db.scalar(u"SELECT COUNT(*) FROM `%1`.caixa"_s.arg(m_db.name())).toInt(), rows + 1);
    // Insertions are recorded under LivroInclusao, apart from LivroAlteracao changes.
    const QList<AuditRow> trail = AuditTrail::rows(m_dm->MyConnection1(), {{}, {}, {}, audit::LivroInclusao, {}});
    QCOMPARE(trail.size(), 1);
    QCOMPARE(trail.first().approver, u"SUPERVISORA"_s);
    window.close();
}

void TestFrmAuditoria::shouldShowTheTrailWithTheChangedFieldsMarked()
{
    {
        auto window = editWithdrawal(u"260,00"_s);
        QVERIFY(window);
        window->setCorrectionPrompt([](bool, const QString&) {
            return std::optional<CorrectionAnswer>(
                CorrectionAnswer{u"valor digitado errado"_s, u"SUPERVISORA"_s, u"s1"_s});
        });
        QTest::mouseClick(window->findChild<QAbstractButton*>(u"btn12"_s), Qt::LeftButton);
        window->close();
    }
    // Opened from the cash book's menu.
    {
        TfrmCaixa book(*m_dm);
        book.show();
        QString opened;
        // trigger runs the modal dialog's own event loop and blocks. This timer checks every 20 ms
        // for a modal other than the book, keeps its title and rejects it so trigger returns.
        QTimer closer;
        closer.setInterval(20);
        connect(&closer, &QTimer::timeout, [&] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()); modal && modal != &book) {
                opened = modal->windowTitle();
                modal->done(QDialog::Rejected);
            }
        });
        closer.start();
        book.findChild<QAction*>(u"AuditoriadoCaixa1"_s)->trigger();
        QCOMPARE(opened, u"Auditoria do Caixa"_s);
        book.close();
    }
    TFrmAuditoria trail(*m_dm);
    trail.show();
    QVERIFY(QTest::qWaitForWindowExposed(&trail));
    QCOMPARE(trail.windowTitle(), u"Auditoria do Caixa"_s);
    auto* list = trail.findChild<QTableWidget*>(u"gridAuditoria"_s);
    // The trail is dated by the server's clock.
    trail.findChild<QDateEdit*>(u"dtpDe"_s)->setDate(QDate::currentDate());
    trail.findChild<QDateEdit*>(u"dtpAte"_s)->setDate(QDate::currentDate());
    QTest::mouseClick(trail.findChild<QPushButton*>(u"btnBuscar"_s), Qt::LeftButton);
    // opening, withdrawal, closing, the change and its two linked rows
    QCOMPARE(list->rowCount(), 6);
    // Narrowing to changes on caixa leaves only the correction row.
    trail.findChild<QComboBox*>(u"cbAcao"_s)->setCurrentText(audit::LivroAlteracao);
    trail.findChild<QComboBox*>(u"cbTabela"_s)->setCurrentText(u"caixa"_s);
    QTest::mouseClick(trail.findChild<QPushButton*>(u"btnBuscar"_s), Qt::LeftButton);
    QCOMPARE(list->rowCount(), 1);
    // Column 8 holds the approver.
    QCOMPARE(list->item(0, 8)->text(), u"SUPERVISORA"_s);
    auto* detail = trail.findChild<QTableWidget*>(u"gridAntesDepois"_s);
    bool marked = false;
    // Changed fields are listed with a leading "* "; the loop checks the marked valor row shows
    // 250 before, 260 after, with the before cell in bold.
    for (int r = 0; r < detail->rowCount(); ++r)
        if (detail->item(r, 0)->text() == u"* valor"_s) {
            marked = true;
            QCOMPARE(detail->item(r, 1)->text(), u"250"_s);
            QCOMPARE(detail->item(r, 2)->text(), u"260"_s);
            QVERIFY(detail->item(r, 1)->font().bold());
        }
    QVERIFY(marked);
    // The screenshot is saved only when CAIXA_DOCS_DIR is set; the test does not depend on it.
    const QString docs = qEnvironmentVariable("CAIXA_DOCS_DIR");
    if (!docs.isEmpty())
        trail.grab().save(QDir(docs).filePath(u"auditoria-do-caixa.png"_s));
    // The CSV goes to the temporary directory; fields are written in double quotes, which is what
    // the contains checks look for.
    const QString csvPath = m_dir.filePath(u"trilha.csv"_s);
    QVERIFY(trail.exportCsv(csvPath));
    QFile csv(csvPath);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    QVERIFY(text.contains(u"\"LIVRO CAIXA ALTERACAO\""_s));
    QVERIFY(text.contains(u"\"SUPERVISORA\""_s));
    // With nothing tampered, verify reports the chain intact and the label says so.
    QCOMPARE(trail.verify().ok, true);
    QVERIFY(trail.findChild<QLabel*>(u"lblVerificacao"_s)->text().contains(u"íntegra"_s));
}

void TestFrmAuditoria::shouldShowAmountsAndDatesAsTheStoreWritesThem()
{
    // given a change whose amounts were worked out in binary, a date and a count inside it
    AuditEntry entry;
    entry.action = audit::LivroAlteracao;
    entry.table = u"caixa"_s;
    entry.key = u"99"_s;
    // The before amount is a double just under 6509, while the after amount is the text "6509.00";
    // both stand for the same cents.
    entry.before = QJsonObject{{u"valor"_s, 6508.999999999999}, {u"data"_s, u"2026-03-05"_s}};
    entry.after = QJsonObject{{u"valor"_s, u"6509.00"_s},
                              {u"data"_s, u"2026-03-05"_s},
                              {u"conferencia"_s, QJsonObject{{u"contado"_s, 35.9}, {u"versao"_s, 2}}}};
    // A long reason, so the list's reason column is wide enough to test the approver column's
    // position.
    entry.reason = u"troca de um valor digitado com um motivo bem longo que não cabe numa coluna estreita"_s;
    entry.approver = u"SUPERVISORA"_s;
    // Recorded straight through AuditTrail, with no window involved.
    AuditTrail::record(m_dm->MyConnection1(), m_dm->auditActor(), entry);

    // then the trail keeps the cents the amount stands for
    const QString stored =
        m_db.scalar(u"SELECT antes FROM `%1`.auditoriacaixa WHERE chave = '99'"_s.arg(m_db.name())).toString();
    // The stored JSON rounds to cents: 6508.999999999999 is written as 6509, and no 6508.99
    // appears.
    QVERIFY2(stored.contains(u"\"valor\":6509"_s) && !stored.contains(u"6508.99"_s), qPrintable(stored));

    // and the window shows them, and the dates, as the store writes them
    TFrmAuditoria trail(*m_dm);
    // A fixed size gives the viewport-width check below a known width.
    trail.resize(1000, 620);
    trail.show();
    QVERIFY(QTest::qWaitForWindowExposed(&trail));
    trail.findChild<QComboBox*>(u"cbAcao"_s)->setCurrentText(audit::LivroAlteracao);
    trail.findChild<QDateEdit*>(u"dtpDe"_s)->setDate(QDate::currentDate());
    trail.findChild<QDateEdit*>(u"dtpAte"_s)->setDate(QDate::currentDate());
    QTest::mouseClick(trail.findChild<QPushButton*>(u"btnBuscar"_s), Qt::LeftButton);
    auto* list = trail.findChild<QTableWidget*>(u"gridAuditoria"_s);
    int row = -1;
    // Finds the row whose key column (6) is 99; the last match wins.
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->item(r, 6)->text() == u"99"_s)
            row = r;
    QVERIFY(row >= 0);
    list->setCurrentCell(row, 0);
    // The time column shows day/month/year and hours:minutes:seconds.
    QVERIFY2(QRegularExpression(u"^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"_s)
                 .match(list->item(row, 1)->text())
                 .hasMatch(),
             qPrintable(list->item(row, 1)->text()));
    // "Autorizou" is in sight, whatever the reason's length
    const int right = list->horizontalHeader()->sectionViewportPosition(8) + 40;
    QVERIFY2(right <= list->viewport()->width(), qPrintable(QString::number(right)));
    auto* detail = trail.findChild<QTableWidget*>(u"gridAntesDepois"_s);
    QHash<QString, QStringList> shown;
    for (int r = 0; r < detail->rowCount(); ++r)
        shown.insert(detail->item(r, 0)->text(), {detail->item(r, 1)->text(), detail->item(r, 2)->text()});
    // Both sides are shown as 6.509,00, whether stored as a double or as text, with dot thousands
    // and comma decimals. valor still carries the change mark.
    QCOMPARE(shown.value(u"* valor"_s), (QStringList{u"6.509,00"_s, u"6.509,00"_s}));
    // ISO dates are shown as day/month/year, and the unchanged date has no mark.
    QCOMPARE(shown.value(u"data"_s), (QStringList{u"05/03/2026"_s, u"05/03/2026"_s}));
    // The nested object is shown as key: value pairs joined by "; ", with 35.9 written as 35,90.
    QCOMPARE(shown.value(u"* conferencia"_s).value(1), u"contado: 35,90; versao: 2"_s);
}

ToolRun TestFrmAuditoria::cli(const QStringList& args)
{
    const ConnectionSettings c = m_db.settings();
    // Fills %1 and %2 one at a time, then %3 to %5 in one call; the same connection text is reused
    // for the LOCAL, LOJA and EMAIL sections.
    const QString section = u"SERVIDOR=%1\nPORTA=%2\nBANCO=%3\nUSUARIO=%4\nSENHA=%5\n"_s.arg(c.SERVIDOR)
                                .arg(c.PORTA)
                                .arg(c.BANCO, c.USUARIO, c.SENHA);
    // The ini lives in the temporary directory and each call overwrites it.
    const QString ini = m_dir.filePath(u"Admin.ini"_s);
    QFile f(ini);
    if (f.open(QIODevice::WriteOnly))
        f.write((u"[LOCAL]\n"_s + section + u"[LOJA]\n"_s + section + u"[EMAIL]\n"_s + section +
                 u"[GERAL]\nENVIAEMAIL=N\n"_s)
                    .toUtf8());
    f.close();
    // CAIXA_RELATORIO is a build-time macro giving the tool's path.
    return runTool(QStringLiteral(CAIXA_RELATORIO), args, ini);
}

void TestFrmAuditoria::shouldFindTheBrokenRowInTheWindowAndTheCommandLine()
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QStringList period{u"auditoria"_s, u"--de"_s, today, u"--ate"_s, today};
    // The fixture left three trail rows (opening, withdrawal, closing), and the check passes with
    // exit code 0.
    ToolRun r = cli(period + QStringList{u"--verificar"_s});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains(u"íntegra: 3 linha(s)"_s), qPrintable(r.out + r.err));
    // The listing is tab-separated and shows the withdrawal on table caixa.
    QVERIFY(r.out.contains(u"\tSANGRIA\tcaixa\t"_s));

    // By hand, in the server's own client: refused.
    const QString n = m_db.name();
    // The database trigger refuses any update of a trail row, and its error text is checked.
    QVERIFY(m_db.exec(u"UPDATE `%1`.auditoriacaixa SET motivo = 'x' WHERE id = 2"_s.arg(n))
                .contains(u"não aceita alteração"_s));
    // With the trigger dropped the row changes, and the chain says which.
    QCOMPARE(m_db.exec(u"DROP TRIGGER `%1`.auditoriacaixa_sem_alteracao"_s.arg(n)), QString());
    // Tampers with the withdrawal's after JSON in row 2 by shortening the amount 250 to 25.
    QCOMPARE(m_db.exec(u"UPDATE `%1`.auditoriacaixa SET depois = REPLACE(depois, '250', '25') WHERE id = 2"_s.arg(n)),
             QString());
    r = cli(period + QStringList{u"--verificar"_s});
    // The check now exits with code 1 and names row 2 on standard error.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(u"linha 2"_s), qPrintable(r.err));
    // Without --verificar the rows are listed and nothing is checked.
    QCOMPARE(cli(period).exitCode, 0);

    TFrmAuditoria trail(*m_dm);
    // The window's check finds the same row, shows it in its label and posts it as its last
    // message.
    const AuditVerification v = trail.verify();
    QVERIFY(!v.ok);
    QCOMPARE(v.brokenId, qint64(2));
    QVERIFY(trail.findChild<QLabel*>(u"lblVerificacao"_s)->text().contains(u"linha 2"_s));
    QVERIFY(m_messages.texts().last().contains(u"linha 2"_s));
    // Without the trigger the program stores no money and says how to fix it; the program never
    // makes the trigger itself: the administrator's script does.
    QVERIFY(ensureControlTables(*m_dm));
    QVERIFY(m_messages.texts().last().contains(u"auditoria.sql"_s));
    // With the trigger missing, storing an opening throws DbError, and the count shows the
    // fixture's one session is still the only one.
    QVERIFY_THROWS_EXCEPTION(
        DbError,
        AberturaCaixa(*m_dm).store({50.0, u"GERENTE"_s, Turno{2, u"TARDE"_s, u"13:00"_s, u"19:00"_s}, u"TARDE"_s}));
    QCOMPARE(m_db.scalar(u"SELECT COUNT(*) FROM `%1`.abrefechacaixa"_s.arg(n)).toInt(), 1);
    // Running the administrator's script puts the trigger back, after which updates are refused
    // again.
    QCOMPARE(m_db.execScript(QStringLiteral(CAIXA_SOURCE_DIR "/db/auditoria.sql")), QString());
    QVERIFY(m_db.exec(u"UPDATE `%1`.auditoriacaixa SET motivo = 'x' WHERE id = 2"_s.arg(n))
                .contains(u"não aceita alteração"_s));
}

QTEST_MAIN(TestFrmAuditoria)
#include "tst_frmauditoria.moc"
