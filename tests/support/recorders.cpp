/*
 * Implements recording versions of the platform's dialog, printer, desktop and random-number
 * interfaces. Each one answers from fields that a test fills in beforehand and logs every call in
 * public lists. Each constructor installs its object as the program's current one, and each
 * destructor installs nullptr. resetProgram clears the program's windows and exam state between
 * tests.
 */
#include "support/recorders.h"

#include "exam/attempt_log.h"
#include "exam/exam_session.h"
#include "exam/exam_state.h"
#include "shell/window_registry.h"

#include <QCoreApplication>

namespace quizdesk::test {

DialogRecorder::DialogRecorder() { platform::setDialogs(this); }
DialogRecorder::~DialogRecorder() { platform::setDialogs(nullptr); }

platform::Answer DialogRecorder::message(const QString &text, platform::Buttons buttons, platform::Icon icon,
                                         const QString &title, platform::Answer defaultAnswer)
{
    // The call is logged even when a scripted answer is about to be used.
    messages.append({text, buttons, icon, title, defaultAnswer});
    if (!answers.isEmpty())
        return answers.dequeue();
    // With nothing queued, an Ok-only box answers Ok and any other box answers its default.
    return buttons == platform::Buttons::Ok ? platform::Answer::Ok : defaultAnswer;
}

QString DialogRecorder::input(const QString &prompt, const QString &title, const QString &defaultText)
{
    prompts << prompt;
    inputTitles << title;
    inputDefaults << defaultText;
    // The call is logged in three parallel lists, so index i of each refers to the same input box.
    return inputs.isEmpty() ? defaultText : inputs.dequeue();
}

QString DialogRecorder::saveFileName(const QString &title, const QString &, const QString &)
{
    saveTitles << title;
    // An empty string is how a cancelled chooser answers.
    return saveNames.isEmpty() ? QString() : saveNames.dequeue();
}

PrinterRecorder::PrinterRecorder() { platform::setPrinter(this); }
PrinterRecorder::~PrinterRecorder() { platform::setPrinter(nullptr); }

bool PrinterRecorder::printImage(const QImage &image, const QString &, QString *error)
{
    // When failWith is set, nothing is recorded in printed and the call reports failure along with
    // a message.
    if (failWith) {
        *error = QStringLiteral("No printer is installed.");
        return false;
    }
    printed.append(image);
    return true;
}

DesktopRecorder::DesktopRecorder() { platform::setDesktop(this); }
DesktopRecorder::~DesktopRecorder() { platform::setDesktop(nullptr); }

bool DesktopRecorder::openUrl(const QUrl &url)
{
    openedUrls.append(url);
    return true;
}

bool DesktopRecorder::startProgram(const QString &path)
{
    started << path;
    return startSucceeds;
}

// Existence comes only from existingFiles, never from the disk.
bool DesktopRecorder::fileExists(const QString &path) { return existingFiles.contains(path); }

ScriptedRandom::ScriptedRandom(QList<double> list) : values(std::move(list)) { platform::setRandomSource(this); }
ScriptedRandom::~ScriptedRandom() { platform::setRandomSource(nullptr); }

double ScriptedRandom::next()
{
    // The index wraps over the list while position keeps counting. With values {0.1, 0.7}, calls
    // give 0.1, 0.7, 0.1 and so on.
    const double value = values.at(position % values.size());
    ++position;
    return value;
}

void resetProgram()
{
    ui::windows().discardAll();
    // Runs pending deferred deletions now, so the discarded windows are actually deleted before
    // the state below is reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    examState() = ExamState{};
    attemptLog() = AttemptLog{};
    examSession().close();
}

} // namespace quizdesk::test
