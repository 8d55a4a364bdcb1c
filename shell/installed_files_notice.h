#pragma once

#include "platform/data_location.h"

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

// A package upgrade (or downgrade, or removal) can change the installed
// question database and pictures under a running program. The working copy
// is only replaced at a start, so what is on screen goes on with its
// questions; the candidate is told so once, and that the next start uses the
// new banks.
namespace quizdesk::ui {

extern const char *const kInstalledFilesChangedMessage;

class InstalledFilesNotice : public QObject {
    Q_OBJECT
public:
    // Watches the installed files of `location` (nothing in portable mode).
    // A change is looked at once the folder has been quiet for `settleMs`,
    // since an upgrade replaces its files one after another.
    explicit InstalledFilesNotice(const platform::DataLocation &location, int settleMs = 2000,
                                  QObject *parent = nullptr);

    bool told() const { return m_told; }

private:
    void check();
    QByteArray installedFiles() const;

    platform::DataLocation m_location;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QByteArray m_installedFiles;
    bool m_told = false;
};

// Starts the notice for the program's lifetime.
void watchInstalledFiles(const platform::DataLocation &location, int settleMs = 2000);

// Whether the program's notice has told of changed installed files: a
// picture missing from then on is explained by the upgrade.
bool installedFilesChanged();

} // namespace quizdesk::ui
