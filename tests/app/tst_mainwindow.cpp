/*
 * Drives the main cash window TFrmfechacaixa01 over a test database: FormCreate runs the startup,
 * buttons open modal windows, and results are read from widgets found by object name, from the
 * recording message sink and from table row counts. A modal window blocks the call that opened it,
 * so tests start a QTimer first; its handler runs inside the modal window's own event loop, finds
 * QApplication::activeModalWidget, reads or fills it and closes it so the call can return.
 * initTestCase seeds the store name, a branch, three shifts and two users once, and init empties
 * the tables the window writes and resets the clock and messages before each test.
 */
#include "app/ui/tfrmfechacaixa01.h"
#include "base/brformat.h"
#include "base/inifile.h"
#include "base/tdm.h"
#include "movements/ui/tfrmaberturacaixa.h"
#include "movements/ui/tfrmsangria.h"
#include "reports/ui/tfechamentocaixa.h"

#include "support/fakes.h"
#include "support/testdatabase.h"
#include "support/testdatamodule.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void shouldEndWithoutUserBeforeWritingAnything();
    void shouldStartAndWarnOfPendingSession();
    void shouldGreyOutVoltarForTheNamedUser();
    void shouldShowOnlyWhatTheUserMayOpen_data();
    void shouldShowOnlyWhatTheUserMayOpen();
    void shouldOpenTheWindowOfEachButton_data();
    void shouldOpenTheWindowOfEachButton();
    void shouldShowDailySummary();
    void shouldSayWhatWasLastDone();
    void shouldRefuseAnEarlierDay();
    void shouldOfferTheStoreWindowsToTheCashSectorOnly_data();
    void shouldOfferTheStoreWindowsToTheCashSectorOnly();

private:
    // The user comes first because one test starts with an empty user; ini defaults to no extra
    // settings.
    std::unique_ptr<TDM> makeDm(const QString& user, const QByteArray& ini = {});
    // Counts the rows of one table in the test database, for checks on what the window wrote or
    // purged.
    int count(const QString& table)
    {
        return m_db.scalar(u"SELECT COUNT(*) FROM `%1`.%2"_s.arg(m_db.name(), table)).toInt();
    }
    // findChild returns null when no widget has that object name, and callers dereference the
    // result directly.
    template <typename T> T* child(QWidget& w, const char* name) { return w.findChild<T*>(QString::fromLatin1(name)); }

    TestDatabase m_db{u"mainwindow"_s};
    // 15:30 falls inside the TARDE shift (13:00 to 19:00), which the pending-session and opening
    // tests rely on.
    FixedClock m_clock{QDateTime(QDate(2026, 3, 5), QTime(15, 30))};
    RecordingMessageSink m_messages;
};

std::unique_ptr<TDM> TestMainWindow::makeDm(const QString& user, const QByteArray& ini)
{
    return startDataModule(settingsOn(m_db, ini), m_clock, m_messages, user);
}

void TestMainWindow::initTestCase()
{
    REQUIRE_TEST_DB();
    QCOMPARE(m_db.recreate(), QString());
    const QString db = m_db.name();
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.configuracao (Nome) VALUES ('LOJA BOA VISTA')"_s.arg(db)), QString());
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.filial (Codigofilial, Nomefilial) VALUES (1, 'Matriz')"_s.arg(db)),
             QString());
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.turno (controle, descricao, horaabertura, horafechamento) VALUES "
                       "(1,'MANHA','07:00','13:00'),(2,'TARDE','13:00','19:00'),(3,'NOITE','19:00','23:59')"_s.arg(db)),
             QString());
    // GERENTE is in the GERENCIAL sector and CAIXA1 in CAIXA; tests that change a sector must put
    // it back.
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.setup_i (USUARIO, setor) VALUES ('GERENTE','GERENCIAL'),"
                       "('CAIXA1','CAIXA')"_s.arg(db)),
             QString());
}

