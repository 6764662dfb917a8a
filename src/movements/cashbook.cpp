/*
 * Reads and writes rows of the caixa table for the cash book screen, recording each change in the
 * audit trail. Searches are built as CashBookQuery values and run by rows. validate checks the
 * typed fields against the row being edited, and compose builds the row to write. store and remove
 * work inside a transaction: they lock the row and require a reason, plus an approver when the
 * policy asks, whenever the row lies in a closed session. They then write the row, follow the
 * sangriareforco and contacorrente rows the trail links to it, and record the audit entries.
 */
#include "cashbook.h"

#include "base/adminsettings.h"
#include "base/brformat.h"
#include "base/shift.h"
#include "control/approval.h"
#include "control/sessions.h"
#include "output/mailsender.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTime>

#include <cmath>

using namespace Qt::StringLiterals;

// Lists rows dated dti through dtf inclusive, ordered by date and then description.
// SqlPeriodoOnButton returns the same rows under another query name.
const QString CashBook::SqlPeriodoOnShow =
    u"SELECT * from Caixa \nwhere (data >= :dti and data <= :dtf)\nORDER BY data,Descricao"_s;
const QString CashBook::SqlPeriodoOnButton =
    u"select * from caixa \nwhere (data>=:dti and data<=:dtf)\nORDER BY data,Descricao"_s;
// The text is a prefix taken literally: '!' escapes the LIKE wildcards the user may type.
const QString CashBook::SqlLocalizarNota =
    u"SELECT * FROM Caixa WHERE CodigoNota LIKE(:Localizar) ESCAPE '!' ORDER BY CodigoNota"_s;
// The same escaped prefix search as SqlLocalizarNota, over Descricao.
const QString CashBook::SqlLocalizarDescricao =
    u"SELECT * FROM Caixa WHERE descricao LIKE(:Localizar) ESCAPE '!' ORDER BY descricao"_s;
const QString CashBook::SqlRow = u"SELECT * FROM caixa WHERE Controle = :Controle"_s;
// Used by store and remove so the row stays locked until their transaction ends.
const QString CashBook::SqlRowForUpdate = u"SELECT * FROM caixa WHERE Controle = :Controle FOR UPDATE"_s;
const QString CashBook::SqlInsert =
    u"INSERT INTO caixa (Descricao, Data, Credito, Debito, valor, troco, Opcao, Tipo, Tp, Condicao, especie, "
    "Hora, es, Usuario) VALUES (:Descricao, :Data, :Credito, :Debito, :valor, :troco, :Opcao, :Tipo, :Tp, "
    ":Condicao, :especie, :Hora, :es, :Usuario)"_s;
// Tp, es and Condicao change only when the user picked an Opção or a Tipo; otherwise the row
// keeps what the sales program (or another workstation) wrote there.
const QString CashBook::SqlUpdate =
    u"UPDATE caixa SET Descricao = :Descricao, Data = :Data, Credito = :Credito, Debito = :Debito, "
    "valor = :valor, troco = :troco, Opcao = :Opcao, Tipo = :Tipo, Tp = IF(:OpcaoEscolhida, :Tp, Tp), "
    "Condicao = IF(:TipoEscolhido, :Condicao, Condicao), especie = :especie, Hora = :Hora, "
    "es = IF(:TipoEscolhido2, :es, es), Usuario = :Usuario WHERE Controle = :Controle"_s;
const QString CashBook::SqlDelete = u"DELETE FROM caixa WHERE Controle = :Controle"_s;
// Session lookups by day and shift, or by day alone, either closed or still open. LIMIT 1 is used
// because only existence matters.
const QString CashBook::SqlClosedShift = u"SELECT Controle FROM abrefechacaixa WHERE DataAbertura = :dia AND "
                                         "turno = :turno AND DataFechamento IS NOT NULL LIMIT 1"_s;
const QString CashBook::SqlOpenShift = u"SELECT Controle FROM abrefechacaixa WHERE DataAbertura = :dia AND "
                                       "turno = :turno AND DataFechamento IS NULL LIMIT 1"_s;
const QString CashBook::SqlClosedDay =
    u"SELECT Controle FROM abrefechacaixa WHERE DataAbertura = :dia AND DataFechamento IS NOT NULL LIMIT 1"_s;
const QString CashBook::SqlOpenDay =
    u"SELECT Controle FROM abrefechacaixa WHERE DataAbertura = :dia AND DataFechamento IS NULL LIMIT 1"_s;

// The rows a withdrawal, reinforcement or expense wrote beside its cash row, by the keys the
// trail kept: they change and go with it.
const QString CashBook::SqlSangriaReforcoForUpdate = u"SELECT * FROM sangriareforco WHERE id = :id FOR UPDATE"_s;
const QString CashBook::SqlSangriaReforcoRow = u"SELECT * FROM sangriareforco WHERE id = :id"_s;
const QString CashBook::SqlSangriaReforcoUpdate =
    u"UPDATE sangriareforco SET valor = :valor, descricao = :descricao, data = :data, hora = :hora, tipo = :tipo, "
    "especie = :especie WHERE id = :id"_s;
