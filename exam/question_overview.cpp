#include "exam/question_overview.h"

#include "data/database.h"
#include "data/sqlite_connection.h"
#include "exam/exam_state.h"

#include <QHash>

namespace quizdesk {

AnswerState answerState(int ticks, bool singleAnswer, int asked)
{
    if (ticks <= 0)
        return AnswerState::NotAnswered;
    if (!singleAnswer && ticks < asked)
        return AnswerState::Incomplete;
    return AnswerState::Answered;
}

QString answerStateText(AnswerState state)
{
    switch (state) {
    case AnswerState::Answered:
        return QStringLiteral("Answered");
    case AnswerState::Incomplete:
        return QStringLiteral("Incomplete");
    case AnswerState::NotAnswered:
        break;
    }
    return QStringLiteral("Not answered");
}

OverviewCounts countStates(const QList<QuestionState> &questions)
{
    OverviewCounts counts;
    for (const QuestionState &question : questions) {
        switch (question.state) {
        case AnswerState::Answered:
            ++counts.answered;
            break;
        case AnswerState::Incomplete:
            ++counts.incomplete;
            break;
        case AnswerState::NotAnswered:
            ++counts.notAnswered;
            break;
        }
        counts.flagged += question.flagged ? 1 : 0;
    }
    return counts;
}

QString countsText(const OverviewCounts &counts)
{
    return QStringLiteral("%1 answered, %2 incomplete, %3 not answered, %4 flagged")
        .arg(counts.answered)
        .arg(counts.incomplete)
        .arg(counts.notAnswered)
        .arg(counts.flagged);
}

bool readAskedCounts(const QString &databaseFile, int exam, QHash<int, int> *asked, QString *error)
{
    const QString key = answerKeyFor(exam);
    if (key.isEmpty()) {
        *error = QStringLiteral("No exam is selected.");
        return false;
    }
    data::Database db;
    if (!db.open(databaseFile)) {
        *error = db.errorString();
        return false;
    }
    data::Statement rows(db.connection(),
                         QStringLiteral("SELECT ID, (correctanswer1 <> 0) + (correctanswer2 <> 0) + (correctanswer3 <> 0) "
                                        "+ (correctanswer4 <> 0) FROM %1")
                             .arg(key));
    asked->clear();
    while (rows.step())
        asked->insert(rows.value(0).toInt(), rows.value(1).toInt());
    if (!rows.error().isEmpty()) {
        *error = rows.error();
        return false;
    }
    return true;
}

} // namespace quizdesk
