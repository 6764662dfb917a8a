/*
 * Stores a withdrawal, a reinforcement or an expense as cash book, register and possibly
 * cofre-account rows in one transaction, with an audit record. validate checks the typed reason
 * and amount. store repeats that check, resolves the logged user to an active employee, and then
 * does the dated inserts under a lock on this register's open session. openSession, amountOf and
 * moreThanTheDrawerQuestion serve the window's drawer check, which runs before store. The three
 * subclasses differ only in the Traits they pass to the constructor.
 */
#include "cashmovement.h"

#include "amount.h"
#include "movementrefused.h"
#include "notice.h"

#include "base/adminsettings.h"
#include "base/brformat.h"
#include "base/clock.h"
#include "base/dbconnection.h"
#include "base/tdm.h"
#include "control/audittrail.h"
#include "control/sessions.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// Debit row with es 'S'. The same :valor fills both Debito and valor, and the employee's name
// fills both employee-name columns.
const QString SqlInsertCaixaDebito =
    u"INSERT INTO caixa (Descricao, Hora, Data, datamovimento, CodigoCliente, Tp, Opcao, es, Usuario, "
    u"Debito, valor,"
    " Condicao, Tipo, especie, codigofilial, filial, CodigoFuncionario, NomeFuncionario, NomeFunciionario)"
    " VALUES (:Descricao, :Hora, :Data, :datamovimento, 1, '1', '0', 'S', :Usuario, :valor, :valor,"
    " :Condicao, 'DEBITO', :especie, :codigofilial, :filial, :CodigoFuncionario, :NomeFuncionario, :NomeFuncionario)"_s;

// Credit row with es 'E'. The rest of the statement matches the debit insert, so any column change
// has to be made in both.
const QString SqlInsertCaixaCredito =
    u"INSERT INTO caixa (Descricao, Hora, Data, datamovimento, CodigoCliente, Tp, Opcao, es, Usuario, "
    u"Credito, valor,"
    " Condicao, Tipo, especie, codigofilial, filial, CodigoFuncionario, NomeFuncionario, NomeFunciionario)"
    " VALUES (:Descricao, :Hora, :Data, :datamovimento, 1, '1', '0', 'E', :Usuario, :valor, :valor,"
    " :Condicao, 'CREDITO', :especie, :codigofilial, :filial, :CodigoFuncionario, :NomeFuncionario, :NomeFuncionario)"_s;

// Register row. Its tipo and especie come from the traits, for example 'S' with SANGRIA or 'R'
// with REFORÇO.
const QString SqlInsertSangriaReforco =
    u"INSERT INTO sangriareforco (data, datamovimento, hora, especie, tipo, descricao, usuario, valor)"
    " VALUES (:data, :datamovimento, :hora, :especie, :tipo, :descricao, :usuario, :valor)"_s;

// Fixed account 7 ('CONTA COFRE') with the launch, due and settlement dates all set to :hoje. The
// reason goes into fornecedor, which is why MaxReasonLength also has to fit that column.
const QString SqlInsertContaCorrente =
    u"INSERT INTO contacorrente (codigoconta, conta, banco, datalancamento, datavencimento, dataquitacao, "
    u"valor,"
    " codigofilial, filial, fornecedor, codigotipo, tipo, agencia, es, tiposaida, usuario, tipos, especie, "
    "hora)"
    " VALUES (7, 'CONTA COFRE', 'CONTA COFRE', :hoje, :hoje, :hoje, :valor,"
    " :codigofilial, :filial, :fornecedor, 2, 'FIXA', '9999', 'E', :tiposaida, :usuario, 'CREDITO', 'DINHEIRO', :hora)"_s;

// The open session of this register, locked while the movement is stored: a closing on another
// workstation waits for it.
const QString SqlOpenSession = u"SELECT Controle, DataAbertura FROM abrefechacaixa WHERE NumCaixa = :NumCaixa AND "
                               "DataFechamento IS NULL ORDER BY Controle DESC LIMIT 1 FOR UPDATE"_s;

} // namespace

// The same lookup as SqlOpenSession but without FOR UPDATE and without the date column. It is
// meant for reads outside a transaction, such as the drawer check before storing.
const QString CashMovement::SqlOpenSessionNow =
    u"SELECT Controle FROM abrefechacaixa WHERE NumCaixa = :NumCaixa AND DataFechamento IS NULL ORDER BY Controle "
    "DESC LIMIT 1"_s;

const QString CashMovement::MsgNoOpenSession =
    u"Não há caixa aberto para este terminal. Abra o caixa antes do movimento."_s;

CashMovement::CashMovement(TDM& dm, Traits traits)
    : m_dm(dm)
    , m_traits(std::move(traits))
{
}

