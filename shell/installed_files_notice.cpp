#include "shell/installed_files_notice.h"

#include "platform/message_box.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace quizdesk::ui {

const char *const kInstalledFilesChangedMessage =
    "The program was updated while it was running: its question banks and exhibit pictures have changed.\n\n"
    "What is on screen goes on with the questions it has; an exhibit picture may not match its question until "
    "the program is started again. The next start uses the new banks.";

InstalledFilesNotice::InstalledFilesNotice(const platform::DataLocation &location, int settleMs, QObject *parent)
    : QObject(parent), m_location(location)
{
    if (location.installedDatabase.isEmpty())
        return;
    m_installedFiles = installedFiles();
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, &InstalledFilesNotice::check);
    // The folder, not the files: an upgrade renames new files over the old ones.
    m_watcher.addPath(location.exhibitFolder);
    if (const QString folder = QFileInfo(location.installedDatabase).absolutePath();
        QFileInfo(folder) != QFileInfo(location.exhibitFolder))
        m_watcher.addPath(folder);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle, qOverload<>(&QTimer::start));
}

// Names and content of the installed database and pictures: a reinstall of
// the same version rewrites them as they were, and says nothing.
QByteArray InstalledFilesNotice::installedFiles() const
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QStringList paths{m_location.installedDatabase};
    for (const QFileInfo &entry : QDir(m_location.exhibitFolder).entryInfoList(QDir::Files, QDir::Name)) {
        // dpkg's files on their way in or out
        if (!entry.fileName().contains(QLatin1String(".dpkg-")) && !paths.contains(entry.absoluteFilePath()))
            paths << entry.absoluteFilePath();
    }
    for (const QString &path : std::as_const(paths)) {
        QFile file(path);
        hash.addData(QFile::encodeName(path) + '\0');
        if (file.open(QIODevice::ReadOnly))
            hash.addData(&file);
    }
    return hash.result();
}

void InstalledFilesNotice::check()
{
    if (m_told || installedFiles() == m_installedFiles)
        return;
    m_told = true;
    m_watcher.removePaths(m_watcher.directories());
    platform::dialogs().message(QString::fromUtf8(kInstalledFilesChangedMessage), platform::Buttons::Ok,
                                platform::Icon::Information);
}

namespace {
QPointer<InstalledFilesNotice> programNotice;
}

void watchInstalledFiles(const platform::DataLocation &location, int settleMs)
{
    delete programNotice;
    programNotice = new InstalledFilesNotice(location, settleMs, QCoreApplication::instance());
}

bool installedFilesChanged() { return programNotice && programNotice->told(); }

} // namespace quizdesk::ui
