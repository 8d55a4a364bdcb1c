#pragma once

#include <QHash>
#include <QList>
#include <QString>

// The state of every drawn question at a glance: what the exam overview
// lists and counts.
namespace quizdesk {

enum class AnswerState {
    Answered,
    Incomplete,  // a multiple-answer question with fewer ticks than it asks for
    NotAnswered,
};

struct QuestionState {
    int number = 0;     // 1.. in exam order
    int questionId = 0;
    AnswerState state = AnswerState::NotAnswered;
    bool flagged = false;
};

// `ticks` marks on a question that asks for `asked` choices (its key's count).
AnswerState answerState(int ticks, bool singleAnswer, int asked);
// "Answered", "Incomplete", "Not answered".
QString answerStateText(AnswerState state);

struct OverviewCounts {
    int answered = 0;
    int incomplete = 0;
    int notAnswered = 0;
    int flagged = 0;
};
OverviewCounts countStates(const QList<QuestionState> &questions);
// "52 answered, 3 incomplete, 10 not answered, 4 flagged"
QString countsText(const OverviewCounts &counts);

// How many choices each question of exam 1-3's key asks for, by ID. False
// with `error` set when the key cannot be read.
bool readAskedCounts(const QString &databaseFile, int exam, QHash<int, int> *asked, QString *error);

} // namespace quizdesk
