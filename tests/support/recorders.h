#pragma once

#include "platform/desktop.h"
#include "platform/message_box.h"
#include "platform/printer.h"
#include "platform/random_source.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <QUrl>

// Stand-ins for the desktop that record what the program asked of it and
// answer as a test scripts. Each installs itself while it lives.
namespace quizdesk::test {

struct RecordedMessage {
    QString text;
    platform::Buttons buttons;
    platform::Icon icon;
    QString title;
    platform::Answer defaultAnswer;
};

class DialogRecorder final : public platform::Dialogs {
public:
    DialogRecorder();
    ~DialogRecorder() override;

    platform::Answer message(const QString &text, platform::Buttons buttons, platform::Icon icon, const QString &title,
                             platform::Answer defaultAnswer) override;
    QString input(const QString &prompt, const QString &title, const QString &defaultText) override;
    QString saveFileName(const QString &title, const QString &suggestedPath, const QString &filter) override;

    // Answers for the next message boxes; without one a box answers its default.
    QQueue<platform::Answer> answers;
    // Texts for the next input boxes; without one the input box answers its default text.
    QQueue<QString> inputs;

    QList<RecordedMessage> messages;
    QStringList prompts;      // prompt of each input box
    QStringList inputTitles;
    QStringList inputDefaults;
    // Paths for the next file choosers; without one the chooser is cancelled.
    QQueue<QString> saveNames;
    QStringList saveTitles;
};

class PrinterRecorder final : public platform::Printer {
public:
    PrinterRecorder();
    ~PrinterRecorder() override;
    bool printImage(const QImage &image, const QString &jobName, QString *error) override;

    QList<QImage> printed;
    bool failWith = false; // answer "no printer" when set
};

class DesktopRecorder final : public platform::Desktop {
public:
    DesktopRecorder();
    ~DesktopRecorder() override;
    bool openUrl(const QUrl &url) override;
    bool startProgram(const QString &path) override;
    bool fileExists(const QString &path) override;

    QList<QUrl> openedUrls;
    QStringList started;
    QStringList existingFiles;
    bool startSucceeds = true;
};

// Hands out scripted numbers 0 <= r < 1, repeating the list.
class ScriptedRandom final : public platform::RandomSource {
public:
    explicit ScriptedRandom(QList<double> values);
    ~ScriptedRandom() override;
    void seedFromClock() override { ++seeds; }
    double next() override;

    QList<double> values;
    int position = 0;
    int seeds = 0;
};

// Puts the program back as it is at start-up: every window discarded, the
// exam state empty.
void resetProgram();

} // namespace quizdesk::test
