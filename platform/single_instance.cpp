#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace quizdesk::platform {

namespace {

constexpr int kAnswerMs = 2000;

// Whether the other end of a connected local socket runs as this user. A
// copy of the program only answers, and only listens to, its own user's.
bool peerIsThisUser(int socket)
{
#if defined(Q_OS_LINUX)
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    return ::getpeereid(socket, &uid, &gid) == 0 && uid == ::geteuid();
#endif
}

// The local socket's address; false when the path is too long for one.
bool socketAddress(const QString &path, sockaddr_un *address)
{
    const QByteArray name = QFile::encodeName(path);
    *address = {};
    if (name.size() >= int(sizeof address->sun_path))
        return false;
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path, name.constData(), size_t(name.size()));
    return true;
}

} // namespace

SingleInstance::SingleInstance(const QString &dataFolder, const QString &name, QObject *parent)
    : QObject(parent), m_name(name), m_lockPath(QDir(dataFolder).absoluteFilePath(name + QStringLiteral(".lock")))
{
}

SingleInstance::~SingleInstance()
{
    if (m_lockFile >= 0) {
        // Unlinked while still locked: a start that opened the file in the
        // meantime sees it gone once it has the lock, and makes a new one.
        ::unlink(QFile::encodeName(m_lockPath).constData());
        ::close(m_lockFile);
    }
    if (m_listener < 0)
        return;
    delete m_notifier;
    ::close(m_listener);
    ::unlink(m_listening.constData());
}

SingleInstance::Result SingleInstance::acquire(QString *error)
{
    QDir().mkpath(QFileInfo(m_lockPath).absolutePath());
    const QByteArray path = QFile::encodeName(m_lockPath);
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int file = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (file < 0)
            break;
        if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
            const int reason = errno;
            ::close(file);
            if (reason == EWOULDBLOCK) {
                askRunningCopyToShow();
                return Result::AlreadyRunning;
            }
            // A file system without locks: the program runs, as it cannot
            // tell whether another copy does.
            listen();
            return Result::Running;
        }
        struct stat opened {};
        struct stat named {};
        if (::fstat(file, &opened) == 0 && ::stat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev
            && opened.st_ino == named.st_ino) {
            m_lockFile = file;
            writeOwner();
            listen();
            return Result::Running;
        }
        ::close(file); // the copy that held it ended and removed it: again
    }
    *error = QStringLiteral("The lock file %1 could not be created.").arg(QDir::toNativeSeparators(m_lockPath));
    return Result::Unlocked;
}

// Who holds the lock, for a person (or an earlier version of the program)
// reading the file: the lock itself is the flock, so nothing is synced.
void SingleInstance::writeOwner()
{
    const QByteArray owner = QByteArray::number(qint64(::getpid())) + '\n' + QFile::encodeName(m_name) + '\n'
                             + QSysInfo::machineHostName().toUtf8() + '\n';
    // Not told when it fails: the lock holds all the same.
    if (::ftruncate(m_lockFile, 0) == 0 && ::pwrite(m_lockFile, owner.constData(), size_t(owner.size()), 0) < 0)
        return;
}

// The bring-to-front request is a connection to the running copy's local
// socket (plain POSIX: the start does without Qt Network). The connection is
// the request; the line sent is only for the record.
bool SingleInstance::askRunningCopyToShow()
{
    sockaddr_un address;
    if (!socketAddress(serverName(), &address))
        return false;
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    // A copy too busy to take the connection at once gets a while to do so.
    const timeval wait{kAnswerMs / 1000, (kAnswerMs % 1000) * 1000};
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    // Another user's socket is not this user's copy, and hears nothing.
    const bool answered = ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
                       && peerIsThisUser(socket);
    if (answered)
        (void)::send(socket, "show\n", 5, MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(socket);
    return answered;
}

// Named after the lock file's absolute path (the same folder, the same name),
// in the user's runtime folder, which no other user can enter; in the data
// folder when there is no runtime folder (or its path would be too long for
// a socket). Never in the shared temporary folder, where anyone could take
// the name first.
QString SingleInstance::serverName() const
{
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(m_lockPath), QCryptographicHash::Sha1).toHex();
    const QString name = QStringLiteral("quizdesk-") + QString::fromLatin1(hash.left(20));
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
#ifdef Q_OS_UNIX
    const auto fits = [](const QString &path) { return QFile::encodeName(path).size() < int(sizeof(sockaddr_un::sun_path)); };
#else
    const auto fits = [](const QString &) { return true; };
#endif
    if (!runtime.isEmpty() && fits(QDir(runtime).filePath(name)))
        return QDir(runtime).filePath(name);
    return QFileInfo(m_lockPath).absoluteDir().filePath(QStringLiteral(".") + name);
}

void SingleInstance::listen()
{
    sockaddr_un address;
    if (!socketAddress(serverName(), &address))
        return;
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0)
        return;
    // Holding the lock, any socket of that name is a dead copy's leftover.
    ::unlink(address.sun_path);
    if (::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(socket, 8) != 0) {
        ::close(socket);
        return; // later starts still find the lock; they only cannot bring this copy forward
    }
    m_listener = socket;
    m_listening = QByteArray(address.sun_path);
    m_notifier = new QSocketNotifier(qintptr(socket), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::takeConnections);
}

// A connection is the whole request; what it sends is not needed.
void SingleInstance::takeConnections()
{
    for (;;) {
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            return; // none left
        const bool ours = peerIsThisUser(connection);
        ::close(connection);
        if (ours)
            emit showRequested();
    }
}

} // namespace quizdesk::platform
