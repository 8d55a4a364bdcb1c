#include "platform/data_location.h"

#include "data/question_schema.h"
#include "editions/edition.h"

#include "build_settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <filesystem>
#include <optional>

namespace quizdesk::platform {

namespace {

std::optional<DataLocation> g_location;

QString editionDatabaseName() { return QString::fromUtf8(currentEdition().databaseFile); }

QString nativePath(const QString &path) { return QDir::toNativeSeparators(QDir::cleanPath(path)); }

// Beside the working copy: the modification time of the installed file it
// was made from, so that a newer installed file (an upgrade) is noticed even
// though exams change the copy's own time.
QString sourceStampPath(const QString &workingDatabase) { return workingDatabase + QStringLiteral(".source"); }

std::optional<qint64> readSourceStamp(const QString &stampPath)
{
    QFile file(stampPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const qint64 value = file.readAll().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

bool writeSourceStamp(const QString &stampPath, qint64 value, QString *error)
{
    QSaveFile file(stampPath);
    if (file.open(QIODevice::WriteOnly) && file.write(QByteArray::number(value) + '\n') >= 0 && file.commit())
        return true;
    *error = QStringLiteral("The file %1 could not be written: %2.").arg(nativePath(stampPath), file.errorString());
    return false;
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
    // The installed file is read-only; the working copy must take marks.
    QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                       | QFileDevice::ReadOther);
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

QString databasePath() { return QDir(dataFolder()).filePath(editionDatabaseName()); }

QString exhibitPath(const QString &name)
{
    return name.isEmpty() ? QString() : QDir(dataLocation().exhibitFolder).filePath(name);
}

bool prepareWorkingDatabase(const DataLocation &location, QString *error)
{
    if (location.installedDatabase.isEmpty())
        return true;
    if (!QDir().mkpath(location.dataFolder)) {
        *error = QStringLiteral("The data folder %1 could not be created. Check that your home folder is writable, "
                                "then start the program again.")
                     .arg(nativePath(location.dataFolder));
        return false;
    }
    const QString working = QDir(location.dataFolder).filePath(editionDatabaseName());
    const qint64 installedTime = QFileInfo(location.installedDatabase).lastModified().toMSecsSinceEpoch();
    const std::optional<qint64> copiedFrom = readSourceStamp(sourceStampPath(working));
    if (QFileInfo(working).isFile() && copiedFrom && installedTime <= *copiedFrom)
        return true;
    return copyOver(location.installedDatabase, working, error)
        && writeSourceStamp(sourceStampPath(working), installedTime, error);
}

} // namespace quizdesk::platform
