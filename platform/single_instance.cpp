#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace quizdesk::platform {

namespace {

constexpr int kAnswerMs = 2000;

// Whether the other end of a connected local socket runs as this user. A
// copy of the program only answers, and only listens to, its own user's.
bool peerIsThisUser(const QLocalSocket &socket)
{
#if defined(Q_OS_LINUX)
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
        && peer.uid == ::geteuid();
#elif defined(Q_OS_UNIX)
    uid_t uid = 0;
    gid_t gid = 0;
    return ::getpeereid(int(socket.socketDescriptor()), &uid, &gid) == 0 && uid == ::geteuid();
#else
    Q_UNUSED(socket);
    return true; // a named pipe made with UserAccessOption admits its user only
#endif
}

} // namespace

SingleInstance::SingleInstance(const QString &dataFolder, const QString &name, QObject *parent)
    : QObject(parent),
      m_lockPath(QDir(dataFolder).absoluteFilePath(name + QStringLiteral(".lock"))),
      m_lock(m_lockPath)
{
    // A running copy's lock never ages into a stale one; only a dead owner makes it stale.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Result SingleInstance::acquire(QString *error)
{
    QDir().mkpath(QFileInfo(m_lockPath).absolutePath());
    if (m_lock.tryLock(0)) {
        listen();
        return Result::Running;
    }
    if (m_lock.error() == QLockFile::LockFailedError) {
        // A running copy answers on its socket (and comes forward). A lock
        // nobody answers for was left by a copy that died before it could
        // write its lock in full (a power cut leaves it empty) or whose
        // owner cannot be read: it is taken over.
        if (askRunningCopyToShow())
            return Result::AlreadyRunning;
        m_lock.removeStaleLockFile();
        if (m_lock.tryLock(0)) {
            listen();
            return Result::Running;
        }
        if (m_lock.error() == QLockFile::LockFailedError)
            return Result::AlreadyRunning;
    }
    *error = QStringLiteral("The lock file %1 could not be created.").arg(QDir::toNativeSeparators(m_lockPath));
    return Result::Unlocked;
}

bool SingleInstance::askRunningCopyToShow()
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(kAnswerMs))
        return false;
    if (!peerIsThisUser(socket))
        return false; // another user's socket: it is not this user's copy, and hears nothing
    socket.write("show\n");
    const bool sent = socket.waitForBytesWritten(kAnswerMs);
    socket.disconnectFromServer();
    return sent;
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
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock, any socket of that name is a dead copy's leftover.
    QLocalServer::removeServer(serverName());
    if (!m_server->listen(serverName()))
        return; // later starts still find the lock; they only cannot bring this copy forward
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::takeConnections);
}

// A connection is the whole request; what it sends is not needed.
void SingleInstance::takeConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        emit showRequested();
    }
}

} // namespace quizdesk::platform
