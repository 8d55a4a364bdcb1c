/*
 * Presents the rows of a table or SQL statement from the question database as a cursor with a
 * current position, cached in memory. refresh opens the connection on demand, reads every row,
 * names the columns and, for an updatable view, works out which stored table and key each column
 * can be written back through. setValue changes a cached cell and notes the column as pending for
 * that row; storeEdits writes pending edits as UPDATEs when the position moves and on save,
 * refresh, close and destruction, inside one transaction with a companion write when one is set.
 * addNew, setFieldText and update insert a record into the single source table.
 */
#include "data/record_view.h"

#include "data/jet_dialect.h"
#include "data/question_database.h"
#include "platform/data_location.h"

#include "build_settings.h"

#include <sqlite3.h>

namespace quizdesk::data {

namespace {

// Alias of the rowid that refresh reads first from a table; the column list and value() skip this
// extra stored column.
const char kRowidAlias[] = "quizdesk_rowid";

} // namespace

RecordView::RecordView(QObject *parent) : QObject(parent) {}

RecordView::~RecordView()
{
    m_companion = nullptr; // it may belong to an owner already being destroyed
    // Pending edits of the current row still go to the file before the view goes away.
    storeEdits(m_position);
}

// Only records what to read; nothing is opened or read until refresh.
void RecordView::declare(Kind kind, const QString &recordSource)
{
    m_databaseName = platform::databasePath();
    m_connect = QStringLiteral(";pwd=" QUIZDESK_DB_PASSWORD);
    m_kind = kind;
    m_recordSource = recordSource;
}

void RecordView::fail(const QString &message)
{
    m_error = message;
    emit errorOccurred(message);
}

void RecordView::failStore(const Statement &statement)
{
    // The failure kind is set before fail emits its message, so a handler of errorOccurred already
    // sees it.
    m_storeFailure = storeFailureOf(statement.errorCode());
    fail(statement.error());
}

bool RecordView::ensureConnection()
{
    // The connection is opened once and kept until close; a failed open leaves it null, so the
    // next call tries again.
    if (m_connection)
        return true;
    QString error;
    m_connection = openQuestionDatabase(m_databaseName, &error);
    if (!m_connection)
        m_error = error;
    return m_connection != nullptr;
}

bool RecordView::refresh()
{
    // Edits are stored before the cache is cleared, since clearing the rows would drop their new
    // values.
    storeEdits(m_position);
    m_pending.clear();
    m_adding = false;
    m_columns.clear();
    m_columnByName.clear();
    m_tables.clear();
    m_rows.clear(0);
    m_position = -1;
    m_sourceTable.clear();
    m_hasRowid = false;
    m_error.clear();

    // Every exit, successful or not, signals a reset and a new current position, so listeners drop
    // rows they showed.
    const auto finish = [this](bool ok) {
        emit rowsReset();
        emit currentChanged();
        return ok;
    };
    if (!ensureConnection())
        return finish(false);

    QString sql;
    const bool statement = dialect::isStatement(m_recordSource);
    if (statement) {
        sql = dialect::translate(m_recordSource);
    } else {
        // A missing table is told apart from a failing statement: the name is resolved first and
        // an unknown one ends here.
        m_sourceTable = m_connection->storedTableName(dialect::tableNameOf(m_recordSource));
        if (m_sourceTable.isEmpty()) {
            m_error = QStringLiteral("The question database has no table or query named '%1'.").arg(m_recordSource);
            return finish(false);
        }
        m_hasRowid = true;
        // The rowid under a fixed alias gives each row an address for UPDATE even without a
        // primary key; it sits at stored column 0 and the visible columns start at 1.
        sql = QStringLiteral("SELECT _rowid_ AS %1, * FROM %2").arg(QLatin1String(kRowidAlias), quoteIdentifier(m_sourceTable));
    }

    Statement query(m_connection, sql);
    if (!query.isValid() && m_hasRowid) { // a table without rowid: read it without one
        m_hasRowid = false;
        query = Statement(m_connection, QStringLiteral("SELECT * FROM %1").arg(quoteIdentifier(m_sourceTable)));
    }
    if (!query.isValid()) {
        m_error = query.error();
        return finish(false);
    }

    sqlite3_stmt *stmt = query.handle();
    const int first = m_hasRowid ? 1 : 0;
    for (int i = first; i < query.columnCount(); ++i) {
        Column column;
        column.baseName = QString::fromUtf8(sqlite3_column_name(stmt, i));
        // Table and origin names come back empty for an expression column; an empty origin table
        // keeps the column read-only below.
        column.originTable = QString::fromUtf8(sqlite3_column_table_name(stmt, i));
        column.originField = QString::fromUtf8(sqlite3_column_origin_name(stmt, i));
        column.type = fieldTypeFromDeclaration(QString::fromUtf8(sqlite3_column_decltype(stmt, i)));
        m_columns.append(column);
    }
    // The join rule: qualify a name that columns of two different tables share.
    for (Column &column : m_columns) {
        // For a join where IIS_Exam1 and IIS_Exam11 both return question, the names become
        // IIS_Exam1.question and IIS_Exam11.question; two equal names from one table, or a column
        // without origin table, keep the bare name.
        column.name = column.baseName;
        for (const Column &other : std::as_const(m_columns))
            if (&other != &column && other.baseName.compare(column.baseName, Qt::CaseInsensitive) == 0
                && other.originTable.compare(column.originTable, Qt::CaseInsensitive) != 0 && !column.originTable.isEmpty())
                column.name = column.originTable + QLatin1Char('.') + column.baseName;
    }

    // Walking backwards lets each earlier column overwrite a later one under the same case-folded
    // name.
    for (int i = int(m_columns.size()) - 1; i >= 0; --i)
        m_columnByName.insert(m_columns[i].name.toCaseFolded(), i); // the first of equal names wins

    // Which tables can take edits: only through a plain select, and only a
    // table whose key is among the result's columns.
    if (m_kind == Kind::Updatable) {
        if (m_hasRowid) {
            // With the rowid read, every column writes through table 0, and keyColumn -1 marks the
            // key as the hidden stored column 0.
            m_tables.append({m_sourceTable, -1, QStringLiteral("rowid")});
            for (Column &column : m_columns)
                column.table = 0;
        } else if (dialect::isPlainSelect(m_recordSource)) {
            for (Column &column : m_columns) {
                if (column.originTable.isEmpty())
                    continue;
                int tableIndex = -1;
                for (int t = 0; t < m_tables.size(); ++t)
                    if (m_tables[t].table == column.originTable)
                        tableIndex = t;
                if (tableIndex < 0) {
                    QString keyField;
                    int keys = 0;
                    // Only a single-field primary key is used; with none or a composite key, keys
                    // is not 1 and keyColumn stays -1, so that table's columns stay read-only,
                    // though the table is recorded so it is not examined again.
                    for (const ColumnInfo &info : tableColumns(m_connection, column.originTable))
                        if (info.primaryKey) {
                            keyField = info.name;
                            ++keys;
                        }
                    int keyColumn = -1;
                    // The key field must itself be among the result's columns, matched by origin
                    // field, so the UPDATE can address the row by a value the view holds.
                    for (int c = 0; keys == 1 && c < m_columns.size(); ++c)
                        if (m_columns[c].originTable == column.originTable
                            && m_columns[c].originField.compare(keyField, Qt::CaseInsensitive) == 0)
                            keyColumn = c;
                    m_tables.append({column.originTable, keyColumn, keyField});
                    tableIndex = int(m_tables.size()) - 1;
                }
                if (m_tables[tableIndex].keyColumn >= 0)
                    column.table = tableIndex;
            }
        }
    }

    // The width counts every stored column, the rowid included.
    m_rows.clear(query.columnCount());
    while (query.step())
        m_rows.appendRow(stmt);
    // A failed step discards the rows read so far rather than show part of the result.
    if (!query.error().isEmpty()) {
        m_rows.clear(0);
        m_error = query.error();
        return finish(false);
    }
    m_position = m_rows.isEmpty() ? -1 : 0;
    return finish(true);
}

void RecordView::close()
{
    storeEdits(m_position);
    m_pending.clear();
    m_rows.clear(0);
    m_position = -1;
    // Dropping the connection makes the next refresh open the file anew.
    m_connection.reset();
    emit rowsReset();
    emit currentChanged();
}

void RecordView::setPosition(int position)
{
    // Listeners hear aboutToMove before the row being left is stored, so values they set in
    // response are stored with it; the destination row is passed on for the companion.
    emit aboutToMove();
    storeEdits(position);
    // The position changes even when storing fails; the failed edits stay pending.
    m_position = position;
    emit currentChanged();
}

void RecordView::moveFirst()
{
    if (!m_rows.isEmpty())
        setPosition(0);
}

void RecordView::moveLast()
{
    if (!m_rows.isEmpty())
        setPosition(m_rows.rowCount() - 1);
}

void RecordView::moveTo(int row)
{
    if (row >= 0 && row < m_rows.rowCount())
        setPosition(row);
}

void RecordView::moveNext()
{
    if (!m_rows.isEmpty() && !eof())
        setPosition(m_position + 1);
}

void RecordView::movePrevious()
{
    if (!m_rows.isEmpty() && !bof())
        setPosition(m_position - 1);
}

QString RecordView::fieldName(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns[column].name : QString();
}

int RecordView::fieldIndex(const QString &name) const
{
    // The name is first looked up whole, qualified or not, ignoring case.
    if (const auto found = m_columnByName.constFind(name.toCaseFolded()); found != m_columnByName.constEnd())
        return found.value();
    // "table.field" also finds a field that kept its bare name.
    const int dot = name.indexOf(QLatin1Char('.'));
    // IIS_Exam1.question also finds a column that kept the bare name question, when its origin
    // table is IIS_Exam1; a leading dot is not read as a table.
    if (dot > 0) {
        const QString table = name.left(dot), field = name.mid(dot + 1);
        for (int i = 0; i < m_columns.size(); ++i)
            if (m_columns[i].originTable.compare(table, Qt::CaseInsensitive) == 0
                && m_columns[i].baseName.compare(field, Qt::CaseInsensitive) == 0)
                return i;
    }
    return -1;
}

bool RecordView::isYesNoField(int column) const
{
    return column >= 0 && column < m_columns.size() && m_columns[column].type == FieldType::YesNo;
}

bool RecordView::isWritable(int column) const
{
    return m_kind == Kind::Updatable && column >= 0 && column < m_columns.size() && m_columns[column].table >= 0;
}

QVariant RecordView::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.rowCount() || column < 0 || column >= m_columns.size())
        return {};
    return m_rows.value(row, column + (m_hasRowid ? 1 : 0));
}

