/*
 * Opens the cash register for a shift. The constructor loads the shifts and operators. "Abrir o
 * Caixa" checks the picked shift and, unless a session is open on another day, reveals the store
 * and clear panels with the hour and date. The change fund is typed into the display through the
 * on-screen keypad or the filtered keyboard, and "Entrar" moves it into m_troco. Storing validates
 * the input, stores it once, emits done, may mail a notice and closes the window. m_stored blocks
 * a second store and lets Esc close without asking.
 */
#include "tfrmaberturacaixa.h"

#include "ui_tfrmaberturacaixa.h"

#include "base/brformat.h"
#include "base/dbconnection.h"
#include "base/messagesink.h"
#include "base/tdm.h"
#include "base/ui/keyboard.h"
#include "movements/movementrefused.h"
#include "output/mailsender.h"
#include "output/ui/mailsending.h"

#include <QKeyEvent>

using namespace Qt::StringLiterals;

TFrmAberturaCaixa::TFrmAberturaCaixa(TDM& dm, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmAberturaCaixa>())
    , m_dm(dm)
    , m_abertura(dm)
{
    ui->setupUi(this);
    // Each button is wired to its own slot. Shape2–Shape13 type on the display, Shape11 and
    // Label17 clear it, and Shape14 confirms the amount.
    connect(ui->Shape1, &QPushButton::clicked, this, &TFrmAberturaCaixa::Shape1Click);
    connect(ui->Panel3, &QPushButton::clicked, this, &TFrmAberturaCaixa::Panel3Click);
    connect(ui->Panel4, &QPushButton::clicked, this, &TFrmAberturaCaixa::Panel4Click);
    connect(ui->Panel5, &QPushButton::clicked, this, &TFrmAberturaCaixa::Panel5Click);
    connect(ui->Shape2, &QPushButton::clicked, this, &TFrmAberturaCaixa::Shape2Click);
    connect(ui->Shape3, &QPushButton::clicked, this, &TFrmAberturaCaixa::Shape3Click);
    connect(ui->Shape4, &QPushButton::clicked, this, &TFrmAberturaCaixa::Shape4Click);
    connect(ui->Shape5, &QPushButton::clicked, this, &TFrmAberturaCaixa::Shape5Click);
    connect(ui->Shape6, &QPushButton::clicked, this, &TFrmAberturaCaixa::Shape6Click);
    connect(ui->Shape7, &QPushButton::clicked, this, &TFrmAberturaCaixa::Shape7Click);
    connect(ui->Shape8, &QPushButton::clicked, this, &TFrmAberturaCaixa::Shape8Click);
    connect(ui->Shape9, &QPushButton::clicked, this, &TFrmAberturaCaixa::Shape9Click);
    connect(ui->Shape10, &QPushButton::clicked, this, &TFrmAberturaCaixa::Shape10Click);
    connect(ui->Shape12, &QPushButton::clicked, this, &TFrmAberturaCaixa::Shape12Click);
    connect(ui->Shape13, &QPushButton::clicked, this, &TFrmAberturaCaixa::Shape13Click);
    connect(ui->Shape11, &QPushButton::clicked, this, &TFrmAberturaCaixa::Shape11Click);
    connect(ui->Label17, &QPushButton::clicked, this, &TFrmAberturaCaixa::Label17Click);
    connect(ui->Shape14, &QPushButton::clicked, this, &TFrmAberturaCaixa::Shape14Click);
    // The keypad never takes the focus from the display, so the keyboard keeps typing there.
    for (QPushButton* key : {ui->Shape2, ui->Shape3, ui->Shape4, ui->Shape5, ui->Shape6, ui->Shape7, ui->Shape8,
                             ui->Shape9, ui->Shape10, ui->Shape11, ui->Shape12, ui->Shape13, ui->Shape14, ui->Label17})
        key->setFocusPolicy(Qt::NoFocus);
    // "X" (and Esc) close the window: an Enter or a Space meant for the window never does. Tab
    // goes through the steps in order; the fields the window fills are read, not typed in.
    ui->Panel5->setFocusPolicy(Qt::NoFocus);
    for (QLineEdit* filled : {ui->Edit1, ui->Edit2, ui->Edit3, ui->CurrencyEdit2})
        filled->setFocusPolicy(Qt::ClickFocus);
    ui->Shape1->setText(u"&Abrir o Caixa"_s);
    // The Tab order is: shift lookup, open button, keypad display, operator lookup, store panel,
    // clear panel.
    QWidget::setTabOrder(ui->LookupEdit1, ui->Shape1);
    QWidget::setTabOrder(ui->Shape1, ui->edtLocalizar);
    QWidget::setTabOrder(ui->edtLocalizar, ui->LookupEdit2);
    QWidget::setTabOrder(ui->LookupEdit2, ui->Panel4);
    QWidget::setTabOrder(ui->Panel4, ui->Panel3);
    // Key presses on the display first pass through eventFilter, which turns them into keypad
    // input.
    ui->edtLocalizar->installEventFilter(this);
    // FormCreate runs after setupUi because it fills the combo boxes that the form has just
    // created.
    FormCreate();
    ui->LookupEdit1->setFocus();
}

