#include "exam/practice_pick.h"
#include "exam/practice_session.h"
#include "platform/random_source.h"
#include "results/history_store.h"
#include "support/recorders.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace quizdesk;
using namespace quizdesk::practice;

namespace {

const QDateTime kNow = QDateTime(QDate(2026, 6, 20), QTime(12, 0));

QuestionBox box(int number, int daysAgo) { return {number, kNow.addDays(-daysAgo)}; }

// A generator of its own, so that the uniformity check sees many sequences.
class SeededRandom final : public platform::RandomSource {
public:
    explicit SeededRandom(quint32 seed) : m_state(seed) {}
    void seedFromClock() override {}
    double next() override
    {
        m_state = m_state * 1664525u + 1013904223u;
        return double(m_state >> 8) / double(1u << 24);
    }

private:
    quint32 m_state;
};

} // namespace

class PracticePickTest : public QObject {
    Q_OBJECT
private slots:
    void boxesMoveWithEachAnswer_data();
    void boxesMoveWithEachAnswer();
    void daysAreCalendarDays_data();
    void daysAreCalendarDays();
    void dueQuestionsComeFirstThenNewThenTheRest();
    void focusOffIsAUniformDraw();
    void sessionReadsTheBoxesOfAnyIds_data();
    void sessionReadsTheBoxesOfAnyIds();
};

void PracticePickTest::boxesMoveWithEachAnswer_data()
{
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("box");
    QTest::newRow("one wrong") << QList<bool>{false} << 1;
    QTest::newRow("one right") << QList<bool>{true} << 2;
    QTest::newRow("wrong then right") << QList<bool>{false, true} << 2;
    QTest::newRow("right, right, wrong") << QList<bool>{true, true, false} << 1;
    QTest::newRow("six right in a row stop at 5") << QList<bool>{true, true, true, true, true, true} << 5;
}

void PracticePickTest::boxesMoveWithEachAnswer()
{
    QFETCH(QList<bool>, answers);
    QFETCH(int, box);
    int now = 0;
    for (bool right : answers)
        now = nextBox(now, right);
    QCOMPARE(now, box);
}

// A day is a date on the candidate's calendar: an answer given at 23:55 has
// rested a day at 00:05, and one given at 00:05 has not at 23:55.
void PracticePickTest::daysAreCalendarDays_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QDateTime>("answered");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("due");
    const QDate day(2026, 6, 20);
    const auto at = [](QDate date, int hour, int minute) { return QDateTime(date, QTime(hour, minute)); };
    QTest::newRow("box 1, 23:55 to 00:05") << 1 << at(day, 23, 55) << at(day.addDays(1), 0, 5) << true;
    QTest::newRow("box 1, 00:05 to 23:55") << 1 << at(day, 0, 5) << at(day, 23, 55) << false;
    QTest::newRow("box 3, four dates on") << 3 << at(day, 23, 59) << at(day.addDays(4), 0, 0) << true;
    QTest::newRow("box 3, three dates on") << 3 << at(day, 0, 0) << at(day.addDays(3), 23, 59) << false;
    QTest::newRow("box 5, sixteen dates on, as UTC") << 5 << at(day, 12, 0).toUTC() << at(day.addDays(16), 12, 0) << true;
    QTest::newRow("never answered") << 0 << QDateTime() << at(day, 12, 0) << false;
}

void PracticePickTest::daysAreCalendarDays()
{
    QFETCH(int, box);
    QFETCH(QDateTime, answered);
    QFETCH(QDateTime, now);
    QFETCH(bool, due);
    QCOMPARE(isDue({box, answered}, now), due);
}