// Reads the current row; an unknown name gives index -1 and so an invalid value.
QVariant RecordView::value(const QString &name) const { return value(currentRow(), fieldIndex(name)); }

bool RecordView::setValue(int column, const QVariant &value)
{
    if (!hasCurrent() || !isWritable(column))
        return false;
    QVariant stored;
    if (!convertForField(m_columns[column].type, value, &stored)) {
        fail(QStringLiteral("The value '%1' does not fit the field %2.").arg(value.toString(), m_columns[column].name));
        return false;
    }
    const int storedColumn = column + (m_hasRowid ? 1 : 0);
    const QVariant cell = m_rows.value(m_position, storedColumn);
    // An unchanged value records no edit, whether equal as values, both null, or equal as text
    // with equal nullness: setting "1" over a stored 1 leaves nothing pending.
    if (cell == stored || (cell.isNull() && stored.isNull()) || (cell.toString() == stored.toString() && cell.isNull() == stored.isNull()))
        return true;
    m_rows.setValue(m_position, storedColumn, stored);
    // Edits are kept per row as column indexes in the order first changed; editing a cell again
    // adds no second entry.
    QList<int> &pending = m_pending[m_position];
    if (!pending.contains(column))
        pending.append(column);
    emit valueChanged(m_position, column);
    return true;
}

