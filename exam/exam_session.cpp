#include "exam/exam_session.h"

#include "editions/edition.h"
#include "exam/exam_state.h"

namespace quizdesk {

ExamSession &examSession()
{
    static ExamSession session;
    return session;
}

AttemptLog &attemptLog() { return examSession().log(); }

QString ExamSession::busyMessage() { return QStringLiteral("Finish or end the exam in progress first."); }

bool ExamSession::refuseWhenBusy(QString *refusal) const
{
    if (!isBusy())
        return false;
    *refusal = busyMessage();
    return true;
}

bool ExamSession::prepareExam(int exam, QString *refusal)
{
    if (refuseWhenBusy(refusal))
        return false;
    m_log.planRetake({}); // an ordinary exam, whatever was planned before
    m_resuming = false;
    examState().SelectedExam = exam;
    setPhase(Phase::Preparing);
    return true;
}

bool ExamSession::prepareRetake(const RetakePlan &plan, const QString &candidate, QString *refusal)
{
    if (refuseWhenBusy(refusal))
        return false;
    m_log.planRetake(plan);
    m_resuming = false;
    examState().SelectedExam = plan.exam;
    examState().CandidateName = candidate;
    setPhase(Phase::Preparing);
    return true;
}

bool ExamSession::preparePractice(const RetakePlan &plan, const QString &candidate, QString *refusal)
{
    return prepareRetake(plan, candidate, refusal);
}

bool ExamSession::prepareResume(const SessionCheckpoint &checkpoint, QString *refusal)
{
    if (refuseWhenBusy(refusal))
        return false;
    const bool chosen = checkpoint.retake || !checkpoint.practice.isEmpty();
    m_log.planRetake(chosen ? RetakePlan{checkpoint.exam, checkpoint.questionIds, checkpoint.examMinutes,
                                         checkpoint.practice, checkpoint.study}
                            : RetakePlan{});
    m_resuming = true;
    m_resumePoint = checkpoint;
    examState().SelectedExam = checkpoint.exam;
    examState().CandidateName = checkpoint.candidate;
    setPhase(Phase::Preparing);
    return true;
}

void ExamSession::setCandidate(const QString &name) { examState().CandidateName = name; }

void ExamSession::cancel()
{
    if (m_phase != Phase::Preparing)
        return;
    m_log.planRetake({});
    m_resuming = false;
    setPhase(Phase::Idle);
}

void ExamSession::begin(const QDateTime &now)
{
    m_log.begin(examState().SelectedExam, m_resuming ? m_resumePoint.started : now);
    if (m_resuming)
        m_log.resume(m_resumePoint);
    setPhase(Phase::Running);
}

void ExamSession::abandon() { m_log.abandon(); }

void ExamSession::end(const QDateTime &now, qint64 secondsUsed)
{
    m_log.end(now, secondsUsed);
    m_resuming = false;
    setPhase(Phase::Ended);
}

void ExamSession::close()
{
    m_resuming = false;
    m_log.planRetake({});
    setPhase(Phase::Idle);
}

SessionCheckpoint ExamSession::checkpoint(int position, qint64 secondsUsed) const
{
    SessionCheckpoint point;
    point.exam = examState().SelectedExam;
    point.candidate = examState().CandidateName;
    point.retake = m_log.isRetake();
    point.practice = m_log.practice();
    point.study = m_log.isStudy();
    point.examMinutes = m_log.examMinutes(currentEdition().examMinutes);
    point.position = position;
    point.secondsUsed = secondsUsed;
    point.started = m_log.started();
    point.pausedSeconds = m_log.pausedSeconds();
    point.pauses = m_log.pauses();
    point.shownAnswers = m_log.shownAnswers().values();
    std::sort(point.shownAnswers.begin(), point.shownAnswers.end());
    point.flagged = m_log.flagged().values();
    std::sort(point.flagged.begin(), point.flagged.end());
    point.checked = m_log.checked().values();
    std::sort(point.checked.begin(), point.checked.end());
    return point;
}

void ExamSession::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged(phase);
}

} // namespace quizdesk