std::optional<CashMovement::Refusal> CashMovement::validate(const Input& input) const
{
    // Trimmed before measuring: "  PAGAMENTO  " counts as 9 characters, not 13.
    const QString reason = input.reason.trimmed();
    if (reason.isEmpty())
        return Refusal{u"%1 está em Branco  !!!"_s.arg(m_traits.reasonLabel), Field::Reason};
    // A 51-character reason gives "… tem 51 caracteres; o máximo é 50" and puts the focus back on
    // the reason.
    if (reason.size() > MaxReasonLength)
        return Refusal{u"%1 tem %2 caracteres; o máximo é %3  !!!"_s.arg(m_traits.reasonLabel)
                           .arg(reason.size())
                           .arg(MaxReasonLength),
                       Field::Reason};
    // parseAmount yields either the value or a message that names the amount field. The message is
    // what the refusal carries.
    const auto amount = parseAmount(input.amount, m_traits.amountLabel);
    if (const QString* message = std::get_if<QString>(&amount))
        return Refusal{*message, Field::Amount};
    return std::nullopt;
}

std::optional<int> CashMovement::openSession()
{
    const QVariant v = m_dm.MyConnection1().scalar(u"Abre (caixa aberto)"_s, SqlOpenSessionNow,
                                                   {{u":NumCaixa"_s, m_dm.settings().NumCaixa}});
    // An invalid result gives nullopt; otherwise the newest open session's Controle is returned.
    return v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
}

std::optional<double> CashMovement::amountOf(const Input& input) const
{
    // Same parse as validate, with the message dropped: callers only need to know whether there is
    // a number.
    const auto amount = parseAmount(input.amount, m_traits.amountLabel);
    if (const double* v = std::get_if<double>(&amount))
        return *v;
    return std::nullopt;
}

QString CashMovement::moreThanTheDrawerQuestion(double amount, double drawer) const
{
    return u"%1 de R$ %2 é maior que o dinheiro esperado no caixa: R$ %3. Confirma assim mesmo?"_s.arg(
        m_traits.amountLabel, br::money(amount), br::money(drawer));
}