const QString CashBook::SqlSangriaReforcoDelete = u"DELETE FROM sangriareforco WHERE id = :id"_s;
const QString CashBook::SqlContaCorrenteForUpdate = u"SELECT * FROM contacorrente WHERE controle = :id FOR UPDATE"_s;
const QString CashBook::SqlContaCorrenteRow = u"SELECT * FROM contacorrente WHERE controle = :id"_s;
// The safe account is dated by the day the money went; a cash row moved by some days moves it alike.
const QString CashBook::SqlContaCorrenteUpdate =
    u"UPDATE contacorrente SET valor = :valor, fornecedor = :descricao, datalancamento = datalancamento + "
    "INTERVAL :dias DAY, datavencimento = datavencimento + INTERVAL :dias2 DAY, dataquitacao = dataquitacao + "
    "INTERVAL :dias3 DAY, tiposaida = :tiposaida WHERE controle = :id"_s;
const QString CashBook::SqlContaCorrenteDelete = u"DELETE FROM contacorrente WHERE controle = :id"_s;

namespace {

// Limits for the typed description and especie, checked after trimming.
constexpr int DescricaoWidth = 50;
constexpr int EspecieWidth = 50;

// A null text binds as a typed null so the column gets NULL. An empty but non-null text binds as
// ''.
QVariant text(const QString& s)
{
    return s.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s);
}

QVariant date(const QDate& d)
{
    // An invalid date binds as NULL rather than as an invalid value.
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

CashBookRow rowFrom(const QSqlQuery& q)
{
    const QSqlRecord r = q.record();
    auto str = [&](const char* name) {
        const QVariant v = r.value(QLatin1StringView(name));
        // NULL columns come back as null QStrings. keep then writes NULL back for a field left
        // empty, since an empty typed text equals a null QString.
        return v.isNull() ? QString() : v.toString();
    };
    auto num = [&](const char* name) { return r.value(QLatin1StringView(name)).toDouble(); };
    CashBookRow row;
    row.controle = r.value(u"Controle"_s).toInt();
    row.codigoNota = str("CodigoNota");
    const QVariant cliente = r.value(u"CodigoCliente"_s);
    // CodigoCliente stays an invalid QVariant when NULL, so a missing client can be told apart
    // from a client coded 0.
    row.codigoCliente = cliente.isNull() ? QVariant() : QVariant(cliente.toDouble());
    row.descricao = str("Descricao");
    row.data = r.value(u"Data"_s).toDate();
    row.credito = num("Credito");
    row.debito = num("Debito");
    row.valor = num("valor");
    row.troco = num("troco");
    row.opcao = str("Opcao");
    row.tipo = str("Tipo");
    row.tp = str("Tp");
    row.condicao = str("Condicao");
    row.especie = str("especie");
    row.hora = str("Hora");
    row.es = str("es");
    row.usuario = str("Usuario");
    // NumCaixa is read from the row but never bound by bindsOf, so saving does not change it.
    row.numCaixa = str("NumCaixa");
    return row;
}

// The literal text as a LIKE prefix.
QString likePrefix(const QString& text)
{
    QString escaped;
    // Example: "10%_a" becomes "10!%!_a%", which finds notes starting with the literal text
    // "10%_a".
    for (const QChar c : text.trimmed()) {
        if (c == u'!' || c == u'%' || c == u'_')
            escaped += u'!';
        escaped += c;
    }
    return escaped + u'%';
}

// A typed text that still shows the stored amount keeps the stored amount (which may carry
// more decimals than the screen shows).
bool unchanged(const QString& typed, double stored)
{
    // Only the exact text that br::money produces for the stored amount counts as unchanged. Any
    // other spelling of the same amount is parsed again.
    return typed.trimmed() == br::money(stored);
}

double amount(const QString& typed, double stored)
{
    if (unchanged(typed, stored))
        return stored;
    if (typed.trimmed().isEmpty())
        return 0;
    // An unparsable text counts as zero here. Refusing it is checkAmount's job.
    return br::parseNumber(typed).value_or(0);
}

// Amounts are refused when they are not numbers, negative or with more than two decimals;
// `required` also refuses zero.
std::optional<QString> checkAmount(const QString& typed, double stored, const QString& label, bool required)
{
    // An untouched stored amount passes unchecked, except a required one that is stored as zero.
    if (unchanged(typed, stored) && !(required && stored == 0))
        return std::nullopt;
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return required ? std::optional(u"Valor do %1 está em Branco !!!"_s.arg(label)) : std::nullopt;
    const auto v = br::parseNumber(t);
    if (!v)
        return u"Valor do %1 inválido !!!"_s.arg(label);
    if (*v < 0)
        return u"Valor do %1 não pode ser negativo !!!"_s.arg(label);
    if (br::typedDecimals(t) > 2)
        return u"Valor do %1 com mais de duas casas decimais !!!"_s.arg(label);
    // Zero passes every earlier check, so a required amount of zero is refused here, with the same
    // message as an empty one.
    if (required && *v == 0)
        return u"Valor do %1 está em Branco !!!"_s.arg(label);
    return std::nullopt;
}

bool validHora(const QString& hora)
{
    // Example: "7:05" and "07:05:30" match. "25:00" matches the pattern, but QTime rejects it.
    // When the seconds group is absent, its empty capture gives 0.
    static const QRegularExpression re(u"^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"_s);
    const auto m = re.match(hora);
    return m.hasMatch() && QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid();
}

// The typed text, or the stored one when the user left it as shown (a stored null stays null).
QString keep(const QString& typed, const QString& stored)
{
    return typed == stored ? stored : typed;
}

Binds bindsOf(const CashBookRow& row)
{
    // The binds shared by insert and update. store adds the choice flags and Controle for an
    // update.
    return {{u":Descricao"_s, text(row.descricao)},
            {u":Data"_s, date(row.data)},
            {u":Credito"_s, row.credito},
            {u":Debito"_s, row.debito},
            {u":valor"_s, row.valor},
            {u":troco"_s, row.troco},
            {u":Opcao"_s, text(row.opcao)},
            {u":Tipo"_s, text(row.tipo)},
            {u":Tp"_s, text(row.tp)},
            {u":Condicao"_s, text(row.condicao)},
            {u":especie"_s, text(row.especie)},
            {u":Hora"_s, text(row.hora)},
            {u":es"_s, text(row.es)},
            {u":Usuario"_s, text(row.usuario)}};
}

} // namespace

