#pragma once

#include <QList>
#include <QString>

namespace quizdesk::data {
class RecordView;
}

// The scoring rules of an ended exam, free of widgets: the statements that
// compare the answer sheet with its key, the score out of 1000 and the
// percentage per category. Every statement counts only the questions drawn
// for the exam (the rows of tblRandom), so a bank larger than the exam
// neither lowers the score nor swells the totals and the review.
namespace quizdesk::scoring {

// Exam 1: rows agreeing with the key in all four marks; exams 2 and 3: rows
// differing in at least one. Empty for any other exam number.
QString countStatement(int exam);
// Append the category number: every drawn question of that category.
QString totalsStatement(int exam);
// Append the category number: drawn questions of that category answered correctly.
QString perCategoryStatement(int exam);
// The drawn questions answered wrongly, with key, marks, explanation, exhibit
// and category, for the wrong-answer review.
QString wrongAnswerStatement(int exam);
// Sets every mark of the exam's answer sheet back to No.
QString resetStatement(int exam);
// The questions drawn for the exam (rows of tblRandom found in its answer sheet).
QString drawnStatement(int exam);

// Exam 1 counts correct answers, exams 2 and 3 wrong ones. The quotient is
// formed first in double precision, then scaled and cut: 50 of 65 is 769.
// Zero when no question was drawn (`drawn` is 0: a refused draw counts
// nothing wrong, yet nothing was answered), when questionCount is not
// positive or when the exam is not 1-3.
int examScore(int exam, int count, int questionCount, int drawn);
// A score equal to the pass mark passes.
bool passes(int score, int passScore);
// Cut, not rounded, quotient first: 2 of 3 is 66, 29 of 50 is 57. A category
// without questions is 0.
int categoryPercent(int correct, int total);

// Runs `statement` as the record source of `view` and gives its number of
// rows; -1 with `error` set when it cannot run.
int countRows(data::RecordView &view, const QString &statement, QString *error);

// Empties cat_scores through a connection of its own to `databaseFile`.
// On failure `error` holds the reason in plain words ("the disk is full").
bool clearCategoryScores(const QString &databaseFile, QString *error);

struct CategoryScore {
    int total = 0;
    int correct = 0;
    int percent = 0;
};

// Counts every category of `categories` (a view on cat; its row count is the
// number of categories) with `counter` (any view whose source may be
// replaced): totals, correct answers and percentages, in category order.
// Returns false with `error` set when a view cannot run.
bool countCategories(int exam, data::RecordView &categories, data::RecordView &counter, QList<CategoryScore> *result,
                     QString *error);
// Appends one row per category to `scores` (an updatable view on
// cat_scores): position 2 the total, 3 the correct count, 4 the percentage.
// Stops at the first row that cannot be stored, with `error` in plain words
// ("the disk is full"); rows stored before it stay.
bool storeCategoryScores(data::RecordView &scores, const QList<CategoryScore> &categories, QString *error);

} // namespace quizdesk::scoring
