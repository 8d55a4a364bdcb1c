#include "classroom/class_settings.h"
#include "exam/exam_resume.h"
#include "platform/data_location.h"
#include "platform/message_box.h"
#include "platform/on_demand.h"
#include "platform/single_instance.h"
#include "shell/application_identity.h"
#include "shell/display_check.h"
#include "shell/form_base.h"
#include "shell/installed_files_notice.h"
#include "shell/window_catalog.h"
#include "shell/window_registry.h"

#include "build_settings.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

#include <cstdio>
#include <malloc.h>

namespace platform = quizdesk::platform;

namespace {

// The window icon: reading its seven sizes for the window system delays the
// main window's first picture by some milliseconds, so it is set once the
// main window is on screen, or before a box shown earlier.
void setIconOnce()
{
    static bool set = false;
    if (set)
        return;
    set = true;
    quizdesk::ui::setApplicationIcon();
    // Windows made from now on take it; one that exists already is told.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (QWindow *handle = window->windowHandle())
            handle->setIcon(QGuiApplication::windowIcon());
}

void showError(const QString &text)
{
    setIconOnce();
    platform::dialogs().message(text, platform::Buttons::Ok, platform::Icon::Critical);
}

// Brings the copy's windows forward when a later start asks for it. A modal
// box, when one is open, ends on top, since it is what waits for an answer.
void bringToFront()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->raise();
    }
    QWidget *target = QApplication::activeModalWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (target) {
        target->raise();
        target->activateWindow();
    }
}

// Tells a later start that this data folder is taken; the running copy has
// been asked to come to the front.
void refuseSecondCopy(const platform::SingleInstance &instance)
{
    const QString text = QStringLiteral("%1 is already running.\nIt holds the lock file %2.")
                             .arg(QStringLiteral(QUIZDESK_TITLE), QDir::toNativeSeparators(instance.lockFilePath()));
    std::fprintf(stderr, "%s\n", qPrintable(text));
    setIconOnce();
    platform::dialogs().message(text, platform::Buttons::Ok, platform::Icon::Information);
}

// A seat connected to a class server sends the attempts that wait, on a
// thread of its own. The class code (libpq, the keyring) is a module loaded
// only then; other seats load it when the Progress window first opens.
void startClassSending()
{
    if (!quizdesk::classroom::loadClassSettings().isComplete())
        return;
    QString error;
    const auto start = platform::onDemandEntry(platform::OnDemand::Progress, "quizdesk_start_class_sending", &error);
    if (!start) {
        platform::dialogs().message(
            QStringLiteral("The attempts of this seat cannot be sent to the class server. %1").arg(error),
            platform::Buttons::Ok, platform::Icon::Warning);
        return;
    }
    start();
}

// Runs `then` once `window` is on screen (or after a few seconds, should it
// never be), so that what it loads does not delay the first picture.
class WhenOnScreen : public QObject {
public:
    WhenOnScreen(QWidget *window, std::function<void()> then)
        : QObject(QCoreApplication::instance()), m_then(std::move(then))
    {
        if (QWindow *handle = window ? window->windowHandle() : nullptr)
            handle->installEventFilter(this);
        QTimer::singleShot(kLatestMs, this, &WhenOnScreen::run);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed())
            QTimer::singleShot(0, this, &WhenOnScreen::run);
        return false;
    }

private:
    static constexpr int kLatestMs = 3000;

    void run()
    {
        if (m_done)
            return;
        m_done = true;
        deleteLater();
        m_then();
    }

    std::function<void()> m_then;
    bool m_done = false;
};

} // namespace

int main(int argc, char *argv[])
{
    if (!quizdesk::ui::displayAvailable(argc, argv)) {
        std::fprintf(stderr, "%s\n", quizdesk::ui::kNoDisplayMessage);
        return 1;
    }
    quizdesk::ui::setApplicationIdentity();
    quizdesk::ui::ExitWhenNoDisplay exitWhenNoDisplay;
    QApplication app(argc, argv);
    exitWhenNoDisplay.release();
    // The program ends only through Exit: windows hide and show in turn, and
    // a moment with none visible must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    quizdesk::ui::registerFontSubstitutes();

    QString error;
    const platform::DataLocation location = platform::findDataLocation(QCoreApplication::applicationDirPath(), &error);
    if (!error.isEmpty()) {
        showError(error);
        return 1;
    }
    if (const QString warning = platform::makeDataFolderPrivate(location); !warning.isEmpty()) {
        setIconOnce();
        platform::dialogs().message(warning, platform::Buttons::Ok, platform::Icon::Warning);
    }
    platform::SingleInstance instance(location.dataFolder, QCoreApplication::applicationName());
    switch (instance.acquire(&error)) {
    case platform::SingleInstance::Result::AlreadyRunning:
        refuseSecondCopy(instance);
        return 0;
    case platform::SingleInstance::Result::Unlocked:
        break; // a read-only folder: nothing can be written there, so nothing can be mixed up
    case platform::SingleInstance::Result::Running:
        QObject::connect(&instance, &platform::SingleInstance::showRequested, &app, &bringToFront);
        break;
    }
    if (!platform::prepareWorkingDatabase(location, &error)) {
        showError(error);
        return 1;
    }
    platform::setDataLocation(location);

    quizdesk::ui::registerAllWindows(quizdesk::ui::windows());
    QWidget *mainWindow = quizdesk::ui::windows().show(QStringLiteral("Form1"));
    // The rest waits until the main window is on screen: the window icon,
    // the watch on the installed files (it reads them all to know them
    // again), a seat of a class sends what waits, an exam cut short is
    // offered back over the main window, and what the start allocated and
    // freed goes back to the system.
    new WhenOnScreen(mainWindow, [location] {
        setIconOnce();
        quizdesk::ui::watchInstalledFiles(location);
        startClassSending();
        quizdesk::ui::offerInterruptedExam();
        malloc_trim(0);
    });
    return app.exec();
}
