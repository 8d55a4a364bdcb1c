#pragma once

#include "shell/control_table.h"

#include <QAccessible>
#include <QString>

#include <span>

class QLabel;
class QPlainTextEdit;
class QVariant;

// What a screen reader says about the controls. Controls with a caption are
// read by their caption; the others (text boxes, the answers' check boxes and
// option buttons, pictures, grids) get a name from a small table per window.
// Labels that show a value keep their text as their name and say what they
// are in their description.
namespace quizdesk::ui {

struct AccessibleText {
    const char *control;
    const char *name;                  // null: the control's caption or text
    const char *description = nullptr; // null: none
};

// Names and describes the controls of `texts`; names that `controls` does not
// hold are skipped.
void nameControls(const Controls &controls, std::span<const AccessibleText> texts);

// "Choice A" to "Choice D" for choices 0 to 3.
QString choiceName(int choice);

// Keeps the description of `choice` at `prefix` followed by the text of
// `answer`, whatever record the window shows.
void describeByAnswer(QWidget *choice, QPlainTextEdit *answer, const QString &prefix = {});

// Gives `widget` the role `role` towards assistive tools in place of the one
// Qt picks (a window that is a dialog, a picture that works as a button).
// Call before the widget's accessible interface is first asked for.
void setAccessibleRole(QWidget *widget, QAccessible::Role role);

// Installs, once, the accessible interfaces behind setAccessibleRole() and
// those of pictures pressable by the keyboard (buttons). The control builder
// calls it.
void installRoleAccessibility();

// Says `text` to the screen reader at once, whichever control has the focus:
// it appears as a notification in a status line of `window` (null: the
// active window), which screen readers speak as it shows. A window that is
// hidden says nothing.
void announce(const QString &text, QWidget *window = nullptr);

// The same news kept as `control`'s description as well, and said in its window.
void announce(QWidget *control, const QString &text);

// Says `text` once `window` is the active window, after the screen reader has
// named the window and the control with the focus; at once when it is active
// already. A later call for the same window replaces a text not yet said.
void announceOnArrival(QWidget *window, const QString &text);

// Puts `text` in front of the next text said on arrival ("Time is up.").
void prefixNextArrival(const QString &text);

// Another question is on screen: the question box `question` is named
// `position` ("Question 4 of 20") and takes the focus, so that the screen
// reader says the position and the question's text; in an active window
// both are announced too, as the last word of the move.
void showQuestion(QPlainTextEdit *question, const QString &position);

// The position as the question box is named: "Question 4 of 20".
QString questionPosition(int number, int count);

// A duration as it is spoken: "12 minutes 24 seconds", "1 hour 2 minutes",
// "1 minute", "0 seconds".
QString spokenDuration(qint64 seconds);

// Makes `key` in `window` run `action`, wherever the focus is in it.
void addWindowKey(QWidget *window, const QKeySequence &key, const std::function<void()> &action);

// The key of every question window that says the position and the time.
QKeySequence timeKey();

} // namespace quizdesk::ui
