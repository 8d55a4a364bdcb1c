#pragma once

#include <QString>

// The fixed statements with which the exam window reads its drawn questions
// and clears an exam's marks, kept apart from the window so that they need no
// widgets.
namespace quizdesk {

// The join of tblRandom with the answer sheet of exam 1-3, as the exam
// window's question view reads it; empty for any other number.
QString examQuestionsStatement(int exam);

// Sets every mark of exam 1-3's answer sheet back to No. Returns false and
// sets `error` when the database cannot be opened or the statement fails.
bool clearExamMarks(int exam, QString *error);

// Why no exam can be taken on the question database now, as a message for
// the candidate: the file or its folder is read-only, so no answer could be
// stored. Empty when an exam can start.
QString examStartRefusal();

} // namespace quizdesk
