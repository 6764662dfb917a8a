// A store's day in the real windows, as the cashier and the supervisor go through it: each step
// clicks and types in the windows the main window opens, answers the message boxes through the
// seam, and checks what the store relies on: the rows in the database, the report's text file and
// the mails at the SMTP test server. The steps run in order and build on each other.

#include "app/ui/application.h"
#include "app/ui/tfrmfechacaixa01.h"
#include "base/brformat.h"
#include "base/tdm.h"
#include "base/ui/keyboard.h"
#include "control/audittrail.h"
#include "output/ui/tfrmpreview.h"
#include "reports/annualtable.h"
#include "reports/dailyreport.h"
#include "reports/ui/trptmovimentacaoanualcolunaspagar.h"

#include "support/fakes.h"
#include "support/testdatabase.h"
#include "support/testdatamodule.h"
#include "support/testsmtp.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The walk uses the server's own days: the main window purges by the server's date.
const QDate Today = QDate::currentDate();
const QDate Yesterday = Today.addDays(-1);

template <typename T> T* child(QWidget& w, const QString& name)
{
    T* found = w.findChild<T*>(name);
    if (!found)
        qWarning("no child %s in %s", qPrintable(name), w.metaObject()->className());
    return found;
}

void click(QWidget& w, const QString& name)
{
    auto* b = child<QAbstractButton>(w, name);
    QVERIFY2(b && b->isVisible() && b->isEnabled(), qPrintable(name));
    QTest::mouseClick(b, Qt::LeftButton);
}

// Presses a button from the event loop: for buttons that open a window of their own, so that the
// script goes on answering the windows that come next.
void clickLater(QWidget& w, const QString& name)
{
    auto* b = child<QAbstractButton>(w, name);
    QVERIFY2(b && b->isEnabled(), qPrintable(name));
    QTimer::singleShot(0, b, [b] { QTest::mouseClick(b, Qt::LeftButton); });
}

void typeInto(QWidget& w, const QString& name, const QString& text)
{
    auto* e = child<QLineEdit>(w, name);
    QVERIFY2(e, qPrintable(name));
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The opening window filled as the cashier does: the shift, the change fund typed on the
// keyboard ('\b' is Backspace) and confirmed with Enter, the cashier.
void fillOpening(QWidget& w, const QString& shift, const QString& typed)
{
    auto* shifts = child<QComboBox>(w, u"LookupEdit1"_s);
    shifts->setCurrentIndex(shifts->findText(shift));
    click(w, u"Shape1"_s);
    auto* display = child<QLineEdit>(w, u"edtLocalizar"_s);
    for (QChar c : typed) {
        if (c == u'\b')
            QTest::keyClick(display, Qt::Key_Backspace);
        else
            QTest::keyClicks(display, QString(c));
    }
    QTest::keyClick(display, Qt::Key_Return);
    auto* cashier = child<QComboBox>(w, u"LookupEdit2"_s);
    cashier->setCurrentIndex(cashier->findText(u"CAIXA1"_s));
}

// Counts every kind as the count window expects it; returns "kind=expected" of each.
QStringList countAsExpected(QWidget& w)
{
    QStringList expected;
    for (const QString& kind : {u"dinheiro"_s, u"cheque"_s, u"credito"_s, u"debito"_s, u"pix"_s, u"crediario"_s}) {
        const QString amount = child<QLabel>(w, u"esperado_"_s + kind)->text();
        expected << kind + u'=' + amount;
        typeInto(w, u"contado_"_s + kind, amount);
    }
    return expected;
}

// The results window on a day and shift.
void pickDayAndShift(QWidget& w, const QDate& day, const QString& shift)
{
    child<QDateEdit>(w, u"DTI"_s)->setDate(day);
    child<QComboBox>(w, u"LookupEdit1"_s)->setCurrentText(shift);
}

// A picture of each window for the user guide, when ./run screenshots asks for them.
// `settleMs`: the time the window takes to draw itself (the chart grows its bars).
void shoot(QWidget& w, const QString& name, int settleMs = 150)
{
    const QString docs = qEnvironmentVariable("CAIXA_DOCS_DIR");
    if (docs.isEmpty())
        return;
    QTest::qWait(settleMs);
    w.grab().save(QDir(docs).filePath(name + u".png"_s));
}

// Answers the modal windows as they come up, in the order given: each step waits for a window of
// its class to be the active modal one and acts on it once. A window that comes back on top after
// another closed counts as coming up again. When a step's window does not come in time, every
// modal window is closed so that the test ends with the steps that never ran.
class Script {
public:
    using Act = std::function<void(QWidget&)>;

    Script& then(const char* className, Act act)
    {
        m_steps.append({QByteArray(className), std::move(act)});
        return *this;
    }

    // Starts the day's action (a click that blocks in the first modal window) and answers the
    // windows until it returns. Returns the classes of the steps that never ran.
    QStringList run(const std::function<void()>& start, int stepTimeoutMs = 20000)
    {
        QTimer timer;
        timer.setInterval(15);
        QElapsedTimer waiting;
        waiting.start();
        QObject::connect(&timer, &QTimer::timeout, [&] { poll(waiting, stepTimeoutMs); });
        timer.start();
        start();
        timer.stop();
        QStringList left;
        for (const Step& s : std::as_const(m_steps))
            left << QString::fromLatin1(s.className);
        m_steps.clear();
        return left;
    }

private:
    struct Step {
        QByteArray className;
        Act act;
    };

    void poll(QElapsedTimer& waiting, int timeoutMs)
    {
        QWidget* top = QApplication::activeModalWidget();
        if (top != m_top) {
            m_top = top;
            m_fresh = true;
        }
        if (m_steps.isEmpty() || m_busy || m_timedOut)
            return;
        if (waiting.elapsed() > timeoutMs) {
            qWarning("the window %s never came up", m_steps.first().className.constData());
            m_timedOut = true;
            for (QWidget* modal = QApplication::activeModalWidget(); modal;) {
                if (auto* d = qobject_cast<QDialog*>(modal))
                    d->done(QDialog::Rejected);
                else
                    modal->close();
                QWidget* next = QApplication::activeModalWidget();
                modal = next == modal ? nullptr : next;
            }
            return;
        }
        if (!top || !m_fresh || !top->isVisible() || m_steps.first().className != top->metaObject()->className())
            return;
        m_fresh = false;
        const Step step = m_steps.takeFirst();
        m_busy = true;
        step.act(*top);
        m_busy = false;
        waiting.restart();
    }

    QList<Step> m_steps;
    QPointer<QWidget> m_top;
    bool m_fresh = false;
    bool m_busy = false;
    bool m_timedOut = false;
};

} // namespace

