#pragma once

#include <QString>
#include <QStringList>

// The decisions of the study windows that need no widgets: which statement
// shows a question's correct answer, and which windows the exhibit window
// hands back to. Kept apart so that they can be checked case by case.
namespace quizdesk::study {

// The statement that selects the answer-key row of the question named in
// showans, for exam 1, 2 or 3. Empty for any other code.
QString showAnswerStatement(int exam);

// The windows that the exhibit window's Return shows, in showing order, for
// the exam state's SelectedExam and ReviewedExam: review window n while exam n
// is reviewed (11, 22, 33), wrong-answer review window n while the wrong
// answers of exam n are paged through, otherwise the exam window while exam n
// runs. Empty when the state names none of them.
QStringList exhibitReturnWindows(int selectedExam, int reviewedExam);

// The description of the exhibit picture `name` written for a listener, from
// the table exhibit_text of the question database `databaseFile`. Empty when
// the picture has none, and when the file holds no such table (a database
// built before descriptions were kept).
QString exhibitText(const QString &databaseFile, const QString &name);

} // namespace quizdesk::study