void TestMainWindow::init()
{
    // Cleared so each test counts only its own messages.
    m_messages.messages.clear();
    m_clock.set(QDateTime(QDate(2026, 3, 5), QTime(15, 30)));
    for (const char* t : {"abrefechacaixa", "numerocaixaloja", "caixa", "fechamentocaixa"})
        QCOMPARE(m_db.exec(u"DELETE FROM `%1`.%2"_s.arg(m_db.name(), QString::fromLatin1(t))), QString());
}

// Without a user, FormCreate must return false, show exactly one message, register no start and
// purge nothing: the 90-day-old closed session is still there afterwards.
void TestMainWindow::shouldEndWithoutUserBeforeWritingAnything()
{
    // given an old closed session and an open one of yesterday in the current shift
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.abrefechacaixa (DataAbertura, turno, DataFechamento) VALUES "
                       "(curdate() - interval 90 day, 2, curdate() - interval 90 day), ('2026-03-04', 2, NULL)"_s.arg(
                           m_db.name())),
             QString());
    auto dm = makeDm(QString());
    TFrmfechacaixa01 w(*dm);

    // when the program is started without a user
    QVERIFY(!w.FormCreate());

    // then it only says why
    QCOMPARE(m_messages.messages.size(), 1);
    QCOMPARE(m_messages.messages.first().title, u"Erro de Inicialização"_s);
    QCOMPARE(m_messages.messages.first().text,
             u"Este sistema só pode ser executado através dos aplicativos da QUILATE SISTEMAS."_s);
    QCOMPARE(count(u"numerocaixaloja"_s), 0);
    QCOMPARE(count(u"abrefechacaixa"_s), 2);
}

void TestMainWindow::shouldStartAndWarnOfPendingSession()
{
    // The purges use the server's date: this start happens today.
    m_clock.set(QDateTime(QDate::currentDate(), QTime(15, 30)));
    QCOMPARE(
        m_db.exec(
            u"INSERT INTO `%1`.abrefechacaixa (DataAbertura, turno, DataFechamento) VALUES "
            "(curdate() - interval 1 day, 2, NULL), (curdate() - interval 90 day, 1, curdate() - interval 90 day)"_s
                .arg(m_db.name())),
        QString());
    auto dm = makeDm(u"GERENTE"_s);
    TFrmfechacaixa01 w(*dm);
    // the pending-closing window comes up modally; the user leaves it with "X"
    QStringList shown;
    // Polls every 20 ms while FormCreate is blocked in the pending window. A cast that fails means
    // no such window is up, so other ticks do nothing.
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
        if (auto* pending = qobject_cast<TFechamentoCaixa*>(QApplication::activeModalWidget())) {
            shown << pending->findChild<QLineEdit*>(u"DataAbertura"_s)->text();
            pending->findChild<QPushButton*>(u"Panel3"_s)->click();
        }
    });
    // Started before FormCreate because FormCreate does not return until the modal window is
    // closed.
    closer.start(20);
    QVERIFY(w.FormCreate());
    closer.stop();

    // Exactly one pending window appeared, showing yesterday's opening date in the format br::date
    // produces.
    QCOMPARE(shown, QStringList{br::date(QDate::currentDate().addDays(-1))});
    QCOMPARE(m_messages.texts().value(0), u"O Caixa não foi Fechado  !!!"_s);
    QCOMPARE(m_messages.messages.value(0).title, u"Quilate Sistemas, Atenção !!!"_s);
    // One start row was registered, and of the two sessions only yesterday's open one is left.
    QCOMPARE(count(u"numerocaixaloja"_s), 1);
    QCOMPARE(count(u"abrefechacaixa"_s), 1); // the old closed one was purged
    // The title combines fixed text, the user, the store name seeded in configuracao and the
    // SERVIDOR setting.
    QCOMPARE(w.windowTitle(), u"Atualizado 08-04-2025 / 19:30  - Nome do Usuario : GERENTE - LOJA BOA VISTA - %1"_s.arg(
                                  m_db.settings().SERVIDOR));
    // The summary controls start hidden with DTI preset to today; isVisibleTo is used because the
    // window is never shown here.
    QVERIFY(!child<QPushButton>(w, "BitBtn1")->isVisibleTo(&w));
    QVERIFY(!child<QDateEdit>(w, "DTI")->isVisibleTo(&w));
    QCOMPARE(child<QDateEdit>(w, "DTI")->date(), QDate::currentDate());
    QVERIFY(child<QPushButton>(w, "BitBtn2")->isEnabled());
}

