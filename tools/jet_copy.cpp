#include "tools/jet_copy.h"

#include "data/question_schema.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

#include <mdbtools.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace quizdesk::bank {

namespace {

bool fail(QString *error, const QString &file, const QString &reason)
{
    if (error)
        *error = QStringLiteral("%1: %2").arg(file, reason);
    return false;
}

QString quoted(const QString &name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

// The declared SQLite type of a Jet column; its affinity keeps the value as read.
const char *declaredType(int jetType)
{
    switch (jetType) {
    case MDB_BOOL: return "YESNO";
    case MDB_BYTE: case MDB_INT: case MDB_LONGINT: case MDB_COMPLEX: return "INTEGER";
    case MDB_FLOAT: case MDB_DOUBLE: return "REAL";
    case MDB_MONEY: return "CURRENCY REAL";
    case MDB_NUMERIC: return "DECIMAL REAL";
    case MDB_DATETIME: return "DATETIME TEXT";
    case MDB_MEMO: return "MEMO TEXT";
    case MDB_BINARY: case MDB_OLE: return "BLOB";
    default: return "TEXT";
    }
}

struct MdbCloser { void operator()(MdbHandle *mdb) const { mdb_close(mdb); } };
struct TableCloser { void operator()(MdbTableDef *table) const { mdb_free_tabledef(table); } };
using MdbPtr = std::unique_ptr<MdbHandle, MdbCloser>;
using TablePtr = std::unique_ptr<MdbTableDef, TableCloser>;

QString takeText(char *text)
{
    const QString value = QString::fromUtf8(text ? text : "");
    g_free(text);
    return value;
}

// libmdb needs a buffer bound to an OLE column to follow its pages.
constexpr std::size_t kOleBindSize = 64 * MDB_BIND_SIZE + MDB_PGSIZE;
// Long enough for the longest memo Access lets a user type, in UTF-8.
constexpr std::size_t kTextBindSize = 1 << 20;

class TableCopier {
public:
    TableCopier(MdbHandle *mdb, sqlite3 *db) : m_mdb(mdb), m_db(db) {}

    bool copy(MdbCatalogEntry *entry, QString *reason);

private:
    QVariant fieldValue(MdbColumn *col, const MdbField &field);
    bool createTable(MdbTableDef *table, QString *reason);
    bool copyRows(MdbTableDef *table, QString *reason);

    MdbHandle *m_mdb;
    sqlite3 *m_db;
    std::vector<std::vector<char>> m_oleBuffers;
};

QVariant TableCopier::fieldValue(MdbColumn *col, const MdbField &field)
{
    unsigned char *page = m_mdb->pg_buf;
    // A Yes/No value lives in the null mask: a set bit (not null) is Yes.
    if (col->col_type == MDB_BOOL)
        return field.is_null ? 0 : 1;
    if (field.is_null)
        return {};
    switch (col->col_type) {
    case MDB_BYTE: return int(mdb_get_byte(page, field.start));
    case MDB_INT: return int(qint16(mdb_get_int16(page, field.start)));
    case MDB_LONGINT: case MDB_COMPLEX: return int(qint32(mdb_get_int32(page, field.start)));
    case MDB_FLOAT: return double(mdb_get_single(page, field.start));
    case MDB_DOUBLE: return mdb_get_double(page, field.start);
    case MDB_DATETIME: return jetDateText(mdb_get_double(page, field.start));
    case MDB_MONEY: return takeText(mdb_money_to_string(m_mdb, field.start)).toDouble();
    case MDB_NUMERIC:
        return takeText(mdb_numeric_to_string(m_mdb, field.start, col->col_scale, col->col_prec)).toDouble();
    case MDB_BINARY: return QByteArray(reinterpret_cast<const char *>(page) + field.start, field.siz);
    case MDB_OLE: {
        std::size_t size = 0;
        void *data = mdb_ole_read_full(m_mdb, col, &size);
        const QByteArray bytes(static_cast<const char *>(data), qsizetype(size));
        free(data);
        return bytes;
    }
    default: return takeText(mdb_col_to_string(m_mdb, page, field.start, col->col_type, field.siz));
    }
}

bool TableCopier::createTable(MdbTableDef *table, QString *reason)
{
    QStringList columns;
    for (unsigned i = 0; i < table->num_cols; ++i) {
        auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
        columns << quoted(QString::fromUtf8(col->name)) + QLatin1Char(' ') + QLatin1String(declaredType(col->col_type));
    }
    const QString sql = QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(QString::fromUtf8(table->name)), columns.join(QStringLiteral(", ")));
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    *reason = QString::fromUtf8(message);
    sqlite3_free(message);
    return false;
}

void bindValue(sqlite3_stmt *stmt, int position, const QVariant &v)
{
    if (v.isNull())
        sqlite3_bind_null(stmt, position);
    else if (v.typeId() == QMetaType::Int)
        sqlite3_bind_int(stmt, position, v.toInt());
    else if (v.typeId() == QMetaType::Double)
        sqlite3_bind_double(stmt, position, v.toDouble());
    else if (v.typeId() == QMetaType::QByteArray)
        sqlite3_bind_blob(stmt, position, v.toByteArray().constData(), int(v.toByteArray().size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_text(stmt, position, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
}

bool TableCopier::copyRows(MdbTableDef *table, QString *reason)
{
    QStringList marks;
    for (unsigned i = 0; i < table->num_cols; ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(quoted(QString::fromUtf8(table->name)), marks.join(QLatin1Char(',')));
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        *reason = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    std::vector<MdbField> fields(table->num_cols);
    bool ok = true;
    unsigned copied = 0;
    mdb_rewind_table(table);
    while (ok && mdb_fetch_row(table)) {
        // The row just read is the previous one of the current page; cracking it
        // again tells a null from an empty text, which the bound values do not.
        int start = 0;
        std::size_t size = 0;
        if (mdb_find_row(m_mdb, int(table->cur_row) - 1, &start, &size) != 0
            || mdb_crack_row(table, start & 0x1fff, size, fields.data()) < 0) {
            *reason = QStringLiteral("a row of table '%1' cannot be read").arg(QString::fromUtf8(table->name));
            ok = false;
            break;
        }
        for (unsigned i = 0; i < table->num_cols; ++i) {
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, fields[i].colnum));
            bindValue(stmt, fields[i].colnum + 1, fieldValue(col, fields[i]));
        }
        ok = sqlite3_step(stmt) == SQLITE_DONE;
        if (!ok)
            *reason = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_reset(stmt);
        ++copied;
    }
    sqlite3_finalize(stmt);
    // libmdb skips the pages it cannot read; the table's own count tells.
    if (ok && copied < table->num_rows) {
        *reason = QStringLiteral("table '%1' holds %2 rows but only %3 can be read (truncated or damaged file)")
                      .arg(QString::fromUtf8(table->name)).arg(table->num_rows).arg(copied);
        ok = false;
    }
    return ok;
}

bool TableCopier::copy(MdbCatalogEntry *entry, QString *reason)
{
    TablePtr table(mdb_read_table(entry));
    if (!table || !mdb_read_columns(table.get())) {
        *reason = QStringLiteral("table '%1' cannot be read").arg(QString::fromUtf8(entry->object_name));
        return false;
    }
    m_oleBuffers.clear();
    for (unsigned i = 0; i < table->num_cols; ++i) {
        auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
        if (col->col_type == MDB_OLE) {
            m_oleBuffers.emplace_back(kOleBindSize);
            mdb_bind_column(table.get(), int(i) + 1, m_oleBuffers.back().data(), nullptr);
        }
    }
    return createTable(table.get(), reason) && copyRows(table.get(), reason);
}

bool copyTables(MdbHandle *mdb, sqlite3 *db, QString *reason)
{
    // Every Jet file lists its own system tables, so an empty list means a damaged file.
    if (!mdb_read_catalog(mdb, MDB_TABLE) || mdb->num_catalog == 0) {
        *reason = QStringLiteral("its table list cannot be read (truncated or damaged file)");
        return false;
    }
    TableCopier copier(mdb, db);
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && !mdb_is_system_table(entry) && !copier.copy(entry, reason))
            return false;
    }
    return true;
}

bool writeSqlite(MdbHandle *mdb, const QString &path, QString *reason)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        *reason = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return false;
    }
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK && copyTables(mdb, db, reason);
    if (ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        *reason = QString::fromUtf8(sqlite3_errmsg(db));
        ok = false;
    }
    sqlite3_close(db);
    return ok;
}

} // namespace