bool RecordView::save() { return storeEdits(m_position); }

bool RecordView::storeEdits(int targetRow)
{
    // This path runs even with nothing pending, since the companion writes on every store.
    if (m_companion && m_connection && m_kind == Kind::Updatable)
        return storeEditsWithCompanion(targetRow);
    if (m_pending.isEmpty())
        return true;
    if (!m_connection)
        return false;
    // A row stored is dropped from pending; a row that fails stays for the next attempt while the
    // others still go ahead.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (storeRow(it.key(), it.value()))
            it = m_pending.erase(it);
        else
            ++it;
    }
    if (m_pending.isEmpty())
        m_storeFailure = StoreFailure::None;
    return m_pending.isEmpty();
}

// The edits and the companion's write go in together or not at all.
bool RecordView::storeEditsWithCompanion(int targetRow)
{
    // BEGIN IMMEDIATE takes the write lock at once, so no other writer can come between the
    // updates and the companion's write.
    Statement begin(m_connection, QStringLiteral("BEGIN IMMEDIATE"));
    if (!begin.exec()) {
        // With nothing pending, a failed begin is not reported and returns true.
        if (!m_pending.isEmpty())
            failStore(begin);
        return m_pending.isEmpty();
    }
    bool ok = true;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        ok = storeRow(it.key(), it.value()) && ok;
    bool companionOk = true;
    if (ok)
        ok = runCompanion(targetRow, &companionOk);
    if (ok) {
        Statement commit(m_connection, QStringLiteral("COMMIT"));
        if (commit.exec()) {
            m_pending.clear();
            m_storeFailure = StoreFailure::None;
            return true;
        }
        if (!m_pending.isEmpty())
            failStore(commit);
    }
    // Any failure rolls back the updates and the companion's write together; the pending edits are
    // kept and tried again on the next store.
    Statement(m_connection, QStringLiteral("ROLLBACK")).exec();
    // A failed COMMIT with nothing pending still returns true, since only an edit or the companion
    // counts as failed.
    return m_pending.isEmpty() && companionOk;
}

