/*
 * Database keeps one shared Connection and reports problems through m_error and m_failure. execute
 * passes program-dialect SQL through dialect::translate before running it. openTable and
 * openRecordSet resolve a table's stored name and hand the same connection to a TableCursor or a
 * RecordSet, and both address rows by rowid. A TableCursor moves to the lowest or highest rowid,
 * reuses one cached read statement per field, and seeks by equality on one chosen index column. A
 * RecordSet finds a row by a translated WHERE criterion and inserts a new row only through addNew,
 * then setField, then update.
 */
#include "data/database.h"

#include "data/jet_dialect.h"
#include "data/question_database.h"

namespace quizdesk::data {

bool Database::open(const QString &fileName)
{
    // A failed open assigns the null result here, so the Database is closed afterwards even if it
    // was open before; openQuestionDatabase fills m_error.
    m_connection = openQuestionDatabase(fileName, &m_error);
    return m_connection != nullptr;
}

bool Database::execute(const QString &sql)
{
    if (!m_connection) {
        m_error = QStringLiteral("The database is not open.");
        return false;
    }
    // Translating first turns Yes/No, "&", double-quoted strings, "delete *" and table-qualified
    // SET targets into forms SQLite accepts.
    Statement statement(m_connection, dialect::translate(sql));
    // A statement that fails to prepare and one that fails to run are reported the same way, with
    // the statement's own error text.
    if (!statement.isValid() || !statement.exec()) {
        m_error = statement.error();
        // The statement's error code is mapped to a StoreFailure kind, which is what lastFailure()
        // returns.
        m_failure = storeFailureOf(statement.errorCode());
        return false;
    }
    // Success clears the failure kind, so lastFailure() describes the latest execute that built a
    // statement.
    m_failure = StoreFailure::None;
    return true;
}

std::unique_ptr<TableCursor> Database::openTable(const QString &name)
{
    // With no connection the name stays empty, so a closed database gives the same "not found"
    // message as a missing table.
    const QString stored = m_connection ? m_connection->storedTableName(name) : QString();
    if (stored.isEmpty()) {
        m_error = QStringLiteral("The table %1 was not found in the question database.").arg(name);
        return nullptr;
    }
    // The cursor shares ownership of the connection, so the connection lives as long as any cursor
    // does.
    return std::make_unique<TableCursor>(m_connection, stored);
}

std::unique_ptr<RecordSet> Database::openRecordSet(const QString &name)
{
    const QString stored = m_connection ? m_connection->storedTableName(name) : QString();
    if (stored.isEmpty()) {
        m_error = QStringLiteral("The table %1 was not found in the question database.").arg(name);
        return nullptr;
    }
    return std::make_unique<RecordSet>(m_connection, stored);
}

TableCursor::TableCursor(std::shared_ptr<Connection> connection, QString table)
    : m_connection(std::move(connection)), m_table(std::move(table))
{
    // A new cursor starts on the lowest rowid; on an empty table it starts with bof and eof both
    // true.
    moveFirst();
}

int TableCursor::recordCount()
{
    // The count runs anew on each call, and a failed or empty step yields 0.
    Statement count(m_connection, QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(m_table)));
    return count.step() ? count.value(0).toInt() : 0;
}

