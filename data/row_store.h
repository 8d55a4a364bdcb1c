#pragma once

#include <QByteArray>
#include <QHash>
#include <QVariant>

#include <vector>

struct sqlite3_stmt;

// The rows a record view has read, kept compact: numbers as they are, texts
// side by side in one buffer, turned into QString only when a cell is read.
// A view of ten thousand questions then reads without an allocation per cell.
namespace quizdesk::data {

class RowStore {
public:
    void clear(int width);
    int width() const { return m_width; }
    int rowCount() const { return m_rowCount; }
    bool isEmpty() const { return m_rowCount == 0; }

    // Appends the row `stmt` stands on (it must have width() columns).
    void appendRow(sqlite3_stmt *stmt);

    QVariant value(int row, int column) const;
    void setValue(int row, int column, const QVariant &value);

private:
    struct Cell {
        enum Kind : quint8 { Null, Integer, Real, Text, Blob };
        Kind kind = Null;
        quint32 size = 0;
        union {
            qint64 integer;
            double real;
            qsizetype offset;
        };
    };

    int m_width = 0;
    int m_rowCount = 0;
    std::vector<Cell> m_cells; // row after row
    QByteArray m_bytes;        // the texts and blobs
    QHash<qsizetype, QVariant> m_changed; // cell index -> value set since the read
};

} // namespace quizdesk::data
