/*
 * Works out the cash count of one register session: what each kind of money should add up to, the
 * record of what was counted, whether that record may be kept, and its storage as numbered
 * versions. `request` gathers the expected amounts, settings and the last saved count for the
 * count window. The window's figures become a record through `record` and are judged by `problem`.
 * `save` and `recount` then store it in their own transaction with an audit-trail entry, while
 * `storeWithClosing` stores it inside the closing's transaction. Each version is one
 * conferenciacaixa row per kind, read back by `latest`. `CountApproval` runs the second person's
 * authorization and logs each attempt in conferenciacaixatentativa.
 */
#include "cashcount.h"

#include "dailyqueries.h"

#include "base/brformat.h"
#include "base/clock.h"
#include "base/messagesink.h"
#include "base/moneykinds.h"
#include "base/shift.h"
#include "base/tdm.h"
#include "base/terminal.h"
#include "control/controltables.h"

#include <QSqlQuery>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Each kind's name (stored and shown) and key (for files), in kCountKinds order.
struct KindText {
    QString name;
    QString key;
};
// Indexed by the enum's value cast to size_t, so the enum's values must be the positions of this
// array in kCountKinds order.
const std::array<KindText, kCountKinds.size()>& kindTexts()
{
    // The names are what the especie column stores and what `kindNamed` matches when reading back,
    // so renaming one leaves rows already stored under the old name unread by `latest`.
    static const std::array<KindText, kCountKinds.size()> texts = {{{u"Dinheiro"_s, u"dinheiro"_s},
                                                                    {u"Cheque"_s, u"cheque"_s},
                                                                    {u"Cartão de Crédito"_s, u"credito"_s},
                                                                    {u"Cartão de Débito"_s, u"debito"_s},
                                                                    {u"PIX"_s, u"pix"_s},
                                                                    {u"Crediário"_s, u"crediario"_s}}};
    return texts;
}

} // namespace

QString countKindName(CountKind kind)
{
    // `at` throws std::out_of_range for a value past the array instead of reading outside it.
    return kindTexts().at(std::size_t(kind)).name;
}

QString countKindKey(CountKind kind)
{
    return kindTexts().at(std::size_t(kind)).key;
}

namespace {

// Linear search by stored name; nullopt for a name that matches no kind, which `latest` uses to
// skip that row.
std::optional<CountKind> kindNamed(const QString& name)
{
    for (CountKind k : kCountKinds)
        if (countKindName(k) == name)
            return k;
    return std::nullopt;
}

// Rounds to two decimals: 12.3456 → 1234.56 → 1235 → 12.35.
double cents(double v)
{
    return std::round(v * 100.0) / 100.0;
}

} // namespace

double ExpectedAmounts::of(CountKind kind) const
{
    // Crediario breaks out to the return below, as does any value outside the enum, so every path
    // returns a number.
    switch (kind) {
    case CountKind::Cash:
        return cash();
    case CountKind::Cheque:
        return cheque;
    case CountKind::Credit:
        return credit;
    case CountKind::Debit:
        return debit;
    case CountKind::Pix:
        return pix;
    case CountKind::Crediario:
        break;
    }
    return crediario;
}

double ExpectedAmounts::total() const
{
    // Adds every kind through `of`, so cash enters as whatever `cash()` yields.
    double t = 0;
    for (CountKind k : kCountKinds)
        t += of(k);
    return t;
}

double CashCountRecord::expectedTotal() const
{
    // Sums only the lines present; a record missing a kind leaves it out of the total.
    double t = 0;
    for (const CountLine& l : lines)
        t += l.expected;
    return t;
}

double CashCountRecord::countedTotal() const
{
    double t = 0;
    for (const CountLine& l : lines)
        t += l.counted;
    return t;
}

const CountLine* CashCountRecord::line(CountKind kind) const
{
    // The pointer is into `lines` and holds only while that list is not changed; nullptr when no
    // line has the kind.
    for (const CountLine& l : lines)
        if (l.kind == kind)
            return &l;
    return nullptr;
}

