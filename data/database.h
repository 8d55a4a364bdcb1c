#pragma once

#include "data/sqlite_connection.h"
#include "data/store_failure.h"

#include <QString>
#include <QVariant>

#include <map>
#include <memory>

// Direct access to the question database from code: open the file by its bare
// name, run statements, walk a table in stored order with an index seek, and
// search or add rows of a table.
namespace quizdesk::data {

class TableCursor;
class RecordSet;

class Database {
public:
    // Opens an existing file, by the name as given (a bare name is looked up
    // in the working folder). Returns false and sets errorString() when the
    // file is missing or is not a database; never creates a file.
    bool open(const QString &fileName);
    bool isOpen() const { return m_connection != nullptr; }
    QString errorString() const { return m_error; }

    // Runs one statement written in the program's dialect. On failure,
    // lastFailure() says what kind of trouble stopped it.
    bool execute(const QString &sql);
    StoreFailure lastFailure() const { return m_failure; }

    // Null, with errorString() set, when the table does not exist.
    std::unique_ptr<TableCursor> openTable(const QString &name);
    std::unique_ptr<RecordSet> openRecordSet(const QString &name);

    std::shared_ptr<Connection> connection() const { return m_connection; }

private:
    std::shared_ptr<Connection> m_connection;
    QString m_error;
    StoreFailure m_failure = StoreFailure::None;
};

// A table in its stored order, one row current; an index can be chosen to seek by.
class TableCursor {
public:
    TableCursor(std::shared_ptr<Connection> connection, QString table);

    int recordCount();
    void moveFirst();
    void moveLast();
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    // Value of a field of the current row; invalid with no current row.
    QVariant field(const QString &name);

    // "primaryKey" names the table's primary key; other names an index of the
    // table. Returns false when there is no such index.
    bool setIndex(const QString &indexName);
    // Seeks the first row whose index value compares `op` ("=") to key; the
    // row becomes current, or noMatch() turns true.
    void seek(const QString &op, const QVariant &key);
    bool noMatch() const { return m_noMatch; }
    QString errorString() const { return m_error; }

private:
    void moveTo(const char *order);

    std::shared_ptr<Connection> m_connection;
    QString m_table;
    qlonglong m_rowid = 0;
    bool m_bof = true;
    bool m_eof = true;
    bool m_noMatch = false;
    QString m_indexColumn;
    Statement m_seek;
    std::map<QString, Statement> m_fieldReads;
    QString m_error;
};

// A table opened for searching and adding rows.
class RecordSet {
public:
    RecordSet(std::shared_ptr<Connection> connection, QString table);

    // Makes the first row matching `criterion` (as "ID =57") current, or sets
    // noMatch(). Returns false when the criterion cannot run.
    bool findFirst(const QString &criterion);
    bool noMatch() const { return m_noMatch; }
    QVariant field(const QString &name);

    // Starts a new row; setField fills it and update() stores it at once.
    void addNew();
    bool setField(const QString &name, const QVariant &value);
    bool update();
    QString errorString() const { return m_error; }

private:
    std::shared_ptr<Connection> m_connection;
    QString m_table;
    qlonglong m_rowid = 0;
    bool m_noMatch = true;
    bool m_adding = false;
    QList<QPair<QString, QVariant>> m_newValues;
    QString m_error;
};

} // namespace quizdesk::data
