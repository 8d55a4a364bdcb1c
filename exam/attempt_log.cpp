#include "exam/attempt_log.h"

namespace quizdesk {

void AttemptLog::planRetake(RetakePlan plan) { m_plannedRetake = std::move(plan); }

void AttemptLog::begin(int exam, const QDateTime &now)
{
    RetakePlan planned = std::exchange(m_plannedRetake, {});
    *this = AttemptLog{};
    m_stage = Stage::Running;
    m_exam = exam;
    m_started = now;
    if (planned.exam == exam && !planned.questionIds.isEmpty())
        m_retake = std::move(planned);
}

void AttemptLog::resume(const SessionCheckpoint &checkpoint)
{
    if (m_stage != Stage::Running)
        return;
    m_pausedSeconds = checkpoint.pausedSeconds;
    m_pauses = checkpoint.pauses;
    m_shownAnswers = QSet<int>(checkpoint.shownAnswers.cbegin(), checkpoint.shownAnswers.cend());
    m_flagged = QSet<int>(checkpoint.flagged.cbegin(), checkpoint.flagged.cend());
    m_checked = QSet<int>(checkpoint.checked.cbegin(), checkpoint.checked.cend());
}

void AttemptLog::abandon()
{
    if (m_stage == Stage::Running)
        m_stage = Stage::Idle;
}

void AttemptLog::noteShowAnswer(int questionId)
{
    if (m_stage == Stage::Running)
        m_shownAnswers.insert(questionId);
}

void AttemptLog::mark(QSet<int> &set, int questionId, bool in)
{
    if (m_stage != Stage::Running)
        return;
    if (in)
        set.insert(questionId);
    else
        set.remove(questionId);
}

void AttemptLog::setFlagged(int questionId, bool flagged) { mark(m_flagged, questionId, flagged); }

void AttemptLog::setChecked(int questionId, bool checked) { mark(m_checked, questionId, checked); }

void AttemptLog::notePause(bool paused, const QDateTime &now)
{
    if (m_stage != Stage::Running)
        return;
    if (paused && !m_pausedSince.isValid()) {
        m_pausedSince = now;
        ++m_pauses;
    } else if (!paused && m_pausedSince.isValid()) {
        m_pausedSeconds += qMax<qint64>(0, m_pausedSince.secsTo(now));
        m_pausedSince = {};
    }
}

void AttemptLog::end(const QDateTime &now, qint64 secondsUsed)
{
    if (m_stage != Stage::Running)
        return;
    notePause(false, now);
    m_ended = now;
    m_secondsUsed = secondsUsed;
    m_stage = Stage::Ended;
}

void AttemptLog::markRecorded()
{
    if (m_stage == Stage::Ended)
        m_stage = Stage::Recorded;
}

int AttemptLog::examMinutes(int usual) const { return hasChosenQuestions() ? m_retake.minutes : usual; }

int AttemptLog::questionCount(int usual) const
{
    return hasChosenQuestions() ? int(m_retake.questionIds.size()) : usual;
}

} // namespace quizdesk
