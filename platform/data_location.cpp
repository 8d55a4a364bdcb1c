#include "platform/data_location.h"

#include "data/question_schema.h"
#include "editions/edition.h"
#include "exam/session_checkpoint.h"

#include "build_settings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace quizdesk::platform {

namespace {

std::optional<DataLocation> g_location;

QString editionDatabaseName() { return QString::fromUtf8(currentEdition().databaseFile); }

QString nativePath(const QString &path) { return QDir::toNativeSeparators(QDir::cleanPath(path)); }

// Beside the working copy: the SHA-256 of the installed file it was made
// from. Any other installed file (an upgrade, a downgrade, a reinstall of
// another version, whatever its date) is noticed by its content. A second
// line keeps what identified that installed file when it was hashed, so that
// a start need not read it again while it stays the same file.
QString sourceStampPath(const QString &workingDatabase) { return workingDatabase + QStringLiteral(".source"); }

struct SourceStamp {
    QByteArray hash;
    QByteArray identity;
};

SourceStamp readSourceStamp(const QString &stampPath)
{
    QFile file(stampPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.readAll().split('\n');
    return {lines.value(0).trimmed(), lines.value(1).trimmed()};
}

bool writeSourceStamp(const QString &stampPath, const SourceStamp &stamp, QString *error)
{
    QSaveFile file(stampPath);
    if (file.open(QIODevice::WriteOnly) && file.write(stamp.hash + '\n' + stamp.identity + '\n') >= 0 && file.commit())
        return true;
    *error = QStringLiteral("The file %1 could not be written: %2.").arg(nativePath(stampPath), file.errorString());
    return false;
}

// The installed file's device, inode, size, modification and change times.
// Writing to the file moves its change time, which no program can set back,
// and a file put in its place has another inode or change time. A file
// changed within the last seconds is not identified at all: a second change
// within the same tick of the file system's clock would look the same.
QByteArray settledIdentity(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    constexpr time_t kSettledSeconds = 2;
    if (std::time(nullptr) - info.st_ctim.tv_sec < kSettledSeconds)
        return {};
    const auto time = [](const timespec &t) { return QByteArray::number(qint64(t.tv_sec)) + '.' + QByteArray::number(qint64(t.tv_nsec)); };
    return QByteArray::number(quint64(info.st_dev)) + ' ' + QByteArray::number(quint64(info.st_ino)) + ' '
         + QByteArray::number(qint64(info.st_size)) + ' ' + time(info.st_mtim) + ' ' + time(info.st_ctim);
#else
    Q_UNUSED(path);
    return {};
#endif
}

std::optional<QByteArray> installedHash(const QString &installed, QString *error)
{
    QFile file(installed);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (file.open(QIODevice::ReadOnly) && hash.addData(&file))
        return hash.result().toHex();
    *error = QStringLiteral("The question database %1 could not be read: %2.\n\nReinstall the program, then start it again.")
                 .arg(nativePath(installed), file.errorString());
    return std::nullopt;
}

// Whether the file's header already says write-ahead log (its read and write
// versions, bytes 18 and 19, are 2). Opening the database only to be told so
// would make and remove its -wal and -shm files at every start.
bool inWriteAheadLogMode(const QString &database)
{
    QFile file(database);
    char header[20] = {};
    return file.open(QIODevice::ReadOnly) && file.read(header, sizeof header) == qint64(sizeof header)
        && std::memcmp(header, "SQLite format 3", 16) == 0 && header[18] == 2 && header[19] == 2;
}

// The installed file is shipped with a rollback journal, so that reading it
// (as root, with the bank tool or sqlite3) leaves nothing beside it; the
// working copy takes marks while the windows read and keeps a write-ahead log.
bool useWriteAheadLog(const QString &database, QString *error)
{
    if (inWriteAheadLogMode(database))
        return true;
    sqlite3 *db = nullptr;
    QString mode;
    const int opened = sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    char *message = nullptr;
    if (opened == SQLITE_OK)
        sqlite3_exec(
            db, "PRAGMA journal_mode=WAL",
            [](void *result, int, char **values, char **) {
                *static_cast<QString *>(result) = QString::fromUtf8(values[0] ? values[0] : "");
                return 0;
            },
            &mode, &message);
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        *error = message ? QString::fromUtf8(message) : QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_free(message);
    sqlite3_close(db);
    return error->isEmpty();
}

// Copies beside the target first and renames over it, so that a failed copy
// leaves the previous working database as it was.
bool copyOver(const QString &from, const QString &to, QString *error)
{
    const QString partial = to + QStringLiteral(".new");
    QFile::remove(partial);
    QFile source(from);
    if (!source.copy(partial)) {
        *error = QStringLiteral("The question database %1 could not be copied to %2: %3.")
                     .arg(nativePath(from), nativePath(to), source.errorString());
        QFile::remove(partial);
        return false;
    }
    // The installed file is read-only; the working copy must take marks, and
    // it is the candidate's alone.
    QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (QString reason; !useWriteAheadLog(partial, &reason)) {
        *error = QStringLiteral("The question database %1 could not be copied to %2: %3.")
                     .arg(nativePath(from), nativePath(to), reason);
        QFile::remove(partial);
        return false;
    }
    // A journal left by the old copy must never be replayed into the new one.
    QString journalError;
    if (!schema::removeLeftoverJournals(to, &journalError)) {
        *error = QStringLiteral("The question database %1 could not be replaced: %2.").arg(nativePath(to), journalError);
        QFile::remove(partial);
        return false;
    }
    std::error_code code;
    std::filesystem::rename(QFile::encodeName(partial).toStdString(), QFile::encodeName(to).toStdString(), code);
    if (code) {
        *error = QStringLiteral("The question database %1 could not be replaced: %2.")
                     .arg(nativePath(to), QString::fromStdString(code.message()));
        QFile::remove(partial);
        return false;
    }
    return true;
}

} // namespace

DataLocation findDataLocation(const QString &programFolder, QString *error)
{
    const QDir program(programFolder);
    if (QFileInfo(program.filePath(editionDatabaseName())).isFile())
        return {program.absolutePath(), program.absolutePath(), {}};

    const QString shared = QDir::cleanPath(program.absoluteFilePath(QStringLiteral(QUIZDESK_SHARE_FROM_BIN)));
    const QString installed = QDir(shared).filePath(editionDatabaseName());
    if (QFileInfo(installed).isFile()) {
        const QString perUser = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        // A relative HOME or XDG_DATA_HOME would put the candidate's files
        // under whatever folder the program happened to be started from.
        if (perUser.isEmpty() || QDir::isRelativePath(perUser)) {
            *error = QStringLiteral("The data folder \"%1\" is not a full path, so your answers and progress could not "
                                    "be kept in one place. Set HOME (and XDG_DATA_HOME, if it is set) to a full path "
                                    "such as /home/you, then start the program again.")
                         .arg(QDir::toNativeSeparators(perUser));
            return {};
        }
        return {perUser, shared, installed};
    }
    *error = QStringLiteral("The question database %1 was not found. The program looked in:\n%2\n%3\n\n"
                            "Reinstall the program, then start it again.")
                 .arg(editionDatabaseName(), nativePath(program.absolutePath()), nativePath(shared));
    return {};
}

void setDataLocation(const DataLocation &location) { g_location = location; }

DataLocation dataLocation()
{
    if (g_location)
        return *g_location;
    const QString programFolder = QCoreApplication::applicationDirPath();
    return {programFolder, programFolder, {}};
}

QString dataFolder() { return dataLocation().dataFolder; }

QString databasePath() { return databasePath(dataLocation()); }

QString databasePath(const DataLocation &location)
{
    return QDir(location.dataFolder).filePath(editionDatabaseName());
}

QString exhibitPath(const QString &name)
{
    return name.isEmpty() ? QString() : QDir(dataLocation().exhibitFolder).filePath(name);
}

QString makeDataFolderPrivate(const DataLocation &location)
{
    if (location.installedDatabase.isEmpty())
        return {};
#ifdef Q_OS_UNIX
    // Everything made from here on (the history, the lock, journals, the
    // copy) is readable by the user alone.
    ::umask(0077);
    const QByteArray folder = QFile::encodeName(location.dataFolder);
    QString failure;
    const auto tighten = [&](const QByteArray &path, mode_t allowed) {
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0 || (info.st_mode & 07777 & ~allowed) == 0)
            return;
        if (::chmod(path.constData(), info.st_mode & 07777 & allowed) != 0 && failure.isEmpty())
            failure = QStringLiteral("%1: %2").arg(nativePath(QFile::decodeName(path)),
                                                   QString::fromLocal8Bit(std::strerror(errno)));
    };
    if (!QDir().mkpath(location.dataFolder))
        return {}; // told by what needs the folder
    tighten(folder, 0700);
    const QDir dir(location.dataFolder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat info {};
        if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode))
            tighten(path, 0700);
    }
    if (!failure.isEmpty())
        return QStringLiteral("Your data folder %1 could not be made private (%2), so other users of this computer "
                              "may be able to read the names, scores and answers kept there.")
            .arg(nativePath(location.dataFolder), failure);
