#include "exam/exam_resume.h"

#include "exam/clock_text.h"
#include "exam/exam_launch.h"
#include "exam/exam_session.h"
#include "exam/exam_statements.h"
#include "platform/data_location.h"
#include "platform/message_box.h"
#include "results/history_recorder.h"

namespace quizdesk::ui {

namespace {

void warn(const QString &text) { platform::dialogs().message(text, platform::Buttons::Ok, platform::Icon::Warning); }

// No: the attempt joins the history as not finished, and its marks and
// resume point go, as the score sheet's Exit clears them after an exam.
void giveUp(const SessionCheckpoint &checkpoint)
{
    const QString database = platform::databasePath();
    QString error;
    if (!history::recordInterruptedExam(checkpoint, database, &error))
        warn(QStringLiteral("The exam that was cut short could not be added to your progress history.\n\n%1").arg(error));
    if (!clearExamMarks(checkpoint.exam, &error) || !clearCheckpoint(database, &error))
        warn(QStringLiteral("The answers of the exam that was cut short could not be cleared: %1").arg(error));
}

} // namespace

QString resumeQuestion(const SessionCheckpoint &checkpoint)
{
    const QString exam = !checkpoint.practice.isEmpty() ? QStringLiteral("the custom practice")
                         : checkpoint.retake        ? QStringLiteral("the retake of Exam #%1").arg(checkpoint.exam)
                                                    : QStringLiteral("Exam #%1").arg(checkpoint.exam);
    const QString forWhom = checkpoint.candidate.trimmed().isEmpty() ? QString()
                                                                     : QStringLiteral(" for ") + checkpoint.candidate;
    const QString answered = checkpoint.answered == 1 ? QStringLiteral("1 question")
                                                      : QStringLiteral("%1 questions").arg(checkpoint.answered);
    if (!checkpoint.hasTimeLimit())
        return QStringLiteral("Resume %1%2? %3 answered.").arg(exam, forWhom, answered);
    return QStringLiteral("Resume %1%2? %3 answered, %4 left.").arg(exam, forWhom, answered, clockText(checkpoint.secondsLeft()));
}

void offerInterruptedExam()
{
    const QString database = platform::databasePath();
    QString error;
    const std::optional<SessionCheckpoint> checkpoint = readCheckpoint(database, &error);
    if (!checkpoint)
        return; // none, or a database the windows will report when they open it
    if (!examStartRefusal().isEmpty())
        return; // read-only here: the exam could neither go on nor be cleared
    if (history::isRecorded(*checkpoint)) {
        clearCheckpoint(database, &error); // scored already; only its resume point was left
        return;
    }
    const auto answer = platform::dialogs().message(resumeQuestion(*checkpoint), platform::Buttons::YesNo,
                                                    platform::Icon::Question, {}, platform::Answer::Yes);
    if (answer != platform::Answer::Yes) {
        giveUp(*checkpoint);
        return;
    }
    if (QString busy; examSession().prepareResume(*checkpoint, &busy))
        openExamWindow();
}

} // namespace quizdesk::ui
