/*
 * Reads, stores and forgets the class server's password in the desktop keyring through QtKeychain
 * jobs, all keyed by the same user@where string. Each job deletes itself once finished and answers
 * through a callback run in the context object's thread; Qt drops the connection if that object is
 * destroyed first. A process-wide map covers a keyring that refuses a write. storePassword puts
 * the password there before writing and removes it only when the write succeeds, readPassword
 * falls back to it on any read error, and forgetPassword drops it.
 */
#include "classroom/class_keyring.h"

#include "classroom/class_settings.h"

#include <QHash>
#include <QPointer>
#include <qt6keychain/keychain.h>

namespace quizdesk::classroom {

namespace {

// Passwords the keyring could not keep, for this run only.
QHash<QString, QString> &remembered()
{
    // Created on first use and kept until the program ends; nothing here writes it to disk.
    static QHash<QString, QString> passwords;
    return passwords;
}

QString noKeyring(const QString &detail)
{
    return QStringLiteral("no keyring is available on this desktop (%1)").arg(detail);
}

} // namespace

// Here rather than beside the settings: the settings are read at start,
// before the class code is loaded.
QString keyringKey(const ServerSettings &s) { return QStringLiteral("%1@%2").arg(s.user, s.where()); }

void readPassword(const ServerSettings &settings, QObject *context,
                  std::function<void(const QString &, const QString &)> done)
{
    // The same key is used to read, write and delete, so an entry is found again only with the
    // same user and server.
    const QString key = keyringKey(settings);
    auto *job = new QKeychain::ReadPasswordJob(QString::fromLatin1(kKeyringService));
    job->setAutoDelete(true);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, context, [job, key, settings, done](QKeychain::Job *) {
        if (job->error() == QKeychain::NoError) {
            done(job->textData(), QString());
            return;
        }
        // Any keyring error, EntryNotFound included, falls back to a password kept in memory this
        // run, so a password whose write failed still works until exit.
        if (remembered().contains(key)) {
            done(remembered().value(key), QString());
            return;
        }
        // Only a keyring that answered "not found" gets the plain message; any other error is
        // reported as having no keyring.
        if (job->error() == QKeychain::EntryNotFound)
            done(QString(), QStringLiteral("no password is stored for user %1; give it in Class Server").arg(settings.user));
        else
            done(QString(), noKeyring(job->errorString()) + QStringLiteral("; give the password in Class Server"));
    });
    job->start();
}

void storePassword(const ServerSettings &settings, const QString &password, QObject *context,
                   std::function<void(const QString &)> done)
{
    const QString key = keyringKey(settings);
    // Kept before the write starts, so a read that finishes meanwhile, or after a failed write,
    // still finds the password.
    remembered().insert(key, password);
    auto *job = new QKeychain::WritePasswordJob(QString::fromLatin1(kKeyringService));
    job->setAutoDelete(true);
    job->setKey(key);
    job->setTextData(password);
    QObject::connect(job, &QKeychain::Job::finished, context, [job, key, done](QKeychain::Job *) {
        if (job->error() == QKeychain::NoError) {
            // Once the keyring holds it, the memory copy is no longer needed.
            remembered().remove(key);
            done(QString());
        } else {
            done(noKeyring(job->errorString()));
        }
    });
    job->start();
}

void forgetPassword(const ServerSettings &settings)
{
    const QString key = keyringKey(settings);
    // The memory copy goes at once; the delete job has no callback, so its failure is not
    // reported.
    remembered().remove(key);
    auto *job = new QKeychain::DeletePasswordJob(QString::fromLatin1(kKeyringService));
    job->setAutoDelete(true);
    job->setKey(key);
    job->start();
}

} // namespace quizdesk::classroom
