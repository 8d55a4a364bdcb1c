#pragma once

#include "exam/practice_pick.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// The candidate's progress across exams: every scored attempt with its
// categories and answers, kept in a SQLite file of its own beside the
// question database (which keeps only what the exam windows need).
namespace quizdesk::history {

struct AnswerRecord {
    int position = 0;   // 1.. in the order drawn
    int questionId = 0;
    int category = 0;
    QList<int> marked;  // choices 1-4 the candidate marked
    bool right = false;
    bool showAnswer = false; // the answer was looked at during the exam
    bool flagged = false;    // flagged for review when the exam ended
};

struct CategoryRecord {
    int category = 0;
    QString description;
    int right = 0;
    int total = 0;
};

struct AttemptRecord {
    qint64 id = 0; // given by addAttempt
    QString uuid;  // made when recorded; the class server knows the attempt by it
    QString edition;
    int exam = 0;
    QString candidate;
    QDateTime started;
    QDateTime ended;
    qint64 secondsUsed = 0;
    qint64 pausedSeconds = 0;
    int pauses = 0;
    int score = 0;
    bool passed = false;
    int questionCount = 0;
    bool retake = false;
    // False for an exam cut short and never scored: listed, but no sample of
    // the candidate's knowledge (no score, no readiness, no retake).
    bool finished = true;
    // A practice session: "exam" or "study" (its mode) and what it was
    // drawn from; empty for exams and retakes.
    QString practice;
    int showAnswerCount = 0; // filled when read back
    QList<CategoryRecord> categories;
    QList<AnswerRecord> answers;

    // Show Answer or the pause was used.
    bool assisted() const { return showAnswerCount > 0 || pauses > 0 || pausedSeconds > 0; }
};

// Share right per category over its most recent answers given without
// looking at the answer.
struct Readiness {
    int category = 0;
    QString description;
    int right = 0;
    int answered = 0;
    int percent = 0; // cut, not rounded
    bool ready = false;
};

constexpr int kReadinessWindow = 50;
constexpr int kReadyPercent = 76;

// One connection to a history file. Every method that can fail returns false
// (or an empty list) and sets `error` to a sentence for the candidate.
class HistoryStore {
public:
    static constexpr int kSchemaVersion = 6;

    // `busyTimeoutMs`: how long a write waits for another program holding the file.
    explicit HistoryStore(QString path, int busyTimeoutMs = 3000);
    ~HistoryStore();
    HistoryStore(const HistoryStore &) = delete;
    HistoryStore &operator=(const HistoryStore &) = delete;

    // Opens the file, creating it (and its folder) when missing, and brings
    // an older schema up to date. A file of a newer schema is refused.
    bool open(QString *error);
    QString path() const { return m_path; }

    // Adds the attempt with its categories and answers in one transaction
    // and sets record.id; on failure nothing of it is stored.
    bool addAttempt(AttemptRecord &record, QString *error);

    // The attempts of `edition`, oldest first, without categories and answers.
    QList<AttemptRecord> attempts(const QString &edition, QString *error);
    QList<AnswerRecord> answers(qint64 attemptId, QString *error);
    // Per category of `edition`, over its last kReadinessWindow answers given
    // without Show Answer in finished attempts; ordered by category.
    QList<Readiness> readiness(const QString &edition, QString *error);
    // IDs of the questions answered wrongly in the last `attemptCount`
    // finished attempts of `exam` that were not retakes, each ID once, ascending.
    QList<int> wrongQuestionIds(const QString &edition, int exam, int attemptCount, QString *error);
    // The candidate named in the last attempt of `exam`; empty when none.
    QString lastCandidate(const QString &edition, int exam, QString *error);

    // Whether an attempt of `edition` and `exam` that started at `started`
    // (to the second) is recorded.
    bool hasAttempt(const QString &edition, int exam, const QDateTime &started, QString *error);

    // One candidate's answers that count toward readiness (finished exams,
    // not retakes nor practice, answered without Show Answer), newest first:
    // question ID and whether it was right.
    QList<std::pair<int, bool>> readinessAnswers(const QString &edition, const QString &candidate, QString *error);
    // The name of the latest attempt of `edition`, of any exam; empty when none.
    QString latestCandidate(const QString &edition, QString *error);

    // Each question's box for the practice pick, of one candidate.
    QHash<int, practice::QuestionBox> questionBoxes(const QString &edition, const QString &candidate, QString *error);

    // Removes every attempt of `edition`.
    bool deleteHistory(const QString &edition, QString *error);

private:
    bool migrate(QString *error);
    bool updateBoxes(QSqlDatabase db, const AttemptRecord &record, QString *error, const QString &what);
    QString failure(const QString &what, const QString &detail) const;

    QString m_path;
    QString m_connectionName;
    int m_busyTimeoutMs;
};

} // namespace quizdesk::history