CashBook::CashBook(DbConnection& db)
    : m_db(db)
{
}

CashBookQuery CashBook::periodOnShow(const QDate& dti, const QDate& dtf)
{
    return {u"MyCaixa (período)"_s, SqlPeriodoOnShow, {{u":dti"_s, dti}, {u":dtf"_s, dtf}}};
}

CashBookQuery CashBook::periodOnButton(const QDate& dti, const QDate& dtf)
{
    return {u"MyCaixa (Data Emissão)"_s, SqlPeriodoOnButton, {{u":dti"_s, dti}, {u":dtf"_s, dtf}}};
}

std::optional<QString> CashBook::checkSearch(Search search, const QString& text)
{
    // Only emptiness is refused. Any other text becomes a prefix search.
    if (!text.trimmed().isEmpty())
        return std::nullopt;
    return search == Search::Nota ? u"Codigo da Nota em Branco !!!"_s : u"Descrição em Branco !!!"_s;
}

CashBookQuery CashBook::search(Search search, const QString& text)
{
    if (search == Search::Nota)
        return {u"MyCaixa (Nº Nota)"_s, SqlLocalizarNota, {{u":Localizar"_s, likePrefix(text)}}};
    return {u"MyCaixa (Descrição)"_s, SqlLocalizarDescricao, {{u":Localizar"_s, likePrefix(text)}}};
}

QList<CashBookRow> CashBook::rows(const CashBookQuery& query)
{
    QSqlQuery q = m_db.query(query.name, query.sql, query.binds);
    QList<CashBookRow> out;
    while (q.next())
        out.append(rowFrom(q));
    return out;
}

std::optional<CashBookRow> CashBook::find(int controle)
{
    // Reads without a lock; store and remove read the row again under lock.
    QSqlQuery q = m_db.query(u"MyCaixa (registro)"_s, SqlRow, {{u":Controle"_s, controle}});
    if (!q.next())
        return std::nullopt;
    return rowFrom(q);
}