class TestStoreDay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void shouldOpenTheCashWithAChangeFundTypedOnTheKeyboard();
    void shouldRecordAWithdrawalAReinforcementAndAnExpense();
    void shouldPrintTheDetailedReportAsItsTextFile();
    void shouldCloseWithACountAndMailTheReport();
    void shouldCloseTheSessionLeftOpenWhenTheNextDayStarts();
    void shouldLetTheSupervisorCorrectAClosedDayWithApproval();
    void shouldShowTheStoreRegisters();
    void shouldPrintThePeriodTheFlowAndTheAnnualMovement();

private:
    // The program started by the suite with the user's name, on the clock's day and time.
    bool start(const QDateTime& now);
    QVariant value(const QString& sql) { return m_db.scalar(sql.arg(m_db.name())); }
    int count(const QString& table, const QString& where)
    {
        return value(u"SELECT COUNT(*) FROM `%1`."_s + table + u" WHERE "_s + where).toInt();
    }
    QJsonObject mailAbout(const QString& subject, const QString& containing = {});
    QString textFile() const { return DailyResultsReport::textPath(m_dir.path()); }

    TestDatabase m_db{u"storeday"_s};
    QTemporaryDir m_dir;
    FixedClock m_clock;
    RecordingMessageSink m_messages;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TFrmfechacaixa01> m_window;
    QString m_owner;             // the owner's address: every notice and report goes to it
    QSet<QString> m_mailsBefore; // mails already seen
};

