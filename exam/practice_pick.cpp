#include "exam/practice_pick.h"

#include "platform/random_source.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

// When each box's rest is over: an answer is due once the local days since it
// reach its box's rest, that is once it was given before the local midnight
// that began the day `rest - 1` days before today. Worked out once for all
// five boxes, so that a large pool compares instants only.
class DueLine {
public:
    explicit DueLine(const QDateTime &now)
    {
        const QDate today = now.toLocalTime().date();
        for (int box = 1; box <= kTopBox; ++box)
            m_before[box] = QDateTime(today.addDays(1 - restDays(box)), QTime(0, 0)).toMSecsSinceEpoch();
    }
    bool isDue(const QuestionBox &box) const
    {
        return box.box > 0 && box.lastAnswered.isValid()
               && box.lastAnswered.toMSecsSinceEpoch() < m_before[std::min(box.box, kTopBox)];
    }

private:
    qint64 m_before[kTopBox + 1] = {};
};

// Due first, then new, then the rest; within the due, lower boxes first;
// within a box (and among the rest), the oldest last answer first; then the
// shuffled order.
struct Rank {
    int group;   // 0 due, 1 new, 2 not yet due
    int box;
    qint64 last; // msecs since the epoch of the last answer
    qsizetype shuffled;
    auto operator<=>(const Rank &) const = default;
};

Rank rankOf(const QuestionBox *found, qsizetype shuffled, const DueLine &due)
{
    if (!found || found->box <= 0)
        return {1, 0, 0, shuffled};
    const qint64 last = found->lastAnswered.toMSecsSinceEpoch();
    if (due.isDue(*found))
        return {0, found->box, last, shuffled};
    return {2, 0, last, shuffled};
}

} // namespace

int nextBox(int box, bool right)
{
    if (!right)
        return 1;
    return std::min(kTopBox, std::max(box, 1) + 1);
}

int restDays(int box) { return 1 << (std::clamp(box, 1, kTopBox) - 1); }

bool isDue(const QuestionBox &box, const QDateTime &now) { return DueLine(now).isDue(box); }

QList<int> pickQuestions(const QList<int> &pool, const QHash<int, QuestionBox> &boxes, int count, bool focus,
                         const QDateTime &now, platform::RandomSource &random)
{
    const auto boxOf = [&boxes](int id) -> const QuestionBox * {
        const auto found = boxes.constFind(id);
        return found == boxes.constEnd() ? nullptr : &*found;
    };
    return pickQuestions(pool, boxOf, count, focus, now, random);
}

QList<int> pickQuestions(const QList<int> &pool, const std::function<const QuestionBox *(int id)> &boxOf, int count,
                         bool focus, const QDateTime &now, platform::RandomSource &random)
{
    QList<int> ids = pool;
    random.seedFromClock();
    shuffle(ids, random); // ties fall in random order
    const qsizetype taken = std::min(ids.size(), qsizetype(std::max(0, count)));
    if (focus) {
        // Only the first `taken` need their order: a partial sort of the whole pool.
        const DueLine due(now);
        std::vector<std::pair<Rank, int>> ranked;
        ranked.reserve(size_t(ids.size()));
        for (qsizetype i = 0; i < ids.size(); ++i)
            ranked.emplace_back(rankOf(boxOf(ids[i]), i, due), ids[i]);
        std::partial_sort(ranked.begin(), ranked.begin() + taken, ranked.end(),
                          [](const auto &a, const auto &b) { return a.first < b.first; });
        for (qsizetype i = 0; i < taken; ++i)
            ids[i] = ranked[size_t(i)].second;
    }
    ids.resize(taken);
    return ids;
}

} // namespace quizdesk::practice
