/*
 * Opens a cash register session for a shift. checkShift finds the reference shift, which is the
 * one picked or else the one running now. It also reports whether sessions of that shift are open
 * today, closed today or still open from another day. keypadAmount and validate check what was
 * typed. store then writes a numbering row in the store database, followed by one local
 * transaction holding the session row, the TROCO cash row, their session link, the operator and an
 * audit entry. The numbering row is deleted again when that transaction fails, unless its commit
 * is uncertain. notice and doneText are built from what store returned.
 */
#include "aberturacaixa.h"

#include "movementrefused.h"
#include "notice.h"

#include "base/adminsettings.h"
#include "base/brformat.h"
#include "base/clock.h"
#include "base/dbconnection.h"
#include "base/tdm.h"
#include "base/terminal.h"
#include "control/audittrail.h"
#include "control/sessions.h"

#include <QJsonObject>

#include <cmath>

using namespace Qt::StringLiterals;

const QString AberturaCaixa::MsgNaoFechado = u"O Caixa não foi Fechado  !!!"_s;
const QString AberturaCaixa::MsgJaAberto = u"Caixa já foi Aberto Nesta Data  !!!"_s;

namespace {

const QString SqlOperadores =
    u"Select Codigofuncionario,nomefuncionario,Ativo from Funcionario\nWhere Ativo ='S'\nOrder by nomefuncionario"_s;
// Sessions of the shift opened on a day other than today and never closed.
const QString SqlAbreOutroDia = u"SELECT * FROM abrefechacaixa WHERE (DataAbertura <>:Mdata) and "
                                "((Datafechamento is null) and (turno =:Mturno))"_s;
// Sessions of the shift opened today and already closed.
const QString SqlAbreFechadoHoje = u"SELECT * FROM abrefechacaixa WHERE (Dataabertura =:Mdata) and "
                                   "((Datafechamento is not null) and (turno =:Mturno))"_s;

// Two workstations saving the same shift at once queue on the shift's row; the second then
// sees the first one's session.
const QString SqlTravaTurno = u"SELECT controle FROM turno WHERE controle = :Mturno FOR UPDATE"_s;
// Run after the shift row is locked. FOR UPDATE also locks the open session it finds, if any.
const QString SqlAbreAbertoHoje = u"SELECT Controle FROM abrefechacaixa WHERE (DataAbertura=:Mdata) and "
                                  "((Datafechamento is null) and (turno =:Mturno)) FOR UPDATE"_s;

const QString SqlInsertNumeroCaixaLoja =
    u"INSERT INTO numerocaixaLoja (data, hora, usuario) VALUES (:data, :hora, :usuario)"_s;
const QString SqlDeleteNumeroCaixaLoja = u"DELETE FROM numerocaixaLoja WHERE id = :id"_s;

const QString SqlInsertAbre =
    u"INSERT INTO abrefechacaixa (turno, NumCaixa, DataAbertura, HoraAbertura, troco, descturno, "
    u"UsuarioCaixa,"
    " maquina, codigofilial, filial)"
    " VALUES (:turno, :NumCaixa, :DataAbertura, :HoraAbertura, :troco, :descturno, :UsuarioCaixa,"
    " :maquina, :codigofilial, :filial)"_s;

// The change fund is a credit row with CodigoCliente 9999. The amount goes into Credito, valor and
// troco, and NomeFuncionario is bound into both name columns. especie AD.TROCO and Condicao TROCO
// are fixed texts.
const QString SqlInsertCaixaTroco =
    u"INSERT INTO caixa (CodigoCliente, CodigoNota, Descricao, NomeFuncionario, NomeFunciionario, "
    u"CodigoFuncionario,"
    " Data, datamovimento, Credito, valor, troco, Opcao, es, Tp, Tipo, Hora, especie, Condicao, codigofilial,"
    " filial, Usuario)"
    " VALUES (9999, :CodigoNota, 'TROCO', :NomeFuncionario, :NomeFuncionario, :CodigoFuncionario,"
    " :Data, :Data, :valor, :valor, :valor, '2', 'E', '1', 'CREDITO', :Hora, 'AD.TROCO', 'TROCO', "
    ":codigofilial,"
    " :filial, :Usuario)"_s;

// A shift's time as "HH:NN"; the stores type them as 7:00, 07:00 or 07:00:00.
QString hhnn(const Turno& t, const QString& text)
{
    // Example: "7:00" matches H:mm and gives "07:00". "07:00:00" fails H:mm, because text is left
    // over, then matches H:mm:ss and also gives "07:00". Seconds are always dropped.
    for (const QString& format : {u"H:mm"_s, u"H:mm:ss"_s}) {
        const QTime time = QTime::fromString(text.trimmed(), format);
        if (time.isValid())
            return time.toString(u"HH:mm"_s);
    }
    // A time in neither format refuses the whole check. The shift's description is named so its
    // record can be corrected.
    throw MovementRefused(
        u"O turno \"%1\" tem um horário inválido: \"%2\". Corrija o cadastro de turnos  !!!"_s.arg(t.descricao, text));
}

} // namespace