std::optional<CashBookRefusal> CashBook::validate(const CashBookInput& in, const CashBookRow& base)
{
    using F = CashBookRefusal::Field;
    const QString descricao = in.descricao.trimmed();
    // Checks run in screen order, and the first failure is returned together with the field it
    // concerns.
    if (descricao.isEmpty())
        return CashBookRefusal{F::Descricao, u"Descrição em Branco !!!"_s};
    if (descricao.size() > DescricaoWidth)
        return CashBookRefusal{F::Descricao, u"Descrição com mais de %1 caracteres !!!"_s.arg(DescricaoWidth)};
    if (!in.data.isValid())
        return CashBookRefusal{F::Data, u"Data de Lançamento em Branco !!!"_s};
    // Tipo must be exactly the Credito or Debito text of the cashbook namespace. Any other value
    // is refused before any amount is looked at.
    const bool credit = in.tipo == QLatin1StringView(cashbook::Credito);
    const bool debit = in.tipo == QLatin1StringView(cashbook::Debito);
    if (!credit && !debit)
        return CashBookRefusal{F::Tipo, u"Escolha o Tipo do Lançamento: Credito ou Debito !!!"_s};
    // The amount on the chosen side is required. The other side only has to be a valid,
    // non-negative number with at most two decimals.
    if (auto m = checkAmount(in.credito, base.credito, u"Credito"_s, credit))
        return CashBookRefusal{F::Credito, *m};
    if (auto m = checkAmount(in.debito, base.debito, u"Debito"_s, debit))
        return CashBookRefusal{F::Debito, *m};
    // A credit carries its amount in Credito only, a debit in Debito only: every sum of the
    // reports depends on it.
    if (credit && amount(in.debito, base.debito) != 0)
        return CashBookRefusal{F::Debito, u"Lançamento a Credito não pode ter valor no Debito !!!"_s};
    if (debit && amount(in.credito, base.credito) != 0)
        return CashBookRefusal{F::Credito, u"Lançamento a Debito não pode ter valor no Credito !!!"_s};
    if (in.especie.trimmed().size() > EspecieWidth)
        return CashBookRefusal{F::Especie, u"Espécie com mais de %1 caracteres !!!"_s.arg(EspecieWidth)};
    // Troco is checked only when especie is not AdTroco. For AdTroco, compose takes the credit as
    // troco.
    if (in.especie.trimmed() != QLatin1StringView(cashbook::AdTroco)) {
        if (auto m = checkAmount(in.troco, base.troco, u"Troco"_s, false))
            return CashBookRefusal{F::Troco, *m};
    }
    const QString hora = in.hora.trimmed();
    // A time left as stored, or cleared, skips the pattern check.
    if (hora != base.hora && !hora.isEmpty() && !validHora(hora))
        return CashBookRefusal{F::Hora, u"Hora inválida, use HH:MM:SS !!!"_s};
    return std::nullopt;
}

CashBookRow CashBook::compose(const CashBookInput& in, const CashBookRow& base)
{
    // Starts from base, so columns the screen does not edit, such as codigoNota, codigoCliente and
    // numCaixa, keep their stored values.
    CashBookRow row = base;
    row.descricao = keep(in.descricao.trimmed(), base.descricao);
    row.data = in.data;
    row.credito = amount(in.credito, base.credito);
    row.debito = amount(in.debito, base.debito);
    row.tipo = keep(in.tipo, base.tipo);
    row.opcao = keep(in.opcao, base.opcao);
    row.especie = keep(in.especie.trimmed(), base.especie);
    row.hora = keep(in.hora.trimmed(), base.hora);
    // Every row saved from the screen gets usuario CAIXA, whoever is logged in.
    row.usuario = u"CAIXA"_s;
    // valor mirrors the side the tipo names. Example: a Debito with debito 50 and credito 0 gives
    // valor 50.
    row.valor = row.tipo == QLatin1StringView(cashbook::Debito) ? row.debito : row.credito;
    // For a change-fund especie, troco follows the credit; otherwise it is the typed or kept
    // troco.
    row.troco = row.especie == QLatin1StringView(cashbook::AdTroco) ? row.credito : amount(in.troco, base.troco);
    // es and condicao change only when Tipo was picked, matching the IF guards in SqlUpdate. A
    // credit gives es "E" and a debit gives "S".
    if (in.tipoChosen) {
        row.es = row.tipo == QLatin1StringView(cashbook::Credito) ? u"E"_s : u"S"_s;
        row.condicao = u"CAIXA"_s;
    }
    if (in.opcaoChosen)
        row.tp = u"1"_s;
    return row;
}

const QString CashBook::MsgLinkedNotChanged =
    u"Esta sangria foi gravada antes da trilha de auditoria: só o Caixa foi alterado. O registro da sangria "
    "(sangriareforco) e a conta cofre (contacorrente) não foram alterados; corrija-os à parte."_s;

const QString CashBook::MsgClosedNeedsReason =
    u"Este lançamento pertence a um caixa já fechado: informe o motivo da correção (pelo menos %1 caracteres)."_s;
const QString CashBook::MsgClosedNeedsApproval =
    u"Este lançamento pertence a um caixa já fechado: a correção precisa da autorização de outra pessoa."_s;

bool CashBook::closedAt(const CashBookRow& row, bool byPlaceOnly)
{
    // With byPlaceOnly the row's controle is left out, so owning sessions are found by date, time
    // and register alone, as for a row being moved.
    RowPlace place{byPlaceOnly ? 0 : row.controle, row.data, row.hora, row.numCaixa.trimmed()};
    // controle 0 is a row not inserted yet, so it is placed in this workstation's register.
    if (place.numCaixa.isEmpty() && row.controle == 0) {
        place.numCaixa = m_policy.numCaixa; // inserted here: this register's
    } else if (place.numCaixa.isEmpty() && byPlaceOnly) {
        // A row moved keeps the register of the session that stored it.
        const QList<CashSession> linked = SessionOwner::ownersOf(m_db, {row.controle, {}, {}, {}});
        if (linked.size() == 1 && !linked.first().purged)
            place.numCaixa = linked.first().numCaixa;
    }
    // The result is true as soon as any owning session is not open. A row with no owner is not
    // closed.
    const QList<CashSession> owners = SessionOwner::ownersOf(m_db, place, m_db.inTransaction());
    return std::any_of(owners.begin(), owners.end(), [](const CashSession& s) { return !s.isOpen(); });
}

