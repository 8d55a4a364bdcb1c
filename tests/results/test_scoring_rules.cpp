/*
 * Checks the scoring functions directly, with no window or database. examScore takes the exam
 * number, the counted answers, the question count and the drawn count; categoryPercent takes
 * correct and total; passes compares a score with the pass mark.
 */
#include "results/scoring.h"

#include <QTest>

using namespace quizdesk;

// The arithmetic of the score sheet: division first in double precision,
// then scaled and cut, never rounded.
class ScoringRulesTest : public QObject {
    Q_OBJECT
private slots:
    void examScore_data();
    void examScore();
    void categoryPercent_data();
    void categoryPercent();
    void passMarkIsInclusive();
};

void ScoringRulesTest::examScore_data()
{
    QTest::addColumn<int>("exam");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("questionCount");
    QTest::addColumn<int>("drawn");
    QTest::addColumn<int>("score");

    QTest::newRow("exam 1, 0 of 65") << 1 << 0 << 65 << 65 << 0;
    QTest::newRow("exam 1, 49 of 65") << 1 << 49 << 65 << 65 << 753;
    QTest::newRow("exam 1, 50 of 65") << 1 << 50 << 65 << 65 << 769;
    QTest::newRow("exam 1, 52 of 65") << 1 << 52 << 65 << 65 << 800;
    QTest::newRow("exam 1, 65 of 65") << 1 << 65 << 65 << 65 << 1000;
    QTest::newRow("exam 2, 15 wrong of 65") << 2 << 15 << 65 << 65 << 769;
    QTest::newRow("exam 3, 0 wrong") << 3 << 0 << 65 << 65 << 1000;
    // The score divides by the question count given, here 20: 15 of 20 is 0.75 and gives 750, and
    // 16 gives 800.
    QTest::newRow("demo, 15 of 20") << 1 << 15 << 20 << 20 << 750;
    QTest::newRow("demo, 16 of 20") << 1 << 16 << 20 << 20 << 800;
    QTest::newRow("no questions") << 1 << 0 << 0 << 0 << 0;
    // Exam 5 scores 0, while exam 4 counts right answers like exam 1: 10 of 65 is 0.1538…, cut to
    // 153.
    QTest::newRow("no exam") << 5 << 10 << 65 << 65 << 0;
    QTest::newRow("practice counts right answers") << 4 << 10 << 65 << 65 << 153;
    // A refused draw leaves nothing to count wrong, and nothing answered.
    QTest::newRow("exam 1, nothing drawn") << 1 << 0 << 65 << 0 << 0;
    QTest::newRow("exam 2, nothing drawn") << 2 << 0 << 65 << 0 << 0;
    QTest::newRow("exam 3, nothing drawn") << 3 << 0 << 65 << 0 << 0;
}

void ScoringRulesTest::examScore()
{
    QFETCH(int, exam);
    QFETCH(int, count);
    QFETCH(int, questionCount);
    QFETCH(int, drawn);
    QFETCH(int, score);
    QCOMPARE(scoring::examScore(exam, count, questionCount, drawn), score);
}

void ScoringRulesTest::categoryPercent_data()
{
    QTest::addColumn<int>("correct");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("percent");

    QTest::newRow("2 of 3 is cut") << 2 << 3 << 66;
    QTest::newRow("29 of 50, quotient first") << 29 << 50 << 57;
    QTest::newRow("all") << 7 << 7 << 100;
    QTest::newRow("none") << 0 << 4 << 0;
    // A category with no questions gives 0 instead of dividing by zero.
    QTest::newRow("no questions") << 0 << 0 << 0;
}

void ScoringRulesTest::categoryPercent()
{
    QFETCH(int, correct);
    QFETCH(int, total);
    QFETCH(int, percent);
    QCOMPARE(scoring::categoryPercent(correct, total), percent);
}

void ScoringRulesTest::passMarkIsInclusive()
{
    // A score equal to the pass mark passes; one point under fails.
    QVERIFY(scoring::passes(760, 760));
    QVERIFY(!scoring::passes(759, 760));
}

QTEST_GUILESS_MAIN(ScoringRulesTest)
#include "test_scoring_rules.moc"
