#include "classroom/class_window.h"
#include "exam/exam_resume.h"
#include "platform/data_location.h"
#include "platform/message_box.h"
#include "platform/single_instance.h"
#include "shell/application_identity.h"
#include "shell/display_check.h"
#include "shell/installed_files_notice.h"
#include "shell/window_catalog.h"
#include "shell/window_registry.h"

#include "build_settings.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace platform = quizdesk::platform;

namespace {

void showError(const QString &text)
{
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
    platform::dialogs().message(text, platform::Buttons::Ok, platform::Icon::Information);
}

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
    quizdesk::ui::setApplicationIcon();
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
    if (const QString warning = platform::makeDataFolderPrivate(location); !warning.isEmpty())
        platform::dialogs().message(warning, platform::Buttons::Ok, platform::Icon::Warning);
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
    quizdesk::ui::watchInstalledFiles(location);

    quizdesk::ui::registerAllWindows(quizdesk::ui::windows());
    quizdesk::ui::windows().show(QStringLiteral("Form1"));
    QTimer::singleShot(0, &app, &quizdesk::ui::offerInterruptedExam);
    // Attempts waiting for the class server go at start, on a thread of their own.
    QTimer::singleShot(0, &app, &quizdesk::classroom::startClassSending);
    return app.exec();
}
