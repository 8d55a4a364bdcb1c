#pragma once

#include <QString>

class QWidget;

// How the study windows hand back to the window they stood in for without
// ever opening a window anew that a flow has already closed.
namespace quizdesk::ui {

// Shows the window `name` if it exists and is loaded; returns whether it did.
bool showIfOpen(const QString &name);

// Shows the main window when no window of the program but `leaving` is
// visible, so that closing `leaving` never leaves nothing on screen.
void showMainIfNothingElse(const QWidget *leaving);

} // namespace quizdesk::ui
