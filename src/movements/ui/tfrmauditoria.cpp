/*
 * Shows the audit trail of the cash tables. The date, user, action and table filters feed
 * AuditTrail::rows, the result fills the upper grid and m_rows, and the current row's before and
 * after snapshots are laid out field by field in the lower grid. "Verificar" checks the trail with
 * TrailWitnesses and selects the broken row when it is listed. "Exportar CSV" writes m_rows.
 * m_rows is shared by showDetail, verify and exportCsv, and a failed search leaves the previous
 * rows in place. Helpers in the anonymous namespace render JSON values and timestamps the
 * Brazilian way.
 */
#include "tfrmauditoria.h"

#include "base/brformat.h"

#include "base/csv.h"

#include "control/witness.h"

#include "base/clock.h"
#include "base/dbconnection.h"
#include "base/messagesink.h"
#include "base/tdm.h"
#include "output/ui/savedialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// These tables are offered in the "Tabela" filter after the "(todas)" entry.
const QStringList Tables = {u"abrefechacaixa"_s,  u"caixa"_s,        u"sangriareforco"_s, u"contacorrente"_s,
                            u"fechamentocaixa"_s, u"saldoinicial"_s, u"liberacao"_s};

// A text of the trail as the store reads it: dates and amounts written the Brazilian way.
QString shownText(const QString& text)
{
    // A decimal string with one to four decimals is shown as money; for example, "250.5" goes
    // through br::money(250.5).
    static const QRegularExpression decimal(u"^-?\\d+\\.\\d{1,4}$"_s);
    if (decimal.match(text).hasMatch())
        return br::money(text.toDouble());
    if (text.size() == 10) {
        if (const QDate d = QDate::fromString(text, Qt::ISODate); d.isValid())
            return br::date(d);
    }
    // Timestamps of 19 to 23 characters with a 'T' or a space after the date are cut to 19
    // characters, which drops fractional seconds. The separator is set to 'T' so a space-separated
    // value parses as ISO.
    if (text.size() >= 19 && text.size() <= 23 && (text.at(10) == u'T' || text.at(10) == u' ')) {
        QString iso = text.left(19);
        iso[10] = u'T';
        if (const QDateTime dt = QDateTime::fromString(iso, Qt::ISODate); dt.isValid())
            return br::dateTime(dt);
    }
    return text;
}

bool isAmount(const QJsonValue& v)
{
    static const QRegularExpression decimal(u"^-?\\d+\\.\\d{1,4}$"_s);
    // A JSON number is an amount only when it has a fractional part. A whole number such as 250 is
    // not.
    if (v.isDouble())
        return v.toDouble() != double(qint64(v.toDouble()));
    return v.isString() && decimal.match(v.toString()).hasMatch();
}

// `amount`: a whole number is an amount too (the other side of the change has cents).
QString valueText(const QJsonValue& v, bool amount = false)
{
    // An undefined value means the key exists on only one side of the change, so that cell stays
    // blank.
    if (v.isUndefined())
        return {};
    if (v.isNull())
        return u"(nulo)"_s;
    // Objects become "key: value" pairs joined by "; ", and arrays become the same list in
    // brackets. Both are rendered recursively.
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        QStringList parts;
        for (auto it = o.begin(); it != o.end(); ++it)
            parts << it.key() + u": "_s + valueText(it.value());
        return parts.join(u"; "_s);
    }
    if (v.isArray()) {
        QStringList parts;
        for (const QJsonValue& x : v.toArray())
            parts << valueText(x);
        return u"["_s + parts.join(u"; "_s) + u"]"_s;
    }
    if (v.isDouble()) {
        // Whole numbers are keys, shifts and counts; the others amounts, in cents.
        const double d = v.toDouble();
        // For example, before 250 and after 250.5: isAmount is true for the pair, so 250 is shown
        // as money rather than as "250".
        return d == double(qint64(d)) && !amount ? QString::number(qint64(d)) : br::money(d);
    }
    if (v.isBool())
        return v.toBool() ? u"sim"_s : u"não"_s;
    return shownText(v.toString());
}

QTableWidgetItem* item(const QString& text)
{
    auto* i = new QTableWidgetItem(text);
    // Every grid cell is read-only.
    i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    return i;
}

} // namespace