QString jetDateText(double days)
{
    double whole = std::trunc(days);
    // Before 1899-12-30 the whole part counts back, but the fraction still counts forward.
    qint64 seconds = std::llround(std::fabs(days - whole) * 86400.0);
    if (seconds >= 86400) {
        seconds = 0;
        whole += 1;
    }
    const QDate date = QDate(1899, 12, 30).addDays(qint64(whole));
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", date.year(), date.month(), date.day(), int(seconds / 3600),
                             int(seconds / 60 % 60), int(seconds % 60));
}

bool isSqliteFile(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) && in.read(16) == QByteArray("SQLite format 3", 16);
}

bool copyJetToSqlite(const QString &jetFile, const QString &sqliteFile, QString *error)
{
    if (!QFile::exists(jetFile))
        return fail(error, jetFile, QStringLiteral("no such file"));
    // A Jet file holds at least its header page and the page of its system table.
    if (QFileInfo(jetFile).size() < 2 * 2048)
        return fail(error, jetFile, QStringLiteral("not an Access (Jet 3 or Jet 4) database file, or truncated"));
    MdbPtr mdb(mdb_open(QFile::encodeName(jetFile).constData(), MDB_NOFLAGS));
    if (!mdb)
        return fail(error, jetFile, QStringLiteral("not an Access (Jet 3 or Jet 4) database file, or truncated"));
    mdb_set_bind_size(mdb.get(), kTextBindSize);
    if (QFileInfo(jetFile).size() % mdb->fmt->pg_size != 0)
        return fail(error, jetFile, QStringLiteral("truncated: the size is not a whole number of pages"));

    const QString temporary = sqliteFile + QStringLiteral(".partial");
    QFile::remove(temporary);
    QString reason;
    bool ok = writeSqlite(mdb.get(), temporary, &reason) && schema::removeLeftoverJournals(sqliteFile, &reason);
    if (ok && std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(sqliteFile).constData()) != 0) {
        reason = QStringLiteral("cannot be renamed to %1").arg(sqliteFile);
        ok = false;
    }
    if (!ok) {
        QFile::remove(temporary);
        return fail(error, jetFile, reason);
    }
    return true;
}

} // namespace quizdesk::bank
