#include "exam/practice_pick.h"

#include "platform/random_source.h"

#include <algorithm>
#include <cmath>

namespace quizdesk::practice {

namespace {

// Fisher-Yates over the program's random source.
void shuffle(QList<int> &ids, platform::RandomSource &random)
{
    for (qsizetype i = ids.size() - 1; i > 0; --i) {
        const auto j = qsizetype(std::min(std::floor(random.next() * double(i + 1)), double(i)));
        ids.swapItemsAt(i, j);
    }
}

// Due first, then new, then the rest; within the due, lower boxes first;
// within a box (and among the rest), the oldest last answer first.
struct Rank {
    int group;   // 0 due, 1 new, 2 not yet due
    int box;
    qint64 last; // msecs since the epoch of the last answer
    auto operator<=>(const Rank &) const = default;
};

Rank rankOf(int id, const QHash<int, QuestionBox> &boxes, const QDateTime &now)
{
    const auto found = boxes.constFind(id);
    if (found == boxes.constEnd() || found->box <= 0)
        return {1, 0, 0};
    const qint64 last = found->lastAnswered.toMSecsSinceEpoch();
    if (isDue(*found, now))
        return {0, found->box, last};
    return {2, 0, last};
}

} // namespace

int nextBox(int box, bool right)
{
    if (!right)
        return 1;
    return std::min(kTopBox, std::max(box, 1) + 1);
}

int restDays(int box) { return 1 << (std::clamp(box, 1, kTopBox) - 1); }

bool isDue(const QuestionBox &box, const QDateTime &now)
{
    return box.box > 0 && box.lastAnswered.isValid() && box.lastAnswered.daysTo(now) >= restDays(box.box);
}

QList<int> pickQuestions(const QList<int> &pool, const QHash<int, QuestionBox> &boxes, int count, bool focus,
                         const QDateTime &now, platform::RandomSource &random)
{
    QList<int> ids = pool;
    random.seedFromClock();
    shuffle(ids, random); // ties fall in random order: the sort below is stable
    if (focus) {
        QList<std::pair<Rank, int>> ranked;
        ranked.reserve(ids.size());
        for (int id : std::as_const(ids))
            ranked.append({rankOf(id, boxes, now), id});
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (qsizetype i = 0; i < ranked.size(); ++i)
            ids[i] = ranked[i].second;
    }
    if (ids.size() > count)
        ids.resize(std::max(0, count));
    return ids;
}

} // namespace quizdesk::practice
