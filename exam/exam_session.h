#pragma once

#include "exam/attempt_log.h"
#include "exam/session_checkpoint.h"

#include <QObject>
#include <QString>

// The one exam session of the program: which exam or retake is taken, by
// whom, and how far it has got. Every way into an exam (the Exam menu, the
// Progress window's retakes, a resume at start-up) asks it first, so that a
// second exam never starts over a running one. The program-wide exam state
// (SelectedExam, CandidateName, ...) and the attempt log are what the windows
// read of it.
namespace quizdesk {

class ExamSession : public QObject {
    Q_OBJECT
public:
    enum class Phase {
        Idle,      // no exam
        Preparing, // exam chosen, name asked; test information and instructions on screen
        Running,   // the exam window is open and its clock counts
        Ended,     // the exam ended; score sheet and wrong answers until the sheet's Exit
    };

    // The message for a start refused while an exam runs or its results are on screen.
    static QString busyMessage();

    Phase phase() const { return m_phase; }
    // An exam window or its results are up: no other session may start.
    bool isBusy() const { return m_phase == Phase::Running || m_phase == Phase::Ended; }

    // An ordinary exam chosen from the Exam menu. A preparation still on
    // screen gives way to it. False with *refusal set while busy.
    bool prepareExam(int exam, QString *refusal);
    // A retake chosen in the Progress window, for `candidate`.
    bool prepareRetake(const RetakePlan &plan, const QString &candidate, QString *refusal);
    // A practice session: its questions are in the practice sheet already.
    bool preparePractice(const RetakePlan &plan, const QString &candidate, QString *refusal);
    // An exam cut short in an earlier run, taken up again where it stood.
    bool prepareResume(const SessionCheckpoint &checkpoint, QString *refusal);
    void setCandidate(const QString &name);
    // The preparation was given up (instructions cancelled, screen closed).
    void cancel();

    // The exam window opened on the prepared exam.
    void begin(const QDateTime &now);
    // The exam window has no question (a refused draw): nothing will be recorded.
    void abandon();
    // The exam ended after the clock counted `secondsUsed`.
    void end(const QDateTime &now, qint64 secondsUsed);
    // The results were left (the score sheet's Exit): the session is over.
    void close();

    // Set between prepareResume and the exam window's opening, and while that
    // exam runs: the point it is taken up from.
    const SessionCheckpoint *resumePoint() const { return m_resuming ? &m_resumePoint : nullptr; }

    // What the exam window writes with every move and tick so that the exam
    // can be resumed after the program was cut short.
    SessionCheckpoint checkpoint(int position, qint64 secondsUsed) const;

    AttemptLog &log() { return m_log; }

signals:
    void phaseChanged(quizdesk::ExamSession::Phase phase);

private:
    void setPhase(Phase phase);
    bool refuseWhenBusy(QString *refusal) const;

    Phase m_phase = Phase::Idle;
    AttemptLog m_log;
    bool m_resuming = false;
    SessionCheckpoint m_resumePoint;
};

ExamSession &examSession();

} // namespace quizdesk
