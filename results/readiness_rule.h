#pragma once

#include "results/history_store.h"

#include <QHash>
#include <QList>

// How ready a candidate is in each category, computed from answers the
// history hands over newest first. The Progress window's merged view (this
// seat's attempts and the class server's) and the instructor's report both
// decide through here.
namespace quizdesk::history {

struct WeighedAnswer {
    int category = 0;
    bool right = false;
};

// Whether an answer counts toward readiness: given in an exam that was
// finished, without Show Answer.
inline bool countsTowardReadiness(bool attemptFinished, bool showAnswer) { return attemptFinished && !showAnswer; }
// The same rule for a server query over attempts `t` and answers `a`; kept
// beside the function so that the two change together.
inline constexpr char kCountsTowardReadinessSql[] = "t.finished AND NOT a.show_answer";

// A verdict needs evidence: below kMinimumAnswers a figure is too early to judge.
inline bool canJudge(const Readiness &readiness) { return readiness.answered >= kMinimumAnswers; }

// Per category, the share right over its kReadinessWindow newest answers;
// ready at kReadyPercent. `names` gives each category's description; ordered
// by category.
QList<Readiness> readinessFrom(const QList<WeighedAnswer> &newestFirst, const QHash<int, QString> &names);

// The same over whole attempts (with their answers and categories), in any
// order: the newest attempt first, within it the last question first.
QList<Readiness> readinessOf(const QList<AttemptRecord> &attempts);

} // namespace quizdesk::history