void TestMainWindow::shouldGreyOutVoltarForTheNamedUser()
{
    // Naming the user in NAOHABILITADO01 under [GERAL] disables only BitBtn2; BitBtn8 stays
    // enabled.
    auto dm = makeDm(u"GERENTE"_s, "[GERAL]\nNAOHABILITADO01=GERENTE\n");
    TFrmfechacaixa01 w(*dm);
    QVERIFY(w.FormCreate());
    QVERIFY(!child<QPushButton>(w, "BitBtn2")->isEnabled());
    QVERIFY(child<QPushButton>(w, "BitBtn8")->isEnabled());
}

void TestMainWindow::shouldShowOnlyWhatTheUserMayOpen_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Abrir o Caixa") << u"BitBtn8"_s;
    QTest::newRow("Voltar ao Caixa") << u"BitBtn2"_s;
    QTest::newRow("Resultados do Caixa") << u"BitBtn7"_s;
}

void TestMainWindow::shouldShowOnlyWhatTheUserMayOpen()
{
    QFETCH(QString, button);
    // given a cashier without the right: the button is not even shown
    {
        auto dm = makeDm(u"CAIXA1"_s);
        TFrmfechacaixa01 w(*dm);
        QVERIFY(w.FormCreate());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.findChild<QPushButton*>(button)->isVisible());
        // BitBtn5 is visible to the cashier, so only the three listed buttons are gated.
        QVERIFY(w.findChild<QPushButton*>(u"BitBtn5"_s)->isVisible());
    }

    // when the manager loses the right after the start and clicks it
    auto dm = makeDm(u"GERENTE"_s);
    TFrmfechacaixa01 w(*dm);
    QVERIFY(w.FormCreate());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.findChild<QPushButton*>(button)->isVisible());
    m_messages.messages.clear();
    // The sector is changed after startup, so the refusal proves the right is checked again at
    // click time.
    QCOMPARE(m_db.exec(u"UPDATE `%1`.setup_i SET setor = 'CAIXA' WHERE USUARIO = 'GERENTE'"_s.arg(m_db.name())),
             QString());
    // Restores the sector even if a check below fails and returns early, since later tests and
    // data rows need GERENTE in GERENCIAL.
    const auto restore = qScopeGuard([&] {
        m_db.exec(u"UPDATE `%1`.setup_i SET setor = 'GERENCIAL' WHERE USUARIO = 'GERENTE'"_s.arg(m_db.name()));
    });
    w.findChild<QPushButton*>(button)->click();

    // then he is told why, and the program goes on
    QCOMPARE(m_messages.texts(), QStringList{u"Você não tem autorização para este Modulo  !!!"_s});
    QVERIFY(w.isVisible());
}

void TestMainWindow::shouldOpenTheWindowOfEachButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window");
    QTest::newRow("Abrir o Caixa") << u"BitBtn8"_s << u"TFrmAberturaCaixa"_s;
    QTest::newRow("Voltar ao Caixa") << u"BitBtn2"_s << u"TFrmLiberacao"_s;
    QTest::newRow("Resultados do Caixa") << u"BitBtn7"_s << u"TRptFechamentoPeriodoCaixa01"_s;
    QTest::newRow("Sangria no Caixa") << u"BitBtn5"_s << u"TFrmSangria"_s;
    QTest::newRow("Reforço no Caixa") << u"SpeedButton1"_s << u"TFrmReforco"_s;
    QTest::newRow("Despesa no Caixa") << u"TSpeedButton3"_s << u"TFrmSaidaDespesa"_s;
}