void TestStoreDay::initTestCase()
{
    REQUIRE_TEST_DB();
    REQUIRE_TEST_SMTP();
    QVERIFY(m_dir.isValid());
    // as the program starts: Qt's texts in Portuguese, Enter presses the focused button
    QVERIFY(useBrazilianPortuguese(*qApp));
    keyboard::install(*qApp);
    QCOMPARE(m_db.recreate(), QString());
    m_owner = u"dono-%1@loja.example"_s.arg(QCoreApplication::applicationPid());
    const QString day = Yesterday.toString(Qt::ISODate);
    // The store, its shifts and people, and the morning's sales of the till (cash, card, PIX).
    const QStringList seed{
        u"INSERT INTO `%1`.configuracao (Nome, Cnpj) VALUES ('LOJA BOA VISTA', '12345678000199')"_s,
        u"INSERT INTO `%1`.filial (Codigofilial, Nomefilial) VALUES (1, 'Matriz')"_s,
        u"INSERT INTO `%1`.turno (controle, descricao, horaabertura, horafechamento) VALUES "
        "(1, 'MANHA', '07:00', '13:00'), (2, 'TARDE', '13:01', '19:00'), (3, 'NOITE', '19:01', '23:59')"_s,
        u"INSERT INTO `%1`.funcionario (Codigofuncionario, nomefuncionario, Ativo) VALUES "
        "(3, 'JOAO', 'S'), (4, 'GERENTE', 'S'), (5, 'CAIXA1', 'S'), (7, 'SUPERVISOR', 'S')"_s,
        u"INSERT INTO `%1`.setup_i (USUARIO, setor, SENHA) VALUES ('GERENTE', 'GERENCIAL', 'Abc1'), "
        "('SUPERVISOR', 'GERENCIAL', 'Sup9'), ('CAIXA1', 'CAIXA', 'Cx1')"_s,
        u"INSERT INTO `%1`.caixa (CodigoNota, CodigoCliente, CodigoFuncionario, Descricao, Data, Credito, Debito, "
        "valor, Tipo, Condicao, Hora, Turno, especie, codigofilial, filial, es, NomeFuncionario, troco, NFCancelada, "
        "nfce, TipoNotaFiscal, NumCaixa) VALUES "
        "('5001', 31, 3, 'VENDA A VISTA', '%2', 300, 0, 300, 'CREDITO', 'DINHEIRO', '08:15:00', '1', 'DINHEIRO', 1, "
        "'Matriz', 'E', 'JOAO', 0, 'N', 901, 65, '001'), "
        "('5002', 32, 3, 'VENDA', '%2', 120, 0, 120, 'CREDITO', 'CARTAO', '09:40:00', '1', 'CARTAO CREDITO', 1, "
        "'Matriz', 'E', 'JOAO', 0, 'N', 902, 65, '001'), "
        "('5003', 33, 3, 'VENDA', '%2', 60, 0, 60, 'CREDITO', 'PIX', '10:20:00', '1', 'PIX', 1, 'Matriz', 'E', "
        "'JOAO', 0, 'N', 903, 65, '001')"_s,
        u"INSERT INTO `%1`.itenssaida (Codigonota, Data, hora, Codigoproduto, Produto, CodigoGrupo, Grupo, Qt, Preco, "
        "desconto, CodigoFuncionario, nomefunciionario, NFCancelada, nfce, Turno) VALUES "
        "(5001, '%2', '08:15:00', 10, 'ARROZ 5KG', 1, 'MERCEARIA', 10, 30, 0, 3, 'JOAO', 'N', 901, '1'), "
        "(5002, '%2', '09:40:00', 11, 'CAFE 500G', 1, 'MERCEARIA', 8, 15, 0, 3, 'JOAO', 'N', 902, '1'), "
        "(5003, '%2', '10:20:00', 12, 'SABAO 1KG', 2, 'LIMPEZA', 5, 12, 0, 3, 'JOAO', 'N', 903, '1')"_s,
    };
    for (const QString& sql : seed)
        QCOMPARE(m_db.exec(sql.arg(m_db.name()).replace(u"%2"_s, day)), QString());
    for (const QJsonObject& m : testsmtp::all())
        m_mailsBefore << QString::fromUtf8(QJsonDocument(m).toJson(QJsonDocument::Compact));
}

void TestStoreDay::cleanupTestCase()
{
    m_window.reset();
    m_dm.reset();
}

bool TestStoreDay::start(const QDateTime& now)
{
    m_window.reset();
    m_dm.reset();
    m_clock.set(now);
    const QByteArray ini =
        "[GERAL]\n" + testsmtp::geralSettings() + "EMAIL1=" + m_owner.toUtf8() +
        "\nCONTATO1=DONO\nENVIAEMAILEXTERNO=N\nCONFERENCIACAIXA=S\nTOLERANCIACAIXA=2,00\nTEMPCAIXA=" +
        m_dir.path().toUtf8() + "\n";
    m_dm = startDataModule(settingsOn(m_db, ini), m_clock, m_messages, u"GERENTE"_s);
    if (!m_dm)
        return false;
    m_window = std::make_unique<TFrmfechacaixa01>(*m_dm);
    return true;
}