AberturaCaixa::AberturaCaixa(TDM& dm)
    : m_dm(dm)
{
}

QList<Turno> AberturaCaixa::turnos()
{
    // Read from the local connection on each call; nothing is cached.
    return Shifts(m_dm.MyConnection1()).all();
}

QStringList AberturaCaixa::operadores()
{
    // Only employees with Ativo = 'S' are listed, sorted by name. Only names are kept, so store
    // looks the employee up again by the typed name.
    QSqlQuery q = m_dm.MyConnection1().query(u"MyFuncionario"_s, SqlOperadores);
    QStringList out;
    while (q.next())
        out << q.value(u"nomefuncionario"_s).toString();
    return out;
}

namespace {

// A shift's hours as "HH:mm" texts, which sort as the times they are.
struct Hours {
    // Both texts are "HH:mm" after hhnn, so a plain text comparison orders them as times.
    // Constructing Hours throws MovementRefused when either time is invalid.
    QString start;
    QString end;

    explicit Hours(const Turno& t)
        : start(hhnn(t, t.horaabertura))
        , end(hhnn(t, t.horafechamento))
    {
    }
    // Example: 22:00 to 06:00 gives end "06:00" < start "22:00", so the shift crosses midnight.
    // Equal start and end do not count as crossing.
    bool crossesMidnight() const { return end < start; }
    // Whether the shift runs at `now`; with `endIncluded` false its last minute belongs to the
    // shift that starts then.
    bool runsAt(const QString& now, bool endIncluded) const
    {
        // Example for 08:00 to 14:00 at "14:00": with endIncluded false, beforeEnd is false and
        // the shift is not running. With endIncluded true, it is running.
        const bool beforeEnd = endIncluded ? now <= end : now < end;
        // Example for 22:00 to 06:00: at "23:10", now >= start holds; at "05:00", beforeEnd holds;
        // at "12:00", neither holds, so the shift is not running.
        return crossesMidnight() ? (now >= start || beforeEnd) : (now >= start && beforeEnd);
    }
    // Whether the shift has begun by `now`: a shift may be opened late, never before it starts
    // (a shift crossing midnight only while it runs).
    bool begunBy(const QString& now) const { return crossesMidnight() ? runsAt(now, true) : now >= start; }
};

} // namespace

AberturaCaixa::ShiftCheck AberturaCaixa::checkShift(const std::optional<Turno>& picked)
{
    DbConnection& db = m_dm.MyConnection1();
    const QList<Turno> all = turnos();
    // With no shift on record nothing can be opened, so the check refuses at once.
    if (all.isEmpty())
        throw MovementRefused(u"Nenhum turno cadastrado  !!!"_s);
    const QDateTime now = m_dm.clock().now();
    const QString agora = Shift::hhmm(now.time());

    ShiftCheck check;
    check.shifts = all; // the lookup keeps every shift: another one may still be picked
    std::optional<Turno> reference = picked;
    if (!reference) {
        // The shift in force: the one running now; at a change of shift, the one that starts.
        for (const bool endIncluded : {false, true}) {
            for (const Turno& t : all) {
                // Hours throws for any shift with a bad time that is reached before a match, even
                // one that would not have matched.
                if (Hours(t).runsAt(agora, endIncluded)) {
                    reference = t;
                    break;
                }
            }
            if (reference)
                break;
        }
    }
    if (!reference) {
        check.warning = u"Nenhum turno está em vigor às %1: escolha o turno na lista  !!!"_s.arg(agora);
    } else {
        const Hours hours(*reference);
        // A reference that has not begun gets a warning instead of being in force. turnoEmVigor
        // then stays empty and validate refuses the opening.
        if (hours.begunBy(agora)) {
            check.turnoEmVigor = reference->descricao;
        } else {
            check.warning = u"O turno %1 vai das %2 às %3: às %4 ele não pode ser aberto  !!!"_s.arg(
                reference->descricao.toUpper(), hours.start, hours.end, agora);
        }
        check.reference = reference;
    }
    // turno is 0 when no shift is picked or in force, and the three session lookups then run with
    // 0.
    check.turno = reference ? reference->controle : 0;

    // The same date and shift are bound to all three lookups. Each lookup only asks whether some
    // row exists.
    const Binds binds{{u":Mdata"_s, now.date()}, {u":Mturno"_s, check.turno}};
    check.openToday = db.query(u"Abre (aberto hoje)"_s, TDM::SqlAbre, binds).next();
    check.openOtherDay = db.query(u"Abre (aberto outro dia)"_s, SqlAbreOutroDia, binds).next();
    check.closedToday = db.query(u"Abre (fechado hoje)"_s, SqlAbreFechadoHoje, binds).next();
    check.hora = br::time(now.time());
    check.data = br::date(now.date());
    return check;
}

