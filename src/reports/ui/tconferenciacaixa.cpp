/*
 * Dialog in which a register session's cash is counted by kind, either typed directly or, for the
 * first kind, summed from banknotes and coins. In a blind count the expected and difference
 * columns appear only after Gravar. Saving locks the fields and reveals those columns, and when
 * the request asks for it, stores the count at once. Confirmar saves first if needed, then checks
 * the record with CashCount::problem against the tolerance and against whether the expected
 * amounts were seen, and accepts, keeping the record for count() and ask(). m_saved,
 * m_expectedSeen, m_savedVersion, m_approvedBy and the optional reason field carry the state
 * between these steps.
 */
#include "tconferenciacaixa.h"

#include "base/brformat.h"
#include "base/messagesink.h"
#include "base/tdm.h"
#include "base/ui/keyboard.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Grid columns of the count box: column 0 holds the kind names and column 1 the typed counts;
// columns 2 and 3 are filled only by reveal.
constexpr int kCountColumn = 1;
constexpr int kExpectedColumn = 2;
constexpr int kDifferenceColumn = 3;
// Row 0 is the header and the kinds take rows 1 to N, so totals sit on row N+1; with four kinds
// that is row 5.
constexpr int kTotalRow = int(kCountKinds.size()) + 1;

// Object name of a piece's spin box, made from its value in cents, as cedula_ followed by that
// number.
QString pieceName(int cents)
{
    return u"cedula_%1"_s.arg(cents);
}

void colour(QLabel* label, double difference)
{
    // The difference is rounded to whole cents before its sign is taken, so a remainder such as
    // -0.004 gives 0 and no colour while -0.01 is red. A zero clears the style.
    const qint64 c = std::llround(difference * 100.0);
    label->setStyleSheet(c < 0   ? u"color: #c00000; font-weight: bold;"_s
                         : c > 0 ? u"color: #0030c0; font-weight: bold;"_s
                                 : QString());
}

} // namespace

