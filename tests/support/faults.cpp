/*
 * Creates real failure conditions for tests and undoes each one when its object ends. WriteLock
 * keeps a second SQLite connection inside an open write transaction. ReadOnly strips write
 * permission from a path, and when run as root it also drops to an unprivileged id, because root
 * writes past permissions. SmallDisk mounts a size-limited tmpfs that fill() can exhaust and
 * empty() can free. fileBytes reads a file whole so a test can compare it before and after.
 */
#include "support/faults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quizdesk::test {

WriteLock::WriteLock(const QString &file)
{
    // The file is opened without SQLITE_OPEN_CREATE, so it must already exist. sqlite3_open_v2
    // normally hands back a handle even when it fails, and the destructor closes that handle.
    sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    // BEGIN IMMEDIATE takes the write lock at once rather than at the first write, so other
    // connections' writes are refused while m_held is true. If another connection already holds
    // the lock, m_held stays false.
    m_held = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

WriteLock::~WriteLock()
{
    release();
    sqlite3_close(m_db);
}

void WriteLock::release()
{
    // The flag makes a second call do nothing, such as the destructor's call after an explicit
    // release().
    if (m_held)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_held = false;
}

namespace {

constexpr uid_t kNobody = 65534;

mode_t modeOf(const QString &path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    // Only permission bits (07777) are kept, so the value can go straight back to chmod. A failed
    // stat yields 0 from the zeroed struct.
    return info.st_mode & 07777;
}

void setMode(const QString &path, mode_t mode) { ::chmod(QFile::encodeName(path).constData(), mode); }

} // namespace

ReadOnly::ReadOnly(const QString &path) : m_path(path), m_mode(modeOf(path))
{
    const bool folder = QFileInfo(path).isDir();
    // Folders keep their execute bits so their entries can still be reached; files become 0444.
    setMode(path, folder ? 0555 : 0444);
    // Other users are already stopped by the permissions alone, so only root needs the switch
    // below.
    if (::geteuid() != 0)
        return;
    // nobody must still reach and read the test's files, and write in the
    // folder of a read-only file: open up that (private, temporary) folder.
    const QString parent = folder ? path : QFileInfo(path).absolutePath();
    if (!folder)
        setMode(parent, modeOf(parent) | 0777);
    for (const QFileInfo &entry : QDir(parent).entryInfoList(QDir::Files))
        setMode(entry.absoluteFilePath(), modeOf(entry.absoluteFilePath()) | 0444);
    // The group is changed first, because setegid is no longer permitted once the effective user
    // stops being root. m_asNobody is true only if both calls succeed.
    m_asNobody = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
}

ReadOnly::~ReadOnly()
{
    // Root is restored before the group, the reverse of the constructor, and the mode is restored
    // only after that.
    if (m_asNobody) {
        (void)::seteuid(0);
        (void)::setegid(0);
    }
    setMode(m_path, m_mode);
}

SmallDisk::SmallDisk(const QString &folder, qint64 bytes) : m_folder(folder)
{
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes);
    // Mounting needs privilege. On failure m_mounted stays false and the folder stays an ordinary
    // directory.
    m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

void SmallDisk::fill()
{
    QFile filler(m_folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QByteArray block(4096, '\0');
    // Appends 4096-byte blocks until a short write or a failed flush. Flushing each block makes
    // the out-of-space error show at once instead of waiting in a buffer.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
}

void SmallDisk::empty() { QFile::remove(m_folder + QStringLiteral("/filler")); }

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened yields an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace quizdesk::test
