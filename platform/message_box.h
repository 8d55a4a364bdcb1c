#pragma once

#include <QString>

class QWidget;

// Message boxes and the input box, behind a seam: tests replace them with a
// recorder that answers as scripted.
namespace quizdesk::platform {

enum class Buttons { Ok, OkCancel, YesNo };
enum class Icon { None, Information, Warning, Critical, Question };
enum class Answer { Ok, Cancel, Yes, No };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Waits for the answer. `title` empty means the program's title.
    virtual Answer message(const QString &text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                           const QString &title = {}, Answer defaultAnswer = Answer::Ok) = 0;
    // Waits for the answer: what was typed on OK, the empty text on Cancel.
    virtual QString input(const QString &prompt, const QString &title, const QString &defaultText) = 0;
    // Waits for the answer: the path of the file to write, or the empty text
    // when the candidate cancelled. `filter` as "CSV files (*.csv)".
    virtual QString saveFileName(const QString &title, const QString &suggestedPath, const QString &filter) = 0;
};

Dialogs &dialogs();
// Installs `replacement` (not owned; null restores Qt's dialogs).
void setDialogs(Dialogs *replacement);

} // namespace quizdesk::platform