TFrmAuditoria::TFrmAuditoria(TDM& dm, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_from(new QDateEdit(this))
    , m_to(new QDateEdit(this))
    , m_user(new QLineEdit(this))
    , m_action(new QComboBox(this))
    , m_table(new QComboBox(this))
    , m_list(new QTableWidget(this))
    , m_detail(new QTableWidget(this))
    , m_status(new QLabel(this))
{
    setObjectName(u"TFrmAuditoria"_s);
    setWindowTitle(u"Auditoria do Caixa"_s);
    // The range defaults to the last 30 days up to today, taken from the application's clock.
    const QDate today = m_dm.clock().today();
    for (QDateEdit* d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(u"dd/MM/yyyy"_s);
    }
    m_from->setObjectName(u"dtpDe"_s);
    m_to->setObjectName(u"dtpAte"_s);
    m_from->setDate(today.addDays(-30));
    m_to->setDate(today);
    m_user->setObjectName(u"edtUsuario"_s);
    m_action->setObjectName(u"cbAcao"_s);
    m_table->setObjectName(u"cbTabela"_s);
    // Each "(todas)" entry carries an empty string as its data, which is what filter() passes for
    // that field.
    m_action->addItem(u"(todas)"_s, QString());
    for (const QString& a : audit::actions())
        m_action->addItem(a, a);
    m_table->addItem(u"(todas)"_s, QString());
    for (const QString& t : Tables)
        m_table->addItem(t, t);

    auto* filters = new QHBoxLayout();
    auto addFilter = [&](const QString& label, QWidget* w) {
        filters->addWidget(new QLabel(label, this));
        filters->addWidget(w);
    };
    addFilter(u"De:"_s, m_from);
    addFilter(u"Até:"_s, m_to);
    addFilter(u"Usuário:"_s, m_user);
    addFilter(u"Ação:"_s, m_action);
    addFilter(u"Tabela:"_s, m_table);
    auto* buscar = new QPushButton(u"&Buscar"_s, this);
    buscar->setObjectName(u"btnBuscar"_s);
    filters->addWidget(buscar);

    m_list->setObjectName(u"gridAuditoria"_s);
    m_list->setColumnCount(9);
    m_list->setHorizontalHeaderLabels({u"Nº"_s, u"Quando"_s, u"Estação"_s, u"Usuário"_s, u"Ação"_s, u"Tabela"_s,
                                       u"Chave"_s, u"Motivo"_s, u"Autorizou"_s});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);

    m_detail->setObjectName(u"gridAntesDepois"_s);
    m_detail->setColumnCount(3);
    m_detail->setHorizontalHeaderLabels({u"Campo"_s, u"Antes"_s, u"Depois"_s});
    m_detail->verticalHeader()->hide();
    m_detail->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_list);
    split->addWidget(m_detail);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* buttons = new QHBoxLayout();
    auto* verificar = new QPushButton(u"&Verificar"_s, this);
    verificar->setObjectName(u"btnVerificar"_s);
    auto* exportar = new QPushButton(u"Exportar &CSV"_s, this);
    exportar->setObjectName(u"btnExportar"_s);
    auto* fechar = new QPushButton(u"&Fechar"_s, this);
    fechar->setObjectName(u"btnFechar"_s);
    m_status->setObjectName(u"lblVerificacao"_s);
    m_status->setWordWrap(true);
    buttons->addWidget(verificar);
    buttons->addWidget(exportar);
    buttons->addWidget(m_status, 1);
    buttons->addWidget(fechar);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);

    connect(buscar, &QPushButton::clicked, this, &TFrmAuditoria::search);
    connect(verificar, &QPushButton::clicked, this, [this] { verify(); });
    connect(exportar, &QPushButton::clicked, this, &TFrmAuditoria::exportClicked);
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QTableWidget::currentCellChanged, this, [this](int row) { showDetail(row); });
    resize(1000, 620);
    // A first search runs on opening, with the default filters.
    search();
}

AuditFilter TFrmAuditoria::filter() const
{
    return {m_from->date(), m_to->date(), m_user->text().trimmed(), m_action->currentData().toString(),
            m_table->currentData().toString()};
}

