#pragma once

#include "cashbook.h"

#include "control/audittrail.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class DbConnection;

// A column of a viewer grid: its title, the column read and how it is shown.
struct ViewerColumn {
    enum class Format { Text, Date, Time, Money };
    QString title;
    QString field;
    Format format = Format::Text;
    bool editable = false;
};

// One row of a viewer: its key and the values of the viewer's columns, in their order.
struct ViewerRow {
    int key = 0;
    QVariantList values;
};

// The closing data of a session as typed in the opening viewer.
struct ClosingCorrection {
    int controle = 0;
    QString dataFechamento; // dd/mm/aaaa; empty reopens the session
    QString horaFechamento; // HH:MM:SS or HH:MM; may be empty
    QString usuarioFechamento;
};

// Every cash session of `abrefechacaixa`; only its closing date, time and user can be corrected.
class OpeningViewer {
public:
    static const QString SqlVisualizar;
    static const QString SqlSession;
    static const QString SqlCorrectClosing;

    explicit OpeningViewer(DbConnection& db);

    static const QList<ViewerColumn>& columns();
    QList<ViewerRow> rows();
    std::optional<ViewerRow> row(int controle);

    // The message when the correction cannot be stored; nothing when it can.
    static std::optional<QString> validate(const ClosingCorrection& correction, const QDate& dataAbertura);
    // Writes the three closing columns in one transaction; false when the session is gone. A
    // session closed already changes only with a reason and, when the policy asks for it, a
    // second person's approval (CashBook::approve): else CashBookRefused.
    bool store(const ClosingCorrection& correction, const CashBookCorrection& approval = {});
    // Whether the session is closed now: a change of it is a correction of a closed day.
    bool isClosed(int controle);
    // Who the audit trail names for the corrections, and who may approve them.
    void setActor(const AuditActor& actor) { m_policy.actor = actor; }
    void setPolicy(const CashBook::Policy& policy) { m_policy = policy; }
    const CashBook::Policy& policy() const { return m_policy; }

private:
    DbConnection& m_db;
    CashBook::Policy m_policy;
};

// Every withdrawal, reinforcement and expense of `sangriareforco`, read only.
class MovementViewer {
public:
    static const QString SqlVisualizar;

    explicit MovementViewer(DbConnection& db);

    static const QList<ViewerColumn>& columns();
    QList<ViewerRow> rows();

private:
    DbConnection& m_db;
};

namespace viewers {

// The value as the grid shows it ("#,##0.00" amounts, dd/mm/aaaa dates, HH:MM:SS times).
QString display(const QVariant& value, ViewerColumn::Format format);

} // namespace viewers
