#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

// One running copy of the program per data folder: every copy works on the
// same database file, and two would clear each other's marks. The running
// copy holds an exclusive flock() on a lock file in the data folder; the
// system lets it go when the process ends however it ends, so a copy that
// was killed or lost its power leaves nothing that blocks the next start,
// whatever the file holds. A local socket named after that folder, in the
// user's own runtime folder, lets a later start ask the running copy to come
// to the front. Either end talks only to a peer of the same user.
namespace quizdesk::platform {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Result { Running, AlreadyRunning, Unlocked };

    // `name` tells the lock file apart from other programs' in the same folder.
    SingleInstance(const QString &dataFolder, const QString &name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock; a lock file left by a copy that ended, however it
    // ended and whatever it holds, is taken over.
    // AlreadyRunning: a running copy holds the lock; it was asked to come
    // forward.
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

    void writeOwner();

    QString m_name;
    QString m_lockPath;
    int m_lockFile = -1; // open and locked while this copy runs
    int m_listener = -1;
    QByteArray m_listening; // the socket's path while this copy listens
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace quizdesk::platform