TFrmAberturaCaixa::~TFrmAberturaCaixa() = default;

void TFrmAberturaCaixa::FormCreate()
{
    // The store and clear panels stay hidden until Shape1Click accepts the shift.
    ui->Panel3->hide();
    ui->Panel4->hide();
    try {
        // No shift is preselected, because passing nullopt leaves the lookup at index -1.
        fillTurnos(m_abertura.turnos(), std::nullopt);
        for (const QString& nome : m_abertura.operadores())
            ui->LookupEdit2->addItem(nome.toUpper());
        // No operator is preselected. Esc counts any chosen operator as unsaved input.
        ui->LookupEdit2->setCurrentIndex(-1);
    } catch (const DbError& e) {
        m_dm.messages().error(e.message());
    }
}

void TFrmAberturaCaixa::fillTurnos(const QList<Turno>& turnos, const std::optional<Turno>& keep)
{
    // m_turnos is replaced together with the combo items, so an index in LookupEdit1 is always an
    // index in m_turnos.
    m_turnos = turnos;
    // The blocker keeps clear() and addItem() from emitting index-change signals while the list is
    // rebuilt.
    const QSignalBlocker block(ui->LookupEdit1);
    ui->LookupEdit1->clear();
    int keepIndex = -1;
    for (qsizetype i = 0; i < turnos.size(); ++i) {
        ui->LookupEdit1->addItem(turnos.at(i).descricao.toUpper());
        // The shift to keep is matched by controle, so it stays picked after a refresh even if its
        // position or description changed. If it is gone, the index stays -1.
        if (keep && turnos.at(i).controle == keep->controle)
            keepIndex = int(i);
    }
    ui->LookupEdit1->setCurrentIndex(keepIndex);
}

std::optional<Turno> TFrmAberturaCaixa::pickedTurno() const
{
    const int i = ui->LookupEdit1->currentIndex();
    // With no selection, the index is -1 and nullopt is returned. checkShift and validate decide
    // what an empty shift means.
    if (i < 0 || i >= m_turnos.size())
        return std::nullopt;
    Turno picked = m_turnos.at(i);
    picked.descricao = ui->LookupEdit1->currentText(); // the session keeps the lookup's text
    return picked;
}

void TFrmAberturaCaixa::Shape1Click()
{
    const std::optional<Turno> picked = pickedTurno();
    AberturaCaixa::ShiftCheck check;
    try {
        // An empty pick is passed on as it is. A refusal is a warning and a database failure an
        // error, and both leave the window unchanged.
        check = m_abertura.checkShift(picked);
    } catch (const MovementRefused& e) {
        m_dm.messages().warning(e.message());
        return;
    } catch (const DbError& e) {
        m_dm.messages().error(e.message());
        return;
    }
    // The lookup is refilled with the shifts from the check, keeping its reference shift selected.
    fillTurnos(check.shifts, check.reference);
    ui->Edit3->setText(check.turnoEmVigor.toUpper());
    if (!check.warning.isEmpty())
        m_dm.messages().warning(check.warning);
    // The warnings are shown first, so the user reads them before the window closes further down.
    if (check.openToday)
        m_dm.messages().warning(AberturaCaixa::MsgNaoFechado);
    // When a session is open on another day, the panels stay hidden, so nothing can be stored from
    // this window.
    if (!check.openOtherDay) {
        ui->Panel3->show();
        ui->Panel4->show();
        ui->Edit1->setText(check.hora);
        ui->Edit2->setText(check.data);
        ui->edtLocalizar->setFocus();
    }
    if (check.closedToday)
        m_dm.messages().warning(AberturaCaixa::MsgJaAberto);
    // An already open session ends the window as a rejection, after its warning has been shown.
    if (check.openToday)
        reject();
}