bool CashCountRecord::beyond(double tolerance) const
{
    // Compared in cents: 2,00 of tolerance lets a difference of exactly 2,00 pass.
    const qint64 limit = std::llround(tolerance * 100.0);
    for (const CountLine& l : lines)
        if (std::llabs(std::llround(l.difference() * 100.0)) > limit)
            return true;
    return false;
}

// One row per kind per version of a session's count; the unique key keeps a kind from appearing
// twice in one version.
const QString CashCount::SqlCreateTable = u"CREATE TABLE IF NOT EXISTS conferenciacaixa (\n"
                                          "  Controle INT NOT NULL AUTO_INCREMENT,\n"
                                          "  ControleAbertura INT NOT NULL,\n"
                                          "  versao INT NOT NULL,\n"
                                          "  substitui INT NULL,\n"
                                          "  motivo VARCHAR(255) NULL,\n"
                                          "  NumCaixa VARCHAR(50) NULL,\n"
                                          "  operador VARCHAR(50) NULL,\n"
                                          "  turno BIGINT NULL,\n"
                                          "  data DATE NULL,\n"
                                          "  especie VARCHAR(30) NOT NULL,\n"
                                          "  esperado DECIMAL(14,2) NOT NULL DEFAULT 0,\n"
                                          "  contado DECIMAL(14,2) NOT NULL DEFAULT 0,\n"
                                          "  diferenca DECIMAL(14,2) NOT NULL DEFAULT 0,\n"
                                          "  cedulas VARCHAR(255) NULL,\n"
                                          "  observacao VARCHAR(255) NULL,\n"
                                          "  usuario VARCHAR(50) NULL,\n"
                                          "  aprovador VARCHAR(50) NULL,\n"
                                          "  datahora DATETIME NULL,\n"
                                          "  maquina VARCHAR(255) NULL,\n"
                                          "  PRIMARY KEY (Controle),\n"
                                          "  UNIQUE KEY ux_conferencia_versao (ControleAbertura, versao, especie),\n"
                                          "  KEY ix_conferencia_data (data)\n"
                                          ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci"_s;
// One row per attempt at the second person's authorization, whatever its result.
const QString CashCount::SqlCreateAttempts = u"CREATE TABLE IF NOT EXISTS conferenciacaixatentativa (\n"
                                             "  Controle INT NOT NULL AUTO_INCREMENT,\n"
                                             "  ControleAbertura INT NOT NULL,\n"
                                             "  usuario VARCHAR(50) NULL,\n"
                                             "  aprovador VARCHAR(50) NULL,\n"
                                             "  resultado VARCHAR(20) NOT NULL,\n"
                                             "  mensagem VARCHAR(255) NULL,\n"
                                             "  datahora DATETIME NULL,\n"
                                             "  maquina VARCHAR(255) NULL,\n"
                                             "  PRIMARY KEY (Controle),\n"
                                             "  KEY ix_tentativa_abertura (ControleAbertura)\n"
                                             ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci"_s;

// Counts stored before the operator was kept with them name it through their session.
const QString CashCount::SqlHasOperator =
    u"SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = "
    "'conferenciacaixa' AND COLUMN_NAME = 'operador'"_s;
const QString CashCount::SqlAddOperator =
    u"ALTER TABLE conferenciacaixa ADD COLUMN IF NOT EXISTS operador VARCHAR(50) NULL AFTER NumCaixa"_s;
// 0 when the session has no count yet. FOR UPDATE keeps the rows it read locked until the
// enclosing transaction ends, so the version read and the inserts that use it belong together.
const QString CashCount::SqlNextVersion =
    u"select ifnull(max(versao), 0) from conferenciacaixa where ControleAbertura = :Controle for update"_s;
