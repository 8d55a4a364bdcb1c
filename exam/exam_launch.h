#pragma once

// Opening the exam window for the session the exam session has prepared,
// and clearing away what an earlier exam left on screen.
namespace quizdesk::ui {

// Discards the exam window, the score sheet, the wrong-answer, show-answer
// and exhibit windows, so that the next exam gets freshly loaded ones.
void discardExamWindows();

// Whether a new session may start now: not on a database that cannot take
// the answers, nor while an exam or its results are on screen. A refusal is
// told in a message box.
bool mayStartSession();

// Opens a fresh exam window for the prepared session and hides the windows
// of the way into it (main window, test information, instructions). When the
// window cannot open, the preparation is given up and false returned.
bool openExamWindow();

} // namespace quizdesk::ui