// Unlike parseAmount, this accepts zero; validate refuses it later. It refuses only empty text,
// non-numbers, negatives and more than two typed decimals.
std::variant<double, QString> AberturaCaixa::keypadAmount(const QString& text)
{
    if (text.trimmed().isEmpty())
        return u"Digite o Valor do Troco no teclado  !!!"_s;
    const auto value = br::parseNumber(text);
    if (!value || *value < 0.0)
        return u"Valor do Troco inválido: \"%1\"  !!!"_s.arg(text);
    if (br::typedDecimals(text) > 2)
        return u"Valor do Troco deve ter no máximo duas casas decimais  !!!"_s;
    // Example: 12.34 becomes round(1234.0) / 100 = 12.34. Rounding to cents keeps floating-point
    // error out of the stored amount.
    return std::round(*value * 100.0) / 100.0;
}

std::optional<AberturaCaixa::Refusal> AberturaCaixa::validate(const Input& input) const
{
    // Written as !(troco > 0) so that NaN is refused along with zero and negatives.
    if (!(input.troco > 0.0))
        return Refusal{u"Valor do Troco está em Branco  !!!"_s, Field::Troco};
    if (input.operador.trimmed().isEmpty())
        return Refusal{u"Operador está em Branco  !!!"_s, Field::Operador};
    if (!input.turno)
        return Refusal{u"Turno está em Branco  !!!"_s, Field::Turno};
    // An empty Edit3 means checkShift found no shift in force or one that has not begun. The
    // message is the same as for Turno, but the field differs.
    if (input.turnoEmVigor.trimmed().isEmpty())
        return Refusal{u"Turno está em Branco  !!!"_s, Field::TurnoEmVigor};
    return std::nullopt;
}

