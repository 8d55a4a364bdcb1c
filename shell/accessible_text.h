#pragma once

#include "shell/control_table.h"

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

// The exhibit control's description: the picture's file name, or none.
void describeExhibit(QWidget *exhibit, const QVariant &fileName);

// Tells assistive tools that another question is on screen: its number in
// `counter` (null for a window without one) and its text in `question` changed.
void announceQuestion(QLabel *counter, QWidget *question);

// Tells assistive tools that `control` carries news the candidate must hear
// now, as `text`; it becomes the control's description.
void announce(QWidget *control, const QString &text);

} // namespace quizdesk::ui