bool CashBook::closedDay(const CashBookRow& row)
{
    // A new row without a valid date is never in a closed session.
    if (!row.data.isValid() && row.controle == 0)
        return false;
    return closedAt(row, false);
}

bool CashBook::needsCorrection(const CashBookRow& stored, const std::optional<CashBookRow>& edited)
{
    // A stored row already in a closed session always needs the correction, whatever the edit.
    if (stored.controle != 0 && closedAt(stored, false))
        return true;
    if (!edited || !edited->data.isValid())
        return false;
    if (stored.controle == 0)
        return closedAt(*edited, false);
    // An edit that moves a stored row to another date or time needs the correction when the new
    // place is closed. That place is found by date, time and register, not by the row's own link.
    return (edited->data != stored.data || edited->hora != stored.hora) && closedAt(*edited, true);
}

std::variant<CashBookCorrection, QString> CashBook::approve(DbConnection& db, const Policy& policy,
                                                            const QString& reason, const QString& approverUser,
                                                            const QString& approverPassword, const QString& about)
{
    const QString why = reason.trimmed();
    // The reason is checked before any approval attempt, so an unusable reason never costs an
    // attempt.
    if (why.size() < MinReasonLength)
        return reasonTooShortMessage();
    if (why.size() > AuditTrail::MaxReason)
        return u"O motivo da correção tem mais de %1 caracteres !!!"_s.arg(AuditTrail::MaxReason);
    // When the policy asks for no approval, the reason alone is enough and approver stays empty.
    if (!policy.approvalRequired)
        return CashBookCorrection{why, QString()};
    // The acting user is put in the excluded set handed to the approval.
    ExcludedPeople self;
    self.addUser(db, policy.actor.user);
    // Attempts go through GuardedApproval with a wait taken from AttemptLog under its Correcao
    // entries.
    GuardedApproval approval(db, AttemptLog::fixedWait(db, AttemptLog::Correcao, 3, 30), policy.actor, policy.sector,
                             self);
    const SecondApproval::Result r = approval.attempt(approverUser, approverPassword, about);
    if (!r.approved())
        return r.message;
    return CashBookCorrection{why, r.approver};
}

std::variant<CashBookCorrection, QString> CashBook::approve(const QString& reason, const QString& approverUser,
                                                            const QString& approverPassword)
{
    return approve(m_db, m_policy, reason, approverUser, approverPassword, u"livro caixa"_s);
}

void CashBook::requireCorrection(const CashBookRow& stored, const std::optional<CashBookRow>& edited,
                                 const CashBookCorrection& correction)
{
    // Rows outside closed sessions pass without any reason.
    if (!needsCorrection(stored, edited))
        return;
    // Checked inside store's and remove's transactions after the row is locked, so a session
    // closed after the screen asked is still caught.
    if (correction.reason.trimmed().size() < MinReasonLength)
        throw CashBookRefused(MsgClosedNeedsReason.arg(MinReasonLength));
    if (m_policy.approvalRequired && correction.approver.trimmed().isEmpty())
        throw CashBookRefused(MsgClosedNeedsApproval);
}

void CashBook::record(const QString& action, const QString& key, const QJsonObject& before, const QJsonObject& after,
                      const CashBookCorrection& correction, const QString& table)
{
    AuditEntry e;
    e.action = action;
    e.table = table;
    e.key = key;
    e.before = before;
    e.after = after;
    // Every entry written by one store or remove carries the same reason and approver.
    e.reason = correction.reason.trimmed();
    e.approver = correction.approver;
    AuditTrail::record(m_db, m_policy.actor, e);
}

namespace {

// What a withdrawal, reinforcement or expense wrote beside its cash row, by kind.
struct MovementKind {
    QString action;    // the trail's action that made the rows
    QString tipo;      // sangriareforco.tipo
    QString especie;   // sangriareforco.especie
    QString tiposaida; // contacorrente.tiposaida; empty: no safe-account row
};

const QList<MovementKind>& movementKinds()
{
    // Reforço has no tiposaida, so a safe-account row linked to a reinforcement is deleted rather
    // than kept.
    static const QList<MovementKind> kinds = {{audit::Sangria, u"S"_s, u"SANGRIA"_s, u"SANGRIA DO CAIXA"_s},
                                              {audit::Reforco, u"R"_s, u"REFORÇO"_s, QString()},
                                              {audit::Despesa, u"S"_s, u"DESPESAS"_s, u"DESPESA NO CAIXA"_s}};
    return kinds;
}

// Returns a pointer into the static list, which lasts for the whole program, or null for any other
// action.
const MovementKind* kindOfAction(const QString& action)
{
    for (const MovementKind& k : movementKinds())
        if (k.action == action)
            return &k;
    return nullptr;
}

// The kind a cash row is as the movements write it, by its kind of money as the reports read it:
// nothing when it is none of them.
const MovementKind* kindOfRow(const CashBookRow& row)
{
    // Example: an empty especie with condicao SANGRIA gives Sangria, and DINHEIRO with es S gives
    // Despesa. Anything else gives null.
    const QString especie = row.especie.trimmed().isEmpty() ? row.condicao.trimmed() : row.especie.trimmed();
    if (especie == u"SANGRIA"_s)
        return kindOfAction(audit::Sangria);
    if (especie == u"DINHEIRO"_s && row.es == u"E"_s)
        return kindOfAction(audit::Reforco);
    if (especie == u"DINHEIRO"_s && row.es == u"S"_s)
        return kindOfAction(audit::Despesa);
    return nullptr;
}

} // namespace

