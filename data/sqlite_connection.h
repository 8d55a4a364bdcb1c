#pragma once

#include <QString>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace quizdesk::data {

// One open connection to a question database file. Shared by the record sets
// opened through it, which keep it alive.
class Connection {
public:
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens an existing database file, never creating one and never writing
    // to it by opening. Returns null and sets `error`, naming the file, when it
    // is missing, empty or not a database. A file that cannot be written here
    // (the file or its folder is read-only) opens for reading only.
    static std::shared_ptr<Connection> open(const QString &fileName, QString *error);

    sqlite3 *handle() const { return m_db; }
    QString lastError() const;
    bool isReadOnly() const { return m_readOnly; }

    // Name of a table as stored, matched without regard to case; empty when
    // there is no such table.
    QString storedTableName(const QString &name) const;

private:
    Connection(sqlite3 *db, bool readOnly) : m_db(db), m_readOnly(readOnly) {}
    sqlite3 *m_db;
    bool m_readOnly;
};

// How long a connection waits for another program's write to finish before a
// statement fails as busy. A few seconds by default; tests shorten it.
void setBusyTimeout(int milliseconds);
int busyTimeout();

// Why `fileName` cannot be written by this program: its folder or the file
// itself is read-only. Empty when it can be written.
QString readOnlyReason(const QString &fileName);

// A prepared statement, finalized when it goes out of scope.
class Statement {
public:
    Statement() = default;
    Statement(const std::shared_ptr<Connection> &connection, const QString &sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;

    bool isValid() const { return m_stmt != nullptr; }
    QString error() const { return m_error; }
    // The engine's result code of the last failure (SQLITE_BUSY, SQLITE_FULL, ...).
    int errorCode() const { return m_errorCode; }

    void reset();
    void bind(int index, const QVariant &value); // index from 1
    // Advances to the next row: true when a row is there. On failure returns
    // false and error() says why.
    bool step();
    // Runs a statement that returns no rows.
    bool exec();

    int columnCount() const;
    QVariant value(int column) const;
    sqlite3_stmt *handle() const { return m_stmt; }

private:
    std::shared_ptr<Connection> m_connection;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_error;
    int m_errorCode = 0;
};

QString quoteIdentifier(const QString &name);

} // namespace quizdesk::data

#include "data/field_types.h"

namespace quizdesk::data {

struct ColumnInfo {
    QString name;
    FieldType type;
    bool primaryKey;
};

// The columns of a stored table in their field order.
QList<ColumnInfo> tableColumns(const std::shared_ptr<Connection> &connection, const QString &table);

} // namespace quizdesk::data