CashMovement::Stored CashMovement::store(const Input& input)
{
    // Validating first guarantees that the std::get below finds a double and cannot throw.
    if (const auto refusal = validate(input))
        throw MovementRefused(refusal->message);
    const QString reason = input.reason.trimmed();
    const double valor = std::get<double>(parseAmount(input.amount, m_traits.amountLabel));

    DbConnection& db = m_dm.MyConnection1();
    // The rows keep the user's name as the suite gave it; the employee is found without blanks.
    const QString user = m_dm.LoggedUser();
    // Checked before the transaction starts, so a 31-character name is refused with nothing opened
    // or locked.
    if (user.size() > MaxUserLength)
        throw MovementRefused(u"O nome do usuário \"%1\" tem %2 caracteres; o máximo que o caixa grava é %3. "
                              "Entre no sistema com um usuário de nome mais curto  !!!"_s.arg(user)
                                  .arg(user.size())
                                  .arg(MaxUserLength),
                              MessageSink::Kind::Error);
    // Returns nothing for a blank name or for one with no active funcionario row. Either case
    // refuses as an error, not a warning.
    const auto employee = findActiveEmployee(db, user);
    if (!employee)
        throw MovementRefused(u"Ops, Este Usuario Não está Cadastrado  !!!!"_s, MessageSink::Kind::Error);

    const QDateTime clock = m_dm.clock().now();
    // Drops milliseconds, so 14:02:07.532 becomes 14:02:07, the same time in the rows, the audit
    // entry and the late-entry comparison.
    const QDateTime now(clock.date(), QTime(clock.time().hour(), clock.time().minute(), clock.time().second()));
    const Filial filial = m_dm.tbFilial();
    const Traits& t = m_traits;

    // Settings and the audit actor are read before the transaction, so the lambda only does
    // database work.
    const bool sessionRequired = isOn(m_dm.settings().EXIGECAIXAABERTO);
    const AuditActor actor = m_dm.auditActor();
    Stored stored;
    // Every query below shares this transaction. Any throw from the lambda, including the
    // MovementRefused for a missing session, leaves none of these rows stored.
    db.transaction(u"gravação: %1"_s.arg(t.name), [&] {
        QVariant session;
        std::optional<QDate> sessionDate;
        // The movement belongs to this register's open session (locked: a closing waits for it).
        QSqlQuery open =
            db.query(u"Abre (caixa aberto)"_s, SqlOpenSession, {{u":NumCaixa"_s, m_dm.settings().NumCaixa}});
        // LIMIT 1 with ORDER BY Controle DESC: if several sessions are open, the newest is the one
        // locked and linked.
        if (open.next())
            session = open.value(0);
        if (sessionRequired) {
            // With the setting on, a missing session refuses. A session whose DataAbertura is not
            // a valid date leaves sessionDate empty, and the movement is then dated today.
            if (!session.isValid())
                throw MovementRefused(MsgNoOpenSession);
            // Dated by the session's day.
            if (const QDate d = open.value(1).toDate(); d.isValid())
                sessionDate = d;
        } else {
            // With the setting off, the date comes from the newest session of any register. A
            // session found for this register is still linked below.
            sessionDate = latestSessionDate(db);
        }
        const EntryDate date = entryDate(now, sessionDate);
        // Traits.entry chooses the credit insert for a reinforcement and the debit insert for the
        // two outflows.
        QSqlQuery caixa = db.query(u"tbCaixa (inclusão)"_s, t.entry ? SqlInsertCaixaCredito : SqlInsertCaixaDebito,
                                   {{u":Descricao"_s, reason},
                                    {u":Hora"_s, date.hora},
                                    {u":Data"_s, date.data},
                                    {u":datamovimento"_s, date.datamovimento},
                                    {u":Usuario"_s, user},
                                    {u":valor"_s, valor},
                                    {u":Condicao"_s, t.condicao},
                                    {u":especie"_s, t.especie},
                                    {u":codigofilial"_s, filial.codigo},
                                    {u":filial"_s, filial.nome},
                                    {u":CodigoFuncionario"_s, employee->codigo},
                                    {u":NomeFuncionario"_s, employee->nome}});
        // The new caixa key is used for the session link, the audit key and the returned Stored.
        const int controle = caixa.lastInsertId().toInt();
        // Without a session (possible only with the setting off), the caixa row stays unlinked,
        // and the audit records sessao as null.
        if (session.isValid())
            SessionOwner::link(db, controle, session.toInt());
        QSqlQuery reg = db.query(u"SangriaReforco (inclusão)"_s, SqlInsertSangriaReforco,
                                 {{u":data"_s, date.data},
                                  {u":datamovimento"_s, date.datamovimento},
                                  {u":hora"_s, date.hora},
                                  {u":especie"_s, t.registerEspecie},
                                  {u":tipo"_s, t.registerTipo},
                                  {u":descricao"_s, reason},
                                  {u":usuario"_s, user},
                                  {u":valor"_s, valor}});
        // The keys of every row written go into the audit entry, so each one can be traced back
        // from the caixa key.
        QJsonObject keys{{u"caixa"_s, controle}, {u"sangriareforco"_s, reg.lastInsertId().toInt()}};
        // Reforco passes an empty tiposaida, so it writes no cofre-account row.
        if (!t.tiposaida.isEmpty()) {
            // This row uses the wall-clock date and time, not the entry date. A late entry dated
            // the session's day still lands on today in contacorrente.
            QSqlQuery cc = db.query(u"tbContaCorrente (inclusão)"_s, SqlInsertContaCorrente,
                                    {{u":hoje"_s, now.date()},
                                     {u":valor"_s, valor},
                                     {u":codigofilial"_s, filial.codigo},
                                     {u":filial"_s, filial.nome},
                                     {u":fornecedor"_s, reason},
                                     {u":tiposaida"_s, t.tiposaida},
                                     {u":usuario"_s, user},
                                     {u":hora"_s, now.time()}});
            keys.insert(u"contacorrente"_s, cc.lastInsertId().toInt());
        }
        AuditEntry entry;
        entry.action = t.auditAction;
        entry.table = u"caixa"_s;
        entry.key = QString::number(controle);
        // Dates are stored in ISO form in the JSON. The hora text is kept exactly as the caixa row
        // got it.
        entry.after = QJsonObject{{u"Descricao"_s, reason},
                                  {u"valor"_s, valor},
                                  {u"Data"_s, date.data.toString(Qt::ISODate)},
                                  {u"Hora"_s, date.hora},
                                  {u"datamovimento"_s, date.datamovimento.toString(Qt::ISODate)},
                                  {u"Usuario"_s, user},
                                  {u"especie"_s, t.especie},
                                  {u"sessao"_s, session.isValid() ? QJsonValue(session.toInt()) : QJsonValue()},
                                  {u"chaves"_s, keys}};
        AuditTrail::record(db, actor, entry);
        // Assigned last, so it is filled only after every insert and the audit record have run. It
        // is returned only once transaction() has returned.
        stored = Stored{controle, date, reason, valor, *employee};
    });
    return stored;
}

bool CashMovement::noticeWanted() const
{
    return noticesEnabled(m_dm.settings());
}

QString CashMovement::doneText(const Stored& stored, const QTime& at) const
{
    // With valor 250 and at 14:02, a withdrawal reads "Sangria de R$ 250,00 gravada às 14:02".
    return m_traits.done.arg(br::money(stored.valor), at.toString(u"HH:mm"_s));
}

