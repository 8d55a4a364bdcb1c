/*
 * Checks that an opened SQLite file holds every table and field the program reads before handing
 * its connection out. The required layout is learned by running the schema statements into a
 * throwaway in-memory database and reading back its tables and their columns, once per process.
 * openQuestionDatabase opens the file through Connection::open, then compares that layout with the
 * file's tables, matching table names through storedTableName and field names case-insensitively.
 * The first gap found becomes an error message naming the file's absolute path.
 */
#include "data/question_database.h"

#include "data/question_schema.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <sqlite3.h>

namespace quizdesk::data {

namespace {

// Table -> its fields, as the schema the program makes and reads defines them.
using Layout = QList<QPair<QString, QStringList>>;

Layout requiredLayout()
{
    Layout layout;
    sqlite3 *db = nullptr;
    // Deriving the layout from the schema statements themselves keeps this check in step with what
    // createQuestionDatabase makes, with no second list to maintain.
    sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr);
    for (const QString &statement : schema::schemaStatements())
        sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_stmt *tables = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid", -1, &tables, nullptr);
    while (sqlite3_step(tables) == SQLITE_ROW) {
        const QString table = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(tables, 0)));
        QStringList fields;
        sqlite3_stmt *info = nullptr;
        sqlite3_prepare_v2(db, QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)).toUtf8().constData(), -1,
                           &info, nullptr);
        while (sqlite3_step(info) == SQLITE_ROW)
            fields << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info, 1)));
        sqlite3_finalize(info);
        layout.append({table, fields});
    }
    sqlite3_finalize(tables);
    sqlite3_close(db);
    return layout;
}

// The first table or field the program needs that the file lacks, in words.
QString missingPart(const std::shared_ptr<Connection> &connection)
{
    // Function-local static: the in-memory build runs on the first check only, and later checks
    // reuse its result.
    static const Layout required = requiredLayout();
    for (const auto &[table, fields] : required) {
        // storedTableName gives the file's own spelling of the table, or empty when the file has
        // none; the message about a missing field uses that spelling.
        const QString stored = connection->storedTableName(table);
        if (stored.isEmpty())
            return QStringLiteral("it has no table %1").arg(table);
        QStringList present;
        for (const ColumnInfo &column : tableColumns(connection, stored))
            present << column.name.toCaseFolded();
        for (const QString &field : fields)
            if (!present.contains(field.toCaseFolded()))
                return QStringLiteral("its table %1 has no field %2").arg(stored, field);
    }
    return {};
}

} // namespace

std::shared_ptr<Connection> openQuestionDatabase(const QString &fileName, QString *error)
{
    std::shared_ptr<Connection> connection = Connection::open(fileName, error);
    if (!connection)
        return nullptr;
    // For a file whose IIS_Exam2 table lacks explanation, missing reads "its table IIS_Exam2 has
    // no field explanation" and the connection is dropped.
    if (const QString missing = missingPart(connection); !missing.isEmpty()) {
        if (error)
            *error = QStringLiteral("The file %1 cannot be used as the question database: %2. "
                                    "Replace it with a sound copy of the file.")
                         .arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()), missing);
        return nullptr;
    }
    return connection;
}

} // namespace quizdesk::data