// datahora is the database server's clock, not the workstation's.
const QString CashCount::SqlInsert =
    u"insert into conferenciacaixa (ControleAbertura, versao, substitui, motivo, NumCaixa, operador, turno, data, "
    "especie, esperado, contado, diferenca, cedulas, observacao, usuario, aprovador, datahora, maquina) values "
    "(:Controle, :versao, :substitui, :motivo, :NumCaixa, :operador, :turno, :data, :especie, :esperado, :contado, "
    ":diferenca, :cedulas, :observacao, :usuario, :aprovador, now(), :maquina)"_s;
const QString CashCount::SqlInsertAttempt =
    u"insert into conferenciacaixatentativa (ControleAbertura, usuario, aprovador, resultado, mensagem, datahora, "
    "maquina) values (:Controle, :usuario, :aprovador, :resultado, :mensagem, now(), :maquina)"_s;
// The rows of the session's highest version only, in insertion order; the subquery takes its own
// placeholder bound to the same session.
const QString CashCount::SqlLatest =
    u"select c.* from conferenciacaixa c where c.ControleAbertura = :Controle and c.versao = (select max(v.versao) "
    "from conferenciacaixa v where v.ControleAbertura = :Controle2) order by c.Controle"_s;

void CashCount::createTables(DbConnection& db)
{
    // Creates whichever tables are missing, then adds the operador column to a conferenciacaixa
    // created before that column existed.
    createMissingTables(db,
                        {{u"conferenciacaixa"_s, SqlCreateTable}, {u"conferenciacaixatentativa"_s, SqlCreateAttempts}});
    if (db.scalar(u"conferenciacaixa (colunas)"_s, SqlHasOperator).toInt() == 0)
        db.exec(u"conferenciacaixa (operador)"_s, SqlAddOperator);
}

void CashCount::createTablesAtStart(TDM& dm)
{
    // A failure at start is reported only to stores that use the count; the rest start without a
    // message.
    try {
        createTables(dm.MyConnection1());
    } catch (const DbError& e) {
        if (isOn(dm.settings().CONFERENCIACAIXA))
            dm.messages().error(e.message());
    }
}

QList<CashRow> CashCount::movements(TDM& dm, DbConnection& db, const CashSession& session)
{
    // Builds a statement limited to this session's rows.
    const SessionOwner::Statement own = SessionOwner::owned(db, session, dailysql::kCashColumns);
    // The report reader needs a printer, but only its reading is used here, so nothing is printed.
    ReportPrinter unused;
    DailyResultsReport reader(dm, unused, db);
    // Reading through the report's own reader makes the expected amounts come from the same rows
    // the daily report reads.
    return reader.readCash(u"caixa (conferência)"_s, own.sql, own.binds);
}