void TestMainWindow::shouldOpenTheWindowOfEachButton()
{
    QFETCH(QString, button);
    QFETCH(QString, window);
    auto dm = makeDm(u"GERENTE"_s);
    TFrmfechacaixa01 w(*dm);
    QVERIFY(w.FormCreate());
    w.show();
    QString opened;
    QTimer closer;
    closer.setInterval(20);
    // Records the class name of whatever modal dialog comes up and rejects it so the click
    // returns; if nothing opens, opened stays empty and the comparison fails.
    connect(&closer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            opened = QString::fromLatin1(dialog->metaObject()->className());
            dialog->done(QDialog::Rejected);
        }
    });
    closer.start();
    w.findChild<QPushButton*>(button)->click();
    closer.stop();
    QCOMPARE(opened, window);
    QVERIFY(w.isVisible());
}

void TestMainWindow::shouldSayWhatWasLastDone()
{
    // INSERT IGNORE keeps this from failing when the employee row already exists, since init does
    // not clear funcionario.
    QCOMPARE(m_db.exec(u"INSERT IGNORE INTO `%1`.funcionario (Codigofuncionario, nomefuncionario, Ativo) VALUES "
                       "(7, 'GERENTE', 'S')"_s.arg(m_db.name())),
             QString());
    for (const char* t : {"sangriareforco", "contacorrente"})
        QCOMPARE(m_db.exec(u"DELETE FROM `%1`.%2"_s.arg(m_db.name(), QString::fromLatin1(t))), QString());
    auto dm = makeDm(u"GERENTE"_s, "[GERAL]\nENVIAEMAIL=N\n");
    TFrmfechacaixa01 w(*dm);
    QVERIFY(w.FormCreate());
    w.show();
    // The status line starts empty until something has been done.
    QCOMPARE(w.statusText(), QString());
    // Fills in the window that comes up and confirms it once; a window still up afterwards is closed.
    std::function<void(QDialog*)> fill;
    QTimer driver;
    driver.setInterval(20);
    // On each tick a pending fill is taken out with std::exchange and run once, so the same dialog
    // is never filled twice; any other dialog that comes up, such as a follow-up window, is
    // rejected.
    connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (fill)
            std::exchange(fill, nullptr)(dialog);
        else
            dialog->done(QDialog::Rejected);
    });
    driver.start();

    // the opening, with the change fund typed on the keyboard
    fill = [](QDialog* d) {
        auto* box = d->findChild<QComboBox*>(u"LookupEdit1"_s);
        box->setCurrentIndex(box->findText(u"TARDE"_s));
        d->findChild<QPushButton*>(u"Shape1"_s)->click();
        auto* display = d->findChild<QLineEdit*>(u"edtLocalizar"_s);
        QTest::keyClicks(display, u"150,50"_s);
        QTest::keyClick(display, Qt::Key_Return);
        box = d->findChild<QComboBox*>(u"LookupEdit2"_s);
        box->setCurrentIndex(box->findText(u"GERENTE"_s));
        d->findChild<QPushButton*>(u"Panel4"_s)->click();
    };
    child<QPushButton>(w, "BitBtn8")->click();
    QCOMPARE(m_messages.texts(), QStringList());
    // The status line takes the opening time from the clock (15:30) and shows the amount as R$
    // 150,50.
    QCOMPARE(w.statusText(), u"Caixa aberto às 15:30 com troco de R$ 150,50"_s);

    // a withdrawal
    m_clock.set(QDateTime(QDate(2026, 3, 5), QTime(16, 2, 30)));
    const auto withdraw = [](QDialog* d) {
        d->findChild<QLineEdit*>(u"Edit1"_s)->setText(u"COFRE"_s);
        d->findChild<QLineEdit*>(u"CurrencyEdit1"_s)->setText(u"250,00"_s);
        d->findChild<QPushButton*>(u"BitBtn1"_s)->click();
    };
    fill = withdraw;
    child<QPushButton>(w, "BitBtn5")->click();
    QCOMPARE(m_messages.texts(), QStringList());
    QCOMPARE(count(u"sangriareforco"_s), 1);
    QCOMPARE(w.statusText(), u"Sangria de R$ 250,00 gravada às 16:02"_s);

    // a withdrawal that is not stored (the cash was closed meanwhile) leaves the line as it was
    QCOMPARE(m_db.exec(u"UPDATE `%1`.abrefechacaixa SET DataFechamento = '2026-03-05'"_s.arg(m_db.name())), QString());
    m_clock.set(QDateTime(QDate(2026, 3, 5), QTime(16, 30)));
    fill = withdraw;
    child<QPushButton>(w, "BitBtn5")->click();
    // Stopped before the checks so no later tick rejects a window the checks expect.
    driver.stop();
    QCOMPARE(m_messages.messages.size(), 1);
    QCOMPARE(count(u"sangriareforco"_s), 1);
    QCOMPARE(w.statusText(), u"Sangria de R$ 250,00 gravada às 16:02"_s);
}

