#pragma once

#include <QString>
#include <QUrl>

// Opening a link in the desktop's browser and starting another program,
// behind a seam.
namespace quizdesk::platform {

class Desktop {
public:
    virtual ~Desktop() = default;
    // Returns false when no browser could be asked to open it.
    virtual bool openUrl(const QUrl &url) = 0;
    // Starts the program at `path` in a normal window. Returns false when it
    // could not be started.
    virtual bool startProgram(const QString &path) = 0;
    // True when a file exists at `path`.
    virtual bool fileExists(const QString &path) = 0;
};

Desktop &desktop();
void setDesktop(Desktop *replacement);

} // namespace quizdesk::platform
