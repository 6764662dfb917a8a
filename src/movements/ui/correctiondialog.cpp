/*
 * Asks for the reason for a correction to a closed day and, only when withApprover is set, the
 * name and password of the person who authorises it. ask() builds the dialog, runs it modally and
 * returns the typed answer only when it was accepted. accept() refuses a trimmed reason shorter
 * than CashBook::MinReasonLength and keeps the dialog open. Esc asks before closing once anything
 * has been typed.
 */
#include "correctiondialog.h"

#include "base/messagesink.h"
#include "base/ui/keyboard.h"
#include "movements/cashbook.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CorrectionDialog::CorrectionDialog(MessageSink& messages, bool withApprover, const QString& what, QWidget* parent)
    : QDialog(parent)
    , m_messages(messages)
    , m_reason(new QLineEdit(this))
{
    setWindowTitle(u"Correção de caixa fechado"_s);
    setObjectName(u"CorrectionDialog"_s);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(what, this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* form = new QFormLayout();
    m_reason->setObjectName(u"edtMotivo"_s);
    m_reason->setMaxLength(255);
    // The label takes its minimum from CashBook, so the number shown always matches the check in
    // accept().
    form->addRow(u"Motivo (mínimo %1 caracteres):"_s.arg(CashBook::MinReasonLength), m_reason);
    // Without an approver, m_user and m_password stay null, and answer() returns empty strings for
    // those two fields.
    if (withApprover) {
        m_user = new QLineEdit(this);
        m_user->setObjectName(u"edtAutorizador"_s);
        m_password = new QLineEdit(this);
        m_password->setObjectName(u"edtSenhaAutorizador"_s);
        m_password->setEchoMode(QLineEdit::Password);
        form->addRow(u"Usuário que autoriza:"_s, m_user);
        form->addRow(u"Senha de quem autoriza:"_s, m_password);
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The button box's accepted signal goes through the overridden accept(), so OK is always
    // checked against the minimum reason length.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(440, sizeHint().height());
}

CorrectionAnswer CorrectionDialog::answer() const
{
    return {m_reason->text(), m_user ? m_user->text() : QString(), m_password ? m_password->text() : QString()};
}

void CorrectionDialog::accept()
{
    // The reason is trimmed, so leading and trailing spaces never count towards the minimum
    // length.
    if (m_reason->text().trimmed().size() < CashBook::MinReasonLength) {
        m_messages.warning(CashBook::reasonTooShortMessage());
        m_reason->setFocus();
        return;
    }
    QDialog::accept();
}

void CorrectionDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        const CorrectionAnswer a = answer();
        const bool typed =
            !a.reason.trimmed().isEmpty() || !a.approverUser.trimmed().isEmpty() || !a.approverPassword.isEmpty();
        if (!keyboard::escapeMayClose(m_messages, typed))
            return;
    }
    QDialog::keyPressEvent(event);
}

std::optional<CorrectionAnswer> CorrectionDialog::ask(MessageSink& messages, QWidget* parent, bool withApprover,
                                                      const QString& what)
{
    // The dialog lives on the stack, so its answer is read here, after exec() returns and before
    // the dialog is destroyed.
    CorrectionDialog d(messages, withApprover, what, parent);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return d.answer();
}