QJsonObject TestStoreDay::mailAbout(const QString& subject, const QString& containing)
{
    for (int i = 0; i < 200; ++i) {
        for (const QJsonObject& m : testsmtp::all()) {
            const QString key = QString::fromUtf8(QJsonDocument(m).toJson(QJsonDocument::Compact));
            if (m_mailsBefore.contains(key) || !m.value(u"rcpt_tos"_s).toArray().contains(m_owner))
                continue;
            if (m.value(u"subject"_s).toString() != subject || !m.value(u"html"_s).toString().contains(containing))
                continue;
            m_mailsBefore << key;
            return m;
        }
        QTest::qWait(50);
    }
    return {};
}

void TestStoreDay::shouldOpenTheCashWithAChangeFundTypedOnTheKeyboard()
{
    // given the program started by the manager yesterday morning
    QVERIFY(start(QDateTime(Yesterday, QTime(7, 30))));
    QVERIFY(m_window->FormCreate());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(m_window->windowTitle().contains(u"Nome do Usuario : GERENTE - LOJA BOA VISTA"_s));
    QCOMPARE(m_messages.texts(), QStringList());

    // when the cash is opened for the morning with 150,00 of change typed on the keyboard
    Script script;
    script.then("TFrmAberturaCaixa", [](QWidget& w) {
        // a slip of the finger: the letter is ignored, the extra digit taken back
        fillOpening(w, u"MANHA"_s, u"15O0\b0,00"_s);
        QCOMPARE(child<QLineEdit>(w, u"CurrencyEdit2"_s)->text(), u"150,00"_s);
        shoot(w, u"abertura-do-caixa"_s);
        click(w, u"Panel4"_s);
    });
    QCOMPARE(script.run([&] { click(*m_window, u"BitBtn8"_s); }), QStringList());

    // then the session and its change fund are stored, and the owner is told
    QCOMPARE(count(u"abrefechacaixa"_s, u"DataAbertura = '%1' AND turno = 1 AND troco = 150 AND UsuarioCaixa = "
                                        "'CAIXA1' AND DataFechamento IS NULL"_s.arg(Yesterday.toString(Qt::ISODate))),
             1);
    QCOMPARE(count(u"caixa"_s,
                   u"especie = 'AD.TROCO' AND valor = 150 AND Data = '%1'"_s.arg(Yesterday.toString(Qt::ISODate))),
             1);
    const QJsonObject mail = mailAbout(u"Abertura do Caixa do Caixa"_s);
    QVERIFY2(!mail.isEmpty(), "opening notice not delivered");
    QVERIFY(mail.value(u"html"_s).toString().contains(u"150,00"_s));
    QCOMPARE(m_messages.texts(), QStringList{u"A Messagem Foi Enviada com Sucesso"_s});
    QCOMPARE(m_window->statusText(), u"Caixa aberto às 07:30 com troco de R$ 150,00"_s);
    shoot(*m_window, u"janela-principal"_s);
}

void TestStoreDay::shouldRecordAWithdrawalAReinforcementAndAnExpense()
{
    struct Movement {
        const char* window;
        QString button;
        QTime at;
        QString reason;
        QString amount;
        double value;
        QString subject;
        QString especie;
        QString shot;
        QString status;
    };
    const QList<Movement> movements{
        {"TFrmSangria", u"BitBtn5"_s, QTime(11, 0), u"DEPOSITO NO COFRE"_s, u"250,00"_s, 250, u"SANDRIA DO CAIXA"_s,
         u"SANGRIA"_s, u"sangria"_s, u"Sangria de R$ 250,00 gravada às 11:00"_s},
        {"TFrmReforco", u"SpeedButton1"_s, QTime(11, 30), u"TROCO DO COFRE"_s, u"50,00"_s, 50, u"REFORÇO DO CAIXA"_s,
         u"REFORCO"_s, u"reforco"_s, u"Reforço de R$ 50,00 gravado às 11:30"_s},
        {"TFrmSaidaDespesa", u"TSpeedButton3"_s, QTime(12, 0), u"MATERIAL DE LIMPEZA"_s, u"20,00"_s, 20,
         u"DESPESA DO CAIXA"_s, QString(), u"despesa"_s, u"Despesa de R$ 20,00 gravada às 12:00"_s},
    };
    for (const Movement& m : movements) {
        m_messages.messages.clear();
        m_clock.set(QDateTime(Yesterday, m.at));
        const int before = count(u"caixa"_s, u"1=1"_s);
        Script script;
        script.then(m.window, [&](QWidget& w) {
            QTest::keyClicks(child<QLineEdit>(w, u"Edit1"_s), m.reason);
            QTest::keyClicks(child<QLineEdit>(w, u"CurrencyEdit1"_s), m.amount);
            shoot(w, m.shot);
            click(w, u"BitBtn1"_s);
        });
        QCOMPARE(script.run([&] { click(*m_window, m.button); }), QStringList());

        // one row in the cash book, and the notice at the owner's
        QCOMPARE(count(u"caixa"_s, u"1=1"_s), before + 1);
        QCOMPARE(count(u"caixa"_s,
                       u"Descricao LIKE '%%%1%%' AND valor = %2 AND Data = '%3'"_s.arg(m.reason).arg(m.value).arg(
                           Yesterday.toString(Qt::ISODate))),
                 1);
        const QJsonObject mail = mailAbout(m.subject, m.amount);
        QVERIFY2(!mail.isEmpty(), qPrintable(m.subject));
        QVERIFY2(mail.value(u"html"_s).toString().contains(m.reason), qPrintable(m.subject));
        QCOMPARE(m_window->statusText(), m.status);
    }
}

