/*
 * Presents a RecordView as a Qt table model. Counts, cell values and header names are read from
 * the view on each call, so the model keeps no copy of the rows. The view's signals drive the
 * model's change notices, and edits go back through the view's setValue for its current record
 * only.
 */
#include "data/record_view_model.h"

namespace quizdesk::data {

RecordViewModel::RecordViewModel(RecordView *view, QObject *parent) : QAbstractTableModel(parent), m_view(view)
{
    connectView();
}

void RecordViewModel::connectView()
{
    // A refresh replaces every row, so attached grids drop whatever they cached and ask rowCount
    // again.
    connect(m_view, &RecordView::rowsReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    // The view has already appended the row when this fires, so the insert is announced at the row
    // number it reports.
    connect(m_view, &RecordView::rowAppended, this, [this](int row) {
        beginInsertRows({}, row, row);
        endInsertRows();
    });
    connect(m_view, &RecordView::valueChanged, this, [this](int row, int column) {
        emit dataChanged(index(row, column), index(row, column));
    });
}

int RecordViewModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_view->recordCount(); }

int RecordViewModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_view->fieldCount(); }

QVariant RecordViewModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return m_view->value(index.row(), index.column());
}

QVariant RecordViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal)
        return m_view->fieldName(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags RecordViewModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Only the view's current record takes edits, matching setValue, which changes no other row.
    if (!m_readOnly && index.row() == m_view->currentRow() && m_view->isWritable(index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool RecordViewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (m_readOnly || role != Qt::EditRole || index.row() != m_view->currentRow())
        return false;
    return m_view->setValue(index.column(), value);
}

} // namespace quizdesk::data
