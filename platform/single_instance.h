#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

// One running copy of the program per data folder: every copy works on the
// same database file, and two would clear each other's marks. A lock file in
// the data folder says who runs; a local socket named after that folder, in
// the user's own runtime folder, lets a later start ask the running copy to
// come to the front. Either end talks only to a peer of the same user.
namespace quizdesk::platform {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Result { Running, AlreadyRunning, Unlocked };

    // `name` tells the lock file apart from other programs' in the same folder.
    SingleInstance(const QString &dataFolder, const QString &name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, taking over the stale lock of a copy that was killed,
    // and a lock whose owner cannot be read or does not answer on the socket.
    // AlreadyRunning: a running copy answered and was asked to come forward.
    // Unlocked: the lock file cannot be written (a read-only folder); the
    // program may still read, and *error says why there is no lock.
    Result acquire(QString *error);
    // From a later start: asks the running copy to come to the front.
    // Returns whether it answered.
    bool askRunningCopyToShow();

    QString lockFilePath() const { return m_lockPath; }

signals:
    void showRequested();

private:
    void listen();
    void takeConnections();
    QString serverName() const;

    QString m_lockPath;
    QLockFile m_lock;
    int m_listener = -1;
    QByteArray m_listening; // the socket's path while this copy listens
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace quizdesk::platform