ExpectedAmounts CashCount::expected(TDM& dm, DbConnection& db, const CashSession& session)
{
    // The session's span and its rows are read in one moment.
    QList<CashRow> rows;
    db.moment(u"valores esperados"_s, [&] { rows = movements(dm, db, session); });

    // `e.report` gets exactly the report's totals; `all` also gets the money the report's rules
    // drop.
    ExpectedAmounts e;
    DailyTotals all; // the report's totals and the spellings its fill rules leave out
    for (const CashRow& r : rows) {
        // The report's fill rules for form N turn a cash row into the work rows the report adds
        // up.
        const QList<WorkRow> work = DailyResultsReport::rulesFor(r, DailyForm::N);
        for (const WorkRow& w : work) {
            e.report.add(w, DailyForm::N);
            all.add(w, DailyForm::N);
        }
        const money::Kind kind = money::kindOf(r.especie);
        const money::Side side = money::sideOf(r.es);
        const bool cashIn = side == money::In && (kind == money::Kind::Cash || kind == money::Kind::CashTitle);
        // A row the rules leave out, not cancelled, is still money in the drawer: incoming change
        // uses `troco`, other incoming money `Credito`, outgoing money `Debito`, and a landing in
        // the Credito column always takes `Credito`.
        if (work.isEmpty() && r.NFCancelada == u"N"_s) {
            // Every spelling of the vocabulary: money the report does not list is in the drawer all the same.
            const double amount = side == money::In ? (kind == money::Kind::Change ? r.troco : r.Credito) : r.Debito;
            for (const money::Landing& l : money::landings(money::Form::N, kind, side))
                all.put(l.total, l.column == money::Column::Credito ? r.Credito : amount);
        }
        // Incoming cash not cancelled and with no CodigoNota counts as a reinforcement, kept apart
        // from sales.
        if (cashIn && r.NFCancelada == u"N"_s && r.CodigoNota.trimmed().isEmpty())
            e.reinforcements += r.Credito;
    }
    e.changeFund = all.change;
    // Reinforcements come out of the cash received: cash 500 with 100 of reinforcement, credCash
    // 50 and voucherIn 0 gives cashIn 450.
    e.cashIn = all.cash.value() - e.reinforcements + all.credCash + all.voucherIn;
    e.withdrawals = all.withdrawals;
    e.expenses = all.cashOut + all.voucherOut;
    // Cheques paid out are taken from the cheques received.
    e.cheque = all.cheque.value() - all.chequesOut;
    e.credit = all.credit;
    e.debit = all.debit;
    e.pix = all.pix;
    e.crediario = all.crediario;
    return e;
}

CountRequest CashCount::request(TDM& dm, const CashSession& session)
{
    // Everything the count window needs, read at once from the first connection; `saved` lets a
    // reopened window start from the last version stored.
    CountRequest r;
    r.session = session;
    r.expected = expected(dm, dm.MyConnection1(), session);
    r.blind = isOn(dm.settings().CONFERENCIACEGA);
    r.tolerance = dm.settings().TOLERANCIACAIXA;
    r.closingUser = dm.LoggedUser();
    r.approverSector = dm.settings().PERMISSAOCAIXA01;
    r.saved = latest(dm.MyConnection1(), session.controle);
    return r;
}

// One line per kind in kCountKinds order; a kind with no counted figure gets 0 from `value`.
// Expected and counted are both rounded to cents, and the record's day is the session's opening
// date.
CashCountRecord CashCount::record(const CountRequest& request, const QList<double>& counted)
{
    CashCountRecord r;
    r.controle = request.session.controle;
    r.numCaixa = request.session.numCaixa;
    r.operador = request.session.operador;
    r.turno = request.session.turno;
    r.day = request.session.opened;
    r.countedBy = request.closingUser;
    r.workstation = terminalLabel();
    for (qsizetype i = 0; i < qsizetype(kCountKinds.size()); ++i) {
        const CountKind k = kCountKinds.at(size_t(i));
        r.lines.append({k, cents(request.expected.of(k)), cents(counted.value(i))});
    }
    return r;
}

QString CashCount::noteMessage()
{
    return u"A diferença passa da tolerância: escreva na observação o motivo (ao menos %1 caracteres)."_s.arg(
        kMinimumNoteLength);
}

QString CashCount::approvalMessage()
{
    return u"A diferença passa da tolerância: outra pessoa precisa autorizar com o usuário e a senha dela."_s;
}

QString CashCount::seenExpectedMessage()
{
    return u"A conferência é cega e o esperado já foi mostrado: a recontagem precisa da autorização de outra "
           "pessoa, com o usuário e a senha dela."_s;
}

QString CashCount::recountReasonMessage()
{
    return u"Informe o motivo da recontagem (ao menos %1 caracteres)."_s.arg(kMinimumNoteLength);
}

