/*
 * Checks DrawQuestions, which fills tblRandom with one row per drawn question. Each row holds an
 * sl_no counting up from 1 and an ID from the bank of examState().SelectedExam. Each test builds
 * its own FixtureBank, picks the exam, draws, then reads the table back through drawnRows. init
 * resets the shared exam state so a SelectedExam from one test does not carry into the next.
 */
#include "exam/exam_state.h"
#include "exam/question_draw.h"
#include "support/fixture_bank.h"
#include "support/recorders.h"

#include <QSet>
#include <QTest>

using namespace quizdesk;

namespace {

struct Drawn {
    QList<int> ids;
    QList<int> numbers;
};

// Reads tblRandom by rowid, the order the rows were inserted, so numbers shows the serials the
// draw wrote and ids the questions in that same order.
Drawn drawnRows(const test::FixtureBank &bank)
{
    Drawn drawn;
    for (const auto &row : bank.rows("SELECT sl_no, ID FROM tblRandom ORDER BY rowid")) {
        drawn.numbers << row[0].toInt();
        drawn.ids << row[1].toInt();
    }
    return drawn;
}

// Gives 1, 2, ..., n, and an empty list when n is below 1.
QList<int> oneToN(int n)
{
    QList<int> list;
    for (int i = 1; i <= n; ++i)
        list << i;
    return list;
}

} // namespace

class TestQuestionDraw : public QObject {
    Q_OBJECT
private slots:
    void init() { examState() = ExamState{}; }
    void exactCountTakesEveryQuestion();
    void tooSmallBankIsRefused_data();
    void tooSmallBankIsRefused();
    void bankWithGaps();
    void secondDrawReplacesFirst();
    void tableFollowsSelectedExam();
    void scriptedNumbersGiveTheirIds();
    void missingDatabaseIsReported();
    void failedDrawLeavesThePreviousOne();
};

void TestQuestionDraw::exactCountTakesEveryQuestion()
{
    test::FixtureBank bank;
    bank.addSimpleQuestions(1, 65, 101);
    examState().SelectedExam = 1;
    const DrawResult result = DrawQuestions(65);
    QVERIFY(result.ok);
    const Drawn drawn = drawnRows(bank);
    // With a bank of exactly 65, every question must be drawn once. Serials follow insertion order
    // 1..65 while IDs come in random order, hence the sort before comparing with 101..165.
    QCOMPARE(drawn.numbers, oneToN(65));
    QList<int> sorted = drawn.ids;
    std::sort(sorted.begin(), sorted.end());
    QList<int> expected;
    for (int id = 101; id <= 165; ++id)
        expected << id;
    QCOMPARE(sorted, expected);
}

void TestQuestionDraw::tooSmallBankIsRefused_data()
{
    QTest::addColumn<int>("bankSize");
    QTest::newRow("count - 1") << 64;
    QTest::newRow("empty bank") << 0;
}

void TestQuestionDraw::tooSmallBankIsRefused()
{
    QFETCH(int, bankSize);
    test::FixtureBank bank;
    if (bankSize > 0)
        bank.addSimpleQuestions(1, bankSize);
    // A row left from an earlier draw. The refused draw is expected to empty tblRandom, unlike a
    // draw that fails on a write, which keeps the earlier rows.
    bank.exec("INSERT INTO tblRandom VALUES (1, 1)"); // a previous draw
    examState().SelectedExam = 1;
    const DrawResult result = DrawQuestions(65);
    QVERIFY(!result.ok);
    QVERIFY(result.tooFewQuestions);
    QCOMPARE(result.message, QString("Request is greated than the total number of records."));
    QCOMPARE(bank.scalar("SELECT count(*) FROM tblRandom").toInt(), 0);
}

void TestQuestionDraw::bankWithGaps()
{
    test::FixtureBank bank;
    std::vector<test::FixtureQuestion> questions;
    // IDs 1, 3, ..., 199 make 100 questions with every even ID missing.
    for (int id = 1; id <= 200; id += 2)
        questions.push_back({id});
    bank.addQuestions(1, questions);
    examState().SelectedExam = 1;
    QVERIFY(DrawQuestions(65).ok);
    const Drawn drawn = drawnRows(bank);
    QCOMPARE(drawn.numbers, oneToN(65));
    // 65 distinct values means no ID was drawn twice.
    QCOMPARE(QSet<int>(drawn.ids.begin(), drawn.ids.end()).size(), 65);
    for (int id : drawn.ids)
        QVERIFY2(id % 2 == 1 && id < 200, qPrintable(QString::number(id)));
}

