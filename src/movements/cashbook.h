#pragma once

#include "base/dbconnection.h"
#include "control/audittrail.h"
#include "output/mailmessage.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <stdexcept>
#include <variant>

struct AdminSettings;

// One row of the cash book (`caixa`) as the maintenance window shows and edits it.
struct CashBookRow {
    int controle = 0; // 0: not stored yet
    QString codigoNota;
    QVariant codigoCliente; // float column, often null on manual rows
    QString descricao;
    QDate data;
    double credito = 0;
    double debito = 0;
    double valor = 0;
    double troco = 0;
    QString opcao;
    QString tipo;
    QString tp;
    QString condicao;
    QString especie;
    QString hora;
    QString es;
    QString usuario;
    QString numCaixa; // the register the row names (the suite's sales); empty on the program's own rows

    bool operator==(const CashBookRow&) const = default;
};

// The values of the detail group as the user left them. Amounts are the texts typed; a text
// still equal to the stored amount as shown keeps the stored amount to the last decimal.
struct CashBookInput {
    QString descricao;
    QDate data; // null: left empty
    QString credito;
    QString debito;
    QString troco;
    QString tipo;
    QString opcao;
    QString especie;
    QString hora;
    bool tipoChosen = false;  // the user picked a Tipo: es and Condicao follow it
    bool opcaoChosen = false; // the user picked an Opção: Tp becomes "1"
};

// A refused save: the message and the control the user has to fix.
struct CashBookRefusal {
    enum class Field { Descricao, Data, Tipo, Credito, Debito, Troco, Especie, Hora };
    Field field;
    QString message;
};

// The statement the list shows; kept so that a refresh runs it again.
struct CashBookQuery {
    QString name;
    QString sql;
    Binds binds;
};

// Why a row of a closed day is changed or deleted, and who approved it.
struct CashBookCorrection {
    QString reason;
    QString approver; // empty: without a second person (CORRECAOAPROVADA "N")
};