QString CashBook::followLinks(const CashBookRow& before, const std::optional<CashBookRow>& after,
                              const CashBookCorrection& correction)
{
    const QString key = QString::number(before.controle);
    QJsonObject keys;
    const MovementKind* made = nullptr;
    // The last Sangria, Reforço or Despesa entry for this key wins, and its chaves hold the ids of
    // the linked rows.
    for (const AuditRow& row : AuditTrail::rowsForKey(m_db, u"caixa"_s, key))
        if (const MovementKind* k = kindOfAction(row.action)) {
            keys = row.afterJson().value(u"chaves"_s).toObject();
            made = k;
        }
    // kindChanged compares especie, es and condicao. changed adds amount, description, date and
    // time, or the row's removal.
    const bool kindChanged =
        after && (after->especie != before.especie || after->es != before.es || after->condicao != before.condicao);
    const bool changed = !after || after->valor != before.valor || after->descricao != before.descricao ||
                         after->data != before.data || after->hora != before.hora || kindChanged;
    // Nothing that the linked rows mirror has changed, so they are left alone and no note is
    // returned.
    if (!changed)
        return {};
    // Without keys in the trail, only a row that reads as a sangria by condicao or especie gets
    // the warning and note. Other rows need nothing.
    if (keys.isEmpty()) {
        if (before.condicao != u"SANGRIA"_s && before.especie != u"SANGRIA"_s)
            return {};
        m_warning = MsgLinkedNotChanged;
        return u"sangria sem registro na trilha: sangriareforco e contacorrente não alterados"_s;
    }
    // The kind the row is now: the rows beside it follow it, or go when it is no movement any more.
    const MovementKind* now = !after ? nullptr : kindChanged ? kindOfRow(*after) : made;
    // Example: a row moved two days later gives days = 2, which is added to each of the three
    // safe-account dates. days is 0 on removal or when either date is invalid.
    const qint64 days = after && after->data.isValid() && before.data.isValid() ? before.data.daysTo(after->data) : 0;
    struct Link {
        QString table;
        // These refer to the static SQL members, which outlive the loop.
        const QString& lockRow;
        const QString& readRow;
        const QString& remove;
    };
    const Link links[] = {
        {u"sangriareforco"_s, SqlSangriaReforcoForUpdate, SqlSangriaReforcoRow, SqlSangriaReforcoDelete},
        {u"contacorrente"_s, SqlContaCorrenteForUpdate, SqlContaCorrenteRow, SqlContaCorrenteDelete}};
    QStringList notes;
    // The rows change first and are recorded after: the trail's lock is always taken last.
    QList<AuditEntry> records;
    // Each linked row is locked before it is read, then either deleted or updated.
    for (const Link& link : links) {
        if (!keys.contains(link.table))
            continue;
        const int id = keys.value(link.table).toInt();
        const Binds idBind{{u":id"_s, id}};
        QSqlQuery was = m_db.query(link.table + u" (registro)"_s, link.lockRow, idBind);
        // A linked row that is already gone is noted and skipped rather than treated as an error.
        if (!was.next()) {
            notes << u"%1 %2 já não existia"_s.arg(link.table).arg(id);
            continue;
        }
        const QJsonObject wasJson = AuditTrail::fromRecord(was.record());
        const bool safe = link.table == u"contacorrente"_s;
        // On removal, when the row is no movement any more, or for a safe-account row of a kind
        // without tiposaida, the linked row is deleted.
        if (!now || (safe && now->tiposaida.isEmpty())) {
            m_db.query(link.table + u" (exclusão)"_s, link.remove, idBind);
            records.append({audit::LivroExclusao, link.table, QString::number(id), wasJson, {}, {}, {}});
            notes << u"%1 %2 excluído junto"_s.arg(link.table).arg(id);
            continue;
        }
        // The safe account keeps its own dates, shifted by days. sangriareforco takes the new date
        // and time directly.
        if (safe)
            m_db.query(link.table + u" (alteração)"_s, SqlContaCorrenteUpdate,
                       {{u":valor"_s, after->valor},
                        {u":descricao"_s, after->descricao},
                        {u":dias"_s, days},
                        {u":dias2"_s, days},
                        {u":dias3"_s, days},
                        {u":tiposaida"_s, now->tiposaida},
                        {u":id"_s, id}});
        else
            m_db.query(link.table + u" (alteração)"_s, SqlSangriaReforcoUpdate,
                       {{u":valor"_s, after->valor},
                        {u":descricao"_s, after->descricao},
                        {u":data"_s, date(after->data)},
                        {u":hora"_s, text(after->hora)},
                        {u":tipo"_s, now->tipo},
                        {u":especie"_s, now->especie},
                        {u":id"_s, id}});
        // Read back after the update so the entry shows the values as stored. The pair from
        // AuditTrail::changed becomes the entry's before and after.
        QSqlQuery is = m_db.query(link.table + u" (registro)"_s, link.readRow, idBind);
        const QJsonObject isJson = is.next() ? AuditTrail::fromRecord(is.record()) : QJsonObject();
        const auto [b, a] = AuditTrail::changed(wasJson, isJson);
        records.append({audit::LivroAlteracao, link.table, QString::number(id), b, a, {}, {}});
        notes << u"%1 %2 alterado junto"_s.arg(link.table).arg(id);
    }
    // Every entry carries the caller's correction.
    for (const AuditEntry& e : records)
        record(e.action, e.key, e.before, e.after, correction, e.table);
    // The notes end up in the cash row's own audit entry under vinculos.
    return notes.join(u"; "_s);
}