// False when the companion failed; *ok tells the caller apart whether that
// failure is to be told as a failed store (only when edits wait with it).
bool RecordView::runCompanion(int row, bool *ok)
{
    int code = 0;
    QString error;
    *ok = m_companion(m_connection, row, &code, &error);
    if (!*ok && !m_pending.isEmpty()) {
        m_storeFailure = storeFailureOf(code);
        fail(error);
    }
    return *ok;
}

bool RecordView::writeCompanionNow()
{
    if (!m_companion || !m_connection || m_kind != Kind::Updatable || !hasCurrent())
        return false;
    // A busy timeout of zero makes the companion fail at once when another connection holds the
    // lock; the usual timeout is put back after.
    sqlite3_busy_timeout(m_connection->handle(), 0);
    int code = 0;
    QString error;
    // Runs outside any transaction, and a failure is only returned, not emitted through fail.
    const bool ok = m_companion(m_connection, m_position, &code, &error);
    sqlite3_busy_timeout(m_connection->handle(), busyTimeout());
    return ok;
}

// One UPDATE per table the changed columns belong to, addressed by the row's key.
bool RecordView::storeRow(int row, const QList<int> &columns)
{
    bool ok = true;
    for (int t = 0; t < m_tables.size(); ++t) {
        QStringList assignments;
        QList<QVariant> values;
        for (int column : columns)
            if (m_columns[column].table == t) {
                // Placeholders are numbered in the order the columns were changed and the key
                // takes the next number: two changed fields give SET a = ?1, b = ?2 WHERE ID = ?3.
                assignments << QStringLiteral("%1 = ?%2").arg(quoteIdentifier(m_columns[column].originField)).arg(values.size() + 1);
                values << value(row, column);
            }
        if (assignments.isEmpty())
            continue;
        const TableKey &key = m_tables[t];
        // With keyColumn -1 the key is the rowid held in stored column 0.
        const QVariant keyValue = key.keyColumn < 0 ? m_rows.value(row, 0) : value(row, key.keyColumn);
        Statement update(m_connection, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                                           .arg(quoteIdentifier(key.table), assignments.join(QStringLiteral(", ")),
                                                key.keyColumn < 0 ? QStringLiteral("rowid") : quoteIdentifier(key.keyField))
                                           .arg(values.size() + 1));
        for (int i = 0; i < values.size(); ++i)
            update.bind(i + 1, values[i]);
        update.bind(int(values.size()) + 1, keyValue);
        // A failing table is reported and the remaining tables are still updated.
        if (!update.exec()) {
            failStore(update);
            ok = false;
        }
    }
    return ok;
}