void TestStoreDay::shouldPrintTheDetailedReportAsItsTextFile()
{
    // given the end of the morning
    m_clock.set(QDateTime(Yesterday, QTime(12, 50)));
    m_messages.messages.clear();
    QString shown;

    // when the detailed report of the shift is asked for in the results window
    Script script;
    script
        .then("TRptFechamentoPeriodoCaixa01",
              [](QWidget& w) {
                  pickDayAndShift(w, Yesterday, u"MANHA"_s);
                  shoot(w, u"resultados-do-caixa"_s);
                  clickLater(w, u"BitBtn1"_s);
              })
        .then("TFrmPreview", [&](QWidget& w) {
            shown = static_cast<TFrmPreview&>(w).report().toText();
            w.resize(900, 760);
            shoot(w, u"relatorio-do-caixa"_s);
            click(w, u"btnFechar"_s);
        });
    QCOMPARE(script.run([&] { click(*m_window, u"BitBtn7"_s); }), QStringList());

    // then the preview shows what the text file holds: the sales, the movements and the user
    const QString file = QString::fromUtf8(readFile(textFile()));
    QVERIFY2(!file.isEmpty(), qPrintable(textFile()));
    QCOMPARE(shown, file);
    for (const QString& expected :
         {u"LOJA BOA VISTA - Caixa Diario - Fuc.: GERENTE"_s, u"11:00 DEPOSITO N  Sangria Ca S  250,00"_s,
          u"12:00 MATERIAL D  Dinheiro C S  20,00"_s, u"  3 5001     10 ARROZ 5KG      10,000 30,00  300,00  DH"_s,
          u"SALDO EM DINHEIRO...................R$             230,00"_s})
        QVERIFY2(file.contains(expected), qPrintable(expected));
    QCOMPARE(m_messages.texts(), QStringList());
}

void TestStoreDay::shouldCloseWithACountAndMailTheReport()
{
    // given the report printed and the cash counted as expected
    m_clock.set(QDateTime(Yesterday, QTime(12, 55)));
    m_messages.messages.clear();
    QStringList expected;
    Script script;
    script
        .then("TRptFechamentoPeriodoCaixa01",
              [](QWidget& w) {
                  pickDayAndShift(w, Yesterday, u"MANHA"_s);
                  clickLater(w, u"BitBtn3"_s);
              })
        .then("TConferenciaCaixa", [&](QWidget& w) {
            expected = countAsExpected(w);
            shoot(w, u"conferencia-do-caixa"_s);
            click(w, u"confirmar"_s);
        });
    // when "Fechamento" is pressed
    QCOMPARE(script.run([&] { click(*m_window, u"BitBtn7"_s); }), QStringList());

    // then the cash expected 150 + 300 - 250 + 50 - 20 in notes, and the card and PIX sales
    QVERIFY2(expected.contains(u"dinheiro=230,00"_s), qPrintable(expected.join(u' ')));
    QVERIFY2(expected.contains(u"credito=120,00"_s), qPrintable(expected.join(u' ')));
    QVERIFY2(expected.contains(u"pix=60,00"_s), qPrintable(expected.join(u' ')));
    // and the session is closed with its count, and the report mailed as the text file holds it
    const QString where = u"DataAbertura = '%1' AND turno = 1"_s.arg(Yesterday.toString(Qt::ISODate));
    QCOMPARE(count(u"abrefechacaixa"_s, where + u" AND DataFechamento IS NOT NULL AND UsuarioFechamento = 'GERENTE'"_s),
             1);
    QCOMPARE(count(u"conferenciacaixa"_s, u"data = '%1' AND turno = 1 AND especie = 'Dinheiro' AND contado = 230 AND "
                                          "diferenca = 0"_s.arg(Yesterday.toString(Qt::ISODate))),
             1);
    const QJsonObject mail = mailAbout(u"Fechamento do Caixa"_s);
    QVERIFY2(!mail.isEmpty(), "closing mail not delivered");
    const QJsonArray attachments = mail.value(u"attachments"_s).toArray();
    QCOMPARE(attachments.size(), 1);
    QCOMPARE(attachments.first().toObject().value(u"sha256"_s).toString(),
             QString::fromLatin1(QCryptographicHash::hash(readFile(textFile()), QCryptographicHash::Sha256).toHex()));
    QVERIFY(m_messages.texts().contains(u"A Messagem Foi Enviada com Sucesso"_s));
    QCOMPARE(m_window->statusText(), u"Caixa fechado às 12:55 — e-mail enviado"_s);

    // and the afternoon is opened and left open when the day ends
    m_clock.set(QDateTime(Yesterday, QTime(13, 30)));
    Script afternoon;
    afternoon.then("TFrmAberturaCaixa", [](QWidget& w) {
        fillOpening(w, u"TARDE"_s, u"100"_s);
        click(w, u"Panel4"_s);
    });
    QCOMPARE(afternoon.run([&] { click(*m_window, u"BitBtn8"_s); }), QStringList());
    QCOMPARE(count(u"abrefechacaixa"_s, u"DataAbertura = '%1' AND turno = 2 AND DataFechamento IS NULL"_s.arg(
                                            Yesterday.toString(Qt::ISODate))),
             1);
}

