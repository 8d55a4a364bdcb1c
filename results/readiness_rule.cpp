/*
 * Computes per-category readiness from the exam history. readinessOf puts attempts newest first,
 * takes each category's description from the newest attempt naming it, and collects only the
 * counted answers; readinessFrom then keeps each category's newest kReadinessWindow of them, and
 * judge fills the verdict.
 */
#include "results/readiness_rule.h"

#include "results/history_store.h"

#include <QMap>

#include <algorithm>

namespace quizdesk::history {

bool countsTowardReadiness(const AttemptRecord &attempt, const AnswerRecord &answer)
{
    return attempt.isExamSample() && answer.answered() && !answer.showAnswer;
}

void judge(Readiness &readiness)
{
    // Integer division cuts rather than rounds: 37 right of 49 gives 75, not ready; 38 of 50 gives
    // 76, ready. No answers gives 0.
    readiness.percent = readiness.answered > 0 ? readiness.right * 100 / readiness.answered : 0;
    readiness.judged = canJudge(readiness);
    readiness.ready = readiness.judged && readiness.percent >= kReadyPercent;
}

QList<Readiness> readinessFrom(const QList<WeighedAnswer> &newestFirst, const QHash<int, QString> &names)
{
    QMap<int, Readiness> byCategory;
    for (const WeighedAnswer &answer : newestFirst) {
        Readiness &row = byCategory[answer.category];
        row.category = answer.category;
        // The input is newest first, so once a category holds kReadinessWindow answers the rest
        // are older and are skipped.
        if (row.answered >= kReadinessWindow)
            continue;
        ++row.answered;
        row.right += answer.right ? 1 : 0;
    }
    QList<Readiness> result;
    for (Readiness row : byCategory) {
        row.description = names.value(row.category);
        judge(row);
        result.append(row);
    }
    return result;
}

QList<Readiness> readinessOf(const QList<AttemptRecord> &attempts)
{
    // Reversed first so the stable sort leaves the later-listed attempt ahead when two ends are
    // equal.
    QList<const AttemptRecord *> order;
    for (auto it = attempts.crbegin(); it != attempts.crend(); ++it)
        order.append(&*it);
    // Newest first; of attempts that ended in the same second, the one later
    // in the list first, as the history file puts the later recorded first.
    std::stable_sort(order.begin(), order.end(), [](const AttemptRecord *x, const AttemptRecord *y) {
        return x->ended > y->ended;
    });
    QList<WeighedAnswer> answers;
    QHash<int, QString> names;
    for (const AttemptRecord *a : order) {
        for (const CategoryRecord &c : a->categories)
            if (!names.contains(c.category))
                names.insert(c.category, c.description); // the newest attempt's name
        // Within an attempt, answers are walked last to first so the later ones count as newer.
        for (auto it = a->answers.crbegin(); it != a->answers.crend(); ++it)
            if (countsTowardReadiness(*a, *it))
                answers.append({it->category, it->right});
    }
    return readinessFrom(answers, names);
}

} // namespace quizdesk::history