void TestQuestionDraw::secondDrawReplacesFirst()
{
    test::FixtureBank bank;
    bank.addSimpleQuestions(1, 90);
    examState().SelectedExam = 1;
    QVERIFY(DrawQuestions(65).ok);
    QVERIFY(DrawQuestions(65).ok);
    // Had the second draw appended, there would be 130 rows and serials up to 130; 65 of each
    // shows it replaced the first.
    QCOMPARE(bank.scalar("SELECT count(*) FROM tblRandom").toInt(), 65);
    QCOMPARE(bank.scalar("SELECT count(DISTINCT ID) FROM tblRandom").toInt(), 65);
    QCOMPARE(bank.scalar("SELECT max(sl_no) FROM tblRandom").toInt(), 65);
}

void TestQuestionDraw::tableFollowsSelectedExam()
{
    test::FixtureBank bank;
    bank.addSimpleQuestions(1, 70, 1);
    bank.addSimpleQuestions(2, 70, 1001);
    bank.addSimpleQuestions(3, 70, 5001);
    // Exams are drawn out of order, and each check counts rows in that exam's own ID range (exam 2
    // holds 1001..1070). So all 65 rows must come from it, with none left from the exam drawn
    // before.
    for (int exam : {2, 3, 1}) {
        examState().SelectedExam = exam;
        QVERIFY(DrawQuestions(65).ok);
        const int low = exam == 1 ? 1 : exam == 2 ? 1001 : 5001;
        QCOMPARE(bank.scalar(QString("SELECT count(*) FROM tblRandom WHERE ID BETWEEN %1 AND %2").arg(low).arg(low + 69)).toInt(), 65);
    }
}

void TestQuestionDraw::scriptedNumbersGiveTheirIds()
{
    // r picks c = Int((last - first + 1) * r + first); repeats and gaps cost a try.
    test::FixtureBank bank;
    bank.addQuestions(1, {{10}, {11}, {13}, {14}});
    // The range 10..14 gives Int(5 * r + 10): 0.0 -> 10, 0.0 -> 10 again (a repeat), 0.99 -> 14,
    // 0.45 -> 12, 0.6 -> 13. The draw stops at three, so 0.3 is never used.
    test::ScriptedRandom random({0.0, 0.0, 0.99, 0.45, 0.6, 0.3});
    examState().SelectedExam = 1;
    QVERIFY(DrawQuestions(3).ok);
    QCOMPARE(drawnRows(bank).ids, (QList<int>{10, 14, 13})); // 0.45 -> 12, a gap
    // The generator is expected to be seeded once for the whole draw.
    QCOMPARE(random.seeds, 1);
}

void TestQuestionDraw::missingDatabaseIsReported()
{
    test::FixtureBank bank;
    QFile::remove(bank.databasePath());
    examState().SelectedExam = 1;
    const DrawResult result = DrawQuestions(65);
    QVERIFY(!result.ok);
    QVERIFY(result.message.contains("crv09.mdb"));
    // The draw must report the missing file by name and not create an empty database in its place.
    QVERIFY(!QFile::exists(bank.databasePath()));
}

// The database refuses a write half-way through (a trigger stands in for a
// disk that fails): nothing of the failed draw stays, the earlier draw does.
void TestQuestionDraw::failedDrawLeavesThePreviousOne()
{
    test::FixtureBank bank;
    bank.addSimpleQuestions(1, 90);
    examState().SelectedExam = 1;
    QVERIFY(DrawQuestions(65).ok);
    const Drawn before = drawnRows(bank);
    // The trigger aborts any insert once 30 rows exist. If the draw clears the old 65 rows first,
    // 30 inserts pass and the 31st aborts, so the earlier draw survives only if the clearing and
    // those inserts are undone together.
    bank.exec("CREATE TRIGGER fail_half_way BEFORE INSERT ON tblRandom WHEN (SELECT count(*) FROM tblRandom) >= 30 "
              "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");

    const DrawResult result = DrawQuestions(65);
    QVERIFY(!result.ok);
    QVERIFY2(result.message.contains("disk I/O error"), qPrintable(result.message));
    const Drawn after = drawnRows(bank);
    QCOMPARE(after.ids, before.ids);
    QCOMPARE(after.numbers, before.numbers);
}

QTEST_GUILESS_MAIN(TestQuestionDraw)
#include "test_question_draw.moc"
