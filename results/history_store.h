#pragma once

#include "exam/practice_pick.h"
#include "results/readiness_rule.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <QString>

#include <functional>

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

    // A question left without a mark counts as not answered, neither right
    // nor wrong, in readiness.
    bool answered() const { return !marked.isEmpty(); }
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
    bool fromServer = false; // taken on another seat, copied from the class server
    int showAnswerCount = 0; // filled when read back
    int flaggedCount = 0;    // filled when read back
    QList<CategoryRecord> categories;
    QList<AnswerRecord> answers;

    // Show Answer or the pause was used.
    bool assisted() const { return showAnswerCount > 0 || pauses > 0 || pausedSeconds > 0; }
    // An ordinary exam, scored: a sample of the exam, judged against the pass
    // mark, counted in readiness and the trend. A retake or a practice session
    // chooses its questions and is none.
    bool isExamSample() const { return finished && !retake && practice.isEmpty(); }
};

// One point of the score trend: one attempt, or the mean of the attempts of
// one exam over a day, a week or a month when there are many.
struct TrendPoint {
    int exam = 0;
    QDateTime time;  // the attempt's end, or the middle of its period
    double score = 0;
    int attempts = 1;
    bool assisted = false; // every attempt behind the point was assisted
};

enum class TrendPeriod { Attempt, Day, Week, Month };

struct Trend {
    TrendPeriod period = TrendPeriod::Attempt;
    QList<TrendPoint> points; // oldest first
};

// How many points a trend keeps at most before it takes means over periods.
constexpr int kTrendPoints = 300;

// Why the history could not be used, so that a window offers what can help.
enum class Failure {
    None,
    Busy,    // another program holds the file: trying again may pass
    Full,    // the disk is full: trying again may pass once there is room
    Damaged, // not a history file or a damaged one
    Newer,   // written by a newer version of the program
    Missing, // deleted or moved away while the program ran
    Other,   // permissions and the like
};

// One connection to a history file. Every method that can fail returns false
// (or an empty list) and sets `error` to a sentence for the candidate.
class HistoryStore {
public:
    static constexpr int kSchemaVersion = 8;

    // `busyTimeoutMs`: how long a write waits for another program holding the file.
    explicit HistoryStore(QString path, int busyTimeoutMs = 3000);
    ~HistoryStore();
    HistoryStore(const HistoryStore &) = delete;
    HistoryStore &operator=(const HistoryStore &) = delete;

    // Opens the file, creating it (and its folder) when missing, and brings
    // an older schema up to date. A file of a newer schema is refused. A file
    // this program had opened before and which is gone now is not made anew
    // unless `recreate`: it was deleted or moved while the program ran.
    bool open(QString *error, bool recreate = false);
    QString path() const { return m_path; }
    // What the last failing call ran into.
    Failure failure() const { return m_failure; }
    // The open connection, for reading row by row (the export).
    QSqlDatabase database() const;

    // Where an attempt comes from: taken on this seat (it waits in the
    // outbox for the class server) or copied from the class server (it keeps
    // its UUID and is never sent back).
    enum class Origin { ThisSeat, ClassServer };
    // Adds the attempt with its categories and answers in one transaction
    // and sets record.id; on failure nothing of it is stored.
    bool addAttempt(AttemptRecord &record, QString *error, Origin origin = Origin::ThisSeat);
    // Adds the class server's attempts this history does not have yet (by
    // UUID), each in a transaction of its own. How many were added, or -1
    // with `error` set.
    int addServerAttempts(QList<AttemptRecord> attempts, QString *error);
    // How many attempts of `edition` were copied from the class server.
    int serverAttemptCount(const QString &edition, QString *error);

    // The attempts of `edition`, oldest first, without categories and answers.
    QList<AttemptRecord> attempts(const QString &edition, QString *error);
    // The names in the attempts of `edition`, the last one used first.
    QStringList candidates(const QString &edition, QString *error);
    // How many attempts `candidate` has, and a page of them, newest first,
    // without categories and answers.
    int attemptCount(const QString &edition, const QString &candidate, QString *error);
    QList<AttemptRecord> attemptPage(const QString &edition, const QString &candidate, int offset, int count,
                                     QString *error);
    // The categories of an attempt as its score sheet counted them.
    QList<CategoryRecord> categories(qint64 attemptId, QString *error);
    QList<AnswerRecord> answers(qint64 attemptId, QString *error);
    // Per category known in `edition`, `candidate`'s readiness (readiness_rule.h);
    // ordered by category.
    QList<Readiness> readiness(const QString &edition, const QString &candidate, QString *error);
    // The same for the candidate named last.
    QList<Readiness> readiness(const QString &edition, QString *error);
    // The scores of `candidate`'s last `count` ordinary exams taken without
    // help, newest first.
    QList<int> lastUnaidedScores(const QString &edition, const QString &candidate, int count, QString *error);
    // The ordinary exams of `candidate`, at most kTrendPoints points.
    Trend trend(const QString &edition, const QString &candidate, QString *error);
    // IDs of the questions answered wrongly or left unanswered in `candidate`'s
    // last `attemptCount` ordinary exams of `exam`, each ID once, ascending;
    // `unanswered` gets those never answered wrongly there, only left open.
    QList<int> wrongQuestionIds(const QString &edition, const QString &candidate, int exam, int attemptCount,
                                QList<int> *unanswered, QString *error);
    // IDs of the questions flagged for review in `candidate`'s last finished
    // attempt of `exam` (an exam or a retake), ascending.
    QList<int> flaggedQuestionIds(const QString &edition, const QString &candidate, int exam, QString *error);

    // Whether an attempt of `edition` and `exam` that started at `started`
    // (to the second) is recorded.
    bool hasAttempt(const QString &edition, int exam, const QDateTime &started, QString *error);

    // One candidate's answers that count toward readiness (readiness_rule.h),
    // newest first: question ID and whether it was right.
    QList<std::pair<int, bool>> readinessAnswers(const QString &edition, const QString &candidate, QString *error);
    // The same for one category, newest first, handed to `take` one by one
    // until it returns false: the caller stops once it has what it needs.
    bool readinessAnswers(const QString &edition, const QString &candidate, int category,
                          const std::function<bool(int questionId, bool right)> &take, QString *error);
    // The name of the latest attempt of `edition`, of any exam; empty when none.
    QString latestCandidate(const QString &edition, QString *error);

    // Each question's box for the practice pick, of one candidate.
    QHash<int, practice::QuestionBox> questionBoxes(const QString &edition, const QString &candidate, QString *error);
    // The same, handed to `take` one at a time as they are read, so that the
    // caller keeps them as suits it. False with `error` set on failure.
    bool readQuestionBoxes(const QString &edition, const QString &candidate,
                           const std::function<void(int questionId, const practice::QuestionBox &box)> &take,
                           QString *error);

    // Removes every attempt of `edition`, and what was kept of them.
    bool deleteHistory(const QString &edition, QString *error);

    // Renames the history file at `path` (with its journal) to one carrying
    // today's date, so that a new one can start: history-damaged-2026-05-01.sqlite.
    // Gives the new name, or an empty text with `error` set.
    static QString moveAside(const QString &path, const QDate &today, QString *error);

private:
    bool migrate(QString *error);
    bool updateBoxes(QSqlDatabase db, const AttemptRecord &record, QString *error, const QString &what);
    QString failure(const QString &what, const QString &detail) const;
    QString failed(const QString &what, const QSqlError &sqlError);

    QString m_path;
    QString m_connectionName;
    int m_busyTimeoutMs;
    Failure m_failure = Failure::None;
};

} // namespace quizdesk::history
