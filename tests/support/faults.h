#pragma once

#include <QString>

#include <sys/types.h>

struct sqlite3;

// Faults made for real, for the tests that check what the candidate is told
// when the database cannot take a write.
namespace quizdesk::test {

// Holds the database's write lock from a connection of its own, as another
// program in the middle of a write would, until release() or destruction.
class WriteLock {
public:
    explicit WriteLock(const QString &file);
    ~WriteLock();
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;

    bool isHeld() const { return m_held; }
    void release();

private:
    sqlite3 *m_db = nullptr;
    bool m_held = false;
};

// Makes a file or a folder read-only while it lives. Root writes past
// permissions, so a test run as root acts meanwhile as the unprivileged user
// nobody, as a candidate would.
class ReadOnly {
public:
    explicit ReadOnly(const QString &path);
    ~ReadOnly();
    ReadOnly(const ReadOnly &) = delete;
    ReadOnly &operator=(const ReadOnly &) = delete;

private:
    QString m_path;
    mode_t m_mode = 0;
    bool m_asNobody = false;
};

// A small disk of its own (a tmpfs) mounted on `folder` while it lives, so
// that a test can fill it up. isMounted() is false where mounting is not
// allowed; such a test skips.
class SmallDisk {
public:
    SmallDisk(const QString &folder, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    // Writes a filler file until the disk is full; empty() removes it.
    void fill();
    void empty();

private:
    QString m_folder;
    bool m_mounted = false;
};

// The bytes of a file, to show it was left exactly as it was.
QByteArray fileBytes(const QString &path);

} // namespace quizdesk::test
