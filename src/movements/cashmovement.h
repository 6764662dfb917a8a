#pragma once

#include "employee.h"
#include "entrydating.h"

#include "output/mailmessage.h"

#include <QString>
#include <QTime>

#include <optional>

class TDM;

// Cash taken out of or put into the drawer during a session: a row in the cash book `caixa`,
// one in the movement register `sangriareforco` and, for money that goes to the safe, one on
// the safe account in `contacorrente`, all in one transaction. Each kind is a subclass below.
class CashMovement {
public:
    // Values as the user typed them.
    struct Input {
        QString reason;
        QString amount;
    };
    enum class Field { Reason, Amount };
    struct Refusal {
        QString message;
        Field field;
    };
    struct Stored {
        int controle = 0; // caixa.Controle of the new row
        EntryDate date;
        QString descricao;
        double valor = 0.0;
        Employee employee;
    };

    virtual ~CashMovement() = default;

    // The reason is trimmed, required and fits caixa.Descricao; the amount is above zero with
    // at most two decimals. The message names the field, or nothing when all is right.
    std::optional<Refusal> validate(const Input& input) const;

    // Stores the movement for the logged user, dated by the entry dating rule, with its record
    // in the audit trail (the keys of its rows in caixa, sangriareforco and contacorrente).
    // Throws MovementRefused (invalid input, user who is no active employee, no open session of
    // this register with EXIGECAIXAABERTO "S": nothing written) or DbError (nothing written).
    Stored store(const Input& input);

    // Whether the settings ask for the notice, and the notice of a stored movement.
    bool noticeWanted() const;
    MailMessage notice(const Stored& stored) const;

    // "a sangria", "o reforço", "a despesa": for messages.
    QString name() const { return m_traits.name; }
    // A withdrawal or an expense: money taken out of the drawer.
    bool takesOut() const { return !m_traits.entry; }
    // The open session of this register (the one the movement would belong to), if any.
    std::optional<int> openSession();
    // The amount typed, when it is one.
    std::optional<double> amountOf(const Input& input) const;
    // Asked before taking out more than the drawer is expected to hold.
    QString moreThanTheDrawerQuestion(double amount, double drawer) const;
    // The main window's status line once stored: "Sangria de R$ 250,00 gravada às 14:02". `at` is
    // when it was stored, not the entry's date: late entries are dated 23:46:00.
    QString doneText(const Stored& stored, const QTime& at) const;

    // EXIGECAIXAABERTO "S" and no open session of this NumCaixa: nothing is stored.
    static const QString MsgNoOpenSession;
    static const QString SqlOpenSessionNow;

    static constexpr int MaxReasonLength = 50; // caixa.Descricao, contacorrente.fornecedor
    static constexpr int MaxUserLength = 30;   // contacorrente.usuario, the shortest the rows keep it in

protected:
    // What tells the kinds apart.
    struct Traits {
        QString name;
        QString auditAction; // the trail's action
        QString reasonLabel; // "Motivo da Sangria"
        QString amountLabel; // "Valor da Sangria"
        bool entry = false;  // credit in caixa (es "E") or debit (es "S")
        QString condicao;
        QString especie;
        QString registerTipo;    // sangriareforco.tipo
        QString registerEspecie; // sangriareforco.especie
        QString tiposaida;       // contacorrente.tiposaida; empty: no safe-account row
        // Notice
        QString subject; // also the sender name
        QString headingWord;
        QString dateLabel, timeLabel, reasonNoticeLabel, amountNoticeLabel;
        QString reasonColour;
        QString done; // status line: %1 the amount, %2 the time
    };

    CashMovement(TDM& dm, Traits traits);

private:
    TDM& m_dm;
    Traits m_traits;
};

// Withdrawal: cash from the drawer to the safe.
class Sangria final : public CashMovement {
public:
    explicit Sangria(TDM& dm);
};

// Reinforcement: cash put into the drawer.
class Reforco final : public CashMovement {
public:
    explicit Reforco(TDM& dm);
};

// Expense paid in cash from the drawer.
class SaidaDespesa final : public CashMovement {
public:
    explicit SaidaDespesa(TDM& dm);
};