AberturaCaixa::Stored AberturaCaixa::store(const Input& input)
{
    // store repeats the validation itself, so a caller that skipped validate still cannot write an
    // invalid opening.
    if (const auto refusal = validate(input))
        throw MovementRefused(refusal->message);
    DbConnection& local = m_dm.MyConnection1();
    DbConnection& loja = m_dm.MyLoja();
    // Looked up on the local connection by the typed name. The employee's code and name go into
    // the TROCO row and the session's operator.
    const auto employee = findActiveEmployee(local, input.operador);
    if (!employee)
        throw MovementRefused(
            u"Ops, o Operador \"%1\" Não está Cadastrado como Funcionário Ativo  !!!!"_s.arg(input.operador.trimmed()));

    const QDateTime clock = m_dm.clock().now();
    const QDate today = clock.date();
    // Milliseconds are dropped, so HoraAbertura, the TROCO row and the audit entry carry the same
    // whole-second time.
    const QTime hora(clock.time().hour(), clock.time().minute(), clock.time().second());
    const QString terminal = terminalLabel();
    const Filial filial = m_dm.tbFilial();
    const QString filialNome = filial.nome.toUpper();
    const Turno turno = *input.turno;

    // The numbering row comes first: its id is the change-fund row's document number.
    int numero = 0;
    // Committed on its own, before the local transaction. If the local transaction then fails,
    // removeNumber has to delete this row explicitly.
    loja.transaction(u"MyNumeroCaixaLoja (inclusão)"_s, [&] {
        QSqlQuery q = loja.query(u"MyNumeroCaixaLoja (inclusão)"_s, SqlInsertNumeroCaixaLoja,
                                 {{u":data"_s, today}, {u":hora"_s, br::time(hora)}, {u":usuario"_s, terminal}});
        numero = q.lastInsertId().toInt();
    });

    Stored stored;
    try {
        // Everything from the shift lock to the audit entry commits or rolls back together.
        local.transaction(u"gravação da abertura do caixa"_s, [&] {
            const Binds shift{{u":Mdata"_s, today}, {u":Mturno"_s, turno.controle}};
            // Locking the shift row makes openings of the same shift wait for each other. A shift
            // deleted since it was picked refuses the opening.
            if (!local.query(u"Turno (trava)"_s, SqlTravaTurno, {shift.at(1)}).next())
                throw MovementRefused(u"O turno \"%1\" não está mais cadastrado  !!!"_s.arg(turno.descricao));
            // Checked after the lock, so a session opened by another workstation while this one
            // waited is seen. It is refused with the same message as checkShift's openToday.
            if (local.query(u"Abre (aberto hoje)"_s, SqlAbreAbertoHoje, shift).next())
                throw ShiftStillOpen(MsgNaoFechado);
            QSqlQuery abre = local.query(u"Abre (inclusão)"_s, SqlInsertAbre,
                                         {{u":turno"_s, turno.controle},
                                          {u":NumCaixa"_s, m_dm.settings().NumCaixa},
                                          {u":DataAbertura"_s, today},
                                          {u":HoraAbertura"_s, hora},
                                          {u":troco"_s, input.troco},
                                          {u":descturno"_s, turno.descricao},
                                          {u":UsuarioCaixa"_s, input.operador},
                                          {u":maquina"_s, terminal},
                                          {u":codigofilial"_s, filial.codigo},
                                          {u":filial"_s, filialNome}});
            // The session's key, used for the TROCO link, the operator record and the audit entry.
            const int controle = abre.lastInsertId().toInt();
            QSqlQuery trocoRow = local.query(u"tbCaixa (troco)"_s, SqlInsertCaixaTroco,
                                             {{u":CodigoNota"_s, QString::number(numero)},
                                              {u":NomeFuncionario"_s, employee->nome},
                                              {u":CodigoFuncionario"_s, employee->codigo},
                                              {u":Data"_s, today},
                                              {u":valor"_s, input.troco},
                                              {u":Hora"_s, br::time(hora)},
                                              {u":codigofilial"_s, filial.codigo},
                                              {u":filial"_s, filialNome},
                                              {u":Usuario"_s, input.operador}});
            // The change fund belongs to this session; its operator is kept as an employee, so
            // that approvals know him whatever name he logs in with.
            SessionOwner::link(local, trocoRow.lastInsertId().toInt(), controle);
            // The operator is kept by employee code, not by the typed name.
            SessionOwner::recordOperator(local, controle, employee->codigo);
            AuditEntry entry;
            entry.action = audit::Abertura;
            entry.table = u"abrefechacaixa"_s;
            entry.key = QString::number(controle);
            // The entry holds what was written plus the keys of all three rows, so each row can be
            // found again from the trail.
            entry.after = QJsonObject{{u"turno"_s, turno.controle},
                                      {u"descturno"_s, turno.descricao},
                                      {u"NumCaixa"_s, m_dm.settings().NumCaixa},
                                      {u"DataAbertura"_s, today.toString(Qt::ISODate)},
                                      {u"HoraAbertura"_s, br::time(hora)},
                                      {u"troco"_s, input.troco},
                                      {u"UsuarioCaixa"_s, input.operador},
                                      {u"maquina"_s, terminal},
                                      {u"chaves"_s, QJsonObject{{u"abrefechacaixa"_s, controle},
                                                                {u"caixa"_s, trocoRow.lastInsertId().toInt()},
                                                                {u"numerocaixaloja"_s, numero}}}};
            AuditTrail::record(local, m_dm.auditActor(), entry);
            // Assigned only at the end of the transaction, so a throw leaves stored at its
            // defaults.
            stored = Stored{controle, numero, today, hora, input.troco, input.operador, turno, *employee};
        });
    } catch (const DbError& e) {
        // A lost confirmation may have stored the session: its change-fund row then needs the number.
        if (!local.commitUncertain())
            removeNumber(numero);
        throw;
    } catch (...) {
        removeNumber(numero);
        throw;
    }
    return stored;
}

QString AberturaCaixa::doneText(const Stored& stored)
{
    // Uses the stored time and amount, not the clock at display time.
    return u"Caixa aberto às %1 com troco de R$ %2"_s.arg(stored.hora.toString(u"HH:mm"_s), br::money(stored.troco));
}

void AberturaCaixa::removeNumber(int numero)
{
    // A start-register row left behind would be harmless (old rows are purged at each start).
    try {
        // Errors are swallowed, so a failed cleanup never replaces the error that caused it.
        m_dm.MyLoja().exec(u"MyNumeroCaixaLoja (exclusão)"_s, SqlDeleteNumeroCaixaLoja, {{u":id"_s, numero}});
    } catch (const DbError&) {
    }
}

bool AberturaCaixa::noticeWanted() const
{
    return noticesEnabled(m_dm.settings());
}

MailMessage AberturaCaixa::notice(const Stored& s) const
{
    // Builds the mail only. Whether one is wanted is answered by noticeWanted.
    const QString heading =
        u"<p><b>Informações de Abertura do Caixa %1 na Hora: %2</b></p>"_s.arg(br::date(s.data), br::time(s.hora));
    return noticeMessage(m_dm.settings(), m_dm.storeName(), u"ABERTURA DO CAIXA"_s, u"Abertura do Caixa do Caixa"_s,
                         MailMessage::Priority::Normal, heading,
                         {{Grey, u"Funcionario : "_s, s.usuarioCaixa},
                          {White, u"Data da Abertura : "_s, br::date(s.data)},
                          {Grey, u"Hora da Abertura : "_s, br::time(s.hora)},
                          {White, u"Valor do Troco     : "_s, br::money(s.troco)}});
}