void TFrmAuditoria::search()
{
    try {
        m_rows = AuditTrail::rows(m_dm.MyConnection1(), filter());
    } catch (const DbError& e) {
        m_dm.messages().error(e.message());
        return;
    }
    // Setting the row count to zero first drops the old items before the grid is resized for the
    // new rows.
    m_list->setRowCount(0);
    m_list->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        const AuditRow& r = m_rows.at(i);
        const QStringList cells = {QString::number(r.id),
                                   shownText(r.when),
                                   r.workstation,
                                   r.user,
                                   r.action,
                                   r.table,
                                   r.key,
                                   r.reason,
                                   r.approver};
        for (int c = 0; c < cells.size(); ++c) {
            QTableWidgetItem* cell = item(cells.at(c));
            cell->setToolTip(cells.at(c));
            m_list->setItem(i, c, cell);
        }
    }
    m_list->resizeColumnsToContents();
    // A long key or reason never pushes "Autorizou" out of sight: its whole text is in the tip.
    for (const int c : {6, 7})
        m_list->setColumnWidth(c, std::min(m_list->columnWidth(c), 220));
    if (!m_rows.isEmpty())
        m_list->setCurrentCell(0, 0);
    else
        showDetail(-1);
}

void TFrmAuditoria::showDetail(int row)
{
    m_detail->setRowCount(0);
    if (row < 0 || row >= m_rows.size())
        return;
    const AuditRow& r = m_rows.at(row);
    const QJsonObject before = r.beforeJson();
    const QJsonObject after = r.afterJson();
    // The keys of both snapshots are merged in a std::set, so every field appears once, in sorted
    // order.
    std::set<QString> keys;
    for (auto it = before.begin(); it != before.end(); ++it)
        keys.insert(it.key());
    for (auto it = after.begin(); it != after.end(); ++it)
        keys.insert(it.key());
    m_detail->setRowCount(int(keys.size()));
    int i = 0;
    for (const QString& k : keys) {
        const QJsonValue b = before.value(k);
        const QJsonValue a = after.value(k);
        // A field is marked as changed only when both snapshots exist. An insertion or a removal,
        // which has one empty side, is never highlighted.
        const bool changed = !before.isEmpty() && !after.isEmpty() && b != a;
        const bool amount = isAmount(b) || isAmount(a);
        // Changed fields get a "* " prefix, and all three of their cells are set in bold with a
        // highlight background.
        QTableWidgetItem* cells[] = {item(changed ? u"* "_s + k : k), item(valueText(b, amount)),
                                     item(valueText(a, amount))};
        for (int c = 0; c < 3; ++c) {
            if (changed) {
                QFont f = cells[c]->font();
                f.setBold(true);
                cells[c]->setFont(f);
                cells[c]->setBackground(QColor(0xff, 0xf0, 0xa0));
            }
            m_detail->setItem(i, c, cells[c]);
        }
        ++i;
    }
}

AuditVerification TFrmAuditoria::verify()
{
    AuditVerification v;
    try {
        // A database error is reported and returned as a failed verification, and the status label
        // is left as it was.
        v = TrailWitnesses::verify(m_dm).verification;
    } catch (const DbError& e) {
        m_dm.messages().error(e.message());
        v.ok = false;
        v.message = e.message();
        return v;
    }
    m_status->setText(v.message);
    m_status->setStyleSheet(v.ok ? u"color: #006000;"_s : u"color: #b00000; font-weight: bold;"_s);
    if (!v.ok) {
        m_dm.messages().warning(v.message);
        // On a broken trail, the broken row is selected if the current search listed it, which
        // also shows its detail.
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows.at(i).id == v.brokenId)
                m_list->setCurrentCell(i, 0);
    } else {
        m_dm.messages().show(MessageSink::Kind::Information, u"Auditoria do Caixa"_s, v.message);
    }
    return v;
}

bool TFrmAuditoria::exportCsv(const QString& path)
{
    // csv::writeFile returns an error text, which is empty on success. A failure is shown as a
    // warning.
    if (const QString error = csv::writeFile(path, AuditTrail::csv(m_rows)); !error.isEmpty()) {
        m_dm.messages().warning(error);
        return false;
    }
    return true;
}

void TFrmAuditoria::exportClicked()
{
    const QString path =
        askSaveFile(this, u"Exportar auditoria"_s, u"auditoriacaixa.csv"_s, {u"CSV (*.csv)"_s}).fileName;
    // An empty path means the save dialog was cancelled, so nothing is written.
    if (!path.isEmpty() && exportCsv(path))
        m_dm.messages().show(MessageSink::Kind::Information, u"Auditoria do Caixa"_s, u"Exportado para %1"_s.arg(path));
}
