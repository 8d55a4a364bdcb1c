#pragma once

#include "exam/session_checkpoint.h"
#include "results/history_store.h"
#include "results/scoring.h"

#include <QList>
#include <QString>

// Turns the exam that just ended into an entry of the progress history, and
// chooses the questions of a retake from it.
namespace quizdesk::history {

// The history file of this program: history.sqlite in the data folder, beside
// the question database.
QString historyFilePath();
// "full" or "demo": both editions may share one history file.
QString editionName();

// The drawn questions of exam 1-3 as they stand in the question database
// `databaseFile`: ID, category, marks and whether all four marks match the
// key, in draw order. False with `error` set when they cannot be read.
bool readDrawnAnswers(const QString &databaseFile, int exam, QList<AnswerRecord> *answers, QString *error);
// The descriptions of the categories, the k-th row of cat describing category k - 1.
bool readCategoryNames(const QString &databaseFile, QStringList *names, QString *error);

// Records the attempt of the attempt log once it has ended and has not been
// recorded, with the score sheet's score and categories. True when there was
// nothing to record. On failure the attempt stays waiting, so a second call
// tries again, and `error` says what went wrong.
bool recordFinishedExam(int score, bool passed, const QList<scoring::CategoryScore> &categories, QString *error);

// Records an exam cut short in an earlier run, and not taken up again, as
// not finished: its answers as they stand in `databaseFile`, no score. True
// also when the history already holds it.
bool recordInterruptedExam(const SessionCheckpoint &checkpoint, const QString &databaseFile, QString *error);

// Whether the history holds the attempt `checkpoint` belongs to (it was
// scored and recorded, but its resume point was left behind).
bool isRecorded(const SessionCheckpoint &checkpoint);

// The questions of a retake of exam 1-3.
struct RetakeChoice {
    QList<int> questionIds; // in the order they will be asked
    int minutes = 0;
    QString candidate;
    // Of a retake of wrong answers: how many of the questions were answered
    // wrongly at least once, and how many only left unanswered.
    int answeredWrongly = 0;
    int leftUnanswered = 0;
};

enum class RetakeKind {
    WrongAnswers, // answered wrongly or left unanswered in the last three exams
    Flagged,      // flagged for review in the last attempt
};

// The edition's time limit in proportion to the number of questions, rounded
// up to whole minutes: 90 minutes for 65 questions.
int retakeMinutes(int questions);

// The questions of `candidate` to take again in `exam` that its bank in
// `databaseFile` still holds: those answered wrongly or left unanswered in
// the last three ordinary exams, or those flagged for review in the last
// attempt. All of them when there are no more than an exam draws, else a
// random choice of that many; in random order. An empty choice means there
// is nothing to retake.
bool chooseRetake(HistoryStore &store, const QString &databaseFile, const QString &candidate, int exam, RetakeKind kind,
                  RetakeChoice *choice, QString *error);

} // namespace quizdesk::history