bool RecordView::addNew()
{
    // Only a view read from a table has a source table; a view over a statement cannot add.
    if (m_kind != Kind::Updatable || m_sourceTable.isEmpty() || !m_connection) {
        fail(QStringLiteral("Records can only be added to an updatable view over one table."));
        return false;
    }
    emit aboutToMove();
    storeEdits(m_position);
    m_adding = true;
    // Every field starts invalid, meaning not given; update leaves those out so the table's
    // defaults apply.
    m_newRecord = QList<QVariant>(m_columns.size());
    return true;
}

bool RecordView::setFieldText(int position, const QString &text)
{
    if (!m_adding || position < 0 || position >= m_columns.size()) {
        fail(QStringLiteral("There is no field at position %1 of a new record.").arg(position));
        return false;
    }
    QVariant stored;
    if (!convertForField(m_columns[position].type, text, &stored)) {
        fail(QStringLiteral("The value '%1' does not fit the field %2.").arg(text, m_columns[position].name));
        return false;
    }
    m_newRecord[position] = stored;
    return true;
}

bool RecordView::update()
{
    if (!m_adding) {
        fail(QStringLiteral("No new record was started."));
        return false;
    }
    // The adding state ends here whether the insert succeeds or not.
    m_adding = false;
    QStringList names, places;
    QList<QVariant> values;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_newRecord[i].isValid()) {
            // A field without an origin name is written under its result name.
            names << quoteIdentifier(m_columns[i].originField.isEmpty() ? m_columns[i].baseName : m_columns[i].originField);
            values << m_newRecord[i];
            places << QStringLiteral("?%1").arg(values.size());
        }
    const QString table = quoteIdentifier(m_sourceTable);
    Statement insert(m_connection, names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                                   : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                         .arg(table, names.join(QLatin1Char(',')), places.join(QLatin1Char(','))));
    for (int i = 0; i < values.size(); ++i)
        insert.bind(i + 1, values[i]);
    if (!insert.exec()) {
        failStore(insert);
        return false;
    }
    m_storeFailure = StoreFailure::None;
    // Only a view read with the rowid can fetch the new row back; otherwise the insert is stored
    // but the cache does not show it until refresh.
    if (m_hasRowid) {
        Statement read(m_connection, QStringLiteral("SELECT _rowid_, * FROM %1 WHERE _rowid_ = ?1").arg(table));
        read.bind(1, qlonglong(sqlite3_last_insert_rowid(m_connection->handle())));
        // The row is appended only when it has the width of the cache, the rowid plus the columns
        // read at refresh.
        if (read.step() && read.columnCount() == m_rows.width()) {
            m_rows.appendRow(read.handle());
            // The new row becomes current only when it is the first row of a view that had none.
            if (m_position < 0 && m_rows.rowCount() == 1)
                m_position = 0;
            emit rowAppended(m_rows.rowCount() - 1);
        }
    }
    return true;
}

} // namespace quizdesk::data
