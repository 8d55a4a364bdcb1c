/*
 * Keeps a result's rows as fixed-size cells in row-major order: numbers inline, texts and blobs as
 * an offset and length into one shared byte buffer. Values set after the read live in a separate
 * hash keyed by cell index, and they win over the stored cell when read. clear() drops both and
 * sets the width that later rows must match.
 */
#include "data/row_store.h"

#include <sqlite3.h>

namespace quizdesk::data {

void RowStore::clear(int width)
{
    m_width = width;
    m_rowCount = 0;
    m_cells.clear();
    m_bytes.clear();
    m_changed.clear();
}

void RowStore::appendRow(sqlite3_stmt *stmt)
{
    for (int i = 0; i < m_width; ++i) {
        Cell cell;
        switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER:
            cell.kind = Cell::Integer;
            cell.integer = sqlite3_column_int64(stmt, i);
            break;
        case SQLITE_FLOAT:
            cell.kind = Cell::Real;
            cell.real = sqlite3_column_double(stmt, i);
            break;
        case SQLITE_NULL:
            // The kind stays Null; only the union is zeroed.
            cell.integer = 0;
            break;
        default: {
            const bool blob = sqlite3_column_type(stmt, i) == SQLITE_BLOB;
            const char *data = blob ? static_cast<const char *>(sqlite3_column_blob(stmt, i))
                                    : reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
            cell.kind = blob ? Cell::Blob : Cell::Text;
            cell.size = quint32(sqlite3_column_bytes(stmt, i));
            // The offset is the buffer's length before the append, e.g. 12 when two earlier texts
            // took 5 and 7 bytes.
            cell.offset = m_bytes.size();
            m_bytes.append(data, cell.size);
        }
        }
        m_cells.push_back(cell);
    }
    ++m_rowCount;
}

QVariant RowStore::value(int row, int column) const
{
    // The index is row-major: with width 4, row 2 column 1 is cell 9.
    const qsizetype index = qsizetype(row) * m_width + column;
    if (const auto changed = m_changed.constFind(index); changed != m_changed.constEnd())
        return changed.value();
    const Cell &cell = m_cells[size_t(index)];
    switch (cell.kind) {
    case Cell::Integer:
        return QVariant(qlonglong(cell.integer));
    case Cell::Real:
        return QVariant(cell.real);
    case Cell::Text:
        return QString::fromUtf8(m_bytes.constData() + cell.offset, cell.size);
    case Cell::Blob:
        return m_bytes.mid(cell.offset, cell.size);
    case Cell::Null:
        break;
    }
    return {};
}

// Stored cells and the byte buffer are left as read; only the override hash grows.
void RowStore::setValue(int row, int column, const QVariant &value) { m_changed.insert(qsizetype(row) * m_width + column, value); }

} // namespace quizdesk::data