QString CashCount::problem(const CashCountRecord& record, double tolerance, bool expectedSeen)
{
    // Within tolerance the only problem is a blind count whose expected values were shown and that
    // has no approver; beyond tolerance a short note is reported before a missing approver, so a
    // difference of 5,00 over 2,00 with no note gets the note message first.
    if (!record.beyond(tolerance))
        return expectedSeen && record.approvedBy.trimmed().isEmpty() ? seenExpectedMessage() : QString();
    if (record.note.trimmed().size() < kMinimumNoteLength)
        return noteMessage();
    if (record.approvedBy.trimmed().isEmpty())
        return approvalMessage();
    return {};
}

// Takes the next version and inserts one row per line with it; the callers run it inside a
// transaction so the version read and the inserts go together. Texts are cut to their column
// widths, and the notes go on the cash row only.
int CashCount::store(DbConnection& db, const CashCountRecord& r)
{
    const int version =
        db.scalar(u"conferenciacaixa (versão)"_s, SqlNextVersion, {{u":Controle"_s, r.controle}}).toInt() + 1;
    for (const CountLine& l : r.lines)
        db.query(u"conferenciacaixa (inclusão)"_s, SqlInsert,
                 {{u":Controle"_s, r.controle},
                  {u":versao"_s, version},
                  {u":substitui"_s, r.replaces > 0 ? QVariant(r.replaces) : QVariant(QMetaType(QMetaType::Int))},
                  {u":motivo"_s, r.reason.left(255)},
                  {u":NumCaixa"_s, r.numCaixa.left(50)},
                  {u":operador"_s, r.operador.left(50)},
                  {u":turno"_s, r.turno},
                  {u":data"_s, r.day},
                  {u":especie"_s, countKindName(l.kind)},
                  {u":esperado"_s, cents(l.expected)},
                  {u":contado"_s, cents(l.counted)},
                  {u":diferenca"_s, cents(l.difference())},
                  {u":cedulas"_s, l.kind == CountKind::Cash ? r.notes.left(255) : QString()},
                  {u":observacao"_s, r.note.trimmed().left(255)},
                  {u":usuario"_s, r.countedBy.left(50)},
                  {u":aprovador"_s, r.approvedBy.left(50)},
                  {u":maquina"_s, r.workstation.left(255)}});
    return version;
}

int CashCount::recount(DbConnection& db, CashCountRecord record, const QString& reason, const AuditActor& actor)
{
    // Checked before any database work, so a short reason throws without touching the session's
    // counts.
    if (reason.trimmed().size() < kMinimumNoteLength)
        throw DbError(u"recontagem do caixa"_s, recountReasonMessage());
    int version = 0;
    db.transaction(u"recontagem do caixa"_s, [&] {
        // The version being replaced is the current highest one, read under lock in this
        // transaction.
        record.replaces =
            db.scalar(u"conferenciacaixa (versão)"_s, SqlNextVersion, {{u":Controle"_s, record.controle}}).toInt();
        record.reason = reason.trimmed();
        version = store(db, record);
        record.version = version;
        // The recount and its audit entry are written in one transaction, so either both are kept
        // or neither.
        AuditTrail::record(db, actor,
                           {audit::Recontagem,
                            u"conferenciacaixa"_s,
                            QString::number(record.controle),
                            {},
                            auditJson(record),
                            record.reason,
                            record.approvedBy});
    });
    return version;
}

// The first save of a session is a Contagem with its reason cleared; any later save is a
// Recontagem, needs a reason of the minimum length and replaces the current version.
int CashCount::save(DbConnection& db, CashCountRecord record, const AuditActor& actor)
{
    int version = 0;
    db.transaction(u"gravação da contagem"_s, [&] {
        // A count saved before (the window was left) makes this one a recount, with its reason.
        const int current =
            db.scalar(u"conferenciacaixa (versão)"_s, SqlNextVersion, {{u":Controle"_s, record.controle}}).toInt();
        record.replaces = current;
        // Throwing inside the transaction leaves nothing stored for a recount without a reason.
        if (current > 0 && record.reason.trimmed().size() < kMinimumNoteLength)
            throw DbError(u"recontagem do caixa"_s, recountReasonMessage());
        if (current == 0)
            record.reason.clear();
        version = store(db, record);
        record.version = version;
        AuditTrail::record(db, actor,
                           {current > 0 ? audit::Recontagem : audit::Contagem,
                            u"conferenciacaixa"_s,
                            QString::number(record.controle),
                            {},
                            auditJson(record),
                            record.reason.trimmed(),
                            {}});
    });
    return version;
}

