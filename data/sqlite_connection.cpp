#include "data/sqlite_connection.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <sqlite3.h>

namespace quizdesk::data {

namespace {

int g_busyTimeout = 3000;

// Writable as the engine's own open would find it: by the effective user.
bool writableHere(const QString &path)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

QString notADatabase(const QString &shown)
{
    return QStringLiteral("The file %1 is not a question database: it is not a database file at all. "
                          "Replace it with a sound copy of the file.")
        .arg(shown);
}

// Refuses what is no database before the engine sees it: the engine takes an
// empty file for a new database and would write to it. Only the file's entry
// is looked at, never its contents: closing any descriptor of a file drops
// every lock this process holds on it, so reading the header here would drop
// the locks of the connections already open, and another program could then
// take the file for unused and delete its write-ahead log. The engine itself
// tells a file that is no database when it is first read.
QString fileProblem(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    if (!info.exists())
        return QStringLiteral("The file %1 was not found in %2.")
            .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()));
    if (!info.isFile()) // a folder or a device would only block or fail later
        return QStringLiteral("The question database %1 is not a file.").arg(shown);
    if (::faccessat(AT_FDCWD, QFile::encodeName(fileName).constData(), R_OK, AT_EACCESS) != 0)
        return QStringLiteral("The question database %1 cannot be read: %2").arg(shown, QString::fromLocal8Bit(strerror(errno)));
    if (info.size() == 0)
        return QStringLiteral("The question database %1 is empty (0 bytes), so it holds no questions. "
                              "Replace it with a sound copy of the file.")
            .arg(shown);
    return {};
}

} // namespace

void setBusyTimeout(int milliseconds) { g_busyTimeout = milliseconds; }
int busyTimeout() { return g_busyTimeout; }

QString readOnlyReason(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString folder = info.absolutePath();
    if (!writableHere(folder))
        return QStringLiteral("the folder %1 of the question database is read-only").arg(QDir::toNativeSeparators(folder));
    if (!writableHere(fileName))
        return QStringLiteral("the question database %1 is read-only").arg(QDir::toNativeSeparators(info.absoluteFilePath()));
    return {};
}

Connection::~Connection() { sqlite3_close_v2(m_db); }

std::shared_ptr<Connection> Connection::open(const QString &fileName, QString *error)
{
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return std::shared_ptr<Connection>();
    };
    if (const QString problem = fileProblem(fileName); !problem.isEmpty())
        return fail(problem);
    const QString shown = QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
    // Where nothing can be written, the file is opened as unchanging: the
    // engine then needs no lock or log file beside it, which a read-only
    // folder could not hold.
    const bool readOnly = !readOnlyReason(fileName).isEmpty();
    const QByteArray name = readOnly ? QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()).toEncoded() + "?immutable=1"
                                     : QFile::encodeName(fileName);
    const int flags = (readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX; // one thread uses it
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(name.constData(), &db, flags, nullptr) != SQLITE_OK) {
        const QString engine = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close_v2(db);
        return fail(QStringLiteral("The question database %1 could not be opened: %2").arg(shown, engine));
    }
    sqlite3_busy_timeout(db, g_busyTimeout);
    // Every stored mark is its own commit; in the write-ahead log the files
    // are made with, these do not wait for the disk.
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    std::shared_ptr<Connection> connection(new Connection(db, readOnly || sqlite3_db_readonly(db, "main") == 1));
    // SQLite reads the header lazily: ask for the schema now so that a damaged
    // file is refused at the open, not at the first query.
    Statement probe(connection, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (!probe.isValid() || (!probe.step() && !probe.error().isEmpty())) {
        if (probe.errorCode() == SQLITE_NOTADB)
            return fail(notADatabase(shown));
        return fail(QStringLiteral("The question database %1 could not be read: %2").arg(shown, probe.error()));
    }
    return connection;
}

QString Connection::lastError() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

QString Connection::storedTableName(const QString &name) const
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE",
                           -1, &stmt, nullptr) != SQLITE_OK)
        return {};
    const QByteArray utf8 = name.toUtf8();
    sqlite3_bind_text(stmt, 1, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
    QString stored;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        stored = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return stored;
}

Statement::Statement(const std::shared_ptr<Connection> &connection, const QString &sql) : m_connection(connection)
{
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(connection->handle(), utf8.constData(), utf8.size(), &m_stmt, nullptr) != SQLITE_OK) {
        m_error = connection->lastError();
        m_errorCode = sqlite3_errcode(connection->handle());
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    } else if (!m_stmt) {
        m_error = QStringLiteral("The statement is empty.");
    }
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

Statement::Statement(Statement &&other) noexcept
    : m_connection(std::move(other.m_connection)), m_stmt(other.m_stmt), m_error(std::move(other.m_error)),
      m_errorCode(other.m_errorCode)
{
    other.m_stmt = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_connection = std::move(other.m_connection);
        m_stmt = other.m_stmt;
        m_error = std::move(other.m_error);
        m_errorCode = other.m_errorCode;
        other.m_stmt = nullptr;
    }
    return *this;
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

void Statement::bind(int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(m_stmt, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(m_stmt, index, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        sqlite3_bind_int64(m_stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(m_stmt, index, value.toDouble());
        break;
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        sqlite3_bind_text(m_stmt, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
    }
    }
}

bool Statement::step()
{
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        m_error = m_connection->lastError();
        m_errorCode = rc;
    }
    return false;
}

bool Statement::exec()
{
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW)
        return true;
    m_error = m_connection->lastError();
    m_errorCode = rc;
    return false;
}

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, column)),
                          sqlite3_column_bytes(m_stmt, column));
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column)),
                                 sqlite3_column_bytes(m_stmt, column));
    }
}

QString quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace quizdesk::data

namespace quizdesk::data {

QList<ColumnInfo> tableColumns(const std::shared_ptr<Connection> &connection, const QString &table)
{
    QList<ColumnInfo> columns;
    Statement info(connection, QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)));
    while (info.step())
        columns.append({info.value(1).toString(), fieldTypeFromDeclaration(info.value(2).toString()),
                        info.value(5).toInt() > 0});
    return columns;
}

} // namespace quizdesk::data