// `order` is spliced into the SQL text, so it must be "ASC" or "DESC", as moveFirst and moveLast
// pass.
void TableCursor::moveTo(const char *order)
{
    Statement row(m_connection,
                  QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid %2 LIMIT 1").arg(quoteIdentifier(m_table), QLatin1String(order)));
    const bool found = row.step();
    // Example: with rowids 3, 7 and 9, moveFirst makes 3 current and moveLast makes 9. With no
    // rows, rowid is 0 and both bof and eof are true.
    m_rowid = found ? row.value(0).toLongLong() : 0;
    m_bof = m_eof = !found;
}

void TableCursor::moveFirst() { moveTo("ASC"); }
void TableCursor::moveLast() { moveTo("DESC"); }

QVariant TableCursor::field(const QString &name)
{
    if (m_bof || m_eof)
        return {};
    // The cache key is lower-cased, so "Title" and "TITLE" share one statement, which is built
    // from the spelling first asked for.
    const QString key = name.toLower();
    auto it = m_fieldReads.find(key);
    if (it == m_fieldReads.end())
        it = m_fieldReads
                 .emplace(key, Statement(m_connection, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                                                           .arg(quoteIdentifier(name), quoteIdentifier(m_table))))
                 .first;
    Statement &read = it->second;
    // A field that does not exist stays cached as an invalid statement, and each later read
    // reports its error without preparing it again.
    if (!read.isValid()) {
        m_error = read.error();
        return {};
    }
    // Resetting and rebinding the current rowid lets one prepared read per field serve every row.
    // A row deleted since it became current reads as invalid.
    read.reset();
    read.bind(1, m_rowid);
    return read.step() ? read.value(0) : QVariant();
}

bool TableCursor::setIndex(const QString &indexName)
{
    QString column;
    // "primaryKey" matches in any case. The loop keeps the last column flagged as primary key, so
    // a key of several columns seeks on its last one.
    if (indexName.compare(QLatin1String("primaryKey"), Qt::CaseInsensitive) == 0) {
        for (const ColumnInfo &info : tableColumns(m_connection, m_table))
            if (info.primaryKey)
                column = info.name;
    } else {
        // The index must belong to this table, and both names compare case-insensitively. Only the
        // first column row returned is used.
        Statement columns(m_connection, QStringLiteral("SELECT ii.name FROM sqlite_master m, pragma_index_info(m.name) ii "
                                                       "WHERE m.type = 'index' AND m.tbl_name = ?1 COLLATE NOCASE "
                                                       "AND m.name = ?2 COLLATE NOCASE"));
        columns.bind(1, m_table);
        columns.bind(2, indexName);
        if (columns.step())
            column = columns.value(0).toString();
    }
    // On failure, the index and seek statement chosen earlier stay in force.
    if (column.isEmpty()) {
        m_error = QStringLiteral("The table %1 has no index %2.").arg(m_table, indexName);
        return false;
    }
    m_indexColumn = column;
    // Among rows with equal key values, the seek takes the lowest rowid.
    m_seek = Statement(m_connection, QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ?1 ORDER BY rowid LIMIT 1")
                                         .arg(quoteIdentifier(m_table), quoteIdentifier(column)));
    return m_seek.isValid();
}

void TableCursor::seek(const QString &op, const QVariant &key)
{
    // noMatch is set first, so every early return reports no match.
    m_noMatch = true;
    if (op.trimmed() != QLatin1String("=") || !m_seek.isValid()) {
        m_error = QStringLiteral("Only an equality seek on a chosen index is supported.");
        return;
    }
    m_seek.reset();
    m_seek.bind(1, key);
    // Without a match, the current row and bof/eof are left as they were. A match makes that row
    // current and clears both flags.
    if (m_seek.step()) {
        m_rowid = m_seek.value(0).toLongLong();
        m_noMatch = false;
        m_bof = m_eof = false;
    }
}

RecordSet::RecordSet(std::shared_ptr<Connection> connection, QString table)
    : m_connection(std::move(connection)), m_table(std::move(table))
{
}

bool RecordSet::findFirst(const QString &criterion)
{
    // noMatch is set first, so both failure paths leave no current row.
    m_noMatch = true;
    // The criterion becomes the WHERE clause after translation. For example, "Done = Yes" runs as
    // "WHERE Done = 1" and yields the lowest matching rowid.
    Statement find(m_connection, QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY rowid LIMIT 1")
                                     .arg(quoteIdentifier(m_table), dialect::translate(criterion)));
    if (!find.isValid()) {
        m_error = find.error();
        return false;
    }
    // A step with no row and no error text is a plain miss: the call returns true with noMatch()
    // still true.
    if (find.step()) {
        m_rowid = find.value(0).toLongLong();
        m_noMatch = false;
    } else if (!find.error().isEmpty()) {
        m_error = find.error();
        return false;
    }
    return true;
}

QVariant RecordSet::field(const QString &name)
{
    // Before any successful findFirst, or after a miss, every field reads as invalid.
    if (m_noMatch)
        return {};
    // Unlike TableCursor::field, the read is prepared anew on each call.
    Statement read(m_connection, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(quoteIdentifier(name), quoteIdentifier(m_table)));
    read.bind(1, m_rowid);
    return read.step() ? read.value(0) : QVariant();
}

void RecordSet::addNew()
{
    m_adding = true;
    // A second addNew throws away values buffered for a row not yet stored.
    m_newValues.clear();
}

bool RecordSet::setField(const QString &name, const QVariant &value)
{
    if (!m_adding) {
        m_error = QStringLiteral("No new row was started.");
        return false;
    }
    // The name matches case-insensitively and is stored under the column's own spelling. The
    // column list is fetched on each call.
    for (const ColumnInfo &column : tableColumns(m_connection, m_table)) {
        if (column.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QVariant stored;
        // For example, "12" for an integer column is stored as 12, "abc" is refused, and an empty
        // text becomes null.
        if (!convertForField(column.type, value, &stored)) {
            m_error = QStringLiteral("The value %1 does not fit the field %2.").arg(value.toString(), column.name);
            return false;
        }
        // Values are appended, so setting the same field twice puts both pairs into the INSERT.
        m_newValues.append({column.name, stored});
        return true;
    }
    m_error = QStringLiteral("The table %1 has no field %2.").arg(m_table, name);
    return false;
}

bool RecordSet::update()
{
    if (!m_adding) {
        m_error = QStringLiteral("No new row was started.");
        return false;
    }
    // The new row ends here even if the insert then fails, so a retry needs addNew and the fields
    // again.
    m_adding = false;
    QStringList names, places;
    // Example: values for Title and Points give the columns "(Title,Points)", quoted, and the
    // placeholders "(?1,?2)".
    for (int i = 0; i < m_newValues.size(); ++i) {
        names << quoteIdentifier(m_newValues[i].first);
        places << QStringLiteral("?%1").arg(i + 1);
    }
    // With no fields set, the row gets only the table's defaults.
    const QString sql = names.isEmpty()
                            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdentifier(m_table))
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(quoteIdentifier(m_table), names.join(QLatin1Char(',')), places.join(QLatin1Char(',')));
    Statement insert(m_connection, sql);
    // The binding order matches the numbered placeholders built above.
    for (int i = 0; i < m_newValues.size(); ++i)
        insert.bind(i + 1, m_newValues[i].second);
    if (!insert.exec()) {
        m_error = insert.error();
        return false;
    }
    // The inserted row does not become current: m_rowid is unchanged.
    return true;
}

} // namespace quizdesk::data