void CashCount::storeWithClosing(DbConnection& db, const CashCountRecord& record)
{
    // A record never saved (version 0) is stored as a new version in the closing's transaction.
    if (record.version == 0) {
        store(db, record);
        return;
    }
    const std::optional<CashCountRecord> stored = latest(db, record.controle);
    // When the saved version is still the latest and its note and approver match what storing
    // would keep (note trimmed and cut to 255, approver cut to 50), the closing adds nothing.
    if (stored && stored->version == record.version && stored->note == record.note.trimmed().left(255) &&
        stored->approvedBy == record.approvedBy.left(50))
        return;
    // Otherwise the note or authorization changed after saving, so a new version replacing the
    // saved one records it with a fixed reason.
    CashCountRecord final = record;
    final.replaces = record.version;
    final.reason = u"observação e autorização da diferença"_s;
    store(db, final);
}

// Kinds keyed by their stored names; version and replaced version appear only when above 0.
QJsonObject CashCount::auditJson(const CashCountRecord& record)
{
    QJsonObject kinds;
    for (const CountLine& l : record.lines)
        kinds.insert(countKindName(l.kind), QJsonObject{{u"esperado"_s, cents(l.expected)},
                                                        {u"contado"_s, cents(l.counted)},
                                                        {u"diferenca"_s, cents(l.difference())}});
    QJsonObject count{{u"especies"_s, kinds},
                      {u"contou"_s, record.countedBy},
                      {u"cedulas"_s, record.notes},
                      {u"observacao"_s, record.note},
                      {u"aprovador"_s, record.approvedBy}};
    if (record.version > 0)
        count.insert(u"versao"_s, record.version);
    if (record.replaces > 0)
        count.insert(u"substitui"_s, record.replaces);
    return {{u"conferencia"_s, count}};
}

std::optional<CashCountRecord> CashCount::latest(DbConnection& db, int controle)
{
    // Header fields come from the first row; each row adds its kind's line. No rows gives nullopt.
    QSqlQuery q = db.query(u"conferenciacaixa"_s, SqlLatest, {{u":Controle"_s, controle}, {u":Controle2"_s, controle}});
    std::optional<CashCountRecord> out;
    while (q.next()) {
        if (!out) {
            out.emplace();
            out->controle = controle;
            out->version = q.value(u"versao"_s).toInt();
            out->replaces = q.value(u"substitui"_s).toInt();
            out->reason = q.value(u"motivo"_s).toString();
            out->numCaixa = q.value(u"NumCaixa"_s).toString();
            out->operador = q.value(u"operador"_s).toString();
            out->turno = q.value(u"turno"_s).toInt();
            out->day = q.value(u"data"_s).toDate();
            out->note = q.value(u"observacao"_s).toString();
            out->countedBy = q.value(u"usuario"_s).toString();
            out->approvedBy = q.value(u"aprovador"_s).toString();
            out->when = q.value(u"datahora"_s).toDateTime();
            out->workstation = q.value(u"maquina"_s).toString();
        }
        const auto kind = kindNamed(q.value(u"especie"_s).toString());
        // A row whose kind name is unknown is skipped, so the record holds only the kinds this
        // code names.
        if (!kind)
            continue;
        if (*kind == CountKind::Cash)
            out->notes = q.value(u"cedulas"_s).toString();
        // Expected and counted are read back as double from the DECIMAL columns.
        out->lines.append({*kind, q.value(u"esperado"_s).toDouble(), q.value(u"contado"_s).toDouble()});
    }
    return out;
}