void TFrmAberturaCaixa::Panel4Click()
{
    // A stored opening is never stored again, even if this slot is reached while the buttons are
    // disabled.
    if (m_stored)
        return;
    // The fund is m_troco, the amount confirmed with "Entrar", not whatever is still on the
    // display.
    const AberturaCaixa::Input input{m_troco, ui->LookupEdit2->currentText(), pickedTurno(), ui->Edit3->text()};
    if (const auto refusal = m_abertura.validate(input)) {
        m_dm.messages().warning(refusal->message);
        // The focus moves to the field the refusal names, so the user can correct it at once.
        switch (refusal->field) {
        case AberturaCaixa::Field::Troco:
            ui->CurrencyEdit2->setFocus();
            break;
        case AberturaCaixa::Field::Operador:
            ui->LookupEdit2->setFocus();
            break;
        case AberturaCaixa::Field::Turno:
            ui->LookupEdit1->setFocus();
            break;
        case AberturaCaixa::Field::TurnoEmVigor:
            ui->Edit3->setFocus();
            break;
        }
        return;
    }
    AberturaCaixa::Stored stored;
    try {
        stored = m_abertura.store(input);
    } catch (const ShiftStillOpen& e) {
        // Another workstation opened this shift meanwhile: as with "Abrir o Caixa", leave.
        m_dm.messages().warning(e.message());
        reject();
        return;
    } catch (const MovementRefused& e) {
        m_dm.messages().warning(e.message());
        return;
    } catch (const DbError& e) {
        m_dm.messages().error(u"Não foi possível gravar a abertura do caixa.\n\n%1"_s.arg(e.message()));
        return;
    }
    // Stored: a failing mail must not lead to a second opening.
    m_stored = true;
    ui->Panel4->setEnabled(false);
    ui->Panel3->setEnabled(false);
    Q_EMIT done(AberturaCaixa::doneText(stored));
    if (m_abertura.noticeWanted()) {
        try {
            // A mail failure is only reported. The window still accepts, because the opening is
            // already stored.
            sendMailWhileBusy(this, MailAccount::fromSettings(m_dm.settings()), m_abertura.notice(stored));
            m_dm.messages().show(MessageSink::Kind::Warning, u"Atenção"_s, u"A Messagem Foi Enviada com Sucesso"_s);
        } catch (const MailError& e) {
            m_dm.messages().show(MessageSink::Kind::Information, MessageSink::defaultTitle(), e.message());
        }
    }
    accept();
}

void TFrmAberturaCaixa::Panel3Click()
{
    // Clearing resets the fund, the operator, the shift in force, the hour and the date. The shift
    // pick and the display text are kept.
    setTroco(0.0);
    ui->LookupEdit2->setCurrentIndex(-1);
    ui->Edit3->clear();
    ui->Edit1->clear();
    ui->Edit2->clear();
}

void TFrmAberturaCaixa::Panel5Click()
{
    reject();
}

void TFrmAberturaCaixa::appendKey(const QString& key)
{
    // Keys are appended without any check. keypadAmount parses and judges the whole text when
    // "Entrar" is pressed.
    ui->edtLocalizar->setText(ui->edtLocalizar->text() + key);
}

