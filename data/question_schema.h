#pragma once

#include <QString>

// The tables and fields of a question database file, created empty.
// Shared by the bank builder and the tests' fixture banks, so that both always
// produce the layout the program reads.
namespace quizdesk::schema {

// Creates a new database file at `path` holding every table of the program,
// all empty. Returns false and sets `error` when the file exists already or
// cannot be written.
bool createQuestionDatabase(const QString &path, QString *error);

// Removes the write-ahead log, its index and the rollback journal that an
// earlier file at `path` may have left. Beside a new file of that name the
// engine would replay them into it and damage it. Returns false and sets
// `error` when one of them exists and cannot be removed.
bool removeLeftoverJournals(const QString &path, QString *error);

// The statements that createQuestionDatabase runs, in order.
QStringList schemaStatements();
// The answer sheet (with its category index) and key of exam n.
QStringList examTableStatements(int exam);
// The syllabus beside the questions: `objectives` (key, category, title, in
// syllabus order) and `question_objectives` (the objective of each question).
// Not part of what every question database must hold: a bank imported from
// an Access file has none, and the program then offers no practice by topic.
QStringList syllabusStatements();

// Table names of exam n (1 to 3).
QString answerSheetTable(int exam);   // IIS_Exam1
QString answerKeyTable(int exam);     // IIS_Exam11

} // namespace quizdesk::schema