TConferenciaCaixa::TConferenciaCaixa(TDM& dm, const CountRequest& request, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_dm(dm)
    , m_request(request)
    , m_approval(dm, m_request)
{
    setObjectName(u"TConferenciaCaixa"_s);
    setWindowTitle(u"Conferência do Caixa"_s);
    auto* layout = new QVBoxLayout(this);

    // The turn's name is shown when known, its number otherwise.
    const CashSession& s = m_request.session;
    auto* head = new QLabel(u"Caixa %1 · Turno %2 · Operador %3 · Aberto em %4 %5"_s.arg(
                                s.numCaixa, s.turnoName.isEmpty() ? QString::number(s.turno) : s.turnoName, s.operador,
                                br::date(s.opened), br::time(s.openedAt)),
                            this);
    head->setObjectName(u"cabecalho"_s);
    layout->addWidget(head);

    auto* countBox = new QGroupBox(u"Contagem"_s, this);
    m_grid = new QGridLayout(countBox);
    m_grid->addWidget(new QLabel(u"<b>Espécie</b>"_s), 0, 0);
    m_grid->addWidget(new QLabel(u"<b>Contado</b>"_s), 0, kCountColumn);
    for (int i = 0; i < int(kCountKinds.size()); ++i) {
        const CountKind k = kCountKinds.at(size_t(i));
        m_grid->addWidget(new QLabel(countKindName(k)), i + 1, 0);
        auto* edit = new QLineEdit(countBox);
        edit->setObjectName(u"contado_"_s + countKindKey(k));
        edit->setAlignment(Qt::AlignRight);
        edit->setPlaceholderText(u"0,00"_s);
        // Each keystroke recomputes the total and, once revealed, the differences.
        connect(edit, &QLineEdit::textChanged, this, &TConferenciaCaixa::refresh);
        m_grid->addWidget(edit, i + 1, kCountColumn);
        // m_counted is keyed by the kind's position in kCountKinds, the same index that
        // typedCounts, refresh and reveal use.
        m_counted.insert(i, edit);
    }
    m_grid->addWidget(new QLabel(u"<b>Total</b>"_s), kTotalRow, 0);
    m_countedTotal = new QLabel(countBox);
    m_countedTotal->setObjectName(u"contado_total"_s);
    m_countedTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_grid->addWidget(m_countedTotal, kTotalRow, kCountColumn);
    layout->addWidget(countBox);

    auto* piecesBox = new QGroupBox(u"Cédulas e moedas (opcional: o dinheiro é a soma)"_s, this);
    auto* pieces = new QGridLayout(piecesBox);
    for (int i = 0; i < int(kCashPieces.size()); ++i) {
        const int cents = kCashPieces.at(size_t(i));
        auto* spin = new QSpinBox(piecesBox);
        spin->setObjectName(pieceName(cents));
        spin->setRange(0, 99999);
        // The piece's value in cents is kept on the spin box and read back by piecesChanged and
        // piecesText.
        spin->setProperty("centavos", cents);
        connect(spin, &QSpinBox::valueChanged, this, &TConferenciaCaixa::piecesChanged);
        // Four pieces go on each grid row, a label and then a spin box: piece 5 lands on row 1,
        // columns 2 and 3.
        pieces->addWidget(new QLabel(br::money(cents / 100.0)), i / 4, (i % 4) * 2);
        pieces->addWidget(spin, i / 4, (i % 4) * 2 + 1);
        m_pieces.append(spin);
    }
    layout->addWidget(piecesBox);

    m_approvalBox = new QGroupBox(u"Diferença acima da tolerância (%1)"_s.arg(br::money(m_request.tolerance)), this);
    m_approvalBox->setObjectName(u"aprovacao"_s);
    auto* form = new QFormLayout(m_approvalBox);
    m_note = new QPlainTextEdit(m_approvalBox);
    m_note->setObjectName(u"observacao"_s);
    m_note->setMaximumHeight(60);
    form->addRow(u"Observação:"_s, m_note);
    m_approver = new QLineEdit(m_approvalBox);
    m_approver->setObjectName(u"aprovador"_s);
    form->addRow(u"Autorizado por (usuário):"_s, m_approver);
    m_password = new QLineEdit(m_approvalBox);
    m_password->setObjectName(u"senhaAprovador"_s);
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(u"Senha:"_s, m_password);
    m_authorize = new QPushButton(u"&Autorizar"_s, m_approvalBox);
    m_authorize->setObjectName(u"autorizar"_s);
    connect(m_authorize, &QPushButton::clicked, this, &TConferenciaCaixa::AutorizarClick);
    form->addRow(QString(), m_authorize);
    // Hidden until a saved count needs another person's approval.
    m_approvalBox->setVisible(false);
    layout->addWidget(m_approvalBox);

    m_status = new QLabel(this);
    m_status->setObjectName(u"situacao"_s);
    m_status->setWordWrap(true);
    layout->addWidget(m_status);

    auto* buttons = new QHBoxLayout;
    m_save = new QPushButton(u"&Gravar Contagem"_s, this);
    m_save->setObjectName(u"gravar"_s);
    m_confirm = new QPushButton(u"&Fechar o Caixa"_s, this);
    m_confirm->setObjectName(u"confirmar"_s);
    m_recount = new QPushButton(u"Contar de &Novo"_s, this);
    m_recount->setObjectName(u"recontar"_s);
    // Shown only while a saved count is locked, through lockCount.
    m_recount->setVisible(false);
    auto* cancel = new QPushButton(u"&Cancelar"_s, this);
    cancel->setObjectName(u"cancelar"_s);
    connect(m_recount, &QPushButton::clicked, this, &TConferenciaCaixa::RecontarClick);
    connect(m_save, &QPushButton::clicked, this, &TConferenciaCaixa::GravarClick);
    connect(m_confirm, &QPushButton::clicked, this, &TConferenciaCaixa::ConfirmarClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(m_recount);
    buttons->addWidget(m_save);
    buttons->addWidget(m_confirm);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // A session that already has a stored count opens as a recount, with the reason field and its
    // status text.
    if (m_request.storeOnSave && m_request.saved) {
        addReason(u"Já há uma contagem gravada deste caixa: conte de novo e informe o motivo da recontagem."_s);
        m_expectedSeen = m_request.blind; // the count saved before was shown its expected amounts
    }
    // The blind-count status is written only when there is no reason field, so it never replaces
    // the recount status set just above.
    if (!m_request.blind)
        reveal();
    else if (!m_reason)
        m_status->setText(u"Conferência cega: conte e grave a contagem; o esperado aparece depois."_s);
    refresh();
}

void TConferenciaCaixa::addReason(const QString& status)
{
    // The reason row goes at index 1 of the main layout, right under the header label; an empty
    // status leaves the current status text as it is.
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(u"Motivo da recontagem:"_s, this));
    m_reason = new QLineEdit(this);
    m_reason->setObjectName(u"motivo"_s);
    m_reason->setMaxLength(255);
    row->addWidget(m_reason);
    static_cast<QVBoxLayout*>(layout())->insertLayout(1, row);
    if (!status.isEmpty())
        m_status->setText(status);
}

TConferenciaCaixa::~TConferenciaCaixa() = default;

// A count typed (or a note, a reason, an approver) and not yet kept in the closing.
bool TConferenciaCaixa::typedAnything() const
{
    // Text holding only spaces counts as nothing; m_reason is null when the window has no reason
    // field.
    const auto typed = [](const QLineEdit* e) { return e && !e->text().trimmed().isEmpty(); };
    return std::any_of(m_counted.cbegin(), m_counted.cend(), typed) ||
           std::any_of(m_pieces.cbegin(), m_pieces.cend(), [](const QSpinBox* s) { return s->value() != 0; }) ||
           (m_note && !m_note->toPlainText().trimmed().isEmpty()) || typed(m_reason) || typed(m_approver);
}

void TConferenciaCaixa::keyPressEvent(QKeyEvent* event)
{
    // Escape reaches QDialog, which closes the window, only when escapeMayClose allows it for what
    // was typed; every other key passes through as usual.
    if (event->matches(QKeySequence::Cancel) && !keyboard::escapeMayClose(m_dm.messages(), typedAnything()))
        return;
    QDialog::keyPressEvent(event);
}

std::optional<CashCountRecord> TConferenciaCaixa::ask(TDM& dm, const CountRequest& request, QWidget* parent)
{
    // Runs the dialog modally: cancelling gives nullopt and accepting gives count().
    TConferenciaCaixa w(dm, request, parent);
    if (w.exec() != QDialog::Accepted)
        return std::nullopt;
    return w.count();
}

// The expected and difference columns are made only now in blind mode: nothing in the window
// holds them before.
void TConferenciaCaixa::reveal()
{
    // Later calls do nothing, so the labels are made only once.
    if (!m_expected.isEmpty())
        return;
    // The new labels take the count box as parent, found through the first count field.
    QWidget* box = m_counted.value(0)->parentWidget();
    m_grid->addWidget(new QLabel(u"<b>Esperado</b>"_s, box), 0, kExpectedColumn);
    m_grid->addWidget(new QLabel(u"<b>Diferença</b>"_s, box), 0, kDifferenceColumn);
    for (int i = 0; i < int(kCountKinds.size()); ++i) {
        const CountKind k = kCountKinds.at(size_t(i));
        auto* expected = new QLabel(br::money(m_request.expected.of(k)), box);
        expected->setObjectName(u"esperado_"_s + countKindKey(k));
        expected->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* difference = new QLabel(box);
        difference->setObjectName(u"diferenca_"_s + countKindKey(k));
        difference->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->addWidget(expected, i + 1, kExpectedColumn);
        m_grid->addWidget(difference, i + 1, kDifferenceColumn);
        m_expected.insert(i, expected);
        m_difference.insert(i, difference);
    }
    m_expectedTotal = new QLabel(br::money(m_request.expected.total()), box);
    m_expectedTotal->setObjectName(u"esperado_total"_s);
    m_expectedTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_differenceTotal = new QLabel(box);
    m_differenceTotal->setObjectName(u"diferenca_total"_s);
    m_differenceTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_grid->addWidget(m_expectedTotal, kTotalRow, kExpectedColumn);
    m_grid->addWidget(m_differenceTotal, kTotalRow, kDifferenceColumn);
}

std::optional<QList<double>> TConferenciaCaixa::typedCounts(bool tell)
{
    QList<double> out;
    for (int i = 0; i < int(kCountKinds.size()); ++i) {
        // A blank field counts as 0, so kinds that are not typed count as nothing.
        const QString text = m_counted.value(i)->text().trimmed();
        if (text.isEmpty()) {
            out << 0.0;
            continue;
        }
        const std::optional<double> v = br::parseNumber(text);
        // Rejects text that is not a number, a negative amount, or more than two decimals such as
        // 10,005. The whole list fails at the first bad field.
        if (!v || *v < 0 || br::typedDecimals(text) > 2) {
            // Only saving and confirming warn and move the focus; the live refresh passes false
            // and just shows a question mark.
            if (tell) {
                m_dm.messages().warning(u"Valor contado inválido em %1: \"%2\" (use um valor como 1.234,56)."_s.arg(
                    countKindName(kCountKinds.at(size_t(i))), text));
                m_counted.value(i)->setFocus();
            }
            return std::nullopt;
        }
        out << *v;
    }
    return out;
}

void TConferenciaCaixa::piecesChanged()
{
    // The sum is taken in whole cents as 64-bit integers, so no rounding builds up: 3 pieces of
    // 5000 cents and 2 of 25 give 15050 cents, shown as 150,50.
    qint64 cents = 0;
    for (const QSpinBox* s : std::as_const(m_pieces))
        cents += qint64(s->value()) * s->property("centavos").toInt();
    // With no pieces the first field keeps what was typed. Setting its text fires textChanged, and
    // so refresh.
    if (cents > 0)
        m_counted.value(0)->setText(br::money(double(cents) / 100.0));
    // The field is read-only while the pieces give its value or while the count is saved.
    m_counted.value(0)->setReadOnly(cents > 0 || m_saved);
}

QString TConferenciaCaixa::piecesText() const
{
    QStringList parts;
    // Only pieces with a quantity are listed, as value x quantity joined by semicolons;
    // currentRecord puts this text in the record's notes.
    for (const QSpinBox* s : m_pieces)
        if (s->value() > 0)
            parts << u"%1 x %2"_s.arg(br::money(s->property("centavos").toInt() / 100.0)).arg(s->value());
    return parts.join(u"; "_s);
}

void TConferenciaCaixa::refresh()
{
    // An invalid field gives a question mark as the total and clears every difference, with no
    // warning on each keystroke.
    const std::optional<QList<double>> counted = typedCounts(false);
    double total = 0;
    if (counted)
        for (double v : *counted)
            total += v;
    m_countedTotal->setText(counted ? br::money(total) : u"?"_s);
    // Before reveal, only the counted total is shown.
    if (m_expected.isEmpty())
        return;
    for (int i = 0; i < int(kCountKinds.size()); ++i) {
        QLabel* d = m_difference.value(i);
        if (!counted) {
            d->clear();
            continue;
        }
        // A difference is the count minus the expected amount, so it is negative when short.
        const double diff = counted->at(i) - m_request.expected.of(kCountKinds.at(size_t(i)));
        d->setText(br::money(diff));
        colour(d, diff);
    }
    if (counted) {
        const double diff = total - m_request.expected.total();
        m_differenceTotal->setText(br::money(diff));
        colour(m_differenceTotal, diff);
    } else {
        m_differenceTotal->clear();
    }
}

CashCountRecord TConferenciaCaixa::currentRecord(const QList<double>& counted) const
{
    // The pieces text, the note and the approver come from the window and are added to the record
    // that CashCount::record builds from the request and the counts.
    CashCountRecord r = CashCount::record(m_request, counted);
    r.notes = piecesText();
    r.note = m_note->toPlainText().trimmed();
    r.approvedBy = m_approvedBy;
    return r;
}

void TConferenciaCaixa::GravarClick()
{
    // A saved count is locked; RecontarClick must open it again first.
    if (m_saved)
        return;
    // At least one field must hold text; a field holding only spaces counts as empty.
    if (std::none_of(m_counted.cbegin(), m_counted.cend(),
                     [](const QLineEdit* e) { return !e->text().trimmed().isEmpty(); })) {
        // An empty window is no count: an all-zero count is typed, never taken by a slip.
        m_dm.messages().warning(u"Nada foi contado: digite o valor contado de cada espécie (0,00 onde não houver) "
                                "antes de gravar."_s);
        m_counted.value(0)->setFocus();
        return;
    }
    // Every field must parse; otherwise the warning names the first bad kind and nothing is saved.
    const std::optional<QList<double>> counted = typedCounts(true);
    if (!counted)
        return;
    if (m_request.storeOnSave) {
        // Stored before anything is revealed: leaving the window afterwards keeps it, and the
        // next count of this session is a recount with its reason.
        CashCountRecord r = currentRecord(*counted);
        if (m_reason) {
            // A trimmed reason shorter than kMinimumNoteLength stops the save and puts the focus
            // on the reason field.
            r.reason = m_reason->text().trimmed();
            if (r.reason.size() < CashCount::kMinimumNoteLength) {
                m_dm.messages().warning(CashCount::recountReasonMessage());
                m_reason->setFocus();
                return;
            }
        }
        try {
            // The stored version is kept for ConfirmarClick, which puts it on the record instead
            // of checking the reason again.
            m_savedVersion = CashCount::save(m_dm.MyConnection1(), r, m_dm.auditActor());
        } catch (const DbError& e) {
            // After a database error nothing is locked or revealed, so the count can be corrected
            // and saved again.
            m_dm.messages().error(e.message());
            return;
        }
        // The reason saved with this version can no longer be changed; RecontarClick clears it and
        // opens it again.
        if (m_reason)
            m_reason->setReadOnly(true);
    }
    // The count is locked before reveal and refresh, so the differences appear only once it can no
    // longer be edited.
    m_saved = true;
    lockCount(true);
    reveal();
    refresh();
    const CashCountRecord r = currentRecord(*counted);
    // The approval box opens when the difference passes the tolerance, and also when the expected
    // amounts were seen before this count, even within tolerance. Only an unseen count within
    // tolerance goes without it.
    if (m_expectedSeen && !r.beyond(m_request.tolerance)) {
        m_approvalBox->setVisible(true);
        m_status->setText(CashCount::seenExpectedMessage());
    } else if (r.beyond(m_request.tolerance)) {
        m_approvalBox->setVisible(true);
        m_status->setText(u"A diferença passa da tolerância de %1: escreva o motivo e peça a autorização de outra "
                          "pessoa."_s.arg(br::money(m_request.tolerance)));
    } else {
        m_status->setText(u"Contagem gravada: diferença dentro da tolerância."_s);
    }
    if (m_request.storeOnSave) {
        m_status->setText(m_status->text() + u" A contagem está gravada; sair agora não a desfaz."_s);
    }
}

// A saved count is shown locked (greyed, not a field that ignores typing); "Contar de Novo"
// opens it again.
void TConferenciaCaixa::lockCount(bool locked)
{
    // Disabled fields show the count greyed out. The save button follows them, and the recount
    // button is visible only while the count is locked.
    for (QLineEdit* e : std::as_const(m_counted))
        e->setEnabled(!locked);
    for (QSpinBox* s : std::as_const(m_pieces))
        s->setEnabled(!locked);
    m_save->setEnabled(!locked);
    m_recount->setVisible(locked);
}

void TConferenciaCaixa::RecontarClick()
{
    if (!m_saved)
        return;
    m_saved = false;
    // Any approval belonged to the old count and is dropped; the approver can be typed again and
    // the password is cleared.
    m_approvedBy.clear();
    m_approver->setReadOnly(false);
    m_authorize->setEnabled(true);
    m_password->clear();
    m_approvalBox->setVisible(false);
    // In a blind count the expected amounts are in sight now: the recount needs a witness.
    m_expectedSeen = m_expectedSeen || m_request.blind;
    lockCount(false);
    if (m_request.storeOnSave) {
        // The count saved stays in the history; the new one is a recount, with its reason.
        if (!m_reason) {
            addReason({});
        } else {
            m_reason->clear();
            m_reason->setReadOnly(false);
        }
        m_status->setText(u"Conte de novo, informe o motivo da recontagem e grave: a contagem anterior fica no "
                          "histórico."_s);
    } else {
        m_status->setText(u"Corrija a contagem e grave de novo."_s);
    }
    // The focus goes to the first field with its text selected, ready to be typed over.
    m_counted.value(0)->setFocus();
    m_counted.value(0)->selectAll();
}

void TConferenciaCaixa::AutorizarClick()
{
    // An approval needs a saved, locked count, so it cannot cover numbers typed after it.
    if (!m_saved) {
        m_dm.messages().warning(u"Grave a contagem antes da autorização."_s);
        return;
    }
    SecondApproval::Result r;
    try {
        // A database error leaves the password in place and changes nothing else.
        r = m_approval.attempt(m_approver->text(), m_password->text());
    } catch (const DbError& e) {
        m_dm.messages().error(e.message());
        return;
    }
    // The password is cleared after every answer, whether approved or refused.
    m_password->clear();
    if (!r.approved()) {
        m_dm.messages().warning(r.message);
        return;
    }
    // currentRecord puts the approver on the record. The approver stays locked, with the button,
    // until RecontarClick.
    m_approvedBy = r.approver;
    m_approver->setReadOnly(true);
    m_authorize->setEnabled(false);
    m_status->setText(u"Diferença autorizada por %1."_s.arg(r.approver));
}

// Called after construction to make the window a recount: it renames the confirm button and adds
// the reason field unless the constructor already did.
void TConferenciaCaixa::setRecount()
{
    setWindowTitle(u"Recontagem do Caixa"_s);
    m_confirm->setText(u"Gravar &Recontagem"_s);
    if (!m_reason)
        addReason({});
}

void TConferenciaCaixa::ConfirmarClick()
{
    // Confirming an unsaved count saves it first. If that save stops (nothing typed, a bad field,
    // a short reason, a database error), confirming stops too.
    if (!m_saved) {
        GravarClick();
        if (!m_saved)
            return;
    }
    // The counts are parsed again, now with warnings, and build the record that is checked.
    const std::optional<QList<double>> counted = typedCounts(true);
    if (!counted)
        return;
    CashCountRecord r = currentRecord(*counted);
    // Any text that CashCount::problem returns for the record, the tolerance and m_expectedSeen
    // blocks the confirmation and is shown as a warning.
    if (const QString problem = CashCount::problem(r, m_request.tolerance, m_expectedSeen); !problem.isEmpty()) {
        m_dm.messages().warning(problem);
        return;
    }
    // A count stored on save carries its version. Otherwise a reason field, if there is one, must
    // hold at least kMinimumNoteLength characters.
    if (m_savedVersion > 0) {
        r.version = m_savedVersion;
    } else if (m_reason) {
        r.reason = m_reason->text().trimmed();
        if (r.reason.size() < CashCount::kMinimumNoteLength) {
            m_dm.messages().warning(CashCount::recountReasonMessage());
            m_reason->setFocus();
            return;
        }
    }
    // The record is kept in m_record before accept closes the dialog.
    m_record = r;
    accept();
}