// A change the cash book refuses to store (a closed day without reason or approval).
class CashBookRefused : public std::runtime_error {
public:
    explicit CashBookRefused(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Reads and writes the cash book for the maintenance window. Every insertion, change and
// deletion is recorded in the audit trail in its own transaction; rows of a closed session
// change only with a reason (and a second person's approval, CORRECAOAPROVADA "S"); a
// withdrawal, reinforcement or expense changes or goes with its rows in sangriareforco and
// contacorrente.
class CashBook {
public:
    enum class Search { Nota, Descricao };

    static const QString SqlPeriodoOnShow;
    static const QString SqlPeriodoOnButton;
    static const QString SqlLocalizarNota;
    static const QString SqlLocalizarDescricao;
    static const QString SqlRow;
    static const QString SqlRowForUpdate;
    static const QString SqlInsert;
    static const QString SqlUpdate;
    static const QString SqlDelete;
    static const QString SqlClosedShift;
    static const QString SqlOpenShift;
    static const QString SqlClosedDay;
    static const QString SqlOpenDay;
    static const QString SqlSangriaReforcoForUpdate;
    static const QString SqlSangriaReforcoRow;
    static const QString SqlSangriaReforcoUpdate;
    static const QString SqlSangriaReforcoDelete;
    static const QString SqlContaCorrenteForUpdate;
    static const QString SqlContaCorrenteRow;
    static const QString SqlContaCorrenteUpdate;
    static const QString SqlContaCorrenteDelete;

    explicit CashBook(DbConnection& db);

    // Who the trail names, and whether corrections of a closed day need a second person.
    struct Policy {
        AuditActor actor;
        bool approvalRequired = true; // CORRECAOAPROVADA
        QString sector;               // PERMISSAOCAIXA01: the approvers' sector
        QString numCaixa;             // this workstation's register: the owner of the rows inserted here
    };
    void setPolicy(Policy policy) { m_policy = std::move(policy); }
    const Policy& policy() const { return m_policy; }

    static constexpr int MinReasonLength = 10;
    static QString reasonTooShortMessage()
    {
        return QStringLiteral("Informe o motivo da correção com pelo menos %1 caracteres !!!").arg(MinReasonLength);
    }
    // Whether the row belongs to a closed session (SessionOwner: its link, or its register, shift
    // and day); a row not stored yet, to this register's session there.
    bool closedDay(const CashBookRow& row);
    // Whether storing `edited` over `stored` (an insertion: `stored` not stored yet; a deletion:
    // no `edited`) touches a closed session: the one that owns the row, or one whose day and
    // shift the row is moved into.
    bool needsCorrection(const CashBookRow& stored, const std::optional<CashBookRow>& edited);
    // Checks the reason and, when the policy asks for it, the second person (a user of the
    // sector other than the logged user, by identity, with his password; tries throttled and
    // recorded): the correction to store, or the message for the user.
    std::variant<CashBookCorrection, QString> approve(const QString& reason, const QString& approverUser,
                                                      const QString& approverPassword);
    // The same for any correction of a closed session (the opening viewer's too).
    static std::variant<CashBookCorrection, QString> approve(DbConnection& db, const Policy& policy,
                                                             const QString& reason, const QString& approverUser,
                                                             const QString& approverPassword, const QString& about);
    static const QString MsgClosedNeedsReason;
    static const QString MsgClosedNeedsApproval;
    // What the last store or remove has to tell (linked rows not changed); empty when nothing.
    const QString& warning() const { return m_warning; }
    static const QString MsgLinkedNotChanged;

    // The rows dated within [dti, dtf]: on opening the window and on "Data Emissão".
    static CashBookQuery periodOnShow(const QDate& dti, const QDate& dtf);
    static CashBookQuery periodOnButton(const QDate& dti, const QDate& dtf);
    // The message when the text cannot be searched; nothing when it can.
    static std::optional<QString> checkSearch(Search search, const QString& text);
    // Rows whose number or description starts with the trimmed text, taken literally.
    static CashBookQuery search(Search search, const QString& text);

    QList<CashBookRow> rows(const CashBookQuery& query);
    std::optional<CashBookRow> find(int controle);

    static std::optional<CashBookRefusal> validate(const CashBookInput& input, const CashBookRow& base);
    // The row as it will be written: the typed values over `base`, with the values the cash
    // book always sets (Usuario, valor, troco of the change fund, es/Condicao, Tp).
    static CashBookRow compose(const CashBookInput& input, const CashBookRow& base);
    // Inserts (base.controle == 0) or updates the row in one transaction and returns it as
    // stored; nothing when the row was deleted meanwhile. Call validate first.
    // A row of a closed day needs `correction` (approve() first): else CashBookRefused.
    std::optional<CashBookRow> store(const CashBookInput& input, const CashBookRow& base,
                                     const CashBookCorrection& correction = {});
    // Deletes the row and returns its values as they were stored; nothing when it was gone.
    std::optional<CashBookRow> remove(int controle, const CashBookCorrection& correction = {});

private:
    bool closedAt(const CashBookRow& row, bool byPlaceOnly);
    void linkInserted(int controle, const CashBookRow& row);
    void requireCorrection(const CashBookRow& stored, const std::optional<CashBookRow>& edited,
                           const CashBookCorrection& correction);
    // Changes (or deletes, when `after` is null) the movement rows made with the cash-book row;
    // returns the note for the trail.
    QString followLinks(const CashBookRow& before, const std::optional<CashBookRow>& after,
                        const CashBookCorrection& correction);
    void record(const QString& action, const QString& key, const QJsonObject& before, const QJsonObject& after,
                const CashBookCorrection& correction, const QString& table = QStringLiteral("caixa"));

    DbConnection& m_db;
    Policy m_policy;
    QString m_warning;
};

namespace cashbook {

inline constexpr auto Credito = "CREDITO";
inline constexpr auto Debito = "DEBITO";
inline constexpr auto AdTroco = "AD.TROCO";

// Change and deletion notices go out when mails and cash-book notices are on and there is
// a first recipient.
bool noticeEnabled(const AdminSettings& settings);
// Items of the body of both notices, built from `row`.
QStringList noticeBody(const QString& storeName, const CashBookRow& row, const QString& user, const QDateTime& now);
MailMessage changeNotice(const AdminSettings& settings, const QString& storeName, const CashBookRow& row,
                         const QString& user, const QDateTime& now);
MailMessage deletionNotice(const AdminSettings& settings, const QString& storeName, const CashBookRow& row,
                           const QString& user, const QDateTime& now);

} // namespace cashbook