// A fixed history: the boxes and days since the last answer decide the
// order; ties (here 5 and 6, due in box 1 on the same day) fall either way.
void PracticePickTest::dueQuestionsComeFirstThenNewThenTheRest()
{
    const QHash<int, QuestionBox> boxes{
        {1, box(1, 0)},  // box 1 answered today: not due
        {2, box(2, 5)},  // box 2, 5 days: due
        {3, box(5, 20)}, // box 5, 20 days: due
        {4, box(4, 7)},  // box 4, 7 days: rests 8, not due
        {5, box(1, 1)},  // box 1, 1 day: due
        {6, box(1, 1)},  // the same
        {7, box(3, 9)},  // box 3, 9 days: due, older than 2
        {8, box(2, 1)},  // box 2, 1 day: not due, older than 1
    };
    const QList<int> pool{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QSet<QList<int>> seen;
    for (quint32 seed = 1; seed <= 20; ++seed) {
        SeededRandom random(seed);
        const QList<int> order = pickQuestions(pool, boxes, 10, true, kNow, random);
        // Due: box 1 (5, 6), box 2 (2), box 3 (7), box 5 (3); new: 9, 10; the rest oldest first: 4, 8, 1.
        QCOMPARE(order.mid(2, 3), (QList<int>{2, 7, 3}));
        QCOMPARE(order.mid(7), (QList<int>{4, 8, 1}));
        QCOMPARE(QSet<int>(order.cbegin(), order.cbegin() + 2), (QSet<int>{5, 6}));
        QCOMPARE(QSet<int>(order.cbegin() + 5, order.cbegin() + 7), (QSet<int>{9, 10}));
        seen.insert(order);
    }
    QVERIFY2(seen.size() > 1, "ties always fell the same way");

    SeededRandom random(7);
    QCOMPARE(pickQuestions(pool, boxes, 3, true, kNow, random).size(), 3);
    QCOMPARE(pickQuestions(pool, boxes, 50, true, kNow, random).size(), 10);
}

// Without focus every question of the pool is as likely in the draw: over
// 4000 draws of 5 from 20, each question's count stays within 5 standard
// deviations of the 1000 expected.
void PracticePickTest::focusOffIsAUniformDraw()
{
    QList<int> pool;
    for (int id = 1; id <= 20; ++id)
        pool << id;
    const QHash<int, QuestionBox> boxes{{1, box(1, 30)}, {2, box(1, 30)}}; // due, but focus is off
    QHash<int, int> counts;
    SeededRandom random(12345);
    const int draws = 4000;
    for (int i = 0; i < draws; ++i)
        for (int id : pickQuestions(pool, boxes, 5, false, kNow, random))
            ++counts[id];
    const double p = 5.0 / 20.0, expected = draws * p, sigma = std::sqrt(draws * p * (1 - p));
    for (int id : pool)
        QVERIFY2(std::abs(counts.value(id) - expected) < 5 * sigma,
                 qPrintable(QStringLiteral("question %1 drawn %2 times").arg(id).arg(counts.value(id))));
}

// Start's choice from the history file: the boxes reach the pick whether the
// pool's IDs lie close together (kept in a table by ID) or far apart (in a hash).
void PracticePickTest::sessionReadsTheBoxesOfAnyIds_data()
{
    QTest::addColumn<int>("step");
    QTest::newRow("close together") << 1;
    QTest::newRow("far apart") << 100000;
}

void PracticePickTest::sessionReadsTheBoxesOfAnyIds()
{
    QFETCH(int, step);
    QList<practice::PoolQuestion> pool;
    for (int k = 0; k < 6; ++k)
        pool.append({5 + k * step, 1, QStringLiteral("c0.o0")});
    const int missed = pool[3].id, known = pool[0].id;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("history.sqlite"));
    QString error;
    {
        history::HistoryStore store(file);
        QVERIFY2(store.open(&error), qPrintable(error));
        history::AttemptRecord attempt;
        attempt.edition = QStringLiteral("full");
        attempt.exam = 4;
        attempt.candidate = QStringLiteral("Ann");
        attempt.practice = QStringLiteral("mode=exam;exams=1;objectives=c0.o0;focus=on");
        attempt.ended = kNow.addDays(-3);
        attempt.started = attempt.ended.addSecs(-600);
        attempt.questionCount = 2;
        attempt.answers = {{1, missed, 0, {2}, false}, {2, known, 0, {1}, true}};
        QVERIFY2(store.addAttempt(attempt, &error), qPrintable(error));
    }
    for (quint32 seed = 1; seed <= 5; ++seed) {
        SeededRandom random(seed);
        const QList<practice::PoolQuestion> chosen =
            chooseSession(pool, 6, true, file, QStringLiteral("full"), QStringLiteral("Ann"), kNow, random, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(chosen.size(), 6);
        QCOMPARE(chosen.first().id, missed); // due in box 1
        QCOMPARE(chosen[1].id, known); // box 2, three days: due after the box 1 question
    }
}

QTEST_GUILESS_MAIN(PracticePickTest)
#include "test_practice_pick.moc"