#endif
    return {};
}

bool prepareWorkingDatabase(const DataLocation &location, QString *error)
{
    if (location.installedDatabase.isEmpty()) {
        // Portable: the database beside the program is the working file. It
        // keeps a write-ahead log too, when it may be written; a file that
        // cannot be is opened for reading only, and the windows say why.
        const QString database = databasePath(location);
        QString ignored;
        if (QFileInfo(database).isWritable() && QFileInfo(location.dataFolder).isWritable())
            useWriteAheadLog(database, &ignored);
        return true;
    }
    if (!QDir().mkpath(location.dataFolder)) {
        *error = QStringLiteral("The data folder %1 could not be created. Check that your home folder is writable, "
                                "then start the program again.")
                     .arg(nativePath(location.dataFolder));
        return false;
    }
    const QString working = databasePath(location);
    const QString stampPath = sourceStampPath(working);
    const SourceStamp stamp = readSourceStamp(stampPath);
    const QByteArray identity = settledIdentity(location.installedDatabase);
    const bool haveCopy = QFileInfo(working).isFile();
    if (haveCopy && !identity.isEmpty() && identity == stamp.identity)
        return true; // the very file the copy was made from: no need to read it
    const std::optional<QByteArray> hash = installedHash(location.installedDatabase, error);
    if (!hash)
        return false;
    if (haveCopy) {
        if (stamp.hash == *hash) {
            // Another file with the same content (a reinstall): remembered
            // by its identity from now on. Should that fail, the next start
            // only reads the file again.
            if (identity != stamp.identity) {
                QString ignored;
                writeSourceStamp(stampPath, {*hash, identity}, &ignored);
            }
            return true;
        }
        // Never in the middle of an exam: one cut short is taken up on the
        // copy it was drawn into, and the copy is replaced at a later start.
        QString unreadable;
        if (readCheckpoint(working, &unreadable))
            return true;
    }
    return copyOver(location.installedDatabase, working, error) && writeSourceStamp(stampPath, {*hash, identity}, error);
}

bool workingCopyIsCurrent(const DataLocation &location)
{
    if (location.installedDatabase.isEmpty())
        return true;
    QString error;
    const std::optional<QByteArray> hash = installedHash(location.installedDatabase, &error);
    return hash && readSourceStamp(sourceStampPath(databasePath(location))).hash == *hash;
}

} // namespace quizdesk::platform