void TestStoreDay::shouldCloseTheSessionLeftOpenWhenTheNextDayStarts()
{
    // given the program started again today in the afternoon
    QVERIFY(start(QDateTime(Today, QTime(14, 0))));
    m_messages.messages.clear();
    QString pendingDay;
    Script script;
    script
        .then("TFechamentoCaixa",
              [&](QWidget& w) {
                  pendingDay = child<QLineEdit>(w, u"DataAbertura"_s)->text();
                  shoot(w, u"fechamento-pendente"_s);
                  clickLater(w, u"SpeedButton1"_s);
              })
        .then("TConferenciaCaixa",
              [](QWidget& w) {
                  countAsExpected(w);
                  clickLater(w, u"confirmar"_s);
              })
        .then("TFrmPreview", [](QWidget& w) { click(w, u"btnFechar"_s); });
    bool created = false;
    // when the main window comes up: it warns and shows the pending closing
    QCOMPARE(script.run([&] { created = m_window->FormCreate(); }), QStringList());
    QVERIFY(created);
    m_window->show();

    // then yesterday's afternoon is closed through it, on its own day, with its count
    QCOMPARE(pendingDay, br::date(Yesterday));
    QCOMPARE(m_messages.texts(), QStringList{u"O Caixa não foi Fechado  !!!"_s});
    const int afternoon = value(u"SELECT Controle FROM `%1`.abrefechacaixa WHERE DataAbertura = '"_s +
                                Yesterday.toString(Qt::ISODate) + u"' AND turno = 2 AND DataFechamento = '"_s +
                                Yesterday.toString(Qt::ISODate) + u"' AND UsuarioFechamento = 'GERENTE'"_s)
                              .toInt();
    QVERIFY(afternoon > 0);
    QVERIFY(count(u"conferenciacaixa"_s, u"ControleAbertura = "_s + QString::number(afternoon)) > 0);
    QCOMPARE(m_window->statusText(), u"Caixa de %1 fechado às 14:00"_s.arg(br::date(Yesterday)));
}