void TFrmAberturaCaixa::Shape2Click()
{
    appendKey(ui->Shape2->text());
}
void TFrmAberturaCaixa::Shape3Click()
{
    appendKey(ui->Shape3->text());
}
void TFrmAberturaCaixa::Shape4Click()
{
    appendKey(ui->Shape4->text());
}
void TFrmAberturaCaixa::Shape5Click()
{
    appendKey(ui->Shape5->text());
}
void TFrmAberturaCaixa::Shape6Click()
{
    appendKey(ui->Shape6->text());
}
void TFrmAberturaCaixa::Shape7Click()
{
    appendKey(ui->Shape7->text());
}
void TFrmAberturaCaixa::Shape8Click()
{
    appendKey(ui->Shape8->text());
}
void TFrmAberturaCaixa::Shape9Click()
{
    appendKey(ui->Shape9->text());
}
void TFrmAberturaCaixa::Shape10Click()
{
    appendKey(ui->Shape10->text());
}
void TFrmAberturaCaixa::Shape12Click()
{
    appendKey(ui->Shape12->text());
}
void TFrmAberturaCaixa::Shape13Click()
{
    appendKey(ui->Shape13->text());
}

void TFrmAberturaCaixa::Shape11Click()
{
    // Shape11, Label17 and the Delete key all empty the display without touching m_troco.
    ui->edtLocalizar->clear();
}

void TFrmAberturaCaixa::Label17Click()
{
    ui->edtLocalizar->clear();
}

void TFrmAberturaCaixa::Shape14Click()
{
    // keypadAmount returns either the amount or a message. With a message, the display keeps its
    // text so it can be corrected.
    const auto amount = AberturaCaixa::keypadAmount(ui->edtLocalizar->text());
    if (const QString* message = std::get_if<QString>(&amount)) {
        m_dm.messages().warning(*message);
        return;
    }
    setTroco(std::get<double>(amount));
    // The display is cleared only after the amount is accepted into m_troco.
    ui->edtLocalizar->clear();
}

bool TFrmAberturaCaixa::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the display are filtered. A key that typeOnDisplay takes is consumed
    // here.
    if (watched == ui->edtLocalizar && event->type() == QEvent::KeyPress &&
        typeOnDisplay(*static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool TFrmAberturaCaixa::typeOnDisplay(const QKeyEvent& key)
{
    // Keypad and Shift are ignored, so keypad digits and shifted keys still type. Any other
    // modifier leaves the key to shortcuts.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods != Qt::NoModifier)
        return false; // shortcuts (Alt+S for "&Salva Abertura") go on
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on the display works like the "Entrar" key.
        Shape14Click();
        return true;
    case Qt::Key_Backspace: {
        QString text = ui->edtLocalizar->text();
        text.chop(1);
        ui->edtLocalizar->setText(text);
        return true;
    }
    case Qt::Key_Delete:
        Shape11Click();
        return true;
    case Qt::Key_Comma:
        appendKey(u","_s);
        return true;
    case Qt::Key_Period:
        // The numeric keypad's decimal key gives a dot on some layouts; the main keyboard's dot
        // is kept as typed and read as the other money windows read it ("150.00" is 150,00).
        appendKey(key.modifiers() & Qt::KeypadModifier ? u","_s : u"."_s);
        return true;
    default:
        break;
    }
    if (key.key() >= Qt::Key_0 && key.key() <= Qt::Key_9) {
        // Digit keys are mapped to their characters; for example, Key_7 gives '0' + 7, which is
        // "7".
        appendKey(QString(QChar(u'0' + (key.key() - Qt::Key_0))));
        return true;
    }
    // Any other character is not part of an amount; Tab, Esc and the like go on.
    return !key.text().isEmpty() && key.text().at(0).isPrint();
}

void TFrmAberturaCaixa::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        // Input counts as unsaved only before storing, and only when the display has text, a fund
        // was confirmed or an operator was chosen.
        const bool unsaved = !m_stored && (!ui->edtLocalizar->text().isEmpty() || m_troco != 0.0 ||
                                           ui->LookupEdit2->currentIndex() >= 0);
        // When escapeMayClose refuses, returning without calling the base class keeps the dialog
        // open.
        if (!keyboard::escapeMayClose(m_dm.messages(), unsaved))
            return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmAberturaCaixa::setTroco(double value)
{
    m_troco = value;
    // Blank while zero, as the amount field always showed.
    ui->CurrencyEdit2->setText(value == 0.0 ? QString() : br::money(value));
}
