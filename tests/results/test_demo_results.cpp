#include "results_fixture.h"

#include <QAccessible>
#include <QPlainTextEdit>

using namespace quizdesk;
using namespace quizdesk::test;

// The demo scores 20 questions, has only exam 1's review, and opens that
// review afresh every time.
class DemoResultsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerWindowsOnce(); }
    void cleanup() { resetProgram(); }

    void scoresTwentyQuestions_data();
    void scoresTwentyQuestions();
    void reviewStartsAtTheFirstEveryTime();
    void exhibitOpensOverTheReview();
    void allCorrectGivesEmptyReview();
};

namespace {

QString questionShown(ui::FormBase *review)
{
    return review->findChild<QPlainTextEdit *>(QStringLiteral("Text1"))->toPlainText();
}

ui::FormBase *openReview()
{
    click(visibleWindow("Form3"), "CmdAnswers");
    return visibleWindow("Form41");
}

// 20 of a bank of 24 drawn; questions 2, 4 and 5 wrong, 4 with an exhibit.
void threeWrong(FixtureBank &fixture)
{
    std::vector<FixtureQuestion> questions;
    for (int id = 1; id <= 24; ++id)
        questions.push_back({.id = id, .diagram = id == 4 ? QStringLiteral("ex4.png") : QString()});
    fixture.addQuestions(1, questions);
    fixture.addPicture(QStringLiteral("ex4.png"));
    drawn(fixture, idRange(20));
    answerCorrectly(fixture, 1, idRange(20));
    for (int id : {2, 4, 5})
        mark(fixture, 1, id, {});
}

} // namespace

void DemoResultsTest::scoresTwentyQuestions_data()
{
    QTest::addColumn<int>("correct");
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("banner");

    QTest::newRow("15 correct") << 15 << "750/1000" << "Sorry, please try again!";
    QTest::newRow("16 correct") << 16 << "800/1000" << "Congratulations!";
}

void DemoResultsTest::scoresTwentyQuestions()
{
    QFETCH(int, correct);
    QFETCH(QString, score);
    QFETCH(QString, banner);
    FixtureBank fixture(3);
    fixture.addSimpleQuestions(1, 30);
    drawn(fixture, idRange(20, 5));
    answerCorrectly(fixture, 1, idRange(correct, 5));

    ui::FormBase *sheet = showScoreSheet(1);
    QCOMPARE(examState().QuestionCount, 20);
    QCOMPARE(labelText(sheet, "lblScoreObtained"), score);
    QCOMPARE(labelText(sheet, "Label1"), banner);
    QCOMPARE(labelText(sheet, "lblPassScore"), QStringLiteral("760/1000"));
    QCOMPARE(labelText(sheet, "lblExamTitle"), QStringLiteral("Corvane+ Practice Exam Demo"));
}

void DemoResultsTest::reviewStartsAtTheFirstEveryTime()
{
    QVERIFY(!ui::windows().has(QStringLiteral("Form42")));
    QVERIFY(!ui::windows().has(QStringLiteral("Form43")));
    FixtureBank fixture(1);
    threeWrong(fixture);
    showScoreSheet(1);

    ui::FormBase *review = openReview();
    QVERIFY(review);
    QCOMPARE(review->windowTitle(), QStringLiteral("Correct Answers -Demo Exam"));
    QVERIFY(!review->findChild<QWidget *>(QStringLiteral("Picture1"))->isVisible());
    const QString first = questionShown(review);
    click(review, "cmdNextQ");
    click(review, "cmdNextQ");
    QVERIFY(questionShown(review) != first);

    click(review, "cmdScoreRep");
    QVERIFY(visibleWindow("Form3"));
    settle();
    QVERIFY(!ui::windows().find(QStringLiteral("Form41")));

    review = openReview();
    QVERIFY(review);
    QCOMPARE(questionShown(review), first);
}

void DemoResultsTest::exhibitOpensOverTheReview()
{
    FixtureBank fixture(1);
    threeWrong(fixture);
    showScoreSheet(1);
    ui::FormBase *review = openReview();
    auto *exhibit = review->findChild<QWidget *>(QStringLiteral("Picture1"));

    // The review opens on the first of three; Next reaches the others.
    for (int press = 0; press < 2 && questionShown(review) != QStringLiteral("Question 4?"); ++press)
        click(review, "cmdNextQ");
    QCOMPARE(questionShown(review), QStringLiteral("Question 4?"));
    QVERIFY(exhibit->isVisible());

    QTest::mouseClick(exhibit, Qt::LeftButton);
    QVERIFY(visibleWindow("Form2C"));
    QVERIFY(review->isVisible());

    // A screen reader finds the picture as the button it is, and presses it.
    ui::windows().discard(QStringLiteral("Form2C"));
    QVERIFY(!visibleWindow("Form2C"));
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(exhibit);
    QCOMPARE(button->role(), QAccessible::Button);
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Exhibit"));
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(visibleWindow("Form2C"));
}

void DemoResultsTest::allCorrectGivesEmptyReview()
{
    FixtureBank fixture(1);
    fixture.addSimpleQuestions(1, 20);
    drawn(fixture, idRange(20));
    answerCorrectly(fixture, 1, idRange(20));
    showScoreSheet(1);

    ui::FormBase *review = openReview();
    QVERIFY(review);
    QVERIFY(questionShown(review).isEmpty());
    click(review, "cmdScoreRep");
    QVERIFY(visibleWindow("Form3"));
}

QTEST_MAIN(DemoResultsTest)
#include "test_demo_results.moc"