void TestStoreDay::shouldLetTheSupervisorCorrectAClosedDayWithApproval()
{
    m_messages.messages.clear();
    const int expense = value(u"SELECT Controle FROM `%1`.caixa WHERE Descricao = 'MATERIAL DE LIMPEZA'"_s).toInt();
    QVERIFY(expense > 0);
    Script script;
    script
        .then("TFrmLiberacao",
              [](QWidget& w) {
                  QTest::keyClicks(child<QLineEdit>(w, u"Edit1"_s), u"BRAVO"_s);
                  shoot(w, u"liberacao"_s);
                  clickLater(w, u"BitBtn1"_s);
              })
        .then("TfrmCaixa",
              [&](QWidget& w) {
                  // yesterday's rows, the expense made current
                  w.findChild<QDateEdit*>(u"dtpDTI"_s)->setDate(Yesterday);
                  w.findChild<QDateEdit*>(u"dtpDTF"_s)->setDate(Today);
                  click(w, u"TSpeedButton"_s);
                  auto* grid = child<QTableView>(w, u"DBGrid1"_s);
                  QAbstractItemModel* model = grid->model();
                  QModelIndex at;
                  for (int c = 0; c < model->columnCount() && !at.isValid(); ++c) {
                      const QModelIndexList hit = model->match(model->index(0, c), Qt::DisplayRole,
                                                               u"MATERIAL DE LIMPEZA"_s, 1, Qt::MatchExactly);
                      if (!hit.isEmpty())
                          at = hit.first();
                  }
                  QVERIFY(at.isValid());
                  grid->setCurrentIndex(at);
                  shoot(w, u"livro-caixa"_s);
                  typeInto(w, u"DBEditDescricao"_s, u"MATERIAL DE LIMPEZA E COPA"_s);
                  clickLater(w, u"btn12"_s);
              })
        .then("CorrectionDialog",
              [](QWidget& w) {
                  typeInto(w, u"edtMotivo"_s, u"Nota da copa junto com a limpeza"_s);
                  typeInto(w, u"edtAutorizador"_s, u"SUPERVISOR"_s);
                  typeInto(w, u"edtSenhaAutorizador"_s, u"Sup9"_s);
                  shoot(w, u"correcao-de-caixa-fechado"_s);
                  static_cast<QDialog&>(w).accept();
              })
        .then("TfrmCaixa", [](QWidget& w) { click(w, u"btn11"_s); })
        .then("TFrmLiberacao", [](QWidget& w) { click(w, u"BitBtn2"_s); });
    QCOMPARE(script.run([&] { click(*m_window, u"BitBtn2"_s); }), QStringList());

    // then the row is corrected, its trail names the reason and the approver, the owner is told
    QCOMPARE(value(u"SELECT Descricao FROM `%1`.caixa WHERE Controle = "_s + QString::number(expense)).toString(),
             u"MATERIAL DE LIMPEZA E COPA"_s);
    QCOMPARE(count(u"auditoriacaixa"_s, u"tabela = 'caixa' AND chave = '%1' AND motivo = 'Nota da copa junto com a "
                                        "limpeza'"_s.arg(expense)),
             1);
    QVERIFY2(!mailAbout(u"Alteração do Caixa"_s, u"MATERIAL DE LIMPEZA E COPA"_s).isEmpty(), "change notice");
}

void TestStoreDay::shouldShowTheStoreRegisters()
{
    QStringList rows;
    Script script;
    script.then("TCaixasDaLoja", [&](QWidget& w) {
        child<QDateEdit>(w, u"data"_s)->setDate(Yesterday);
        QTest::qWait(100);
        auto* table = child<QTableView>(w, u"tabela"_s);
        for (int r = 0; r < table->model()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->model()->columnCount(); ++c)
                cells << table->model()->index(r, c).data().toString();
            rows << cells.join(u'|');
        }
        shoot(w, u"caixas-da-loja"_s);
        static_cast<QDialog&>(w).reject();
    });
    QCOMPARE(script.run([&] { click(*m_window, u"btnCaixasDaLoja"_s); }), QStringList());
    // both sessions of register 001 yesterday, closed
    QVERIFY2(rows.size() >= 2, qPrintable(rows.join(u'\n')));
    QVERIFY2(rows.join(u'\n').contains(u"001"_s), qPrintable(rows.join(u'\n')));
}

