/*
 * Exposes a list of cash book rows as a flat Qt table model. setRows replaces the whole list
 * inside a model reset, and indexOf maps a caixa controle back to its row. data serves formatted
 * text under DisplayRole and raw values under SortRole, so a sorting proxy compares real dates and
 * numbers. Headers are the column titles horizontally and 1-based row numbers vertically.
 */
#include "cashbookmodel.h"

#include "base/brformat.h"

using namespace Qt::StringLiterals;

void CashBookModel::setRows(QList<CashBookRow> rows)
{
    // The reset makes every attached view drop its indexes before the list changes underneath it.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int CashBookModel::indexOf(int controle) const
{
    // Linear scan: with duplicate controle values the first row wins, and no match gives -1.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).controle == controle)
            return i;
    return -1;
}

int CashBookModel::rowCount(const QModelIndex& parent) const
{
    // Only the invisible root has children, which keeps the model a flat table.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CashBookModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CashBookModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const CashBookRow& r = m_rows.at(index.row());
    if (role == ControleRole)
        return r.controle;
    if (role == Qt::TextAlignmentRole)
        return index.column() == Credito || index.column() == Debito ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                                     : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != SortRole)
        return {};
    // SortRole returns the raw QDate or double, so 2,00 sorts before 10,00 instead of after it as
    // text.
    const bool display = role == Qt::DisplayRole;
    switch (index.column()) {
    case CodigoNota:
        return r.codigoNota;
    case Data:
        return display ? QVariant(br::date(r.data)) : QVariant(r.data);
    case Descricao:
        return r.descricao;
    case Credito:
        return display ? QVariant(br::money(r.credito)) : QVariant(r.credito);
    case Debito:
        return display ? QVariant(br::money(r.debito)) : QVariant(r.debito);
    default:
        return {};
    }
}

QVariant CashBookModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case CodigoNota:
        return u"Nº Nota"_s;
    case Data:
        return u"Data"_s;
    case Descricao:
        return u"Descricao"_s;
    case Credito:
        return u"Credito"_s;
    case Debito:
        return u"Debito"_s;
    default:
        return {};
    }
}
