#include "exam/exam_state.h"

#include "editions/edition.h"
#include "exam/attempt_log.h"

#include <QObject>

namespace quizdesk {

ExamState &examState()
{
    static ExamState state;
    return state;
}

// A retake runs on its own, shorter limit.
void SetExamMinutes() { examState().ExamMinutes = attemptLog().examMinutes(currentEdition().examMinutes); }

void SetExamTitleAndPassScore(QObject *examTitleLabel, QObject *passScoreLabel)
{
    examTitleLabel->setProperty("text", attemptLog().isPractice() ? QStringLiteral("Custom Practice")
                                                                  : QString::fromUtf8(currentEdition().scoreSheetTitle));
    examState().PassScore = currentEdition().passScore;
    passScoreLabel->setProperty("text", QStringLiteral("%1/1000").arg(examState().PassScore));
}

QString answerSheetFor(int examCode)
{
    switch (examCode) {
    case 1:
    case 2:
    case 3:
    case kPracticeExam:
        return QStringLiteral("IIS_Exam%1").arg(examCode);
    default:
        return {};
    }
}

QString answerKeyFor(int examCode)
{
    switch (examCode) {
    case 1:
    case 2:
    case 3:
    case kPracticeExam:
        return QStringLiteral("IIS_Exam%1%1").arg(examCode);
    case 11:
    case 22:
    case 33:
        return QStringLiteral("IIS_Exam%1").arg(examCode);
    default:
        return {};
    }
}

} // namespace quizdesk
