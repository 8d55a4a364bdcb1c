#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>

#include "exam/session_checkpoint.h"

// What the progress history needs of one exam besides its marks: when it
// started and ended, the time the clock counted, how long it stood paused and
// on which questions the answer was looked at. The exam window notes these as
// they happen; the score sheet records them once. The exam session owns it.
namespace quizdesk {

// Questions chosen before the exam window opens: a retake chosen in the
// Progress window, or a practice session (then `practice` describes it).
struct RetakePlan {
    int exam = 0;
    QList<int> questionIds; // in the order they are asked
    int minutes = 0;        // 0 in a practice session: no time limit
    QString practice;       // "mode=study;exams=1,2;objectives=...;focus=on"; empty for a retake
    bool study = false;     // practice with feedback after each answer
};

class AttemptLog {
public:
    enum class Stage { Idle, Running, Ended, Recorded };

    // Kept until the exam window of `plan.exam` opens.
    void planRetake(RetakePlan plan);

    // The exam window of `exam` opened: a new attempt starts, and a planned
    // retake of the same exam becomes this attempt.
    void begin(int exam, const QDateTime &now);
    // The attempt begun is one cut short in an earlier run: its pauses,
    // looked-at, flagged and checked answers so far come back from what was kept.
    void resume(const SessionCheckpoint &checkpoint);
    // The exam has no question (a refused draw): nothing will be recorded.
    void abandon();

    void noteShowAnswer(int questionId);
    // The candidate flagged a question for review, or took the flag away.
    void setFlagged(int questionId, bool flagged);
    bool isFlagged(int questionId) const { return m_flagged.contains(questionId); }
    const QSet<int> &flagged() const { return m_flagged; }
    // Study mode: the answer to a question was checked (and so locked), or
    // the check could not be stored and is taken back.
    void setChecked(int questionId, bool checked);
    bool isChecked(int questionId) const { return m_checked.contains(questionId); }
    const QSet<int> &checked() const { return m_checked; }
    // The clock was stopped (`paused` true) or started again.
    void notePause(bool paused, const QDateTime &now);
    // The exam ended after the clock counted `secondsUsed`; a pause still
    // standing ends here.
    void end(const QDateTime &now, qint64 secondsUsed);

    // True once between the end of an attempt and its recording.
    bool awaitsRecord() const { return m_stage == Stage::Ended; }
    void markRecorded();

    Stage stage() const { return m_stage; }
    int exam() const { return m_exam; }
    bool isRetake() const { return m_stage != Stage::Idle && m_retake.exam != 0 && m_retake.practice.isEmpty(); }
    bool isPractice() const { return m_stage != Stage::Idle && !m_retake.practice.isEmpty(); }
    bool isStudy() const { return isPractice() && m_retake.study; }
    // Chosen beforehand (a retake or a practice session), not drawn.
    bool hasChosenQuestions() const { return m_stage != Stage::Idle && m_retake.exam != 0; }
    const QString &practice() const { return m_retake.practice; }
    // A practice session may run without a time limit; everything else has one.
    bool hasTimeLimit() const { return !isPractice() || m_retake.minutes > 0; }
    const QList<int> &retakeQuestions() const { return m_retake.questionIds; }
    // The retake's own measures where this attempt is one, else `usual`.
    int examMinutes(int usual) const;
    int questionCount(int usual) const;

    QDateTime started() const { return m_started; }
    QDateTime ended() const { return m_ended; }
    qint64 secondsUsed() const { return m_secondsUsed; }
    qint64 pausedSeconds() const { return m_pausedSeconds; }
    int pauses() const { return m_pauses; }
    const QSet<int> &shownAnswers() const { return m_shownAnswers; }

private:
    // Puts a question in or out of one of the running attempt's sets.
    void mark(QSet<int> &set, int questionId, bool in);

    Stage m_stage = Stage::Idle;
    int m_exam = 0;
    RetakePlan m_plannedRetake;
    RetakePlan m_retake;
    QDateTime m_started;
    QDateTime m_ended;
    QDateTime m_pausedSince; // invalid while the clock runs
    qint64 m_secondsUsed = 0;
    qint64 m_pausedSeconds = 0;
    int m_pauses = 0;
    QSet<int> m_shownAnswers;
    QSet<int> m_flagged;
    QSet<int> m_checked;
};

// The log of the exam session's attempt (exam/exam_session.h).
AttemptLog &attemptLog();

} // namespace quizdesk