void CashCount::recordAttempt(DbConnection& db, int controle, const QString& user, const QString& approver,
                              const QString& outcome, const QString& message, const QString& workstation)
{
    // Texts are cut to their column widths; the approver is trimmed first.
    db.exec(u"conferenciacaixatentativa (inclusão)"_s, SqlInsertAttempt,
            {{u":Controle"_s, controle},
             {u":usuario"_s, user.left(50)},
             {u":aprovador"_s, approver.trimmed().left(50)},
             {u":resultado"_s, outcome.left(20)},
             {u":mensagem"_s, message.left(255)},
             {u":maquina"_s, workstation.left(255)}});
}

QString CashCount::mailTable(const CashCountRecord& r)
{
    // Every cell is HTML-escaped; `right` right-aligns money.
    const auto cell = [](const QString& text, bool right = false) {
        return (right ? u"<td style=\"text-align:right\">"_s : u"<td>"_s) + text.toHtmlEscaped() + u"</td>"_s;
    };
    QString html = u"<p><b>Conferência do Caixa</b></p>\r\n<table border=\"1\" cellpadding=\"3\" "
                   "cellspacing=\"0\">\r\n<tr><th>Espécie</th><th>Esperado</th><th>Contado</th><th>Diferença</th>"
                   "<th>Observação</th><th>Autorizado por</th></tr>\r\n"_s;
    // The note and approver repeat on every kind's row, since they belong to the whole count.
    for (const CountLine& l : r.lines)
        html += u"<tr>"_s + cell(countKindName(l.kind)) + cell(br::money(l.expected), true) +
                cell(br::money(l.counted), true) + cell(br::money(l.difference()), true) + cell(r.note) +
                cell(r.approvedBy) + u"</tr>\r\n"_s;
    // Totals row, with empty cells under note and approver.
    html += u"<tr><td><b>Total</b></td>"_s + cell(br::money(r.expectedTotal()), true) +
            cell(br::money(r.countedTotal()), true) + cell(br::money(r.differenceTotal()), true) + cell({}) + cell({}) +
            u"</tr>\r\n</table>\r\n"_s;
    // The notes and coins line appears only when the count has one.
    if (!r.notes.isEmpty())
        html += u"<p>Cédulas e moedas: "_s + r.notes.toHtmlEscaped() + u"</p>\r\n"_s;
    return html;
}

// Collects the closing user and the session's operator into the people the approval excludes.
ExcludedPeople CountApproval::excludedFor(DbConnection& db, const QString& closingUser, const CashSession& session)
{
    ExcludedPeople people;
    people.addUser(db, closingUser);
    people.addOperator(db, session.operador, SessionOwner::operatorOf(db, session.controle));
    return people;
}

// The approval runs on the first connection, its waits kept by the Conferencia attempt log, with
// the closing user and this workstation as the ones asking.
CountApproval::CountApproval(TDM& dm, const CountRequest& request)
    : m_dm(dm)
    , m_request(request)
    , m_approval(dm.MyConnection1(), AttemptLog::fixedWait(dm.MyConnection1(), AttemptLog::Conferencia, 3, 30),
                 {request.closingUser, terminalLabel()}, request.approverSector,
                 excludedFor(dm.MyConnection1(), request.closingUser, request.session))
{
}

int CountApproval::secondsToWait() const
{
    return m_approval.secondsToWait();
}

SecondApproval::Result CountApproval::attempt(const QString& user, const QString& password)
{
    // The session's control number labels the attempt.
    const SecondApproval::Result r = m_approval.attempt(user, password, u"sessao %1"_s.arg(m_request.session.controle));
    // Every outcome except Missing is logged in the attempts table against the session.
    if (r.outcome != SecondApproval::Outcome::Missing)
        CashCount::recordAttempt(m_dm.MyConnection1(), m_request.session.controle, m_request.closingUser, user,
                                 r.outcomeText(), r.message, terminalLabel());
    return r;
}