void CashBook::linkInserted(int controle, const CashBookRow& row)
{
    // Inserted here: it belongs to this register's session of its day and shift, when there is one.
    const QList<CashSession> owners = SessionOwner::ownersOf(
        m_db, {0, row.data, row.hora, m_policy.numCaixa.isEmpty() ? row.numCaixa : m_policy.numCaixa});
    if (!owners.isEmpty())
        SessionOwner::link(m_db, controle, owners.first().controle);
}

std::optional<CashBookRow> CashBook::store(const CashBookInput& input, const CashBookRow& base,
                                           const CashBookCorrection& correction)
{
    const CashBookRow row = compose(input, base);
    std::optional<CashBookRow> stored;
    // stored and m_warning are reset inside the lambda as well, so after the transaction they hold
    // only what its last run set.
    m_warning.clear();
    m_db.transaction(u"Salvar Caixa"_s, [&] {
        stored.reset();
        m_warning.clear();
        int controle = base.controle;
        QJsonObject before;
        std::optional<CashBookRow> current;
        // controle 0 means an insert. The correction check then looks at the place of the row
        // about to be written.
        if (controle == 0) {
            requireCorrection(base, row, correction);
            QSqlQuery q = m_db.query(u"MyCaixa (inclusão)"_s, SqlInsert, bindsOf(row));
            controle = q.lastInsertId().toInt();
            linkInserted(controle, row);
        } else {
            QSqlQuery lock = m_db.query(u"MyCaixa (registro)"_s, SqlRowForUpdate, {{u":Controle"_s, controle}});
            // A row deleted meanwhile makes the save do nothing, and store returns nullopt.
            if (!lock.next())
                return;
            current = rowFrom(lock);
            before = AuditTrail::fromRecord(lock.record());
            // The row as stored and as it will be: either in a closed session asks for the reason.
            requireCorrection(*current, row, correction);
            Binds binds = bindsOf(row);
            binds.append({u":OpcaoEscolhida"_s, input.opcaoChosen});
            binds.append({u":TipoEscolhido"_s, input.tipoChosen});
            // TipoEscolhido2 carries the same flag as TipoEscolhido, under its own placeholder,
            // for its own use in SqlUpdate.
            binds.append({u":TipoEscolhido2"_s, input.tipoChosen});
            binds.append({u":Controle"_s, controle});
            m_db.query(u"MyCaixa (alteração)"_s, SqlUpdate, binds);
        }
        // Read back so that the caller and the audit entry get the row as the database holds it.
        QSqlQuery back = m_db.query(u"MyCaixa (registro)"_s, SqlRow, {{u":Controle"_s, controle}});
        if (!back.next())
            return;
        stored = rowFrom(back);
        const QJsonObject after = AuditTrail::fromRecord(back.record());
        const QString key = QString::number(controle);
        // An insert is recorded whole, with no before, and has no linked rows to follow.
        if (!current) {
            record(audit::LivroInclusao, key, {}, after, correction);
            return;
        }
        // followLinks records its entries before this one, so the linked rows' entries come first
        // in the trail.
        const QString note = followLinks(*current, stored, correction);
        auto [b, a] = AuditTrail::changed(before, after);
        if (!note.isEmpty())
            a.insert(u"vinculos"_s, note);
        record(audit::LivroAlteracao, key, b, a, correction);
    });
    return stored;
}

