#pragma once

#include <QHash>
#include <QList>
#include <QString>

// How ready a candidate is in each category. Everything that says so (the
// history file as it records an attempt, the Progress window's merged view of
// this seat's attempts and the class server's, the practice window, the class
// server as it takes an attempt and the instructor's report) decides through
// here:
//  - which answer counts: one given in an ordinary exam that was finished (not
//    a retake, not a practice session), answered, without Show Answer;
//  - the window: per category, the kReadinessWindow newest such answers;
//  - the verdict: judged from kMinimumAnswers answers, ready when judged and at
//    or above kReadyPercent, the percent cut rather than rounded.
namespace quizdesk::history {

struct AttemptRecord;
struct AnswerRecord;

// Share right per category over its newest counted answers.
struct Readiness {
    int category = 0;
    QString description;
    int right = 0;
    int answered = 0;
    int percent = 0;     // cut, not rounded
    bool judged = false; // at least kMinimumAnswers answers
    bool ready = false;  // judged and at or above kReadyPercent
};

constexpr int kReadinessWindow = 50;
constexpr int kMinimumAnswers = 20;
constexpr int kReadyPercent = 76;

// Whether `answer` of `attempt` counts.
bool countsTowardReadiness(const AttemptRecord &attempt, const AnswerRecord &answer);

// The same as an SQL condition over attempts `t` and answers `a`, which the
// history file (SQLite, integer flags) and the class server (PostgreSQL,
// booleans) both read as written. A macro so that schema steps can build on it.
#define QUIZDESK_COUNTS_TOWARD_READINESS_SQL \
    "(t.finished AND NOT t.retake AND t.practice = '' AND a.marked <> '' AND NOT a.show_answer)"
inline constexpr char kCountsTowardReadinessSql[] = QUIZDESK_COUNTS_TOWARD_READINESS_SQL;

// A verdict needs evidence: below kMinimumAnswers a figure is too early to judge.
inline bool canJudge(const Readiness &readiness) { return readiness.answered >= kMinimumAnswers; }

// Fills percent, judged and ready from right and answered (answered at most
// kReadinessWindow, the newest ones).
void judge(Readiness &readiness);

// One counted answer.
struct WeighedAnswer {
    int category = 0;
    bool right = false;
};

// Per category, over its kReadinessWindow newest counted answers (given
// newest first), judged. `names` gives each category's description; ordered
// by category; only categories with answers.
QList<Readiness> readinessFrom(const QList<WeighedAnswer> &newestFirst, const QHash<int, QString> &names);

// The same over whole attempts (with their answers and categories), in any
// order of their ends (where two ended in the same second, the later in the
// list is the newer); only the answers that count are taken.
QList<Readiness> readinessOf(const QList<AttemptRecord> &attempts);

} // namespace quizdesk::history