void TestStoreDay::shouldPrintThePeriodTheFlowAndTheAnnualMovement()
{
    m_messages.messages.clear();
    const QDate first(Yesterday.year(), 1, 1);
    const QDate last(Yesterday.year(), 12, 31);
    QString period, flow, flowTotal, annualTotal;
    AnnualTableData table;
    bool chartShown = false;
    const auto menu = [](QWidget& w, const char* action) {
        QAction* a = w.findChild<QAction*>(QString::fromLatin1(action));
        QVERIFY2(a, action);
        QTimer::singleShot(0, a, &QAction::trigger);
    };
    Script script;
    script
        .then("TFrmLiberacao",
              [](QWidget& w) {
                  QTest::keyClicks(child<QLineEdit>(w, u"Edit1"_s), u"BRAVO"_s);
                  clickLater(w, u"BitBtn1"_s);
              })
        // the cash of yesterday, from the cash book's report menu
        .then("TfrmCaixa", [&](QWidget& w) { menu(w, "CaixanoPeriodo1"); })
        .then("TFCaixa_Relatorio1_OPNovo",
              [](QWidget& w) {
                  const QString day = Yesterday.toString(u"ddMMyyyy"_s);
                  for (const QString& field : {u"DateEdit1"_s, u"DateEdit2"_s}) {
                      auto* e = child<QLineEdit>(w, field);
                      e->clear();
                      e->setCursorPosition(0);
                      QTest::keyClicks(e, day);
                  }
                  shoot(w, u"relatorio-caixa-periodo"_s);
                  clickLater(w, u"BitBtn1"_s);
              })
        .then("TFrmPreview",
              [&](QWidget& w) {
                  period = static_cast<TFrmPreview&>(w).report().toText();
                  w.resize(900, 760);
                  shoot(w, u"relatorio-caixa-periodo-visualizacao"_s);
                  click(w, u"btnFechar"_s);
              })
        .then("TFCaixa_Relatorio1_OPNovo", [](QWidget& w) { click(w, u"BitBtn2"_s); })
        // the payment flow of the month
        .then("TfrmCaixa", [&](QWidget& w) { menu(w, "FluxodePagamento1"); })
        .then("TFrmFluxo",
              [&](QWidget& w) {
                  child<QDateEdit>(w, u"DTI"_s)->setDate(Yesterday);
                  child<QDateEdit>(w, u"DTF"_s)->setDate(Yesterday);
                  click(w, u"TSpeedButton"_s);
                  flowTotal = child<QLabel>(w, u"label4"_s)->text();
                  shoot(w, u"fluxo-de-pagamento"_s);
                  clickLater(w, u"TSpeedButton2"_s);
              })
        .then("TFrmPreview",
              [&](QWidget& w) {
                  flow = static_cast<TFrmPreview&>(w).report().toText();
                  w.resize(900, 760);
                  shoot(w, u"fluxo-de-pagamento-visualizacao"_s);
                  click(w, u"btnFechar"_s);
              })
        .then("TFrmFluxo", [](QWidget& w) { static_cast<QDialog&>(w).reject(); })
        // the annual movement, its table and its chart
        .then("TfrmCaixa", [&](QWidget& w) { menu(w, "MovimentacaoAnualCaixa1"); })
        .then("TFrmMovimentacaoAnualCaixa",
              [&](QWidget& w) {
                  child<QDateEdit>(w, u"DataIni"_s)->setDate(first);
                  child<QDateEdit>(w, u"DataFinal"_s)->setDate(last);
                  click(w, u"BitBtn3"_s);
                  annualTotal = child<QLabel>(w, u"label5"_s)->text();
                  shoot(w, u"movimentacao-anual"_s);
                  clickLater(w, u"TSpeedButton11"_s);
              })
        .then("TRptMovimentacaoAnualColunasPagar",
              [&](QWidget& w) {
                  table = static_cast<TRptMovimentacaoAnualColunasPagar&>(w).data();
                  shoot(w, u"movimentacao-anual-tabela"_s);
                  click(w, u"btnFechar"_s);
              })
        .then("TFrmMovimentacaoAnualCaixa", [](QWidget& w) { clickLater(w, u"TSpeedButton"_s); })
        .then("TFrmGraficoMovimentacaoAnualCaixa",
              [&](QWidget& w) {
                  chartShown = true;
                  shoot(w, u"movimentacao-anual-grafico"_s, 2000);
                  click(w, u"TSpeedButton11"_s);
              })
        .then("TFrmMovimentacaoAnualCaixa", [](QWidget& w) { click(w, u"BitBtn4"_s); })
        .then("TfrmCaixa", [](QWidget& w) { click(w, u"btn11"_s); })
        .then("TFrmLiberacao", [](QWidget& w) { click(w, u"BitBtn2"_s); });
    QCOMPARE(script.run([&] { click(*m_window, u"BitBtn2"_s); }), QStringList());
    QCOMPARE(m_messages.texts(), QStringList());

    // then the period shows yesterday's movements and stores the day's balance
    for (const QString& expected : {u"DEPOSITO NO COFRE"_s, u"MATERIAL DE LIMPEZA E"_s, u"VENDA A VISTA"_s})
        QVERIFY2(period.contains(expected), qPrintable(expected + u"\n"_s + period));
    QVERIFY(count(u"saldoinicial"_s, u"1=1"_s) > 0);
    // the flow sums the day's money in
    QVERIFY2(!flow.isEmpty() && flowTotal != u"0,00"_s, qPrintable(flowTotal));
    // and the year has yesterday's month in its table, the same total as its window, and a chart
    const int month = Yesterday.month() - 1;
    QVERIFY(table.monthSums.at(month) != 0);
    QCOMPARE(br::money(table.totalSum), annualTotal);
    QVERIFY(chartShown);
}

QTEST_MAIN(TestStoreDay)
#include "tst_storeday.moc"