void TestMainWindow::shouldShowDailySummary()
{
    const QString db = m_db.name();
    // Expected totals: opening balance 100 from AD.TROCO, cash in 50 and out 30, so calcdinheiro
    // is 20, and the final balance is 100 + 50 + 200 - 30 = 320; the 50 cash sale and the 200
    // Crediario sale fill the two currency fields.
    QCOMPARE(
        m_db.exec(u"INSERT INTO `%1`.caixa (Data, especie, Credito, Debito, Tipo, Descricao, CodigoFuncionario, "
                  "NomeFuncionario, CodigoNota, Condicao) VALUES "
                  "('2026-03-05', 'AD.TROCO', 100, 0, 'CREDITO', 'TROCO', 5, 'CAIXA1', '', 'TROCO'), "
                  "('2026-03-05', 'Dinheiro', 50, 0, 'CREDITO', 'VENDA A VISTA', 3, 'JOÃO', '1001', 'DINHEIRO'), "
                  "('2026-03-05', 'SANGRIA', 0, 30, 'DEBITO', 'SANGRIA', 5, 'CAIXA1', '', 'SANGRIA'), "
                  "('2026-03-05', 'Crediario', 200, 0, 'CREDITO', 'VENDA', 2, 'ANA', '1002', 'Crediario')"_s.arg(db)),
        QString());
    auto dm = makeDm(u"GERENTE"_s);
    TFrmfechacaixa01 w(*dm);
    QVERIFY(w.FormCreate());
    w.show();

    // the report windows reveal the controls set to the day they printed
    w.revealSummary(QDate(2026, 3, 5));
    QVERIFY(child<QPushButton>(w, "BitBtn1")->isVisible());
    // inside the window, not below its edge
    for (const char* name : {"lblResumo", "BitBtn1", "DTI"}) {
        QWidget* shown = child<QWidget>(w, name);
        // Maps each control's origin into window coordinates, so the check holds for controls
        // nested in other widgets.
        const QRect at(shown->mapTo(&w, QPoint(0, 0)), shown->size());
        QVERIFY2(w.rect().contains(at), name);
    }
    child<QPushButton>(w, "BitBtn1")->click();

    QCOMPARE(m_messages.texts(), QStringList());
    QCOMPARE(child<QLineEdit>(w, "SALDOINICIAL")->text(), u"100,00"_s);
    QCOMPARE(child<QLineEdit>(w, "DINHEIRO_E")->text(), u"50,00"_s);
    QCOMPARE(child<QLineEdit>(w, "DINHEIRO_S")->text(), u"30,00"_s);
    QCOMPARE(child<QLineEdit>(w, "calcdinheiro")->text(), u"20,00"_s);
    QCOMPARE(child<QLineEdit>(w, "SALDOFINAL")->text(), u"320,00"_s);
    QCOMPARE(child<QLineEdit>(w, "CurrencyEdit1")->text(), u"50,00"_s);
    QCOMPARE(child<QLineEdit>(w, "CurrencyEdit2")->text(), u"200,00"_s);
    QAbstractItemModel* left = child<QTableView>(w, "DBGrid1")->model();
    // The left grid lists only the cash sale by JOÃO; the right grid also has a single row.
    QCOMPARE(left->rowCount(), 1);
    QCOMPARE(left->index(0, 1).data().toString(), u"JOÃO"_s);
    QCOMPARE(left->index(0, 2).data().toString(), u"50,00"_s);
    QCOMPARE(child<QTableView>(w, "DBGrid2")->model()->rowCount(), 1);

    // Ctrl+Delete never removes a line
    QTableView* grid = child<QTableView>(w, "DBGrid1");
    grid->selectRow(0);
    // Ctrl+Delete on a selected row must leave the row count unchanged.
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(left->rowCount(), 1);

    // The screenshot is saved only when CAIXA_DOCS_DIR is set.
    const QString docs = qEnvironmentVariable("CAIXA_DOCS_DIR");
    if (!docs.isEmpty()) {
        w.grab().save(QDir(docs).filePath(u"resumo-do-caixa.png"_s));
    }
}

