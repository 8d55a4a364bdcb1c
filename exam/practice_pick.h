#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>

#include <functional>

namespace quizdesk::platform {
class RandomSource;
}

// Which questions a practice session asks. With focus on, each question sits
// in a box from its own history: never answered, new (box 0); last answer
// wrong, box 1; each right answer in a row one box up, at most box 5. A
// question is due once the days since its last answer reach 1, 2, 4, 8 or 16
// for boxes 1 to 5. Due questions come first (lower box first, then the
// oldest last answer), then new ones, then the rest by oldest last answer;
// ties in random order. With focus off the draw is plainly random.
namespace quizdesk::practice {

constexpr int kTopBox = 5;

struct QuestionBox {
    int box = 0; // 0: never answered
    QDateTime lastAnswered;
};

// The box after one more answer, right or wrong.
int nextBox(int box, bool right);
// Days a question of box 1-5 rests before it is due again.
int restDays(int box);
bool isDue(const QuestionBox &box, const QDateTime &now);

// `count` questions of `pool` (all of them when it holds fewer) in the order
// they are asked.
QList<int> pickQuestions(const QList<int> &pool, const QHash<int, QuestionBox> &boxes, int count, bool focus,
                         const QDateTime &now, platform::RandomSource &random);
// The same, with each question's box found by `boxOf` (null or box 0: never
// answered).
QList<int> pickQuestions(const QList<int> &pool, const std::function<const QuestionBox *(int id)> &boxOf, int count,
                         bool focus, const QDateTime &now, platform::RandomSource &random);

} // namespace quizdesk::practice