std::optional<CashBookRow> CashBook::remove(int controle, const CashBookCorrection& correction)
{
    std::optional<CashBookRow> removed;
    m_warning.clear();
    m_db.transaction(u"Excluir Caixa"_s, [&] {
        removed.reset();
        m_warning.clear();
        QSqlQuery q = m_db.query(u"MyCaixa (registro)"_s, SqlRowForUpdate, {{u":Controle"_s, controle}});
        if (!q.next())
            return;
        const CashBookRow row = rowFrom(q);
        const QJsonObject before = AuditTrail::fromRecord(q.record());
        // Deleting needs the correction whenever the row lies in a closed session.
        requireCorrection(row, std::nullopt, correction);
        m_db.query(u"MyCaixa (exclusão)"_s, SqlDelete, {{u":Controle"_s, controle}});
        // The row's session link is removed with it.
        SessionOwner::unlink(m_db, controle);
        const QString note = followLinks(row, std::nullopt, correction);
        QJsonObject after;
        if (!note.isEmpty())
            after.insert(u"vinculos"_s, note);
        record(audit::LivroExclusao, QString::number(controle), before, after, correction);
        // removed stays empty when the row was already gone, and no audit entry is written.
        removed = row;
    });
    return removed;
}

namespace cashbook {

bool noticeEnabled(const AdminSettings& s)
{
    // A notice needs mail enabled, change notices enabled and a non-blank first address.
    return isOn(s.ENVIAEMAIL) && isOn(s.ENVIAALTERACAOCAIXA) && !s.EMAIL1.trimmed().isEmpty();
}

QStringList noticeBody(const QString& store, const CashBookRow& row, const QString& user, const QDateTime& now)
{
    // Every stored text is escaped: descriptions, kinds and names are typed by users.
    const QString storeName = store.toHtmlEscaped();
    // The head block is the one of every notice.
    QStringList items{mail::notificationBody(storeName, QString(), {}).first()};
    // The store name used here is the escaped one.
    items << u"<p><b>Filial :"_s + storeName + u"</b></p>"_s;
    items << u"<p style=\"color:#000000; background-color:#e2fd03;\"><b>Alteração do Caixa : "_s +
                 br::time(now.time()) + u" - "_s + br::date(now.date()) + u" - "_s + storeName + u"</b></p>"_s;
    items << u"<table>"_s << u"</table>"_s << u"<br />"_s << u"</body>\r\n</html>\r\n"_s << u"<table>"_s;

    // A row with any credit is shown as a credit; otherwise it shows its debit.
    const bool credit = row.credito != 0;
    struct Line {
        QString label;
        QString value;
        bool wide;
    };
    const Line lines[] = {
        {u"Nº Controle : "_s, row.codigoNota.toHtmlEscaped(), false},
        {u"Descrição  :"_s, row.descricao.toHtmlEscaped(), true},
        {u"Codigo : "_s, br::formatFloat(u"####"_s, row.codigoCliente.toDouble()), false},
        {u"Data:"_s, br::date(row.data), true},
        {credit ? u"Credito R$ : "_s : u"Debito R$ : "_s, br::money(credit ? row.credito : row.debito), false},
        {u"Especie:"_s, row.especie.toHtmlEscaped(), true},
        {u"Usuario:"_s, user.toHtmlEscaped(), true},
    };
    // Lines alternate grey and white, starting with grey.
    bool grey = true;
    for (const Line& line : lines) {
        items << (grey ? u"<tr style='background-color:#D3D3D3;'>"_s : u"<tr style='background-color:#FFFFFF;'>"_s);
        items << u"<th align='left'>"_s << line.label << u"</th>"_s
              << (line.wide ? u"<td align='Right' style='width:150px;'>"_s : u"<td align='Right'>"_s) << line.value
              << u"</td>"_s << u"</tr>"_s;
        grey = !grey;
    }
    return items;
}

namespace {

MailMessage notice(const AdminSettings& s, const QString& fromName, const QString& subject, const QStringList& body)
{
    MailMessage m;
    // The sender comes from the mail account settings, and the recipients come from the settings
    // too.
    m.from = MailAccount::fromSettings(s).from;
    m.fromName = fromName;
    m.subject = subject;
    m.priority = MailMessage::Priority::Normal;
    m.recipients = mail::recipientsFromSettings(s);
    m.body = body;
    return m;
}

} // namespace

MailMessage changeNotice(const AdminSettings& s, const QString& storeName, const CashBookRow& row, const QString& user,
                         const QDateTime& now)
{
    // Change and deletion notices share the same body and differ only in sender name and subject.
    return notice(s, u"ALTERACAO DO CAIXA"_s, u"Alteração do Caixa"_s, noticeBody(storeName, row, user, now));
}

MailMessage deletionNotice(const AdminSettings& s, const QString& storeName, const CashBookRow& row,
                           const QString& user, const QDateTime& now)
{
    return notice(s, u"EXCLUSAO DE REGISTRO NO CAIXA"_s, u"Exlusão de Registro no Caixa"_s,
                  noticeBody(storeName, row, user, now));
}

} // namespace cashbook