void TestMainWindow::shouldRefuseAnEarlierDay()
{
    // A closing already exists for 2026-03-05, so asking for the earlier day 2026-03-04 must be
    // refused.
    QCOMPARE(m_db.exec(u"INSERT INTO `%1`.fechamentocaixa (DATAFECHA, SALDOINICIAL) VALUES ('2026-03-05', 10)"_s.arg(
                 m_db.name())),
             QString());
    auto dm = makeDm(u"GERENTE"_s);
    TFrmfechacaixa01 w(*dm);
    QVERIFY(w.FormCreate());
    w.revealSummary(QDate(2026, 3, 4));
    child<QPushButton>(w, "BitBtn1")->click();
    QCOMPARE(m_messages.messages.size(), 1);
    QCOMPARE(m_messages.messages.first().title, u"Informação"_s);
    QCOMPARE(m_messages.messages.first().text, u"Caixa já fechado."_s);
    // The existing closing row keeps its date, 2026-03-05.
    QCOMPARE(m_db.scalar(u"SELECT DATAFECHA FROM `%1`.fechamentocaixa"_s.arg(m_db.name())).toDate(), QDate(2026, 3, 5));
}

// CAIXA1 is in the CAIXA sector and is still not offered these buttons, even though
// PERMISSAOCAIXA02=CAIXA is set in every row.
void TestMainWindow::shouldOfferTheStoreWindowsToTheCashSectorOnly_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("offered");
    QTest::newRow("GERENCIAL, the PERMISSAOCAIXA01 sector") << u"GERENTE"_s << true;
    QTest::newRow("another sector") << u"CAIXA1"_s << false;
}

void TestMainWindow::shouldOfferTheStoreWindowsToTheCashSectorOnly()
{
    QFETCH(QString, user);
    QFETCH(bool, offered);
    auto dm = makeDm(user, "[LOCAL]\nPERMISSAOCAIXA02=CAIXA\n");
    TFrmfechacaixa01 w(*dm);
    QVERIFY(w.FormCreate());
    QCOMPARE(child<QPushButton>(w, "btnCaixasDaLoja")->isVisibleTo(&w), offered);
    QCOMPARE(child<QPushButton>(w, "btnDiferencas")->isVisibleTo(&w), offered);
}

// The window tests create widgets, so they need a full QApplication.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