MailMessage CashMovement::notice(const Stored& s) const
{
    const Traits& t = m_traits;
    // Hora is escaped here because the heading is passed as ready HTML. The row values are escaped
    // later, inside noticeMessage.
    const QString heading = u"<p><b>Informações de %1 no Caixa %2 na Hora: %3</b></p>"_s.arg(
        t.headingWord, br::date(s.date.data), s.date.hora.toHtmlEscaped());
    // The subject is used both as the sender name and as the mail subject.
    return noticeMessage(m_dm.settings(), m_dm.storeName(), t.subject, t.subject, MailMessage::Priority::High, heading,
                         {{Grey, u"Funcionario : "_s, s.employee.nome},
                          {White, t.dateLabel, br::date(s.date.data)},
                          {Grey, t.timeLabel, s.date.hora},
                          {t.reasonColour, t.reasonNoticeLabel, s.descricao},
                          {White, t.amountNoticeLabel, br::money(s.valor)}});
}

// Withdrawal: a debit with condicao and especie SANGRIA, register tipo S, and a cofre-account row
// marked "SANGRIA DO CAIXA".
Sangria::Sangria(TDM& dm)
    : CashMovement(dm, {.name = u"a sangria"_s,
                        .auditAction = audit::Sangria,
                        .reasonLabel = u"Motivo da Sangria"_s,
                        .amountLabel = u"Valor da Sangria"_s,
                        .entry = false,
                        .condicao = u"SANGRIA"_s,
                        .especie = u"SANGRIA"_s,
                        .registerTipo = u"S"_s,
                        .registerEspecie = u"SANGRIA"_s,
                        .tiposaida = u"SANGRIA DO CAIXA"_s,
                        .subject = u"SANDRIA DO CAIXA"_s,
                        .headingWord = u"Sangria"_s,
                        .dateLabel = u"Data da Sangria : "_s,
                        .timeLabel = u"Hora da Sangria : "_s,
                        .reasonNoticeLabel = u"Motivo da Sangria : "_s,
                        .amountNoticeLabel = u"Valor da Sangria : "_s,
                        .reasonColour = Grey,
                        .done = u"Sangria de R$ %1 gravada às %2"_s})
{
}

// Reinforcement: a credit in DINHEIRO, register tipo R with especie REFORÇO, and no cofre-account
// row.
Reforco::Reforco(TDM& dm)
    : CashMovement(dm, {.name = u"o reforço"_s,
                        .auditAction = audit::Reforco,
                        .reasonLabel = u"Motivo do Reforço"_s,
                        .amountLabel = u"Valor do Reforço"_s,
                        .entry = true,
                        .condicao = u"DINHEIRO"_s,
                        .especie = u"DINHEIRO"_s,
                        .registerTipo = u"R"_s,
                        .registerEspecie = u"REFORÇO"_s,
                        .tiposaida = QString(),
                        .subject = u"REFORÇO DO CAIXA"_s,
                        .headingWord = u"Reforço"_s,
                        .dateLabel = u"Data do Reforço : "_s,
                        .timeLabel = u"Hora do Reforço : "_s,
                        .reasonNoticeLabel = u"Motivo do Reforço : "_s,
                        .amountNoticeLabel = u"Valor do Reforço : "_s,
                        .reasonColour = White,
                        .done = u"Reforço de R$ %1 gravado às %2"_s})
{
}

// Expense: a debit in DINHEIRO, register tipo S with especie DESPESAS, and a cofre-account row
// marked "DESPESA NO CAIXA".
SaidaDespesa::SaidaDespesa(TDM& dm)
    : CashMovement(dm, {.name = u"a despesa"_s,
                        .auditAction = audit::Despesa,
                        .reasonLabel = u"Motivo da Despesa"_s,
                        .amountLabel = u"Valor da Despesa"_s,
                        .entry = false,
                        .condicao = u"DINHEIRO"_s,
                        .especie = u"DINHEIRO"_s,
                        .registerTipo = u"S"_s,
                        .registerEspecie = u"DESPESAS"_s,
                        .tiposaida = u"DESPESA NO CAIXA"_s,
                        .subject = u"DESPESA DO CAIXA"_s,
                        .headingWord = u"Despesa"_s,
                        .dateLabel = u"Data da Despesa : "_s,
                        .timeLabel = u"Hora da Despesa : "_s,
                        .reasonNoticeLabel = u"Motivo da Despesa : "_s,
                        .amountNoticeLabel = u"Valor da Despesa : "_s,
                        .reasonColour = White,
                        .done = u"Despesa de R$ %1 gravada às %2"_s})
{
}
