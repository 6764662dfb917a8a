/*
 * Dialog that carries one cash movement from the keyboard to storage. attach must come before any
 * key or confirm, since both dereference the fields it sets. confirm validates, asks about the
 * drawer where needed, stores, emits done, mails when wanted and accepts. m_stored makes the
 * window single-use.
 */
#include "cashmovementwindow.h"

#include "uppercasevalidator.h"

#include "base/clock.h"
#include "base/dbconnection.h"
#include "base/messagesink.h"
#include "base/tdm.h"
#include "base/ui/keyboard.h"
#include "movements/cashmovement.h"
#include "movements/movementrefused.h"
#include "output/mailsender.h"
#include "output/ui/mailsending.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>

#include <QMetaObject>
#include <cmath>

using namespace Qt::StringLiterals;

CashMovementWindow::CashMovementWindow(TDM& dm, std::unique_ptr<CashMovement> movement, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_movement(std::move(movement))
{
}

CashMovementWindow::~CashMovementWindow() = default;

void CashMovementWindow::attach(QLineEdit* reason, QLineEdit* amount, QAbstractButton* confirm)
{
    m_reason = reason;
    m_amount = amount;
    m_confirm = confirm;
    // The validator is parented to the field, which owns it. The max length equals
    // MaxReasonLength, so typing cannot exceed what validate accepts.
    m_reason->setValidator(new UpperCaseValidator(m_reason));
    m_reason->setMaxLength(CashMovement::MaxReasonLength);
}

void CashMovementWindow::showUserInCaption()
{
    const QString user = m_dm.LoggedUser();
    if (user.isEmpty()) {
        m_dm.messages().show(MessageSink::Kind::Warning, u"Erro de Inicialização"_s,
                             u"Este sistema só pode ser executado através dos aplicativos da QUILATE SISTEMAS."_s);
        m_confirm->setEnabled(false);
        // Queued, so the dialog rejects after the current caller returns rather than inside it.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    setWindowTitle(u"Atualizado 27-09-2018 / 09:00 - Nome do Usuário : "_s + user + u" - "_s + m_dm.storeName());
}

void CashMovementWindow::keyPressEvent(QKeyEvent* event)
{
    // Enter goes on: from the reason to the amount, from the amount to "Confirmar".
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event->isAutoRepeat()) {
        if (focusWidget() == m_reason) {
            m_amount->setFocus();
            m_amount->selectAll();
            return;
        }
        if (focusWidget() == m_amount) {
            confirm();
            return;
        }
    }
    if (event->matches(QKeySequence::Cancel)) {
        // Text counts as unsaved only until the movement is stored. escapeMayClose decides whether
        // Escape may reach the dialog and close it.
        const bool unsaved =
            !m_stored && (!m_reason->text().trimmed().isEmpty() || !m_amount->text().trimmed().isEmpty());
        if (!keyboard::escapeMayClose(m_dm.messages(), unsaved))
            return;
    }
    QDialog::keyPressEvent(event);
}

// Whether to go on: taking out more than the drawer is expected to hold is asked first.
bool CashMovementWindow::asksAboutTheDrawer(const CashMovement::Input& input)
{
    // Without a drawer-cash callback, or for a reinforcement, there is nothing to check.
    if (!m_drawerCash || !m_movement->takesOut())
        return true;
    const std::optional<double> amount = m_movement->amountOf(input);
    std::optional<double> drawer;
    try {
        if (const std::optional<int> session = m_movement->openSession())
            drawer = m_drawerCash(*session);
    } catch (const DbError& e) {
        m_dm.messages().error(e.message());
        return false;
    }
    // Compared in cents: an amount of 100,00 against a drawer total computed as 99.9999999 rounds
    // to 10000 on both sides, so no question is asked. An unknown amount or drawer lets the
    // movement go on.
    if (!amount || !drawer || std::llround(*amount * 100) <= std::llround(*drawer * 100))
        return true;
    if (m_dm.messages().ask(MessageSink::defaultTitle(), m_movement->moreThanTheDrawerQuestion(*amount, *drawer)))
        return true;
    m_amount->setFocus();
    m_amount->selectAll();
    return false;
}

void CashMovementWindow::confirm()
{
    // A second Enter or click after storing does nothing.
    if (m_stored)
        return;
    const CashMovement::Input input{m_reason->text(), m_amount->text()};
    if (const auto refusal = m_movement->validate(input)) {
        m_dm.messages().warning(refusal->message);
        QLineEdit* field = refusal->field == CashMovement::Field::Reason ? m_reason : m_amount;
        field->setFocus();
        field->selectAll();
        return;
    }
    if (!asksAboutTheDrawer(input))
        return;
    CashMovement::Stored stored;
    try {
        // A refusal uses the kind it carries, warning or error. Database errors name the movement,
        // for example "Não foi possível gravar a sangria".
        stored = m_movement->store(input);
    } catch (const MovementRefused& e) {
        m_dm.messages().show(e.kind(), MessageSink::defaultTitle(), e.message());
        return;
    } catch (const DbError& e) {
        m_dm.messages().error(u"Não foi possível gravar %1.\n\n%2"_s.arg(m_movement->name(), e.message()));
        return;
    }
    // From here on this window is done: a failing mail must not lead to a second movement.
    m_stored = true;
    m_confirm->setEnabled(false);
    // The status line uses the wall-clock time of storing, which can differ from a late entry's
    // recorded time.
    Q_EMIT done(m_movement->doneText(stored, m_dm.clock().time()));
    if (m_movement->noticeWanted()) {
        try {
            sendMailWhileBusy(this, MailAccount::fromSettings(m_dm.settings()), m_movement->notice(stored));
            m_dm.messages().show(MessageSink::Kind::Warning, u"Atenção"_s, u"A Messagem Foi Enviada com Sucesso"_s);
        } catch (const MailError& e) {
            // A failed mail only informs: the movement is already stored, and the window still
            // closes.
            m_dm.messages().show(MessageSink::Kind::Information, MessageSink::defaultTitle(), e.message());
        }
    }
    accept();
}
