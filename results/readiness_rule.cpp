#include "results/readiness_rule.h"

#include <QMap>

#include <algorithm>

namespace quizdesk::history {

QList<Readiness> readinessFrom(const QList<WeighedAnswer> &newestFirst, const QHash<int, QString> &names)
{
    QMap<int, Readiness> byCategory;
    for (const WeighedAnswer &answer : newestFirst) {
        Readiness &row = byCategory[answer.category];
        row.category = answer.category;
        if (row.answered >= kReadinessWindow)
            continue;
        ++row.answered;
        row.right += answer.right ? 1 : 0;
    }
    QList<Readiness> result;
    for (Readiness row : byCategory) {
        row.description = names.value(row.category);
        row.percent = row.answered > 0 ? row.right * 100 / row.answered : 0;
        row.ready = row.percent >= kReadyPercent;
        result.append(row);
    }
    return result;
}

QList<Readiness> readinessOf(const QList<AttemptRecord> &attempts)
{
    QList<const AttemptRecord *> order;
    for (const AttemptRecord &a : attempts)
        order.append(&a);
    std::stable_sort(order.begin(), order.end(), [](const AttemptRecord *x, const AttemptRecord *y) {
        return x->ended > y->ended;
    });
    QList<WeighedAnswer> answers;
    QHash<int, QString> names;
    for (const AttemptRecord *a : order) {
        for (const CategoryRecord &c : a->categories)
            if (!names.contains(c.category))
                names.insert(c.category, c.description); // the newest attempt's name
        for (auto it = a->answers.crbegin(); it != a->answers.crend(); ++it)
            if (countsTowardReadiness(a->finished, it->showAnswer))
                answers.append({it->category, it->right});
    }
    return readinessFrom(answers, names);
}

} // namespace quizdesk::history
